#pragma once

#include "diary/series/SeriesExpander.h"
#include "platform/dao/Dao.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// Writes the series of a repeating appointment or bill as ordinary rows of its table. A series is known by its key
// (data/SeriesKeys.h), kept in each of its rows, never by its text: two series may share a text, and a save of one
// never touches the other's rows. A save plans first what it does to the other rows of its series (planSeries), so
// the editor can ask before anything that removes a row or overrides what a row holds on its own, then carries the
// plan out (applySeriesPlan). The save touches only occurrences after the saved row and after today that are not yet
// met or paid, never the saved row itself, an earlier occurrence or a row of no series; the dates the series leaves
// out (data::SeriesSkips) are never written again.
namespace diary::series {

enum class Kind { Appointment, Bill };

// The saved row as the editor holds it after writing it, with the row as it was stored before.
struct SeriesRecord
{
    Kind kind = Kind::Appointment;
    qint64 id = 0;
    QDate date;
    // The row's date before this save when the whole series moves with it: the open rows after the earlier of
    // the two dates are replaced. Invalid when the row kept its date.
    QDate movedFrom;
    QString text;
    // The row as stored before this save: the values its series' rows last agreed on. A field this save changes goes
    // to the later rows that still hold the stored value; a row holding a value of its own there is a clash.
    QString oldText;           // null: as `text`
    bool startsSeries = false; // the row carried no rule before this save
    QDate storedDate;
    Rule storedRule;
    QString storedAppTime;
    QVariant storedAmount;
    bool storedFixedAmount = false;
    QString storedWebsite;
    bool storedDeleteFlag = false;
    QString storedWeekNumText;
    QString storedWeekDayText;
    // The user agreed to what the plan asks about (replaced rows, values of their own overridden): without it a save
    // whose plan asks changes nothing.
    bool takeOver = false;
    // Another series of the row's text that the user agreed the row joins: the row's series goes on as that one.
    QString joinKey;
    Rule rule;
    QString weekNumText; // WeekNum and WeekDay as the row keeps them
    QString weekDayText;
    bool deleteFlag = false;
    QString appTime;          // appointments
    QVariant amount;          // bills
    bool fixedAmount = false; // bills: a day series copies the amount only when it is fixed
    QString website;          // bills: copied by a month series
};

// One row of a series as a plan sees it: its values by field (the text, time or amount, marks and rule fields).
struct SeriesRow
{
    qint64 id = 0; // 0 for a row the plan adds
    QDate date;
    QVariantMap values;
};

// A row the save changes field by field.
struct SeriesChange
{
    SeriesRow row;       // as it stands
    QVariantMap written; // the fields the save writes into it
    QStringList clashes; // fields this save changes that the row holds a value of its own in
};

// What a save does to the other rows of its series.
struct SeriesPlan
{
    Kind kind = Kind::Appointment;
    qint64 id = 0; // the saved row
    QDate date;
    QString key;              // the series the saved row and its occurrences carry from now on
    QString leftKey;          // the series the row leaves for `key` (a join), from its date on; empty otherwise
    QList<SeriesRow> removed; // open rows replaced: no occurrence falls on their date, or the saved row stands there
    QList<SeriesRow> added;
    QList<SeriesChange> changed;
    // Dates of the series as stored that lie between its rows and have lost theirs to a delete by another program:
    // they stay out from now on.
    QList<QDate> leftOut;

    // Whether the save removes rows or overrides values rows hold on their own: the editor asks first.
    [[nodiscard]] bool asks() const;
    [[nodiscard]] QList<SeriesChange> clashing() const;
};

// The table and text field of a kind.
[[nodiscard]] QString tableOf(Kind kind);
[[nodiscard]] QString textFieldOf(Kind kind);

// Gives the table the series key (and keys rows from before it) where it is missing.
dao::Status prepareKeys(dao::Database& db, Kind kind);

// The plan of saving the record: the occurrences of its rule up to 31 December of the year after `today` (weekday
// rules: after the record's year) that are missing are added, the series' open rows after the record (and after
// today) on those dates take what the save changed, and its other open rows there are removed. A record without a
// rule plans nothing.
[[nodiscard]] dao::Result<SeriesPlan> planSeries(dao::Database& db, const SeriesRecord& record, QDate today);
// Carries a plan out, in the caller's transaction.
dao::Status applySeriesPlan(dao::Database& db, const SeriesPlan& plan);

// planSeries and applySeriesPlan in one transaction. When the plan asks and the record has not `takeOver`, nothing
// is written and an error says so. Saving twice leaves the same rows.
dao::Status rebuildSeries(dao::Database& db, const SeriesRecord& record, QDate today);

// Another series with the record's text that a save of the record would stand beside: asked about when the record is
// renamed onto the text, or its series is new (a copy, or a series just started). The other series' open rows from
// today on, or none.
struct OtherSeries
{
    QString key;
    QList<SeriesRow> rows;
};
[[nodiscard]] dao::Result<std::optional<OtherSeries>> seriesSharingText(dao::Database& db, const SeriesRecord& record,
                                                                        QDate today);

// The series key of row `id`; empty for a row of no series.
[[nodiscard]] dao::Result<QString> seriesKeyOf(dao::Database& db, Kind kind, qint64 id);

// The not yet met or paid occurrences of the series of row `id` dated after `after` and after today, other than that
// row: what deleting the series from the row on removes.
[[nodiscard]] dao::Result<QList<SeriesRow>> laterOccurrences(dao::Database& db, Kind kind, qint64 id, QDate after,
                                                             QDate today);

// Removes those occurrences and ends the series at `after` so that nothing brings them back. The number removed goes
// to `removed` when given.
dao::Status deleteFutureOccurrences(dao::Database& db, Kind kind, qint64 id, QDate after, QDate today,
                                    int* removed = nullptr);

// The row `id` leaves its series: the series leaves out `date` (where the row stood in it) from now on, and the row
// keeps no key. A row of no series changes nothing.
dao::Status leaveSeries(dao::Database& db, Kind kind, qint64 id, QDate date);

// Words for rows in a question: "13 bills 'Bill 9999' of 1,350.50 on the 16th, 16/01/2027–16/01/2028", a group for
// each text and amount or time, in date order.
[[nodiscard]] QString describeRows(Kind kind, const QList<SeriesRow>& rows,
                                   const std::function<QString(QDate)>& showDate);
// The amount as a question shows it: "1,350.50".
[[nodiscard]] QString amountText(const QVariant& amount);

} // namespace diary::series
