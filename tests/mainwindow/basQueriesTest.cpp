/*
 * Checks the queries that list appointments, bills and events for a chosen period. The period
 * functions write the start and end texts and the three queries into an AppGlobals object, and the
 * fixtures' small readers run whichever query stands there at the moment, so a period must be set
 * before rows are read. Today's date is passed in, which keeps the expected rows the same on any
 * day. Events have tests of their own because yearly ones also show in years other than that of
 * their stored date. The end of the file covers reading a period text back and choosing the
 * default period.
 */
#include "mainwindow/basQueries.h"

#include "MainDbFixture.h"
#include "data/EngineIndexes.h"

#include <gtest/gtest.h>

using mainwindow::PeriodChoice;
using mainwindowtest::at;

namespace {

// Wednesday 17 December 2003.
const QDate kToday(2003, 12, 17);

// Fills the diary with 21 days around the edges of the weeks, months and years next to kToday, so
// that a bound one day off changes a list.
class PeriodQueriesTest : public mainwindowtest::MainDbFixture
{
protected:
    void SetUp() override
    {
        MainDbFixture::SetUp();
        // Fixes the form of the period texts, which the tests compare literally.
        g.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
        // One appointment and one bill a day, named by their date; on the boundaries of every period.
        QList<mainwindowtest::Row> appointmentRows;
        QList<mainwindowtest::Row> billRows;
        for (const char* day :
             {"2002-12-31", "2003-01-01", "2003-11-30", "2003-12-01", "2003-12-06", "2003-12-07", "2003-12-13",
              "2003-12-14", "2003-12-16", "2003-12-17", "2003-12-18", "2003-12-20", "2003-12-21", "2003-12-27",
              "2003-12-28", "2003-12-31", "2004-01-01", "2004-01-31", "2004-02-01", "2004-12-31", "2005-01-01"}) {
            const QDate date = QDate::fromString(QString::fromLatin1(day), Qt::ISODate);
            const QDateTime value = at(date.year(), date.month(), date.day());
            // The row's text is its own date, so the expected lists below can be read as dates.
            appointmentRows << mainwindowtest::Row{{"DATE", value}, {"APPTIME", "09:00 AM"}, {"APPOINTMENT", day}};
            billRows << mainwindowtest::Row{{"DATE", value}, {"BILL", day}, {"AMOUNT", 1.0}};
        }
        insertAll("APPOINTMENTS", appointmentRows);
        insertAll("BILLS", billRows);
    }

    // Runs the query as it stands in g at the time of the call, so the same reader follows each
    // change of period.
    QStringList appointments() { return column(g.AppointmentsQuery, "APPOINTMENT"); }
    QStringList bills() { return column(g.BillsQuery, "BILL"); }

    // A separate object and not the program's shared one, so a period set in one test does not
    // reach the next.
    data::AppGlobals g;
};

// A period and the names of the rows it must list.
struct PeriodCase
{
    PeriodChoice choice;
    QStringList rows; // in the query's order
};

TEST_F(PeriodQueriesTest, EveryPeriodListsItsDaysWithBothEnds)
{
    const QList<PeriodCase> cases = {
        {PeriodChoice::Today, {"2003-12-17"}},
        {PeriodChoice::Yesterday, {"2003-12-16"}},
        {PeriodChoice::Tomorrow, {"2003-12-18"}},
        {PeriodChoice::ThisWeek, {"2003-12-14", "2003-12-16", "2003-12-17", "2003-12-18", "2003-12-20"}},
        {PeriodChoice::LastWeek, {"2003-12-07", "2003-12-13"}},
        {PeriodChoice::NextWeek, {"2003-12-21", "2003-12-27"}},
        {PeriodChoice::ThisMonth,
         {"2003-12-01", "2003-12-06", "2003-12-07", "2003-12-13", "2003-12-14", "2003-12-16", "2003-12-17",
          "2003-12-18", "2003-12-20", "2003-12-21", "2003-12-27", "2003-12-28", "2003-12-31"}},
        {PeriodChoice::LastMonth, {"2003-11-30"}},
        {PeriodChoice::NextMonth, {"2004-01-01", "2004-01-31"}},
        {PeriodChoice::LastYear, {"2002-12-31"}},
        {PeriodChoice::NextYear, {"2004-01-01", "2004-01-31", "2004-02-01", "2004-12-31"}},
    };
    for (const PeriodCase& c : cases) {
        mainwindow::ApplyPeriod(g, c.choice, kToday);
        EXPECT_EQ(appointments(), c.rows) << int(c.choice);
        // For the bills the number of rows is compared, not their order.
        EXPECT_EQ(bills().size(), c.rows.size()) << int(c.choice);
    }

    // 15 of the 21 days lie in 2003; the first and last of them are the year's own ends.
    mainwindow::ApplyPeriod(g, PeriodChoice::ThisYear, kToday);
    EXPECT_EQ(appointments().size(), 15);
    EXPECT_EQ(appointments().first(), "2003-01-01");
    EXPECT_EQ(appointments().last(), "2003-12-31");

    // No period means no bounds: both texts are empty and the query binds nothing, so the full 21
    // rows come back.
    mainwindow::ApplyPeriod(g, PeriodChoice::All, kToday);
    EXPECT_TRUE(g.PeriodStart.isEmpty());
    EXPECT_TRUE(g.PeriodEnd.isEmpty());
    EXPECT_TRUE(g.AppointmentsQuery.params.isEmpty());
    EXPECT_EQ(appointments().size(), 21);
}

TEST_F(PeriodQueriesTest, PeriodTextsInTheirForms)
{
    // With the week starting on Sunday, the Wednesday in kToday gives Sunday 14 to Saturday 20.
    mainwindow::SetThisWeek(g, kToday);
    EXPECT_EQ(g.PeriodStart, "12/14/2003");
    EXPECT_EQ(g.PeriodEnd, "12/20/2003");
    mainwindow::SetLastYear(g, kToday);
    EXPECT_EQ(g.PeriodStart, "01/01/2002");
    // Day first although the short format puts the month first; it still reads as 31 December.
    EXPECT_EQ(g.PeriodEnd, "31/12/2002");
    // Shows that the end text is understood as a bound: the bill on the very last day of 2002 is
    // found.
    EXPECT_EQ(bills(), QStringList{"2002-12-31"});
    mainwindow::SetDayQueries(g, u"Tomorrow", kToday);
    EXPECT_EQ(g.PeriodStart, "12/18/2003");
    EXPECT_EQ(g.PeriodEnd, "12/18/2003");
}

TEST_F(PeriodQueriesTest, WeekStartsOnTheChosenDay)
{
    // The start day runs from 1 for Sunday to 7 for Saturday. When today comes before the start
    // day in the week, the week began in the days before: with 5, Thursday, the Wednesday is its
    // last day.
    const QList<std::pair<int, QStringList>> cases = {
        {2, {"2003-12-16", "2003-12-17", "2003-12-18", "2003-12-20", "2003-12-21"}}, // Monday 15 to Sunday 21
        {4, {"2003-12-17", "2003-12-18", "2003-12-20", "2003-12-21"}},               // today is the first day
        {5, {"2003-12-13", "2003-12-14", "2003-12-16", "2003-12-17"}},               // Thursday 11 to Wednesday 17
        {7, {"2003-12-13", "2003-12-14", "2003-12-16", "2003-12-17", "2003-12-18"}}, // Saturday 13 to Friday 19
        {0, {"2003-12-14", "2003-12-16", "2003-12-17", "2003-12-18", "2003-12-20"}}, // no day chosen: Sunday
    };
    for (const auto& [start, rows] : cases) {
        g.WeekStartDay = start;
        mainwindow::SetThisWeek(g, kToday);
        EXPECT_EQ(appointments(), rows) << start;
    }
    // The last case set 0, and SetThisWeek() has put 1, Sunday, in its place. The function changes
    // the setting as well as the period.
    EXPECT_EQ(g.WeekStartDay, 1);
}

TEST_F(PeriodQueriesTest, MonthEdges)
{
    // January's last month lies in the year before, and December's next month in the year after.
    mainwindow::SetLastMonth(g, QDate(2004, 1, 15));
    EXPECT_EQ(g.PeriodStart, "12/01/2003");
    EXPECT_EQ(g.PeriodEnd, "12/31/2003");
    mainwindow::SetNextMonth(g, QDate(2003, 12, 15));
    EXPECT_EQ(g.PeriodStart, "01/01/2004");
    EXPECT_EQ(g.PeriodEnd, "01/31/2004");
    mainwindow::SetThisMonth(g, QDate(2004, 2, 10));
    EXPECT_EQ(g.PeriodEnd, "02/29/2004");
    // February has no 31st, so stepping back from 31 March must still give the first and last day
    // of February.
    mainwindow::SetLastMonth(g, QDate(2003, 3, 31));
    EXPECT_EQ(g.PeriodStart, "02/01/2003");
    EXPECT_EQ(g.PeriodEnd, "02/28/2003");
}

TEST_F(PeriodQueriesTest, APeriodsQueriesCanBeHadWithoutChangingThePeriodShown)
{
    mainwindow::SetThisWeek(g, kToday);
    // A copy of the state as displayed, both to apply other periods to and to compare g with
    // afterwards.
    const data::AppGlobals shown = g;
    for (const PeriodChoice choice : {PeriodChoice::Today, PeriodChoice::NextWeek, PeriodChoice::LastMonth,
                                      PeriodChoice::NextMonth, PeriodChoice::ThisYear, PeriodChoice::All}) {
        data::AppGlobals applied = shown;
        mainwindow::ApplyPeriod(applied, choice, kToday);
        // Applying the period to a copy gives the expected queries. The array holds them in the
        // order appointments, bills, events.
        const std::array<data::SqlQuery, 3> expected{applied.AppointmentsQuery, applied.BillsQuery,
                                                     applied.EventsQuery};
        EXPECT_EQ(mainwindow::periodQueries(g, choice, kToday), expected) << static_cast<int>(choice);
        // Asking for another period's queries must leave the texts and queries in g as they were.
        EXPECT_EQ(g.PeriodStart, shown.PeriodStart);
        EXPECT_EQ(g.PeriodEnd, shown.PeriodEnd);
        EXPECT_EQ(g.AppointmentsQuery, shown.AppointmentsQuery);
        EXPECT_EQ(g.EventsQuery, shown.EventsQuery);
    }
}

TEST_F(PeriodQueriesTest, RowsOrderedAsEachListWants)
{
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "Alpha"}});
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "Beta"}});
    // A date carrying a time of day still belongs to its day.
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 20, 15, 30)}, {"APPTIME", "03:30 PM"}, {"APPOINTMENT", "Late"}});
    mainwindow::SetDayQueries(g, u"Today", kToday);
    // Rows at the same time come back as Beta, Alpha, the reverse of both their insertion and
    // their alphabet. The 09:00 row follows, so the time counts first.
    EXPECT_EQ(appointments(), (QStringList{"Beta", "Alpha", "2003-12-17"}));
    // The week ends on the 20th, and the row dated that day at 15:30 must not fall out behind an
    // end bound at midnight.
    mainwindow::SetThisWeek(g, kToday);
    EXPECT_EQ(appointments(), (QStringList{"2003-12-14", "2003-12-16", "Beta", "Alpha", "2003-12-17", "2003-12-18",
                                           "2003-12-20", "Late"}));
}

TEST_F(PeriodQueriesTest, ADaysAppointmentsFollowTheTimeOfDayNotTheText)
{
    // Sorted as text, "01:23 am" would come before "12:55 am", which is 55 minutes past midnight,
    // and "02:00 pm" before "08:00 am". The mixed case and the 24-hour time must fit in too.
    for (const char* time : {"02:00 pm", "08:00 am", "12:55 am", "01:23 am", "All Day", "12:30 PM", "14:45", ""})
        insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", time}, {"APPOINTMENT", time}});
    // Texts that are no time come first; the day's own row is at 09:00 AM.
    const QStringList expected{"All Day",  "",         "12:55 am", "01:23 am", "08:00 am",
                               "09:00 AM", "12:30 PM", "02:00 pm", "14:45"};
    mainwindow::SetDayQueries(g, u"Today", kToday);
    EXPECT_EQ(column(g.AppointmentsQuery, "APPTIME"), expected);
    mainwindow::SetThisWeek(g, kToday);
    // The rows of the 14th and the 16th come first in this week, so today's rows begin at index 2.
    EXPECT_EQ(column(g.AppointmentsQuery, "APPTIME").mid(2, expected.size()), expected);
}

TEST_F(PeriodQueriesTest, UnknownDayNameKeepsTheDay)
{
    // A known day is set first, so that there is a period for the unknown name to leave in place.
    // Names match with their case, and "today" is not "Today".
    mainwindow::SetDayQueries(g, u"Yesterday", kToday);
    mainwindow::SetDayQueries(g, u"today", kToday);
    EXPECT_EQ(g.PeriodStart, "12/16/2003");
    EXPECT_EQ(appointments(), QStringList{"2003-12-16"});
}

// Events: a yearly event (by subject or flag) dated before the period shows on its month and day.
class EventQueriesTest : public mainwindowtest::MainDbFixture
{
protected:
    // The flag makes an event yearly whatever its subject, so a MEETING can be yearly or not.
    void event(const QString& name, QDateTime date, const QString& subject, bool recurring = false)
    {
        insert("EVENTS", {{"DATE", date}, {"SUBJECT", subject}, {"EVENT", name}, {"Recurring", recurring}});
    }
    QStringList events() { return column(g.EventsQuery, "EVENT"); }

    data::AppGlobals g;
};

TEST_F(EventQueriesTest, YearlyEventsInPeriodsAndDays)
{
    event("Ann", at(1990, 12, 17), "Birthday"); // mixed case still counts
    event("Otd", at(1980, 12, 18), "ON THIS DAY");
    event("Rec", at(1999, 12, 16), "MEETING", true);
    event("Hol", at(1995, 12, 17), "HOLIDAY");
    event("Old", at(1995, 12, 17), "MEETING");
    event("Future", at(2010, 12, 17), "BIRTHDAY");
    event("Own", at(2003, 12, 19), "BIRTHDAY");
    event("Leap", at(2000, 2, 29), "ANNIVERSARY");

    // The four come in the order of their stored dates, 1980, 1990, 1999 and 2003, not of the day
    // they fall on: Otd on the 18th stands before Rec on the 16th.
    mainwindow::SetThisWeek(g, QDate(2003, 12, 17));
    // HOLIDAY is yearly in the day views only; an event after the period and a plain old one stay out.
    EXPECT_EQ(events(), (QStringList{"Otd", "Ann", "Rec", "Own"}));

    mainwindow::SetDayQueries(g, u"Today", QDate(2003, 12, 17));
    // In the day views a yearly event shows also in years before its own date.
    EXPECT_EQ(events(), (QStringList{"Ann", "Hol", "Future"}));

    mainwindow::SetThisMonth(g, QDate(2003, 3, 10));
    EXPECT_EQ(events(), QStringList{"Leap"}); // 29 February falls on 1 March in a common year
    mainwindow::SetThisMonth(g, QDate(2003, 2, 10));
    EXPECT_TRUE(events().isEmpty());
    // The day view compares month and day exactly, so the event of 29 February does not move to 1
    // March here as it does in the month view.
    mainwindow::SetDayQueries(g, u"Today", QDate(2003, 3, 1));
    EXPECT_TRUE(events().isEmpty());
    mainwindow::SetDayQueries(g, u"Today", QDate(2004, 2, 29));
    EXPECT_EQ(events(), QStringList{"Leap"});
}

// Each yearly event shows in the one month of each year that holds its month and day, at the edges of the months
// and of the year too.
TEST_F(EventQueriesTest, YearlyEventsShowInTheirMonthEveryYear)
{
    // The dates rise both in year and in month and day, so a list built in this order is also in
    // the query's order, which follows the stored date. 30 June carries an evening time, to show
    // that the last day of a month counts to its end.
    const QList<QDateTime> dates{at(1990, 1, 1),
                                 at(1991, 2, 28),
                                 at(1992, 2, 29),
                                 at(1993, 3, 1),
                                 QDateTime(QDate(1994, 6, 30), QTime(18, 30), Qt::UTC),
                                 at(1995, 7, 1),
                                 at(1996, 12, 31)};
    for (const QDateTime& date : dates)
        event(date.date().toString("MM-dd"), date, "BIRTHDAY");
    // A common year and a leap year, because 29 February is treated differently in the two.
    for (const int year : {2003, 2004}) {
        for (int month = 1; month <= 12; ++month) {
            QStringList expected;
            for (const QDateTime& date : dates) {
                // Built with day 1, since 29 February would be no valid date in 2003 and would
                // have no month to compare.
                const QDate shown(year, date.date().month(), 1);
                const bool onMarchFirst =
                    !QDate::isLeapYear(year) && date.date().month() == 2 && date.date().day() == 29;
                // In 2003 the event of 29 February is expected in month 3, in 2004 in month 2; the
                // others stay in their own month.
                if ((onMarchFirst ? 3 : shown.month()) == month)
                    expected << date.date().toString("MM-dd");
            }
            mainwindow::SetThisMonth(g, QDate(year, month, 15));
            EXPECT_EQ(events(), expected) << year << "-" << month;
        }
    }
}

// Every column of every row, in the query's order, and the engine's plan for it.
QList<QVariantList> allRows(const QString& path, const data::SqlQuery& query)
{
    QList<QVariantList> rows;
    auto db = dao::Engine::instance().openDatabase(path);
    // Returns no rows after a failure. Two failed readings would compare equal, so the failure is
    // recorded here already.
    if (!db) {
        ADD_FAILURE() << "cannot open the database";
        return rows;
    }
    auto rs = db->openRecordset(query.sql, dao::RecordsetType::Snapshot, query.params);
    if (!rs) {
        ADD_FAILURE() << query.sql.toStdString() << ": " << rs.error().description.toStdString();
        return rows;
    }
    // Moves to the first row only when there is one, and stops at the end or when a move fails.
    for (bool more = rs->recordCount() > 0 && rs->moveFirst().ok(); more && !rs->eof(); more = rs->moveNext().ok()) {
        // Each value is stored behind its field name, so comparing two rows also compares the
        // names and the order of the columns. A value that cannot be read is kept as an empty
        // QVariant.
        QVariantList row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row << rs->fieldName(i) << rs->value(i).valueOr(QVariant());
        rows << row;
    }
    return rows;
}

// The events of a period are read through the yearly events' own index, and come back as the query without it
// gave them: the same rows, columns and order, on a diary of many years with every kind of yearly event.
TEST_F(EventQueriesTest, YearlyEventsReadThroughTheirIndexAsBefore)
{
    QList<mainwindowtest::Row> rows;
    // Mixed case, a trailing blank and a subject that is not yearly by itself, so the condition on
    // the subject is tried on more than its plain form.
    const char* subjects[] = {"BIRTHDAY", "Anniversary", "ON THIS DAY", "HOLIDAY", "MEETING", "birthday "};
    int n = 0;
    // Gives 16 years from 1960 to 2005, with 7 days and 6 subjects each: 672 rows. The counter n
    // varies the hour, marks every fourth row as recurring and repeats seven names, so many rows
    // share a name.
    for (int year = 1960; year <= 2006; year += 3) {
        for (const QDate day : {QDate(year, 1, 1), QDate(year, 2, 28), QDate(year, 3, 1), QDate(year, 6, 30),
                                QDate(year, 7, 1), QDate(year, 12, 31), QDate(year, 12, 17)}) {
            for (const char* subject : subjects) {
                const bool recurring = n % 4 == 0;
                // n is raised in the third pair. Values in braces are evaluated from left to
                // right, so the hour still uses the number the recurring flag was worked out from.
                rows << mainwindowtest::Row{{"DATE", QDateTime(day, QTime(n % 24, 0), Qt::UTC)},
                                            {"SUBJECT", subject},
                                            {"EVENT", QStringLiteral("E%1").arg(n++ % 7)},
                                            {"Recurring", recurring}};
            }
        }
        // Adds 29 February for 1964, 1976, 1988 and 2000, the leap years that directly follow a
        // year of the loop.
        if (QDate::isLeapYear(year + 1))
            rows << mainwindowtest::Row{{"DATE", at(year + 1, 2, 29)}, {"SUBJECT", "BIRTHDAY"}, {"EVENT", "Leap"}};
    }
    insertAll("EVENTS", rows);
    ASSERT_TRUE(data::CreateEngineIndexes(dataPath(), data::DatabaseFile::Main).ok());
    // The term as the query writes it, brackets and trailing "and" included, so that cutting it
    // out leaves valid SQL.
    const QString indexTerm = u'(' + QString::fromLatin1(data::kYearlyEventsWhere) + QStringLiteral(") and ");

    for (const QDate today : {QDate(2003, 12, 17), QDate(2004, 2, 10), QDate(2003, 3, 1), QDate(2004, 7, 1)}) {
        for (const PeriodChoice choice : {PeriodChoice::ThisWeek, PeriodChoice::LastWeek, PeriodChoice::ThisMonth,
                                          PeriodChoice::NextMonth, PeriodChoice::LastMonth, PeriodChoice::ThisYear}) {
            mainwindow::ApplyPeriod(g, choice, today);
            // If the term were missing, the removal below would change nothing and the query would
            // be compared with itself.
            ASSERT_TRUE(g.EventsQuery.sql.contains(indexTerm));
            data::SqlQuery before = g.EventsQuery;
            before.sql.remove(indexTerm);
            const QList<QVariantList> expected = allRows(dataPath(), before);
            EXPECT_EQ(allRows(dataPath(), g.EventsQuery), expected)
                << today.toString().toStdString() << " " << int(choice);
            if (choice == PeriodChoice::ThisMonth) {
                // Guards against comparing two empty lists; each of the chosen months holds yearly
                // events.
                EXPECT_FALSE(expected.isEmpty());
            }
        }
    }

    mainwindow::SetThisMonth(g, QDate(2004, 3, 10));
    // Read with the query's own parameters, through the same helper as the rows.
    const QList<QVariantList> plan =
        allRows(dataPath(), {QStringLiteral("EXPLAIN QUERY PLAN ") + g.EventsQuery.sql, g.EventsQuery.params});
    // allRows() puts a value behind its name, so the last entry of a step is the value of the
    // plan's last column, where SQLite describes the step. A range with both ends in that text
    // means the index is searched between two bounds.
    QString planText;
    for (const QVariantList& step : plan)
        planText += step.last().toString() + u'\n';
    // By their month and day, not every yearly event of every year.
    EXPECT_TRUE(planText.contains(QStringLiteral("engine_EVENTS_yearly (<expr>>? AND <expr><?)")))
        << planText.toStdString();
}

TEST_F(EventQueriesTest, WeekAcrossNewYearFindsBothYears)
{
    // The week's end is earlier in the calendar than its start, so one range of month and day
    // cannot hold it. Dec29 falls in the old year's part and Second in the new one's, Fifth comes
    // two days too late, and Inside is dated in the week itself.
    event("Second", at(1990, 1, 2), "BIRTHDAY");
    event("Dec29", at(1999, 12, 29), "PARTY", true);
    event("Fifth", at(1990, 1, 5), "BIRTHDAY");
    event("Inside", at(2004, 1, 2), "BIRTHDAY");
    mainwindow::SetThisWeek(g, QDate(2003, 12, 30)); // Sunday 28 December to Saturday 3 January
    EXPECT_EQ(events(), (QStringList{"Second", "Dec29", "Inside"}));
}

TEST_F(EventQueriesTest, DateHeadingSwitchesBetweenDateAndDayOrder)
{
    // The days are chosen so that the two orders differ: by date it is 9 January, 1 February, 3
    // March, by day of the month the 1st, the 3rd, the 9th.
    event("March3", at(2003, 3, 3), "A");
    event("January9", at(2003, 1, 9), "A");
    event("February1", at(2003, 2, 1), "A");
    mainwindow::SetThisYear(g, QDate(2003, 6, 1));
    // Kept to show that switching there and back leaves the period's parameters unchanged.
    const data::SqlQuery dateOrder = g.EventsQuery;
    EXPECT_EQ(events(), (QStringList{"January9", "February1", "March3"}));

    g.EventsQuery = mainwindow::toggleEventsOrder(g.EventsQuery);
    EXPECT_TRUE(g.EventsQuery.sql.endsWith(" BY DAY([DATE]),MONTH([DATE])"));
    EXPECT_EQ(events(), (QStringList{"February1", "March3", "January9"}));

    g.EventsQuery = mainwindow::toggleEventsOrder(g.EventsQuery);
    EXPECT_EQ(g.EventsQuery.params, dateOrder.params);
    EXPECT_EQ(events(), (QStringList{"January9", "February1", "March3"}));

    // A query without an order has nothing to switch and comes back as it was.
    const data::SqlQuery noOrder{"select * from [EVENTS]", {}};
    EXPECT_EQ(mainwindow::toggleEventsOrder(noOrder), noOrder);
}

TEST(PeriodDates, ReadBackAsTheDayMeant)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    struct Case
    {
        const char* text;
        const char* format;
        QDate expected;
    };
    // The format decides between 5 January and 1 May for the same text. 31 cannot be a month, so
    // "31/12/2003" is read day first although the format says otherwise. Points between the parts,
    // blanks around the text and an empty format are accepted too.
    const Case cases[] = {
        {"05/01/2003", "mm/dd/yyyy", QDate(2003, 5, 1)},   {"05/01/2003", "dd/mm/yyyy", QDate(2003, 1, 5)},
        {"31/12/2003", "mm/dd/yyyy", QDate(2003, 12, 31)}, {"01/01/2004", "dd/mm/yyyy", QDate(2004, 1, 1)},
        {"25.12.2003", "dd/mm/yyyy", QDate(2003, 12, 25)}, {" 12/25/2003 ", "", QDate(2003, 12, 25)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mainwindow::readPeriodDate(QString::fromLatin1(c.text), QString::fromLatin1(c.format), us),
                  c.expected)
            << c.text << " " << c.format;
    EXPECT_FALSE(mainwindow::readPeriodDate(u"", u"mm/dd/yyyy", us));
    // Neither order makes a date of this: February has no 30th, and there is no month 30.
    EXPECT_FALSE(mainwindow::readPeriodDate(u"02/30/2003", u"mm/dd/yyyy", us));
    EXPECT_FALSE(mainwindow::readPeriodDate(u"soon", u"mm/dd/yyyy", us));
}

TEST(PeriodDates, DefaultPeriodIsExact)
{
    EXPECT_EQ(mainwindow::defaultPeriodChoice(u"Today"), PeriodChoice::Today);
    EXPECT_EQ(mainwindow::defaultPeriodChoice(u"This Month"), PeriodChoice::ThisMonth);
    EXPECT_EQ(mainwindow::defaultPeriodChoice(u"This Year"), PeriodChoice::ThisYear);
    // The name must match in case too. A name that is not recognised, the empty one included,
    // falls back to this week.
    EXPECT_EQ(mainwindow::defaultPeriodChoice(u"this month"), PeriodChoice::ThisWeek);
    EXPECT_EQ(mainwindow::defaultPeriodChoice(u""), PeriodChoice::ThisWeek);
}

} // namespace
