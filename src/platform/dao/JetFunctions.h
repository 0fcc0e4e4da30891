#pragma once

struct sqlite3;

namespace dao {

// Registers on one connection the SQL functions that SQLite lacks and the stored queries need
// (number reading, date parts, date building with overflow, pattern matching for user searches, FOLD, the
// Unicode case fold of case-blind searches and comparisons, and TIMEORDER, the order of appointment times).
// Returns false when SQLite refused a registration.
[[nodiscard]] bool registerJetFunctions(sqlite3* db);

} // namespace dao
