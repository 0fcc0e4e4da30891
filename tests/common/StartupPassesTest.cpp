/*
 * Runs the start-up passes over a main database made for each test and checks the rows they leave
 * behind. One pass moves overdue recurring appointments and bills forward; the other removes rows
 * marked for deletion and fills in the text of an appointment's time. A test inserts its rows,
 * calls a pass with a fixed day as today, and reads the rows back by ID, so the results do not
 * hang on the day the tests run. The last test goes through the call that runs both passes
 * together.
 */
#include "common/StartupPasses.h"

#include "DbFixture.h"

#include <gtest/gtest.h>

namespace {

using commontest::day;

class StartupPassesTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_data = makeDatabase(data::DatabaseFile::Main);
    }

    // Gives back the new row's ID, by which the test finds the row again after a pass. Both
    // periods are written even when they are 0; a test that needs a field left out inserts its row
    // directly.
    qint64 appointment(const QString& text, const QDateTime& date, int months, int days)
    {
        return insert(m_data, "APPOINTMENTS",
                      {{"APPOINTMENT", text}, {"DATE", date}, {"PeriodMonth", months}, {"PeriodDays", days}});
    }
    // A table name cannot be bound as a parameter, so it is put into the text, while the ID is
    // bound. The time of day is dropped here; a test that cares about it has to read the column
    // itself.
    QDate dateOf(const QString& table, qint64 id)
    {
        return scalar(m_data, QStringLiteral("SELECT [DATE] FROM [%1] WHERE [ID]=?").arg(table), {id})
            .toDateTime()
            .date();
    }
    // A failed assertion leaves only this helper. The test is marked as failed, but it goes on to
    // its next check.
    void roll(QDate today) { ASSERT_TRUE(common::RollForwardRecurring(m_data, today).ok()); }

    QString m_data;
};

TEST_F(StartupPassesTest, MonthlyEndOfMonthMovesOneStepPerStart)
{
    const qint64 id = appointment("Pay rent", day(2023, 1, 31), 1, 0);
    // A month after 31 January is cut to 28 February. That is still before 15 March, yet the row
    // waits there for the next call, since one call takes one step.
    roll(QDate(2023, 3, 15));
    EXPECT_EQ(dateOf("APPOINTMENTS", id), QDate(2023, 2, 28));
    roll(QDate(2023, 3, 15));
    EXPECT_EQ(dateOf("APPOINTMENTS", id), QDate(2023, 3, 28));
    roll(QDate(2023, 3, 15)); // not before today any more
    EXPECT_EQ(dateOf("APPOINTMENTS", id), QDate(2023, 3, 28));
    // The month is added to the stored 28 March. The 31st the row began with is no longer known,
    // so the result is 28 April and not 30 April.
    roll(QDate(2023, 5, 1));
    EXPECT_EQ(dateOf("APPOINTMENTS", id), QDate(2023, 4, 28)); // keeps the 28th
}

TEST_F(StartupPassesTest, WhichRowsMove)
{
    const QDate today(2024, 3, 2);
    const qint64 weekly = appointment("Gym", day(2024, 2, 10), 0, 7);
    // 1 March is past, so both periods are added in the same call: a month gives 1 April, and 7
    // days more give 8 April. The days are added although 1 April already lies after today.
    const qint64 both = appointment("Dentist", day(2024, 3, 1), 1, 7);
    // Only a date before today is overdue, so a row for today stays despite its monthly period.
    const qint64 dueToday = appointment("Today", day(2024, 3, 2), 1, 0);
    // Negative periods count as no period: the row is overdue and still stays where it is.
    const qint64 negative = appointment("Backwards", day(2024, 1, 1), -1, -7);
    const qint64 timed = appointment("With time", QDateTime(QDate(2024, 2, 1), QTime(9, 30), Qt::UTC), 1, 0);
    // The apostrophe would end a text literal in SQL pasted together from values, so this row
    // checks that such a text moves like the others.
    const qint64 quoted = appointment("Mum's birthday lunch", day(2024, 2, 1), 1, 0);
    const qint64 plain = appointment("One-off", day(2024, 1, 1), 0, 0);
    const qint64 bill = insert(m_data, "BILLS", {{"BILL", "Water"}, {"DATE", day(2024, 2, 1)}, {"PeriodDays", 14}});
    roll(today);
    EXPECT_EQ(dateOf("APPOINTMENTS", weekly), QDate(2024, 2, 17)); // one week per start
    EXPECT_EQ(dateOf("APPOINTMENTS", both), QDate(2024, 4, 8));    // month, then days from there
    EXPECT_EQ(dateOf("APPOINTMENTS", dueToday), QDate(2024, 3, 2));
    EXPECT_EQ(dateOf("APPOINTMENTS", negative), QDate(2024, 1, 1));
    EXPECT_EQ(dateOf("APPOINTMENTS", quoted), QDate(2024, 3, 1));
    EXPECT_EQ(dateOf("APPOINTMENTS", plain), QDate(2024, 1, 1));
    EXPECT_EQ(dateOf("BILLS", bill), QDate(2024, 2, 15));
    // The time of day goes when a row moves.
    EXPECT_EQ(scalar(m_data, "SELECT [DATE] FROM [APPOINTMENTS] WHERE [ID]=?", {timed}).toDateTime(), day(2024, 3, 1));
}

// A row does not move onto a day that already has a row with the same text, capitals or not. Here
// 15 January would become 15 February, which is taken.
TEST_F(StartupPassesTest, ExistingCopyOnTheNextDateKeepsTheRow)
{
    const qint64 id = appointment("Team Meeting", day(2024, 1, 15), 1, 0);
    appointment("TEAM MEETING", day(2024, 2, 15), 0, 0); // the editor's future copy, other capitals
    const qint64 other = appointment("Pay it's due", day(2024, 1, 15), 1, 0);
    appointment("Pay it's due", day(2024, 2, 15), 0, 0);
    // The blocked rows are still overdue after the first call, so the second one tries them again
    // and has to find the copies again.
    for (int start = 0; start < 2; ++start)
        roll(QDate(2024, 3, 1));
    EXPECT_EQ(dateOf("APPOINTMENTS", id), QDate(2024, 1, 15));
    EXPECT_EQ(dateOf("APPOINTMENTS", other), QDate(2024, 1, 15));
}

// The copies looked for lie at the first and the last day any due row can reach, and between them.
TEST_F(StartupPassesTest, CopiesOnTheFarthestReachableDaysStopTheirSteps)
{
    // Both steps are stopped separately. The month would lead to 15 February, which is taken, so
    // the days count from 15 January and lead to 22 January, which is taken too.
    const qint64 early = appointment("Gym", day(2024, 1, 15), 1, 7);
    appointment("GYM", day(2024, 2, 15), 0, 0); // stops the month step
    appointment("gym", day(2024, 1, 22), 0, 0); // stops the days from the row's own date: the first day reached
    // The month step to 20 March is free and is kept. Only the 7 days from there, to 27 March, are
    // refused.
    const qint64 late = appointment("Swim", day(2024, 2, 20), 1, 7);
    appointment("Swim", day(2024, 3, 27), 0, 0); // stops the days after the month step: the last day reached
    roll(QDate(2024, 3, 1));
    EXPECT_EQ(dateOf("APPOINTMENTS", early), QDate(2024, 1, 15));
    EXPECT_EQ(dateOf("APPOINTMENTS", late), QDate(2024, 3, 20));
}

// The undated row goes in first and has a period, so a pass that gave up on it could leave the
// later row unmoved.
TEST_F(StartupPassesTest, RowWithoutDateDoesNotStopThePass)
{
    insert(m_data, "APPOINTMENTS", {{"APPOINTMENT", "No date"}, {"PeriodMonth", 1}});
    const qint64 id = appointment("After it", day(2024, 1, 10), 1, 0);
    roll(QDate(2024, 3, 1));
    EXPECT_EQ(dateOf("APPOINTMENTS", id), QDate(2024, 2, 10));
}

TEST_F(StartupPassesTest, PurgeOnBothSidesOfTheDays)
{
    const QDate today(2024, 5, 31);
    struct Case
    {
        const char* table;
        QDateTime date;
        bool marked;
        // A marked row goes when more than this many days lie between its date and today; at
        // exactly this number it stays. With 0, yesterday's row goes and today's stays.
        int afterDays;
        bool gone;
    };
    // Whole days are counted, whatever the time. Noon on 30 April is 31 days before 31 May and
    // goes, while one minute past midnight on 1 May is 30 days before it and stays.
    const Case cases[] = {
        {"APPOINTMENTS", day(2024, 5, 30), true, 0, true},
        {"APPOINTMENTS", QDateTime(QDate(2024, 5, 30), QTime(23, 59), Qt::UTC), true, 0, true},
        {"APPOINTMENTS", day(2024, 5, 30), false, 0, false},
        {"APPOINTMENTS", day(2024, 5, 31), true, 0, false},
        {"APPOINTMENTS", day(2024, 6, 5), true, 0, false},
        {"BILLS", day(2024, 4, 30), true, 30, true},  // 31 days
        {"EVENTS", day(2024, 5, 1), true, 30, false}, // 30 days
        {"MESSAGES", QDateTime(QDate(2024, 4, 30), QTime(12, 0), Qt::UTC), true, 30, true},
        {"MESSAGES", QDateTime(QDate(2024, 5, 1), QTime(0, 1), Qt::UTC), true, 30, false},
    };
    for (const Case& c : cases) {
        const qint64 id = insert(m_data, c.table, {{"DATE", c.date}, {"Delete", c.marked}});
        ASSERT_TRUE(common::PurgeDeletedEntries(m_data, c.afterDays, today).ok());
        // A null value means that no row with this ID is left. Rows kept by earlier cases stay in
        // the database but do not disturb the lookup.
        const QVariant left = scalar(m_data, QStringLiteral("SELECT [ID] FROM [%1] WHERE [ID]=?").arg(c.table), {id});
        EXPECT_EQ(left.isNull(), c.gone) << c.table << " " << c.date.toString(Qt::ISODate).toStdString() << " after "
                                         << c.afterDays;
    }
}

// An event the diary shows every year counts its days from the occurrence nearest the start, not from its first date:
// the warning when it is marked speaks of the date shown.
TEST_F(StartupPassesTest, AYearlyEventCountsFromItsOccurrence)
{
    struct Case
    {
        QDate stored;
        const char* subject;
        bool recurring;
        QDate today;
        int afterDays;
        bool gone;
    };
    // For 10 March the occurrences around 15 December 2026 lie 280 days back and 85 days ahead;
    // the nearer one is still to come, so the row stays even with 0 days. For 10 July they lie 158
    // days back and 207 ahead, so the past one counts, and 158 is more than 30.
    const Case cases[] = {
        {QDate(1950, 12, 18), "BIRTHDAY", true, QDate(2026, 12, 15), 30, false}, // marked just before it
        {QDate(1950, 12, 18), "PARTY", true, QDate(2026, 12, 15), 30, false},
        {QDate(1950, 12, 18), "PARTY", true, QDate(2027, 1, 17), 30, false}, // 30 days after this year's
        {QDate(1950, 12, 18), "PARTY", true, QDate(2027, 1, 18), 30, true},
        {QDate(1950, 12, 18), "Birthday", false, QDate(2026, 12, 15), 30, false}, // a yearly subject
        {QDate(1950, 12, 18), "PARTY", false, QDate(2026, 12, 15), 30, true},     // shown once only
        {QDate(2010, 3, 10), "PARTY", true, QDate(2026, 12, 15), 0, false},       // next March is nearer
        {QDate(2010, 7, 10), "PARTY", true, QDate(2026, 12, 15), 30, true},       // July is past and nearer
        {QDate(2000, 2, 29), "PARTY", true, QDate(2027, 3, 1), 0, false},         // falls on 1 March
        {QDate(2000, 2, 29), "PARTY", true, QDate(2027, 3, 2), 0, true},
        {QDate(2026, 11, 1), "PARTY", true, QDate(2026, 12, 15), 30, true}, // its first date is the latest
    };
    for (const Case& c : cases) {
        const qint64 id = insert(m_data, "EVENTS",
                                 {{"DATE", day(c.stored.year(), c.stored.month(), c.stored.day())},
                                  {"SUBJECT", c.subject},
                                  {"Recurring", c.recurring},
                                  {"Delete", true}});
        ASSERT_TRUE(common::PurgeDeletedEntries(m_data, c.afterDays, c.today).ok());
        const QVariant left = scalar(m_data, "SELECT [ID] FROM [EVENTS] WHERE [ID]=?", {id});
        EXPECT_EQ(left.isNull(), c.gone) << c.stored.toString(Qt::ISODate).toStdString() << " " << c.subject << " on "
                                         << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(StartupPassesTest, TimeTextFilledOnceFromTheTime)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDateTime fiveAfterTwo(QDate(1899, 12, 30), QTime(14, 5), Qt::UTC);
    const qint64 fresh = insert(m_data, "APPOINTMENTS", {{"APPOINTMENT", "a"}, {"TIME", fiveAfterTwo}});
    // TimeUpdate is already set, which tells the pass to leave the text alone even though TIME
    // says 14:05.
    const qint64 edited =
        insert(m_data, "APPOINTMENTS",
               {{"APPOINTMENT", "b"}, {"TIME", fiveAfterTwo}, {"APPTIME", "9:00"}, {"TimeUpdate", true}});
    const qint64 noTime = insert(m_data, "APPOINTMENTS", {{"APPOINTMENT", "c"}, {"APPTIME", "10:15"}});
    const qint64 nothing = insert(m_data, "APPOINTMENTS", {{"APPOINTMENT", "d"}});
    ASSERT_TRUE(common::PurgeDeletedEntries(m_data, 0, QDate(2024, 1, 1), us).ok());

    // Reads the row anew at each call. The column names come back as keys in capitals, hence
    // TIMEUPDATE below.
    const auto row = [&](qint64 id) {
        return rows(m_data, "SELECT [APPTIME], [TimeUpdate] FROM [APPOINTMENTS] WHERE [ID]=?", {id}).value(0);
    };
    const QString filled = row(fresh).value("APPTIME").toString();
    // Locale data may put a narrow no-break space before PM, so it is made a plain one for the
    // comparison. The change is made on a copy, as the text itself is compared again after the
    // second run.
    EXPECT_EQ(QString(filled).replace(QChar(0x202F), u' '), "2:05:00 PM");
    EXPECT_TRUE(row(fresh).value("TIMEUPDATE").toBool());
    EXPECT_EQ(row(edited).value("APPTIME").toString(), "9:00"); // set in the editor: kept
    // No TIME: the pass is done with the row, and a time typed into the grid is never blanked.
    EXPECT_EQ(row(noTime).value("APPTIME").toString(), "10:15");
    EXPECT_TRUE(row(noTime).value("TIMEUPDATE").toBool());
    EXPECT_EQ(row(nothing).value("APPTIME"), QVariant(QString("")));
    EXPECT_TRUE(row(nothing).value("TIMEUPDATE").toBool());

    ASSERT_TRUE(common::PurgeDeletedEntries(m_data, 0, QDate(2024, 1, 1), us).ok());
    EXPECT_EQ(row(fresh).value("APPTIME").toString(), filled);
}

TEST_F(StartupPassesTest, MissingDatabaseIsAnError)
{
    EXPECT_FALSE(common::RollForwardRecurring(homeFile("NONE.MDB"), QDate(2024, 1, 1)).ok());
    EXPECT_FALSE(common::PurgeDeletedEntries(homeFile("NONE.MDB"), 0, QDate(2024, 1, 1)).ok());
}

TEST_F(StartupPassesTest, StartUpRunsBothPassesWithTheSetupDays)
{
    // With 10 days and 1 March 2024 as today, the message of 25 February is 5 days old and stays,
    // and the one of 1 February is 29 days old and goes.
    insert(m_data, "Setup", {{"DeleteAfterDays", 10}});
    const qint64 recent = insert(m_data, "MESSAGES", {{"DATE", day(2024, 2, 25)}, {"Delete", true}});
    const qint64 old = insert(m_data, "MESSAGES", {{"DATE", day(2024, 2, 1)}, {"Delete", true}});
    const qint64 monthly = appointment("Book club", day(2024, 2, 1), 1, 0);
    common::RunDiaryStartupPasses(m_data, QDate(2024, 3, 1));
    EXPECT_FALSE(scalar(m_data, "SELECT [ID] FROM [MESSAGES] WHERE [ID]=?", {recent}).isNull());
    EXPECT_TRUE(scalar(m_data, "SELECT [ID] FROM [MESSAGES] WHERE [ID]=?", {old}).isNull());
    EXPECT_EQ(dateOf("APPOINTMENTS", monthly), QDate(2024, 3, 1));
}

} // namespace
