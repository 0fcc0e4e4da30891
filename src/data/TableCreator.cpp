/*
 * Builds a table definition in memory from a spec. Fields go in first, each through AddField, then
 * the indexes that makeIndex assembles. A failure ends the build, or costs just that field or
 * index when the spec traps errors and testMode answers true.
 */
#include "data/TableCreator.h"

namespace data {

namespace {

QString toQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

dao::Result<dao::Index> makeIndex(const IndexSpec& spec)
{
    dao::Index index(toQString(spec.name));
    index.setPrimary(spec.primary);
    index.setUnique(spec.unique);
    index.setRequired(spec.required);
    index.setIgnoreNulls(spec.ignoreNulls);
    // Spec order becomes the index's field order. One refused field gives up the whole index, so
    // none is returned with part of its fields.
    for (const IndexFieldSpec& field : spec.fields) {
        if (dao::Status added = index.appendField(toQString(field.name), field.descending); !added)
            return added.error();
    }
    return index;
}

} // namespace

dao::Status AddField(dao::TableDef& def, const QString& name, FieldAdder adder, std::int16_t textSize)
{
    const FieldProperties props = fieldProperties(adder, textSize);
    // Only a Text field is given a size; the others take their type's.
    dao::Field field = def.createField(name, props.type, props.type == dao::DataType::Text ? props.size : -1);
    field.setAllowZeroLength(props.allowZeroLength);
    field.setRequired(props.required);
    field.setDefaultValue(toQString(props.defaultValue));
    // Adds to the attributes createField has already set instead of overwriting them.
    if (props.attributes != 0)
        field.setAttributes(field.attributes() | props.attributes);
    return def.appendField(std::move(field));
}

dao::Result<dao::TableDef> createTableDef(const TableSpec& spec, const std::function<bool()>& testMode)
{
    // A trapping creator skips a failing statement only in test mode; every other failure reaches the rebuild.
    const auto passOn = [&] { return !spec.trapsErrors || !testMode || !testMode(); };

    dao::TableDef def(toQString(spec.name));
    for (const FieldSpec& field : spec.fields) {
        // An empty testMode counts as false, so the failure is returned even for a trapping spec.
        if (dao::Status added = AddField(def, toQString(field.name), field.adder, field.size); !added) {
            if (passOn())
                return added.error();
        }
    }
    for (const IndexSpec& indexSpec : spec.indexes) {
        dao::Result<dao::Index> index = makeIndex(indexSpec);
        // A failed makeIndex and a refused append end in the same status, so passOn decides on
        // both alike.
        dao::Status added = index ? def.appendIndex(*index) : index.status();
        if (!added && passOn())
            return added.error();
    }
    return def;
}

} // namespace data
