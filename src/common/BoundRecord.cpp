/*
 * Holds a copy of a source's first row and writes back only the values that differ from it. open()
 * fills the value and type maps, both keyed by upper-case field name. save() compares against
 * them, opens the database afresh to write, then calls open() again so that the next comparison
 * starts from the stored row.
 */
#include "startup/BoundRecord.h"

namespace startup {

namespace {

bool isTextType(dao::DataType type)
{
    return type == dao::DataType::Text || type == dao::DataType::Memo;
}

// The value as the bound control would leave it in the field.
QVariant fieldValue(const QVariant& value, dao::DataType type)
{
    // Spaces alone count as empty here, while a Text or Memo field keeps them as typed.
    if (!isTextType(type) && value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return {};
    return value;
}

bool sameValue(const QVariant& loaded, const QVariant& edited, dao::DataType type)
{
    // A Null text field equals an empty edit, so an untouched blank box writes nothing; Null
    // against 0 in a number field is a change.
    if (loaded.isNull() || edited.isNull())
        return loaded.isNull() == edited.isNull() || (isTextType(type) && loaded.toString() == edited.toString());
    // Compared as truth values, since -1 and true would differ as text.
    if (type == dao::DataType::Boolean)
        return loaded.toBool() == edited.toBool();
    return loaded.toString() == edited.toString();
}

} // namespace

dao::Status BoundRecord::open(const QString& path, const QString& source)
{
    m_path = path;
    m_source = source;
    // Cleared before anything can fail: after an error the record is closed and save() returns at
    // once.
    m_open = false;
    m_hasRow = false;
    m_values.clear();
    m_types.clear();
    auto db = dao::Engine::instance().openDatabase(path);
    if (!db)
        return db.error();
    auto rs = db->openRecordset(source, dao::RecordsetType::Dynaset);
    if (!rs)
        return rs.error();
    for (int i = 0; i < rs->fieldCount(); ++i)
        m_types.insert(rs->fieldName(i).toUpper(), rs->fieldInfo(i).type());
    if (rs->recordCount() > 0 && rs->moveFirst()) {
        m_hasRow = true;
        for (int i = 0; i < rs->fieldCount(); ++i)
            m_values.insert(rs->fieldName(i).toUpper(), rs->value(i).valueOr(QVariant()));
    }
    m_open = true;
    return {};
}

QVariant BoundRecord::value(const QString& field) const
{
    return m_values.value(field.toUpper());
}

QStringList BoundRecord::save(const QList<std::pair<QString, QVariant>>& values)
{
    if (!m_open)
        return {};
    QList<std::pair<QString, QVariant>> changed;
    for (const auto& [field, edited] : values) {
        const dao::DataType type = m_types.value(field.toUpper(), dao::DataType::Text);
        const QVariant stored = fieldValue(edited, type);
        // Without a loaded row every value counts as changed, Nulls included.
        if (!m_hasRow || !sameValue(value(field), stored, type))
            changed.append({field, stored});
    }
    if (changed.isEmpty())
        return {};

    QStringList failures;
    auto db = dao::Engine::instance().openDatabase(m_path);
    if (!db)
        return {db.error().description};
    auto rs = db->openRecordset(m_source, dao::RecordsetType::Dynaset);
    if (!rs)
        return {rs.error().description};
    // The rows present now decide between edit and add, not m_hasRow.
    const dao::Status begun = rs->recordCount() > 0 && rs->moveFirst() ? rs->edit() : rs->addNew();
    if (!begun)
        return {begun.error().description};
    for (const auto& [field, stored] : changed) {
        if (const dao::Status s = rs->setValue(field, stored); !s)
            failures << QStringLiteral("%1: %2").arg(field, s.error().description);
    }
    if (const dao::Status s = rs->update(); !s) {
        rs->cancelUpdate();
        failures << s.error().description;
    }
    (void)open(m_path, m_source);
    return failures;
}

} // namespace startup
