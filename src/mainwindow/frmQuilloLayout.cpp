// The frame around the grids, the window's background, the grids' arrangement and their saved look.
#include "common/ClickablePanel.h"
#include "common/FeatureSwitches.h"
#include "common/FormHelpers.h"
#include "common/SectionHelp.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/GridArrangement.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/MainSettings.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmQuillo.h"
#include "platform/PictureFile.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

using mainwindow::DueGrid;
using mainwindow::ToolButton;

namespace {

// The category buttons' caption size, in twips.
constexpr int kButtonFontTwips = 140;
// The edit panels' designed width and the search panel's size, in twips.
constexpr int kEditPanelWidth = 190;
// A twip is 1/1440 inch. At 96 dots an inch 15 twips make a pixel, so the search panel is about
// 173 by 20 pixels.
constexpr int kSearchWidth = 2600;
constexpr int kSearchHeight = 300;
constexpr int kSearchDrop = 15; // below the grid panel's top

// What each category button stands for, by index.
// The category buttons' captions and tool tips, by index; their blanks belong to the texts.
constexpr std::pair<const char*, const char*> kCategoryButtons[mainwindow::kCategoryButtonCount] = {
    {" Appoint/s", "Appointments "},
    {" Bills ", "Bills"},
    {" Events ", " Events "},
    {" All ", " Display Appointments, Bills and Events "},
    {"Passwords ", " Passwords  "},
    {"File Backup ", " File Backup Reminders "},
    {" Notes  ", " Notes or Diary "},
    {" How To ", " How To "},
    {"Contacts", " Contacts including Telephone Numbers and Email Addresses "},
    {" Books ", " Book Library "},
    {" Movies ", " Movie Library "},
    {" Music ", " Music Library "},
    {"Inventory ", " Asset Inventory "},
    {"Messages ", " Messages "},
    {" Shopping  ", " Shopping List "},
    {" Recipes ", " Recipes "},
    {" Gardening ", " Gardening "},
    {" Journal  ", " Journal "},
    {" To Do  ", " To Do  "},
    {" Profile   ", " Profile "},
    {"Health", " Health - doctors visits, weight food and diet records "},
    {" Golf ", " Golf Scores "},
    {" Vehicle ", " Motor Vehicle "},
    {" Income  ", " Record all of your Income "},
    {" Expenses ", " Record all of your expenses "},
};

// One small toolbar button: its slot, object name, tool tip and standard icon. The name does more
// than identify the widget, since showHover looks up the hint by it.
struct ToolButtonSpec
{
    ToolButton which;
    const char* name;
    const char* toolTip;
    QStyle::StandardPixmap icon;
};

// The slot comes from the first member, so the rows may stand in another order. Each slot of
// m_toolButtons needs a row, though: placeFrame and SizeGrids use the pointers without a test.
constexpr ToolButtonSpec kToolButtons[] = {
    {ToolButton::Sticky, "cmdSticky", " Zeltonote ", QStyle::SP_FileDialogContentsView},
    {ToolButton::Email, "cmdEmail", " Email ", QStyle::SP_DialogOkButton},
    {ToolButton::Wallpaper, "cmdWallpaper", " Auto change the Wallpaper ", QStyle::SP_DesktopIcon},
    {ToolButton::Color, "cmdColor", " Change Page Colour ", QStyle::SP_DialogResetButton},
    {ToolButton::Zeltoquiet, "cmdZeltoquiet", " Close Appointment Alert PopUps ", QStyle::SP_MediaVolumeMuted},
};

// Runs `entered` whenever the pointer comes over the watched control.
class HoverWatcher final : public QObject
{
public:
    // Callers pass the watched button as the parent, so the filter is deleted together with the
    // button and cannot outlive it.
    HoverWatcher(std::function<void()> entered, QObject* parent) : QObject(parent), m_entered(std::move(entered)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            m_entered();
        // The event is passed on to the base class, which does not swallow it, so the button still
        // gets its own hover look and tool tip.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_entered;
};

// Converts with the screen the widget is on, since the number of pixels to a twip depends on that
// screen's resolution.
QRect toPixels(const QRect& twips, const QWidget* widget)
{
    return platform::twipsToPixels(twips, widget->screen());
}

QRect toTwips(const QRect& pixels, const QWidget* widget)
{
    return platform::pixelsToTwips(pixels, widget->screen());
}

// A size the window cannot take is skipped: the control keeps its place and size.
void place(QWidget* control, const QRect& twips)
{
    // Can happen in a very small window, where the layout's subtractions go below zero. A width or
    // height of exactly 0 is still applied.
    if (twips.width() < 0 || twips.height() < 0)
        return;
    control->setGeometry(toPixels(twips, control));
}

// Changes the position alone; the control keeps its size.
void moveTo(QWidget* control, QPoint twips)
{
    control->move(platform::twipsToPixels(twips, control->screen()));
}

// A caption on two lines, so it fits the small square button: words apart, a long word split with a hyphen.
QString buttonText(const QString& caption)
{
    // The captions carry blanks at their ends. Without trimming, " Bills " would be broken at
    // those blanks into empty lines.
    const QString text = caption.trimmed();
    // "File Backup" becomes "File" over "Backup". Each blank becomes a line break, so a caption of
    // three words would take three lines.
    if (text.contains(u' '))
        return QString(text).replace(u' ', u'\n');
    constexpr int kLongWord = 8;
    if (text.size() <= kLongWord)
        return text;
    // The first half gets the odd letter: "Inventory" has 9 letters, half is 5, and the button
    // shows "Inven-" over "tory". "Contacts", with 8, stays on one line.
    const qsizetype half = (text.size() + 1) / 2;
    return text.left(half) + QStringLiteral("-\n") + text.mid(half);
}

// A caption wider than its button takes a smaller font, so no letter is cut off.
void fitCaption(QPushButton* button, int pixelSize)
{
    // Starts from the given size, not from the font's present size, so a caption that was shrunk
    // in a narrow window grows back in a wider one.
    QFont font = button->font();
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : button->text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    constexpr int kPadding = 6;
    const int room = button->width() - kPadding;
    // The size shrinks in proportion and is rounded down: 9 pixels with a widest line of 60 and
    // room for 54 gives 9 * 54 / 60 = 8. The lower bound of 1 keeps the size valid for Qt, and a
    // button without room keeps the size passed in.
    if (room > 0 && widest > room)
        font.setPixelSize(std::max(1, pixelSize * room / widest));
    button->setFont(font);
}

// TabFocus lets the keyboard reach the button, but a mouse click does not take the focus away from
// the control that has it.
QPushButton* bigButton(const QString& name, const QString& caption, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// Creates the controls but gives most of them no place; placeFrame does that at each resize. The
// grid panel, the status bar, the details panel and the grids must exist beforehand, because this
// method hangs children, watchers and settings on them.
void frmQuillo::buildFrame(QWidget* frame)
{
    m_toolbar = new QToolBar(frame);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolbar->setIconSize(platform::twipsToPixels(QSize(240, 240), screen()));
    m_toolbarActions = mainwindow::buildToolbar(*m_toolbar, [this](const QString& tag) { toolbarClicked(tag); });

    // Built once by a lambda called on the spot, so the font can be const and is shared by the
    // category buttons and the three large buttons.
    const QFont buttonFont = [this] {
        QFont f = font();
        f.setPixelSize(platform::twipsToPixels(kButtonFontTwips, platform::logicalDpi(screen())));
        return f;
    }();
    // The index i ties everything together: caption, object name, click, tag, hint and the slot in
    // m_cmdCat. Moving a row in kCategoryButtons without moving its counterparts would give a
    // button another category's action.
    for (int i = 0; i < mainwindow::kCategoryButtonCount; ++i) {
        const auto& [caption, toolTip] = kCategoryButtons[i];
        auto* button = bigButton(QStringLiteral("cmdCat_%1").arg(i), buttonText(QString::fromLatin1(caption)),
                                 QString::fromLatin1(toolTip), frame);
        button->setFont(buttonFont);
        connect(button, &QPushButton::clicked, this, [this, i] { categoryClicked(i); });
        // Copied into the watcher's lambda, which runs long after this loop has ended.
        const QString tag = categoryTags().at(i);
        button->installEventFilter(new HoverWatcher(
            [this, i, tag] {
                ShowDefaultDetails();
                m_details->showHoverHint({tag.toUpper(), common::GetSectionHint(i)});
            },
            button));
        m_cmdCat[static_cast<std::size_t>(i)] = button;
    }
    m_cmdInvoice = bigButton(QStringLiteral("cmdInvoice"), buttonText(QStringLiteral(" Invoice ")),
                             QStringLiteral(" Create an Invoice "), frame);
    m_cmdCalendar = bigButton(QStringLiteral("cmdCalendar"), buttonText(QStringLiteral("Calendar  ")),
                              QStringLiteral(" Calendar with handy printout "), frame);
    m_cmdCalculator = bigButton(QStringLiteral("cmdCalculator"), buttonText(QStringLiteral(" Calculator    ")),
                                QStringLiteral(" Calculator including Metric Converter "), frame);
    for (QPushButton* button : {m_cmdInvoice, m_cmdCalendar, m_cmdCalculator})
        button->setFont(buttonFont);
    connect(m_cmdInvoice, &QPushButton::clicked, this, [this] { runCommand(mainwindow::Command::Invoice); });
    connect(m_cmdCalendar, &QPushButton::clicked, this, [this] { runCommand(mainwindow::Command::Calendar); });
    connect(m_cmdCalculator, &QPushButton::clicked, this, [this] { runCommand(mainwindow::Command::Calculator); });

    m_picAd2 = new common::ClickablePanel(QStringLiteral("picAd2"), frame);
    m_picAd2->setCursor(Qt::PointingHandCursor);
    connect(m_picAd2, &common::ClickablePanel::clicked, this, [this] { runCommand(mainwindow::Command::About); });
    // Covers the whole grid panel and stays hidden until ApplyFeatureSwitches has a text for it.
    m_panelCaption = new QLabel(m_gridPanel);
    m_panelCaption->setObjectName(QStringLiteral("SSPanel1Caption"));
    m_panelCaption->setAlignment(Qt::AlignCenter);
    m_panelCaption->hide();

    // The indicators lie on their category buttons (File Backup, Messages), not in the status bar.
    for (QWidget* indicator :
         {static_cast<QWidget*>(m_status->panBackup), static_cast<QWidget*>(m_status->panMessages)}) {
        // With the frame as their parent, the indicators can be placed by placeFrame in the same
        // coordinates as the category buttons and raised above them.
        indicator->setParent(frame);
        indicator->hide();
    }
    // Must come after the toolbar and the three large buttons are made, because it puts buttons in
    // the one and hover watchers on the others.
    buildToolButtons();
    buildGridPanels();
    // Size 9 is a starting value; applyGridLook later sets the font size kept in m_look.
    m_grids->setUpColumns(QFont(m_look.fontName, 9));
}

// Builds the small buttons that lie on the grids' caption bars and the search panel. They start
// hidden, and placeGridPanels shows those the present arrangement wants.
void frmQuillo::buildGridPanels()
{
    const auto panel = [this](const char* name, const char* caption, const char* toolTip) {
        auto* button = new common::ClickablePanel(QString::fromLatin1(name), m_gridPanel);
        button->setText(QString::fromLatin1(caption));
        button->setToolTip(QString::fromLatin1(toolTip));
        button->setAutoFillBackground(true);
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
        return button;
    };
    // The order is appointments, bills, events. It has to agree with the editors array below and
    // with the values of DueGrid, because placeGridPanels turns the same index into a grid.
    m_panEdit = {panel("panEditA", "New/Edit", " Add or edit the selected appointment "),
                 panel("panEditB", "New/Edit", " Add or edit the selected bill "),
                 panel("panEditE", "New/Edit", " Add or edit the selected event ")};
    // The diary editor on the grid's current row, or on a new row when the grid has none.
    const std::array<void (frmQuillo::*)(), 3> editors = {&frmQuillo::EditAppointment, &frmQuillo::EditBill,
                                                          &frmQuillo::EditEvent};
    for (std::size_t i = 0; i < m_panEdit.size(); ++i) {
        // The method pointer is copied into the lambda, since the editors array ends with this
        // function. An edit that cannot be stored keeps the diary editor from opening.
        connect(m_panEdit[i], &common::ClickablePanel::clicked, this, [this, editor = editors[i]] {
            if (m_grids->commitPendingEdits())
                (this->*editor)();
        });
    }
    m_panEditS = panel("panEditS", "Edit", " Add a New Record or Edit an Existing One ");
    m_panNew = panel("panNew", "New", " Add a New Record ");

    // Unlike the edit buttons, the search panel is a child of the frame, not of the grid panel.
    // That is why SizeGrids adds the panel's top to the search position.
    m_panSearch = new QFrame(m_frame);
    m_panSearch->setObjectName(QStringLiteral("panSearch"));
    m_panSearch->setFrameShape(QFrame::Panel);
    m_panSearch->setFrameShadow(QFrame::Raised);
    m_panSearch->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(m_panSearch);
    row->setContentsMargins(3, 1, 3, 1);
    row->addWidget(new QLabel(QStringLiteral("Search"), m_panSearch));
    m_txtSearch = new QLineEdit(m_panSearch);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->setToolTip(QStringLiteral(" Enter your Search Criteria Press ENTER to Edit "));
    row->addWidget(m_txtSearch, 1);
    m_cmdNext = new QToolButton(m_panSearch);
    m_cmdNext->setObjectName(QStringLiteral("cmdNext"));
    m_cmdNext->setText(QString(QChar(0x25B6)));
    m_cmdNext->setToolTip(QStringLiteral(" Find Next "));
    row->addWidget(m_cmdNext);
    // Called once the text field and the Find Next button exist.
    wireSearch();
    m_panSearch->resize(platform::twipsToPixels(QSize(kSearchWidth, kSearchHeight), screen()));
    m_panSearch->hide();
}

// Needs the grids in their final places, because the buttons take their height on the window from
// them. SizeGrids therefore calls it after placing the grids.
void frmQuillo::placeGridPanels(const mainwindow::GridArrangement& arranged)
{
    const auto put = [this](common::ClickablePanel* button, const mainwindow::PanelButton& spec,
                            common::DataGrid& grid) {
        // An empty caption in the arrangement means the button keeps the text it has.
        button->setText(spec.caption.isEmpty() ? button->text() : spec.caption);
        // The arrangement gives the left edge of a narrow panel; a wider caption grows it to the left.
        const QPoint at = platform::twipsToPixels(spec.pos, screen());
        const int designWidth = platform::twipsToPixels(kEditPanelWidth, platform::logicalDpi(screen()));
        // The width is the larger of the designed one and what the caption needs with a margin of
        // 8 pixels, so a longer caption or a larger font is not cut off.
        const QSize size(std::max(designWidth, button->sizeHint().width() + 8), button->sizeHint().height() + 2);
        // Laid on its grid's caption bar, made tall enough for it: lower down, the grown panel would cover the
        // headings and the first row of the last columns, whatever the window's width.
        grid.setCaptionMinimumHeight(size.height());
        // Keeps the right edge fixed. With a left edge of 100, a designed width of 13 and a needed
        // width of 60, the button starts at 53 and still ends at 113. The vertical position comes
        // from the grid, not from the arrangement.
        button->setGeometry(at.x() + designWidth - size.width(), grid.y(), size.width(), size.height());
        button->setVisible(spec.visible);
        button->raise();
    };
    for (std::size_t i = 0; i < m_panEdit.size(); ++i)
        put(m_panEdit[i],
            i == 0   ? arranged.editA
            : i == 1 ? arranged.editB
                     : arranged.editE,
            m_grids->grid(static_cast<DueGrid>(i)));
    // Edit and New share the subject grid, since one list serves all the books.
    put(m_panEditS, arranged.editS, m_subjects->grid());
    put(m_panNew, arranged.newRecord, m_subjects->grid());

    m_panSearch->move(platform::twipsToPixels(arranged.searchPos, screen()));
    m_panSearch->setVisible(arranged.searchVisible);
    if (arranged.searchVisible) {
        m_panSearch->raise();
        // While the window is still hidden no focus is asked for. Afterwards each layout with the
        // search panel visible puts the cursor back in the field, a plain resize included.
        if (isVisible())
            m_txtSearch->setFocus();
    }
}

// Makes the toolbar's small buttons and the two on the status bar, and gives the large buttons
// their hover watchers. Clicks go through runCommand, so pending grid edits are stored first here
// too.
void frmQuillo::buildToolButtons()
{
    const auto makeButton = [this](const char* name, const char* toolTip, QStyle::StandardPixmap icon,
                                   QWidget* parent) {
        auto* button = new QToolButton(parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QString::fromLatin1(toolTip));
        button->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        button->resize(platform::twipsToPixels(QSize(375, 325), screen()));
        // A copy of the name goes into the watcher, so the lambda does not depend on the button
        // pointer.
        const QString hoverName = button->objectName();
        button->installEventFilter(new HoverWatcher([this, hoverName] { showHover(hoverName); }, button));
        return button;
    };
    for (const ToolButtonSpec& spec : kToolButtons)
        m_toolButtons[static_cast<std::size_t>(spec.which)] = makeButton(spec.name, spec.toolTip, spec.icon, m_toolbar);
    m_cmdInfo = makeButton("cmdInfo", " Information ", QStyle::SP_MessageBoxInformation, m_status);
    m_cmdBackground = makeButton("cmdBackground", " Background Picture ", QStyle::SP_DirHomeIcon, m_status);
    // These three were made by buildFrame and get here just the watcher. showHover answers
    // cmdCalendar with the calendar panel and looks the other two up as hints.
    for (QWidget* button : {static_cast<QWidget*>(m_cmdInvoice), static_cast<QWidget*>(m_cmdCalendar),
                            static_cast<QWidget*>(m_cmdCalculator)}) {
        const QString hoverName = button->objectName();
        button->installEventFilter(new HoverWatcher([this, hoverName] { showHover(hoverName); }, button));
    }
    // The toolbar's buttons leave its right end to the five tool buttons; what does not fit goes into its
    // extension menu.
    m_toolbar->setContentsMargins(0, 0, platform::twipsToPixels(5 * (375 + 20), platform::logicalDpi(screen())), 0);
    // The status bar's own panels leave the right end to the two buttons.
    if (QLayout* bar = m_status->layout())
        bar->setContentsMargins(2, 2, 2 + 2 * platform::twipsToPixels(375, platform::logicalDpi(screen())), 2);

    using C = mainwindow::Command;
    // Takes the handler as auto so each lambda keeps its own type; connecting with this as the
    // context ends the connection when the window is destroyed.
    const auto onClick = [this](QToolButton* button, auto handler) {
        connect(button, &QToolButton::clicked, this, handler);
    };
    onClick(m_toolButtons[static_cast<std::size_t>(ToolButton::Sticky)], [this] { runCommand(C::Zeltonote); });
    onClick(m_toolButtons[static_cast<std::size_t>(ToolButton::Email)], [this] { runCommand(C::Email); });
    // The wallpaper button starts the Zeltoscene program. The window's own background picture is
    // changed by the button on the status bar.
    onClick(m_toolButtons[static_cast<std::size_t>(ToolButton::Wallpaper)], [this] { runCommand(C::Zeltoscene); });
    onClick(m_toolButtons[static_cast<std::size_t>(ToolButton::Color)], [this] { runCommand(C::WindowColour); });
    onClick(m_toolButtons[static_cast<std::size_t>(ToolButton::Zeltoquiet)], [this] { runCommand(C::Zeltoquiet); });
    onClick(m_cmdBackground, [this] { runCommand(C::NextBackground); });
}

// Searches children at any depth by object name and gives null when there is none. A control that
// a feature switch is to reach this way therefore needs its object name set.
QWidget* frmQuillo::frameControl(const QString& name) const
{
    return findChild<QWidget*>(name);
}

void frmQuillo::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

// The one place where the whole window is laid out again, called after a resize and after changed
// settings or pictures. placeFrame comes first, because SizeGrids measures the grid panel it has
// placed and the default details are drawn in a panel of the new size.
void frmQuillo::Form_Resize()
{
    // A minimised window has no useful size to lay out, so the controls keep their last places.
    if (isMinimized())
        return;
    // Painting waits while the frame is placed, instead of hiding the window.
    setUpdatesEnabled(false);
    placeFrame();
    applyBackground();
    ShowDefaultDetails();
    SizeGrids();
    // Must be reached on each path past the matching call above. An early return added between
    // them would leave the window without repainting.
    setUpdatesEnabled(true);
    update();
}

// Works in twips: the frame's size is converted, layOutFrame computes the rectangles, and place
// and moveTo convert back to pixels. Sizes that come out negative are skipped by place.
void frmQuillo::placeFrame()
{
    const QSize inner = platform::pixelsToTwips(m_frame->size(), screen());
    mainwindow::FrameMetrics metrics;
    const mainwindow::FrameGeometry g = mainwindow::layOutFrame(inner, metrics);

    place(m_toolbar, QRect(0, metrics.toolbarTop, inner.width(), metrics.toolbarHeight));
    // Hangs the status bar from the bottom edge. In a frame 9000 twips high, a bar of 400 would
    // start at 8600.
    place(m_status, QRect(0, inner.height() - metrics.statusBarHeight, inner.width(), metrics.statusBarHeight));
    place(m_gridPanel, g.gridPanel);
    m_panelCaption->setGeometry(m_gridPanel->rect());
    const int captionPixels = platform::twipsToPixels(kButtonFontTwips, platform::logicalDpi(screen()));
    for (int i = 0; i < mainwindow::kCategoryButtonCount; ++i) {
        place(cmdCat(i), g.categoryButtons[static_cast<std::size_t>(i)]);
        // Comes after place, because the caption is measured against the width the button has just
        // been given.
        fitCaption(cmdCat(i), captionPixels);
    }
    moveTo(m_status->panBackup, g.panBackup);
    moveTo(m_status->panMessages, g.panMessages);
    // Raised above the category buttons they lie on, which would otherwise cover them.
    m_status->panBackup->raise();
    m_status->panMessages->raise();
    place(m_cmdInvoice, g.invoice);
    place(m_cmdCalendar, g.calendar);
    place(m_cmdCalculator, g.calculator);
    for (std::size_t i = 0; i < m_toolButtons.size(); ++i)
        moveTo(m_toolButtons[i], QPoint(g.toolButtonLefts[i], 0));
    place(m_picAd2, g.picAd2);
    place(m_details, g.picDetails);
    // The panel may have no image label, hence the test.
    if (QLabel* image = m_details->picImage())
        moveTo(image, QPoint(g.picDetails.width(), 0));
    moveTo(m_cmdBackground, QPoint(g.cmdBackgroundLeft, 0));
    moveTo(m_cmdInfo, QPoint(g.cmdInfoLeft, 0));
    // The two buttons share the status bar with its panels and are raised to stay on top of them.
    m_cmdBackground->raise();
    m_cmdInfo->raise();
}

// Lets frameBackground decide from three things: whether a picture is loaded, the colour text in
// the settings file and the colour in use. Its answer replaces m_screenColour and also says
// whether the colour button can be used.
void frmQuillo::applyBackground()
{
    const QString colourText = common::ReadIniSetting(m_globals.IniPath, QStringLiteral("Settings"),
                                                      QStringLiteral("ScreenBackColour"), QStringLiteral("16777215"));
    const mainwindow::FrameBackground background =
        mainwindow::frameBackground(!m_background.isNull(), colourText, m_screenColour);
    m_screenColour = background.colour;
    m_toolButtons[static_cast<std::size_t>(ToolButton::Color)]->setEnabled(background.colourButtonEnabled);
}

void frmQuillo::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    QPainter painter(this);
    // A picture that could not be read leaves a null pixmap, so the window falls back to the
    // colour. A loaded one is stretched over the whole window, whatever its proportions.
    if (m_background.isNull())
        painter.fillRect(rect(), common::ColourFromNumber(m_screenColour));
    else
        painter.drawPixmap(rect(), m_background);
}

// Works in three steps: it gathers the present sizes in twips, lets mainwindow::SizeGrids compute
// an arrangement, and applies that to the widgets. A rule about which grid goes where belongs in
// that function; this method only measures and places.
void frmQuillo::SizeGrids()
{
    mainwindow::SizeGridsInput input;
    input.sectionCode = m_globals.SectionCode;
    input.features = mainwindow::FeatureFlags{m_globals.FeatureFlags};
    input.panel = toTwips(m_gridPanel->geometry(), this);
    input.layouts = m_layouts;
    // The index stands for the same grid in dueRects, dueWidths and DueGrid, so their order must
    // agree.
    for (std::size_t i = 0; i < input.dueRects.size(); ++i) {
        common::DataGrid& grid = m_grids->grid(static_cast<DueGrid>(i));
        input.dueRects[i] = toTwips(grid.geometry(), this);
        for (int column = 0; column < mainwindow::kDueColumnSlots; ++column)
            input.dueWidths[i][static_cast<std::size_t>(column)] = grid.columnWidthTwips(column);
    }
    input.numberFormat = m_globals.NumberFormat;
    common::DataGrid& subjects = m_subjects->grid();
    input.subjectVisible = subjects.isVisible();
    for (int column = 0; column < subjects.model().columnCount(); ++column)
        input.subjectWidths.push_back(subjects.columnWidthTwips(column));
    // The total is worked out just for the section that shows it.
    if (m_globals.SectionCode == u"H")
        input.shoppingTotal = m_subjects->TotalShopping();
    // The search box sits at the left end of the top grid's caption bar.
    input.searchPos = QPoint(0, input.panel.top() + kSearchDrop);
    input.chrome.statusBarWidth = platform::pixelsToTwips(m_status->width(), platform::logicalDpi(screen()));
    const mainwindow::GridArrangement arranged = mainwindow::SizeGrids(input);

    for (std::size_t i = 0; i < arranged.dueRects.size(); ++i) {
        const auto which = static_cast<DueGrid>(i);
        common::DataGrid& grid = m_grids->grid(which);
        // A hidden grid keeps its old place and widths.
        if (arranged.dueVisible[i]) {
            place(&grid, arranged.dueRects[i]);
            const mainwindow::DueGridSpec& spec = mainwindow::dueGridSpec(which);
            // Begins at 1 and includes the last keyed column. Column 0 is left alone: it holds the
            // record's id, which SetToolTip reads from there.
            for (int column = 1; column <= spec.keyedColumns(); ++column) {
                const int width = arranged.dueWidths[i][static_cast<std::size_t>(column)];
                // A negative width means the column stays as it is. Zero is applied here, whereas
                // the subject grid below ignores it.
                if (width >= 0)
                    grid.setColumnWidthTwips(column, width);
            }
        }
        grid.setVisible(arranged.dueVisible[i]);
    }
    // Being wanted is not enough: without a view the subject grid has no book to show and stays
    // hidden.
    if (arranged.subjectVisible && m_subjects->view()) {
        place(&subjects, arranged.subjectRect);
        for (const auto& [column, width] : arranged.subjectWidths) {
            // The picture markers keep their narrow width; a narrow window leaves a column as it is.
            if (column < subjects.model().columnCount() &&
                subjects.model().columns().at(column).kind != common::GridColumnKind::Button && width > 0)
                subjects.setColumnWidthTwips(column, width);
        }
        // A list whose file could not be read keeps saying why, not a total of nothing.
        if (arranged.subjectCaption && (m_bookFileProblem.isEmpty() || m_bookFileProblemCode != m_globals.SectionCode))
            subjects.setCaption(*arranged.subjectCaption);
        subjects.show();
        // Put at the bottom of the stack so that the buttons on its caption bar stay visible and
        // can be clicked.
        subjects.lower();
    } else {
        subjects.hide();
    }
    // Follows the placing of the grids, whose tops decide where the buttons go.
    placeGridPanels(arranged);
    for (QToolButton* button : m_toolButtons) {
        // A height of 0 or less leaves the buttons as they are; the width is not changed in either
        // case.
        if (arranged.toolButtonHeight > 0)
            button->resize(button->width(),
                           platform::twipsToPixels(arranged.toolButtonHeight, platform::logicalDpi(screen())));
    }
}

// Collects what the user has dragged, row heights and subject column widths, into m_layouts
// without writing a file. SaveGridSettings does the writing, so call this first.
void frmQuillo::UpdateRowHeight()
{
    std::array<double, mainwindow::kDueGridCount> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = m_grids->grid(static_cast<DueGrid>(i)).rowHeightTwips();
    mainwindow::GridReading subject;
    const common::DataGrid& subjects = m_subjects->grid();
    // The subject grid may still show another book than the current section, for example while
    // "All" is shown. Its sizes are then not read, so one book's widths are not stored under
    // another's code.
    if (m_subjects->view() && m_subjects->view()->code == m_globals.SectionCode) {
        subject.rowHeight = subjects.rowHeightTwips();
        for (int column = 0; column < subjects.model().columnCount(); ++column)
            subject.widths.push_back(subjects.columnWidthTwips(column));
    }
    mainwindow::UpdateRowHeight(m_globals.SectionCode, rows, subject, m_layouts);
}

// Reads the look from the settings file into m_look and m_layouts, then brings the globals, the
// grids and the feature switches into line with it. Sizes changed on screen but not yet saved are
// overwritten.
void frmQuillo::LoadGridSettings()
{
    // The colours the grids show now are the defaults of their keys.
    for (std::size_t i = 0; i < mainwindow::kDueGridCount; ++i) {
        const auto which = static_cast<DueGrid>(i);
        // The same index is used for DueGrid and GridColour, so the first colours must stand in
        // the order of the due grids.
        if (const std::optional<QColor> shown = m_grids->gridColour(which))
            m_look.colour(static_cast<mainwindow::GridColour>(i)) = common::ColourNumber(*shown);
    }
    const mainwindow::AppearanceSettings appearance =
        mainwindow::LoadGridSettings(m_globals.IniPath, m_globals.DefaultBackColour, m_look, m_layouts);
    // The setting can turn the switch on here; when it is off, a value set earlier stays.
    if (appearance.useOutlook)
        m_globals.UseOutlook = true;
    // There are three cases: no value leaves the present picture, an empty path removes it so that
    // the colour shows, and a path loads that file.
    if (appearance.backgroundPicture) {
        m_background = appearance.backgroundPicture->isEmpty()
                           ? QPixmap()
                           : QPixmap::fromImage(platform::readPicture(*appearance.backgroundPicture));
        update();
    }
    if (appearance.buttonTextColour)
        applyButtonTextColour(*appearance.buttonTextColour);
    m_globals.DefaultFieldColour = m_look.defaultFieldColour;
    m_globals.EditFieldColour = m_look.editFieldColour;
    // Comes after the settings are read, because it passes m_look and m_layouts on to the grids.
    applyGridLook();
    ApplyFeatureSwitches();
}

// Pushes m_look and m_layouts out to the widgets, the opposite way to SaveGridSettings, which
// collects the look from them.
void frmQuillo::applyGridLook()
{
    QFont gridFont(m_look.fontName);
    gridFont.setPointSizeF(m_look.fontSize);
    // Family and size come from m_look, but boldness is taken from the Appointments grid, so
    // applying the look does not undo applyGridBold.
    gridFont.setBold(m_grids->APPOINTMENTSGRID()->view().font().bold());
    m_grids->setGridFont(gridFont);
    for (std::size_t i = 0; i < mainwindow::kDueGridCount; ++i) {
        const auto which = static_cast<DueGrid>(i);
        common::DataGrid& grid = m_grids->grid(which);
        m_grids->setGridColour(which, common::ColourFromNumber(m_look.colour(static_cast<mainwindow::GridColour>(i))));
        const mainwindow::DueGridSpec& spec = mainwindow::dueGridSpec(which);
        // Covers the same columns, 1 to the last keyed one, as SaveGridSettings reads; the two
        // loops must stay alike or a width would be saved without being restored.
        for (int column = 1; column <= spec.keyedColumns(); ++column)
            grid.setColumnWidthTwips(column, m_look.dueWidths[i][static_cast<std::size_t>(column)]);
        grid.setRowHeightTwips(m_layouts.rowSlot(which));
    }
    // The book styles take the user's colours.
    QHash<QString, QColor> backgrounds;
    for (const mainwindow::GridColourSpec& spec : mainwindow::gridColourSpecs()) {
        // Colours not meant for the subject grid are skipped; the due grids got theirs in the loop
        // above.
        if (spec.onSubjectGrid)
            backgrounds.insert(spec.styleSet, common::ColourFromNumber(m_look.colour(spec.colour)));
    }
    m_subjects->setLook(gridFont, backgrounds);
    // Starts from the window's own font, so its other traits carry over to the grid panel and just
    // family and size change.
    QFont windowFont = font();
    windowFont.setFamily(m_look.fontName);
    windowFont.setPointSizeF(m_look.fontSize);
    m_gridPanel->setFont(windowFont);
}

// Uses the saved place if it can be read in full, and otherwise a centred window sized to the
// screen. windowPlace writes the text that is read here.
void frmQuillo::restoreWindowPlace()
{
    // "left,top,width,height": the frame's place and the inside's size, in pixels, as move() and resize() take
    // them.
    const QStringList saved = common::readSetting(m_globals.IniPath, "MainWindowGeometry").split(u',');
    QList<int> numbers;
    for (const QString& part : saved) {
        bool ok = false;
        numbers << part.trimmed().toInt(&ok);
        // A part that is not a whole number throws away those before it. "10,x,800,600" leaves
        // just 800 and 600, which is not four numbers, so the saved place is not used.
        if (!ok)
            numbers.clear();
    }
    // Width and height must be positive, but left and top may be negative, as on a screen to the
    // left of the main one.
    if (numbers.size() == 4 && numbers[2] > 0 && numbers[3] > 0) {
        resize(numbers[2], numbers[3]);
        move(numbers[0], numbers[1]);
        // Comes after the move, since the saved place may lie on a screen that is no longer there.
        common::KeepOnScreen(*this);
        return;
    }
    const QScreen* shown = screen();
    if (shown == nullptr)
        return;
    // The designed size is the least; a larger screen gives the lists more room.
    const QRect area = shown->availableGeometry();
    constexpr double kScreenShare = 0.85;
    // The order of the two limits counts: the present size is the minimum, and the screen has the
    // last word. An area of 1920 by 1040 gives 1632 by 884; a window already 1700 wide would stay
    // 1700, but not go beyond 1920.
    const QSize wanted =
        QSize(static_cast<int>(area.width() * kScreenShare), static_cast<int>(area.height() * kScreenShare))
            .expandedTo(size())
            .boundedTo(area.size());
    resize(wanted);
    move(area.center() - QPoint(wanted.width() / 2, wanted.height() / 2));
}

// Gives key and value pairs in the form SaveGridSettings takes as its extra entries. An empty list
// means there is nothing to write, so the place saved earlier is not replaced.
QList<std::pair<QString, QString>> frmQuillo::windowPlace() const
{
    // A maximised window keeps the place it will go back to.
    if (isMaximized() || isFullScreen())
        return {};
    // The key and the order left, top, width, height must match what restoreWindowPlace reads.
    return {{QStringLiteral("MainWindowGeometry"),
             QStringLiteral("%1,%2,%3,%4").arg(pos().x()).arg(pos().y()).arg(width()).arg(height())}};
}

// Brings m_look up to date from the grids and writes it together with m_layouts and the extra
// pairs. Row heights are not measured here, so they are as recent as the last UpdateRowHeight.
void frmQuillo::SaveGridSettings(const QList<std::pair<QString, QString>>& alongside)
{
    for (std::size_t i = 0; i < mainwindow::kDueGridCount; ++i) {
        const auto which = static_cast<DueGrid>(i);
        common::DataGrid& grid = m_grids->grid(which);
        // A grid that reports no colour keeps the one already in m_look.
        if (const std::optional<QColor> shown = m_grids->gridColour(which))
            m_look.colour(static_cast<mainwindow::GridColour>(i)) = common::ColourNumber(*shown);
        for (int column = 1; column <= mainwindow::dueGridSpec(which).keyedColumns(); ++column)
            m_look.dueWidths[i][static_cast<std::size_t>(column)] = grid.columnWidthTwips(column);
    }
    // The Appointments grid speaks for the rest, since setGridFont is called for the due grids
    // together. This is also how a font set by applyGridFont gets into m_look.
    const QFont gridFont = m_grids->APPOINTMENTSGRID()->view().font();
    m_look.fontName = gridFont.family();
    m_look.fontSize = gridFont.pointSizeF();
    m_look.defaultFieldColour = m_globals.DefaultFieldColour;
    m_look.editFieldColour = m_globals.EditFieldColour;
    // A failed write goes to the log without a message to the user, and the window goes on with
    // its present look.
    if (!mainwindow::SaveGridSettings(m_globals.IniPath, m_look, m_layouts, alongside))
        qWarning("frmQuillo: the grid settings could not be written to %s", qPrintable(m_globals.IniPath));
}

// Reads the switches, with the present flags passed in as the starting point, and shows or hides
// buttons, menu entries and controls to match. The new flags are stored in the globals first,
// where SizeGrids will read them.
void frmQuillo::ApplyFeatureSwitches()
{
    const mainwindow::FeatureFlags flags =
        mainwindow::ReadFeatureSwitches(m_globals.IniPath, mainwindow::FeatureFlags{m_globals.FeatureFlags});
    m_globals.FeatureFlags = flags.on;
    const mainwindow::FeatureVisibility visibility = mainwindow::featureVisibility(flags);
    for (const auto& [index, visible] : visibility.categoryButtons)
        cmdCat(index)->setVisible(visible);
    for (const auto& [name, visible] : visibility.controls) {
        // A name is tried as a menu entry first and then as a widget in the window. If it is
        // neither, it is skipped.
        if (QAction* action = menuAction(name))
            mainwindow::setControlVisible(action, visible);
        else if (QWidget* control = frameControl(name))
            mainwindow::setControlVisible(control, visible);
    }
    // Stops before kPeriodButtonsLastPosition, and earlier if the toolbar has fewer buttons, so
    // the index stays inside the list.
    for (int position = 0; position < mainwindow::kPeriodButtonsLastPosition && position < m_toolbarActions.size();
         ++position)
        m_toolbarActions[position]->setVisible(visibility.periodButtons);
    // Without a caption the label is hidden again, because it may still be showing from an earlier
    // call.
    if (visibility.panelCaption) {
        m_panelCaption->setText(*visibility.panelCaption);
        m_panelCaption->show();
    } else {
        m_panelCaption->hide();
    }
}

void frmQuillo::applyButtonTextColour(std::int32_t colour)
{
    // The accounts buttons 23 and 24 keep their own colour.
    const QColor text = common::ColourFromNumber(colour);
    // The end of the range is not included, so this takes the buttons 0 to 22; 23 and 24 are
    // Income and Expenses. The calculator and calendar buttons are added by hand, and the invoice
    // button is not in the list.
    std::vector<QWidget*> buttons(m_cmdCat.begin(), m_cmdCat.begin() + 23);
    buttons.push_back(m_cmdCalculator);
    buttons.push_back(m_cmdCalendar);
    for (QWidget* button : buttons)
        common::paintControl(*button, {}, text);
}

// Takes the chosen font but keeps the boldness the grids have now, which is switched separately by
// applyGridBold. m_look is not touched; SaveGridSettings picks up the family and size later.
void frmQuillo::applyGridFont(const QFont& chosen)
{
    QFont gridFont = chosen;
    gridFont.setBold(m_grids->APPOINTMENTSGRID()->view().font().bold());
    m_grids->setGridFont(gridFont);
}

// The counterpart of applyGridFont: starts from the font the Appointments grid shows and changes
// nothing but the boldness, so a font chosen earlier is kept.
void frmQuillo::applyGridBold(bool bold)
{
    QFont gridFont = m_grids->APPOINTMENTSGRID()->view().font();
    gridFont.setBold(bold);
    m_grids->setGridFont(gridFont);
}
