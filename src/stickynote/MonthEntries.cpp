/*
 * Collects one month of appointments, bills and events as ready-made text lines. The database is
 * opened once, and three queries share a helper that turns each row into a line through a function
 * its caller supplies. Success is reported only if all three queries open, which tells an empty
 * month from a failed read.
 */
#include "stickynote/MonthEntries.h"

#include "data/basDatabase.h"
#include "platform/dao/Dao.h"

#include <QDate>
#include <QFileInfo>

namespace stickynote {

namespace {

QString text(const dao::Recordset& rs, const char* name)
{
    const QVariant value = rs.get(name);
    return value.isNull() ? QString() : value.toString();
}

QString dateText(const dao::Recordset& rs, const QLocale& locale)
{
    const QVariant value = rs.get("DATE");
    if (value.isNull())
        return {};
    return locale.toString(value.toDateTime().date(), QLocale::ShortFormat);
}

template <typename Line>
bool readRows(dao::Database& db, const QString& sql, const QVariantList& params, QStringList& out, Line line)
{
    dao::Result<dao::Recordset> rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs.ok())
        return false;
    for (; !rs->eof(); (void)rs->moveNext())
        out.append(line(*rs));
    return true;
}

} // namespace

MonthEntries readMonthEntries(const QString& databasePath, int year, int month, const QLocale& locale)
{
    MonthEntries entries;
    // A month of 0 or 13 gives an invalid date; the result then keeps read false and its lists
    // empty.
    const QDate first(year, month, 1);
    if (!first.isValid() || !QFileInfo(databasePath).isFile())
        return entries;
    const QDate last = first.addMonths(1).addDays(-1);
    // For February 2024, last is 29 February and afterLast is 1 March, so an entry on 29 February
    // at 14:30 still passes the "< afterLast" test.
    const QDate afterLast = last.addDays(1);
    dao::Result<dao::Database> db =
        dao::Engine::instance().openDatabase(databasePath, {.readOnly = true, .connect = {}});
    if (!db.ok())
        return entries;

    // A date that carries a time of day still lies on its day.
    const bool appointments = readRows(*db,
                                       QStringLiteral("select * from [APPOINTMENTS] where [DATE] >= ? and [DATE] < ? "
                                                      "ORDER BY [DATE],") +
                                           data::appTimeOrder() + QStringLiteral(",[APPOINTMENT] DESC"),
                                       {first, afterLast}, entries.appointments, [&](const dao::Recordset& rs) {
                                           return dateText(rs, locale) + u'\t' + text(rs, "APPTIME") +
                                                  QStringLiteral(" - ") + text(rs, "APPOINTMENT");
                                       });
    const bool bills = readRows(
        *db, QStringLiteral("select * from [BILLS] where [DATE] >= ? and [DATE] < ? ORDER BY [DATE],[BILL] DESC"),
        {first, afterLast}, entries.bills,
        [&](const dao::Recordset& rs) { return dateText(rs, locale) + u'\t' + text(rs, "BILL"); });
    // The part after "or" takes rows dated before the month: a birthday stored as 14 February 1980
    // is moved to 14 February of the requested year and tested against first and last. Values are
    // bound by position, so their order must follow the question marks.
    const bool events = readRows(
        *db,
        QStringLiteral("select * from [EVENTS] where [DATE] >= ? and [DATE] < ? or [DATE] < ? and "
                       "([SUBJECT] = 'ANNIVERSARY' or [SUBJECT] = 'BIRTHDAY' or [RECURRING] = ?) and "
                       "DATESERIAL(?, MONTH([DATE]), DAY([DATE])) between ? and ? ORDER BY [Date],[Subject],[Event]"),
        {first, afterLast, first, true, year, first, last}, entries.events, [&](const dao::Recordset& rs) {
            return dateText(rs, locale) + u'\t' + text(rs, "SUBJECT") + QStringLiteral("  ") + text(rs, "EVENT");
        });
    // Each query runs even if an earlier one failed, so some lists may be filled while read is
    // false.
    entries.read = appointments && bills && events;
    return entries;
}

} // namespace stickynote
