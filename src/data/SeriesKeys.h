#pragma once

#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

// A repeating appointment's or bill's series is known by a key of its own, kept in every row of it (column
// SeriesKey of APPOINTMENTS and BILLS): made when a rule is first saved, carried by each occurrence written, and
// never changed by an edit of the text. Two series may share a text; a row taken out of its series has no key.
// The column is added at a file's first use of a series, as the table of left-out dates is, so the files every start
// makes stay as they were (a rebuild keeps both, data/ProgramAdditions.h); the repeating rows from before it take a key
// by their text and rule (prepareSeriesKeys), and the dates left out by text take their keys.
namespace data {

inline constexpr char kSeriesKeyField[] = "SeriesKey";

// A key no other series has had.
[[nodiscard]] QString newSeriesKey();

// The text field of a series table: APPOINTMENT or BILL.
[[nodiscard]] QString seriesTextField(const QString& table);

// The rows of `table` that carry a rule, as an SQL condition in the terms of the engine's index of repeating rows
// that lack a key (so finding none reads no row).
[[nodiscard]] QString carriesRuleSql();

// Gives `table` (APPOINTMENTS or BILLS) its key column and indexes where they are missing, and a key to every row that
// carries a rule without one. Such rows from an earlier version are one series by their text, unless they go on side
// by side: rows of one text with another rule, on another day of their period, or at another time or amount, while
// the others go on, are a series of their own (two children's lessons of one name); a group that only begins after
// another of its text ended goes on as it (an earlier version changed the series from there). Rows alike in all of
// this on the same dates are kept apart, the n-th of each date with the n-th, and `told`, when given, gains a notice
// saying so. A text of one series takes the key of the one keyed series of its text, if there is one and it does
// not run beside these rows. The left-out dates noted by text go to every series of their text. In one transaction.
[[nodiscard]] dao::Status prepareSeriesKeys(dao::Database& db, const QString& table, QStringList* told = nullptr);

} // namespace data
