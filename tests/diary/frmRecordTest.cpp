/*
 * Drives the diary's record window through its three modes, A for APPOINTMENTS, B for BILLS and E
 * for EVENTS, and checks both what the controls show and what the tables hold. A typical test
 * inserts rows, opens the window on one of them or on a new entry, acts through Qt events or a
 * direct handler call, and reads the table back with rows(). Where a dialog is expected, a
 * ScriptedAnswers object with the reply queued must exist before the action that asks. A test that
 * opens a second window first ends the previous one with close() or closeSaving(). Expected dates
 * and times rest on a current moment of Wednesday 17/12/2003, 09:30 am.
 */
#include "diary/frmRecord.h"

#include "DiaryFixture.h"
#include "common/BlankRowNotes.h"
#include "common/FormRegistry.h"
#include "common/RichTextMenu.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

using dialogs::Answer;
using diarytest::at;

namespace {

// Adds nothing to the fixture it derives from; it exists so that these tests run under a suite
// name of their own. GoogleTest builds a new fixture object for each test, so a form opened in one
// test must not be used in another.
class frmRecordTest : public diarytest::DiaryFixture
{
};

// ---- Life-cycle ----

TEST_F(frmRecordTest, OpeningOnAnEmptyListStoresAndShowsARowDatedToday)
{
    // Each mode writes to its own table, so the count of one row per pass is not disturbed by the
    // pass before. The time is read in the appointment pass alone, which is why the other two
    // leave it blank.
    struct Case
    {
        const char* mode;
        const char* table;
        const char* time;
    };
    for (const Case c : {Case{"A", "APPOINTMENTS", "09:30 am"}, Case{"B", "BILLS", ""}, Case{"E", "EVENTS", ""}}) {
        // Id 0 with the default third argument asks for a new entry. Its row is written while
        // opening, before anything is typed, so the query below finds it with the window still
        // open.
        diary::frmRecord& form = open(c.mode, 0);
        EXPECT_EQ(form.txtDate->text(), "17/12/2003") << c.mode;
        EXPECT_EQ(form.lblDay->text(), "Wed") << c.mode;
        EXPECT_TRUE(form.txtDate->isEnabled()) << c.mode;
        EXPECT_TRUE(form.cmdDelete->isEnabled()) << c.mode;
        const auto stored = rows(QStringLiteral("SELECT * FROM [%1]").arg(c.table));
        ASSERT_EQ(stored.size(), 1) << c.mode;
        EXPECT_EQ(stored[0]["DATE"].toDateTime().date(), QDate(2003, 12, 17)) << c.mode;
        if (QString(c.mode) == "A") {
            EXPECT_EQ(stored[0]["APPTIME"].toString(), c.time);
            EXPECT_EQ(form.cboTime->currentText(), c.time);
            EXPECT_TRUE(stored[0]["TIMEUPDATE"].toBool()) << "the start-up time pass must keep this time";
        }
        // The global id follows the row on show. It has to be the id the database gave the new
        // row, and it goes back to 0 once the list is empty, as the deletion test checks.
        EXPECT_EQ(data::appGlobals().CurrentRecordID, stored[0]["ID"].toLongLong()) << c.mode;
        close();
    }
}

// New, then Escape, leaves nothing in the diary; once something is typed the new entry is kept.
TEST_F(frmRecordTest, ANewEntryLeftAsAddedIsDroppedOnEscape)
{
    struct Case
    {
        const char* mode;
        const char* table;
        const char* field;
    };
    for (const Case c :
         {Case{"A", "APPOINTMENTS", "APPOINTMENT"}, Case{"B", "BILLS", "BILL"}, Case{"E", "EVENTS", "EVENT"}}) {
        SCOPED_TRACE(c.mode);
        // A row that was there before, dated a day earlier, shows that Escape removes the new row
        // and not just some row: the count goes from 1 to 2 on opening and back to 1, with "Kept"
        // as the survivor.
        insert(c.table, {{"DATE", at(2003, 12, 16)}, {c.field, "Kept"}});
        diary::frmRecord& form = open(c.mode, 0);
        form.show();
        ASSERT_EQ(rows(QStringLiteral("SELECT * FROM [%1]").arg(c.table)).size(), 2u);
        QTest::keyClick(&form, Qt::Key_Escape);
        close();
        const auto left = rows(QStringLiteral("SELECT [%1] FROM [%2]").arg(c.field, c.table));
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0][c.field].toString(), "Kept");

        diary::frmRecord& typed = open(c.mode, 0);
        typed.show();
        // Setting the text from code counts as an edit just as typing does, so this Escape asks a
        // question and Yes stores the entry. Together with the kept row that makes 2 rows in the
        // end.
        typed.txtDate->setText("18/12/2003");
        {
            testsupport::ScriptedAnswers script;
            script.answer(Answer::Yes);
            QTest::keyClick(&typed, Qt::Key_Escape);
        }
        close();
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM [%1]").arg(c.table)).size(), 2u);
    }
}

// The program is killed with a new entry shown as added: the next start deletes it, and only it. The window is
// never closed: the program ends under it.
TEST_F(frmRecordTest, ANewEntryAKilledProgramShowedIsGoneAtTheNextStart)
{
    insert("BILLS", {{"DATE", at(2003, 12, 16)}, {"BILL", "Kept"}});
    diary::frmRecord& form = open("B", 0);
    form.show();
    ASSERT_EQ(rows("SELECT * FROM [BILLS]").size(), 2u);
    // The name must be taken while the new entry is still open and untouched, since the note file
    // of this process is what the next start would find after a kill.
    const QString live = common::BlankRowNotes::forThisProcess().fileName();
    ASSERT_FALSE(live.isEmpty());
    // The copy has the same content as the live note but carries another process's name, so it
    // plays the part of a note left by a program that has ended. It must lie in the same folder as
    // the live one for the sweep to find it.
    const QString dead = QFileInfo(live).dir().filePath(QStringLiteral("note-999999-Killed"));
    ASSERT_TRUE(QFile::copy(live, dead));
    ASSERT_TRUE(QFile::setPermissions(dead, QFile::ReadOwner | QFile::WriteOwner));

    EXPECT_EQ(common::SweepBlankRows(home()).deleted, 1);

    const auto left = rows("SELECT [BILL] FROM [BILLS]");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["BILL"].toString(), "Kept");
}

TEST_F(frmRecordTest, ACopyKeepsEveryFieldButIdDateAndDay)
{
    // Nearly all fields get a value that differs from a blank row's, so a field forgotten in
    // copying shows up as a difference. 3 November 2003 is a Monday, which keeps the source's day
    // apart from the "Wed" expected of the copy.
    const qint64 source = insert("BILLS", {{"DATE", at(2003, 11, 3)},
                                           {"DAY", "Mon"},
                                           {"BILL", "Water"},
                                           {"AMOUNT", 81.25},
                                           {"OwingTo", "Water board"},
                                           {"PAID", true},
                                           {"PeriodMonth", 3},
                                           {"PeriodDays", 0},
                                           {"Delete", true},
                                           {"WeekNum", "2nd"},
                                           {"WeekDay", "Tue"},
                                           {"FixedAmount", true},
                                           {"BillingDate", at(2003, 10, 20)},
                                           {"PaymentDate", at(2003, 11, 2)},
                                           {"Website", "https://water.example"},
                                           {"UsersName", "Anna"},
                                           {"IDNUM", 4}});
    diary::frmRecord& form = open("B", source);
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        QTest::mouseClick(form.cmdReplicate, Qt::LeftButton);
    }
    // Ordered by id, the source comes first and the copy second, because the copy is inserted
    // later and gets the higher id. The comparisons below rely on that order.
    const auto stored = rows("SELECT * FROM [BILLS] ORDER BY [ID]");
    ASSERT_EQ(stored.size(), 2);
    // The loop runs over the columns the query returned, not over a fixed list, so a column added
    // to BILLS later is compared too and has to be copied or be named among the exceptions.
    for (auto it = stored[0].cbegin(); it != stored[0].cend(); ++it) {
        if (it.key() == "ID" || it.key() == "DATE" || it.key() == "DAY" || it.key() == "SERIESKEY")
            continue;
        EXPECT_EQ(stored[1][it.key()], it.value()) << it.key().toStdString();
    }
    // With its rule the copy is a series of its own, which its first save may join to the source's.
    EXPECT_FALSE(stored[1]["SERIESKEY"].toString().isEmpty());
    EXPECT_NE(stored[1]["SERIESKEY"], stored[0]["SERIESKEY"]);
    EXPECT_EQ(stored[1]["DATE"].toDateTime().date(), QDate(2003, 12, 17));
    EXPECT_EQ(stored[1]["DAY"].toString(), "Wed") << "the day of the copy's date, not the source's";
    EXPECT_EQ(form.lblDay->text(), "Wed");
    EXPECT_GT(stored[1]["ID"].toLongLong(), source);
    EXPECT_EQ(form.lblID2->text(), stored[1]["ID"].toString()) << "the copy is shown";

    // No adds nothing and stays on the row.
    testsupport::ScriptedAnswers script;
    script.answer(Answer::No);
    QTest::mouseClick(form.cmdReplicate, Qt::LeftButton);
    EXPECT_EQ(rows("SELECT * FROM [BILLS]").size(), 2);
    EXPECT_EQ(form.lblID2->text(), stored[1]["ID"].toString());
}

TEST_F(frmRecordTest, DeletingTheLastRowMovesToTheNewLastAndTheOnlyRowEmptiesTheForm)
{
    // The form opens on the later of two rows. Deleting it leaves no next row to move to, so the
    // form has to step back to the first.
    const qint64 first = appointment(16, "Dentist");
    const qint64 second = appointment(17, "Bank");
    diary::frmRecord& form = open("A", second);
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        QTest::mouseClick(form.cmdDelete, Qt::LeftButton);
        ASSERT_EQ(script.calls().size(), 1u);
        // The question quotes the text of the row about to go, here "Bank", so the user can see
        // which entry is meant. With No as the default button, a stray Enter deletes nothing.
        EXPECT_EQ(script.calls()[0].text, "Do you want to Delete this Record ?\n\n\"Bank\"");
        EXPECT_EQ(script.calls()[0].title, "Question?");
        EXPECT_EQ(script.calls()[0].style.defaultButton(), dialogs::DefaultButton::Second) << "No is the default";
    }
    EXPECT_EQ(form.lblID2->text(), QString::number(first));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::No);
        QTest::mouseClick(form.cmdDelete, Qt::LeftButton);
    }
    EXPECT_EQ(rows("SELECT * FROM [APPOINTMENTS]").size(), 1);
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        QTest::mouseClick(form.cmdDelete, Qt::LeftButton);
    }
    EXPECT_TRUE(rows("SELECT * FROM [APPOINTMENTS]").isEmpty());
    // With no row left there is nothing to edit, search, copy or move through, so these controls
    // go dead together. New stays enabled below, or an empty list could not be filled again from
    // this window.
    for (QWidget* w : std::initializer_list<QWidget*>{form.txtDate, form.cboTime, form.txtAppointment, form.chkDelete,
                                                      form.chkMet, form.cmdDelete, form.cmdUpdate, form.cmdReplicate,
                                                      form.cmdCalc, form.txtSearch, form.dtaDataBar, form.fraBill})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(form.cmdNew->isEnabled());
    EXPECT_EQ(data::appGlobals().CurrentRecordID, 0);
    // The handler still asks with nothing to delete, and deletes nothing.
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes);
    // A disabled button ignores mouse clicks, so the handler is called directly to reach its
    // behaviour on an empty list.
    form.cmdDelete_Click();
    EXPECT_EQ(form.dtaData.recordCount(), 0);
}

TEST_F(frmRecordTest, ClosingSavesTodayForADateThatIsNoDateAndRewritesTheFeed)
{
    const qint64 id = appointment(16, "Dentist");
    diary::frmRecord& form = open("A", id);
    // February 2004 has 29 days, so this text has the right shape but names no date. Saving puts
    // today in its place, and the day name is worked out from that replacement date: 17/12/2003
    // gives "Wed".
    form.txtDate->setText("31/02/2004");
    form.cboTime->setEditText("11:15 am");
    form.txtAppointment->setPlainText("Dentist, bring card");
    closeSaving();
    const auto stored = rows("SELECT * FROM [APPOINTMENTS]");
    EXPECT_EQ(stored[0]["DATE"].toDateTime().date(), QDate(2003, 12, 17));
    EXPECT_EQ(stored[0]["DAY"].toString(), "Wed");
    EXPECT_EQ(stored[0]["APPTIME"].toString(), "11:15 am");
    EXPECT_TRUE(stored[0]["TIMEUPDATE"].toBool());
    EXPECT_EQ(stored[0]["APPOINTMENT"].toString(), "Dentist, bring card");
    // One closing save rewrites the feed exactly once, although date, time and text all changed.
    EXPECT_EQ(feedWrites, 1);
}

TEST_F(frmRecordTest, DatesAreReadBackInTheDisplayFormatNotTheLocaleOrder)
{
    // The display format puts the day first, so "03/12/2003" must be read as 3 December and not as
    // 12 March.
    data::appGlobals().DateDisplay = "dd/mm/yyyy";
    const qint64 id = appointment(16, "Dentist");
    diary::frmRecord& form = open("A", id);
    form.txtDate->setText("03/12/2003");
    QTest::mouseClick(form.cmdUpdate, Qt::LeftButton);
    // Both 3 December and 12 March 2003 are Wednesdays, so the stored date is what tells the two
    // readings apart; the day label would be "Wed" either way.
    EXPECT_EQ(rows("SELECT * FROM [APPOINTMENTS]")[0]["DATE"].toDateTime().date(), QDate(2003, 12, 3));
    EXPECT_EQ(form.lblDay->text(), "Wed");
}

TEST_F(frmRecordTest, BillAmountShowsInTheNumberFormat)
{
    const qint64 id = insert("BILLS", {{"DATE", at(2003, 12, 17)}, {"BILL", "Gas"}, {"AMOUNT", 12.5}});
    diary::frmRecord& form = open("B", id);
    // The amount is shown with two decimals whatever was stored: 12.5 becomes "12.50". After a
    // save the box is formatted again, so a typed "7.5" turns into "7.50" while the stored number
    // stays 7.5.
    EXPECT_EQ(form.txtAmount->text(), "12.50");
    form.txtAmount->setText("7.5");
    QTest::mouseClick(form.cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(form.txtAmount->text(), "7.50");
    EXPECT_DOUBLE_EQ(rows("SELECT * FROM [BILLS]")[0]["AMOUNT"].toDouble(), 7.5);
}

TEST_F(frmRecordTest, ABirthdayInAnyCaseEmptiesAndDisablesDateTo)
{
    // The subject is in mixed case on purpose, to show that the birthday rule ignores case. The
    // row has an end date stored, so an empty box proves that the form blanks it for birthdays and
    // does not just find nothing there.
    insert("EVENTS", {{"DATE", at(2003, 12, 17)}, {"SUBJECT", "Birthday"}, {"EVENT", "Tom"}, {"DATETO", "20/12/2003"}});
    const qint64 other =
        insert("EVENTS", {{"DATE", at(2003, 12, 18)}, {"SUBJECT", "HOLIDAY"}, {"EVENT", "Trip"}, {"DATETO", "x"}});
    diary::frmRecord& form = open("E", 0, /*addNew=*/false);
    EXPECT_TRUE(form.txtDateTo->text().isEmpty());
    EXPECT_FALSE(form.txtDateTo->isEnabled());
    EXPECT_FALSE(form.chkEmail->isHidden());
    // Moving the data control, without reopening the window, must undo the birthday state: Date To
    // is enabled again with its stored text, and the two birthday check boxes disappear. A state
    // left over from the row before would fail here.
    ASSERT_TRUE(form.dtaData.moveNext());
    EXPECT_EQ(form.lblID2->text(), QString::number(other));
    EXPECT_TRUE(form.txtDateTo->isEnabled());
    EXPECT_EQ(form.txtDateTo->text(), "x");
    EXPECT_TRUE(form.chkEmail->isHidden());
    EXPECT_TRUE(form.chkCard->isHidden());
}

TEST_F(frmRecordTest, TheStoredRuleSelectsItsScheduleOption)
{
    // Describes a stored repeat rule and the option button it should select. The month count
    // decides between the first three options: 1 gives option 0, 2 gives option 1 and 12 gives
    // option 2. A week number selects option 3 and a day count option 4.
    struct Case
    {
        int months;
        int days;
        const char* weekNum;
        int option; // -1 none
        bool panel;
    };
    for (const Case c : {Case{2, 0, "", 1, true}, Case{12, 0, "", 2, true}, Case{1, 0, "", 0, true},
                         Case{0, 14, "", 4, true}, Case{0, 0, "2nd", 3, true}, Case{0, 0, "", -1, false}}) {
        const qint64 id = insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)},
                                                  {"APPOINTMENT", "Rule"},
                                                  {"PeriodMonth", c.months},
                                                  {"PeriodDays", c.days},
                                                  {"WeekNum", c.weekNum}});
        diary::frmRecord& form = open("A", id);
        // Comparing every button with the expected index also checks that the others are off. With
        // an option of -1 no index matches, so a row without a rule must leave all five unchecked.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(form.optPeriod[static_cast<std::size_t>(i)]->isChecked(), i == c.option) << c.months << i;
        // The panel is shown as soon as the row has a rule and stays hidden without one.
        // isHidden() is used because isVisible() is false for any child of a window that is not on
        // screen.
        EXPECT_EQ(!form.fraBill->isHidden(), c.panel) << c.months;
        EXPECT_EQ(!form.txtPeriodMonth->isHidden(), c.panel) << c.months;
        if (c.days != 0) {
            EXPECT_EQ(form.cboDays->currentText(), QString::number(c.days));
        }
        close();
    }
}

TEST_F(frmRecordTest, AStoredDayIsShownAsStoredUntilTheNextSave)
{
    // The stored day contradicts the date, which is a Wednesday. Loading must not correct it by
    // itself; the save is what derives the day from the date again and turns "Fri" into "Wed".
    const qint64 id = insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"DAY", "Fri"}, {"APPOINTMENT", "x"}});
    diary::frmRecord& form = open("A", id);
    EXPECT_EQ(form.lblDay->text(), "Fri");
    QTest::mouseClick(form.cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(rows("SELECT * FROM [APPOINTMENTS]")[0]["DAY"].toString(), "Wed");
}

TEST_F(frmRecordTest, LeavingTheDateBoxWithNoDateWarnsAndTakesToday)
{
    const qint64 id = appointment(16, "Dentist");
    diary::frmRecord& form = open("A", id);
    form.txtDate->setText("not a date");
    testsupport::ScriptedAnswers script;
    script.answer(Answer::OK);
    // The focus event is sent straight to the box, so the check does not depend on the window
    // being active or on another control taking the focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(form.txtDate, &leave);
    EXPECT_EQ(script.lastMessage(), "Invalid Date ... defaulting to todays date");
    EXPECT_EQ(form.txtDate->text(), "17/12/2003");
    EXPECT_EQ(form.lblDay->text(), "Wed");
}

// ---- Set-up per mode ----

TEST_F(frmRecordTest, AppointmentModeListsTimesAndDays)
{
    // Set before opening, because the form fills the label from this value while it is being set
    // up.
    data::appGlobals().DeleteAfterDays = 45;
    diary::frmRecord& form = open("A", appointment(16, "x"));
    // 290 entries are a blank, "All Day" and 288 steps of five minutes, a whole day. The steps
    // start at 08:00 am in entry 2 and wrap past midnight: entry 50 is 48 steps or 4 hours on,
    // 12:00 pm; entry 194 is 192 steps or 16 hours on, 12:00 am; entry 289 is the last, 07:55 am.
    ASSERT_EQ(form.cboTime->count(), 290);
    EXPECT_EQ(form.cboTime->itemText(0), "");
    EXPECT_EQ(form.cboTime->itemText(1), "All Day");
    EXPECT_EQ(form.cboTime->itemText(2), "08:00 am");
    EXPECT_EQ(form.cboTime->itemText(50), "12:00 pm");
    EXPECT_EQ(form.cboTime->itemText(194), "12:00 am");
    EXPECT_EQ(form.cboTime->itemText(289), "07:55 am");
    ASSERT_EQ(form.cboDays->count(), 365);
    EXPECT_EQ(form.cboDays->itemText(364), "365");
    EXPECT_EQ(form.lblDays->text(), "45");
    EXPECT_EQ(form.Label1[14]->text(), "APPOINTMENTS");
    EXPECT_EQ(form.lblAmount->text(), "Met");
    EXPECT_EQ(form.windowTitle(), "Edit Record");
    EXPECT_EQ(form.fraBill->title(), " Frequency ");
}

TEST_F(frmRecordTest, EachModeShowsItsOwnControls)
{
    // Controls are listed by object name and looked up with findChild, so a renamed control fails
    // as a null pointer and does not slip through as hidden. Both lists are needed: a control left
    // over from another mode fails the second, a forgotten one the first.
    struct Case
    {
        const char* mode;
        QList<const char*> shown;
        QList<const char*> hidden;
    };
    const QList<Case> cases{
        {"A",
         {"cboTime", "txtAppointment", "chkMet", "cmdSchedule", "txtSearch", "cmdReplicate"},
         {"txtBill", "txtEvent", "txtAmount", "cboSubject", "txtDateTo", "cmdPrint", "cmdEmail", "chkEmail",
          "cmdFullDetails", "txtBillingDate"}},
        {"B",
         {"txtBill", "txtWebsite", "cmdWebsite", "txtAmount", "chkPaid", "txtPaymentDate", "txtBillingDate",
          "chkFixedAmount", "cmdSchedule"},
         {"cboTime", "txtAppointment", "txtEvent", "cboSubject", "chkMet", "cmdPrint", "chkEmail"}},
        {"E",
         {"txtEvent", "cboSubject", "txtDateTo", "chkRecurring", "cmdEmail", "cmdContact", "cmdFullDetails"},
         {"cboTime", "txtBill", "txtAmount", "cmdSchedule", "cmdPrint", "fraBill", "panFullDetails"}},
    };
    for (const Case& c : cases) {
        diary::frmRecord& form = open(c.mode, 0);
        for (const char* name : c.shown) {
            auto* w = form.findChild<QWidget*>(name);
            // Stops the test before the pointer is used, since findChild returns null for a name
            // it does not find.
            ASSERT_NE(w, nullptr) << name;
            EXPECT_FALSE(w->isHidden()) << c.mode << " " << name;
        }
        for (const char* name : c.hidden) {
            auto* w = form.findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_TRUE(w->isHidden()) << c.mode << " " << name;
        }
        close();
    }
}

TEST_F(frmRecordTest, EventModeListsSubjectsInTableOrderAndShowsNoDateAsTheNoDateText)
{
    // The order is not alphabetical and contains an empty subject, so the check fails if the list
    // gets sorted or if blank entries are dropped.
    for (const char* subject : {"WORK", "", "BIRTHDAY"})
        insert("SUBJECTS", {{"SUBJECT", subject}});
    // No DATE is given, so the stored date is null. The form shows it as 01/01/1900 and not as
    // today, which would look like a real date for the entry.
    const qint64 id = insert("EVENTS", {{"SUBJECT", "WORK"}, {"EVENT", "Undated"}});
    diary::frmRecord& form = open("E", id);
    QStringList subjects;
    for (int i = 0; i < form.cboSubject->count(); ++i)
        subjects << form.cboSubject->itemText(i);
    EXPECT_EQ(subjects, QStringList({"WORK", "", "BIRTHDAY"}));
    EXPECT_EQ(form.cboDays->count(), 0);
    EXPECT_EQ(form.cboTime->count(), 0);
    EXPECT_EQ(form.txtDate->text(), "01/01/1900");
    EXPECT_EQ(form.Label1[2]->text(), "DETAILS");
}

TEST_F(frmRecordTest, OpeningAgainInAnotherModeSetsTheWindowUpAfresh)
{
    diary::frmRecord& first = open("E", 0);
    EXPECT_EQ(first.Label1[14]->text(), "EVENTS");
    close();
    diary::frmRecord& second = open("B", 0);
    EXPECT_EQ(second.Label1[14]->text(), "BILLS");
    // A box that the current mode does not use must have no field bound to it. A binding left over
    // from the events window would make a bill save look for an EVENT column.
    EXPECT_EQ(second.binder().fieldOf(second.txtEvent), "");
    EXPECT_EQ(second.binder().fieldOf(second.txtBill), "BILL");
}

// ---- Layout ----

TEST_F(frmRecordTest, TheTextAreaEndsLeftOfTheCommandColumn)
{
    // The gap between the text and the command column is in twips and depends on the mode: 50 for
    // appointments, 100 for events.
    for (const auto& [mode, gap] : {std::pair<const char*, int>{"A", 50}, {"E", 100}}) {
        diary::frmRecord& form = open(mode, 0);
        form.show();
        form.resize(900, 560);
        // Lets pending resize and layout events run first; without it the measurements could be
        // those of the size before.
        QApplication::processEvents();
        QWidget* text = QString(mode) == "A" ? static_cast<QWidget*>(form.txtAppointment) : form.txtEvent;
        const QRect t = form.twips(text);
        // The right edge is computed as left plus width because QRect::right() returns one less
        // than that, which would make the gap come out one twip too large.
        EXPECT_EQ(form.twips(form.cmdNew).left() - (t.left() + t.width()), gap) << mode;
        EXPECT_EQ(t.height(), QString(mode) == "A" ? 1500 : 1700) << mode;
        // The Copy button stands 20 twips above whatever comes next in the column, which is the
        // Schedule button for appointments and the Info button for events, where Schedule is
        // hidden.
        const int below = QString(mode) == "A" ? form.twips(form.cmdSchedule).top() : form.twips(form.cmdInfo).top();
        EXPECT_EQ(form.twips(form.cmdReplicate).top() + form.twips(form.cmdReplicate).height() + 20, below) << mode;
        EXPECT_EQ(form.twips(form.cmdNew).top() + form.twips(form.cmdNew).height(), form.clientTwips().height() - 20);
        close();
    }
}

// The shown controls that overlap another, or stand out of the window or their frame, by name. The schedule lists
// lie in the blank part of their option's caption by design; neighbouring rows that share an edge pixel or two
// (a list's frame under the option above) are not crowded.
QStringList crowded(const QWidget& window)
{
    // Each entry is one object name, a space and the other, with the control created first in
    // front. The pairs below are built in child order, so changing the order of creation makes an
    // allowed overlap count as a fault.
    const QSet<QString> designed{"optPeriod_3 cboDay", "optPeriod_3 cboWeekDay", "optPeriod_4 cboDays"};
    QStringList found;
    const auto check = [&found, &designed](const QWidget& parent, const QRect& room) {
        QList<const QWidget*> shown;
        for (const QObject* child : parent.children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            // Controls that are hidden, have no size or are windows of their own cannot crowd
            // others. isVisible() also needs the window to be on screen, so callers must show it
            // first or the result is empty whatever the layout.
            if (w && !w->isWindow() && w->isVisible() && w->width() > 0 && w->height() > 0)
                shown << w;
        }
        for (int i = 0; i < shown.size(); ++i) {
            if (!room.contains(shown[i]->geometry()))
                found << shown[i]->objectName() + " outside " + parent.objectName();
            // Starting at i + 1 looks at each pair once and never compares a control with itself.
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRect both = shown[i]->geometry() & shown[j]->geometry();
                const QString pair = shown[i]->objectName() + " " + shown[j]->objectName();
                // An overlap has to exceed 2 pixels in both directions to count. Two rows sharing
                // an edge, say 120 by 2 pixels, pass; 120 by 3 is reported.
                if (both.width() > 2 && both.height() > 2 && !designed.contains(pair))
                    found << shown[i]->objectName() + " over " + shown[j]->objectName() + " " +
                                 QString::number(both.width()) + "x" + QString::number(both.height());
            }
        }
    };
    check(window, window.rect());
    // Controls inside a frame have coordinates relative to that frame, so they are checked against
    // its contents and not against the window. This goes one level deep: group boxes nested in a
    // frame are treated as plain controls.
    for (const QObject* child : window.children())
        if (const auto* frame = qobject_cast<const QGroupBox*>(child); frame && frame->isVisible())
            check(*frame, frame->contentsRect());
    return found;
}

TEST_F(frmRecordTest, WithItsSchedulePanelNothingOverlapsAtAnySize)
{
    // The monthly rule makes the schedule panel open along with the row, which is the tightest
    // layout. The local name hides the fixture's helper of the same name within this test.
    const qint64 appointment =
        insert("APPOINTMENTS",
               {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "Dentist"}, {"PERIODMONTH", 1}});
    const qint64 bill = insert("BILLS", {{"DATE", at(2003, 12, 17)}, {"BILL", "Rent"}, {"PERIODMONTH", 1}});
    for (const auto& [mode, id] : {std::pair<const char*, qint64>{"A", appointment}, {"B", bill}}) {
        diary::frmRecord& form = open(mode, id);
        form.show();
        ASSERT_FALSE(form.fraBill->isHidden()) << mode;
        QApplication::processEvents();
        EXPECT_EQ(crowded(form), QStringList()) << mode << " as opened " << form.width() << "x" << form.height();
        // The messages print the size the form really has, because Qt limits a resize to the
        // window's minimum and maximum sizes and a request for 300 by 200 may end up larger.
        for (const QSize size : {QSize(1400, 900), QSize(640, 420), QSize(300, 200)}) {
            form.resize(size);
            QApplication::processEvents();
            EXPECT_EQ(crowded(form), QStringList()) << mode << " at " << form.width() << "x" << form.height();
        }
        // Without the panel the appointment's text takes the room again.
        form.cmdSchedule_Click();
        ASSERT_TRUE(form.fraBill->isHidden());
        QApplication::processEvents();
        EXPECT_EQ(crowded(form), QStringList()) << mode << " without the panel";
        if (QString(mode) == "A") {
            EXPECT_EQ(form.twips(form.txtAppointment).height(), 1500);
        }
        close();
    }
}

TEST_F(frmRecordTest, EventLayoutSettlesOnTheSecondPass)
{
    diary::frmRecord& form = open("E", 0);
    // Some positions depend on others set in the same pass, so the first pass can still work from
    // old values. After the second the layout has to stand still, which the third pass below
    // proves.
    form.Form_Resize();
    form.Form_Resize();
    const QRect event = form.twips(form.txtEvent);
    const QRect panel = form.twips(form.panFullDetails);
    form.Form_Resize();
    EXPECT_EQ(form.twips(form.txtEvent), event);
    EXPECT_EQ(form.twips(form.panFullDetails), panel);
    // The text box starts exactly where the Full Details button ends, so there is neither a gap
    // nor an overlap between them.
    EXPECT_EQ(event.top(), form.twips(form.cmdFullDetails).top() + form.twips(form.cmdFullDetails).height());
    EXPECT_EQ(form.MaxPictureWidth(), qRound(form.clientTwips().width() * 0.43));
}

TEST_F(frmRecordTest, ATinyWindowGetsNoNegativeSizes)
{
    diary::frmRecord& form = open("E", 0);
    // Sizes derived by subtracting margins and columns from a width this small would fall below
    // zero, so they need a lower limit that keeps them positive.
    form.resize(60, 40);
    for (QWidget* w : std::initializer_list<QWidget*>{form.txtEvent, form.panFullDetails})
        EXPECT_GT(form.twips(w).width(), 0) << w->objectName().toStdString();
}

// ---- Entry aids ----

TEST_F(frmRecordTest, TheDateButtonServesTheBoxLastClicked)
{
    diary::frmRecord& form = open("B", 0);
    QStringList asked;
    // Replaces the host's date picker, so no dialog opens. The lambda records the request code and
    // the text of the box, then answers with a fixed date; asked is captured by reference and has
    // to outlive the clicks below.
    diary::diaryHost().pickDate = [&asked](const QString& code, const QString& text) -> std::optional<QDate> {
        asked << code + " " + text;
        return QDate(2004, 1, 31);
    };
    QTest::mouseClick(form.cmdCalc, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList({"R1 17/12/2003"})) << "the date box before any click";
    EXPECT_EQ(form.txtDate->text(), "31/01/2004");
    QTest::mouseClick(form.txtBillingDate, Qt::LeftButton);
    QTest::mouseClick(form.cmdCalc, Qt::LeftButton);
    // The code changes from R1 to R3 with the box clicked last. The space at the end comes from
    // joining the code with the text of an empty billing date box.
    EXPECT_EQ(asked.last(), "R3 ");
    EXPECT_EQ(form.txtBillingDate->text(), "31/01/2004");
    EXPECT_EQ(data::appGlobals().DateRequestCode, "R3");

    // An empty optional stands for a cancelled picker. The form must leave the box alone in that
    // case, not clear it.
    diary::diaryHost().pickDate = [](const QString&, const QString&) { return std::optional<QDate>(); };
    QTest::mouseClick(form.cmdCalc, Qt::LeftButton);
    EXPECT_EQ(form.txtBillingDate->text(), "31/01/2004") << "cancel keeps the box";
}

TEST_F(frmRecordTest, TypedApostrophesBecomeBackquotes)
{
    diary::frmRecord& form = open("A", appointment(16, ""));
    form.txtAppointment->setFocus();
    // The apostrophe is replaced while it is being typed. Text that is already stored keeps its
    // apostrophes, as the search for "o'n" in the next test relies on.
    QTest::keyClicks(form.txtAppointment, "O'Brien");
    closeSaving();
    EXPECT_EQ(rows("SELECT * FROM [APPOINTMENTS]")[0]["APPOINTMENT"].toString(), "O`Brien");
}

TEST_F(frmRecordTest, SearchMovesToTheFirstMatchInAppointmentAndEventModesOnly)
{
    appointment(15, "Lunch");
    // A row without any text lies between the two others. Searching must step over its null value,
    // both when looking for a match and when the search text is empty.
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 16)}});
    appointment(17, "Call O'Neill");
    diary::frmRecord& form = open("A", 0, false);
    // Matches in lower case inside "Call O'Neill", so the search ignores case and looks anywhere
    // in the text, not just at its start.
    form.txtSearch->setText("o'n");
    EXPECT_EQ(form.txtAppointment->toPlainText(), "Call O'Neill");
    form.txtSearch->setText("nothing like it");
    EXPECT_EQ(form.txtAppointment->toPlainText(), "Call O'Neill") << "no match stays";
    form.txtSearch->setText("");
    EXPECT_EQ(form.txtAppointment->toPlainText(), "Lunch") << "an empty search finds the first row with text";
    close();

    insert("BILLS", {{"DATE", at(2003, 12, 15)}, {"BILL", "Rent"}});
    insert("BILLS", {{"DATE", at(2003, 12, 16)}, {"BILL", "Gas"}});
    diary::frmRecord& bills = open("B", 0, false);
    bills.txtSearch->setText("gas");
    // "gas" would match the second bill, yet the form stays on the first, because the search box
    // does not move the row in bill mode.
    EXPECT_EQ(bills.txtBill->toPlainText(), "Rent");
}

TEST_F(frmRecordTest, TheTimeListTakesTheClockOnADoubleClick)
{
    diary::frmRecord& form = open("A", appointment(16, "x"));
    QTest::mouseDClick(form.cboTime->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(form.cboTime->currentText(), "09:30 am");
}

TEST_F(frmRecordTest, TickingDeleteWithTheMouseAsksAndNoUnticks)
{
    data::appGlobals().DeleteAfterDays = 30;
    diary::frmRecord& form = open("A", appointment(16, "x"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::No);
        // The point is given because a click goes to the middle of a widget by default, and on a
        // wide check box that can lie beyond the box and its caption, where it does nothing.
        QTest::mouseClick(form.chkDelete, Qt::LeftButton, {}, QPoint(5, 5));
        // The number of days in the question is DeleteAfterDays, 30 here, and not a fixed text.
        EXPECT_EQ(script.lastMessage(),
                  "This Record will be DELETED 30 days after the Display Date!\nAre you sure about this option?");
    }
    EXPECT_FALSE(form.chkDelete->isChecked());
    form.chkDelete->setFocus();
    QTest::keyClick(form.chkDelete, Qt::Key_Space); // asks nothing
    EXPECT_TRUE(form.chkDelete->isChecked());
    QTest::mouseClick(form.chkDelete, Qt::LeftButton, {}, QPoint(5, 5)); // unticking asks nothing
    EXPECT_FALSE(form.chkDelete->isChecked());
}

TEST_F(frmRecordTest, TheWebsiteButtonOpensOnlyWebAddresses)
{
    struct Case
    {
        const char* typed;
        const char* opened;
    };
    // An address without a scheme gets https in front, and one with http or https is kept exactly
    // as typed, capitals included. "bank.example:8443/x" shows that a host followed by a port must
    // not be taken for a scheme. Other schemes and blank text give an empty result, meaning there
    // is nothing to open.
    for (const Case c :
         {Case{"www.bank.example/pay", "https://www.bank.example/pay"},
          Case{"http://bank.example", "http://bank.example"}, Case{"HTTPS://bank.example", "HTTPS://bank.example"},
          Case{"bank.example:8443/x", "https://bank.example:8443/x"}, Case{"file:///etc/passwd", ""},
          Case{"javascript:alert(1)", ""}, Case{"  ", ""}})
        EXPECT_EQ(diary::websiteLink(c.typed), c.opened) << c.typed;

    diary::frmRecord& form = open("B", 0);
    testsupport::LaunchRecorder launched;
    form.txtWebsite->setText("bank.example");
    QTest::mouseClick(form.cmdWebsite, Qt::LeftButton);
    form.txtWebsite->setText("/usr/bin/xterm");
    QTest::mouseClick(form.cmdWebsite, Qt::LeftButton);
    form.txtWebsite->setText("smb://share/run.exe");
    // The third address has a scheme that is neither http nor https, so a message appears that
    // needs an answer. Nothing is added to the opened list, which therefore ends with two entries.
    testsupport::ScriptedAnswers script;
    script.answer(Answer::OK);
    QTest::mouseClick(form.cmdWebsite, Qt::LeftButton);
    EXPECT_EQ(launched.opened(), QStringList({"https://bank.example", "https:///usr/bin/xterm"}));
}

TEST_F(frmRecordTest, InfoShowsTheHelpFileOfTheMode)
{
    writeHomeFile("INFOBILLS.RTF", "{\\rtf1 Bills}");
    QStringList shown;
    // Stands in for the host's viewer and notes the path it is given. A second entry would mean
    // that the events window asked for a help file that does not exist.
    diary::diaryHost().showInfo = [&shown](const QString& path) { shown << path; };
    diary::frmRecord& bills = open("B", 0);
    QTest::mouseClick(bills.cmdInfo, Qt::LeftButton);
    close();
    diary::frmRecord& events = open("E", 0);
    QTest::mouseClick(events.cmdInfo, Qt::LeftButton); // no file: nothing
    EXPECT_EQ(shown, QStringList({homeFile("INFOBILLS.RTF")}));
}

TEST_F(frmRecordTest, TheFullTextPanelKeepsABoldWordThroughSavingAndReopening)
{
    diary::frmRecord& form = open("E", 0);
    form.show();
    QTest::mouseClick(form.cmdFullDetails, Qt::LeftButton);
    EXPECT_TRUE(form.panFullDetails->isVisible());
    form.rtbFullDetails->setPlainText("Call grandma today");
    // In "Call grandma today" the letters of "grandma" lie between positions 5 and 12. Setting the
    // second position with KeepAnchor selects exactly that word, so the bold style must not touch
    // its neighbours.
    QTextCursor word(form.rtbFullDetails->document());
    word.setPosition(5);
    word.setPosition(12, QTextCursor::KeepAnchor);
    form.rtbFullDetails->setTextCursor(word);
    const auto menu = common::buildRichTextMenu(*form.rtbFullDetails, "E", home());
    menu->findChild<QAction*>("mnuFontBold")->trigger();
    closeSaving();

    const auto stored = rows("SELECT [ID], [FULLEVENT] FROM [EVENTS]");
    ASSERT_EQ(stored.size(), 1);
    // The panel's text is stored as RTF, not as plain text, and that is what carries the bold
    // style to the next opening.
    EXPECT_TRUE(stored[0]["FULLEVENT"].toString().startsWith("{\\rtf"));
    diary::frmRecord& again = open("E", stored[0]["ID"].toLongLong(), false);
    EXPECT_EQ(again.rtbFullDetails->toPlainText(), "Call grandma today");
    QTextCursor cursor(again.rtbFullDetails->document());
    // charFormat() describes the character just before the cursor, so position 8 lies well inside
    // "grandma" and position 2 inside "Call". Reading away from the edges of the word keeps the
    // two results clear of each other.
    cursor.setPosition(8);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    cursor.setPosition(2);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
    again.show();
    QTest::mouseClick(again.cmdFullDetails, Qt::LeftButton);
    QTest::mouseClick(again.cmdFullDetails, Qt::LeftButton); // the button closes the open panel
    EXPECT_FALSE(again.panFullDetails->isVisible());
}

} // namespace

// ---- Texts are never lost ----

TEST_F(frmRecordTest, TextBoxesTakeNoMoreThanTheirFieldsHold)
{
    // The box is held as a pointer to member because each pass gets a new form; it is turned into
    // a real widget with form.*c.box once that form is open. The label is the name the message
    // uses, which for events differs from the field name.
    struct Case
    {
        const char* mode;
        QPlainTextEdit* diary::frmRecord::*box;
        const char* table;
        const char* field;
        int limit;
        const char* label;
    };
    for (const Case& c :
         {Case{"A", &diary::frmRecord::txtAppointment, "APPOINTMENTS", "APPOINTMENT", 255, "APPOINTMENT"},
          Case{"B", &diary::frmRecord::txtBill, "BILLS", "BILL", 100, "BILL"},
          Case{"E", &diary::frmRecord::txtEvent, "EVENTS", "EVENT", 250, "DETAILS"}}) {
        SCOPED_TRACE(c.mode);
        diary::frmRecord& form = open(c.mode, 0);
        QPlainTextEdit* box = form.*c.box;
        // Leaves room for two characters. An appointment box starts with 253 of 255, so the first
        // two of the four letters fit and the last two are refused, each with a message; hence the
        // two queued answers.
        const QString start(c.limit - 2, QLatin1Char('x'));
        QTest::keyClicks(box, start);
        const QString full = QStringLiteral("The box \"%1\" is too small for the data you tried to add. It holds at "
                                            "most %2 characters.")
                                 .arg(QLatin1String(c.label))
                                 .arg(c.limit);
        {
            // Each letter past the end is said, as the grids say it.
            testsupport::ScriptedAnswers script;
            script.answer(Answer::OK).answer(Answer::OK);
            // QTest::keyClicks passes characters on as Latin-1 and would lose these letters, so
            // each is sent as a key event carrying its own text. The text is what gets inserted;
            // the key code is the same for all.
            for (const QChar letter : QStringLiteral("山田ÜŠ")) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(letter));
                QApplication::sendEvent(box, &press);
            }
            EXPECT_EQ(script.lastMessage(), full);
        }
        EXPECT_EQ(box->toPlainText(), start + QStringLiteral("山田"));
        // A paste in the middle keeps what fits and leaves the rest of the text as it was.
        QTextCursor cursor = box->textCursor();
        // The box is full at this point, so nothing of the paste has room. Inserting first and
        // then cutting the end off would give the right length too, but would lose the last two
        // letters, which is why the ending is checked as well as the size.
        cursor.setPosition(1);
        box->setTextCursor(cursor);
        {
            testsupport::ScriptedAnswers script;
            script.answer(Answer::OK);
            box->insertPlainText(QStringLiteral("PASTED"));
            EXPECT_EQ(script.lastMessage(), full);
        }
        EXPECT_EQ(box->toPlainText().size(), c.limit);
        EXPECT_TRUE(box->toPlainText().endsWith(QStringLiteral("山田")));
        const QString shown = box->toPlainText();
        closeSaving();
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(c.table)))
                      .last()
                      .value(QLatin1String(c.field))
                      .toString(),
                  shown);
    }
}

TEST_F(frmRecordTest, ASaveThatIsRefusedKeepsTheTypedTextAndTheStoredRow)
{
    const qint64 id = insert("EVENTS", {{"DATE", at(2003, 12, 17)}, {"SUBJECT", "WORK"}, {"EVENT", "Meeting"}});
    diary::frmRecord& form = open("E", id);
    EXPECT_TRUE(form.txtDateTo->text().isEmpty()) << "no date shows blank";
    form.txtEvent->setPlainText(QStringLiteral("Meeting with Škoda"));
    // This text is no date, so the save is refused as a whole: the changed event text, though
    // valid by itself, must not reach the table either. The message names the field so the user
    // knows what to correct.
    form.txtDateTo->setText(QStringLiteral("abc"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::OK);
        form.cmdUpdate_Click();
        EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("Date To")));
    }
    EXPECT_EQ(form.txtEvent->toPlainText(), QStringLiteral("Meeting with Škoda"));
    EXPECT_EQ(rows("SELECT * FROM [EVENTS]").at(0).value("EVENT").toString(), QStringLiteral("Meeting"));
    // Closing asks whether to save, then that the save failed; No keeps the window and the text.
    {
        testsupport::ScriptedAnswers script;
        // The answers are used in order: Yes to saving, then No to closing after the save has
        // failed. Form_Unload returns false to say that the window has to stay.
        script.answer(Answer::Yes).answer(Answer::No);
        EXPECT_FALSE(form.Form_Unload());
    }
    EXPECT_EQ(form.txtEvent->toPlainText(), QStringLiteral("Meeting with Škoda"));
    form.txtDateTo->setText(QStringLiteral("19/12/2003"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        EXPECT_TRUE(form.Form_Unload());
    }
    // Keeps the whole row as it is after the good save, so the last check can show that the second
    // refused edit left no column changed.
    const QVariantMap stored = rows("SELECT * FROM [EVENTS]").at(0);
    EXPECT_EQ(stored.value("EVENT").toString(), QStringLiteral("Meeting with Škoda"));
    EXPECT_EQ(stored.value("DATETO").toString(), QStringLiteral("19/12/2003"));

    // Closing anyway writes nothing of the refused edit.
    close();
    diary::frmRecord& again = open("E", id);
    again.txtEvent->setPlainText(QStringLiteral("Changed"));
    again.txtDateTo->setText(QStringLiteral("abc"));
    {
        testsupport::ScriptedAnswers script;
        // The second Yes now accepts closing without the edit, so Form_Unload returns true even
        // though the save failed.
        script.answer(Answer::Yes).answer(Answer::Yes);
        EXPECT_TRUE(again.Form_Unload());
    }
    EXPECT_EQ(rows("SELECT * FROM [EVENTS]").at(0), stored);
}

TEST_F(frmRecordTest, AmountsAndTheScheduleListsShowTheirWholeText)
{
    const qint64 id = insert("BILLS", {{"DATE", at(2003, 12, 17)}, {"BILL", "Car"}, {"AMOUNT", 12345.5}});
    diary::frmRecord& form = open("B", id);
    form.show();
    // The bill has no repeat rule, so its panel starts out hidden. It has to be opened and the
    // window shown, because the helper below also demands that a box is visible.
    form.cmdSchedule_Click();
    EXPECT_EQ(form.txtAmount->text(), "12345.50");
    // Four pixels are added to the width of the text, since a line edit keeps a small margin
    // inside its frame and a box exactly as wide as the text would still cut it.
    const auto fits = [](const QLineEdit* box, const QString& text) {
        return box->isVisible() && box->contentsRect().width() >= box->fontMetrics().horizontalAdvance(text) + 4;
    };
    EXPECT_TRUE(fits(form.txtAmount, "12345.50"));
    EXPECT_TRUE(fits(form.cboDay->lineEdit(), "2nd"));
    EXPECT_TRUE(fits(form.cboWeekDay->lineEdit(), "Thu"));
    // The lists lie over the blank part of their option's caption, before "of each Month".
    EXPECT_GE(form.cboWeekDay->x(), form.cboDay->geometry().right());
    const QRadioButton& option = *form.optPeriod[3];
    // The size hint covers the button and its whole caption. Taking off the width of the closing
    // words gives the place where they begin, and the weekday list must end before it or it would
    // cover them.
    const int textEnd = option.x() + option.sizeHint().width();
    const int wordsWidth = option.fontMetrics().horizontalAdvance(QStringLiteral("of each Month"));
    EXPECT_GE(textEnd - wordsWidth, form.cboWeekDay->geometry().right());
    EXPECT_TRUE(option.text().endsWith(QStringLiteral("of each Month")));
    EXPECT_LE(option.geometry().right(), form.fraBill->contentsRect().right() + 1) << "not cut by the frame";
}

TEST_F(frmRecordTest, ATimeOfTheFieldsFullLengthIsShownWhole)
{
    // Cut at the left, "12:01:00 AM" showed as "2:01:00 AM".
    const qint64 id =
        insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "12:01:00 AM"}, {"APPOINTMENT", "Piano"}});
    diary::frmRecord& form = open("A", id);
    form.show();
    // The time has 11 characters, as many as the box accepts. The drop-down arrow takes its share
    // of the combo box, so the inner line edit is measured and not the whole control.
    QLineEdit* box = form.cboTime->lineEdit();
    ASSERT_EQ(box->text(), "12:01:00 AM");
    EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(QStringLiteral("12:00:00 PM")) + 4);
    // Nothing right of it is covered.
    EXPECT_LE(form.cboTime->geometry().right(), form.txtAppointment->geometry().right());
}

TEST_F(frmRecordTest, ATextCutToItsFieldIsSaidInEveryBoxWithAFieldSize)
{
    const qint64 id = appointment(16, "Dentist");
    diary::frmRecord& form = open("A", id);
    const QString full = QStringLiteral("The box \"APPOINTMENT\" is too small for the data you tried to add. It "
                                        "holds at most 255 characters.");
    // A long paste keeps what fits and says so; a second paste into the full box says so again.
    QTextCursor end = form.txtAppointment->textCursor();
    end.movePosition(QTextCursor::End);
    form.txtAppointment->setTextCursor(end);
    // "Dentist" has 7 characters, so the first paste adds 248 of its 961 and fills the box to 255.
    // The second finds no room at all and still has to give the message, since otherwise the text
    // would vanish unnoticed.
    for (int paste = 0; paste < 2; ++paste) {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::OK);
        form.txtAppointment->insertPlainText(QString(961, u'p'));
        EXPECT_EQ(script.lastMessage(), full) << paste;
        EXPECT_EQ(form.txtAppointment->toPlainText().size(), 255);
    }
    // A one-line box says it of a key typed into it when full, and of a paste it cuts; text that fits says nothing.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const struct
    {
        QLineEdit* box;
        const char* field;
        int size;
    } lines[] = {{form.cboTime->lineEdit(), "Time", 11}};
    for (const auto& l : lines) {
        SCOPED_TRACE(l.field);
        const QString message = QStringLiteral("The box \"%1\" is too small for the data you tried to add. It holds "
                                               "at most %2 characters.")
                                    .arg(QLatin1String(l.field))
                                    .arg(l.size);
        // Filled from code to exactly its limit, 11 characters, so the next key is the first one
        // that does not fit.
        l.box->setText(QString(l.size, u'1'));
        {
            testsupport::ScriptedAnswers script;
            script.answer(Answer::OK);
            QTest::keyClick(l.box, Qt::Key_2);
            EXPECT_EQ(script.lastMessage(), message);
        }
        l.box->clear();
        // Five characters more than fit: of 16 pasted, 11 stay and the message reports the cut.
        clipboard->setText(QString(l.size + 5, u'3'));
        {
            testsupport::ScriptedAnswers script;
            script.answer(Answer::OK);
            QTest::keySequence(l.box, QKeySequence::Paste);
            EXPECT_EQ(script.lastMessage(), message);
        }
        EXPECT_EQ(l.box->text(), QString(l.size, u'3'));
        l.box->clear();
        clipboard->setText(QStringLiteral("9"));
        {
            // No answer is queued because no message is expected: the pasted "9" and the typed "2"
            // both fit, giving "92".
            testsupport::ScriptedAnswers none;
            QTest::keySequence(l.box, QKeySequence::Paste);
            QTest::keyClick(l.box, Qt::Key_2);
        }
        EXPECT_EQ(l.box->text(), QStringLiteral("92"));
    }
    closeSaving();
}

// Escape on an edited appointment asks before anything is stored; an untouched editor closes at once.
TEST_F(frmRecordTest, EscapeAsksWhetherToSaveAnEditAndClosesAnUntouchedEditorAtOnce)
{
    const qint64 id = appointment(16, "Dentist");
    const QString question = QStringLiteral("This appointment is not saved yet. Do you want to save it?");
    // Lists each answer with its effect on the window and on the row. Yes has to come last,
    // because it changes the stored text that the other passes expect to find as "Dentist".
    const struct
    {
        Answer answer;
        bool closes;
        const char* stored;
    } cases[] = {
        {Answer::Cancel, false, "Dentist"},
        {Answer::No, true, "Dentist"},
        {Answer::Yes, true, "Dentist — ungespeichert"},
    };
    for (const auto& c : cases) {
        diary::frmRecord& form = open("A", id);
        form.show();
        form.txtAppointment->setFocus();
        QTextCursor end = form.txtAppointment->textCursor();
        end.movePosition(QTextCursor::End);
        form.txtAppointment->setTextCursor(end);
        for (const QChar letter : QStringLiteral(" — ungespeichert")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(form.txtAppointment, &press);
        }
        {
            testsupport::ScriptedAnswers script;
            script.answer(c.answer);
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_EQ(script.lastMessage(), question);
        }
        EXPECT_EQ(form.isVisible(), !c.closes);
        if (!c.closes) {
            EXPECT_TRUE(form.txtAppointment->toPlainText().endsWith(QStringLiteral("ungespeichert")))
                << "Cancel keeps the edit in the window";
            // After Cancel the window is still open with its edit, so it is dismissed here with
            // No. That leaves the row as it was for the next pass.
            testsupport::ScriptedAnswers script;
            script.answer(Answer::No);
            form.reject();
        }
        close();
        EXPECT_EQ(rows("SELECT [APPOINTMENT] FROM [APPOINTMENTS]")[0]["APPOINTMENT"].toString(),
                  QString::fromUtf8(c.stored));
    }
    diary::frmRecord& untouched = open("A", id);
    untouched.show();
    {
        // The script is empty because an editor without changes must close without a question,
        // even though its row was edited and saved in the pass before.
        testsupport::ScriptedAnswers none;
        QTest::keyClick(&untouched, Qt::Key_Escape);
    }
    EXPECT_FALSE(untouched.isVisible());
    close();
}

// No to "not saved yet" on an entry New made and nobody saved lets the whole entry go, as an untouched one is let
// go: no blank row stays behind. One saved before keeps what was saved.
TEST_F(frmRecordTest, NoToSavingANewEntryDropsTheRowNewWrote)
{
    const struct
    {
        const char* mode;
        const char* table;
    } cases[] = {{"A", "APPOINTMENTS"}, {"B", "BILLS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        diary::frmRecord& form = open(c.mode, 0);
        // The row is already in the table before any typing. That is what makes No more than a
        // matter of dropping the text: the row has to be deleted as well.
        ASSERT_EQ(rows(QStringLiteral("SELECT [ID] FROM [%1]").arg(QLatin1String(c.table))).size(), 1u);
        form.show();
        QPlainTextEdit* box = QLatin1String(c.mode) == QLatin1String("B") ? form.txtBill : form.txtAppointment;
        box->setFocus();
        for (const QChar letter : QStringLiteral("Abbruch")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(box, &press);
        }
        {
            testsupport::ScriptedAnswers script;
            script.answer(Answer::No);
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("is not saved yet")));
        }
        EXPECT_FALSE(form.isVisible());
        close();
        EXPECT_TRUE(rows(QStringLiteral("SELECT [ID] FROM [%1]").arg(QLatin1String(c.table))).isEmpty());
    }

    // Saved once, then edited: No keeps the saved entry.
    diary::frmRecord& form = open("B", 0);
    // The first text is saved and the second is not. Once saved, the entry no longer counts as
    // new, so No must go back to "Strom" and neither delete the row nor keep "Strom und Gas".
    form.txtBill->setPlainText(QStringLiteral("Strom"));
    form.cmdUpdate_Click();
    form.txtBill->setPlainText(QStringLiteral("Strom und Gas"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::No);
        form.reject();
    }
    close();
    const QList<QVariantMap> kept = rows("SELECT [BILL] FROM [BILLS]");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.at(0).value("BILL").toString(), QStringLiteral("Strom"));
}
