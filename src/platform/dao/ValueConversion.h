#pragma once

#include "platform/dao/Error.h"
#include "platform/dao/TableDef.h"

#include <QVariant>

struct sqlite3_stmt;

// Values between QVariant and storage. The storage form of a value is an invalid QVariant (Null), qlonglong,
// double, QString or QByteArray.
namespace dao::detail {

// Binds a parameter of Execute or OpenRecordset: bool as -1/0, QDateTime/QDate/QTime as the stored date text.
[[nodiscard]] int bindParam(sqlite3_stmt* stmt, int index, const QVariant& value);
// Binds a value already in storage form.
[[nodiscard]] int bindStored(sqlite3_stmt* stmt, int index, const QVariant& stored);

// Converts a value written to a field as the engine does (see Recordset). On failure records and returns
// 3421 (cannot convert), 3349 (out of range) or 3163 (too long, or a text holding a zero character, which ends
// a text in every reader of the file and would cut it there).
[[nodiscard]] Result<QVariant> toStorage(const Field& field, const QVariant& value, const char* source);

// 3163 for a text parameter that holds a zero character, recorded; Ok for any other value.
[[nodiscard]] Status checkTextParam(const QVariant& value, const char* source);

// A stored value as the field's type reads it (see Recordset). A value that does not fit the type (possible in
// tables made by raw SQL) is returned as stored.
[[nodiscard]] QVariant fromStorage(DataType type, const QVariant& stored);

// Column `col` of the current row in storage form.
[[nodiscard]] QVariant columnStored(sqlite3_stmt* stmt, int col);
// A stored value of an expression column as read: integers that fit as int, else as stored.
[[nodiscard]] QVariant untypedValue(const QVariant& stored);

// Characters as the engine counts them (code points).
[[nodiscard]] int characterCount(const QString& text);

// Equality as the engine compares in a criterion: texts ignoring letter case, numbers by value, dates by
// wall-clock value, Null equal to nothing.
[[nodiscard]] bool engineEquals(const QVariant& a, const QVariant& b);

} // namespace dao::detail
