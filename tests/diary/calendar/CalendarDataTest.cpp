/*
 * Checks how a month's diary entries are picked, ordered and written out from the database file.
 * Each test starts from a fresh copy of an empty database, inserts rows directly and then calls a
 * read function with the file's path. readMonthEntries gives finished text lines with events in
 * order of their stored date, while readListSections gives typed rows with events in order of the
 * day of the month. Both bring back yearly and recurring events from earlier years, so the two are
 * tested largely with the same set of events.
 */
#include "diary/calendar/CalendarData.h"

#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace diary::calendar {
namespace {

QDateTime on(int year, int month, int day)
{
    // Midnight in UTC, so the stored day does not depend on the time zone or daylight saving of
    // the machine running the tests.
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

// Gives every test its own writable database in a temporary home, so rows inserted by one test are
// never seen by another.
class CalendarDataTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base class prepares the temporary home, so it has to run before homeFile() is used.
        TempHomeTest::SetUp();
        path = homeFile(QStringLiteral("ZELTO.MDB"));
        // QFile::copy does not overwrite and returns false if the target exists. A fatal failure
        // here makes GoogleTest skip the test body.
        ASSERT_TRUE(QFile::copy(testdb::emptyMainDatabase(), path));
        // QFile::copy carries over the permissions of its source. Setting them here keeps the copy
        // writable even when the template is read-only.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    void event(QDateTime date, const char* subject, const char* text, bool recurring = false, const char* to = "")
    {
        // The texts are read as Latin-1. An event is neither recurring nor given an end date
        // unless the caller says so.
        testdb::insert(path, QStringLiteral("EVENTS"),
                       {{"DATE", date},
                        {"SUBJECT", QString::fromLatin1(subject)},
                        {"EVENT", QString::fromLatin1(text)},
                        {"Recurring", recurring},
                        {"DATETO", QString::fromLatin1(to)}});
    }

    // The yearly and dated events of the examples, in May and around 29 February.
    void yearlyEvents()
    {
        // An event can appear in a month for three reasons: its own date lies there, its subject
        // is a yearly one, or its Recurring flag is set. The set holds examples of each, plus near
        // misses that must stay out.
        event(on(1960, 5, 3), "Birthday", "Gran");         // lower case still yearly
        event(on(2005, 5, 20), "ANNIVERSARY", "Wedding");  // dated after May 2004
        event(on(1996, 2, 29), "ANNIVERSARY", "Leap");     // 1 March in common years
        event(on(2000, 5, 10), "ON THIS DAY", "Old news"); // not yearly here
        event(on(2001, 5, 15), "SPORT", "Final", true);    // recurring
        // The counterpart of "Final": same subject and year, but without the flag, so it must not
        // return in 2005.
        event(on(2001, 5, 16), "SPORT", "Heat");           // neither
        event(on(2005, 5, 2), "WORK", "Review");
        event(on(2005, 5, 4), "WORK", "Audit");
        // A range ending at midnight on 31 May would lose this entry; the one of 1 June below
        // guards the other side of that limit.
        event(QDateTime(QDate(2005, 5, 31), QTime(18, 0), Qt::UTC), "WORK", "Late"); // a time on the last day
        event(on(2005, 6, 1), "WORK", "June");
    }

    QString path;
};

TEST_F(CalendarDataTest, TheDataPanelListsTheMonthsEntriesAndTheEarlierYearlyEvents)
{
    yearlyEvents();
    // Dentist and Zoo share a time and are inserted in ascending order, so the expected Zoo before
    // Dentist can come only from sorting.
    for (const auto& [time, text] : {std::pair{"08:00 AM", "Dentist"}, std::pair{"01:30 PM", "Bank"},
                                     std::pair{"All Day", "Fair"}, std::pair{"08:00 AM", "Zoo"}})
        testdb::insert(path, QStringLiteral("APPOINTMENTS"),
                       {{"DATE", on(2005, 5, 9)},
                        {"APPTIME", QString::fromLatin1(time)},
                        {"APPOINTMENT", QString::fromLatin1(text)}});
    // 1 May and 30 April stand on either side of the month's start; only the first may be listed.
    testdb::insert(path, QStringLiteral("BILLS"), {{"DATE", on(2005, 5, 1)}, {"BILL", QStringLiteral("Rent")}});
    testdb::insert(path, QStringLiteral("BILLS"), {{"DATE", on(2005, 4, 30)}, {"BILL", QStringLiteral("April")}});

    const auto may = readMonthEntries(path, 2005, 5, QStringLiteral("dd/mm/yyyy"));
    ASSERT_TRUE(may) << may.error().description.toStdString();
    EXPECT_EQ(may->title, QStringLiteral("May 2005"));
    // By the time of day, "All Day" first; the text descending within a time.
    EXPECT_EQ(may->appointments, QStringList({"09/05/2005  All Day - Fair", "09/05/2005  08:00 AM - Zoo",
                                              "09/05/2005  08:00 AM - Dentist", "09/05/2005  01:30 PM - Bank"}));
    EXPECT_EQ(may->bills, QStringList({"01/05/2005  Rent"}));
    // A yearly event keeps its stored date and therefore sorts first.
    EXPECT_EQ(may->events,
              QStringList({"03/05/1960  Birthday  Gran", "15/05/2001  SPORT  Final", "02/05/2005  WORK  Review",
                           "04/05/2005  WORK  Audit", "20/05/2005  ANNIVERSARY  Wedding", "31/05/2005  WORK  Late"}));

    // In 2004 the wedding of May 2005 has not happened yet, so it must not be repeated backwards.
    // Gran from 1960 and the recurring Final from 2001 are already due.
    const auto mayBefore = readMonthEntries(path, 2004, 5, QStringLiteral("dd/mm/yyyy"));
    ASSERT_TRUE(mayBefore);
    EXPECT_EQ(mayBefore->events, QStringList({"03/05/1960  Birthday  Gran", "15/05/2001  SPORT  Final"}));

    // In the year of the event itself it is listed once, not a second time as its own repetition.
    const auto may1960 = readMonthEntries(path, 1960, 5, QStringLiteral("dd/mm/yyyy"));
    ASSERT_TRUE(may1960);
    EXPECT_EQ(may1960->events, QStringList({"03/05/1960  Birthday  Gran"}));
}

// The month list page keeps a day's appointments in the order of the day, whatever their texts.
TEST_F(CalendarDataTest, TheMonthListOrdersADaysAppointmentsByTheirTime)
{
    // Sorted as plain text, "11:00:00 AM" and "5:03:00 PM" would both come before "9:15:00 AM".
    // The expected order needs the times compared as times, with or without seconds.
    for (const auto& [day, time, text] :
         {std::tuple{9, "5:03:00 PM", "Accountant"}, std::tuple{9, "9:15:00 AM", "Yoga"},
          std::tuple{9, "11:00:00 AM", "Zoo"}, std::tuple{2, "10:00 PM", "Late call"}})
        testdb::insert(path, QStringLiteral("APPOINTMENTS"),
                       {{"DATE", on(2005, 5, day)},
                        {"APPTIME", QString::fromLatin1(time)},
                        {"APPOINTMENT", QString::fromLatin1(text)}});
    const calendar::ListSections list = calendar::readListSections(path, 2005, 5, QStringLiteral("ALL"), {});
    ASSERT_TRUE(list.error.isEmpty()) << list.error.toStdString();
    QStringList order;
    for (const calendar::DayRow& row : list.appointments)
        order << QString::number(row.day) + u' ' + row.time + u' ' + row.text;
    EXPECT_EQ(order, QStringList({"2 10:00 PM Late call", "9 9:15:00 AM Yoga", "9 11:00:00 AM Zoo",
                                  "9 5:03:00 PM Accountant"}));
}

TEST_F(CalendarDataTest, TwentyNinthOfFebruaryComesBackOnTheFirstOfMarchInCommonYears)
{
    yearlyEvents();
    const auto february = readMonthEntries(path, 2005, 2, QStringLiteral("dd/mm/yyyy"));
    const auto march = readMonthEntries(path, 2005, 3, QStringLiteral("dd/mm/yyyy"));
    // 2008 is a leap year, so the event stays in February there. In 2005 it moves to March, still
    // shown with its stored date 29/02/1996.
    const auto leapFebruary = readMonthEntries(path, 2008, 2, QStringLiteral("dd/mm/yyyy"));
    ASSERT_TRUE(february && march && leapFebruary);
    EXPECT_TRUE(february->events.isEmpty());
    EXPECT_EQ(march->events, QStringList({"29/02/1996  ANNIVERSARY  Leap"}));
    EXPECT_EQ(leapFebruary->events, QStringList({"29/02/1996  ANNIVERSARY  Leap"}));
}

TEST_F(CalendarDataTest, AMonthWithoutEntriesHasOnlyItsTitle)
{
    const auto entries = readMonthEntries(path, 2005, 7, {});
    // A month without rows is a successful read with empty lists, not an error.
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->title, QStringLiteral("July 2005"));
    EXPECT_TRUE(entries->appointments.isEmpty() && entries->bills.isEmpty() && entries->events.isEmpty());
}

TEST_F(CalendarDataTest, AMissingDatabaseIsReportedNotListed)
{
    // The two functions report failure differently: this one returns a result that tests false,
    // the other a structure with its error text filled and its lists empty.
    EXPECT_FALSE(readMonthEntries(homeFile(QStringLiteral("NONE.MDB")), 2005, 5, {}));
    const ListSections sections = readListSections(homeFile(QStringLiteral("NONE.MDB")), 2005, 5, "ALL", {});
    EXPECT_FALSE(sections.error.isEmpty());
    EXPECT_TRUE(sections.events.isEmpty());
}

TEST_F(CalendarDataTest, TheListPageSortsByDayOfMonthAndAChosenCategoryRepeatsOnlyItsOwnEvents)
{
    yearlyEvents();
    const auto subjectsOf = [](const QList<EventRow>& rows) {
        QStringList out;
        for (const EventRow& row : rows)
            out << QString::number(row.date.day()) + u' ' + row.event;
        return out;
    };
    // The category that means everything is recognised in lower case too. Gran from 1960 stands
    // between the entries of 2 and 4 May 2005, since only the day counts for the order.
    const ListSections all = readListSections(path, 2005, 5, QStringLiteral("all"), {});
    EXPECT_EQ(subjectsOf(all.events),
              QStringList({"2 Review", "3 Gran", "4 Audit", "15 Final", "20 Wedding", "31 Late"}));

    const ListSections birthdays = readListSections(path, 2005, 5, QStringLiteral("BIRTHDAY"), {});
    // The category limits only what is repeated from other years. Review, Audit, Wedding and Late
    // stay because they are dated in May 2005 itself, while the recurring Final of 2001 drops out
    // as it belongs to SPORT.
    EXPECT_EQ(subjectsOf(birthdays.events), QStringList({"2 Review", "3 Gran", "4 Audit", "20 Wedding", "31 Late"}));

    // A category with an apostrophe is a plain value.
    event(on(1990, 5, 7), "Kid's", "Party");
    // Put straight into SQL text, the apostrophe would end the string early. Party returns from
    // 1990 although its subject is not a yearly one and its flag is not set: being in the chosen
    // category is enough. Gran now drops out.
    const ListSections kids = readListSections(path, 2005, 5, QStringLiteral("Kid's"), {});
    EXPECT_TRUE(kids.error.isEmpty());
    EXPECT_EQ(subjectsOf(kids.events), QStringList({"2 Review", "4 Audit", "7 Party", "20 Wedding", "31 Late"}));
}

TEST_F(CalendarDataTest, TheListPageReadsOnlyTheTickedSectionsAndEveryOpenTask)
{
    testdb::insert(path, QStringLiteral("BILLS"),
                   {{"DATE", on(2005, 5, 3)}, {"BILL", QStringLiteral("Gas")}, {"AMOUNT", 12.5}});
    // This lies in the month asked for, so the appointments can come back empty only because their
    // section is not ticked.
    testdb::insert(path, QStringLiteral("APPOINTMENTS"),
                   {{"DATE", on(2005, 5, 3)}, {"APPOINTMENT", QStringLiteral("X")}});
    // All three tasks are due in 1999, far from the month read, so open tasks must be listed
    // whatever their date. Paint is inserted before Call but has the lower priority and must come
    // second; the finished task is left out.
    for (const auto& [task, priority, done] :
         {std::tuple{"Paint", "2 - Medium", false}, std::tuple{"Call", "1 - High", false},
          std::tuple{"Done", "1 - High", true}})
        testdb::insert(path, QStringLiteral("TODO"),
                       {{"DATEDUE", on(1999, 1, 1)},
                        {"ToDo", QString::fromLatin1(task)},
                        {"Priority", QString::fromLatin1(priority)},
                        {"Actioned", done}});

    const ListSections sections = readListSections(
        path, 2005, 5, QStringLiteral("ALL"), {.appointments = false, .events = true, .bills = true, .toDo = true});
    EXPECT_TRUE(sections.appointments.isEmpty());
    ASSERT_EQ(sections.bills.size(), 1);
    EXPECT_EQ(sections.bills[0].day, 3);
    EXPECT_DOUBLE_EQ(sections.bills[0].amount, 12.5);
    ASSERT_EQ(sections.toDo.size(), 2);
    EXPECT_EQ(sections.toDo[0].task, QStringLiteral("Call"));
    EXPECT_EQ(sections.toDo[1].task, QStringLiteral("Paint"));
}

TEST_F(CalendarDataTest, CategoriesBeginWithAllAndFollowTheSubjectsInOrder)
{
    // ALL does not come from the table: it is there even while SUBJECTS is empty.
    auto none = readEventCategories(path);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, QStringList({"ALL"}));
    // Inserted out of order, so the sorted result below cannot simply be the order of insertion.
    for (const char* subject : {"WORK", "BIRTHDAY", "Kid's"})
        testdb::insert(path, QStringLiteral("SUBJECTS"), {{"SUBJECT", QString::fromLatin1(subject)}});
    auto some = readEventCategories(path);
    ASSERT_TRUE(some);
    EXPECT_EQ(*some, QStringList({"ALL", "BIRTHDAY", "Kid's", "WORK"}));
}

} // namespace
} // namespace diary::calendar
