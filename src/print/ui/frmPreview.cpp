/*
 * Shows a print job page by page, with a strip of buttons for printing, the page range, a booklet
 * and mail. The session holds the job, the range and the current page; ShowPreviewPage passes a
 * move to it, has the page drawn, puts the picture into the PageView and then brings the label and
 * the scroll bars up to date. An event filter on the window and its controls turns paging and
 * arrow keys into scrolling. installPreviewWindow registers the window as the handler for screen
 * jobs.
 */
#include "print/ui/frmPreview.h"

#include "data/Globals.h"
#include "platform/MailLink.h"
#include "platform/Prompter.h"
#include "print/PrintFacade.h"
#include "print/ui/PageView.h"
#include "print/ui/PrintDialog.h"
#include "print/ui/frmEmail.h"
#include "print/ui/frmPreviewPages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace printing {

namespace {

constexpr double kTwipsPerInch = 1440.0;
// Pictures of pages for mail: sharp enough to read when printed.
constexpr double kMailDpi = 150.0;

// The hourglass for the length of a scope.
class BusyPointer
{
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

bool mailServerSet()
{
    return !data::appGlobals().MailServer.trimmed().isEmpty();
}

// Widths come in twips and become pixels at 96 to the inch, so 1125 gives 75. With autoDefault
// off, Enter in the page box presses none of these buttons.
QPushButton* toolButton(const QString& text, int widthTwips, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setMinimumWidth(widthTwips * 96 / 1440);
    return button;
}

// The caption set for the preview, led by the job's name when it does not already say it, so that every report's
// window tells which report it shows.
QString previewCaption(const PrintJob& job)
{
    const QString caption = job.previewTitle.isEmpty() ? QStringLiteral("Print Preview") : job.previewTitle;
    // A job "Invoice" without a title of its own gives "Invoice - Print Preview"; a title that
    // already contains "invoice", in whatever case, stays as it is.
    if (job.documentTitle.isEmpty() || caption.contains(job.documentTitle, Qt::CaseInsensitive))
        return caption;
    return job.documentTitle + QStringLiteral(" - ") + caption;
}

} // namespace

// Members are initialised in the order of their declaration, so m_session has to be declared
// before m_hooks: it reads hooks.chooser, which the move into m_hooks takes away. The job has been
// moved too, so the body reads it through m_session.job().
frmPreview::frmPreview(PrintJob job, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_session(std::move(job), hooks.chooser), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(previewCaption(m_session.job()));

    PNL_Control = new QWidget(this);
    cmdPrint = toolButton(QStringLiteral("&Print"), 1125, PNL_Control);
    cmdSetup = toolButton(QStringLiteral("&Pages"), 1065, PNL_Control);
    cmdEmail = toolButton(QStringLiteral("E&Mail"), 945, PNL_Control);
    cmdBook = toolButton(QStringLiteral("&Book"), 945, PNL_Control);
    cmdExit = toolButton(QStringLiteral("&Exit"), 945, PNL_Control);
    const std::array<QString, 4> moveCaptions{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                                              QStringLiteral(">|")};
    auto* strip = new QHBoxLayout(PNL_Control);
    strip->setContentsMargins(2, 2, 2, 2);
    for (QPushButton* button : {cmdPrint, cmdSetup, cmdEmail, cmdBook, cmdExit})
        strip->addWidget(button);
    for (std::size_t i = 0; i < CMD_Move.size(); ++i) {
        CMD_Move[i] = toolButton(moveCaptions[i], 375, PNL_Control);
        // The fixed width replaces the minimum set by toolButton and makes the move buttons nearly
        // square.
        CMD_Move[i]->setFixedWidth(CMD_Move[i]->sizeHint().height() + 4);
        strip->addWidget(CMD_Move[i]);
        // The index of the button is the move code, so the order of the captions has to match what
        // m_session.move takes for 0 to 3.
        connect(CMD_Move[i], &QPushButton::clicked, this, [this, i] { ShowPreviewPage(static_cast<int>(i)); });
    }
    txtPage = new QLineEdit(PNL_Control);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    txtPage->setFixedWidth(765 * 96 / 1440);
    LBL_Page = new QLabel(QStringLiteral("Page"), PNL_Control);
    strip->addSpacing(8);
    strip->addWidget(txtPage);
    strip->addSpacing(8);
    strip->addWidget(LBL_Page);
    strip->addStretch(1);

    Frame = new QScrollArea(this);
    Frame->setObjectName(QStringLiteral("Frame"));
    Frame->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Frame->setBackgroundRole(QPalette::Dark);
    Page = new PageView;
    Page->setObjectName(QStringLiteral("Page"));
    // The scroll area takes ownership of the page, which is why it was made without a parent. As
    // it is not resizable, it keeps the size that PageView::show gives it.
    Frame->setWidget(Page);
    Frame->setWidgetResizable(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 5);
    layout->addWidget(PNL_Control);
    layout->addWidget(Frame, 1);

    // A preset is enough without a server, because emailClicked can then turn to the desktop's
    // mail program.
    cmdEmail->setVisible(m_session.job().mailAllowed && (mailServerSet() || m_session.job().mailPreset));
    cmdBook->setVisible(m_session.job().bookletAllowed);

    // The print dialog asks first; no hourglass over it.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { m_session.printRange(); });
    connect(cmdSetup, &QPushButton::clicked, this, &frmPreview::pagesClicked);
    connect(cmdBook, &QPushButton::clicked, this, [this] { m_session.printBooklet(); });
    connect(cmdEmail, &QPushButton::clicked, this, &frmPreview::emailClicked);
    // The script lives as long as the job; the close box and Escape end the preview like Exit.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
    // Each change of the text moves at once, without Enter: typing 12 asks for "1" and then for
    // "12".
    connect(txtPage, &QLineEdit::textChanged, this, [this] { ShowPreviewPage(static_cast<int>(PageMove::Typed)); });

    // Every key passes here first, whichever control has the focus.
    installEventFilter(this);
    // Only controls that exist by now get the filter, so this loop has to stay after the last of
    // them is made.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(screenArea.size());
    ShowPreviewPage(-1);
}

// Gives the width, in twips, at which a page is drawn. Portrait fits the screen: 1920 pixels at 96
// dpi are 28800 twips, less 350 is 28450. Landscape goes by height: 1080 pixels are 16200, less a
// 450 panel and 400, times 1.8 is 27630; a sheet of 15840 by 12240 then comes out about 35756
// wide, more than the screen, so it scrolls sideways.
double frmPreview::pageBoxWidthTwips() const
{
    const QScreen* shownOn = screen();
    const double dpi = shownOn ? shownOn->logicalDotsPerInch() : 96.0;
    const QSize area = shownOn ? shownOn->availableGeometry().size() : QSize(1280, 800);
    const double screenWidth = area.width() * kTwipsPerInch / dpi;
    const double screenHeight = area.height() * kTwipsPerInch / dpi;
    const QSizeF sheet = m_session.job().paperTwips;
    if (!m_session.landscape())
        return screenWidth - 350;
    const double panelHeight = PNL_Control->sizeHint().height() * kTwipsPerInch / dpi;
    const double height = (screenHeight - panelHeight - 400) * 1.8;
    // The lower bound of 1 keeps a sheet without height from dividing by zero.
    return height * std::floor(sheet.width()) / std::max(1.0, std::floor(sheet.height()));
}

void frmPreview::ShowPreviewPage(int move)
{
    const BusyPointer busy;
    m_session.move(move, txtPage->text());
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    // The page shown so far is let go first, so the next one is drawn into the same memory.
    Page->release();
    Page->show(m_session.drawPage(pageBoxWidthTwips(), dpi));
    // The session counts pages from 0, the label from 1.
    LBL_Page->setText(QStringLiteral("Page %1 of %2").arg(m_session.currentPage() + 1).arg(m_session.pageCount()));
    // The steps are computed from the size of the page widget, so this has to follow Page->show.
    SetUpPreviewScroll();
    // Every page shown starts at its top left corner.
    Frame->horizontalScrollBar()->setValue(0);
    Frame->verticalScrollBar()->setValue(0);
}

void frmPreview::SetUpPreviewScroll()
{
    // A portrait page scrolls only up and down, a landscape page both ways.
    Frame->setHorizontalScrollBarPolicy(m_session.pageLandscape() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    Frame->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One arrow key moves a sixtieth of the page, 20 pixels for a page of 1200. A page under 30
    // pixels would round to 0, hence the minimum of 1.
    Frame->horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(std::lround(Page->width() / 60.0))));
    Frame->verticalScrollBar()->setSingleStep(std::max(1, static_cast<int>(std::lround(Page->height() / 60.0))));
}

void frmPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetUpPreviewScroll();
}

// Returning true uses the key up, so the control with the focus does not see it. Left and Right
// are used only where sideways scrolling is allowed; on a portrait page they go on to the control
// and still move the cursor in the page box.
bool frmPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    QScrollBar* vertical = Frame->verticalScrollBar();
    QScrollBar* horizontal = Frame->horizontalScrollBar();
    const auto scroll = [](QScrollBar* bar, QAbstractSlider::SliderAction action) {
        bar->triggerAction(action);
        return true;
    };
    switch (key->key()) {
    case Qt::Key_PageUp:
        return scroll(vertical, QAbstractSlider::SliderPageStepSub);
    case Qt::Key_PageDown:
        return scroll(vertical, QAbstractSlider::SliderPageStepAdd);
    case Qt::Key_Up:
        return scroll(vertical, QAbstractSlider::SliderSingleStepSub);
    case Qt::Key_Down:
        return scroll(vertical, QAbstractSlider::SliderSingleStepAdd);
    case Qt::Key_Left:
        if (Frame->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            break;
        return scroll(horizontal, QAbstractSlider::SliderSingleStepSub);
    case Qt::Key_Right:
        if (Frame->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            break;
        return scroll(horizontal, QAbstractSlider::SliderSingleStepAdd);
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPreview::pagesClicked()
{
    const PageRange before = m_session.range();
    const PageRange shown = rangeForDialog(before, m_session.pageCount());
    const std::optional<PageRange> chosen = m_hooks.askRange ? m_hooks.askRange(shown, m_session.pageCount())
                                                             : frmPreviewPages::ask(shown, m_session.pageCount(), this);
    // Cancel keeps the range as it was.
    if (!chosen)
        return;
    m_session.setRange(*chosen);
    // The comparison is with the session's range, not with the one offered. An OK that leaves that
    // range as it was prints nothing; a new range goes straight on to printing.
    if (*chosen != before)
        m_session.printRange();
}

void frmPreview::emailClicked()
{
    const std::optional<PageMail>& preset = m_session.job().mailPreset;
    if (!mailServerSet()) {
        // Without a server the program cannot send; the desktop's mail program starts a message to the
        // preset's recipient and subject.
        if (preset && !platform::openMailMessage(preset->to, preset->subject))
            dialogs::message(QStringLiteral("The mail program could not be opened."), dialogs::Icon::Exclamation);
        return;
    }
    QImage picture;
    {
        // The inner scope takes the hourglass off before the mail window opens.
        const BusyPointer busy;
        picture = m_session.pagePicture(kMailDpi);
    }
    if (m_hooks.mailPage) {
        m_hooks.mailPage(picture, preset);
        return;
    }
    frmEmail& window = emailWindow();
    // The mail window is shared, so without a preset its address boxes keep what they held before.
    if (preset)
        window.setAddressing(*preset);
    window.showWithPage(picture, this);
}

void installPreviewWindow()
{
    installPrintDialog();
    setScreenJobHandler([](const PrintJob& job, const QString&) {
        // The window takes its own copy of the job. exec returns only when the preview is closed,
        // so the handler blocks until then and the window can live on the stack.
        frmPreview preview(job);
        preview.setWindowState(Qt::WindowMaximized);
        preview.exec();
    });
}

} // namespace printing
