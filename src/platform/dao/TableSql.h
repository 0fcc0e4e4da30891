#pragma once

#include "platform/dao/TableDef.h"

#include <QList>
#include <QString>
#include <optional>

// Table definitions to SQL and back: the column types, constraints and defaults that stand for the DAO field
// kinds, and the kinds read back from tables that were made by raw SQL.
namespace dao::detail {

// "name" with embedded quotes doubled.
[[nodiscard]] QString quoteName(const QString& name);
// 'text' with embedded apostrophes doubled.
[[nodiscard]] QString quoteText(const QString& text);

// The column definition of one field. Constraints are named "<tag>:<field>" so a violation can be mapped back:
// len (too long, 3163), zls (zero-length text, 3315), rng and bool (out of range, 3349), dt (not a date, 3421).
[[nodiscard]] QString columnSql(const Field& field);
// CREATE TABLE ... STRICT for a definition.
[[nodiscard]] QString createTableSql(const TableDef& def);
// CREATE [UNIQUE] INDEX for one of the definition's indexes under its physical name.
[[nodiscard]] QString createIndexSql(const QString& table, const QString& physicalName, const Index& index);
// True when the index needs no physical index: it holds the counter alone, which is the row id.
[[nodiscard]] bool isRowIdIndex(const TableDef& def, const Index& index);

// The SQL default for a field's DefaultValue text: numbers, quoted texts, True/False/Yes/No/On/Off, Now(),
// Date(), Time(). nullopt for no default or one that SQL cannot express (kept in the catalogue only).
[[nodiscard]] std::optional<QString> defaultSql(const Field& field);

// A field kind from a declared column type of raw SQL ("INTEGER" Long, "SHORT" Integer, "TEXT(20)" Text 20,
// "TEXT" Memo, "DOUBLE", "REAL", "CURRENCY", "DATETIME", "BIT", "BLOB", ...).
[[nodiscard]] Field fieldFromDeclaredType(const QString& name, const QString& declaredType);

} // namespace dao::detail
