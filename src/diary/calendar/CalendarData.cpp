/*
 * Builds the SQL for one month's appointments, bills and events and reads the rows into plain
 * structures for the calendar. The query builders share one month range and keep their values in a
 * parameter list whose order must match the question marks in the text. Two readers use them: the
 * panel reader gives up at the first failure, while the list reader records the error and carries
 * on with its other sections. Each reader opens the database itself for the length of its call.
 */
#include "diary/calendar/CalendarData.h"

#include "common/DbValues.h"
#include "data/basDatabase.h"
#include "platform/VbRuntime.h"

#include <functional>

namespace diary::calendar {

namespace {

// The bounds of one month. Stored dates are tested against first and afterLast as a half-open
// range; last serves only the comparison with a rebuilt date that has no time of day.
struct MonthRange
{
    QDate first;
    QDate last;
    QDate afterLast; // a date that carries a time of day still lies on its day
};

// For February 2005 this gives 1 February, 28 February and 1 March. Stepping to the next month and
// back one day takes care of month lengths and leap years. A year or month that makes no date
// leaves all three null.
MonthRange rangeOf(int year, int month)
{
    const QDate first(year, month, 1);
    const QDate last = first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
    return {first, last, last.isValid() ? last.addDays(1) : QDate()};
}

// The earlier events that come back in the month: "[DATE] < ? and <condition> and <month and day in the year>".
QString yearlyPart(const MonthRange& r, int year, const QString& condition, const QVariantList& conditionParams,
                   QVariantList& params)
{
    // The values must go in as the marks appear in the text: the first of the month, those of the
    // condition, then year, first and last. The caller must already have added its own two range
    // bounds, because this part follows them in the statement.
    params << r.first;
    params << conditionParams;
    params << year << r.first << r.last;
    // AND binds tighter than OR, so this alternative needs no brackets of its own, but a condition
    // that contains OR must bring its own. For May 2005 an event of 20 May 1990 is rebuilt as 20
    // May 2005, which lies between the 1st and the 31st and is listed.
    return QStringLiteral(" or [DATE] < ? and ") + condition +
           QStringLiteral(" and DATESERIAL(?, MONTH([DATE]), DAY([DATE])) between ? and ?");
}

data::SqlQuery eventsQuery(int year, int month, const QString& columns, const QString& order)
{
    const MonthRange r = rangeOf(year, month);
    QVariantList params{r.first, r.afterLast};
    // Built in a statement of its own because it also appends to params, which must be complete
    // before it is copied into the result.
    const QString yearly = yearlyPart(r, year, QStringLiteral("([SUBJECT] = ? or [SUBJECT] = ? or [Recurring] <> 0)"),
                                      {QStringLiteral("ANNIVERSARY"), QStringLiteral("BIRTHDAY")}, params);
    return {QStringLiteral("select ") + columns + QStringLiteral(" from [EVENTS] where [DATE] >= ? and [DATE] < ?") +
                yearly + QStringLiteral(" ORDER BY ") + order,
            params};
}

// Table, columns and order are pasted into the SQL as they are, so they must be fixed texts from
// this code; only the dates are bound.
data::SqlQuery rangeQuery(const QString& table, const QString& columns, const QString& order, int year, int month)
{
    const MonthRange r = rangeOf(year, month);
    return {QStringLiteral("select ") + columns + QStringLiteral(" from [") + table +
                QStringLiteral("] where [DATE] >= ? and [DATE] < ? ORDER BY ") + order,
            {r.first, r.afterLast}};
}

QString dateText(const QVariant& value, const QString& dateDisplay, const QLocale& locale)
{
    // A Null or a value that is no date gives an empty text, so the entry line simply starts with
    // its gap.
    const QDateTime date = value.toDateTime();
    if (value.isNull() || !date.isValid())
        return {};
    return vb::Format(date.date(), dateDisplay.isEmpty() ? QStringLiteral("Short Date") : dateDisplay, locale);
}

dao::Status forEachRow(dao::Database& db, const data::SqlQuery& query,
                       const std::function<void(const dao::Recordset&)>& each)
{
    return data::forEachRow(db, query.sql, query.params, each);
}

} // namespace

// The three queries have the same type and fill MonthQueries by position, so swapping two of them
// would still compile and show rows under the wrong heading.
MonthQueries monthEntryQueries(int year, int month)
{
    return {
        rangeQuery(QStringLiteral("APPOINTMENTS"), QStringLiteral("[DATE],[APPTIME],[APPOINTMENT]"),
                   QStringLiteral("[DATE],") + data::appTimeOrder() + QStringLiteral(",[APPOINTMENT] DESC"), year,
                   month),
        rangeQuery(QStringLiteral("BILLS"), QStringLiteral("[DATE],[BILL]"), QStringLiteral("[DATE],[BILL] DESC"), year,
                   month),
        eventsQuery(year, month, QStringLiteral("[DATE],[SUBJECT],[EVENT]"),
                    QStringLiteral("[Date],[Subject],[Event]")),
    };
}

data::SqlQuery listAppointmentsQuery(int year, int month)
{
    // Sorting by DAY instead of the full date ignores a time of day stored in DATE, so the
    // appointment time alone decides the order within a day.
    return rangeQuery(QStringLiteral("APPOINTMENTS"), QStringLiteral("[DATE],[APPTIME],[APPOINTMENT]"),
                      QStringLiteral("DAY([Date]),") + data::appTimeOrder() + QStringLiteral(",[APPOINTMENT]"), year,
                      month);
}

data::SqlQuery listBillsQuery(int year, int month)
{
    return rangeQuery(QStringLiteral("BILLS"), QStringLiteral("[DATE],[BILL],[AMOUNT]"),
                      QStringLiteral("DAY([Date]),[BILL]"), year, month);
}

data::SqlQuery listEventsQuery(int year, int month, const QString& category)
{
    const QString columns = QStringLiteral("[DATE],[DATETO],[SUBJECT],[EVENT]");
    // The day number places a repeated event of 20 May 1990 among those of 20 May 2005; ordering
    // by the full date would put all earlier years first.
    const QString order = QStringLiteral("DAY([Date]),[Subject],[Event]");
    // Letter case does not matter here, so "All" selects every category as well.
    if (category.toUpper() == u"ALL")
        return eventsQuery(year, month, columns, order);
    const MonthRange r = rangeOf(year, month);
    QVariantList params{r.first, r.afterLast};
    // Only the subject counts in this condition: an earlier event marked Recurring under another
    // subject is not repeated.
    const QString yearly =
        yearlyPart(r, year, QStringLiteral("[SUBJECT] = ?"), {common::db::textParam(category)}, params);
    return {QStringLiteral("select ") + columns + QStringLiteral(" from [EVENTS] where [DATE] >= ? and [DATE] < ?") +
                yearly + QStringLiteral(" ORDER BY ") + order,
            params};
}

data::SqlQuery openToDoQuery()
{
    return {QStringLiteral("SELECT [TODO],[PRIORITY] FROM [TODO] WHERE [ACTIONED] = 0 ORDER BY [PRIORITY],[TODO]"), {}};
}

dao::Result<MonthEntries> readMonthEntries(const QString& dataPath, int year, int month, const QString& dateDisplay,
                                           const QLocale& locale)
{
    MonthEntries entries;
    entries.title = locale.standaloneMonthName(month, QLocale::LongFormat) + u' ' + QString::number(year);
    auto db = common::db::open(dataPath);
    if (!db)
        return db.error();
    const MonthQueries queries = monthEntryQueries(year, month);
    using common::db::text;
    const QString gap = QStringLiteral("  ");
    // Each later read runs only while the status is still good, so the first failure skips the
    // rest and the caller gets that error instead of a partly filled panel.
    dao::Status s = forEachRow(*db, queries.appointments, [&](const dao::Recordset& row) {
        entries.appointments << dateText(row.get("DATE"), dateDisplay, locale) + gap + text(row.get("APPTIME")) +
                                    QStringLiteral(" - ") + text(row.get("APPOINTMENT"));
    });
    if (s)
        s = forEachRow(*db, queries.bills, [&](const dao::Recordset& row) {
            entries.bills << dateText(row.get("DATE"), dateDisplay, locale) + gap + text(row.get("BILL"));
        });
    if (s)
        s = forEachRow(*db, queries.events, [&](const dao::Recordset& row) {
            entries.events << dateText(row.get("DATE"), dateDisplay, locale) + gap + text(row.get("SUBJECT")) + gap +
                                  text(row.get("EVENT"));
        });
    if (!s)
        return s.error();
    return entries;
}

ListSections readListSections(const QString& dataPath, int year, int month, const QString& category,
                              SectionSwitches switches)
{
    ListSections sections;
    auto db = common::db::open(dataPath);
    // Without a connection no section can be read, so all stay empty and only the error is set.
    if (!db) {
        sections.error = db.error().description;
        return sections;
    }
    using common::db::text;
    const auto dayOf = [](const QVariant& value) { return value.toDateTime().date().day(); };
    // Rows may already have been appended when a read fails midway; clearing the list keeps a
    // partial section from looking complete. Only the first error is kept: if events and then
    // bills fail, the text is that of the events.
    const auto keep = [&](dao::Status s, auto& list) {
        if (!s) {
            list.clear();
            if (sections.error.isEmpty())
                sections.error = s.error().description;
        }
    };
    if (switches.appointments)
        keep(forEachRow(*db, listAppointmentsQuery(year, month),
                        [&](const dao::Recordset& row) {
                            sections.appointments.append(
                                {dayOf(row.get("DATE")), text(row.get("APPTIME")), text(row.get("APPOINTMENT")), 0});
                        }),
             sections.appointments);
    if (switches.events)
        keep(forEachRow(*db, listEventsQuery(year, month, category),
                        [&](const dao::Recordset& row) {
                            // The whole stored date is kept, not just the day, because a repeated
                            // event can come from an earlier year.
                            sections.events.append({row.get("DATE").toDateTime().date(), text(row.get("DATETO")),
                                                    text(row.get("SUBJECT")), text(row.get("EVENT"))});
                        }),
             sections.events);
    if (switches.bills)
        keep(forEachRow(*db, listBillsQuery(year, month),
                        [&](const dao::Recordset& row) {
                            // Bills share DayRow with appointments; their time stays empty, as the
                            // amount of an appointment stays 0.
                            sections.bills.append({dayOf(row.get("DATE")), QString(), text(row.get("BILL")),
                                                   common::db::number(row.get("AMOUNT"))});
                        }),
             sections.bills);
    if (switches.toDo)
        keep(forEachRow(*db, openToDoQuery(),
                        [&](const dao::Recordset& row) {
                            sections.toDo.append({text(row.get("TODO")), text(row.get("PRIORITY"))});
                        }),
             sections.toDo);
    return sections;
}

dao::Result<QStringList> readEventCategories(const QString& dataPath)
{
    auto db = common::db::open(dataPath);
    if (!db)
        return db.error();
    // "ALL" goes in ahead of the query, so an empty subject table still offers one choice; a
    // failed read returns the error and no list.
    QStringList categories{QStringLiteral("ALL")};
    const dao::Status s =
        forEachRow(*db, {QStringLiteral("SELECT [Subject] FROM [Subjects] ORDER BY [Subject]"), {}},
                   [&](const dao::Recordset& row) { categories << common::db::text(row.get("Subject")); });
    if (!s)
        return s.error();
    return categories;
}

} // namespace diary::calendar
