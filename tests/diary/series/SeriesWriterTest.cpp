/*
 * Saves, moves, splits and deletes repeating bills and appointments in a real database file and
 * compares the rows that result. A test writes its starting rows, describes one of them as a
 * SeriesRecord, passes that to rebuildSeries or to planSeries and applySeriesPlan, and then reads
 * the table back. The record holds both the new values and the values as stored, and the
 * difference between them decides which later rows may change. The row being saved is the caller's
 * to write, so tests that change it run an UPDATE before the rebuild. Rows belong together by a
 * key kept in the table, which prepareKeys gives to older rows before anything relies on it.
 */
#include "diary/series/SeriesWriter.h"

#include "data/CreateDatabase.h"
#include "data/DatabaseRegister.h"
#include "data/SeriesKeys.h"
#include "data/SeriesSkips.h"
#include "dbsupport/DbFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace diary::series;

namespace {

// The day passed to the writer as today, so the expected dates do not depend on the clock. It also
// sets how far rows are written: a series of days running through December 2004 stops within that
// month, while a monthly one goes on to its first date in 2005.
const QDate kToday(2003, 12, 17);

// Gives each test a new main database in its own home folder and one open connection to it. The
// helpers that take the path work beside that connection, so what they read is what has reached
// the file.
class SeriesWriterTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        path = homeFile(QStringLiteral("ZELTO.MDB"));
        // The file has to exist before the engine opens it. A failed assertion here ends SetUp
        // with db still empty, and the test body is then not run.
        ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Main));
        auto opened = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(opened.ok());
        db.emplace(std::move(*opened));
    }

    void TearDown() override
    {
        // The connection is closed before the base class tears down the home folder that holds its
        // file, the reverse of the order in SetUp. Resetting an empty optional does nothing, so
        // this also works after a SetUp that stopped early.
        db.reset();
        TempHomeTest::TearDown();
    }

    // Returns the ID of the new row, which the tests put into a SeriesRecord or use later to check
    // that the row survived.
    qint64 add(const QString& table, const testdb::Row& row) { return testdb::insert(path, table, row); }

    // The dates of the rows with that text, in date order.
    QList<QDate> dates(const QString& table, const QString& field, const QString& text)
    {
        // Duplicates stay in the list, so its size is also the number of rows. That lets tests
        // check a count and the dates with the same helper.
        QList<QDate> out;
        // Table and field names cannot be bound, so they are put into the statement, while the
        // text is bound and may contain quotes. Ordering by ID after the date gives rows of one
        // day a fixed order, which comparing two lists needs.
        for (const QVariantMap& r : testdb::rows(
                 path, QStringLiteral("SELECT [DATE] FROM [%1] WHERE [%2]=? ORDER BY [DATE],[ID]").arg(table, field),
                 {text}))
            out.append(r.value(QStringLiteral("DATE")).toDateTime().date());
        return out;
    }

    // Builds a record for a bill saved without any edit: each stored value equals its new value. A
    // test then changes just the fields its edit is about. The function writes nothing, so the row
    // with this ID must already be in the table.
    SeriesRecord monthlyBill(qint64 id, QDate date, const QString& text)
    {
        SeriesRecord r;
        r.kind = Kind::Bill;
        r.id = id;
        r.date = date;
        r.text = text;
        r.rule.periodMonths = 1;
        r.amount = QStringLiteral("42.50");
        r.website = QStringLiteral("example.org");
        r.storedDate = date; // saved as it was stored
        // Copied after the rule is complete. A test that later changes r.rule has to set
        // storedRule too, unless the change of rule is itself the edit being tested.
        r.storedRule = r.rule;
        r.storedAmount = r.amount;
        r.storedWebsite = r.website;
        return r;
    }

    QString path;
    // Optional because the connection is opened in SetUp, not in the constructor, and because one
    // test has to close it and open it again around a rebuild of the file.
    std::optional<dao::Database> db;
};

// Midnight of the day, the form in which these tests write DATE. Queries that look for a row with
// [DATE]=? bind the same form, so the values compare equal.
QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

} // namespace

// A rebuild must give the same result when repeated. The second run finds the rows of the first
// and has to leave the same dates, neither doubling them nor moving them further.
TEST_F(SeriesWriterTest, SavingTwiceLeavesTheSameRows)
{
    const qint64 id = add(QStringLiteral("BILLS"), {{QStringLiteral("DATE"), at(2003, 12, 31)},
                                                    {QStringLiteral("BILL"), QStringLiteral("Rent")},
                                                    {QStringLiteral("PeriodMonth"), 1}});
    const SeriesRecord rent = monthlyBill(id, QDate(2003, 12, 31), QStringLiteral("Rent"));
    ASSERT_TRUE(rebuildSeries(*db, rent, kToday).ok());
    const QList<QDate> first = dates(QStringLiteral("BILLS"), QStringLiteral("BILL"), QStringLiteral("Rent"));
    ASSERT_TRUE(rebuildSeries(*db, rent, kToday).ok());
    EXPECT_EQ(dates(QStringLiteral("BILLS"), QStringLiteral("BILL"), QStringLiteral("Rent")), first);
    // The saved row, 24 months with the month-end drift, and one past the horizon.
    ASSERT_EQ(first.size(), 1 + 13);
    // Each date is counted from the one before, so a day lost to a short month does not come back:
    // 31 January gives 29 February, and from there the 29th is kept up to 29 January 2005. Twelve
    // dates in 2004 and that one make the 13 generated rows.
    EXPECT_EQ(first.at(1), QDate(2004, 1, 31));
    EXPECT_EQ(first.at(2), QDate(2004, 2, 29));
    EXPECT_EQ(first.last(), QDate(2005, 1, 29));

    // Leaving out the saved ID means the values come from a row the writer made. Day is worked out
    // for the row's own date: 31 January 2004 is a Saturday, while the saved 31 December 2003 was
    // a Wednesday.
    const QVariantMap generated = testdb::rows(path, QStringLiteral("SELECT * FROM [BILLS] WHERE [ID]<>?"), {id}).at(0);
    EXPECT_EQ(generated.value(QStringLiteral("AMOUNT")).toDouble(), 42.5);
    EXPECT_EQ(generated.value(QStringLiteral("WEBSITE")).toString(), QStringLiteral("example.org"));
    EXPECT_EQ(generated.value(QStringLiteral("PERIODMONTH")).toInt(), 1);
    EXPECT_EQ(generated.value(QStringLiteral("DAY")).toString(), QStringLiteral("Sat"));
    // Being paid belongs to a single occurrence, so a generated row starts unpaid.
    EXPECT_FALSE(generated.value(QStringLiteral("PAID")).toBool());
}

// Each starting row stands for one reason to be kept or removed: it is past, it is already paid,
// it is open and in the future, it has no rule, or it has a different text. Only the open future
// row of the old rhythm may go.
TEST_F(SeriesWriterTest, RebuildKeepsHistoryDoneRowsAndUnrelatedRows)
{
    const QString bills = QStringLiteral("BILLS");
    // Takes just the columns that decide a row's fate here. A months value of 0 writes a row
    // without a rule, which is a single bill even when its text equals that of a series.
    const auto bill = [&](QDateTime date, const QString& text, int months, bool paid) {
        return add(bills, {{QStringLiteral("DATE"), date},
                           {QStringLiteral("BILL"), text},
                           {QStringLiteral("PeriodMonth"), months},
                           {QStringLiteral("PAID"), paid}});
    };
    const qint64 past = bill(at(2003, 11, 10), QStringLiteral("Gas"), 1, false);
    const qint64 paidAhead = bill(at(2004, 1, 10), QStringLiteral("Gas"), 1, true);
    const qint64 oldFuture = bill(at(2004, 2, 10), QStringLiteral("Gas"), 1, false);
    const qint64 plain = bill(at(2004, 3, 10), QStringLiteral("GAS"), 0, false);
    const qint64 otherText = bill(at(2004, 3, 11), QStringLiteral("Gas bill"), 1, false);
    // The series moves from the 10th to the 20th, every 3 months: the user agreed, as the open row of the 10th is
    // not the 20th's. Without that nothing changes.
    const qint64 id = bill(at(2003, 12, 20), QStringLiteral("Gas"), 3, false);
    // One series, as a save of this version keeps it.
    ASSERT_TRUE(prepareKeys(*db, Kind::Bill).ok());
    // Needs the SeriesKey column, so prepareKeys runs first. The PeriodMonth condition keeps the
    // single bill 'GAS' out of the series, because the text comparison alone would match it as
    // well.
    ASSERT_TRUE(
        db->execute(QStringLiteral("UPDATE [BILLS] SET [SeriesKey]='gas' WHERE [BILL]='Gas' AND [PeriodMonth]<>0"))
            .ok());
    SeriesRecord gas = monthlyBill(id, QDate(2003, 12, 20), QStringLiteral("gas"));
    gas.rule.periodMonths = 3;
    // The stored rule is set to three months too, so the refusal that follows comes from the old
    // open row on the 10th and not from an edited rule.
    gas.storedRule = gas.rule;
    EXPECT_FALSE(rebuildSeries(*db, gas, kToday).ok());
    // The five are the four rows named 'Gas' and the single 'GAS'; 'Gas bill' is another text. An
    // unchanged count shows that the refused save neither removed nor added a row.
    EXPECT_EQ(dates(bills, QStringLiteral("BILL"), QStringLiteral("gas")).size(), 5u);
    // Carries the user's consent to replace open rows that do not fit the new dates. With it the
    // same call succeeds.
    gas.takeOver = true;
    ASSERT_TRUE(rebuildSeries(*db, gas, kToday).ok());

    // Compares IDs rather than dates, since a row removed and written again on the same day would
    // look unchanged by its date but would have lost its ID.
    QSet<qint64> kept;
    for (const QVariantMap& r : testdb::rows(path, QStringLiteral("SELECT [ID] FROM [BILLS]")))
        kept.insert(r.value(QStringLiteral("ID")).toLongLong());
    EXPECT_TRUE(kept.contains(past));
    EXPECT_TRUE(kept.contains(paidAhead));
    EXPECT_FALSE(kept.contains(oldFuture));
    EXPECT_TRUE(kept.contains(plain));
    EXPECT_TRUE(kept.contains(otherText));
    EXPECT_TRUE(kept.contains(id));
    // Text compares without letter case, as the database compares it.
    EXPECT_EQ(dates(bills, QStringLiteral("BILL"), QStringLiteral("gas")),
              (QList<QDate>{QDate(2003, 11, 10), QDate(2003, 12, 20), QDate(2004, 1, 10), QDate(2004, 3, 10),
                            QDate(2004, 3, 20), QDate(2004, 6, 20), QDate(2004, 9, 20), QDate(2004, 12, 20),
                            QDate(2005, 3, 20)}));
}

TEST_F(SeriesWriterTest, DaySeriesOfABillCopiesOnlyAFixedAmount)
{
    // The two passes use different texts, so the rows of the first pass are neither counted nor
    // changed in the second.
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        const QString text = fixed ? QStringLiteral("Fixed") : QStringLiteral("Loose");
        SeriesRecord r = monthlyBill(
            add(QStringLiteral("BILLS"), {{QStringLiteral("DATE"), at(2004, 12, 1)}, {QStringLiteral("BILL"), text}}),
            QDate(2004, 12, 1), text);
        // Assigns a whole new rule, so the one month set by monthlyBill does not remain beside the
        // 14 days. From 1 December this gives the 15th and the 29th; the next date, 12 January
        // 2005, is not written.
        r.rule = {.periodDays = 14};
        r.fixedAmount = fixed;
        ASSERT_TRUE(rebuildSeries(*db, r, kToday).ok());
        const QList<QVariantMap> rows = testdb::rows(
            path, QStringLiteral("SELECT * FROM [BILLS] WHERE [BILL]=? AND [ID]<>? ORDER BY [DATE]"), {text, r.id});
        ASSERT_EQ(rows.size(), 2); // 15 and 29 December
        // Without a fixed amount the copies start at 0, although the record holds 42.50. The
        // website stays empty in both passes, unlike in the monthly series of the first test,
        // which copies it.
        EXPECT_EQ(rows.at(0).value(QStringLiteral("AMOUNT")).toDouble(), fixed ? 42.5 : 0.0);
        EXPECT_EQ(rows.at(0).value(QStringLiteral("PERIODDAYS")).toInt(), 14);
        EXPECT_TRUE(rows.at(0).value(QStringLiteral("WEBSITE")).toString().isEmpty());
    }
}

TEST_F(SeriesWriterTest, QuotesInTheTextStayOneValue)
{
    // Placed directly in a statement, the apostrophe would end the string and the rest would be
    // read as a condition. The text has to stay one value in each statement of the save, the
    // delete and the queries here.
    const QString text = QStringLiteral("Tom's party' OR ''='");
    // The witness row: it has another text and a rule of its own. If the text were ever read as a
    // condition, the delete below could reach this row too.
    const qint64 other = add(QStringLiteral("APPOINTMENTS"), {{QStringLiteral("DATE"), at(2004, 5, 1)},
                                                              {QStringLiteral("APPOINTMENT"), QStringLiteral("Tom")},
                                                              {QStringLiteral("PeriodDays"), 7}});
    // The kind is left at its default, which is the appointment, as the rows expected in
    // APPOINTMENTS below show.
    SeriesRecord r;
    r.id = add(QStringLiteral("APPOINTMENTS"), {{QStringLiteral("DATE"), at(2004, 12, 7)},
                                                {QStringLiteral("APPOINTMENT"), text},
                                                {QStringLiteral("WeekNum"), QStringLiteral("1st")},
                                                {QStringLiteral("WeekDay"), QStringLiteral("Tue")}});
    r.date = QDate(2004, 12, 7);
    r.text = text;
    // The rule works with numbers, while the row stores '1st' and 'Tue'. The record therefore
    // needs both, the numbers to find the dates and the texts to copy into the new rows.
    r.rule = {.weekNum = weekNumber(u"1st"), .weekDay = weekdayNumber(u"Tue")};
    r.weekNumText = QStringLiteral("1st");
    r.weekDayText = QStringLiteral("Tue");
    r.appTime = QStringLiteral("09:00 am");
    ASSERT_TRUE(rebuildSeries(*db, r, kToday).ok());
    // Takes away the generated rows but not the row it is given, so one date remains. The rebuild
    // after it has to write the series again, which shows that a delete of this kind does not
    // block those dates for a later save.
    ASSERT_TRUE(deleteFutureOccurrences(*db, Kind::Appointment, r.id, r.date, kToday).ok());
    EXPECT_EQ(dates(QStringLiteral("APPOINTMENTS"), QStringLiteral("APPOINTMENT"), text),
              QList<QDate>{QDate(2004, 12, 7)});
    ASSERT_TRUE(rebuildSeries(*db, r, kToday).ok());
    // December 2004 and every first Tuesday of 2005, with the rule texts and the time.
    const QList<QVariantMap> rows = testdb::rows(
        path, QStringLiteral("SELECT * FROM [APPOINTMENTS] WHERE [APPOINTMENT]=? AND [ID]<>? ORDER BY [DATE]"),
        {text, r.id});
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.at(0).value(QStringLiteral("DATE")).toDateTime().date(), QDate(2005, 1, 4));
    EXPECT_EQ(rows.at(0).value(QStringLiteral("WEEKNUM")).toString(), QStringLiteral("1st"));
    EXPECT_EQ(rows.at(0).value(QStringLiteral("WEEKDAY")).toString(), QStringLiteral("Tue"));
    EXPECT_EQ(rows.at(0).value(QStringLiteral("APPTIME")).toString(), QStringLiteral("09:00 am"));
    EXPECT_EQ(testdb::rows(path, QStringLiteral("SELECT [ID] FROM [APPOINTMENTS] WHERE [ID]=?"), {other}).size(), 1);

    // Saved again as the member it now is: its later first Tuesdays are its own, so nothing is asked or refused.
    r.storedDate = r.date;
    // The stored fields were empty in the earlier saves. Filling them with the current values
    // tells the planner that nothing was edited, so the rows in place already agree with the
    // record.
    r.storedRule = r.rule;
    r.storedAppTime = r.appTime;
    r.storedWeekNumText = r.weekNumText;
    r.storedWeekDayText = r.weekDayText;
    const auto plan = planSeries(*db, r, kToday);
    ASSERT_TRUE(plan.ok());
    // planSeries works out the changes without applying them, so the test can see that there is no
    // question for the user and nothing to change or remove. The rebuild after it then keeps 13
    // rows, the saved one and 12 in 2005.
    EXPECT_FALSE(plan->asks());
    EXPECT_TRUE(plan->changed.isEmpty() && plan->removed.isEmpty());
    ASSERT_TRUE(rebuildSeries(*db, r, kToday).ok());
    EXPECT_EQ(dates(QStringLiteral("APPOINTMENTS"), QStringLiteral("APPOINTMENT"), text).size(), 13);
}

TEST_F(SeriesWriterTest, AFailedRebuildRollsBackAndReports)
{
    const qint64 id = add(QStringLiteral("BILLS"), {{QStringLiteral("DATE"), at(2003, 12, 20)},
                                                    {QStringLiteral("BILL"), QStringLiteral("Water")},
                                                    {QStringLiteral("PeriodMonth"), 1}});
    // Both rows are added before the trigger exists, as it refuses any insert into BILLS from then
    // on. This later row shows whether changes made before the failure are undone.
    add(QStringLiteral("BILLS"), {{QStringLiteral("DATE"), at(2004, 6, 20)},
                                  {QStringLiteral("BILL"), QStringLiteral("Water")},
                                  {QStringLiteral("PeriodMonth"), 1}});
    // ABORT undoes only the failing statement and leaves the surrounding transaction open. The
    // rebuild therefore has to roll back by itself and pass the error on.
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [BILLS] "
                                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"))
                    .ok());
    const dao::Status s = rebuildSeries(*db, monthlyBill(id, QDate(2003, 12, 20), QStringLiteral("Water")), kToday);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(dates(QStringLiteral("BILLS"), QStringLiteral("BILL"), QStringLiteral("Water")),
              (QList<QDate>{QDate(2003, 12, 20), QDate(2004, 6, 20)}));
    // A depth of 0 shows that no transaction was left open. One left behind would take in whatever
    // the connection writes next.
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_F(SeriesWriterTest, ARowWithoutARuleTouchesNothing)
{
    add(QStringLiteral("BILLS"), {{QStringLiteral("DATE"), at(2004, 6, 1)},
                                  {QStringLiteral("BILL"), QStringLiteral("Tax")},
                                  {QStringLiteral("PeriodMonth"), 1}});
    SeriesRecord r = monthlyBill(add(QStringLiteral("BILLS"), {{QStringLiteral("DATE"), at(2004, 1, 1)},
                                                               {QStringLiteral("BILL"), QStringLiteral("Tax")}}),
                                 QDate(2004, 1, 1), QStringLiteral("Tax"));
    // The text 0.4 gives no period the writer can use, so the record has no rule. The save still
    // reports success, and the June row of the same text, which does have a rule, is left as it
    // was.
    r.rule = {.periodMonths = periodNumber(u"0.4")};
    ASSERT_TRUE(rebuildSeries(*db, r, kToday).ok());
    EXPECT_EQ(dates(QStringLiteral("BILLS"), QStringLiteral("BILL"), QStringLiteral("Tax")).size(), 2);
}

TEST_F(SeriesWriterTest, SavingALaterOccurrenceKeepsTheEarlierOnesAndAMovedSeriesReplacesFromTheEarlierDate)
{
    const QString bills = QStringLiteral("BILLS");
    const auto bill = [&](QDateTime date, int amount) {
        return add(bills, {{QStringLiteral("DATE"), date},
                           {QStringLiteral("BILL"), QStringLiteral("Rates")},
                           {QStringLiteral("AMOUNT"), amount},
                           {QStringLiteral("PeriodMonth"), 3}});
    };
    const qint64 first = bill(at(2004, 1, 15), 80);
    const qint64 second = bill(at(2004, 4, 15), 80);
    bill(at(2004, 7, 15), 80);
    // Keyed before the row is written, as the editor's save keys a file an earlier version left.
    ASSERT_TRUE(prepareKeys(*db, Kind::Bill).ok());
    // A new amount from the second one on: the first, still open and in the future, stays as it was.
    SeriesRecord r = monthlyBill(second, QDate(2004, 4, 15), QStringLiteral("Rates"));
    r.rule.periodMonths = 3;
    r.storedRule = r.rule;
    // The stored amount of 80 against the new 95 marks the amount as the edit. The rule and the
    // date are the same on both sides, so no dates move.
    r.storedAmount = 80;
    r.amount = QStringLiteral("95");
    // Writes the saved row as the editor would, since the rebuild changes only the others. Without
    // this April would stay at 80 and the loop below, which starts at April, would fail.
    ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [BILLS] SET [AMOUNT]=95 WHERE [ID]=?"), {second}).ok());
    ASSERT_TRUE(rebuildSeries(*db, r, kToday).ok());
    // Reads the table anew at each call, and without a text filter, because this test keeps just
    // one series in BILLS.
    const auto amounts = [&] {
        QList<std::pair<QDate, double>> out;
        for (const QVariantMap& row :
             testdb::rows(path, QStringLiteral("SELECT [DATE],[AMOUNT] FROM [BILLS] ORDER BY [DATE]")))
            out.append({row.value(QStringLiteral("DATE")).toDateTime().date(),
                        row.value(QStringLiteral("AMOUNT")).toDouble()});
        return out;
    };
    const auto got = amounts();
    ASSERT_EQ(got.size(), 5); // January, April, July, October 2004, January 2005
    EXPECT_EQ(got.at(0), std::make_pair(QDate(2004, 1, 15), 80.0));
    // Starts at 1 to pass over January, which lies before the saved occurrence. July existed and
    // was changed, while October and January 2005 are new; all must have the new amount.
    for (qsizetype i = 1; i < got.size(); ++i)
        EXPECT_EQ(got.at(i).second, 95.0) << got.at(i).first.toString(Qt::ISODate).toStdString();

    // The first one moves to 1 February and the series with it: the open rows after 15 January go.
    r.id = first;
    r.date = QDate(2004, 2, 1);
    // The old date is needed because the row already has its new one. Rows are replaced from the
    // earlier of the two, 15 January, so the dates on the 15th in April, July, October and January
    // all make way for the quarterly dates from 1 February.
    r.movedFrom = QDate(2004, 1, 15);
    r.storedDate = r.movedFrom;
    r.takeOver = true; // the user said Yes to moving the series
    ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [BILLS] SET [DATE]=? WHERE [ID]=?"), {at(2004, 2, 1), first}).ok());
    ASSERT_TRUE(rebuildSeries(*db, r, kToday).ok());
    EXPECT_EQ(
        dates(bills, QStringLiteral("BILL"), QStringLiteral("Rates")),
        (QList<QDate>{QDate(2004, 2, 1), QDate(2004, 5, 1), QDate(2004, 8, 1), QDate(2004, 11, 1), QDate(2005, 2, 1)}));
}

// Two series may share a text: each is known by its key, so a save of one writes beside the other and never touches
// its rows, and a date one of them leaves out is its own.
TEST_F(SeriesWriterTest, TwoSeriesOfOneTextKeepTheirOwnRowsAndLeftOutDates)
{
    const QString bills = QStringLiteral("BILLS");
    const qint64 a = add(bills, {{QStringLiteral("DATE"), at(2004, 2, 15)},
                                 {QStringLiteral("BILL"), QStringLiteral("Gym")},
                                 {QStringLiteral("AMOUNT"), 30},
                                 {QStringLiteral("PeriodMonth"), 1}});
    SeriesRecord first = monthlyBill(a, QDate(2004, 2, 15), QStringLiteral("Gym"));
    first.amount = first.storedAmount = 30;
    ASSERT_TRUE(rebuildSeries(*db, first, kToday).ok());
    // Read back from the row because the writer chooses the key. An empty key would mean the row
    // is in no series, and the comparison with the second key would then prove little.
    const auto keyA = seriesKeyOf(*db, Kind::Bill, a);
    ASSERT_TRUE(keyA.ok());
    ASSERT_FALSE(keyA->isEmpty());

    // The second child's, on the 20th, of the same text: a series of its own, which touches none of the first's.
    const qint64 b = add(bills, {{QStringLiteral("DATE"), at(2004, 2, 20)},
                                 {QStringLiteral("BILL"), QStringLiteral("GYM")},
                                 {QStringLiteral("AMOUNT"), 25}});
    SeriesRecord second = monthlyBill(b, QDate(2004, 2, 20), QStringLiteral("GYM"));
    second.amount = second.storedAmount = 25;
    // Marks a row that had no rule until this save, which is why storedRule is emptied as well:
    // monthlyBill had filled it as if the row already repeated.
    second.startsSeries = true;
    second.storedRule = {};
    auto other = seriesSharingText(*db, second, kToday);
    ASSERT_TRUE(other.ok());
    // The series is found although one text is 'Gym' and the other 'GYM'. This is only an offer:
    // joining needs the found key in joinKey, and as that stays unset here, the rebuild gives the
    // row a key of its own.
    ASSERT_TRUE(other->has_value()) << "a new series of a text in use may join it";
    EXPECT_EQ((*other)->key, *keyA);
    ASSERT_TRUE(rebuildSeries(*db, second, kToday).ok()) << "kept apart, nothing to ask";
    const auto keyB = seriesKeyOf(*db, Kind::Bill, b);
    ASSERT_TRUE(keyB.ok());
    EXPECT_NE(*keyB, *keyA);
    // The day of the month tells the two series apart in the table without using their keys, so a
    // row written into the wrong series shows up as a wrong amount or a wrong count.
    const auto amountsOn = [&](int day) {
        QList<double> out;
        for (const QVariantMap& r :
             testdb::rows(path, QStringLiteral("SELECT [DATE],[AMOUNT] FROM [BILLS] ORDER BY [DATE]")))
            if (r.value(QStringLiteral("DATE")).toDateTime().date().day() == day)
                out << r.value(QStringLiteral("AMOUNT")).toDouble();
        return out;
    };
    // Twelve rows for each: February to December 2004 make eleven, and January 2005 is the
    // twelfth.
    EXPECT_EQ(amountsOn(15), QList<double>(12, 30.0));
    EXPECT_EQ(amountsOn(20), QList<double>(12, 25.0));

    // The first leaves out 15 March; the first's save from February writes it no more, the second's rows stay.
    auto march = testdb::rows(path, QStringLiteral("SELECT [ID] FROM [BILLS] WHERE [DATE]=?"), {at(2004, 3, 15)});
    ASSERT_EQ(march.size(), 1);
    // Runs while the row is still there, because the row's ID leads to its series. It records the
    // date as left out, and the DELETE that follows removes the row itself; without the record the
    // next save would write 15 March again.
    ASSERT_TRUE(
        leaveSeries(*db, Kind::Bill, march.at(0).value(QStringLiteral("ID")).toLongLong(), QDate(2004, 3, 15)).ok());
    ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [BILLS] WHERE [DATE]=?"), {at(2004, 3, 15)}).ok());
    first.amount = 32; // a new amount from February on, the row written first as the editor writes it
    ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [BILLS] SET [AMOUNT]=32 WHERE [ID]=?"), {a}).ok());
    ASSERT_TRUE(rebuildSeries(*db, first, kToday).ok());
    // Eleven instead of twelve, as March is missing, and all at 32: the February row through the
    // UPDATE above and the others through the rebuild.
    EXPECT_EQ(amountsOn(15), QList<double>(11, 32.0));
    EXPECT_EQ(amountsOn(20), QList<double>(12, 25.0));
    auto skipped = data::readSeriesSkips(*db, bills, *keyB);
    ASSERT_TRUE(skipped.ok());
    EXPECT_TRUE(skipped->dates.isEmpty()) << "the second series leaves nothing out";
}

// A file from before the key: its repeating rows take one key per text at first use, and the dates left out by text
// go with them.
TEST_F(SeriesWriterTest, RowsFromBeforeTheKeyTakeOneByTheirText)
{
    const QString bills = QStringLiteral("BILLS");
    // As an older version left them: the column there, no key in it (or no column yet, as the first use finds).
    ASSERT_TRUE(prepareKeys(*db, Kind::Bill).ok());
    ASSERT_TRUE(data::ensureSeriesSkipsTable(*db).ok());
    // An entry in the old form names the series by its text, as there was no key to refer to. It
    // has to be found later under the key that the rows of this text receive.
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO [SeriesSkips] ([TableName],[SeriesText],[SkipDate],[FromThen]) "
                                           "VALUES ('BILLS','Strom',?,0)"),
                            {at(2004, 3, 5)})
                    .ok());
    QList<qint64> strom;
    for (int month = 1; month <= 4; ++month) {
        // March gets no row because it is the date left out. April is written in capitals to show
        // that letter case does not split a series.
        if (month != 3)
            strom << add(bills,
                         {{QStringLiteral("DATE"), at(2004, month, 5)},
                          {QStringLiteral("BILL"), month == 4 ? QStringLiteral("STROM") : QStringLiteral("Strom")},
                          {QStringLiteral("PeriodMonth"), 1}});
    }
    const qint64 plain =
        add(bills, {{QStringLiteral("DATE"), at(2004, 1, 9)}, {QStringLiteral("BILL"), QStringLiteral("Strom")}});
    const qint64 gas = add(bills, {{QStringLiteral("DATE"), at(2004, 1, 9)},
                                   {QStringLiteral("BILL"), QStringLiteral("Gas")},
                                   {QStringLiteral("PeriodDays"), 30}});
    // Empties the column so that the rows look like those of an older file. No call to prepareKeys
    // follows, so the first read through seriesKeyOf has to give out the keys.
    ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [BILLS] SET [SeriesKey]=NULL")).ok());
    // A failed read gives '?' and not an empty string. Otherwise it would pass for a row without a
    // key in the check of the plain row below.
    const auto key = [&](qint64 id) { return seriesKeyOf(*db, Kind::Bill, id).valueOr(QStringLiteral("?")); };
    const QString k = key(strom.at(0));
    EXPECT_FALSE(k.isEmpty());
    EXPECT_EQ(key(strom.at(1)), k);
    EXPECT_EQ(key(strom.at(2)), k) << "letter case ignored, as the texts compare";
    EXPECT_TRUE(key(plain).isEmpty()) << "a row without a rule is in no series";
    EXPECT_FALSE(key(gas).isEmpty());
    EXPECT_NE(key(gas), k);
    auto skipped = data::readSeriesSkips(*db, bills, k);
    ASSERT_TRUE(skipped.ok());
    EXPECT_EQ(skipped->dates, (QSet<QDate>{QDate(2004, 3, 5)}));
}

// A repair, or the rebuild of a start, keeps what makes a series: each row's key and the dates each series leaves out.
// The diary table is rebuilt from its definition once (an older build's column there), and kept as it is once.
TEST_F(SeriesWriterTest, ARebuildKeepsEverySeriesKeyAndLeftOutDate)
{
    for (const bool tableChanged : {false, true}) {
        SCOPED_TRACE(tableChanged ? "table rebuilt, its rows carried over" : "table kept as it is");
        // Clears the rows of the previous pass, so both passes begin with an empty table and their
        // counts can be the same.
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [BILLS]")).ok());
        const QString bills = QStringLiteral("BILLS");
        const qint64 a = add(bills, {{QStringLiteral("DATE"), at(2004, 2, 15)},
                                     {QStringLiteral("BILL"), QStringLiteral("Piano")},
                                     {QStringLiteral("AMOUNT"), 30},
                                     {QStringLiteral("PeriodMonth"), 1}});
        SeriesRecord first = monthlyBill(a, QDate(2004, 2, 15), QStringLiteral("Piano"));
        first.amount = first.storedAmount = 30;
        ASSERT_TRUE(rebuildSeries(*db, first, kToday).ok());
        const qint64 b = add(bills, {{QStringLiteral("DATE"), at(2004, 2, 20)},
                                     {QStringLiteral("BILL"), QStringLiteral("Piano")},
                                     {QStringLiteral("AMOUNT"), 25}});
        SeriesRecord second = monthlyBill(b, QDate(2004, 2, 20), QStringLiteral("Piano"));
        second.amount = second.storedAmount = 25;
        second.startsSeries = true;
        second.storedRule = {};
        ASSERT_TRUE(rebuildSeries(*db, second, kToday).ok());
        const QString keyA = seriesKeyOf(*db, Kind::Bill, a).valueOr({});
        const QString keyB = seriesKeyOf(*db, Kind::Bill, b).valueOr({});
        ASSERT_FALSE(keyA.isEmpty());
        ASSERT_NE(keyA, keyB);
        // The first's occurrence of 15 March deleted alone.
        const auto march =
            testdb::rows(path, QStringLiteral("SELECT [ID] FROM [BILLS] WHERE [DATE]=?"), {at(2004, 3, 15)});
        ASSERT_EQ(march.size(), 1);
        ASSERT_TRUE(
            leaveSeries(*db, Kind::Bill, march.at(0).value(QStringLiteral("ID")).toLongLong(), QDate(2004, 3, 15))
                .ok());
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [BILLS] WHERE [DATE]=?"), {at(2004, 3, 15)}).ok());
        // A column the definition does not have makes the table differ from it, so the rebuild has
        // to create the table again and copy the rows. In the other pass the table already
        // matches.
        if (tableChanged) {
            dao::TableDef old(bills);
            dao::Field field(QStringLiteral("OldColumn"), dao::DataType::Long);
            ASSERT_TRUE(old.appendField(field).ok());
            ASSERT_TRUE(db->appendField(bills, old.fields().front()).ok());
        }
        // Taken after the deletion and the extra column, so it is the exact state the rebuild has
        // to reproduce. The IDs are included because a copied row with a new ID would no longer be
        // the one a record names.
        const QList<QVariantMap> before =
            testdb::rows(path, QStringLiteral("SELECT [ID],[DATE],[AMOUNT],[SeriesKey] FROM [BILLS] ORDER BY [ID]"));

        // The rebuild works on the file by its path, so the test's own connection is closed first.
        // It is opened again afterwards, which the checks and the next pass both need.
        db.reset();
        {
            testsupport::SafeUser noQuestions;
            data::RebuildOptions options;
            options.testMode = [] { return false; };
            ASSERT_EQ(data::CreateDatabase(data::databaseFileSpec(data::DatabaseFile::Main), path, 290, options),
                      data::RebuildResult::Rebuilt);
        }
        auto opened = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(opened.ok());
        db.emplace(std::move(*opened));

        EXPECT_EQ(
            testdb::rows(path, QStringLiteral("SELECT [ID],[DATE],[AMOUNT],[SeriesKey] FROM [BILLS] ORDER BY [ID]")),
            before);
        EXPECT_FALSE(db->fieldNames(bills).valueOr({}).contains(QStringLiteral("OldColumn"))) << "rebuilt when changed";
        auto skipped = data::readSeriesSkips(*db, bills, keyA);
        ASSERT_TRUE(skipped.ok());
        // A left-out date refers to its series by key, so it means something only if both the key
        // and the entry came through the rebuild. The save below tests the two together: March
        // must not come back.
        EXPECT_EQ(skipped->dates, (QSet<QDate>{QDate(2004, 3, 15)}));
        // The first's save from February after the repair: its own rows alone, 15 March left out.
        first.amount = 32;
        ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [BILLS] SET [AMOUNT]=32 WHERE [ID]=?"), {a}).ok());
        ASSERT_TRUE(rebuildSeries(*db, first, kToday).ok());
        const auto amountsOn = [&](int day) {
            QList<double> out;
            for (const QVariantMap& r :
                 testdb::rows(path, QStringLiteral("SELECT [DATE],[AMOUNT] FROM [BILLS] ORDER BY [DATE]")))
                if (r.value(QStringLiteral("DATE")).toDateTime().date().day() == day)
                    out << r.value(QStringLiteral("AMOUNT")).toDouble();
            return out;
        };
        EXPECT_EQ(amountsOn(15), QList<double>(11, 32.0));
        EXPECT_EQ(amountsOn(20), QList<double>(12, 25.0));
    }
}

// Every statement a series save runs on the diary's tables reads by an index: a save never walks the table, however
// long the diary. The statements are the ones the save prepared on its connection; their plans are the engine's own.
TEST_F(SeriesWriterTest, EveryStatementOfASeriesSaveReadsByAnIndex)
{
    for (const Kind kind : {Kind::Appointment, Kind::Bill}) {
        const QString table = tableOf(kind);
        const QString textField = textFieldOf(kind);
        SCOPED_TRACE(table.toStdString());
        // Rows of no series, which a walk of the table would step over, and series from before the key (one without
        // text), which the first save keys by their text.
        for (int i = 0; i < 50; ++i)
            add(table, {{QStringLiteral("DATE"), at(2004, 1 + i % 12, 1 + i % 28)},
                        {textField, i % 2 ? QStringLiteral("Klavier") : QStringLiteral("Zahnarzt")}});
        for (int month = 1; month <= 3; ++month)
            add(table, {{QStringLiteral("DATE"), at(2004, month, 5)},
                        {textField, month == 3 ? QStringLiteral("") : QStringLiteral("Geige")},
                        {QStringLiteral("PeriodMonth"), 1}});
        // Adds a row without a period and describes it as one that starts to repeat with this
        // save. The helper is shared by both kinds, so the kind is set again after monthlyBill.
        const auto start = [&](const QString& text, QDate date) {
            const qint64 id = add(table, {{QStringLiteral("DATE"), QDateTime(date, QTime(0, 0))}, {textField, text}});
            SeriesRecord r = monthlyBill(id, date, text);
            r.kind = kind;
            r.startsSeries = true;
            r.storedRule = {};
            return r;
        };
        SeriesRecord piano = start(QStringLiteral("Klavier"), QDate(2004, 1, 16));
        SeriesRecord violin = start(QStringLiteral("Geige"), QDate(2004, 1, 11));
        // Goes through pointers so that the changes at the end reach the two records and not
        // copies. After its first save a series is a stored one, and the later steps have to run
        // the statements for that case.
        for (SeriesRecord* r : {&piano, &violin}) {
            ASSERT_TRUE(seriesSharingText(*db, *r, kToday).ok());
            ASSERT_TRUE(rebuildSeries(*db, *r, kToday).ok());
            r->startsSeries = false;
            r->storedRule = r->rule;
        }
        // Saved again, renamed, renamed onto the other's text (and joined), an occurrence taken out, the rest deleted.
        SeriesRecord renamed = piano;
        renamed.oldText = piano.text;
        renamed.text = QStringLiteral("Klavier Anna");
        ASSERT_TRUE(seriesSharingText(*db, piano, kToday).ok());
        ASSERT_TRUE(seriesSharingText(*db, renamed, kToday).ok());
        // The plain rename is only planned, which is enough to prepare the statements that read
        // for it. The rename onto the other text is the one that is applied, so the statements
        // that write are covered there.
        ASSERT_TRUE(planSeries(*db, renamed, kToday).ok());
        SeriesRecord onto = piano;
        onto.oldText = piano.text;
        onto.text = violin.text;
        const auto other = seriesSharingText(*db, onto, kToday);
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other->has_value());
        // The key of the series found turns the rename into a joining of the two. Without it the
        // rows would share a text and remain separate series.
        onto.joinKey = (*other)->key;
        ASSERT_TRUE(laterOccurrences(*db, kind, onto.id, onto.date, kToday).ok());
        const auto joined = planSeries(*db, onto, kToday);
        ASSERT_TRUE(joined.ok());
        ASSERT_TRUE(applySeriesPlan(*db, *joined).ok());
        ASSERT_TRUE(leaveSeries(*db, kind, violin.id, violin.date).ok());
        ASSERT_TRUE(deleteFutureOccurrences(*db, kind, piano.id, piano.date, kToday).ok());
    }
    struct Statement
    {
        QString sql;
        qint64 fullScanSteps;
    };
    QList<Statement> statements;
    // The engine's list of statements prepared on this connection, each with the steps it spent in
    // full scans. It is copied into a list first, because the EXPLAIN calls below prepare
    // statements on the same connection and would change the list while it is being read.
    ASSERT_TRUE(db->forEachRow(QStringLiteral("SELECT sql, nscan FROM sqlite_stmt"), {}, [&](const dao::RowView& row) {
                      statements.append({row.text(0), row.integer(1)});
                  }).ok());
    int looked = 0;
    for (const Statement& st : std::as_const(statements)) {
        if (!st.sql.contains(QLatin1String("APPOINTMENTS"), Qt::CaseInsensitive) &&
            !st.sql.contains(QLatin1String("BILLS"), Qt::CaseInsensitive))
            continue;
        ++looked;
        // A write is planned as the read of the rows it writes.
        static const QRegularExpression write(
            QStringLiteral(R"(^(?:UPDATE (\[\w+\]) SET .*? |DELETE FROM (\[\w+\]) )(WHERE .*)$)"));
        QString read = st.sql;
        // For example 'UPDATE [BILLS] SET [AMOUNT]=? WHERE [ID]=?' becomes 'SELECT 1 FROM [BILLS]
        // WHERE [ID]=?'. Only one of the first two groups can match and the other is empty, so
        // joining them gives the table name.
        if (const QRegularExpressionMatch m = write.match(st.sql); m.hasMatch())
            read = QStringLiteral("SELECT 1 FROM %1 %2").arg(m.captured(1) + m.captured(2), m.captured(3));
        QStringList plan;
        // An insert is not a SELECT and has no plan here; it is judged only by its count of scan
        // steps.
        if (read.startsWith(QLatin1String("SELECT"))) {
            // One value for each placeholder left after the SET part was dropped. The values
            // themselves do not matter, since EXPLAIN QUERY PLAN describes the statement without
            // running it.
            const QVariantList unbound(read.count(u'?'), QVariant(QStringLiteral("x")));
            const dao::Status explained = db->forEachRow(QStringLiteral("EXPLAIN QUERY PLAN ") + read, unbound,
                                                         [&](const dao::RowView& row) { plan << row.text(3); });
            ASSERT_TRUE(explained.ok()) << read.toStdString() << ": " << explained.error().description.toStdString();
        }
        // Each step on the diary's tables finds its rows by a value (a key, a text, an ID), or walks only the index
        // of repeating rows still without a key, which holds none once they have one.
        static const QRegularExpression found(QStringLiteral(R"(^SEARCH (APPOINTMENTS|BILLS) USING .*\(.*=\?)"));
        static const QRegularExpression unkeyed(
            QStringLiteral(R"(^SCAN (APPOINTMENTS|BILLS) USING (COVERING )?INDEX engine_\w+_unkeyed$)"));
        // Walking the index of rows without a key is allowed but also counts as scan steps. The
        // step count is therefore held against a statement only when its plan has no such walk.
        const bool walksUnkeyed =
            std::any_of(plan.cbegin(), plan.cend(), [](const QString& step) { return unkeyed.match(step).hasMatch(); });
        // Looks at both the count and the plan, since a scan over few or no rows may leave the
        // count at 0. A search limited only by a range, such as (DATE>?), has no '=?' and counts
        // as a walk; steps such as sorting begin with neither word and are passed over.
        const bool walks =
            (st.fullScanSteps > 0 && !walksUnkeyed) || std::any_of(plan.cbegin(), plan.cend(), [](const QString& step) {
                return (step.startsWith(QLatin1String("SEARCH")) || step.startsWith(QLatin1String("SCAN"))) &&
                       !found.match(step).hasMatch() && !unkeyed.match(step).hasMatch();
            });
        EXPECT_FALSE(walks) << st.sql.toStdString() << "\n  full scan steps " << st.fullScanSteps << "\n  "
                            << plan.join(QStringLiteral("\n  ")).toStdString();
    }
    // Without this the test would also pass if the list of statements were empty and the loop had
    // checked nothing.
    EXPECT_GT(looked, 10);
}

// Rows an earlier version left are one series by their text and rule, and apart by the day of their period and their
// time or amount while both go on: a Yes at the save of one never removes the other's rows.
TEST_F(SeriesWriterTest, OldRowsOfOneTextAreKeyedByTheirRuleDayAndTimeOrAmount)
{
    // A row of dates at equal distances with one time or amount, as an earlier version would have
    // written it. Two runs in a case either overlap or follow one another, and that decides
    // between two series and one.
    struct Run
    {
        QDate first;
        int count;
        int days;      // a period of days, else monthly
        QString value; // the time, or the amount of a bill
    };
    struct Case
    {
        const char* name;
        Kind kind;
        QList<Run> runs;
        int series; // keys the runs end with
        bool told;  // rows that cannot be told apart
    };
    // Two runs that go on side by side stay apart, while a run that starts where the other ends
    // continues it. Twelve Mondays from 5 January end on 22 March, so the run from 29 March is the
    // same series with a new time. In the last case 29 February follows from 31 January, so the
    // change of day does not split the series.
    const QList<Case> cases{
        {"lessons on Mondays and on Thursdays",
         Kind::Appointment,
         {{QDate(2004, 1, 5), 20, 7, "03:00 pm"}, {QDate(2004, 1, 8), 20, 7, "06:00 pm"}},
         2,
         false},
        {"one day, two times",
         Kind::Appointment,
         {{QDate(2004, 1, 5), 20, 7, "03:00 pm"}, {QDate(2004, 1, 5), 20, 7, "06:00 pm"}},
         2,
         false},
        {"a time changed from April on, as the earlier version wrote it",
         Kind::Appointment,
         {{QDate(2004, 1, 5), 12, 7, "03:00 pm"}, {QDate(2004, 3, 29), 12, 7, "4:00:00 PM"}},
         1,
         false},
        {"the same time spelt two ways",
         Kind::Appointment,
         {{QDate(2004, 1, 5), 6, 7, "03:00 pm"}, {QDate(2004, 2, 16), 6, 7, "3:00:00 PM"}},
         1,
         false},
        {"two alike on the same dates",
         Kind::Appointment,
         {{QDate(2004, 1, 5), 10, 7, "03:00 pm"}, {QDate(2004, 1, 5), 10, 7, "03:00 pm"}},
         2,
         true},
        {"bills on the 18th and on the 3rd",
         Kind::Bill,
         {{QDate(2004, 1, 18), 12, 0, "40"}, {QDate(2004, 1, 3), 12, 0, "99"}},
         2,
         false},
        {"an amount changed from June on",
         Kind::Bill,
         {{QDate(2004, 1, 18), 5, 0, "40"}, {QDate(2004, 6, 18), 7, 0, "55"}},
         1,
         false},
        {"from the 31st to the 29th",
         Kind::Bill,
         {{QDate(2004, 1, 31), 1, 0, "40"}, {QDate(2004, 2, 29), 10, 0, "40"}},
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = tableOf(c.kind);
        ASSERT_TRUE(prepareKeys(*db, c.kind).ok());
        // Removes the rows of the case before, as all cases use the same text. The key column
        // stays, and the rows added below have no key in it.
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [%1]").arg(table)).ok());
        QList<QList<qint64>> ids;
        for (const Run& run : c.runs) {
            ids.append(QList<qint64>());
            QDate d = run.first;
            // The date is used before it is moved on, so a run has exactly count rows including
            // its first. Adding months keeps a shortened day: 29 February is followed by 29 March.
            for (int i = 0; i < run.count; ++i) {
                testdb::Row row{{QStringLiteral("DATE"), QDateTime(d, QTime(0, 0))},
                                {textFieldOf(c.kind), QStringLiteral("Swimming")},
                                {QStringLiteral("PeriodDays"), run.days},
                                {QStringLiteral("PeriodMonth"), run.days == 0 ? 1 : 0}};
                row.append({c.kind == Kind::Bill ? QStringLiteral("AMOUNT") : QStringLiteral("APPTIME"),
                            c.kind == Kind::Bill ? QVariant(run.value.toDouble()) : QVariant(run.value)});
                ids.last() << testdb::insert(*db, table, row);
                d = run.days > 0 ? d.addDays(run.days) : d.addMonths(1);
            }
        }
        QStringList told;
        // The list receives a report when rows cannot be told apart. Only the two identical runs
        // on the same dates are expected to fill it, and they still end with two keys.
        ASSERT_TRUE(data::prepareSeriesKeys(*db, table, &told).ok());
        EXPECT_EQ(!told.isEmpty(), c.told);
        QList<QSet<QString>> keysOfRuns;
        QSet<QString> all;
        for (const QList<qint64>& run : ids) {
            keysOfRuns.append(QSet<QString>());
            for (const qint64 id : run) {
                const QString key = seriesKeyOf(*db, c.kind, id).valueOr(QString());
                ASSERT_FALSE(key.isEmpty());
                keysOfRuns.last().insert(key);
                all.insert(key);
            }
        }
        EXPECT_EQ(all.size(), c.series);
        // Two keys in total would also result if rows had been swapped between the runs. One key
        // within each run rules that out. When one series is expected, the total alone is enough.
        if (c.series == 2) {
            EXPECT_EQ(keysOfRuns.at(0).size(), 1) << "each run one series";
            EXPECT_EQ(keysOfRuns.at(1).size(), 1);
        }
    }
}

// A diary from an earlier version with two lessons of one name: saving one with Yes leaves every row of the other.
TEST_F(SeriesWriterTest, SavingOneOfTwoOldSeriesOfOneTextLeavesTheOther)
{
    const QString table = QStringLiteral("APPOINTMENTS");
    QList<qint64> monday, thursday;
    for (int week = 0; week < 30; ++week) {
        // Both lessons have the same text and the same seven days, so only the weekday and the
        // time tell them apart. They are added in turn, so neither the order of the rows nor their
        // IDs separate them.
        monday << testdb::insert(
            *db, table,
            testdb::Row{{QStringLiteral("DATE"), QDateTime(QDate(2004, 1, 5).addDays(7 * week), QTime(0, 0))},
                        {QStringLiteral("APPOINTMENT"), QStringLiteral("Swimming")},
                        {QStringLiteral("APPTIME"), QStringLiteral("03:00 pm")},
                        {QStringLiteral("PeriodDays"), 7}});
        thursday << testdb::insert(
            *db, table,
            testdb::Row{{QStringLiteral("DATE"), QDateTime(QDate(2004, 1, 8).addDays(7 * week), QTime(0, 0))},
                        {QStringLiteral("APPOINTMENT"), QStringLiteral("Swimming")},
                        {QStringLiteral("APPTIME"), QStringLiteral("06:00 pm")},
                        {QStringLiteral("PeriodDays"), 7}});
    }
    // The file has no key column yet, as an earlier version left it.
    SeriesRecord r;
    r.kind = Kind::Appointment;
    r.id = monday.at(0);
    r.date = QDate(2004, 1, 5);
    r.text = QStringLiteral("Swimming");
    r.oldText = r.text;
    r.storedDate = r.date;
    r.rule.periodDays = 7;
    r.storedRule = r.rule;
    r.appTime = QStringLiteral("03:30 pm");
    // The stored time differs from the new one, which makes this an edit of the time. It also
    // gives the old time of the row, which places it with the Monday lesson and not with the
    // Thursday one.
    r.storedAppTime = QStringLiteral("03:00 pm");
    // The Yes of the user, which permits replacing rows. It must reach no further than the series
    // the saved row belongs to, even though the Thursday rows agree in text and rule.
    r.takeOver = true;
    ASSERT_TRUE(rebuildSeries(*db, r, kToday).ok());
    const QList<QVariantMap> left =
        testdb::rows(path, QStringLiteral("SELECT [ID] FROM [APPOINTMENTS] WHERE [APPTIME]='06:00 pm' ORDER BY [ID]"));
    ASSERT_EQ(left.size(), thursday.size()) << "the Thursday lesson's rows";
    // Equal IDs in the same order show that these are the same rows and not ones removed and
    // written again.
    for (qsizetype i = 0; i < left.size(); ++i)
        EXPECT_EQ(left.at(i).value("ID").toLongLong(), thursday.at(i));
    // The expected number comes from the table, so it holds however far beyond the 30 old Mondays
    // the save carries the series. The 1 taken off is the saved row, which still has 03:00 pm as
    // this test does not write it.
    EXPECT_EQ(testdb::rows(path, QStringLiteral("SELECT [ID] FROM [APPOINTMENTS] WHERE [APPTIME]='03:30 pm'")).size(),
              dates(table, QStringLiteral("APPOINTMENT"), QStringLiteral("Swimming")).size() - thursday.size() - 1)
        << "every later Monday, the saved row being the editor's to write";
}

// Rows an earlier version wrote on the family folder beside a series this version keyed with the same text stay a
// series of their own, and do not take that series' key.
TEST_F(SeriesWriterTest, OldRowsBesideAKeyedSeriesOfTheirTextTakeAKeyOfTheirOwn)
{
    const QString table = QStringLiteral("APPOINTMENTS");
    ASSERT_TRUE(prepareKeys(*db, Kind::Appointment).ok());
    // Inserts a weekly lesson with the given key, or with none for an empty QVariant. The column
    // must exist for that, which is why prepareKeys was called once before any row was added.
    const auto lesson = [&](QDate date, const char* time, const QVariant& key) {
        return testdb::insert(*db, table,
                              testdb::Row{{QStringLiteral("DATE"), QDateTime(date, QTime(0, 0))},
                                          {QStringLiteral("APPOINTMENT"), QStringLiteral("Swimming")},
                                          {QStringLiteral("APPTIME"), QString::fromLatin1(time)},
                                          {QStringLiteral("PeriodDays"), 7},
                                          {QStringLiteral("SeriesKey"), key}});
    };
    for (int week = 0; week < 10; ++week)
        lesson(QDate(2004, 1, 8).addDays(7 * week), "06:00 pm", QStringLiteral("thursday"));
    const qint64 beside = lesson(QDate(2004, 1, 5), "03:00 pm", QVariant());
    lesson(QDate(2004, 1, 12), "03:00 pm", QVariant());
    // 18 March is the Thursday after the last keyed one and has the same time, so by its date it
    // would fit the keyed series exactly. It is still expected to go with the other rows that have
    // no key.
    const qint64 after = lesson(QDate(2004, 3, 18), "06:00 pm", QVariant());
    ASSERT_TRUE(prepareKeys(*db, Kind::Appointment).ok());
    const QString besideKey = seriesKeyOf(*db, Kind::Appointment, beside).valueOr(QString());
    EXPECT_FALSE(besideKey.isEmpty());
    EXPECT_NE(besideKey, QStringLiteral("thursday"));
    EXPECT_EQ(seriesKeyOf(*db, Kind::Appointment, after).valueOr(QString()), besideKey)
        << "a later group of the old rows goes on as their series";
    // The keyed series still has its ten rows, so it neither took in an old row nor lost one of
    // its own.
    EXPECT_EQ(testdb::rows(path, QStringLiteral("SELECT [ID] FROM [APPOINTMENTS] WHERE [SeriesKey]='thursday'")).size(),
              10);
}
