#pragma once

#include "platform/dao/Dao.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// A row of a repeating series deleted on its own must stay deleted: a later save of an earlier occurrence, or the
// start's roll-forward, would otherwise write its date again. Every way the program deletes rows of APPOINTMENTS or
// BILLS is listed here, and each keeps the dates of the series rows it deletes out of their series
// (data/SeriesSkips.h) in the transaction that deletes them. The blank rows a New left untouched, and the events'
// purge, never reach a series row.
namespace data {

enum class SeriesRowDelete {
    DueGrid,             // the main window's Appointments and Bills lists: the Delete key and the menu
    SubjectGrid,         // a book's grid showing a series table
    EditorFromHere,      // the editor's Delete, Yes: the row and its later open occurrences end the series there
    EditorThisEntryOnly, // the editor's Delete, No: the row alone leaves its series
    PurgeAfterDays,      // "Delete after n days" at the start: rows marked Delete whose day lies far enough back
    OtherProgram,        // a row deleted by another program: its date found missing at the next save of the series
};

inline constexpr SeriesRowDelete kSeriesRowDeletes[] = {
    SeriesRowDelete::DueGrid,        SeriesRowDelete::SubjectGrid,
    SeriesRowDelete::EditorFromHere, SeriesRowDelete::EditorThisEntryOnly,
    SeriesRowDelete::PurgeAfterDays, SeriesRowDelete::OtherProgram,
};

// Every way a row of APPOINTMENTS or BILLS is written outside the diary editor, whose save asks about the series.
// Each follows the editor's rules: a row of a series whose text, date, time or amount is written leaves its series
// as the editor's "this entry only" does, or the write asks the editor's questions.
enum class SeriesRowWrite {
    GridCell,       // a cell of a list typed or pasted into, or a date picked for it: the row leaves its series
    Replicate,      // the editor's copy starts a series of its own, whose first save asks whether it joins the other
    ExchangeImport, // appointments read from an exchange file: new rows of no series, never a series' row
};

inline constexpr SeriesRowWrite kSeriesRowWrites[] = {
    SeriesRowWrite::GridCell,
    SeriesRowWrite::Replicate,
    SeriesRowWrite::ExchangeImport,
};

// APPOINTMENTS or BILLS, in any letter case.
[[nodiscard]] bool isSeriesTable(const QString& table);

// To be called just before the rows of `table` that `where` (an SQL condition with `params`) selects are deleted,
// in the same transaction: each of them that belongs to a series leaves its date out of it. Any other table, or rows
// of no series, change nothing (and a file whose rows carry no rule gains no column).
[[nodiscard]] dao::Status leaveOutDeletedRows(dao::Database& db, const QString& table, const QString& where,
                                              const QVariantList& params);
// The same for the one row `id`.
[[nodiscard]] dao::Status leaveOutDeletedRow(dao::Database& db, const QString& table, qint64 id);

// To be called before `values` (by field) are written into the row `id` of `table` outside the editor, in the same
// transaction: when they change the text, date, time or amount of a row of a series, the row leaves its series as
// "this entry only" does (its series leaves its stored date out, and `values` gain the row's key and rule cleared).
// Any other table, field or row, or values as stored, change nothing.
[[nodiscard]] dao::Status leaveSeriesOnWrite(dao::Database& db, const QString& table, qint64 id, QVariantMap& values);

} // namespace data
