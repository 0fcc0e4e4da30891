#pragma once

#include "data/SchemaTables.h"
#include "platform/dao/Dao.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace data {

// The field adders: each creates one field with the properties of its kind, sets them and appends the field
// after those already in the definition. A field the engine refuses (a bad name, a second field of the same
// name, a size out of range) is returned as the error and leaves the definition as it was.
[[nodiscard]] dao::Status AddField(dao::TableDef& def, const QString& name, FieldAdder adder,
                                   std::int16_t textSize = 0);

[[nodiscard]] inline dao::Status AddTextField(dao::TableDef& def, const QString& name, std::int16_t size)
{
    return AddField(def, name, FieldAdder::AddTextField, size);
}
[[nodiscard]] inline dao::Status AddMemoField(dao::TableDef& def, const QString& name)
{
    return AddField(def, name, FieldAdder::AddMemoField);
}
[[nodiscard]] inline dao::Status AddIntegerField(dao::TableDef& def, const QString& name)
{
    return AddField(def, name, FieldAdder::AddIntegerField);
}
[[nodiscard]] inline dao::Status AddDoubleField(dao::TableDef& def, const QString& name)
{
    return AddField(def, name, FieldAdder::AddDoubleField);
}
[[nodiscard]] inline dao::Status AddCurrencyField(dao::TableDef& def, const QString& name)
{
    return AddField(def, name, FieldAdder::AddCurrencyField);
}
[[nodiscard]] inline dao::Status AddBooleanField(dao::TableDef& def, const QString& name)
{
    return AddField(def, name, FieldAdder::AddBooleanField);
}
[[nodiscard]] inline dao::Status AddCounterField(dao::TableDef& def, const QString& name)
{
    return AddField(def, name, FieldAdder::AddCounterField);
}
[[nodiscard]] inline dao::Status AddLongField(dao::TableDef& def, const QString& name)
{
    return AddField(def, name, FieldAdder::AddLongField);
}
[[nodiscard]] inline dao::Status AddDateField(dao::TableDef& def, const QString& name)
{
    return AddField(def, name, FieldAdder::AddDateField);
}

// The table creator of every table: a new definition, not appended to any database, with the table's fields
// in order and then its indexes. A failing field or index fails the creator, except that a creator which
// traps its errors asks `testMode` and, when it answers true, leaves that one out and goes on.
[[nodiscard]] dao::Result<dao::TableDef> createTableDef(const TableSpec& spec, const std::function<bool()>& testMode);

} // namespace data
