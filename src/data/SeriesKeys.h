#pragma once

#include "platform/dao/Dao.h"

#include <QString>

// A repeating appointment's or bill's series is known by a key of its own, kept in every row of it (column
// SeriesKey of APPOINTMENTS and BILLS): made when a rule is first saved, carried by each occurrence written, and
// never changed by an edit of the text. Two series may share a text; a row taken out of its series has no key.
// The column is added at a file's first use of a series, as the table of left-out dates is, so the files every start
// makes stay as they were (a rebuild keeps both, data/ProgramAdditions.h); the repeating rows from before it take a key
// by their text (one series per text, as they were read then), and the dates left out by text take the same key.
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
// carries a rule without one: the key its text's series has, when exactly one series has that text, else one new key
// per text. The left-out dates noted by text go with them. In one transaction.
[[nodiscard]] dao::Status prepareSeriesKeys(dao::Database& db, const QString& table);

} // namespace data
