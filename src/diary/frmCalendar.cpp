/*
 * Runs the calendar window: a month grid with controls for month and year, a picture for the
 * month, and buttons that write HTML pages and open them. The shown date lives in m_year, m_month,
 * m_day and m_chosenText; the scroll bars and boxes mirror it, and their change handlers call one
 * another until the values agree. Code that jumps to a date therefore sets these members and
 * m_keepDay before it moves a scroll bar. HighlightDays redraws the grid from the members. Hooks
 * on the host objects, where set, replace the clock, the modal run, the picture choice and the
 * list.
 */
#include "diary/frmCalendar.h"

#include "common/ClickableLabel.h"
#include "common/DisplayDate.h"
#include "common/FormHelpers.h"
#include "common/FormRegistry.h"
#include "common/PictureDisplay.h"
#include "common/RecordForms.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "common/frmDataPath.h"
#include "data/Globals.h"
#include "diary/calendar/CalendarPages.h"
#include "diary/frmCalendarYearView.h"
#include "diary/frmRecord.h"
#include "platform/AppHome.h"
#include "platform/HomeFiles.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>

namespace diary {

namespace {

// The year box offers 1100 to 3000, so years outside this range can be shown; code that moves the
// scroll bar to a given year tests these limits first.
constexpr int kFirstYear = 1753; // the year scroll bar's range
constexpr int kLastYear = 2077;
// QColor ignores the alpha byte of a QRgb, so these values still give opaque colours.
constexpr QRgb kChosenText = 0xFF0000;  // red digits of the chosen day
constexpr QRgb kClickedBack = 0x800000; // dark red behind the day just clicked

// Indexed by month minus 1; GetFilePath stores the chosen picture under the shown month's key.
const char* const kMonthKeys[12] = {"JanPicFile", "FebPicFile", "MarPicFile", "AprPicFile", "MayPicFile", "JunPicFile",
                                    "JulPicFile", "AugPicFile", "SepPicFile", "OctPicFile", "NovPicFile", "DecPicFile"};

// The window takes the time from here, so a clock set on the host moves the opening date, the
// Today button and the grid's idea of today together.
QDateTime now()
{
    const DiaryHost& host = diaryHost();
    return host.now ? host.now() : QDateTime::currentDateTime();
}

// A date text as the window reads it: the locale's reading, else the order of ShortDateFormat.
std::optional<QDate> readDate(const QString& text)
{
    if (const std::optional<QDate> chosen = calendar::readChosenDate(text))
        return chosen;
    return common::readDisplayDate(text, data::appGlobals().ShortDateFormat);
}

QString shortDateToday()
{
    return vb::Format(now().date(), data::appGlobals().ShortDateFormat);
}

QFont windowFont(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// One shared object, created at the first call. It is handed out by non-const reference so that
// hooks can be set on it; code here tests a hook before calling it.
CalendarHost& calendarHost()
{
    static CalendarHost host;
    return host;
}

// Opens the calendar as a modal window. The default instance is unloaded before the run and again
// after it, so an opening does not start with the day or year of an earlier one. The form
// reference must not be used after the second unload. The id is ignored and the result is 0.
qint64 openCalendar(const common::RecordFormContext& context, qint64 id)
{
    Q_UNUSED(id);
    common::unloadForm<frmCalendar>();
    frmCalendar& form = common::defaultInstance<frmCalendar>();
    if (const DiaryHost& host = diaryHost(); host.showModal)
        host.showModal(form);
    else
        context.runModal(form);
    common::unloadForm<frmCalendar>();
    return 0;
}

void registerCalendarForm()
{
    common::RecordForms::instance().registerForm(QString::fromLatin1(kCalendarFormCode), openCalendar);
}

// The order matters. Form_Load places and fills controls from all three build steps, and its
// scroll bar moves can reach DisplayPicture, which measures the window; so the controls and the
// size come before it.
frmCalendar::frmCalendar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Calendar"));
    setFont(windowFont(8.25, true));
    setAutoFillBackground(true);
    buildControls();
    buildOptions();
    buildYearView();
    resize(platform::twipsToPixels(QSize(8130, 5340)));
    Form_Load();
}

frmCalendar::~frmCalendar() = default;

// Places a control and remembers its rectangle in twips. moveTwips and DisplayPicture read m_twips
// back instead of converting from pixels, so repeated layout gathers no rounding. A control moved
// by other means leaves its record stale.
void frmCalendar::setTwips(QWidget* control, const QRect& rect)
{
    m_twips.insert(control, rect);
    control->setGeometry(platform::twipsToPixels(rect, screen()));
}

// Needs an earlier setTwips for the same control: one that is not in the map gives an empty size,
// and the control would shrink to nothing.
void frmCalendar::moveTwips(QWidget* control, int left, int top)
{
    setTwips(control, QRect(QPoint(left, top), m_twips.value(control).size()));
}

QString frmCalendar::programFolder() const
{
    const QString folder = diaryHost().programFolder;
    return folder.isEmpty() ? platform::appHome() : folder;
}

void frmCalendar::reportOnce(const QString& text)
{
    // Pointer moves call the readers again and again; one box is enough.
    if (m_reported)
        return;
    // Set before the box is shown, so a call that arrives while it is open returns at once.
    // Callers share this one flag, so a different text later on is dropped as well.
    m_reported = true;
    dialogs::message(text, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

void frmCalendar::buildControls()
{
    const auto label = [this](const char* name, const QString& text, const QRect& r) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        setTwips(l, r);
        return l;
    };
    // Made first so that it lies underneath: later children of the same parent stack above it, and
    // the day cells stay visible and clickable.
    sBox = new QFrame(this);
    sBox->setObjectName(QStringLiteral("sBox"));
    sBox->setFrameShape(QFrame::Box);
    setTwips(sBox, QRect(20, 300, 4500, 3255));
    for (int i = 0; i < 6; ++i) {
        Line1[static_cast<std::size_t>(i)] = new QFrame(this);
        Line1[static_cast<std::size_t>(i)]->setFrameShape(QFrame::HLine);
        Line2[static_cast<std::size_t>(i)] = new QFrame(this);
        Line2[static_cast<std::size_t>(i)]->setFrameShape(QFrame::VLine);
    }
    // Cells are numbered row by row from 0, and each click handler captures its own k, the index
    // into the layout's cells as well. They start at the origin with just their size settled;
    // moveTwips can place them without restating it.
    for (int k = 0; k < calendar::kMonthCells; ++k) {
        auto* cell = new common::ClickableLabel(this);
        cell->setObjectName(QStringLiteral("LBL_Date(%1)").arg(k));
        cell->setAlignment(Qt::AlignCenter);
        cell->setFont(windowFont(20.25, true));
        setTwips(cell, QRect(0, 0, 630, 495));
        connect(cell, &common::ClickableLabel::clicked, this, [this, k] { LBL_Date_Click(k); });
        LBL_Date[static_cast<std::size_t>(k)] = cell;
    }
    static const int dayLefts[7] = {90, 750, 1380, 2010, 2610, 3270, 3870};
    static const char* const dayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 0; i < 7; ++i) {
        QLabel* l = label("LBL_Day", QString::fromLatin1(dayNames[i]), QRect(dayLefts[i], 330, 405, 225));
        l->setObjectName(QStringLiteral("LBL_Day(%1)").arg(i));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(windowFont(8.25, false));
        LBL_Day[static_cast<std::size_t>(i)] = l;
    }
    lblInfo = label("lblInfo", QString(), QRect(0, -20, 4395, 345));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setFont(windowFont(14.25, true));

    lblYear = label("lblYear", QStringLiteral("Year"), QRect(300, 0, 405, 195));
    scrollYear = new QScrollBar(Qt::Horizontal, this);
    scrollYear->setObjectName(QStringLiteral("scrollYear"));
    scrollYear->setRange(kFirstYear, kLastYear);
    scrollYear->setPageStep(10);
    scrollYear->setValue(kFirstYear);
    setTwips(scrollYear, QRect(810, 0, 1635, 285));
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setEditable(true);
    setTwips(cboYear, QRect(2460, 0, 975, 315));
    lblMonth = label("lblMonth", QStringLiteral("Month"), QRect(90, 0, 540, 195));
    scrollMonth = new QScrollBar(Qt::Horizontal, this);
    scrollMonth->setObjectName(QStringLiteral("scrollMonth"));
    scrollMonth->setRange(1, 12);
    scrollMonth->setPageStep(3);
    scrollMonth->setValue(1);
    setTwips(scrollMonth, QRect(810, 0, 1635, 285));
    cboMonth = new QComboBox(this);
    cboMonth->setObjectName(QStringLiteral("cboMonth"));
    cboMonth->addItems({QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
                        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
                        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")});
    cboMonth->setCurrentIndex(-1);
    setTwips(cboMonth, QRect(2460, 0, 975, 315));
    lblSearch = label("lblSearch", QStringLiteral("Enter Date eg 01/01/2002"), QRect(60, 0, 2325, 225));
    txtDate = new QLineEdit(this);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    txtDate->setMaxLength(10);
    common::sayWhenFull(*txtDate); // a key it cannot take is said
    setTwips(txtDate, QRect(2400, 0, 1215, 285));
    cmdFind = new QPushButton(QStringLiteral("Find"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setToolTip(QStringLiteral(" Find Date "));
    setTwips(cmdFind, QRect(3660, 0, 705, 435));
    Today = new QPushButton(QStringLiteral("Today"), this);
    Today->setObjectName(QStringLiteral("Today"));
    Today->setToolTip(QStringLiteral(" Go to Todays Date "));
    setTwips(Today, QRect(3660, 0, 705, 435));

    cmdColor = new QPushButton(this);
    cmdColor->setObjectName(QStringLiteral("cmdColor"));
    cmdColor->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    cmdColor->setToolTip(QStringLiteral(" Change Page Colour "));
    setTwips(cmdColor, QRect(0, 0, 315, 285));
    const auto bigButton = [this](const char* name, const char* text, const char* tip) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        setTwips(b, QRect(0, 0, 700, 750));
        return b;
    };
    cmdView = bigButton("cmdView", "Print", "  View a blank calendar with Picture on Browser ");
    cmdList = bigButton("cmdList", "List", "  View Record on Web Browser with Selected options  ");
    cmdCalendar = bigButton("cmdCalendar", "Year", "  Displays a full Year Calendar with Data option ");

    picImage = new common::PictureBox(this);
    picImage->setObjectName(QStringLiteral("picImage"));
    // Hidden, yet it holds state: the path of the shown month's picture, which DisplayPicture
    // writes and the file picker and both pages read.
    lblPictureFile = new QLabel(this);
    lblPictureFile->setObjectName(QStringLiteral("lblPictureFile"));
    lblPictureFile->hide();

    // Connected last, so that the ranges and first values set above run no handler while controls
    // are still missing.
    connect(scrollMonth, &QScrollBar::valueChanged, this, &frmCalendar::scrollMonth_Change);
    connect(scrollYear, &QScrollBar::valueChanged, this, &frmCalendar::scrollYear_Change);
    // This signal also fires when code changes the index, so scrollMonth_Change reaches
    // cboMonth_Click through it. The circle ends there because setValue with an unchanged value
    // emits nothing.
    connect(cboMonth, &QComboBox::currentIndexChanged, this, &frmCalendar::cboMonth_Click);
    // activated fires on a user's choice and not on setEditText, so UpdateTitle can rewrite the
    // year without coming back here.
    connect(cboYear, &QComboBox::activated, this, [this] { cboYear_Click(); });
    connect(Today, &QPushButton::clicked, this, &frmCalendar::Today_Click);
    connect(cmdFind, &QPushButton::clicked, this, &frmCalendar::cmdFind_Click);
    connect(txtDate, &QLineEdit::returnPressed, this, &frmCalendar::cmdFind_Click);
    connect(cmdColor, &QPushButton::clicked, this, &frmCalendar::cmdColor_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmCalendar::ShowBlankCalendar);
    connect(cmdList, &QPushButton::clicked, this, &frmCalendar::cmdList_Click);
    connect(cmdCalendar, &QPushButton::clicked, this, &frmCalendar::cmdCalendar_Click);
    connect(picImage, &common::PictureBox::clicked, this, &frmCalendar::GetFilePath);
}

void frmCalendar::buildOptions()
{
    // Makes a box without a caption and a separate label beside it. The buddy link is more than a
    // keyboard aid: eventFilter follows it from the label to the box. labelOut refers to the
    // member that receives the label.
    const auto option = [this](const char* name, const char* labelName, const char* text, const char* tip, int left,
                               int labelLeft, int labelWidth, QLabel*& labelOut) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(true);
        box->setToolTip(QString::fromLatin1(tip));
        setTwips(box, QRect(left, 0, 195, 195));
        labelOut = new QLabel(QString::fromLatin1(text), this);
        labelOut->setObjectName(QString::fromLatin1(labelName));
        labelOut->setBuddy(box);
        setTwips(labelOut, QRect(labelLeft, 0, labelWidth, 195));
        return box;
    };
    chkEvents = option("chkEvents", "lblEvents", "Events", " Display Events in List ", 4470, 4680, 600, lblEvents);
    chkBills = option("chkBills", "lblBills", "Bills", " Display Bills in List ", 5340, 5550, 360, lblBills);
    chkAppointments = option("chkAppointments", "lblAppointments", "Appointments", " Display Appointments in List ",
                             5970, 6180, 1155, lblAppointments);
    chkToDo = option("chkToDo", "lblToDo", "To Do", " Display Events in List ", 7350, 7560, 540, lblToDo);
    chkCalendar = option("chkCalendar", "lblCalendar", "Include Entire Calendar", " Display Events in List ", 5340,
                         5540, 2010, lblCalendar);
    lblCategories = new QLabel(QStringLiteral("Categories"), this);
    lblCategories->setObjectName(QStringLiteral("lblCategories"));
    setTwips(lblCategories, QRect(4500, 0, 915, 195));
    cboCategory = new QComboBox(this);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    cboCategory->setEditable(true);
    cboCategory->setStyleSheet(QStringLiteral("QComboBox { background: white; }"));
    setTwips(cboCategory, QRect(4410, 0, 1605, 315));
    // The labels stand for their boxes: a click on one ticks its box, as a caption would.
    for (QLabel* l : {lblEvents, lblBills, lblAppointments, lblToDo, lblCalendar})
        l->installEventFilter(this);
    // clicked comes from a press on the box and from click() in eventFilter, but not from
    // setChecked, so code can tick the box without refilling the categories.
    connect(chkEvents, &QCheckBox::clicked, this, &frmCalendar::chkEvents_Click);
}

void frmCalendar::buildYearView()
{
    picCalendar = new YearViewPanel(this);
    picCalendar->setObjectName(QStringLiteral("picCalendar"));
    picCalendar->setToolTip(QStringLiteral(" Click to Hide Calendar "));
    picCalendar->hide();
    const auto inPanel = [this](QWidget* w, const QRect& r) { setTwips(w, r); };
    mnuClose = new QPushButton(QStringLiteral("X"), picCalendar);
    mnuClose->setObjectName(QStringLiteral("mnuClose"));
    mnuClose->setFont(windowFont(9.75, true));
    // 7725 is the panel's width as Form_Load sets it; taking off the button's own 315 puts it
    // flush with the right edge.
    inPanel(mnuClose, QRect(7725 - 315, 0, 315, 285));
    cmdLessYear = new QPushButton(picCalendar);
    cmdLessYear->setObjectName(QStringLiteral("cmdLessYear"));
    cmdLessYear->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    inPanel(cmdLessYear, QRect(6600, 360, 285, 255));
    cmdAddYear = new QPushButton(picCalendar);
    cmdAddYear->setObjectName(QStringLiteral("cmdAddYear"));
    cmdAddYear->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    inPanel(cmdAddYear, QRect(7410, 360, 285, 255));
    lblCalYear = new QLabel(picCalendar);
    lblCalYear->setObjectName(QStringLiteral("lblCalYear"));
    lblCalYear->setAlignment(Qt::AlignCenter);
    lblCalYear->setFrameShape(QFrame::Box);
    lblCalYear->setStyleSheet(QStringLiteral("QLabel { color: #000080; }"));
    inPanel(lblCalYear, QRect(6870, 360, 525, 255));
    static const char* const names[12] = {" January ", "February", "March",       "April",   "May",      "June",
                                          "July",      "August",   " September ", "October", "November", "December"};
    for (int k = 0; k < 12; ++k) {
        auto* b = new QPushButton(QString::fromLatin1(names[k]), picCalendar);
        b->setObjectName(QStringLiteral("cmdMonth(%1)").arg(k));
        b->hide();
        b->installEventFilter(this);
        // Without tracking, a widget gets MouseMove only while a mouse button is held; eventFilter
        // needs the plain hover moves.
        b->setMouseTracking(true);
        // A step of 270 with a height of 285 lets neighbours overlap by 15 twips. The last button,
        // k = 11, starts at 720 + 2970 = 3690 and ends at 3975, above the check box at 4230.
        inPanel(b, QRect(6600, 720 + 270 * k, 1065, 285));
        cmdMonth[static_cast<std::size_t>(k)] = b;
    }
    chkInfo = new QCheckBox(picCalendar);
    chkInfo->setObjectName(QStringLiteral("chkInfo"));
    inPanel(chkInfo, QRect(7440, 4230, 195, 195));
    Label1 = new QLabel(QStringLiteral("View Data"), picCalendar);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(chkInfo);
    inPanel(Label1, QRect(6630, 4230, 800, 195));
    // A child of the window and not of the panel, so hiding the panel does not hide it; it has to
    // be shown and hidden on its own.
    rtbInfo = new QTextEdit(this);
    rtbInfo->setObjectName(QStringLiteral("rtbInfo"));
    rtbInfo->setReadOnly(true);
    rtbInfo->hide();

    connect(mnuClose, &QPushButton::clicked, this, &frmCalendar::mnuClose_Click);
    connect(cmdLessYear, &QPushButton::clicked, this, &frmCalendar::cmdLessYear_Click);
    connect(cmdAddYear, &QPushButton::clicked, this, &frmCalendar::cmdAddYear_Click);
    connect(chkInfo, &QCheckBox::clicked, this, &frmCalendar::chkInfo_Click);
    connect(picCalendar, &YearViewPanel::pointerMoved, this, &frmCalendar::picCalendar_MouseMove);
}

// Serves two kinds of widget. Month buttons report hover to cmdMonth_MouseMove and take back the
// panel's background when they lose the focus; their events are passed on, so the buttons still
// work as usual. A mouse release on an option label clicks its box instead and is consumed.
bool frmCalendar::eventFilter(QObject* watched, QEvent* event)
{
    for (int k = 0; k < 12; ++k) {
        if (watched != cmdMonth[static_cast<std::size_t>(k)])
            continue;
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            cmdMonth_MouseMove(k);
        else if (event->type() == QEvent::FocusOut)
            cmdMonth[static_cast<std::size_t>(k)]->setStyleSheet(
                QStringLiteral("QPushButton { background-color: %1; }").arg(picCalendar->background().name()));
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // qobject_cast gives null for a null buddy, so a label without a check box falls through
        // to the base class.
        if (auto* l = qobject_cast<QLabel*>(watched); l && qobject_cast<QCheckBox*>(l->buddy())) {
            auto* box = static_cast<QCheckBox*>(l->buddy());
            box->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Brings the window to its first state. DefaultDate comes last because it moves the scroll bars,
// whose handlers read the year box and redraw the grid.
void frmCalendar::Form_Load()
{
    const data::AppGlobals& g = data::appGlobals();
    if (const QWidget* main = diaryHost().mainWindow)
        common::PlaceChildForm(*this, *main);
    setTwips(picCalendar, QRect(0, 0, 7725, 4545));
    // The text box ends 10 twips short of 6600, where the panel's column of buttons begins, so the
    // buttons stay uncovered.
    setTwips(rtbInfo, QRect(0, 0, 6600 - 10, 4545));

    // Three steps lead to a colour: the saved setting, the default when that text cannot be
    // parsed, and 0 when the default cannot be parsed either.
    const std::optional<std::int32_t> colour = common::ParseColourNumber(common::ReadIniSetting(
        g.IniPath, QStringLiteral("Settings"), QStringLiteral("CalendarBackColour"), g.DefaultBackColour));
    setPageColour(colour.value_or(common::ParseColourNumber(g.DefaultBackColour).value_or(0)));
    GetEventCategories();

    QStringList years;
    // Both ends count: 3000 - 1100 + 1 = 1901 entries.
    years.reserve(1901);
    for (int year = 1100; year <= 3000; ++year)
        years << QString::number(year);
    cboYear->addItems(years);
    cboYear->setCurrentIndex(-1);
    cboYear->setEditText(QString::number(now().date().year()));

    // Must be true before DefaultDate moves the scroll bars; otherwise setChosenAfterMove would
    // put the day back to 1.
    m_keepDay = true;
    QString text = vb::Format(now(), u"General Date");
    DefaultDate(text);
}

// Changes the display and m_pageColour but saves nothing; cmdColor_Click does that, so loading the
// stored colour does not write it back.
void frmCalendar::setPageColour(std::int32_t colour)
{
    m_pageColour = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, common::ColourFromNumber(colour));
    setPalette(p);
    picImage->setPalette(p);
    picImage->setAutoFillBackground(true);
}

// Shows the date in dateText. Unreadable text is replaced, in the caller's string too, by today's
// short date, and today's date itself is the last resort. Callers set m_keepDay first; it is
// cleared at the end, so later moves by the user go to day 1.
void frmCalendar::DefaultDate(QString& dateText)
{
    std::optional<QDate> date = readDate(dateText);
    if (!date) {
        dateText = shortDateToday();
        date = readDate(dateText);
        if (!date)
            date = now().date();
    }
    m_chosenText = dateText;
    // Year, month and day are set before a scroll bar moves, because the handlers build the chosen
    // date from them. On a jump to 17 March 2024, the year bar's handler already works with month
    // 3 and day 17, so no mixed date appears on the way.
    m_year = date->year();
    m_month = date->month();
    m_day = date->day();
    HighlightDays();
    // A year outside the scroll bar's range leaves it where it stands.
    if (m_year >= kFirstYear && m_year <= kLastYear)
        scrollYear->setValue(m_year);
    scrollMonth->setValue(m_month);
    m_keepDay = false;
}

// Decides which day a change of month or year leaves chosen. While m_keepDay is set the day
// stands; otherwise it becomes 1, so a move from 31 January cannot ask for 31 February.
void frmCalendar::setChosenAfterMove()
{
    if (m_keepDay) {
        m_chosenText = calendar::dayFirstDateText(m_day, m_month, m_year);
    } else {
        m_chosenText = calendar::dayFirstDateText(1, m_month, m_year);
        m_day = 1;
    }
}

// Carries a new month through to the box, the chosen date, the grid and the picture. Setting the
// box's index runs cboMonth_Click inside this call, and that takes the year from the year box, so
// the box must already show the wanted year.
void frmCalendar::scrollMonth_Change(int value)
{
    m_month = value;
    cboMonth->setCurrentIndex(m_month - 1);
    setChosenAfterMove();
    HighlightDays();
    DisplayPicture();
}

// The picture is looked up by month alone, so a new year does not reload it.
void frmCalendar::scrollYear_Change(int value)
{
    m_year = value;
    setChosenAfterMove();
    HighlightDays();
    cboYear->setEditText(QString::number(value));
}

// Runs for a choice in the box and for index changes made by code. It moves the scroll bar and
// leaves the redraw to scrollMonth_Change. Index -1, the box's empty state, is no month and is
// skipped.
void frmCalendar::cboMonth_Click(int index)
{
    if (index < 0)
        return;
    m_year = calendar::leadingYear(cboYear->currentText());
    m_month = index + 1;
    scrollMonth->setValue(m_month);
    if (!m_keepDay) {
        m_chosenText = calendar::dayFirstDateText(1, m_month, m_year);
        m_day = 1;
    }
}

// Takes the year from the box and puts the day back to 1. A year within the scroll bar's range is
// drawn by scrollYear_Change when the bar moves. A year such as 1500 lies outside it, so the bar
// stays where it is and the grid is redrawn directly.
void frmCalendar::cboYear_Click()
{
    // The box also reports its own year when it loses the focus; only another year is a choice.
    const int year = calendar::leadingYear(cboYear->currentText());
    if (year == m_year)
        return;
    m_year = year;
    m_chosenText = calendar::dayFirstDateText(1, m_month, m_year);
    m_day = 1;
    // The chosen year is shown at once; the scroll bar follows it within its range.
    if (m_year >= kFirstYear && m_year <= kLastYear && scrollYear->value() != m_year)
        scrollYear->setValue(m_year);
    else
        HighlightDays();
}

void frmCalendar::Today_Click()
{
    m_keepDay = true;
    QString text = shortDateToday();
    DefaultDate(text);
}

// Jumps to the date typed in txtDate. Text that is no date returns before any member changes, so
// m_keepDay cannot be left set.
void frmCalendar::cmdFind_Click()
{
    const std::optional<QDateTime> found = vb::CDate(txtDate->text());
    if (!found) {
        dialogs::message(QStringLiteral("Invalid Date"), dialogs::Buttons::OK);
        return;
    }
    m_keepDay = true;
    const QDate date = found->date();
    m_chosenText = vb::Format(date, u"Short Date");
    m_year = date.year();
    m_month = date.month();
    m_day = date.day();
    // Has to come before the month box, whose handler reads the year back from this text. With
    // 2024 still standing there, a search for 5 May 1900 could turn m_year back to 2024.
    cboYear->setEditText(QString::number(m_year));
    cboMonth->setCurrentIndex(m_month - 1);
    // Needed when no control changes, for example when only the day differs: then no signal fires
    // and nothing else redraws the grid.
    HighlightDays();
    // setValue limits its argument to the bar's range. A year of 1500 would become 1753, and
    // scrollYear_Change would then write 1753 into m_year.
    if (m_year >= kFirstYear && m_year <= kLastYear)
        scrollYear->setValue(m_year);
    scrollMonth->setValue(m_month);
    m_keepDay = false;
}

// Reads the colour back from the cell's palette, where markCell put it; an index outside the grid
// gives an invalid colour.
QColor frmCalendar::cellTextColour(int index) const
{
    if (index < 0 || index >= calendar::kMonthCells)
        return {};
    return LBL_Date[static_cast<std::size_t>(index)]->palette().color(QPalette::WindowText);
}

namespace {

// An invalid back turns the fill off, so the page colour shows through even if an earlier mark
// left its own colour in the palette.
void markCell(QLabel* cell, const QColor& text, const QColor& back)
{
    QPalette p = cell->palette();
    p.setColor(QPalette::WindowText, text);
    if (back.isValid())
        p.setColor(QPalette::Window, back);
    cell->setPalette(p);
    cell->setAutoFillBackground(back.isValid());
}

} // namespace

// Rewrites the cells from m_year, m_month and m_day, which also wipes the background of a clicked
// cell. The day in m_day turns red when the shown month holds today or the chosen date.
void frmCalendar::HighlightDays()
{
    const calendar::MonthLayout layout = calendar::monthLayout(m_year, m_month);
    const QDate today = now().date();
    const std::optional<QDate> chosen = calendar::readChosenDate(m_chosenText);
    const bool inShownMonth = (today.year() == m_year && today.month() == m_month) ||
                              (chosen && chosen->year() == m_year && chosen->month() == m_month);
    for (int k = 0; k < calendar::kMonthCells; ++k) {
        QLabel* cell = LBL_Date[static_cast<std::size_t>(k)];
        cell->setText(layout.cells[static_cast<std::size_t>(k)]);
        // dayOfCell gives 0 for a cell outside the month, so the test on m_day keeps an unset day
        // of 0 from marking those cells.
        const bool marked = inShownMonth && layout.dayOfCell(k) == m_day && m_day > 0;
        markCell(cell, marked ? QColor(kChosenText) : QColor(Qt::black), QColor());
    }
    UpdateTitle();
}

// Chooses the clicked day. An empty cell does nothing, and a numbered cell that is no day of the
// shown month beeps and keeps the earlier choice. The colours are set here and not through
// HighlightDays, which would replace the filled mark with red digits. The index is not checked;
// the connections in buildControls pass valid ones.
void frmCalendar::LBL_Date_Click(int index)
{
    QLabel* clicked = LBL_Date[static_cast<std::size_t>(index)];
    const int caption = static_cast<int>(vb::Val(clicked->text()));
    if (caption == 0)
        return;
    const calendar::MonthLayout layout = calendar::monthLayout(m_year, m_month);
    if (layout.dayOfCell(index) == 0) {
        QApplication::beep();
        return;
    }
    m_day = caption;
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    for (int k = 0; k < calendar::kMonthCells; ++k) {
        if (k == index)
            markCell(LBL_Date[static_cast<std::size_t>(k)], buttonFace, QColor(kClickedBack));
        else
            markCell(LBL_Date[static_cast<std::size_t>(k)], Qt::black, QColor());
    }
    m_chosenText = calendar::clickedDateText(caption, m_month, m_year, data::appGlobals().ShortDateFormat);
    UpdateTitle();
}

// Also keeps the year box in step with m_year, which matters beyond display because cboMonth_Click
// reads the year from there. The standalone name is the form for a month without a day, which
// differs in some languages.
void frmCalendar::UpdateTitle()
{
    lblInfo->setText(QLocale().standaloneMonthName(m_month, QLocale::LongFormat) + u' ' + QString::number(m_year));
    cboYear->setEditText(QString::number(m_year));
}

void frmCalendar::cmdColor_Click()
{
    const QColor chosen = dialogs::chooseColour({.initial = common::ColourFromNumber(m_pageColour), .title = {}});
    // An invalid colour means that none was chosen, so the page and the setting stay as they are.
    if (!chosen.isValid())
        return;
    setPageColour(common::ColourNumber(chosen));
    (void)common::WriteIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"),
                                  QStringLiteral("CalendarBackColour"), QString::number(m_pageColour));
    DisplayPicture();
}

// Looks up the shown month's picture, has it fitted into the space right of the grid and centres
// it there. The path goes into the label before the size test, so the pages still get their
// picture when the window is too small to show it.
void frmCalendar::DisplayPicture()
{
    const data::AppGlobals& g = data::appGlobals();
    m_picturePath = common::GetMonthPictureFile(m_month, g.IniPath);
    const QSize client = platform::pixelsToTwips(size(), screen());
    const QRect grid = m_twips.value(sBox);
    // With the grid as first placed, x0 is 20 + 4500 + 20 = 4540; a window 8130 wide then leaves
    // 8130 - 4540 - 150 = 3440 twips for the picture.
    const int x0 = grid.left() + grid.width() + 20;
    const QRect area(x0, 400, client.width() - x0 - 150, static_cast<int>(0.66 * client.height()));
    lblPictureFile->setText(m_picturePath);
    // A window too narrow or too low for a picture shows none.
    if (area.width() <= 0 || area.height() <= 40) {
        picImage->hide();
        return;
    }
    (void)common::ShowFormPicture({objectName(), picImage, nullptr, nullptr}, m_picturePath, area);
    // The size is read back because fitting may have changed it. In a window 8130 wide with x0 at
    // 4540, a picture 3000 wide goes to 1795 + 4540 - 1500 = 4835, the middle of the strip beside
    // the grid.
    const QSize shown = platform::pixelsToTwips(picImage->size(), screen());
    setTwips(picImage, QRect((client.width() - x0) / 2 + x0 - shown.width() / 2, 400, shown.width(), shown.height()));
    picImage->show();
}

// Lets the user choose the month's picture. The path travels through g.FilePickerPath, which
// starts as the current one, so a picker that leaves it alone keeps the picture. The setting is
// written before DisplayPicture runs, since that reads the path afresh and would bring the old
// picture back.
void frmCalendar::GetFilePath()
{
    data::AppGlobals& g = data::appGlobals();
    g.FilePickerPath = lblPictureFile->text();
    if (const CalendarHost& host = calendarHost(); host.pickPicture) {
        g.FilePickerPath = host.pickPicture(lblPictureFile->text());
    } else {
        (void)common::ShowFilePicker({.kind = QStringLiteral("Cal Pic"),
                                      .path = lblPictureFile->text(),
                                      .info = {},
                                      .autoSearch = false,
                                      .applyTarget = [this](const QString& path) { lblPictureFile->setText(path); }},
                                     this);
    }
    lblPictureFile->setText(g.FilePickerPath);
    // Guards the index into kMonthKeys.
    if (m_month < 1 || m_month > 12)
        return;
    (void)common::WriteIniSetting(g.IniPath, QStringLiteral("Settings"), QString::fromLatin1(kMonthKeys[m_month - 1]),
                                  platform::storedHomeFile(lblPictureFile->text()));
    DisplayPicture();
}

// Refills the box and selects its first entry, so a category chosen earlier is lost.
void frmCalendar::GetEventCategories()
{
    const auto categories = calendar::readEventCategories(data::appGlobals().DataPath);
    if (!categories)
        return; // the box keeps what it holds
    cboCategory->clear();
    cboCategory->addItems(*categories);
    cboCategory->setCurrentIndex(0);
}

void frmCalendar::chkEvents_Click()
{
    const bool on = chkEvents->isChecked();
    lblCategories->setVisible(on);
    cboCategory->setVisible(on);
    if (on)
        GetEventCategories();
}

// A hook on the host receives the options and takes the place of the page altogether; without one,
// PrintCalendarList reads the same controls.
void frmCalendar::cmdList_Click()
{
    const CalendarHost& host = calendarHost();
    if (!host.printMonthCalendar) {
        PrintCalendarList();
        return;
    }
    host.printMonthCalendar({.month = scrollMonth->value(),
                             .year = scrollYear->value(),
                             .wholeYear = chkCalendar->isChecked(),
                             .appointments = chkAppointments->isChecked(),
                             .bills = chkBills->isChecked(),
                             .events = chkEvents->isChecked(),
                             .toDo = chkToDo->isChecked()});
}

namespace {

void openPage(const QString& path)
{
    if (!platform::launcher().open(path))
        dialogs::message(
            QStringLiteral("The page %1 could not be opened in the browser.").arg(QDir::toNativeSeparators(path)),
            dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

// The result tells the caller whether to go on: after a failed write the page is not opened, since
// an earlier one may still stand under that name.
bool writeOrReport(const QString& path, const QString& page)
{
    if (calendar::writePage(path, page))
        return true;
    dialogs::message(QStringLiteral("The page %1 could not be written.").arg(QDir::toNativeSeparators(path)),
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    return false;
}

} // namespace

// Gathers the options, reads the month's rows, writes the page and opens it. A reading error does
// not stop the page: it is written with the rows at hand, and reportOnce tells the user before the
// browser opens.
void frmCalendar::PrintCalendarList()
{
    // Has a name so that it lives to the end of the method; an unnamed object would be gone at
    // once.
    const platform::WaitCursor busy;
    const data::AppGlobals& g = data::appGlobals();
    calendar::ListPageInput input;
    input.year = scrollYear->value();
    input.month = scrollMonth->value();
    input.picture = {lblPictureFile->text(), QSizeF(g.FittedPictureWidth, g.FittedPictureHeight)};
    input.sections = {.appointments = chkAppointments->isChecked(),
                      .events = chkEvents->isChecked(),
                      .bills = chkBills->isChecked(),
                      .toDo = chkToDo->isChecked()};
    input.wholeYear = chkCalendar->isChecked();
    input.numberFormat = g.NumberFormat;
    // Gives the page the window's two-step date reading; left unset, it would fall back to the
    // locale's reading alone.
    input.readDate = [](const QString& text) { return readDate(text); };
    const calendar::ListSections rows =
        calendar::readListSections(g.DataPath, input.year, input.month, cboCategory->currentText(), input.sections);
    const QString path = QDir(programFolder()).filePath(QString::fromLatin1(calendar::kListPageFile));
    if (!writeOrReport(path, calendar::monthListPage(input, rows)))
        return;
    if (!rows.error.isEmpty())
        reportOnce(QStringLiteral("Part of the month could not be read.\n%1").arg(rows.error));
    openPage(path);
}

// The grid's month comes from the scroll bars and the title's from m_chosenText, so the two must
// be kept in step by the handlers above.
void frmCalendar::ShowBlankCalendar()
{
    const platform::WaitCursor busy;
    const data::AppGlobals& g = data::appGlobals();
    const calendar::BlankPageInput input{
        .year = scrollYear->value(),
        .month = scrollMonth->value(),
        .chosenDateText = m_chosenText,
        .picture = {lblPictureFile->text(), QSizeF(g.FittedPictureWidth, g.FittedPictureHeight)},
    };
    const QString path = QDir(programFolder()).filePath(QString::fromLatin1(calendar::kBlankPageFile));
    if (writeOrReport(path, calendar::blankMonthPage(input)))
        openPage(path);
}

// Qt also delivers this event when the window is first shown, so Form_Resize runs then and not
// just when the user drags an edge.
void frmCalendar::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

} // namespace diary
