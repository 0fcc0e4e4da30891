/*
 * Shows a window in which the user picks a picture or sound file, looks at one picture, or watches
 * a slide show. A picker object holds the paths and decides what is allowed, a slides object holds
 * the position and timing of the show, and the window copies their state into its widgets after
 * each step. The slide panel's visibility decides which of the two the layout serves. Positions
 * are reckoned in twips and turned into pixels only when a widget is placed. Picker actions need
 * openPicker() to have run first.
 */
#include "common/frmDataPath.h"

#include "common/FileSearch.h"
#include "common/FormHelpers.h"
#include "common/PictureDisplay.h"
#include "common/SettingsFile.h"
#include "common/frmInformation.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace common {

namespace {

// Sizes here are twips like the layout's arithmetic; at 96 dpi a button is 81 by 25 pixels.
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kListWidth = 1500;     // the file list beside the picture, as wide as the path titles' column
const QSize kDesignSize(9600, 7200); // twips
const QColor kDesignColour(0xE0, 0xE0, 0xE0);

// The paint programs the picture is opened in, the first one installed.
const char* const kPaintPrograms[] = {"kolourpaint", "pinta", "mtpaint", "gimp", "krita"};

} // namespace

// The widgets must exist before the colour is set, because setBackground() also changes the
// palettes of the picture box and the caption.
frmDataPath::frmDataPath(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDataPath"));
    setWindowTitle(QStringLiteral(" Select Picture or Sound File as appropriate"));
    build();
    resize(platform::twipsToPixels(kDesignSize, screen()));
    const QString colourText = ReadIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"),
                                              QStringLiteral("FileBackColour"), QString());
    const std::optional<std::int32_t> colour = ParseColourNumber(colourText);
    // A value that is no colour number leaves the design colour.
    setBackground(colour ? ColourFromNumber(*colour) : kDesignColour);
    if (parent && parent->window() != this)
        PlaceChildForm(*this, *parent->window());
}

frmDataPath::~frmDataPath() = default;

// Conversion follows the screen the window is on. Whole pixels lose the remainder: at 96 dpi 100
// twips are 6.67 pixels, so a length sent through px() and back through twips() need not come out
// the same.
int frmDataPath::px(int tw) const
{
    return platform::twipsToPixels(tw, platform::logicalDpi(screen()));
}

int frmDataPath::twips(int pixels) const
{
    return platform::pixelsToTwips(pixels, platform::logicalDpi(screen()));
}

// Creates the widgets in their resting state. Positions that depend on the window size are left to
// layOut(), and the picker's buttons get their real state from sync() once a picker exists.
void frmDataPath::build()
{
    const auto label = [this](const char* name, const QString& text = {}) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto button = [this](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        b->resize(px(kButtonWidth), px(kButtonHeight));
        return b;
    };
    QPalette darkBlue;
    darkBlue.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblTitle0 = label("lblTitle0", QStringLiteral("Current Path"));
    lblTitle0->setPalette(darkBlue);
    lblTitle0->setGeometry(px(100), px(30), px(1350), px(225));
    lblCurrentPath = label("lblCurrentPath");
    lblCurrentPath->setGeometry(px(1500), px(30), px(4000), px(225));
    lblTitle1 = label("lblTitle1", QStringLiteral("Selected Path"));
    lblTitle1->setPalette(darkBlue);
    lblTitle1->setGeometry(px(100), px(270), px(1350), px(225));
    lblSelectedPath = label("lblSelectedPath");
    lblSelectedPath->setGeometry(px(1500), px(270), px(4000), px(225));

    picImage = new PictureBox(this);
    picImage->lower(); // under the path rows
    picImage->hide();
    picImage->setToolTip(QStringLiteral(" Double Click to Edit "));
    picImage->setCursor(Qt::PointingHandCursor);
    connect(picImage, &PictureBox::clicked, this, &frmDataPath::editPicture);

    txtCaption = new QLineEdit(this);
    txtCaption->setObjectName(QStringLiteral("txtCaption"));
    txtCaption->setAlignment(Qt::AlignCenter);
    // The left edge given here is read back later: layOut() keeps it as the margin on both sides,
    // and the picture areas start at it.
    txtCaption->setGeometry(px(1700), 0, px(2000), px(925));
    txtCaption->hide();
    lblInfo = label("lblInfo");
    lblInfo->hide();
    lstFiles = new QListWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setTextElideMode(Qt::ElideMiddle);
    lstFiles->hide();
    // The row shows only the file name; the full path travels in the item's user data.
    connect(lstFiles, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { choose(item->data(Qt::UserRole).toString()); });

    cmdColor = button("cmdColor", QString(), QStringLiteral(" Change Page Colour "));
    cmdColor->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    cmdColor->resize(px(375), px(375));
    cmdTransfer = button("cmdTransfer", QStringLiteral(" Copy "),
                         QStringLiteral(" Transfer the Selected Picture File to the Zelto Reminder Folder "));
    cmdTransfer->hide();
    cmdInfo = button("cmdInfo", QStringLiteral("Info"), QStringLiteral(" Displays or Closes Information "));
    cmdAutoSearch = button("cmdAutoSearch", QStringLiteral("Auto Search"),
                           QStringLiteral(" Provided you have not renamed the file this option will search for the "
                                          "file listed above "));
    cmdAutoSearch->setEnabled(false);
    cmdSearch = button("cmdSearch", QStringLiteral("Search"), QString());
    cmdRemove = button("cmdRemove", QStringLiteral("Remove"), QString());
    cmdApply = button("cmdApply", QStringLiteral("&Apply"), QString());
    cmdApply->setEnabled(false);
    connect(cmdColor, &QPushButton::clicked, this, &frmDataPath::changeColour);
    connect(cmdTransfer, &QPushButton::clicked, this, &frmDataPath::copy);
    connect(cmdInfo, &QPushButton::clicked, this, &frmDataPath::information);
    connect(cmdAutoSearch, &QPushButton::clicked, this, &frmDataPath::autoSearch);
    connect(cmdSearch, &QPushButton::clicked, this, &frmDataPath::search);
    connect(cmdRemove, &QPushButton::clicked, this, &frmDataPath::remove);
    connect(cmdApply, &QPushButton::clicked, this, &frmDataPath::apply);

    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(px(100), px(300), px(1500), px(1500));
    Picture1->hide();

    // More than a container for the arrows: inSlideShow() takes this panel's being shown as the
    // sign that a show is on.
    panSlide = new QFrame(this);
    panSlide->setObjectName(QStringLiteral("panSlide"));
    panSlide->resize(px(2600), px(420));
    panSlide->hide();
    cmdPrevious = new QPushButton(QStringLiteral("\u25C0"), panSlide);
    cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
    cmdPrevious->setGeometry(0, 0, px(500), px(420));
    cmdPrevious->setEnabled(false);
    cmdAuto = new QPushButton(QStringLiteral("Stop"), panSlide);
    cmdAuto->setObjectName(QStringLiteral("cmdAuto"));
    cmdAuto->setGeometry(px(520), 0, px(900), px(420));
    lblNum = new QLabel(panSlide);
    lblNum->setObjectName(QStringLiteral("lblNum"));
    lblNum->setAlignment(Qt::AlignCenter);
    lblNum->setGeometry(px(1430), 0, px(650), px(420));
    cmdNext = new QPushButton(QStringLiteral("\u25B6"), panSlide);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setGeometry(px(2100), 0, px(500), px(420));
    cmdNext->setEnabled(false);
    // Created stopped; syncSlides() alone starts and stops it. The timer and the three buttons all
    // work alike: they change the slides object first, then ShowSlide() draws what it holds.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kSlideIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] {
        m_slides.timerTick();
        ShowSlide();
    });
    connect(cmdNext, &QPushButton::clicked, this, [this] {
        m_slides.next();
        ShowSlide();
    });
    connect(cmdPrevious, &QPushButton::clicked, this, [this] {
        m_slides.previous();
        ShowSlide();
    });
    connect(cmdAuto, &QPushButton::clicked, this, [this] {
        m_slides.autoClicked();
        ShowSlide();
    });
}

// The picture box and the caption have palettes of their own, so each is given the colour
// separately. A line edit fills itself with the Base role, not with Window.
void frmDataPath::setBackground(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
    QPalette box = picImage->palette();
    box.setColor(QPalette::Window, colour);
    picImage->setPalette(box);
    QPalette caption = txtCaption->palette();
    caption.setColor(QPalette::Base, colour);
    txtCaption->setPalette(caption);
}

bool frmDataPath::inSlideShow() const
{
    // isHidden() and not isVisible(): a child counts as invisible until its window is on screen,
    // but the show is prepared before that.
    return !panSlide->isHidden();
}

// Starts a picker for the request; the picker must exist before the list is filled and the widgets
// are synced. Auto Search needs both the request's permission and a path that is not blank, as it
// looks for that file's name. The layout comes last, since it also draws the picture.
void frmDataPath::openPicker(const FilePickerRequest& request)
{
    m_request = request;
    m_picker = std::make_unique<FilePicker>(platform::appHome(), request.kind, request.path);
    setWindowTitle(request.kind);
    cmdAutoSearch->setEnabled(request.autoSearch && !request.path.trimmed().isEmpty());
    if (!request.info.isEmpty()) {
        lblInfo->setText(request.info);
        lblInfo->adjustSize();
        lblInfo->show();
    }
    fillFileList();
    sync();
    layOut();
}

// Marking the selected file's row does not run choose(), which hangs on a mouse click and not on
// the current row. The list owns the items, and clear() deletes the old ones.
void frmDataPath::fillFileList()
{
    lstFiles->clear();
    for (const QString& file : m_picker->folderPictures()) {
        auto* item = new QListWidgetItem(QFileInfo(file).fileName(), lstFiles);
        item->setData(Qt::UserRole, file);
        item->setToolTip(file);
        if (file == m_picker->selectedPath())
            lstFiles->setCurrentItem(item);
    }
    lstFiles->show();
    widenForList();
}

void frmDataPath::widenForList()
{
    // A font wider than the one the window was drawn with needs more than the list's third: the window grows,
    // within its screen, rather than cut a name.
    const int needed = listWidthNeeded();
    if (twips(width()) / 3 >= needed)
        return;
    int widest = px(3 * needed);
    if (const QScreen* s = screen())
        widest = std::min(widest, s->availableGeometry().width());
    if (widest > width())
        resize(widest, height());
}

// Opens the picker without an apply target and turns it into a mere viewer. The flag is set only
// after openPicker(), whose own sync() still saw it unset, so sync() runs again to disable Apply,
// Copy, Search and Remove.
void frmDataPath::openViewer(const QString& path, const QString& info)
{
    openPicker({QString(), path, info, false, {}});
    m_viewer = true;
    lstFiles->hide();
    lblInfo->show();
    sync();
}

// Copies the picker's state into the labels and buttons; call it after each change to the picker.
// It returns at once while there is no picker, as in a window used only for slides.
void frmDataPath::sync()
{
    if (!m_picker)
        return;
    lblCurrentPath->setText(m_picker->currentPath());
    lblSelectedPath->setText(m_picker->selectedPath());
    cmdApply->setEnabled(m_picker->applyEnabled() && !m_viewer);
    cmdTransfer->setVisible(m_picker->copyShown());
    cmdTransfer->setEnabled(!m_viewer);
    cmdSearch->setEnabled(!m_viewer);
    cmdRemove->setEnabled(!m_viewer);
    picImage->setToolTip(m_picker->pictureTip());
    picImage->setEnabled(m_picker->pictureClickable());
}

void frmDataPath::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
}

// Places everything anew for the current size and draws the picture again, as its room has
// changed. It also runs before a picker exists, and then leaves the picture box empty.
void frmDataPath::layOut()
{
    const int w = twips(width());
    const int h = twips(height());
    const auto place = [this](QWidget* widget, int left, int top) { widget->move(px(left), px(top)); };
    picImage->hide();
    place(cmdColor, w - twips(cmdColor->width()), 0);
    const int buttonLeft = w - 20 - kButtonWidth;
    // Buttons are stacked upwards from the bottom right corner, each 395 twips above the last: in
    // a window 7200 high Apply is at 6805, Remove at 6410 and Copy at 4830. A hidden Copy button
    // still has its place at the top.
    int top = h - 20 - kButtonHeight;
    place(cmdApply, buttonLeft, top);
    for (QPushButton* b : {cmdRemove, cmdSearch, cmdAutoSearch, cmdInfo, cmdTransfer}) {
        top = top - 20 - kButtonHeight;
        place(b, buttonLeft, top);
    }
    const int captionLeft = twips(txtCaption->x());
    const int captionHeight = 925;
    // In a window 7200 high the caption starts at 7200 - 925 - 600 = 5675, and the slide panel
    // below it at 6620. The lower bound of 10 keeps the width positive in a very narrow window.
    txtCaption->setGeometry(px(captionLeft), px(h - captionHeight - 600), px(std::max(w - 2 * captionLeft, 10)),
                            px(captionHeight));
    place(panSlide, w / 2 - twips(panSlide->width()) / 2, twips(txtCaption->y()) + captionHeight + 20);
    place(lblInfo, 100, h - 250);
    // The list starts below the two path rows and ends 400 above the window's bottom, clear of the
    // info line; in a very low window its height stops at 0.
    lstFiles->setGeometry(px(100), px(550), px(listWidth()), px(std::max(h - 550 - 400, 0)));
    picImage->show();
    if (inSlideShow()) {
        ShowSlide();
    } else if (m_picker) {
        if (!m_picker->path().isEmpty())
            showPickerPicture();
        else
            picImage->hide(); // no picture: no empty box over the window
        // The labels and the tip are set last, so they show the picker's state after the drawing
        // and the tip call have changed it.
        m_picker->GetTipInfo();
        sync();
    }
    const int pathWidth = std::max(w - twips(lblCurrentPath->x()) - 50, 10);
    lblCurrentPath->resize(px(pathWidth), lblCurrentPath->height());
    lblSelectedPath->resize(px(pathWidth), lblSelectedPath->height());
}

// Takes the widest file name in the list's own font and adds the frame, a scroll bar and 8 pixels
// of room. An empty list needs only that extra.
int frmDataPath::listWidthNeeded() const
{
    int widest = 0;
    for (int row = 0; row < lstFiles->count(); ++row)
        widest = std::max(widest, lstFiles->fontMetrics().horizontalAdvance(lstFiles->item(row)->text()));
    const int chrome = 2 * lstFiles->frameWidth() + lstFiles->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // Rounded up: a name one pixel short of its room is cut.
    return twips(widest + chrome) + 15;
}

// A need of 2000 in a window 9600 wide gives 2000, a need of 4000 gives the third, 3200. In a
// window 3000 wide the third would be 1000, below the minimum; the inner max lifts the upper bound
// to 1500, because std::clamp is undefined when its bounds are crossed.
int frmDataPath::listWidth() const
{
    // As wide as its longest name, so none is cut, within a third of the window.
    return std::clamp(listWidthNeeded(), kListWidth, std::max(kListWidth, twips(width()) / 3));
}

// Draws the picker's file in the space above the caption and tells the picker whether a picture
// really came up. Centring follows, since it needs the size the box has after the drawing.
void frmDataPath::showPickerPicture()
{
    const int left = twips(txtCaption->x());
    const QRect area(left, 300, twips(txtCaption->width()), twips(txtCaption->y()) - 270);
    const ShownPicture shown = ShowFormPicture({objectName(), picImage}, m_picker->path(), area, QString(), 0);
    m_picker->pictureDisplayed(!shown.path.isEmpty());
    centrePicture();
}

void frmDataPath::centrePicture()
{
    const int w = twips(width());
    const int h = twips(height());
    // The box sits one button width left of the middle, away from the button column: 3000 wide in
    // a window of 9600 it starts at 4800 - 1500 - 1215 = 2085. A shown list of width 2500 pushes
    // it on to 2700.
    int left = w / 2 - twips(picImage->width()) / 2 - kButtonWidth;
    if (!lstFiles->isHidden())
        left = std::max(left, 100 + listWidth() + 100); // beside the file list, not over it
    picImage->move(px(left), px(h / 2 - twips(picImage->height()) / 2 + 500));
}

void frmDataPath::search()
{
    txtCaption->hide();
    const QString chosen = dialogs::openFile({.title = {},
                                              .filter = QString::fromLatin1(kPictureFilter),
                                              .folder = m_picker->searchFolder(),
                                              .fileName = m_picker->currentPath()});
    if (chosen.isEmpty())
        return; // Cancel
    choose(chosen);
}

// Common end of a click in the list and of the search dialog. The picker takes the file first and
// then says whether it is to be shown as a picture; otherwise the box is hidden.
void frmDataPath::choose(const QString& file)
{
    m_picker->searched(file);
    if (m_picker->pictureShown()) {
        showPickerPicture();
        picImage->show();
    } else {
        picImage->hide();
    }
    cmdRemove->setEnabled(true);
    sync();
}

// Runs the search on the window's own thread and is entered a second time while it does so: the
// button now reads Stop, and its click arrives through processEvents(). That inner call only
// raises the stop flag and returns; the outer one ends at the next check.
void frmDataPath::autoSearch()
{
    if (m_searching) {
        m_stopSearch = true;
        return;
    }
    picImage->resize(picImage->width(), std::max(picImage->height() - px(1000), 0));
    const QString name = m_picker->autoSearchName();
    QString found;
    // Without a name the search is skipped and the picker is handed an empty result.
    if (!name.isEmpty()) {
        txtCaption->setFrame(false);
        txtCaption->setText(QStringLiteral(" Searching ... Please wait "));
        txtCaption->resize(px(1965), px(705));
        QPalette yellow = txtCaption->palette();
        yellow.setColor(QPalette::Base, QColor(255, 255, 0));
        txtCaption->setPalette(yellow);
        txtCaption->move((width() - txtCaption->width()) / 2, (height() - txtCaption->height()) / 2);
        txtCaption->show();
        // The search runs here; the button stops it.
        m_searching = true;
        m_stopSearch = false;
        const QString caption = cmdAutoSearch->text();
        cmdAutoSearch->setText(QStringLiteral("Stop"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
        int folders = 0;
        // Each hundredth call of the check lets waiting events in, which is how the Stop click
        // gets through; doing so on each call would slow the search. The limit on folders ends a
        // search that finds nothing.
        const FileSearchResult result = findFileOnLocalDisks(name, {.maxFolders = 200000, .cancelled = [&] {
                                                                        if (++folders % 100 == 0)
                                                                            QCoreApplication::processEvents();
                                                                        return m_stopSearch;
                                                                    }});
        QApplication::restoreOverrideCursor();
        cmdAutoSearch->setText(caption);
        m_searching = false;
        txtCaption->hide();
        // A stopped search and one that hit the folder limit end here too, with the same message,
        // and the picker keeps its paths.
        if (result.end != FileSearchEnd::Found) {
            txtCaption->setText(QStringLiteral(" Sorry Picture Not Found "));
            txtCaption->show();
            return;
        }
        found = result.path;
    }
    m_picker->autoSearchFound(found);
    // The caption was shrunk for the message, so its width no longer tells the picture's room;
    // three quarters of the window serve instead, 7200 by 5400 in a window of 9600 by 7200.
    const QRect area(twips(txtCaption->x()), 300, twips(width()) * 3 / 4, twips(height()) * 3 / 4);
    const ShownPicture shown = ShowFormPicture({objectName(), picImage}, m_picker->path(), area, QString(), 0);
    m_picker->pictureDisplayed(!shown.path.isEmpty());
    centrePicture();
    sync();
}

void frmDataPath::copy()
{
    m_picker->copy();
    sync();
}

void frmDataPath::remove()
{
    m_picker->remove();
    // Set before accept(), so that result() can tell Remove from Apply and from a plain close.
    m_closedBy = FilePickerResult::ClosedBy::Remove;
    sync();
    accept();
}

// The picker settles the selection first; the text it returns goes to the requester's target when
// one was given. Callers that gave none take the path from the result.
void frmDataPath::AllotPictures()
{
    const QString selection = m_picker->apply();
    if (m_request.applyTarget)
        m_request.applyTarget(selection);
}

void frmDataPath::apply()
{
    AllotPictures();
    m_closedBy = FilePickerResult::ClosedBy::Apply;
    accept();
}

void frmDataPath::changeColour()
{
    const QColor chosen = dialogs::chooseColour({palette().color(QPalette::Window), {}});
    if (!chosen.isValid())
        return; // Cancel
    setBackground(chosen);
    // Stored as a decimal number under the key the constructor reads, so the next window opens in
    // this colour.
    const auto written = WriteIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"),
                                         QStringLiteral("FileBackColour"), QString::number(ColourNumber(chosen)));
    Q_UNUSED(written); // a failed write was logged; the colour still shows
    if (m_picker && !inSlideShow()) {
        showPickerPicture();
        m_picker->GetTipInfo();
        sync();
    }
}

// Without the text file nothing opens. The information window is a shared instance, so its size is
// set again for this window: 576 by 240 pixels beside one of 640 by 480.
void frmDataPath::information()
{
    const QString file = QDir(platform::appHome()).filePath(QStringLiteral("INFOFILEPATH.RTF"));
    if (!QFileInfo(file).isFile())
        return;
    frmInformation& info = frmInformation::instance();
    (void)info.loadFile(file);
    info.setWindowSize(QSize(width() * 9 / 10, height() / 2));
    showInformation();
}

// Opens the selected file in the first program of the list that is installed, and does nothing
// when there is none, during a slide show, or when the file is gone.
void frmDataPath::editPicture()
{
    if (inSlideShow() || !m_picker || !picImage->isEnabled())
        return;
    const QString selected = m_picker->selectedPath();
    if (selected.isEmpty() || !QFileInfo(selected).isFile())
        return;
    for (const char* program : kPaintPrograms) {
        if (platform::isProgramAvailable(QLatin1String(program))) {
            // The path is one argument of its own: no shell ever reads it.
            (void)platform::launcher().start(QLatin1String(program), {selected});
            return;
        }
    }
}

void frmDataPath::GetSlideShowFiles(const QString& sectionCode, std::int32_t recordId, const QString& mainPicture)
{
    startSlideShow(readSlides(sectionCode, recordId), mainPicture);
}

// Turns the window into a slide show by hiding the picker's widgets. The panel has to be shown
// before layOut(), which asks inSlideShow() and only then draws the first slide.
void frmDataPath::startSlideShow(QList<Slide> slides, const QString& mainPicture)
{
    Picture1->show();
    if (!mainPicture.isEmpty())
        FitPictureToBox(mainPicture, *Picture1);
    Picture1->show();
    m_slides.start(std::move(slides));
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdAutoSearch, cmdApply, cmdColor, cmdInfo, cmdRemove, cmdSearch, cmdTransfer,
                                         lblTitle0, lblTitle1, lblCurrentPath, lblSelectedPath, lstFiles})
        w->hide();
    panSlide->show();
    txtCaption->show();
    picImage->setToolTip(QString());
    picImage->setCursor(Qt::ArrowCursor);
    layOut();
}

void frmDataPath::ShowSlide()
{
    // The current slide is read only when the slides object says there is one to show; otherwise
    // the picture stays as it is. Counter, caption and buttons are updated either way.
    if (m_slides.ShowSlide()) {
        picImage->hide();
        const int left = twips(txtCaption->x());
        const int captionTop = twips(txtCaption->y());
        const QRect area(left, 300, twips(txtCaption->width()), captionTop - 270);
        ShowFormPicture({objectName(), picImage}, m_slides.current()->file, area, QString(), 0);
        const int w = twips(width());
        // The slide's lower edge stays 200 twips above the caption whatever its height: with the
        // caption at 5675 and a box 4000 high, the top is 1475. Its middle lies 250 right of the
        // window's.
        picImage->move(px(w / 2 + 250 - twips(picImage->width()) / 2),
                       px(captionTop - 100 - twips(picImage->height()) - 100));
        picImage->show();
    }
    syncSlides();
}

void frmDataPath::syncSlides()
{
    lblNum->setText(m_slides.counter());
    txtCaption->setText(m_slides.captionText());
    txtCaption->setReadOnly(m_slides.captionLocked());
    cmdAuto->setText(m_slides.autoCaption());
    cmdPrevious->setEnabled(m_slides.arrowsEnabled());
    cmdNext->setEnabled(m_slides.arrowsEnabled());
    // A running timer is left alone, because start() would begin its interval again. This runs on
    // every resize too, and the next slide would be put off each time.
    if (m_slides.timerEnabled() && !Timer1->isActive())
        Timer1->start();
    else if (!m_slides.timerEnabled())
        Timer1->stop();
}

// The path is given however the window was closed, so callers must look at the closing reason as
// well. Without a picker it is empty.
FilePickerResult frmDataPath::result() const
{
    return {m_closedBy, m_picker ? m_picker->path() : QString()};
}

FilePickerResult ShowFilePicker(const FilePickerRequest& request, QWidget* parent)
{
    frmDataPath window(parent ? parent : QApplication::activeWindow());
    window.openPicker(request);
    window.exec();
    // Read after exec() returns but while the window still exists, since the picker with its path
    // goes with it. The shared path is set even when the window was merely closed.
    const FilePickerResult result = window.result();
    data::appGlobals().FilePickerPath = result.path;
    return result;
}

} // namespace common
