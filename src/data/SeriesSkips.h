#pragma once

#include "platform/dao/Dao.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <algorithm>

// The dates a repeating appointment's or bill's series leaves out, kept with the series (table SeriesSkips of
// ZELTO.MDB) so that neither a later save of the series nor the start-up's roll-forward brings them back: a date
// deleted or moved on its own, and the date from which the series' text no longer repeats (the series deleted from
// there, or carried on under another text). A series is told by its table and its text, letter case ignored. A file
// gains the table at the first date it keeps; until then it keeps none.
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
    QList<Span> spans; // where the series stopped, up to where it was taken up again under its text

    [[nodiscard]] bool skips(QDate date) const
    {
        return dates.contains(date) ||
               std::any_of(spans.cbegin(), spans.cend(), [date](const Span& s) { return s.holds(date); });
    }
};

// What the series of `text` in `table` leaves out; nothing when the file has no such table yet.
[[nodiscard]] dao::Result<SeriesSkips> readSeriesSkips(dao::Database& db, const QString& table, const QString& text);

// The series leaves out `date` from now on.
[[nodiscard]] dao::Status skipSeriesDate(dao::Database& db, const QString& table, const QString& text, QDate date);
// The series of `text` stops at its occurrence `date`: that date and every later one are left out (rows that stand
// there stay; nothing is written there again).
[[nodiscard]] dao::Status endSeriesAt(dao::Database& db, const QString& table, const QString& text, QDate date);
// The series is written again from its occurrence `from` on: an end before it stops there, and `from` itself, where
// the saved row stands, is no longer left out.
[[nodiscard]] dao::Status reopenSeriesFrom(dao::Database& db, const QString& table, const QString& text, QDate from);
// A series started anew under `text` from `from` on: what an earlier series of that text left out from there no
// longer holds (what it left out before stays with the rows before, and an end before stops at `from`).
[[nodiscard]] dao::Status forgetSeriesSkips(dao::Database& db, const QString& table, const QString& text, QDate from);
// The series goes on under `newText` from its occurrence `from` on: what it leaves out from there follows it, and its
// old text ends there (as endSeriesAt).
[[nodiscard]] dao::Status renameSeriesFrom(dao::Database& db, const QString& table, const QString& oldText,
                                           const QString& newText, QDate from);

} // namespace data
