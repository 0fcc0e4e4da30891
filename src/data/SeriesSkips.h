#pragma once

#include "platform/dao/Dao.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <algorithm>

// The dates a repeating appointment's or bill's series leaves out, kept with the series (table SeriesSkips of
// ZELTO.MDB) so that neither a later save of the series nor the start-up's roll-forward brings them back: a date
// deleted or moved out of the series on its own, and the date from which the series no longer repeats (deleted from
// there, or joined to another). A series is told by its table and its key (data/SeriesKeys.h); entries written
// before the key existed name the series' text and take its key when the series does. A file gains the table at the
// first date it keeps; until then it keeps none.
namespace data {

struct SeriesSkips
{
    // Dates left out from `from` up to the day before `until` (invalid: every later date).
    struct Span
    {
        QDate from;
        QDate until;
        [[nodiscard]] bool holds(QDate date) const { return date >= from && (!until.isValid() || date < until); }
    };
    QSet<QDate> dates; // left out one by one
    QList<Span> spans; // where the series stopped, up to where it was taken up again

    [[nodiscard]] bool skips(QDate date) const
    {
        return dates.contains(date) ||
               std::any_of(spans.cbegin(), spans.cend(), [date](const Span& s) { return s.holds(date); });
    }
};

// Gives a file made before the key its table, or the table its key column.
[[nodiscard]] dao::Status ensureSeriesSkipsTable(dao::Database& db);
// Whether the file has the table yet.
[[nodiscard]] dao::Result<bool> hasSeriesSkipsTable(dao::Database& db);

// What the series `key` of `table` leaves out; nothing when the file has no such table yet.
[[nodiscard]] dao::Result<SeriesSkips> readSeriesSkips(dao::Database& db, const QString& table, const QString& key);

// The series leaves out `date` from now on.
[[nodiscard]] dao::Status skipSeriesDate(dao::Database& db, const QString& table, const QString& key, QDate date);
// The series stops at its occurrence `date`: that date and every later one are left out (rows that stand there stay;
// nothing is written there again).
[[nodiscard]] dao::Status endSeriesAt(dao::Database& db, const QString& table, const QString& key, QDate date);
// The series is written again from its occurrence `from` on: an end before it stops there, and `from` itself, where
// the saved row stands, is no longer left out.
[[nodiscard]] dao::Status reopenSeriesFrom(dao::Database& db, const QString& table, const QString& key, QDate from);
// The series `fromKey` goes on as `toKey` from its occurrence `from` on: what it leaves out from there follows it,
// and `fromKey` ends there.
[[nodiscard]] dao::Status carrySeriesSkips(dao::Database& db, const QString& table, const QString& fromKey,
                                           const QString& toKey, QDate from);

} // namespace data
