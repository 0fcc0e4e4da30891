#pragma once

#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QString>
#include <QStringList>

// What the accounts table editor reads and changes in ACCOUNTS.MDB, apart from its window.
namespace accounts {

// The tables the editor offers, in the file's order: only "Accounts", or with `all` every table but the engine's
// own (names starting "MSys" or "sqlite_", any case) and the version table "Database Info".
[[nodiscard]] dao::Result<QStringList> ListEditableTables(dao::Database& db, bool all);

// The defined size of the first field of the table whose name is exactly `field` (case included); 0 for none.
[[nodiscard]] qint16 GetFieldLength(const dao::TableDef& table, const QString& field);

// Where EmptyTable keeps the copy of the file it takes first.
[[nodiscard]] QString emptyTableCopyPath(const QString& path);

// Deletes every row of one table of the file, after a copy of the whole file has been written beside it; the
// rows go in one transaction. Only a table the file has is emptied (3078 otherwise).
dao::Status EmptyTable(const QString& path, const QString& table);

} // namespace accounts
