#pragma once

#include "data/SchemaTables.h"

#include <QString>

// The two books kept in encrypted files, the vault (DATAP.MDB) and the journal (DATAJ.MDB), open only when their
// file opens with the key in force.
namespace books {

// True when the file is there and opens with the key in force. Otherwise the user is told why, in a message that
// names the book (`what`, "password" or "journal"), and nothing is created in its place.
[[nodiscard]] bool protectedFileOpens(data::DatabaseFile file, const QString& what);

} // namespace books
