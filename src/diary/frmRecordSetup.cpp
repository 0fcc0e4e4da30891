// The editor's controls and its set-up for the mode: lists, bindings, visibility, captions and pictures.
#include "common/ClickableLabel.h"
#include "common/FormHelpers.h"
#include "common/NavigatorBar.h"
#include "common/PictureDisplay.h"
#include "common/RichTextMenu.h"
#include "data/Globals.h"
#include "diary/frmRecord.h"
#include "platform/AppHome.h"
#include "platform/PictureFile.h"
#include "platform/Twips.h"
#include "platform/dao/Dao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextEdit>
#include <QTime>
#include <QToolButton>

namespace diary {

namespace {

// Sets the Qt object name and hands back the same pointer with its own type, so a control can be
// created, named and stored in its member in one expression. The name goes through Latin-1, so it
// has to stay plain text of that kind.
template <typename T> T* named(T* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

} // namespace

// Gives 290 entries: a blank one, "All Day", and one for each five minutes of a whole day. The
// clock starts at 08:00 so that morning hours head the list, passes midnight and ends at "07:55
// am".
QStringList appointmentTimes()
{
    QStringList times{QString(), QStringLiteral("All Day")};
    QTime t(8, 0);
    // 288 steps of 300 seconds make exactly 24 hours, so no time appears twice. Changing the step
    // means changing this count with it.
    for (int i = 0; i < 288; ++i) {
        // Turns the 24-hour value into a 12-hour one, where 0 has to read as 12. Hour 13 gives 1
        // and so "01:00 pm", while hour 0 gives 12 and "12:00 am", and hour 12 gives "12:00 pm".
        const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        times << QStringLiteral("%1:%2 %3")
                     .arg(hour12, 2, 10, QLatin1Char('0'))
                     .arg(t.minute(), 2, 10, QLatin1Char('0'))
                     .arg(t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
        // QTime wraps at midnight, so 23:55 plus 300 seconds is 00:00 and the loop needs no reset
        // of its own.
        t = t.addSecs(300);
    }
    return times;
}

// Creates the controls once and records where each belongs. It has to run before Form_Load, which
// uses these pointers without testing them. What is visible and what the shared captions say is
// settled later by Form_Load and showMode.
void frmRecord::buildControls()
{
    // Notes a rectangle in twips (1440 to the inch) under the widget's pointer and moves nothing.
    // A width of 795 is 53 pixels at 96 dpi. A control added without such an entry has no designed
    // position in m_twips.
    const auto place = [this](QWidget* w, int left, int top, int width, int height) {
        m_twips.insert(w, QRect(left, top, width, height));
    };
    // A caller that gives no parent gets a label owned by the form. The rectangle is relative to
    // whichever parent is used.
    const auto label = [&](const char* name, const QString& caption, int left, int top, int width, int height,
                           QWidget* parent = nullptr) {
        auto* l = named(new QLabel(caption, parent ? parent : this), name);
        place(l, left, top, width, height);
        return l;
    };
    const auto line = [&](const char* name, const QString& tip, int maxLength, int left, int top, int width,
                          int height) {
        auto* e = named(new QLineEdit(this), name);
        e->setToolTip(tip);
        // A maxLength of 0 means that no limit is set here and no notice is attached, as for
        // txtAmount and txtSearch.
        if (maxLength > 0) {
            e->setMaxLength(maxLength);
            common::sayWhenFull(*e);
        }
        place(e, left, top, width, height);
        return e;
    };
    const auto memo = [&](const char* name, int maxLength, int left, int top, int width, int height) {
        auto* e = named(new QPlainTextEdit(this), name);
        // QPlainTextEdit has no maximum length property as QLineEdit has, so the limit comes from
        // this helper.
        common::LimitPlainText(*e, maxLength);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab goes on to the next control instead of putting a tab character into the text, so the
        // keyboard can leave the box.
        e->setTabChangesFocus(true);
        place(e, left, top, width, height);
        return e;
    };
    // The boxes carry no caption of their own. A separate label stands beside them, so hiding or
    // moving a box does nothing to its label, and both have to be handled.
    const auto check = [&](const char* name, int left, int top, int size = 225) {
        auto* c = named(new QCheckBox(this), name);
        place(c, left, top, size, size);
        return c;
    };
    const auto button = [&](const char* name, const QString& caption, const QString& tip, int left, int top, int width,
                            int height, QWidget* parent = nullptr) {
        auto* b = named(new QPushButton(caption, parent ? parent : this), name);
        b->setToolTip(tip);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // box could then press one of them.
        b->setAutoDefault(false);
        place(b, left, top, width, height);
        return b;
    };

    picEvent = label("picEvent", QString(), 120, 120, 795, 735);
    picEvent->setToolTip(QStringLiteral("Size your Pictures to no more than 165 x 165"));
    // The picture is stretched to fill the label, without keeping its proportions, so that a
    // picture of another size still fits the small square.
    picEvent->setScaledContents(true);
    // Label1 is filled with gaps: this method makes labels for indexes 0, 1, 2, 7, 9, 13 and 14,
    // and the other slots get nothing here. The text of index 14 is replaced by showMode.
    Label1[14] = label("Label1_14", QStringLiteral("APPOINTMENTS"), 3870, 60, 3285, 480);
    // This is a copy of the label's font, so the changes take effect with setFont below and do not
    // touch other labels.
    QFont title = Label1[14]->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    Label1[14]->setFont(title);
    Label1[0] = label("Label1_0", QStringLiteral("Date"), 1650, 90, 470, 195);
    Label1[1] = label("Label1_1", QStringLiteral("Day"), 1710, 420, 410, 195);
    Label1[2] = label("Label1_2", QStringLiteral("Bill"), 1800, 1020, 320, 195);
    Label1[7] = label("Label1_7", QStringLiteral("Time"), 1650, 700, 470, 195);
    Label1[13] = label("Label1_13", QStringLiteral("Delete after"), 405, 2800, 960, 195);
    Label1[9] = label("Label1_9", QStringLiteral("days"), 1650, 2800, 470, 195);
    // The 90 is a starting text. Form_Load replaces it with DeleteAfterDays from the globals.
    lblDays = label("lblDays", QStringLiteral("90"), 1410, 2800, 240, 195);

    txtDate = line("txtDate", QStringLiteral("Applicable Date"), 11, 2100, 60, 1245, 285);
    cmdCalc = button("cmdCalc", QString(), QStringLiteral("Display Calendar"), 3390, 60, 330, 270);
    cmdCalc->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    lblDay = label("lblDay", QString(), 2100, 360, 555, 285);
    lblDay->setAutoFillBackground(true);
    // Both colours are fixed together, so the day stays readable under a dark desktop theme as
    // well.
    lblDay->setStyleSheet(QStringLiteral("background: white; color: black;"));
    lblDay->setFrameShape(QFrame::StyledPanel);

    cboTime = named(new QComboBox(this), "cboTime");
    // Has to come before the lines that use lineEdit(), because a combo box has no line edit until
    // it is editable. It also lets the user type a time that is not among the five-minute steps.
    cboTime->setEditable(true);
    cboTime->lineEdit()->setMaxLength(11);
    common::sayWhenFull(*cboTime->lineEdit(), cboTime);
    place(cboTime, 2170, 660, 1455, 285);

    txtAppointment = memo("txtAppointment", 255, 2170, 980, 4550, 800);
    txtBill = memo("txtBill", 100, 2170, 670, 4550, 615);
    txtEvent = memo("txtEvent", 250, 2170, 1100, 4550, 715);
    txtEvent->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));

    txtAmount = line("txtAmount", QString(), 0, 2170, 0, 1245, 285);
    txtAmount->setAlignment(Qt::AlignRight);
    txtWebsite =
        line("txtWebsite", QStringLiteral(" Website of Financial Institution for Payment "), 200, 2170, 0, 4250, 285);
    cmdWebsite = button("cmdWebsite", QString(), QStringLiteral(" Goto Website "), 0, 0, 330, 270);
    cmdWebsite->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    txtPaymentDate = line("txtPaymentDate", QStringLiteral(" Payment Date "), 11, 2170, 0, 1245, 285);
    txtBillingDate = line("txtBillingDate", QStringLiteral(" Billing Date "), 11, 2170, 0, 1245, 285);
    // Three characters allow up to 999. The limit is on length alone, and nothing set here keeps
    // letters out.
    txtPeriodMonth = line("txtPeriodMonth", QStringLiteral("This number represents the Reminder Frequency in Months"),
                          3, 2170, 0, 495, 285);
    txtPeriodDays = line("txtPeriodDays", QStringLiteral("This number represents the Reminder Frequency in Days"), 3,
                         2170, 0, 495, 285);
    txtDateTo = line("txtDateTo", QStringLiteral("Date To "), 11, 2170, 0, 1245, 285);
    cboSubject = named(new QComboBox(this), "cboSubject");
    cboSubject->setEditable(true);
    cboSubject->lineEdit()->setMaxLength(25);
    common::sayWhenFull(*cboSubject->lineEdit(), cboSubject);
    place(cboSubject, 2170, 0, 3000, 285);
    txtEmail =
        line("txtEmail", QStringLiteral(" This email is used for automatic email generation on the day of the event "),
             75, 0, 0, 3900, 285);
    txtSearch = line("txtSearch", QStringLiteral(" Enter your Search Criteria "), 0, 2310, 4500, 1245, 225);

    chkMet = check("chkMet", 2170, 2550);
    chkPaid = check("chkPaid", 2170, 0);
    chkFixedAmount = check("chkFixedAmount", 0, 0);
    chkDelete = check("chkDelete", 2170, 2800);
    chkRecurring = check("chkRecurring", 2170, 2460);
    chkRecurring->setToolTip(QStringLiteral("To be displayed each year"));
    chkEmail = check("chkEmail", 0, 0, 195);
    chkCard = check("chkCard", 0, 0, 195);
    chkCardBuy = check("chkCardBuy", 0, 0, 195);
    chkCardSent = check("chkCardSent", 0, 0, 195);

    // This label serves three modes: showMode changes its text to "Met", "Amount" or "EVENT" and
    // ties it to the matching control.
    lblAmount = label("lblAmount", QStringLiteral("Amount"), 1470, 2550, 650, 195);
    lblPaid = label("lblPaid", QStringLiteral("Paid"), 1635, 0, 485, 195);
    lblFixedAmount = label("lblFixedAmount", QStringLiteral("Fixed Amount"), 0, 0, 1200, 195);
    lblWebsite = label("lblWebsite", QStringLiteral("Website"), 1170, 0, 950, 195);
    lblPaymentDate = label("lblPaymentDate", QStringLiteral("Payment Date"), 900, 0, 1220, 195);
    lblBillingDate = label("lblBillingDate", QStringLiteral("Billing Date"), 1000, 0, 1120, 195);
    lblDateTo = label("lblDateTo", QStringLiteral("Date To"), 1400, 0, 720, 195);
    lblRecurring = label("lblRecurring", QStringLiteral("Recurring"), 1300, 2460, 820, 195);
    lblPeriodMonth = label("lblPeriodMonth", QStringLiteral("Period Month"), 840, 1870, 1280, 195);
    lblPeriodDays = label("lblPeriodDays", QStringLiteral("Period Days"), 960, 2190, 1160, 195);
    lblEmail1 = label("lblEmail1", QStringLiteral("Auto Email"), 0, 0, 900, 195);
    lblEmail2 = label("lblEmail2", QStringLiteral("Email"), 0, 0, 500, 195);
    lblCard = label("lblCard", QStringLiteral("Card"), 0, 0, 450, 195);
    lblCardBuy = label("lblCardBuy", QStringLiteral("Card Buy"), 0, 0, 800, 195);
    lblCardSent = label("lblCardSent", QStringLiteral("Card Sent"), 0, 0, 850, 195);
    lblSearch = label("lblSearch", QStringLiteral("Search"), 1620, 4530, 510, 195);
    lblID1 = label("lblID1", QStringLiteral("ID: "), 135, 3720, 330, 195);
    lblID2 = label("lblID2", QString(), 480, 3720, 1035, 195);
    // Each box is named by its label in what is said of it (a text too long, a date refused).
    for (auto [caption, box] : std::initializer_list<std::pair<QLabel*, QWidget*>>{{Label1[0], txtDate},
                                                                                   {Label1[7], cboTime},
                                                                                   {lblWebsite, txtWebsite},
                                                                                   {lblPaymentDate, txtPaymentDate},
                                                                                   {lblBillingDate, txtBillingDate},
                                                                                   {lblDateTo, txtDateTo},
                                                                                   {lblPeriodMonth, txtPeriodMonth},
                                                                                   {lblPeriodDays, txtPeriodDays},
                                                                                   {lblEmail2, txtEmail},
                                                                                   {lblSearch, txtSearch}})
        caption->setBuddy(box);

    // The loop runs over the addresses of the members, because it has to store a new label in each
    // one. The labels are never meant for the eye: in mode E, bindMode ties four of them to
    // fields, so they carry values of the record that have no visible box.
    for (QLabel** hidden : {&lblContactID, &lblEmailID, &lblLastEmailDate, &lblFilename, &lblInitialDate}) {
        *hidden = new QLabel(this);
        (*hidden)->hide();
    }
    lblContactID->setObjectName(QStringLiteral("lblContactID"));
    lblEmailID->setObjectName(QStringLiteral("lblEmailID"));
    lblLastEmailDate->setObjectName(QStringLiteral("lblLastEmailDate"));
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    lblInitialDate->setObjectName(QStringLiteral("lblInitialDate"));

    cmdNew = button("cmdNew", QStringLiteral("New"), QStringLiteral("New Record"), 0, 0, 795, 750);
    cmdDelete = button("cmdDelete", QStringLiteral("Delete"), QStringLiteral("Delete Record"), 0, 0, 795, 750);
    cmdUpdate = button("cmdUpdate", QStringLiteral("Save"), QStringLiteral(" Updates and Saves the current record "), 0,
                       0, 795, 750);
    cmdSchedule = button("cmdSchedule", QStringLiteral("Schedule"), QString(), 0, 0, 795, 750);
    cmdInfo =
        button("cmdInfo", QStringLiteral("Info"), QStringLiteral(" Displays or Closes Information "), 0, 0, 795, 750);
    cmdReplicate = button("cmdReplicate", QStringLiteral("Replicate"), QStringLiteral(" Create a Duplicate Record "), 0,
                          0, 795, 750);
    // Captions only: an icon beside them leaves no room for "Replicate" in the designed width.
    for (QPushButton* b : {cmdNew, cmdDelete, cmdUpdate, cmdSchedule, cmdInfo, cmdReplicate}) {
        QFont small = b->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        b->setFont(small);
        // The style's own padding is removed so that the caption gets the button's full width.
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    }
    cmdEmail = button("cmdEmail", QString(), QStringLiteral(" Email "), 0, 0, 375, 325);
    cmdEmail->setIcon(style()->standardIcon(QStyle::SP_CommandLink));
    cmdContact = button("cmdContact", QStringLiteral("C"), QStringLiteral(" Go to Contact "), 0, 0, 375, 325);
    cmdFullDetails = button("cmdFullDetails", QStringLiteral("Full"),
                            QStringLiteral(" Display the Events FULL details "), 870, 960, 750, 765);
    cmdPrint = button("cmdPrint", QStringLiteral("Print"), QStringLiteral(" Print current record "), 0, 0, 750, 750);
    cmdPrint->hide();

    picImage = named(new common::PictureBox(this), "picImage");
    picImage->setToolTip(QStringLiteral("Click to Locate a Picture "));
    picImage->setCursor(Qt::PointingHandCursor);
    place(picImage, 2100, 1560, 3255, 2895);

    // The panels are built after the other controls on purpose of stacking: Qt puts a newer
    // sibling above older ones. The details panel shares its top left corner, 2170 by 1100, with
    // txtEvent and has to cover it when shown.
    buildNavigator();
    buildSchedulePanel();
    buildFullDetailsPanel();

    // The form watches these boxes through its own eventFilter, so a date box added later needs to
    // be listed here to be treated in the same way.
    for (QLineEdit* box : {txtDate, txtDateTo, txtBillingDate, txtPaymentDate})
        box->installEventFilter(this);
    txtDate->installEventFilter(this);
    // The filter sits on the line edit inside the combo box, not on the combo box, so eventFilter
    // has to compare against cboTime->lineEdit().
    cboTime->lineEdit()->installEventFilter(this);
    chkDelete->installEventFilter(this);
    // The filter is on the text box itself, which receives key and focus events. Mouse events go
    // to its viewport and do not pass through here.
    for (QPlainTextEdit* text : {txtAppointment, txtBill, txtEvent})
        text->installEventFilter(this);
}

// Joins the bar's four buttons to dtaData. Each click hands the wanted move to moveTo as a
// callable, so moveTo decides when it runs; calling dtaData directly from a new button would go
// round that step.
void frmRecord::buildNavigator()
{
    auto* bar = new common::NavigatorBar(QStringLiteral("dtaData"), QStringLiteral(" <-- Previous   Next -->"), this);
    dtaDataBar = bar;
    // The caption label belongs to the bar. The form keeps the pointer to change its text and must
    // not delete it.
    m_navigatorCaption = bar->captionLabel();
    m_twips.insert(bar, QRect(210, 4770, 2805, 270));
    connect(bar, &common::NavigatorBar::firstClicked, this, [this] { moveTo([this] { return dtaData.moveFirst(); }); });
    connect(bar, &common::NavigatorBar::previousClicked, this,
            [this] { moveTo([this] { return dtaData.movePrevious(); }); });
    connect(bar, &common::NavigatorBar::nextClicked, this, [this] { moveTo([this] { return dtaData.moveNext(); }); });
    connect(bar, &common::NavigatorBar::lastClicked, this, [this] { moveTo([this] { return dtaData.moveLast(); }); });
}

// Builds the frequency frame with its children. Their rectangles count from the frame's corner,
// not the form's, so moving the frame takes them along.
void frmRecord::buildSchedulePanel()
{
    fraBill = named(new QGroupBox(QStringLiteral(" Payment Frequency "), this), "fraBill");
    // Wider than designed so that the captions are not cut in the desktop's fonts.
    m_twips.insert(fraBill, QRect(4500, 0, 3500, 2745));
    const auto place = [this](QWidget* w, int left, int top, int width, int height) {
        m_twips.insert(w, QRect(left, top, width, height));
    };
    auto* month = new QLabel(QStringLiteral("Month"), fraBill);
    place(month, 120, 240, 1000, 195);
    // The runs of spaces in the last two captions are gaps for combo boxes laid over the buttons.
    // In the fourth, cboDay and cboWeekDay cover 420 to 1680; in the fifth, cboDays covers 900 to
    // 1600. Changing a caption or a combo box's place means fitting the other to it.
    const std::array<QString, 5> captions{
        QStringLiteral("Each Calendar Month"), QStringLiteral("Every Quarter (3 months)"),
        QStringLiteral("Annually (12 months)"), QString(29, u' ') + QStringLiteral("of each Month"),
        QStringLiteral("Every") + QString(26, u' ') + QStringLiteral("Days")};
    // One top for each caption, in the same order. The step is 240 for the first four; the larger
    // step to 1650 leaves room for the "Day" heading at 1440.
    const std::array<int, 5> tops{450, 690, 930, 1170, 1650};
    // The loop is bounded by optPeriod, so captions and tops both need an entry for each button in
    // that array.
    for (std::size_t i = 0; i < optPeriod.size(); ++i) {
        optPeriod[i] = new QRadioButton(captions[i], fraBill);
        optPeriod[i]->setObjectName(QStringLiteral("optPeriod_%1").arg(i));
        // Radio buttons with one parent normally clear each other and cannot all be off again.
        // With this turned off the form can leave none chosen, but it also has to clear the others
        // itself when one is set.
        optPeriod[i]->setAutoExclusive(false);
        place(optPeriod[i], 120, tops[i], 3300, 240);
    }
    // Created after the radio buttons so that it lies above the fourth one. Built earlier, it
    // would be covered by that button, which is 3300 wide.
    cboDay = named(new QComboBox(fraBill), "cboDay");
    cboDay->setEditable(true);
    cboDay->addItems({QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd"), QStringLiteral("4th")});
    // Adding items to an empty combo box selects the first, which would show "1st" without anyone
    // choosing it. An index of -1 leaves the box blank; cboWeekDay gets the same treatment below.
    cboDay->setCurrentIndex(-1);
    place(cboDay, 420, 1140, 600, 285);
    cboWeekDay = named(new QComboBox(fraBill), "cboWeekDay");
    cboWeekDay->setEditable(true);
    cboWeekDay->addItems({QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                          QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")});
    cboWeekDay->setCurrentIndex(-1);
    place(cboWeekDay, 1040, 1140, 640, 285);
    auto* day = new QLabel(QStringLiteral("Day"), fraBill);
    place(day, 120, 1440, 1000, 195);
    // Stays empty here. Form_Load fills in the numbers for modes A and B.
    cboDays = named(new QComboBox(fraBill), "cboDays");
    cboDays->setEditable(true);
    place(cboDays, 900, 1620, 700, 285);
    auto* next = new QLabel(QStringLiteral("Next Due Date"), fraBill);
    place(next, 120, 2000, 1500, 195);
    lblNextDate = named(new QLabel(fraBill), "lblNextDate");
    place(lblNextDate, 1650, 2000, 1750, 195);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), fraBill), "cmdCancel");
    cmdCancel->setToolTip(QStringLiteral("Reverts back to initial Date"));
    place(cmdCancel, 120, 2300, 1200, 330);
    cmdApply = named(new QPushButton(QStringLiteral("Apply"), fraBill), "cmdApply");
    cmdApply->setToolTip(QStringLiteral("Applies the new Due Date"));
    place(cmdApply, 1450, 2300, 1200, 330);
    // Hiding the frame hides its children too. showMode may change the title but does not show the
    // frame.
    fraBill->hide();
}

// Builds the panel for an event's long text. The children's rectangles count from the panel's
// corner, and one hide at the end covers them all.
void frmRecord::buildFullDetailsPanel()
{
    panFullDetails = named(new QFrame(this), "panFullDetails");
    panFullDetails->setFrameShape(QFrame::Panel);
    panFullDetails->setFrameShadow(QFrame::Raised);
    // Without a filled background the form's backdrop would show through the panel, since child
    // widgets are otherwise see-through.
    panFullDetails->setAutoFillBackground(true);
    m_twips.insert(panFullDetails, QRect(2170, 1100, 4550, 3000));
    lblCategory = named(new QLabel(panFullDetails), "lblCategory");
    m_twips.insert(lblCategory, QRect(50, 20, 2000, 240));
    lblCopy = named(new QLabel(QStringLiteral("Copy and Paste or type your full article in here "), panFullDetails),
                    "lblCopy");
    m_twips.insert(lblCopy, QRect(0, 20, 3600, 240));
    picExit = named(new common::ClickableLabel(panFullDetails), "picExit");
    picExit->setPixmap(style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(16, 16));
    picExit->setAlignment(Qt::AlignCenter);
    picExit->setCursor(Qt::PointingHandCursor);
    picExit->setToolTip(QStringLiteral(" Close the FULL Event "));
    m_twips.insert(picExit, QRect(0, 10, 270, 270));
    // In mode E, bindMode ties this box to FULLEVENT whether or not the panel is open, so the text
    // belongs to the record even while hidden.
    rtbFullDetails = named(new QTextEdit(panFullDetails), "rtbFullDetails");
    common::attachRichTextMenu(*rtbFullDetails);
    m_twips.insert(rtbFullDetails, QRect(0, 300, 4540, 2700));
    panFullDetails->hide();
}

void frmRecord::fillTimeList()
{
    // Emptied first, so a second call does not double the entries.
    cboTime->clear();
    cboTime->addItems(appointmentTimes());
}

// Refills the list from the Subjects table, in whatever order the query returns, as it asks for no
// sorting. The old entries go first, so if the database or the query cannot be opened the list
// stays empty and no message is given. The box is editable, so a subject can still be typed.
void frmRecord::fillSubjectList()
{
    cboSubject->clear();
    auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
    if (!db)
        return;
    auto rs = db->openRecordset(QStringLiteral("SELECT [Subject] FROM [Subjects]"), dao::RecordsetType::Snapshot);
    if (!rs)
        return;
    // The record count is tested before moveFirst, so an empty table ends the loop at once. A
    // failed move ends it as well, leaving the entries read so far.
    for (bool more = rs->recordCount() > 0 && rs->moveFirst().ok(); more; more = rs->moveNext().ok() && !rs->eof()) {
        // A read that fails is turned into a null value, and a null subject becomes a blank entry,
        // so neither stops the list.
        const QVariant subject = rs->value(0).valueOr(QVariant());
        cboSubject->addItem(subject.isNull() ? QString() : subject.toString());
    }
}

// Ties controls to field names for the current mode, so m_mode has to be set first. The ID, day,
// date and delete mark are bound whatever the mode; then each mode adds its own fields. A mode
// other than A, B or E gets those four alone.
void frmRecord::bindMode()
{
    m_binder.setDateFormat(data::appGlobals().DateDisplay);
    m_binder.bind(lblID2, QStringLiteral("ID"));
    m_binder.bind(lblDay, QStringLiteral("DAY"));
    m_binder.bind(txtDate, QStringLiteral("DATE"), QStringLiteral("01/01/1900"));
    m_binder.bind(chkDelete, QStringLiteral("DELETE"));
    // The entry named in a note as the diary shows it: its date and its text.
    dtaData.setNameFields(m_mode == u"A"   ? QStringList{"DATE", "APPTIME", "APPOINTMENT"}
                          : m_mode == u"B" ? QStringList{"DATE", "BILL"}
                          : m_mode == u"E" ? QStringList{"DATE", "EVENT"}
                                           : QStringList{"DATE"});
    if (m_mode == u"A") {
        m_binder.bind(cboTime, QStringLiteral("APPTIME"));
        m_binder.bind(txtAppointment, QStringLiteral("APPOINTMENT"));
        m_binder.bind(chkMet, QStringLiteral("Met"));
    } else if (m_mode == u"B") {
        m_binder.bind(txtBill, QStringLiteral("BILL"));
        m_binder.bind(txtAmount, QStringLiteral("Amount"));
        m_binder.bind(chkPaid, QStringLiteral("PAID"));
        m_binder.bind(txtWebsite, QStringLiteral("WEBSITE"));
        m_binder.bind(txtPaymentDate, QStringLiteral("PAYMENTDATE"));
        m_binder.bind(txtBillingDate, QStringLiteral("BILLINGDATE"));
        m_binder.bind(chkFixedAmount, QStringLiteral("FIXEDAMOUNT"));
    } else if (m_mode == u"E") {
        m_binder.bind(txtEvent, QStringLiteral("EVENT"));
        m_binder.bind(cboSubject, QStringLiteral("SUBJECT"));
        m_binder.bind(txtDateTo, QStringLiteral("DATETO")); // no date shows blank
        m_binder.bind(chkRecurring, QStringLiteral("RECURRING"));
        m_binder.bind(lblFilename, QStringLiteral("FILENAME"));
        m_binder.bind(txtEmail, QStringLiteral("EMAILADDRESS"));
        m_binder.bind(chkEmail, QStringLiteral("EMAIL"));
        m_binder.bind(lblEmailID, QStringLiteral("EMAILID"));
        m_binder.bind(lblContactID, QStringLiteral("CONTACTID"));
        m_binder.bind(lblLastEmailDate, QStringLiteral("LASTEMAILDATE"));
        m_binder.bind(chkCard, QStringLiteral("CARD"));
        m_binder.bind(chkCardBuy, QStringLiteral("CARDPURCHASED"));
        m_binder.bind(chkCardSent, QStringLiteral("CARDSENT"));
        m_binder.bind(rtbFullDetails, QStringLiteral("FULLEVENT"));
    }
    // Appointments and bills share the repeat fields, so these are bound once for both instead of
    // in each branch above.
    if (m_mode == u"A" || m_mode == u"B") {
        m_binder.bind(txtPeriodMonth, QStringLiteral("PERIODMONTH"));
        m_binder.bind(txtPeriodDays, QStringLiteral("PERIODDAYS"));
        m_binder.bind(cboDay, QStringLiteral("WeekNum"));
        m_binder.bind(cboWeekDay, QStringLiteral("WeekDay"));
    }
}

// Draws the backdrop that showMode loaded. Mode B loads none, so its pixmap stays null and the
// dialog paints itself in the usual way; the same happens if a picture gives a null pixmap.
void frmRecord::paintEvent(QPaintEvent* event)
{
    if (m_backdrop.isNull()) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The picture is stretched to the whole form, so its proportions follow the window's.
    painter.drawPixmap(rect(), m_backdrop);
}

// Turns the mode into an index (A is 0, B is 1, E is 2) that picks from parallel tables, then
// shows that mode's controls. It shows but hardly hides, so it relies on Form_Load having hidden
// the controls of every mode before.
void frmRecord::showMode()
{
    const int index = m_mode == u"A" ? 0 : m_mode == u"B" ? 1 : m_mode == u"E" ? 2 : -1;
    // An unknown mode leaves its controls hidden and the captions as buildControls made them. It
    // also keeps -1 out of the table look-ups below.
    if (index < 0)
        return;
    const DiaryHost& host = diaryHost();
    // The host's folder comes first, and the application's home is used when the host names none.
    const QString folder = host.programFolder.isEmpty() ? platform::appHome() : host.programFolder;
    if (index != 1) {
        const QString picture = folder + (index == 0 ? QStringLiteral("/appoints.jpg") : QStringLiteral("/events.jpg"));
        m_backdrop = QPixmap::fromImage(platform::readPicture(picture));
        // Changing the pixmap does not redraw the form by itself; this asks for a new paintEvent.
        update();
    }
    picEvent->setPixmap(host.sectionPictures.at(static_cast<std::size_t>(index)));
    // These tables and the two arrays of controls below share the order A, B, E. For mode B, index
    // 1 gives the title "BILLS", the caption "BILL" beside txtBill, and "Amount" beside txtAmount.
    // For mode E, "DETAILS" goes with txtEvent and "EVENT" with cboSubject.
    static const std::array<const char*, 3> titles{"APPOINTMENTS", "BILLS", "EVENTS"};
    static const std::array<const char*, 3> textCaptions{"APPOINTMENT", "BILL", "DETAILS"};
    static const std::array<const char*, 3> amountCaptions{"Met", "Amount", "EVENT"};
    Label1[14]->setText(QString::fromLatin1(titles.at(static_cast<std::size_t>(index))));
    Label1[2]->setText(QString::fromLatin1(textCaptions.at(static_cast<std::size_t>(index))));
    lblAmount->setText(QString::fromLatin1(amountCaptions.at(static_cast<std::size_t>(index))));
    const std::array<QPlainTextEdit*, 3> texts{txtAppointment, txtBill, txtEvent};
    const std::array<QWidget*, 3> amounts{chkMet, txtAmount, cboSubject};
    // The buddy follows the caption, because both labels serve a different control in each mode,
    // and a box is named by its label in messages.
    Label1[2]->setBuddy(texts.at(static_cast<std::size_t>(index)));
    lblAmount->setBuddy(amounts.at(static_cast<std::size_t>(index)));

    QList<QWidget*> shown;
    if (index == 0) {
        fillTimeList();
        shown = {cboTime,        Label1[7],     txtAppointment, chkMet,
                 lblPeriodMonth, lblPeriodDays, txtPeriodMonth, txtPeriodDays};
        fraBill->setTitle(QStringLiteral(" Frequency "));
    } else if (index == 1) {
        shown = {txtBill,        lblWebsite,     txtWebsite,     cmdWebsite,     txtAmount,
                 chkPaid,        lblPaid,        txtPeriodMonth, txtPeriodDays,  txtPaymentDate,
                 lblPaymentDate, txtBillingDate, lblBillingDate, chkFixedAmount, lblFixedAmount};
    } else {
        shown = {picImage, cmdEmail,   cmdContact,   txtDateTo,   lblDateTo,
                 txtEvent, cboSubject, lblRecurring, chkRecurring};
    }
    for (QWidget* w : shown)
        w->show();
    // The schedule belongs to appointments and bills. Form_Load hides this button beforehand, so
    // this line is what brings it back for them.
    cmdSchedule->setVisible(index != 2);
}

// Prepares the form for one mode in a fixed order: read the mode, hide what is particular to
// modes, size and place, fill lists, bind, then show. Hiding after showMode would take away
// controls that the mode needs.
void frmRecord::Form_Load()
{
    setObjectName(QStringLiteral("frmRecord"));
    setWindowTitle(QStringLiteral("Edit Record"));
    // Copied once, before anything that depends on it: the day list below, bindMode and showMode
    // all look at m_mode and not at the global.
    m_mode = data::appGlobals().EditMode;

    // Only the controls of every mode start visible; the mode shows its own.
    for (QWidget* w : std::initializer_list<QWidget*>{
             cboTime,        Label1[7],     txtAppointment, txtBill,       txtEvent,      chkMet,
             txtAmount,      txtWebsite,    cmdWebsite,     lblWebsite,    chkPaid,       lblPaid,
             lblPeriodMonth, lblPeriodDays, txtPeriodMonth, txtPeriodDays, txtDateTo,     lblDateTo,
             cboSubject,     lblRecurring,  chkRecurring,   chkEmail,      chkCard,       chkCardBuy,
             chkCardSent,    lblCard,       lblCardBuy,     lblCardSent,   lblFixedAmount})
        w->hide();

    // With a main window the form is placed by reference to it; without one it just takes its
    // designed size. Either way this comes before placeOnLoad sets out the controls.
    if (const QWidget* main = diaryHost().mainWindow)
        common::PlaceChildForm(*this, *main);
    else
        resize(platform::twipsToPixels(QSize(7530, 5010)));
    placeOnLoad();
    cmdEmail->hide();
    cmdContact->hide();
    if (m_mode == u"A" || m_mode == u"B") {
        // Holds 1 to 365, so the day interval can be picked up to a year. The list is emptied
        // first in case the form is loaded again, and index 0 makes "1" the starting choice.
        cboDays->clear();
        for (int n = 1; n <= 365; ++n)
            cboDays->addItem(QString::number(n));
        cboDays->setCurrentIndex(0);
    }
    cmdNew->setEnabled(true);
    picImage->hide();
    // The record source gets its database before bindMode gives it the name fields.
    // fillSubjectList opens the same file through a connection of its own.
    dtaData.setDatabaseName(data::appGlobals().DataPath);
    fillSubjectList();
    // Some of these come back in showMode: the payment and billing dates for bills, picImage for
    // events, and cmdSchedule for appointments and bills.
    for (QWidget* w : std::initializer_list<QWidget*>{lblPaymentDate, lblBillingDate, txtPaymentDate, txtBillingDate,
                                                      chkFixedAmount, cmdSchedule, picImage})
        w->hide();
    lblDays->setText(QString::number(data::appGlobals().DeleteAfterDays));
    txtEmail->hide();
    lblEmail1->hide();
    lblEmail2->hide();
    bindMode();
    showMode();
    // Comes last, once showMode has settled which controls the mode has and what the shared
    // captions say.
    placeModeOnLoad();
}

} // namespace diary
