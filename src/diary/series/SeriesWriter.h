#pragma once

#include "diary/series/SeriesExpander.h"
#include "platform/dao/Dao.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Writes the series of a repeating appointment or bill as ordinary rows of its table. A series is the rows of
// the table with the same text (letter case ignored) that carry a rule; a save that changes the text carries the
// series over to the new text from the saved row on. Rebuilding and deleting touch only the occurrences after the
// saved row and after today that are not yet met or paid, never the saved row itself, an earlier occurrence, a row
// without a rule or the history; the dates the series leaves out (data::SeriesSkips) are never written again. Each
// runs in one transaction that is rolled back on failure.
namespace diary::series {

enum class Kind { Appointment, Bill };

// The saved row as the editor holds it after writing it.
struct SeriesRecord
{
    Kind kind = Kind::Appointment;
    qint64 id = 0;
    QDate date;
    // The row's date before this save when the whole series moves with it: the open rows after the earlier of
    // the two dates are replaced. Invalid when the row kept its date.
    QDate movedFrom;
    QString text;
    // The text the row had before this save: when it differs, the series the row belonged to goes on under the
    // new text from the row on, and its later open rows of the old text are replaced. Null when unchanged.
    QString oldText;
    // The row carried no rule before this save: a new series starts from it, and what an earlier series of its
    // text left out from the row's date on no longer holds.
    bool startsSeries = false;
    // The row as stored before this save, as a member of its series: the later occurrences of this rule from this
    // date are its series' own rows. No rule: the row was in no series, so every open row of its text is another's.
    QDate storedDate;
    Rule storedRule;
    // The user agreed that the series takes the place of the open rows of its text that are not its own (another
    // series', or rows moved on their own): without it a save that would remove or double them changes nothing.
    bool takeOver = false;
    Rule rule;
    QString weekNumText; // WeekNum and WeekDay as the row keeps them
    QString weekDayText;
    bool deleteFlag = false;
    QString appTime;          // appointments
    QVariant amount;          // bills
    bool fixedAmount = false; // bills: a day series copies the amount only when it is fixed
    QString website;          // bills: copied by a month series
};

// The table and text field of a kind.
[[nodiscard]] QString tableOf(Kind kind);
[[nodiscard]] QString textFieldOf(Kind kind);

// Removes the other open occurrences of the record's series dated after it (and after today) and writes the
// occurrences of its rule that are missing, up to 31 December of the year after `today` (weekday rules: after
// the record's year). Saving twice leaves the same rows. A record without a rule changes nothing. When the save
// meets other rows (meetsOtherRows) without `takeOver`, nothing is written and an error says so.
dao::Status rebuildSeries(dao::Database& db, const SeriesRecord& record, QDate today);

// Whether saving the record would remove open repeating rows of its text (or its old text) that are not the later
// occurrences of the row's own series as stored, or leave it beside another repeating row of the text on its date
// (an open one is replaced; a met or paid one stays as history):
// rows of another series of that text (a copy's original, a series of the text the row is renamed to) or rows of
// its own series moved on their own. The editor asks before such a save.
[[nodiscard]] dao::Result<bool> meetsOtherRows(dao::Database& db, const SeriesRecord& record, QDate today);

// Removes the not yet met or paid occurrences of the series of the row `id` with `text` dated after `after`
// and after today, other than that row, and ends the series at `after` so that nothing brings them back. The
// number removed goes to `removed` when given.
dao::Status deleteFutureOccurrences(dao::Database& db, Kind kind, qint64 id, const QString& text, QDate after,
                                    QDate today, int* removed = nullptr);

// The series of `text` leaves out `date` from now on: its occurrence there was deleted or moved on its own.
dao::Status skipOccurrence(dao::Database& db, Kind kind, const QString& text, QDate date);

// Whether the table holds another row of that text (letter case ignored) that carries a rule.
[[nodiscard]] dao::Result<bool> hasOtherOccurrences(dao::Database& db, Kind kind, qint64 id, const QString& text);

} // namespace diary::series
