#pragma once

#include "platform/dao/Error.h"
#include "platform/dao/TableDef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace dao::detail {

class Connection;

// The DAO properties SQLite does not keep (field order and kinds, AllowZeroLength, default texts, Required,
// validation, per-table index names) live in tables MSysDaoTables, MSysDaoFields and MSysDaoIndexes inside
// each file. Tables made by raw SQL have no rows there; their definitions are read from the table itself.
class Catalogue
{
public:
    explicit Catalogue(Connection& connection) : m_connection(connection) {}

    // Forgets what was read, after a change that the schema version may not show (rollback, reload).
    void invalidate();

    // Creates the catalogue tables when missing; call inside a write.
    Status createTables(const char* source);

    // Every table, in name order ignoring case.
    Result<QList<TableDef>> list(const char* source);
    // One table by name ignoring case; nullopt when there is none.
    Result<std::optional<TableDef>> find(const QString& name, const char* source);

    // The light lookups a recordset needs when it opens.
    // The stored spelling of a table's name; nullopt when there is no such table.
    Result<std::optional<QString>> tableName(const QString& name, const char* source);
    // A table's fields as the catalogue keeps them; nullopt for a table it does not describe (raw SQL).
    Result<std::optional<QList<Field>>> fields(const QString& table, const char* source);

    // Changes; call inside Connection::write.
    Status append(const TableDef& def, const char* source);
    Status remove(const QString& name, const char* source);
    Status rename(const QString& name, const QString& newName, const char* source);
    // Adds a field after the last of an existing table; its rows take the field's default.
    Status appendField(const QString& table, const Field& field, const char* source);

    // Physical index name of a table's index: index names are per table, SQLite's per file.
    [[nodiscard]] static QString physicalIndexName(qint64 tid, const QString& indexName);

private:
    Status validate(const char* source);
    Result<std::optional<TableDef>> load(const QString& name, const char* source);
    Result<std::optional<qint64>> tableId(const QString& name, const char* source);
    Result<bool> hasCatalogue(const char* source);

    Connection& m_connection;
    int m_schemaVersion = -1;
    std::optional<bool> m_hasCatalogue;
    std::optional<QList<TableDef>> m_list;
    QHash<QString, std::optional<TableDef>> m_tables; // by lower-case name; nullopt: known missing
    QHash<QString, std::optional<QString>> m_names;
    QHash<QString, std::optional<QList<Field>>> m_fields;
};

} // namespace dao::detail
