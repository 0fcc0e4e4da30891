#include "DiaryFixture.h"
#include "common/StartupPasses.h"
#include "diary/frmRecord.h"
#include "platform/VbRuntime.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using dialogs::Answer;
using diarytest::at;

namespace {

class frmRecordScheduleTest : public diarytest::DiaryFixture
{
protected:
    QList<QDate> datesOf(const QString& sql)
    {
        QList<QDate> out;
        for (const QVariantMap& r : rows(sql))
            out.append(r.value(QStringLiteral("DATE")).toDateTime().date());
        return out;
    }
};

} // namespace

TEST_F(frmRecordScheduleTest, ApplyingAMonthOptionAndSavingWritesTheSeriesOnce)
{
    const qint64 id = insert(QStringLiteral("BILLS"), {{"DATE", at(2004, 10, 31)}, {"BILL", "Rates"}, {"AMOUNT", 80}});
    diary::frmRecord& form = open("B", id);
    form.cmdSchedule_Click();
    QTest::mouseClick(form.optPeriod[1], Qt::LeftButton);
    EXPECT_EQ(form.lblNextDate->text(), QStringLiteral("31/01/2005")) << "quarterly preview";
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        form.cmdApply_Click();
        EXPECT_EQ(script.calls().at(0).text, QStringLiteral("Do you want to Commence on 31/10/2004?"));
    }
    EXPECT_EQ(form.txtPeriodMonth->text(), QStringLiteral("3"));
    EXPECT_EQ(form.txtPeriodDays->text(), QStringLiteral("0"));
    form.cmdUpdate_Click();
    const QList<QDate> series{QDate(2004, 10, 31), QDate(2005, 1, 31)};
    EXPECT_EQ(datesOf("SELECT [DATE] FROM [BILLS] ORDER BY [DATE]"), series);
    EXPECT_EQ(rows("SELECT [AMOUNT] FROM [BILLS] ORDER BY [DATE]").at(1).value("AMOUNT").toDouble(), 80.0);

    // Paying the next one and saving the first again leaves both as they are.
    ASSERT_EQ(rows("SELECT [ID] FROM [BILLS]").size(), 2);
    {
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [BILLS] SET [PAID]=-1 WHERE [ID]<>?"), {id}).ok());
    }
    form.cmdUpdate_Click();
    EXPECT_EQ(datesOf("SELECT [DATE] FROM [BILLS] ORDER BY [DATE]"), series);
}

TEST_F(frmRecordScheduleTest, DeletingARecurringRowAsksAboutItsSeries)
{
    const auto appointment = [this](QDateTime date, int days) {
        return insert(QStringLiteral("APPOINTMENTS"), {{"DATE", date}, {"APPOINTMENT", "Swim"}, {"PeriodDays", days}});
    };
    const qint64 past = appointment(at(2003, 12, 10), 7);
    const qint64 shown = appointment(at(2003, 12, 24), 7);
    appointment(at(2003, 12, 31), 7);
    const qint64 plain = appointment(at(2004, 1, 7), 0);
    diary::frmRecord& form = open("A", shown);
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes).answer(Answer::Yes);
        form.cmdDelete_Click();
    }
    QSet<qint64> left;
    for (const QVariantMap& r : rows("SELECT [ID] FROM [APPOINTMENTS]"))
        left.insert(r.value("ID").toLongLong());
    EXPECT_EQ(left, (QSet<qint64>{past, plain})) << "history and the plain row stay";

    // A plain row is deleted after the one question, alone.
    diarytest::DiaryFixture::close();
    diary::frmRecord& again = open("A", plain);
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        again.cmdDelete_Click();
    }
    EXPECT_EQ(rows("SELECT [ID] FROM [APPOINTMENTS]").size(), 1);
}

TEST_F(frmRecordScheduleTest, CancelRestoresTheDateAndAMouseClickClearsTheRuleBoxes)
{
    const qint64 id =
        insert(QStringLiteral("APPOINTMENTS"),
               {{"DATE", at(2003, 12, 23)}, {"APPOINTMENT", "Club"}, {"WeekNum", "4th"}, {"WeekDay", "Tue"}});
    diary::frmRecord& form = open("A", id);
    EXPECT_TRUE(form.optPeriod[3]->isChecked());
    form.txtDate->setText(QStringLiteral("01/01/2004"));
    form.cmdCancel_Click();
    EXPECT_EQ(form.txtDate->text(), QStringLiteral("23/12/2003"));
    EXPECT_EQ(form.lblDay->text(), QStringLiteral("Tue"));

    // Saving the weekday rule writes the 4th Tuesday up to December of next year.
    form.txtAppointment->setPlainText(QStringLiteral("Club night"));
    form.cmdUpdate_Click();
    const QList<QDate> written = datesOf("SELECT [DATE] FROM [APPOINTMENTS] ORDER BY [DATE]");
    ASSERT_EQ(written.size(), 13);
    EXPECT_EQ(written.at(1), QDate(2004, 1, 27));
    EXPECT_EQ(written.last(), QDate(2004, 12, 28));

    form.cmdSchedule_Click();
    form.cmdSchedule_Click();
    QTest::mouseClick(form.optPeriod[4], Qt::LeftButton);
    EXPECT_TRUE(form.cboDay->currentText().isEmpty());
    EXPECT_TRUE(form.cboWeekDay->currentText().isEmpty());
    EXPECT_FALSE(form.optPeriod[3]->isChecked());
}

TEST_F(frmRecordScheduleTest, EverySaveCarriesTheTimeAndTheAmountToTheLaterOccurrences)
{
    const qint64 swim =
        insert(QStringLiteral("APPOINTMENTS"),
               {{"DATE", at(2003, 12, 17)}, {"APPOINTMENT", "Swim"}, {"APPTIME", "08:00 am"}, {"PeriodDays", 7}});
    diary::frmRecord& form = open("A", swim);
    form.cmdUpdate_Click();
    const int written = static_cast<int>(rows("SELECT [ID] FROM [APPOINTMENTS]").size());
    ASSERT_GT(written, 50);
    form.cboTime->setEditText(QStringLiteral("06:30 pm"));
    form.cmdUpdate_Click();
    const QList<QVariantMap> after = rows("SELECT [APPTIME] FROM [APPOINTMENTS]");
    EXPECT_EQ(after.size(), written);
    for (const QVariantMap& r : after)
        ASSERT_EQ(r.value("APPTIME").toString(), QStringLiteral("06:30 pm"));
    diarytest::DiaryFixture::close();

    const qint64 rates = insert(QStringLiteral("BILLS"),
                                {{"DATE", at(2003, 12, 20)}, {"BILL", "Rates"}, {"AMOUNT", 80}, {"PeriodMonth", 3}});
    diary::frmRecord& bill = open("B", rates);
    bill.cmdUpdate_Click();
    bill.txtAmount->setText(QStringLiteral("95"));
    bill.chkDelete->setChecked(true);
    bill.cmdUpdate_Click();
    const QList<QVariantMap> bills = rows("SELECT [AMOUNT],[Delete] FROM [BILLS]");
    ASSERT_EQ(bills.size(), 6);
    for (const QVariantMap& r : bills) {
        EXPECT_EQ(r.value("AMOUNT").toDouble(), 95.0);
        EXPECT_TRUE(r.value("DELETE").toBool());
    }
}

TEST_F(frmRecordScheduleTest, MovingAnOccurrenceAsksAndDeletesNothingPastOrPaid)
{
    const auto bill = [this](QDateTime date, bool paid) {
        return insert(QStringLiteral("BILLS"),
                      {{"DATE", date}, {"BILL", "Rates"}, {"AMOUNT", 80}, {"PeriodMonth", 3}, {"PAID", paid}});
    };
    const qint64 past = bill(at(2003, 9, 20), false);
    const qint64 first = bill(at(2003, 12, 20), false);
    const qint64 paid = bill(at(2004, 3, 20), true);
    const qint64 june = bill(at(2004, 6, 20), false);
    const qint64 september = bill(at(2004, 9, 20), false);
    const qint64 december = bill(at(2004, 12, 20), false);
    const auto ids = [this] {
        QSet<qint64> out;
        for (const QVariantMap& r : rows("SELECT [ID] FROM [BILLS]"))
            out.insert(r.value("ID").toLongLong());
        return out;
    };
    const QSet<qint64> all{past, first, paid, june, september, december};
    ASSERT_EQ(ids(), all);

    // This entry only: it leaves the series, nothing else changes, not even when the editor closes.
    diary::frmRecord& form = open("B", june);
    form.txtDate->setText(QStringLiteral("25/06/2004"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::No);
        form.cmdUpdate_Click();
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(script.calls().at(0).text.contains(QStringLiteral("this entry only")));
    }
    {
        testsupport::ScriptedAnswers none;
        diarytest::DiaryFixture::close();
    }
    EXPECT_EQ(ids(), all);
    const QVariantMap moved = rows(QStringLiteral("SELECT * FROM [BILLS] WHERE [ID]=%1").arg(june)).at(0);
    EXPECT_EQ(moved.value("DATE").toDateTime().date(), QDate(2004, 6, 25));
    EXPECT_EQ(moved.value("PERIODMONTH").toInt(), 0);

    // The whole series: the paid and the earlier rows stay, the series runs on from the new date, and the
    // navigator walks only rows that exist.
    diary::frmRecord& again = open("B", first);
    again.txtDate->setText(QStringLiteral("05/01/2004"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        again.cmdUpdate_Click();
    }
    EXPECT_EQ(datesOf("SELECT [DATE] FROM [BILLS] ORDER BY [DATE]"),
              (QList<QDate>{QDate(2003, 9, 20), QDate(2004, 1, 5), QDate(2004, 3, 20), QDate(2004, 4, 5),
                            QDate(2004, 6, 25), QDate(2004, 7, 5), QDate(2004, 10, 5), QDate(2005, 1, 5)}));
    EXPECT_EQ(again.dtaData.currentKey(), first);
    ASSERT_TRUE(again.dtaData.moveFirst());
    int walked = 1;
    while (again.dtaData.moveNext())
        ++walked;
    EXPECT_EQ(walked, 8);
    EXPECT_EQ(again.txtBill->toPlainText(), QStringLiteral("Rates"));
    {
        testsupport::ScriptedAnswers none;
        diarytest::DiaryFixture::close();
    }
}

// The row and its series are one write. A series rebuild that fails part way (the disk full at its last row, put
// here by a trigger) leaves the row as stored too: never a row with a new amount while its later occurrences
// keep the old one.
TEST_F(frmRecordScheduleTest, ARowAndItsSeriesAreWrittenTogetherOrNotAtAll)
{
    const qint64 rates = insert(QStringLiteral("BILLS"),
                                {{"DATE", at(2003, 12, 20)}, {"BILL", "Rates"}, {"AMOUNT", 80}, {"PeriodMonth", 1}});
    diary::frmRecord& form = open("B", rates);
    form.cmdUpdate_Click();
    const auto amounts = [this] {
        QList<double> out;
        for (const QVariantMap& r : rows("SELECT [AMOUNT] FROM [BILLS] ORDER BY [DATE]"))
            out << r.value("AMOUNT").toDouble();
        return out;
    };
    const QList<double> before = amounts();
    ASSERT_GT(before.size(), 12);
    ASSERT_EQ(before, QList<double>(before.size(), 80.0));
    const auto execute = [this](const QString& sql) {
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(sql).ok()) << sql.toStdString();
    };
    execute(QStringLiteral("CREATE TRIGGER [fail] BEFORE UPDATE ON [BILLS] WHEN NEW.[ID] = (SELECT MAX([ID]) FROM "
                           "[BILLS]) BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    form.txtAmount->setText(QStringLiteral("95"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::OK);
        form.cmdUpdate_Click();
        EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("The record could not be saved.")))
            << script.lastMessage().toStdString();
    }
    EXPECT_EQ(amounts(), before);
    EXPECT_EQ(form.txtAmount->text(), QStringLiteral("95")) << "what was typed stays for another try";

    execute(QStringLiteral("DROP TRIGGER [fail]"));
    form.cmdUpdate_Click();
    EXPECT_EQ(amounts(), QList<double>(before.size(), 95.0));
}

// A series is its rows whatever their text: correcting the text (and the amount) of one occurrence carries the
// change to the later open ones instead of writing a second series beside the first. History keeps its text, and
// the start's roll-forward does not move it onto the renamed dates.
TEST_F(frmRecordScheduleTest, ChangingTheTextOfAnOccurrenceCarriesTheWholeSeriesWithIt)
{
    for (const char* mode : {"A", "B"}) {
        SCOPED_TRACE(mode);
        const bool bill = QLatin1String(mode) == QLatin1String("B");
        const QString table = bill ? QStringLiteral("BILLS") : QStringLiteral("APPOINTMENTS");
        const QString field = bill ? QStringLiteral("BILL") : QStringLiteral("APPOINTMENT");
        const QString text = bill ? QStringLiteral("Miete") : QStringLiteral("Klavierstunde");
        testdb::Row history{{"DATE", at(2003, 11, 17)}, {field, text}, {"PeriodMonth", 1}};
        if (bill)
            history.append({QStringLiteral("AMOUNT"), 1299});
        insert(table, history);
        testdb::Row first{{"DATE", at(2003, 12, 17)}, {field, text}, {"PeriodMonth", 1}};
        if (bill)
            first.append({QStringLiteral("AMOUNT"), 1299});
        const qint64 id = insert(table, first);
        diary::frmRecord& form = open(mode, id);
        form.cmdUpdate_Click();
        const qsizetype written = rows(QStringLiteral("SELECT [ID] FROM [%1]").arg(table)).size();
        ASSERT_EQ(written, 15) << "history, the first and 13 later months";

        QPlainTextEdit* box = bill ? form.txtBill : form.txtAppointment;
        box->setPlainText(text + QStringLiteral(" bei Frau"));
        if (bill)
            form.txtAmount->setText(QStringLiteral("1300"));
        form.cmdUpdate_Click();
        diarytest::DiaryFixture::close();
        ASSERT_TRUE(common::RollForwardRecurring(dataPath, QDate(2003, 12, 18)).ok());

        const QList<QVariantMap> after = rows(QStringLiteral("SELECT * FROM [%1] ORDER BY [DATE]").arg(table));
        ASSERT_EQ(after.size(), written) << "one row a date";
        EXPECT_EQ(after.at(0).value(field.toUpper()).toString(), text) << "history keeps its text";
        EXPECT_EQ(after.at(0).value("DATE").toDateTime().date(), QDate(2003, 11, 17));
        for (qsizetype i = 1; i < after.size(); ++i) {
            EXPECT_EQ(after.at(i).value(field.toUpper()).toString(), text + QStringLiteral(" bei Frau")) << i;
            EXPECT_EQ(after.at(i).value("DATE").toDateTime().date(), QDate(2003, 12, 17).addMonths(int(i) - 1));
            if (bill) {
                EXPECT_EQ(after.at(i).value("AMOUNT").toDouble(), 1300.0) << i;
            }
        }
    }
}

// An occurrence deleted or moved as "this entry only" stays out of its series through every later save of the
// series and through the start's roll-forward; so does a series deleted from one occurrence on. A file made before
// the table of left-out dates existed gains it then.
TEST_F(frmRecordScheduleTest, AnOccurrenceDeletedAloneStaysDeletedThroughLaterSaves)
{
    {
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        auto defs = db->tableDefs();
        ASSERT_TRUE(defs.ok());
        if (defs->find(QStringLiteral("SeriesSkips"))) {
            ASSERT_TRUE(defs->remove(QStringLiteral("SeriesSkips")).ok()) << "an older file";
        }
    }
    insert(QStringLiteral("APPOINTMENTS"),
           {{"DATE", at(2003, 11, 15)}, {"APPOINTMENT", "Klavierstunde"}, {"PeriodMonth", 1}, {"MET", true}});
    const qint64 first = insert(QStringLiteral("APPOINTMENTS"),
                                {{"DATE", at(2003, 12, 15)}, {"APPOINTMENT", "Klavierstunde"}, {"PeriodMonth", 1}});
    diary::frmRecord& form = open("A", first);
    form.cmdUpdate_Click();
    const auto idOn = [this](QDate date) {
        const QList<QVariantMap> found = testdb::rows(
            dataPath, QStringLiteral("SELECT [ID] FROM [APPOINTMENTS] WHERE [DATE]=?"), {vb::makeDate(date)});
        return found.isEmpty() ? qint64(0) : found.at(0).value("ID").toLongLong();
    };
    const qint64 january = idOn(QDate(2004, 1, 15));
    ASSERT_NE(january, 0);
    diarytest::DiaryFixture::close();

    diary::frmRecord& one = open("A", january);
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes).answer(Answer::No);
        one.cmdDelete_Click();
        ASSERT_EQ(script.calls().size(), 2u);
        EXPECT_TRUE(script.calls().at(1).text.contains(QStringLiteral("this entry only")));
    }
    diarytest::DiaryFixture::close();
    EXPECT_EQ(idOn(QDate(2004, 1, 15)), 0);

    // March moves alone to the 20th.
    diary::frmRecord& march = open("A", idOn(QDate(2004, 3, 15)));
    march.txtDate->setText(QStringLiteral("20/03/2004"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::No);
        march.cmdUpdate_Click();
    }
    diarytest::DiaryFixture::close();

    // The first's time changes: the series is saved again.
    diary::frmRecord& again = open("A", first);
    again.cboTime->setEditText(QStringLiteral("04:00 pm"));
    again.cmdUpdate_Click();
    diarytest::DiaryFixture::close();
    EXPECT_EQ(idOn(QDate(2004, 1, 15)), 0) << "the deleted date stays empty";
    EXPECT_EQ(idOn(QDate(2004, 3, 15)), 0) << "the moved date stays empty";
    EXPECT_NE(idOn(QDate(2004, 3, 20)), 0);
    EXPECT_EQ(rows("SELECT [APPTIME] FROM [APPOINTMENTS] WHERE [APPTIME]='04:00 pm'").size(), 12u);

    // The next starts do not fill the gaps with the rows before them.
    ASSERT_TRUE(common::RollForwardRecurring(dataPath, QDate(2004, 1, 16)).ok());
    EXPECT_EQ(idOn(QDate(2004, 1, 15)), 0);
    EXPECT_NE(idOn(QDate(2003, 12, 15)), 0);

    // The whole series deleted from February on: no start brings it back, and the history stays.
    diary::frmRecord& february = open("A", idOn(QDate(2004, 2, 15)));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes).answer(Answer::Yes);
        february.cmdDelete_Click();
    }
    diarytest::DiaryFixture::close();
    ASSERT_TRUE(common::RollForwardRecurring(dataPath, QDate(2004, 1, 20)).ok());
    ASSERT_TRUE(common::RollForwardRecurring(dataPath, QDate(2004, 2, 20)).ok());
    QList<QDate> left;
    for (const QVariantMap& r : rows("SELECT [DATE] FROM [APPOINTMENTS] ORDER BY [DATE]"))
        left << r.value("DATE").toDateTime().date();
    EXPECT_EQ(left, (QList<QDate>{QDate(2003, 11, 15), QDate(2003, 12, 15), QDate(2004, 3, 20)}));
}

// Replicate on a repeating entry makes a copy dated today with its text and rule, a series of its own. Saving it asks
// whether it joins the original's series, naming what Yes replaces. No keeps the two series apart, the original as it
// was; Yes makes them one series on the copy's day, one row a date.
TEST_F(frmRecordScheduleTest, SavingACopyOfARepeatingEntryAsksWhetherItJoinsTheOriginalSeries)
{
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        {
            auto db = dao::Engine::instance().openDatabase(dataPath);
            ASSERT_TRUE(db.ok());
            ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [APPOINTMENTS]")).ok());
        }
        const qint64 first = insert(QStringLiteral("APPOINTMENTS"),
                                    {{"DATE", at(2003, 12, 20)}, {"APPOINTMENT", "Klavierstunde"}, {"PeriodMonth", 1}});
        diary::frmRecord& form = open("A", first);
        form.cmdUpdate_Click();
        const QList<QDate> original = datesOf("SELECT [DATE] FROM [APPOINTMENTS] ORDER BY [DATE]");
        ASSERT_EQ(original.size(), 14);
        {
            testsupport::ScriptedAnswers script;
            script.answer(Answer::Yes).answer(answer);
            form.cmdReplicate_Click();
            form.cmdUpdate_Click();
            ASSERT_EQ(script.calls().size(), 2u) << "the copy's save asks";
            EXPECT_EQ(
                script.calls().at(1).text,
                QStringLiteral("'Klavierstunde' is already the text of another repeating series: 14 appointments "
                               "'Klavierstunde' on the 20th, 20/12/2003–20/01/2005.\nJoin it? Yes makes them "
                               "one series from this appointment on, as this appointment is: it replaces 14 "
                               "appointments 'Klavierstunde' on the 20th, 20/12/2003–20/01/2005 with 13 "
                               "appointments 'Klavierstunde' on the 17th, 17/01/2004–17/01/2005. The series then "
                               "ends on 17/01/2005, not on 20/01/2005.\nNo keeps the two series apart.\nCancel saves "
                               "nothing."));
        }
        diarytest::DiaryFixture::close();
        QList<QDate> repeating;
        for (const QVariantMap& r : rows("SELECT * FROM [APPOINTMENTS] ORDER BY [DATE],[ID]")) {
            if (r.value("PERIODMONTH").toInt() != 0)
                repeating << r.value("DATE").toDateTime().date();
        }
        QList<QDate> copied;
        for (QDate d(2003, 12, 17); d <= QDate(2005, 1, 17); d = d.addMonths(1))
            copied << d;
        const QList<QVariantMap> keys =
            rows("SELECT COUNT(DISTINCT [SeriesKey]) AS [N] FROM [APPOINTMENTS] WHERE [SeriesKey] IS NOT NULL");
        if (answer == Answer::No) {
            QList<QDate> both = original + copied;
            std::sort(both.begin(), both.end());
            EXPECT_EQ(repeating, both) << "two series of one text, the original as it was";
            EXPECT_EQ(keys.at(0).value("N").toInt(), 2);
        } else {
            EXPECT_EQ(repeating, copied) << "one series on the copy's day from it on";
            EXPECT_EQ(keys.at(0).value("N").toInt(), 1);
        }
    }
}

// A series renamed and renamed back from a later occurrence (A, then B from February, then A again from April)
// keeps what it was: a date deleted alone stays deleted and the renamed months keep their text when the series is
// saved again from an earlier occurrence.
TEST_F(frmRecordScheduleTest, RenamingASeriesBackBringsNoDeletedDateBackAndDropsNone)
{
    const qint64 first = insert(QStringLiteral("APPOINTMENTS"),
                                {{"DATE", at(2003, 12, 20)}, {"APPOINTMENT", "Chor"}, {"PeriodMonth", 1}});
    const auto idOn = [this](QDate date) {
        const QList<QVariantMap> found = testdb::rows(
            dataPath, QStringLiteral("SELECT [ID] FROM [APPOINTMENTS] WHERE [DATE]=?"), {vb::makeDate(date)});
        return found.isEmpty() ? qint64(0) : found.at(0).value("ID").toLongLong();
    };
    const auto rename = [&](QDate date, const QString& text) {
        diary::frmRecord& form = open("A", idOn(date));
        form.txtAppointment->setPlainText(text);
        testsupport::ScriptedAnswers script;
        form.cmdUpdate_Click();
        EXPECT_TRUE(script.calls().empty()) << "a rename of the whole series asks nothing";
        diarytest::DiaryFixture::close();
    };
    open("A", first).cmdUpdate_Click();
    diarytest::DiaryFixture::close();
    {
        diary::frmRecord& march = open("A", idOn(QDate(2004, 3, 20)));
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes).answer(Answer::No);
        march.cmdDelete_Click();
        diarytest::DiaryFixture::close();
    }
    rename(QDate(2004, 2, 20), QStringLiteral("Chor neu"));
    rename(QDate(2004, 4, 20), QStringLiteral("Chor"));
    diary::frmRecord& december = open("A", first);
    december.cboTime->setEditText(QStringLiteral("07:30 pm"));
    december.cmdUpdate_Click();
    diarytest::DiaryFixture::close();

    QList<std::pair<QDate, QString>> got, want;
    for (const QVariantMap& r : rows("SELECT [DATE],[APPOINTMENT] FROM [APPOINTMENTS] ORDER BY [DATE]"))
        got.append({r.value("DATE").toDateTime().date(), r.value("APPOINTMENT").toString()});
    for (QDate d(2003, 12, 20); d <= QDate(2005, 1, 20); d = d.addMonths(1)) {
        if (d != QDate(2004, 3, 20))
            want.append({d, d == QDate(2004, 2, 20) ? QStringLiteral("Chor neu") : QStringLiteral("Chor")});
    }
    EXPECT_EQ(got, want);
}

// Two monthly bills of a household, one renamed onto the other's text: the save asks whether to join, naming both
// series. No keeps both as they are and takes the renamed one out of its own; a later amount change of the other asks
// nothing and touches only its own rows. Yes makes one series on the renamed one's day.
TEST_F(frmRecordScheduleTest, ARenameOntoAnotherSeriesTextAsksToJoinAndNoKeepsBothSeries)
{
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        {
            auto db = dao::Engine::instance().openDatabase(dataPath);
            ASSERT_TRUE(db.ok());
            ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [BILLS]")).ok());
        }
        const QString insurance = QStringLiteral("Versicherung Škoda Даль");
        for (const auto& [day, text, amount] :
             {std::tuple{16, insurance, 1350.50}, std::tuple{11, QStringLiteral("Bill 9999"), 109.0}}) {
            diary::frmRecord& form = open(
                "B", insert(QStringLiteral("BILLS"),
                            {{"DATE", at(2003, 12, day)}, {"BILL", text}, {"AMOUNT", amount}, {"PeriodMonth", 1}}));
            testsupport::ScriptedAnswers script; // a new series of a text of its own asks nothing
            form.cmdUpdate_Click();
            diarytest::DiaryFixture::close();
        }
        const auto idOn = [this](QDate date) {
            const QList<QVariantMap> found =
                testdb::rows(dataPath, QStringLiteral("SELECT [ID] FROM [BILLS] WHERE [DATE]=?"), {vb::makeDate(date)});
            return found.isEmpty() ? qint64(0) : found.at(0).value("ID").toLongLong();
        };
        diary::frmRecord& renamed = open("B", idOn(QDate(2004, 1, 16)));
        renamed.txtBill->setPlainText(QStringLiteral("Bill 9999"));
        {
            testsupport::ScriptedAnswers script;
            script.answer(answer);
            renamed.cmdUpdate_Click();
            ASSERT_EQ(script.calls().size(), 1u);
            const QString asked = script.calls().at(0).text;
            EXPECT_TRUE(asked.startsWith(QStringLiteral("'Bill 9999' is already the text of another repeating series: "
                                                        "13 bills 'Bill 9999' of 109.00 on the 11th, "
                                                        "11/01/2004–11/01/2005.\nJoin it?")))
                << asked.toStdString();
            EXPECT_TRUE(asked.contains(QStringLiteral("12 bills 'Versicherung Škoda Даль' of 1,350.50 on the 16th, "
                                                      "16/02/2004–16/01/2005")))
                << asked.toStdString();
            EXPECT_TRUE(
                asked.endsWith(QStringLiteral("No saves this entry only: it takes the new text and leaves its "
                                              "series, and both series stay as they are.\nCancel saves nothing.")));
            EXPECT_FALSE(asked.contains(QStringLiteral("date has changed")));
        }
        diarytest::DiaryFixture::close();

        // The household's own bill of 11 January: a new amount reaches its own later bills and nothing else. Joined,
        // the series' later bills are on the 16th: that is asked, and No changes this bill alone.
        diary::frmRecord& household = open("B", idOn(QDate(2004, 1, 11)));
        household.txtAmount->setText(QStringLiteral("110"));
        {
            testsupport::ScriptedAnswers script;
            if (answer == Answer::Yes)
                script.answer(Answer::No);
            household.cmdUpdate_Click();
            if (answer == Answer::Yes) {
                EXPECT_TRUE(script.lastMessage().startsWith(
                    QStringLiteral("This bill repeats, and its series has bills on dates its rule does not give.\nYes "
                                   "replaces 13 bills 'Bill 9999' of 1,350.50 on the 16th, 16/01/2004–16/01/2005")))
                    << script.lastMessage().toStdString();
            }
        }
        diarytest::DiaryFixture::close();
        QMap<QString, int> got; // "day text amount" -> rows
        for (const QVariantMap& r : rows("SELECT [DATE],[BILL],[AMOUNT] FROM [BILLS]"))
            ++got[QStringLiteral("%1 %2 %3")
                      .arg(r.value("DATE").toDateTime().date().day())
                      .arg(r.value("BILL").toString())
                      .arg(r.value("AMOUNT").toDouble(), 0, 'f', 2)];
        QMap<QString, int> want;
        if (answer == Answer::No) {
            want = {{QStringLiteral("11 Bill 9999 109.00"), 1},
                    {QStringLiteral("11 Bill 9999 110.00"), 13},
                    {QStringLiteral("16 Bill 9999 1350.50"), 1},
                    {QStringLiteral("16 ") + insurance + QStringLiteral(" 1350.50"), 13}};
        } else {
            // One series on the 16th from 16 January on, as the renamed bill is; the 11th up to its January bill.
            want = {{QStringLiteral("11 Bill 9999 109.00"), 1},
                    {QStringLiteral("11 Bill 9999 110.00"), 1},
                    {QStringLiteral("16 Bill 9999 1350.50"), 13},
                    {QStringLiteral("16 ") + insurance + QStringLiteral(" 1350.50"), 1}};
        }
        EXPECT_EQ(got, want);
    }
}

// An occurrence renamed onto another series' text as "this entry only" stays out of its series: saving the series
// again from its first occurrence, and the starts after, bring no second lesson to its date.
TEST_F(frmRecordScheduleTest, AnOccurrenceRenamedAloneStaysOutOfItsSeries)
{
    const QString lesson = QStringLiteral("Klavierstunde 山田 Škoda Даль 🎹");
    const qint64 first = insert(QStringLiteral("APPOINTMENTS"),
                                {{"DATE", at(2003, 12, 16)}, {"APPOINTMENT", lesson}, {"PeriodMonth", 1}});
    const qint64 violin = insert(QStringLiteral("APPOINTMENTS"),
                                 {{"DATE", at(2003, 12, 20)}, {"APPOINTMENT", "Geige"}, {"PeriodMonth", 1}});
    for (const qint64 id : {first, violin}) {
        open("A", id).cmdUpdate_Click();
        diarytest::DiaryFixture::close();
    }
    const QDate february(2004, 2, 16);
    const auto on = [this](QDate date) {
        return testdb::rows(dataPath, QStringLiteral("SELECT * FROM [APPOINTMENTS] WHERE [DATE]=?"),
                            {vb::makeDate(date)});
    };
    diary::frmRecord& form = open("A", on(february).at(0).value("ID").toLongLong());
    form.txtAppointment->setPlainText(QStringLiteral("Geige"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::No);
        form.cmdUpdate_Click();
        EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("No saves this entry only")));
    }
    diarytest::DiaryFixture::close();

    diary::frmRecord& again = open("A", first);
    again.cboTime->setEditText(QStringLiteral("04:00 pm"));
    {
        testsupport::ScriptedAnswers none;
        again.cmdUpdate_Click();
    }
    diarytest::DiaryFixture::close();
    ASSERT_TRUE(common::RollForwardRecurring(dataPath, QDate(2005, 3, 1)).ok());
    const QList<QVariantMap> there = on(february);
    ASSERT_EQ(there.size(), 1u) << "one lesson on 16 February";
    EXPECT_EQ(there.at(0).value("APPOINTMENT").toString(), QStringLiteral("Geige"));
    EXPECT_EQ(there.at(0).value("PERIODMONTH").toInt(), 0);
    EXPECT_EQ(rows("SELECT [ID] FROM [APPOINTMENTS] WHERE [APPTIME]='04:00 pm'").size(), 13u)
        << "the first and its later lessons but February";
    EXPECT_EQ(rows("SELECT [ID] FROM [APPOINTMENTS] WHERE [APPOINTMENT]='Geige' AND [PeriodMonth]<>0").size(), 14u)
        << "the violin's series as it was";
}

// Every series question says what Yes does, with the texts, counts, days and amounts of the rows it concerns, and
// speaks of a date only when one changed.
TEST_F(frmRecordScheduleTest, EverySeriesQuestionNamesWhatYesDoes)
{
    const qint64 first = insert(QStringLiteral("BILLS"),
                                {{"DATE", at(2003, 12, 5)}, {"BILL", "Strom"}, {"AMOUNT", 80}, {"PeriodMonth", 1}});
    open("B", first).cmdUpdate_Click();
    diarytest::DiaryFixture::close();
    const auto idOn = [this](QDate date) {
        return testdb::rows(dataPath, QStringLiteral("SELECT [ID] FROM [BILLS] WHERE [DATE]=?"), {vb::makeDate(date)})
            .at(0)
            .value("ID")
            .toLongLong();
    };
    // March and April take 88.00 from March on.
    diary::frmRecord& march = open("B", idOn(QDate(2004, 3, 5)));
    march.txtAmount->setText(QStringLiteral("88"));
    {
        testsupport::ScriptedAnswers none;
        march.cmdUpdate_Click();
    }
    diarytest::DiaryFixture::close();

    struct Case
    {
        const char* name;
        std::function<void(diary::frmRecord&)> edit;
        QString question;
    } cases[] = {
        {"an amount over later amounts of their own", [](diary::frmRecord& f) { f.txtAmount->setText("95"); },
         QStringLiteral("This bill repeats, and later bills of its series hold values of their own.\nYes replaces 2 "
                        "bills 'Strom' of 80.00 on the 5th, 05/01/2004–05/02/2004 and 11 bills 'Strom' of 88.00 on "
                        "the 5th, 05/03/2004–05/01/2005 with 13 bills 'Strom' of 95.00 on the 5th, "
                        "05/01/2004–05/01/2005.\nNo saves this entry only: it leaves its series, and the other bills "
                        "stay as they are.\nCancel saves nothing.")},
        {"a move", [](diary::frmRecord& f) { f.txtDate->setText("07/12/2003"); },
         QStringLiteral("This bill repeats and its date has changed from 05/12/2003 to 07/12/2003.\nYes replaces 2 "
                        "bills 'Strom' of 80.00 on the 5th, 05/01/2004–05/02/2004 and 11 bills 'Strom' of 88.00 on "
                        "the 5th, 05/03/2004–05/01/2005 with 13 bills 'Strom' of 80.00 on the 7th, "
                        "07/01/2004–07/01/2005.\nNo saves this entry only: it leaves its series, and the other bills "
                        "stay as they are.\nCancel saves nothing.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        diary::frmRecord& form = open("B", first);
        c.edit(form);
        testsupport::ScriptedAnswers script;
        script.answer(Answer::No);
        form.cmdUpdate_Click();
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_EQ(script.calls().at(0).text, c.question);
        form.cmdCancel_Click();
        (void)form.dtaData.refresh();
        diarytest::DiaryFixture::close();
        // No took the first bill out alone: put it back for the next case.
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(
            db->execute(QStringLiteral("UPDATE [BILLS] SET [DATE]=?,[AMOUNT]=80,[PeriodMonth]=1,[SeriesKey]="
                                       "(SELECT [SeriesKey] FROM [BILLS] WHERE [SeriesKey] IS NOT NULL LIMIT 1) "
                                       "WHERE [ID]=?"),
                        {at(2003, 12, 5), first})
                .ok());
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [SeriesSkips]")).ok());
    }

    // Deleting names the later open bills it removes with the shown one.
    diary::frmRecord& form = open("B", idOn(QDate(2004, 11, 5)));
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes).answer(Answer::Cancel);
    form.cmdDelete_Click();
    ASSERT_EQ(script.calls().size(), 2u);
    EXPECT_EQ(script.calls().at(1).text,
              QStringLiteral("This bill repeats.\nYes deletes it and the later bills of its series that are not yet "
                             "paid: 2 bills 'Strom' of 88.00 on the 5th, 05/12/2004–05/01/2005. Earlier and paid ones "
                             "are kept.\nNo deletes this entry only.\nCancel deletes nothing."));
}

// Escape or the window's close at a series save question answer Cancel: nothing is written and the editor keeps what
// was typed, at its Save as at its close.
TEST_F(frmRecordScheduleTest, CancelAtASeriesSaveQuestionWritesNothing)
{
    const auto bill = [this](QDateTime date, int amount) {
        return insert(QStringLiteral("BILLS"),
                      {{"DATE", date}, {"BILL", "Strom"}, {"AMOUNT", amount}, {"PeriodMonth", 1}});
    };
    const qint64 first = bill(at(2003, 12, 5), 80);
    diary::frmRecord& setup = open("B", first);
    setup.cmdUpdate_Click();
    diarytest::DiaryFixture::close();
    // A later bill holds an amount of its own: a new amount asks.
    {
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(
            db->execute(QStringLiteral("UPDATE [BILLS] SET [AMOUNT]=88 WHERE [DATE]=?"), {at(2004, 3, 5)}).ok());
    }
    const QList<QVariantMap> before = rows("SELECT * FROM [BILLS] ORDER BY [ID]");
    diary::frmRecord& form = open("B", first);
    form.txtAmount->setText(QStringLiteral("95"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Cancel);
        form.cmdUpdate_Click();
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(script.calls().back().text.endsWith(QStringLiteral("Cancel saves nothing.")));
    }
    EXPECT_EQ(rows("SELECT * FROM [BILLS] ORDER BY [ID]"), before);
    EXPECT_EQ(form.txtAmount->text(), QStringLiteral("95"));
    EXPECT_EQ(form.txtPeriodMonth->text(), QStringLiteral("1")) << "the rule as it was";

    // At the window's close: Yes to saving, then Cancel at the series question keeps the window open.
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes).answer(Answer::Cancel);
        EXPECT_FALSE(form.Form_Unload());
        ASSERT_EQ(script.calls().size(), 2u);
        EXPECT_TRUE(script.calls().back().text.endsWith(QStringLiteral("Cancel saves nothing.")));
    }
    EXPECT_EQ(rows("SELECT * FROM [BILLS] ORDER BY [ID]"), before);
    EXPECT_EQ(form.txtAmount->text(), QStringLiteral("95"));
}

// A copy dated on past a row of the series it may join: the headline names the first date the list replaces.
TEST_F(frmRecordScheduleTest, TheJoinQuestionOfACopyDatedOnNamesTheFirstDateItsListReplaces)
{
    const qint64 first = insert(QStringLiteral("APPOINTMENTS"),
                                {{"DATE", at(2003, 12, 20)}, {"APPOINTMENT", "Klavierstunde"}, {"PeriodMonth", 1}});
    diary::frmRecord& form = open("A", first);
    form.cmdUpdate_Click();
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes).answer(Answer::Cancel);
    form.cmdReplicate_Click();
    form.txtDate->setText(QStringLiteral("24/12/2003"));
    const QList<QVariantMap> before = rows("SELECT * FROM [APPOINTMENTS] ORDER BY [ID]");
    form.cmdUpdate_Click();
    ASSERT_EQ(script.calls().size(), 2u);
    const QString asked = script.calls().at(1).text;
    EXPECT_TRUE(asked.contains(QStringLiteral("Join it? Yes makes them one series from 20/12/2003 on, as this "
                                              "appointment is: it replaces 14 appointments 'Klavierstunde' on the "
                                              "20th, 20/12/2003–20/01/2005")))
        << asked.toStdString();
    EXPECT_EQ(rows("SELECT * FROM [APPOINTMENTS] ORDER BY [ID]"), before) << "Cancel wrote nothing";
}

// A monthly bill copied with Replicate, dated on and joined to the bill it copies: a join that leaves the series it
// joins ending sooner (a copy on another day, or every 30 days) names the new end in its question, and its last bill
// is removed only after that Yes; a copy on the same day keeps the end and says nothing of it.
TEST_F(frmRecordScheduleTest, AJoinThatEndsTheSeriesItJoinsSoonerSaysSo)
{
    struct Case
    {
        const char* date;
        const char* months;
        const char* days;
        const char* end; // as the join leaves it; empty: the end stays
    };
    for (const Case& c : {Case{"18/06/2004", "1", "0", ""}, Case{"05/06/2004", "1", "0", "05/01/2005"},
                          Case{"18/06/2004", "0", "30", "15/12/2004"}}) {
        SCOPED_TRACE(c.date + std::string(" ") + c.months + "/" + c.days);
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            {
                auto db = dao::Engine::instance().openDatabase(dataPath);
                ASSERT_TRUE(db.ok());
                ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [BILLS]")).ok());
            }
            const qint64 first = insert(QStringLiteral("BILLS"), {{"DATE", at(2003, 12, 18)},
                                                                  {"BILL", "Wasser"},
                                                                  {"AMOUNT", 42},
                                                                  {"FIXEDAMOUNT", true},
                                                                  {"PeriodMonth", 1}});
            diary::frmRecord& form = open("B", first);
            form.cmdUpdate_Click();
            ASSERT_EQ(datesOf("SELECT [DATE] FROM [BILLS] ORDER BY [DATE]").last(), QDate(2005, 1, 18));
            testsupport::ScriptedAnswers script;
            script.answer(Answer::Yes).answer(answer);
            form.cmdReplicate_Click();
            form.txtDate->setText(QLatin1String(c.date));
            form.txtPeriodMonth->setText(QLatin1String(c.months));
            form.txtPeriodDays->setText(QLatin1String(c.days));
            form.cmdUpdate_Click();
            ASSERT_EQ(script.calls().size(), 2u);
            const QString asked = script.calls().at(1).text;
            ASSERT_TRUE(asked.contains(QStringLiteral("Join it?"))) << asked.toStdString();
            const QString named = QStringLiteral("The series then ends on %1, not on 18/01/2005.").arg(c.end);
            EXPECT_EQ(asked.contains(named), *c.end != 0) << asked.toStdString();
            EXPECT_EQ(asked.contains(QStringLiteral("The series then ends")), *c.end != 0) << asked.toStdString();
            const QDate last = datesOf("SELECT [DATE] FROM [BILLS] ORDER BY [DATE]").last();
            EXPECT_EQ(last, answer == Answer::Yes && *c.end != 0
                                ? QDate::fromString(QLatin1String(c.end), QStringLiteral("dd/MM/yyyy"))
                                : QDate(2005, 1, 18));
            diarytest::DiaryFixture::close();
        }
    }
}
