#pragma once

#include "platform/dao/Dao.h"

#include <QDate>
#include <QSet>
#include <QString>

// The dates a repeating appointment's or bill's series leaves out, kept with the series (table SeriesSkips of
// ZELTO.MDB) so that neither a later save of the series nor the start-up's roll-forward brings them back: a date
// deleted or moved on its own, and the date from which the series' text no longer repeats (the series deleted from
// there, or carried on under another text). A series is told by its table and its text, letter case ignored. A file
// gains the table at the first date it keeps; until then it keeps none.
namespace data {

struct SeriesSkips
{
    QSet<QDate> dates; // left out one by one
    QDate endFrom;     // every date from this one on is left out; invalid when the series goes on

    [[nodiscard]] bool skips(QDate date) const
    {
        return dates.contains(date) || (endFrom.isValid() && date >= endFrom);
    }
};

// What the series of `text` in `table` leaves out; nothing when the file has no such table yet.
[[nodiscard]] dao::Result<SeriesSkips> readSeriesSkips(dao::Database& db, const QString& table, const QString& text);

// The series leaves out `date` from now on.
[[nodiscard]] dao::Status skipSeriesDate(dao::Database& db, const QString& table, const QString& text, QDate date);
// The series of `text` stops at its occurrence `date`: that date and every later one are left out, except that the
// rows up to `today` stay as the history they are (a later date than `today` ends it from there).
[[nodiscard]] dao::Status endSeriesAt(dao::Database& db, const QString& table, const QString& text, QDate date,
                                      QDate today);
// The series is written again from `from` on: an end on or before it no longer holds.
[[nodiscard]] dao::Status reopenSeriesFrom(dao::Database& db, const QString& table, const QString& text, QDate from);
// A series started anew under `text` from `from` on: what an earlier series of that text left out from there no
// longer holds (what it left out before stays with the rows before).
[[nodiscard]] dao::Status forgetSeriesSkips(dao::Database& db, const QString& table, const QString& text, QDate from);
// The series goes on under `newText` from its occurrence `from` on: the dates it leaves out from there follow it, and
// its old text ends there (as endSeriesAt).
[[nodiscard]] dao::Status renameSeriesFrom(dao::Database& db, const QString& table, const QString& oldText,
                                           const QString& newText, QDate from, QDate today);

} // namespace data
