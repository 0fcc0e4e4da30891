#pragma once

#include "platform/dao/Database.h"

#include <QString>

// The contacts are listed by an order key kept beside SORTNAME (column SORTKEY, nameOrderKey of SORTNAME), in an
// index with the list's other fields, so the list is read in shares from that index. It is derived, never the
// user's: no record file, card or export carries it. A row added or renamed by a writer that does not know it
// (sqlite3, an older version, an import) has its key cleared by the file's triggers; such a row is listed first
// until the next reading of a list fills its key.
namespace data {

inline constexpr char kContactOrderKey[] = "SORTKEY";
// The index of the contacts without a key, which is empty at an ordinary reading.
inline constexpr char kContactKeylessIndex[] = "engine_Contacts_keyless";

// Gives a book made before the key its field, and makes the triggers and the contacts' indexes where the file lacks
// them, then fills the key of every
// row without one. A key is written only for the name it was made from and changes nothing the user sees; a file
// that cannot be written (busy, read-only) keeps its rows as they are, listed all the same. False when the file has
// no key column (its lists then go by SORTNAME alone).
[[nodiscard]] bool prepareContactOrder(dao::Database& db);

// Whether any contact lacks its order key.
[[nodiscard]] dao::Result<bool> contactKeysMissing(dao::Database& db);

// The ORDER BY of a list of contacts by their names: by key, then by the name itself, then by ID; by SORTNAME and
// ID where the file has no key column. `prefix` goes before the name fields ("[CATEGORY]," for a grouped list).
[[nodiscard]] QString contactNameOrder(bool keyed, const QString& prefix = {});

// Whether the book's contacts carry the order key: a book from before it that could not be given it (read-only,
// or another program held its write) is read by the names alone.
[[nodiscard]] bool hasContactOrderKey(dao::Database& db);

// A list's query by the order key made to read a file that has no key column: ordered by the names alone, with an
// empty key where it selects one, so the list shows every contact all the same.
[[nodiscard]] QString withoutContactOrderKey(const QString& sql);

} // namespace data
