/*
 * Runs the note window, from its button row and text to its tray icon, and opens the contact card,
 * the calendar, the setup and the printing. The text lives in Sticky.txt, the place and colour in
 * the settings file; the constructor builds the widgets first and then loads both into them. The
 * text is saved when the note is minimised, closed, or the session or program ends. Moves and
 * sizes lead to one delayed check that keeps the note and the card under it on the screen. Menu
 * actions and stamps work on whichever text box was used last, the note's or the card's.
 */
#include "stickynote/frmSticky.h"

#include "common/MainProgram.h"
#include "common/ProgramVersion.h"
#include "common/RichTextMenu.h"
#include "platform/DesktopNotification.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/ui/StatusNotifierItem.h"
#include "print/DocumentPrint.h"
#include "print/PrinterDevice.h"
#include "stickynote/NoteFile.h"
#include "stickynote/NoteSettings.h"
#include "stickynote/PopupAlerts.h"
#include "stickynote/frmDetails.h"
#include "stickynote/frmPrintNote.h"
#include "stickynote/frmStickyCal.h"
#include "stickynote/frmStickySetup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace stickynote {

namespace {

// The clock label shows hours and minutes, so it is at most about six seconds behind.
constexpr int kClockMs = 5900;

// The small pictures of the button row, drawn so they need no image files.
QIcon drawnIcon(const QString& name)
{
    // The button's object name picks the drawing; a name not listed gets the last one, which is
    // how cmdSetup has its picture.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    if (name == u"cmdColour") {
        p.fillRect(1, 1, 7, 7, Qt::red);
        p.fillRect(8, 1, 7, 7, Qt::green);
        p.fillRect(1, 8, 7, 7, Qt::blue);
        p.fillRect(8, 8, 7, 7, Qt::yellow);
        // An outline drawn with this pen reaches one pixel beyond the given width: 13 from pixel 1
        // ends at pixel 14, where the coloured squares end too.
        p.drawRect(1, 1, 13, 13);
    } else if (name == u"cmdCal") {
        p.fillRect(1, 2, 14, 13, Qt::white);
        p.fillRect(1, 2, 14, 3, Qt::red);
        p.drawRect(1, 2, 13, 12);
        // Dots at x = 4, 7, 10, 13 and y = 7, 10, 13 make twelve days.
        for (int x = 4; x < 14; x += 3)
            for (int y = 7; y < 14; y += 3)
                p.drawPoint(x, y);
    } else if (name == u"cmdRR") {
        p.setBrush(QColor(0, 0, 160));
        p.drawEllipse(1, 1, 13, 13);
        p.setPen(Qt::white);
        p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("Z"));
    } else if (name == u"cmdPrint") {
        p.fillRect(4, 1, 8, 5, Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(Qt::gray);
        p.drawRect(1, 6, 13, 6);
        p.fillRect(4, 10, 8, 5, Qt::white);
        p.drawRect(4, 10, 7, 5);
    } else {
        p.setBrush(Qt::gray);
        p.drawEllipse(2, 2, 11, 11);
        p.setBrush(Qt::white);
        p.drawEllipse(5, 5, 5, 5);
    }
    return QIcon(pixmap);
}

QToolButton* pictureButton(QWidget* parent, const QString& name, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(drawnIcon(name));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // With 15 twips to the pixel, 285 twips are 19 pixels, and the border makes the button 23
    // wide.
    const int side = platform::twipsToPixels(285) + 4;
    button->setFixedSize(side, side);
    return button;
}

// "Strikeout": on when no character of the selection is struck through, off otherwise.
void toggleStrikeOut(QTextEdit& box)
{
    QTextCursor cursor = box.textCursor();
    bool anyStruck = false;
    if (cursor.hasSelection()) {
        const int end = cursor.selectionEnd();
        QTextCursor probe(box.document());
        // charFormat() describes the character before the position, so the probe starts one past
        // the selection's start: a selection from 3 to 6 is looked at from 4, 5 and 6. The loop
        // stops at the first struck character.
        for (int at = cursor.selectionStart() + 1; at <= end && !anyStruck; ++at) {
            probe.setPosition(at);
            anyStruck = probe.charFormat().fontStrikeOut();
        }
    } else {
        anyStruck = box.currentCharFormat().fontStrikeOut();
    }
    // The format holds nothing but the strikeout, so merging leaves font, size and colour alone.
    // Without a selection it applies to what is typed next.
    QTextCharFormat format;
    format.setFontStrikeOut(!anyStruck);
    box.mergeCurrentCharFormat(format);
}

} // namespace

frmSticky::frmSticky(NoteContext context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmSticky"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    setWindowTitle(QStringLiteral(" Zeltonote %1").arg(common::kProgramMajorVersion));
    // The widgets must exist before the calls below put the time, the place, the colour and the
    // text into them.
    buildWindow();
    // Looked up once at the start; without a contacts database searchEntered does nothing.
    m_contactsFound = !m_context.contactsDatabase().isEmpty();
    cmdRR->setVisible(common::mainProgramFound(m_context.executablesDir));
    lblDate->setText(QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("MMM dd yyyy")));
    updateClock();
    GetStickySettings();
    GetStickyFile();

    // Made whether a tray is there or not: started at log-in, the note often runs before the panel, and the icon
    // docks once the tray appears.
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(QStringLiteral(" Zeltonote 2005 "));
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(QStringLiteral("Show Zeltonote"), this, &frmSticky::bringToFront);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(QStringLiteral("Quit"), this, &QWidget::close);
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A plain click toggles the note. The context menu opens by itself, and other kinds of
        // activation are ignored.
        if (reason == QSystemTrayIcon::Trigger)
            toggleFromTray();
    });
    m_tray->show();
    // Qt sends its icon to a panel's StatusNotifier host only when one was there as the icon was made; for a
    // panel that starts later the note offers the icon itself.
    // Named as Qt names its own tray icon, so that a panel sees one program whichever of the two it shows.
    m_panelIcon =
        new platform::StatusNotifierItem(QDBusConnection::sessionBus(), QCoreApplication::applicationName(), this);
    m_panelIcon->setIcon(windowIcon());
    m_panelIcon->setToolTip(m_tray->toolTip());
    m_panelIcon->setContextMenu(m_trayMenu);
    connect(m_panelIcon, &platform::StatusNotifierItem::activated, this, &frmSticky::toggleFromTray);
    // Noted at the start and captured by value: if a host was there then, Qt's own icon is already
    // in the panel, and a second one must not be offered when a host arrives later.
    const bool qtUsesPanel = m_panelIcon->hostPresent();
    connect(m_panelIcon, &platform::StatusNotifierItem::hostArrived, this, [this, qtUsesPanel] {
        if (qtUsesPanel || m_panelIcon->isVisible())
            return;
        // Qt's icon goes before the other appears, so the two do not stand side by side.
        m_tray->hide();
        m_panelIcon->show();
    });
    // The appointment pop-ups go on here once the organiser has closed; with no notification service to take
    // one, the tray shows it.
    PopupAlertHooks hooks;
    // The answer of the notification service can come after the note has gone, so the callback
    // holds a guarded pointer and its own copies of the texts.
    hooks.notify = [note = QPointer<frmSticky>(this)](const QString& title, const QString& body) {
        platform::showDesktopNotification(title, body, {}, [note, title, body](bool shown) {
            if (!shown && note && note->m_tray && note->m_tray->isVisible())
                note->m_tray->showMessage(title, body, QSystemTrayIcon::Information);
        });
    };
    m_alerts = new PopupAlerts(m_context, std::move(hooks), this);
    // The session ends (logout) or the program is asked to quit: the note is saved on the way.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { SaveStickyFile(); });
    // Covers a quit that goes to the application and not to this window, such as the one
    // TerminateWatch makes of a signal. After an ordinary close the note is simply written a
    // second time.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { SaveStickyFile(); });
}

// The card and the calendar have no parent, so Qt does not delete them with the note. They go
// here, while the search box still exists, because the card's destroyed signal makes the note show
// and focus it.
frmSticky::~frmSticky()
{
    delete m_card;
    delete m_calendar;
}

frmDetails* frmSticky::card() const
{
    return m_card;
}

frmStickyCal* frmSticky::calendar() const
{
    return m_calendar;
}

void frmSticky::buildWindow()
{
    setWindowIcon(drawnIcon(QStringLiteral("cmdCal")));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    cmdColour = pictureButton(this, QStringLiteral("cmdColour"), QStringLiteral(" Change Zeltonote Colour "));
    cmdCal = pictureButton(this, QStringLiteral("cmdCal"), QStringLiteral(" Display Calendar "));
    cmdRR = pictureButton(this, QStringLiteral("cmdRR"), QStringLiteral(" Run Zelto Reminder "));
    cmdPrint = pictureButton(this, QStringLiteral("cmdPrint"), QStringLiteral(" Print direct to Printer "));
    cmdSetup = pictureButton(this, QStringLiteral("cmdSetup"), QStringLiteral(" Setup "));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setToolTip(QStringLiteral(" Enter Search Name and Press Enter "));
    txtSearch->setStyleSheet(QStringLiteral("QLineEdit { background: #c0ffc0; font-weight: bold; }"));
    for (QWidget* w : {static_cast<QWidget*>(cmdColour), static_cast<QWidget*>(cmdCal), static_cast<QWidget*>(cmdRR),
                       static_cast<QWidget*>(cmdPrint), static_cast<QWidget*>(cmdSetup)})
        row->addWidget(w);
    // The place of the organiser's button stays free when it is hidden.
    QSizePolicy keep = cmdRR->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    cmdRR->setSizePolicy(keep);
    // The search box is hidden while a card is open; keeping its room stops the buttons from
    // shifting.
    QSizePolicy searchKeep = txtSearch->sizePolicy();
    searchKeep.setRetainSizeWhenHidden(true);
    txtSearch->setSizePolicy(searchKeep);
    row->addWidget(txtSearch, 1);
    outer->addLayout(row);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    outer->addWidget(line);

    rtbSticky = new QTextEdit(this);
    rtbSticky->setObjectName(QStringLiteral("rtbSticky"));
    rtbSticky->setFrameShape(QFrame::NoFrame);
    rtbSticky->setAcceptRichText(true);
    rtbSticky->setContextMenuPolicy(Qt::CustomContextMenu);
    outer->addWidget(rtbSticky, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(platform::twipsToPixels(50), 0, platform::twipsToPixels(50), 0);
    lblDate = new QLabel(this);
    lblTime = new QLabel(this);
    lblInfo = new QLabel(QStringLiteral("Zeltonote"), this);
    for (QLabel* label : {lblDate, lblTime})
        label->setStyleSheet(QStringLiteral("color: #c00000;"));
    bottom->setSpacing(platform::twipsToPixels(50));
    bottom->addWidget(lblDate);
    bottom->addWidget(lblTime);
    bottom->addStretch(1);
    bottom->addWidget(lblInfo);
    outer->addLayout(bottom);

    connect(cmdColour, &QToolButton::clicked, this, &frmSticky::cmdColour_Click);
    connect(cmdCal, &QToolButton::clicked, this, &frmSticky::cmdCal_Click);
    connect(cmdRR, &QToolButton::clicked, this, [this] { common::startMainProgram(m_context.executablesDir); });
    connect(cmdPrint, &QToolButton::clicked, this, &frmSticky::cmdPrint_Click);
    connect(cmdSetup, &QToolButton::clicked, this, &frmSticky::cmdSetup_Click);
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmSticky::searchEntered);
    connect(txtSearch, &QLineEdit::textEdited, this, [this] {
        if (m_card && m_card->isVisible())
            m_card->close();
    });
    connect(rtbSticky, &QTextEdit::customContextMenuRequested, this, [this](QPoint at) {
        // The menu is built for this one opening and deleted when exec has returned.
        const std::unique_ptr<QMenu> menu = formatMenu(*rtbSticky);
        menu->exec(rtbSticky->viewport()->mapToGlobal(at));
    });
    // The filter records when the box gets the focus. Until another box does, the note's own text
    // is the target of the stamps.
    rtbSticky->installEventFilter(this);
    m_lastBox = rtbSticky;

    m_clock = new QTimer(this);
    m_clock->setInterval(kClockMs);
    connect(m_clock, &QTimer::timeout, this, &frmSticky::updateClock);
    m_clock->start();
}

// The place is stored in twips and turned into pixels for the present screen. A settings file
// without a colour gives the pale yellow named here.
void frmSticky::GetStickySettings()
{
    const NotePlace place = readNotePlace(m_context.stickyIni);
    const QRect pixels = platform::twipsToPixels(place.twips, screen());
    move(pixels.topLeft());
    resize(pixels.size());
    setNoteColour(place.colour.value_or(QColor(0xff, 0xff, 0xc0)));
}

void frmSticky::updateClock()
{
    // The English locale keeps the label the same in any desktop language, as in "02:05 pm".
    lblTime->setText(QLocale(QLocale::English).toString(QTime::currentTime(), QStringLiteral("hh:mm AP")).toLower());
}

QColor frmSticky::noteColour() const
{
    // The text box's palette is where the colour is held: setNoteColour writes it and this reads
    // it back for the card and the colour dialog.
    return rtbSticky->palette().color(QPalette::Base);
}

void frmSticky::setNoteColour(const QColor& colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    // Text is fixed to black, because a dark desktop theme could otherwise put light letters on
    // the note's light paper.
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    rtbSticky->setPalette(palette);
    if (m_card)
        m_card->setNoteColour(colour);
}

QRect frmSticky::placeTwips() const
{
    // pos() counts the window frame and size() does not, which matches the move() and resize() of
    // GetStickySettings. Storing the frame's size instead would make the note grow at every start.
    return platform::pixelsToTwips(QRect(pos(), size()), screen());
}

void frmSticky::GetStickyFile()
{
    loadRichFile(m_context.file(QStringLiteral("Sticky.txt")), *rtbSticky->document());
    rtbSticky->document()->setModified(false);
}

// Writes the text and, unless the note is minimised, its place. While it is minimised the last
// stored place stays, since the window is not where the user put it. A failed save of the text is
// just logged, and the place is written all the same.
void frmSticky::SaveStickyFile()
{
    if (!saveRichFile(m_context.file(QStringLiteral("Sticky.txt")), *rtbSticky->document()))
        qWarning("zeltonote: the note could not be saved to Sticky.txt");
    if (!isMinimized())
        writeNotePlace(m_context.stickyIni, placeTwips());
}

void frmSticky::toggleFromTray()
{
    if (isMinimized() || !isVisible()) {
        bringToFront();
        return;
    }
    // Minimising goes on through changeEvent, which saves the note and hides it from the task bar.
    showMinimized();
}

void frmSticky::bringToFront()
{
    // A note that is already on show keeps its window state and is just raised.
    if (isMinimized() || !isVisible())
        showNormal();
    raise();
    activateWindow();
}

void frmSticky::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Restoring the window also ends here, so the save and the hiding below happen on minimising
    // alone.
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    SaveStickyFile();
    // Without a tray to show the icon the note stays in the task bar, or the user could not get it back.
    if (QSystemTrayIcon::isSystemTrayAvailable() || m_panelIcon->isRegistered())
        QTimer::singleShot(0, this, [this] {
            // Runs after the state change has been dealt with. The user may have restored the note
            // by then, so the state is asked again before it is hidden.
            if (isMinimized())
                hide();
        });
}

// The tray menu's Quit comes this way too. The note is saved first; closing the card makes it
// store its own size; both icons are taken down, and closed() is emitted once the base class has
// had the event.
void frmSticky::closeEvent(QCloseEvent* event)
{
    SaveStickyFile();
    if (m_card)
        m_card->close();
    m_tray->hide();
    m_panelIcon->hide();
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

void frmSticky::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    scheduleKeepOnScreen();
}

void frmSticky::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scheduleKeepOnScreen();
}

void frmSticky::scheduleKeepOnScreen()
{
    // Dragging sends a stream of move events; they share one check, which runs when control is
    // back in the event loop.
    if (m_keepPending)
        return;
    m_keepPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the check, so a move made by the check itself can ask for another one.
        m_keepPending = false;
        keepOnScreen();
    });
}

// Fits the note, and the card under it when one is visible, into the part of the screen that
// panels leave free. The free function of the same name works out the place from the outer frames,
// and this method then moves the windows.
void frmSticky::keepOnScreen()
{
    if (isMinimized() || !isVisible() || !screen())
        return;
    const QRect area = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    std::optional<QRect> lower;
    if (m_card && m_card->isVisible())
        lower = m_card->frameGeometry();
    const StackedPlace place = stickynote::keepOnScreen(frame, lower, area);
    // The window is shifted by the difference: a frame at x = -20 that belongs at 0 moves by 20.
    // If nothing differs no move is made, and so no further move event starts another check.
    if (place.upper.topLeft() != frame.topLeft())
        move(pos() + (place.upper.topLeft() - frame.topLeft()));
    if (place.lower && m_card) {
        const QRect cardFrame = m_card->frameGeometry();
        if (place.lower->topLeft() != cardFrame.topLeft())
            m_card->move(m_card->pos() + (place.lower->topLeft() - cardFrame.topLeft()));
    }
}

// The text box with the focus comes first, then the one used last, and the note's own text when
// there is neither, so the result refers to a real box.
QTextEdit& frmSticky::activeBox() const
{
    if (auto* box = qobject_cast<QTextEdit*>(QApplication::focusWidget()))
        return *box;
    return m_lastBox ? *m_lastBox : *rtbSticky;
}

bool frmSticky::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QTextEdit*>(watched))
            m_lastBox = box;
    }
    // The focus is merely recorded; the event goes on to the box as usual.
    return QWidget::eventFilter(watched, event);
}

// Builds the menu for one text box. The actions hold a plain pointer to that box, so the menu must
// not outlive it; both callers run the menu at once and drop it. The stamps do not use the pointer
// but go through activeBox, for which the box is recorded here as the last used.
std::unique_ptr<QMenu> frmSticky::formatMenu(QTextEdit& box)
{
    m_lastBox = &box;
    auto menu = std::make_unique<QMenu>(QStringLiteral("Format"));
    menu->setObjectName(QStringLiteral("mnuFormat"));
    QTextEdit* target = &box;
    menu->addAction(QStringLiteral("Font Bold"), [target] { common::FontBold(*target); });
    menu->addAction(QStringLiteral("Font Colour"), [target] { common::FontColour(*target); });
    menu->addAction(QStringLiteral("Font General"), [target] { common::FontGeneral(*target); });
    menu->addAction(QStringLiteral("Font Normal"), [target] { common::FontNormal(*target); });
    menu->addAction(QStringLiteral("Strikeout"), [target] { toggleStrikeOut(*target); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Copy"), [target] { common::CopyText(*target); });
    menu->addAction(QStringLiteral("Cut"), [target] { common::CutText(*target); });
    menu->addAction(QStringLiteral("Paste"), [target] { common::PasteText(*target); });
    menu->addSeparator();
    const std::pair<const char*, const char*> stamps[] = {{"Balloon", "BALLOONS.BMP"}, {"Clock", "CLOCK.BMP"},
                                                          {"Idea", "IDEA.BMP"},        {"Mail", "MAIL.BMP"},
                                                          {"Note", "NOTE.BMP"},        {"Phone", "PHONE.BMP"}};
    for (const auto& [caption, file] : stamps) {
        // Captured by value, since the loop variable is gone when the action is triggered.
        const QString fileName = QString::fromLatin1(file);
        menu->addAction(QString::fromLatin1(caption), this, [this, fileName] { LoadThePic(fileName); });
    }
    return menu;
}

void frmSticky::LoadThePic(const QString& fileName)
{
    const QString path = m_context.file(fileName);
    const QImage image = platform::readPicture(path);
    // A stamp whose file is missing or unreadable leaves the text as it was.
    if (image.isNull())
        return;
    // The stamp goes straight into the text; the user's clipboard is left alone.
    QTextEdit& box = activeBox();
    // The document finds the image by this name, for example stamp:CLOCK.BMP, so the resource is
    // added before the image that refers to it. Using a stamp again puts the same picture under
    // the same name.
    const QString name = QStringLiteral("stamp:%1").arg(fileName);
    box.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    box.textCursor().insertImage(format);
}

void frmSticky::cmdColour_Click()
{
    const QColor chosen = dialogs::chooseColour({.initial = noteColour()});
    // A cancelled dialog gives an invalid colour; the note and the settings file then stay as they
    // are.
    if (!chosen.isValid())
        return;
    setNoteColour(chosen);
    writeNoteColour(m_context.stickyIni, chosen);
}

void frmSticky::cmdPrint_Click()
{
    if (m_calendar)
        m_calendar->closeMonthEntries();
    if (dialogs::message(QStringLiteral("Do you wish to Print this Note direct to the Printer?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
        return;
    const std::shared_ptr<printing::PrinterDevice> device =
        printing::printerOrPdfFile(QStringLiteral("Zeltonote"), QStringLiteral("Zeltonote.pdf"));
    if (!device)
        return;
    const QTextCursor cursor = rtbSticky->textCursor();
    if (cursor.hasSelection()) {
        // With a selection that part alone is printed, from a document of its own. It takes over
        // the note's default font, so that text without a font of its own looks the same on paper.
        QTextDocument selection;
        selection.setDefaultFont(rtbSticky->document()->defaultFont());
        QTextCursor(&selection).insertFragment(cursor.selection());
        device->printDirectly([&selection](QPrinter& printer) { printing::printDocument(selection, printer); });
    } else {
        device->printDirectly([this](QPrinter& printer) { printing::printDocument(*rtbSticky->document(), printer); });
    }
}

void frmSticky::cmdCal_Click()
{
    // The calendar is made on first use, with no parent, and deletes itself when closed.
    if (!m_calendar) {
        m_calendar = new frmStickyCal(m_context, nullptr);
        m_calendar->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_calendar->closeMonthEntries();
    const QRect inner = geometry();
    // The size must be settled before centring: over a note whose inside starts at 100 and is 300
    // wide, a 200 pixel calendar goes to 100 + 150 - 100 = 150. The 450 twips put it below the
    // button row.
    m_calendar->adjustSize();
    m_calendar->move(inner.left() + inner.width() / 2 - m_calendar->width() / 2,
                     inner.top() + platform::twipsToPixels(450, screen()));
    m_calendar->show();
    m_calendar->raise();
}

void frmSticky::cmdSetup_Click()
{
    frmStickySetup setup(m_context, this);
    setup.exec();
}

void frmSticky::searchEntered()
{
    const QString text = txtSearch->text();
    if (text.trimmed().isEmpty() || !m_contactsFound)
        return;
    if (m_calendar)
        m_calendar->closeMonthEntries();
    if (!m_card) {
        m_card = new frmDetails(m_context, *this, nullptr);
        m_card->setAttribute(Qt::WA_DeleteOnClose);
        // When the card has closed and been deleted, the empty search box returns in its place,
        // ready for the next name.
        connect(m_card, &QObject::destroyed, this, [this] {
            txtSearch->clear();
            txtSearch->show();
            txtSearch->setFocus();
        });
    }
    // The size the card stored when it last closed; without one it is 2835 twips high and as wide
    // as the note.
    const int heightTwips = readNoteNumber(m_context.stickyIni, QStringLiteral("DETAILSHEIGHT"), 2835);
    const int widthTwips = readNoteNumber(m_context.stickyIni, QStringLiteral("DETAILSWIDTH"), placeTwips().width());
    m_card->resize(platform::twipsToPixels(QSize(widthTwips, heightTwips), screen()));
    const QRect frame = frameGeometry();
    // bottom() is the last row inside the frame: a frame from 100 that is 200 high ends at 299, so
    // the card starts at 300.
    m_card->move(frame.left(), frame.bottom() + 1);
    m_card->setNoteColour(noteColour());
    m_card->ListContacts(text);
    m_card->show();
    m_card->focusList();
    txtSearch->hide();
    // Called directly and last, because the card counts once it is visible and its own moves do
    // not start the note's check.
    keepOnScreen();
}

} // namespace stickynote
