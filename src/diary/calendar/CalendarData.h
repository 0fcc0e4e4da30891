#pragma once

#include "data/Globals.h"
#include "platform/dao/Error.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// What the calendar window reads from the main database for one month: the entries of the year view's data
// panel, the rows of the month list page and the event categories. The month is always passed in; nothing here
// touches the main window's period. Every value reaches the engine as a parameter, so a category or a text
// with an apostrophe is an ordinary text.
namespace diary::calendar {

// ---- Queries of one month (both ends of the month included, a time of day on the last day too) ----

// Events dated in the month, and earlier events of the yearly subjects ANNIVERSARY and BIRTHDAY or marked
// Recurring whose month and day in `year` fall into the month (29 February of a common year is 1 March).
// Events dated after the month are never listed.
struct MonthQueries
{
    data::SqlQuery appointments; // by date, time text, text descending
    data::SqlQuery bills;        // by date, bill descending
    data::SqlQuery events;       // by date, subject, event
};
[[nodiscard]] MonthQueries monthEntryQueries(int year, int month);

// The month list page orders by the day of the month, a day's appointments by their time. A category other than "ALL"
// repeats only the earlier events of that subject; events dated in the month are listed whatever their subject.
[[nodiscard]] data::SqlQuery listAppointmentsQuery(int year, int month);
[[nodiscard]] data::SqlQuery listBillsQuery(int year, int month);
[[nodiscard]] data::SqlQuery listEventsQuery(int year, int month, const QString& category);
// Every open to-do item, whatever its date, by priority text and item text.
[[nodiscard]] data::SqlQuery openToDoQuery();

// ---- The data panel of the year view ----

struct MonthEntries
{
    QString title;            // "May 2005"
    QStringList appointments; // "date  APPTIME - APPOINTMENT"
    QStringList bills;        // "date  BILL"
    QStringList events;       // "date  SUBJECT  EVENT"; a yearly event keeps its stored date
};
// Dates are written in `dateDisplay` (empty: the platform's short date).
[[nodiscard]] dao::Result<MonthEntries> readMonthEntries(const QString& dataPath, int year, int month,
                                                         const QString& dateDisplay, const QLocale& locale = QLocale());

// ---- The month list page ----

struct DayRow
{
    int day = 0;
    QString time; // APPTIME
    QString text; // APPOINTMENT or BILL
    double amount = 0;
};
struct EventRow
{
    QDate date;
    QString dateTo; // stored as text; may be empty or no date
    QString subject;
    QString event;
};
struct ToDoRow
{
    QString task;
    QString priority;
};
struct ListSections
{
    QList<DayRow> appointments;
    QList<EventRow> events;
    QList<DayRow> bills;
    QList<ToDoRow> toDo;
    QString error; // the first read that failed; that section stays empty
};
struct SectionSwitches
{
    bool appointments = true;
    bool events = true;
    bool bills = true;
    bool toDo = true;
};
// Reads the ticked sections; a section that cannot be read stays empty and the others are still read.
[[nodiscard]] ListSections readListSections(const QString& dataPath, int year, int month, const QString& category,
                                            SectionSwitches switches);

// ---- Categories ----

// "ALL" followed by every subject of the subject list in ascending order (an empty subject as "").
[[nodiscard]] dao::Result<QStringList> readEventCategories(const QString& dataPath);

} // namespace diary::calendar
