#pragma once

#include "platform/dao/Dao.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>

// What the default rows, the chart of accounts and the sample rows share: writing a group of rows into an
// empty table as one step, and telling the caller which file a failed group was meant for.
namespace data {

// A group of rows that was not written, with the file it was meant for.
struct SeedFailure
{
    QString path;
    dao::Error error;
};
using SeedFailures = QList<SeedFailure>;

// Runs `group` in one transaction that holds the file's write lock from its start, so the test for an empty
// table and the rows that follow it are one step for every program sharing the file: two copies starting at
// once never both seed. Commits when the group succeeds; otherwise nothing of it is kept.
[[nodiscard]] dao::Status inWriteTransaction(dao::Database& db, const std::function<dao::Status()>& group);

// True when the query finds no row.
[[nodiscard]] dao::Result<bool> isEmpty(dao::Database& db, const QString& sql, const QVariantList& params = {});

// The query's rows to add to when it finds none; nullopt when it finds some, which are then not read.
[[nodiscard]] dao::Result<std::optional<dao::Recordset>> openIfEmpty(dao::Database& db, const QString& sql,
                                                                     const QVariantList& params = {});

struct FieldValue
{
    const char* name;
    QVariant value;
};

// Adds one row with the fields set in the order given; the others take their table's defaults.
[[nodiscard]] dao::Status addRow(dao::Recordset& rows, std::initializer_list<FieldValue> values);
[[nodiscard]] dao::Status addRow(dao::Recordset& rows, const QList<FieldValue>& values);

// A field of the row last added through `rows` (its counter, say); the row becomes the current one.
[[nodiscard]] dao::Result<QVariant> valueOfLastAdded(dao::Recordset& rows, const QString& field);

// Opens the file shared, read and write, with no password.
[[nodiscard]] dao::Result<dao::Database> openShared(const QString& path);

// Opens the file and runs `write` on it; a failure of either is appended to `failures` with the file's path.
void seedFile(const QString& path, const std::function<dao::Status(dao::Database&)>& write, SeedFailures& failures);

} // namespace data
