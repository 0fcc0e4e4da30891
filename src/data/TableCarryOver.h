#pragma once

#include "platform/dao/Dao.h"

#include <QList>
#include <QString>
#include <QVariant>

// Deciding, during a rebuild, whether a table set aside as "$$" + name still matches its new definition, and
// carrying the rows of a changed table into the table built from the new definition.
namespace data {

// The prefix under which a rebuild sets every old table aside.
inline constexpr char kSetAsidePrefix[] = "$$";
[[nodiscard]] QString setAsideName(const QString& tableName);

// One field that the new definition and the set-aside table share.
struct FieldCopyInfo
{
    QString FieldName; // as the set-aside table spells it
    dao::DataType OldType = dao::DataType::Text;
    int OldSize = 0;
    dao::DataType NewType = dao::DataType::Text;
    int NewSize = 0;
    bool NewAllowZeroLength = false;
};

// True when the set-aside table "$$" + the definition's name differs from the definition: a field added or
// removed, a field whose type, size, zero-length rule, default, required flag or validation differs, an index
// added or removed, or one whose unique or primary flag or set of field names differs. The order of fields
// and of index fields, sort directions, an index's required and ignore-nulls settings and the counter
// attribute do not count; names match without regard to case. An error when the set-aside table is missing.
[[nodiscard]] dao::Result<bool> TableDefChanged(dao::Database& db, const dao::TableDef& def);

// True when a field of `b` is missing from `a` or, unless only presence is asked, differs from its namesake
// in a compared property.
[[nodiscard]] bool CompareFields(const QList<dao::Field>& a, const QList<dao::Field>& b, bool presenceOnly = false);
// The same for indexes: missing, or a different unique or primary flag or set of field names.
[[nodiscard]] bool CompareIndexes(const QList<dao::Index>& a, const QList<dao::Index>& b, bool presenceOnly = false);

// Copies every row of the set-aside table into the table of the definition, already appended, converting each
// shared field's value to its new type and size. Fields only the new table has take their defaults; fields
// only the old one has are dropped. Counter values are carried as they are, so references to them stay valid.
// The first failure ends the copy and is returned.
[[nodiscard]] dao::Status CopyTableData(dao::Database& db, const dao::TableDef& def);

// The value to store in the new field for an old value.
[[nodiscard]] QVariant ConvertFieldValue(const QVariant& value, const FieldCopyInfo& info);
// A number, a date or a text converted to a field type; Null when it cannot be (out of range, no date).
[[nodiscard]] QVariant ConvertToFieldType(const QVariant& value, dao::DataType type);

} // namespace data
