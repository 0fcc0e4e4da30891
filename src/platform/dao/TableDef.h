#pragma once

#include "platform/dao/DaoTypes.h"
#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace dao {

namespace detail {
class Catalogue;
}

// A field's definition with the properties a schema rebuild compares. A new field carries the engine's
// defaults: AllowZeroLength false, no default value, not required, no validation.
class Field
{
public:
    Field() = default;
    // size < 0 takes the type's size (Text: 50).
    Field(const QString& name, DataType type, int size = -1);

    [[nodiscard]] const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    [[nodiscard]] DataType type() const { return m_type; }
    // Also resets the size to the type's, as a field's size follows its type.
    void setType(DataType type);
    // Characters for Text, bytes for the others, 0 for Memo and Long Binary.
    [[nodiscard]] int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    [[nodiscard]] bool allowZeroLength() const { return m_allowZeroLength; }
    void setAllowZeroLength(bool allow) { m_allowZeroLength = allow; }
    // The default as an expression text ("0", "\"abc\"", "True"); empty when none.
    [[nodiscard]] const QString& defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& expression) { m_defaultValue = expression; }
    [[nodiscard]] bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    [[nodiscard]] const QString& validationRule() const { return m_validationRule; }
    void setValidationRule(const QString& rule) { m_validationRule = rule; }
    [[nodiscard]] const QString& validationText() const { return m_validationText; }
    void setValidationText(const QString& text) { m_validationText = text; }
    // FieldAttr bits. FixedField or VariableField always follows the type.
    [[nodiscard]] std::int32_t attributes() const { return m_attributes; }
    void setAttributes(std::int32_t attributes);
    [[nodiscard]] bool isCounter() const { return (m_attributes & FieldAttr::AutoIncrField) != 0; }
    // -1 until the field is appended to a table definition, which sets its place there.
    [[nodiscard]] int ordinalPosition() const { return m_ordinalPosition; }
    void setOrdinalPosition(int position) { m_ordinalPosition = position; }

    [[nodiscard]] static int defaultSize(DataType type);
    [[nodiscard]] static bool isVariableLength(DataType type);

    bool operator==(const Field&) const = default;

private:
    QString m_name;
    DataType m_type = DataType::Text;
    int m_size = 50;
    bool m_allowZeroLength = false;
    QString m_defaultValue;
    bool m_required = false;
    QString m_validationRule;
    QString m_validationText;
    std::int32_t m_attributes = FieldAttr::VariableField;
    int m_ordinalPosition = -1;
};

struct IndexField
{
    QString name;
    bool descending = false;
    bool operator==(const IndexField&) const = default;
};

// An index's definition. Index names are per table: two tables may each have an index "PrimaryKey".
class Index
{
public:
    Index() = default;
    explicit Index(const QString& name) : m_name(name) {}

    [[nodiscard]] const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    [[nodiscard]] bool primary() const { return m_primary; }
    void setPrimary(bool primary) { m_primary = primary; }
    [[nodiscard]] bool unique() const { return m_unique; }
    void setUnique(bool unique) { m_unique = unique; }
    [[nodiscard]] bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    [[nodiscard]] bool ignoreNulls() const { return m_ignoreNulls; }
    void setIgnoreNulls(bool ignore) { m_ignoreNulls = ignore; }

    [[nodiscard]] const QList<IndexField>& fields() const { return m_fields; }
    // 3367 when the index already names that field (letter case ignored).
    Status appendField(const QString& fieldName, bool descending = false);

    bool operator==(const Index&) const = default;

private:
    QString m_name;
    bool m_primary = false;
    bool m_unique = false;
    bool m_required = false;
    bool m_ignoreNulls = false;
    QList<IndexField> m_fields;
};

// A table's definition: built in memory and appended through TableDefs, or read from a database.
// Field and index lookups ignore letter case; names keep their stored spelling.
class TableDef
{
public:
    TableDef() = default;
    explicit TableDef(const QString& name) : m_name(name) {}

    [[nodiscard]] const QString& name() const { return m_name; }
    // Renames the definition in memory only; an appended table is renamed with TableDefs::rename.
    void setName(const QString& name) { m_name = name; }
    // TableAttr bits; 0 for a plain table, SystemObject for the layer's and the engine's own tables.
    [[nodiscard]] std::int32_t attributes() const { return m_attributes; }
    void setAttributes(std::int32_t attributes) { m_attributes = attributes; }
    [[nodiscard]] bool isSystem() const { return m_attributes != 0; }

    [[nodiscard]] const QList<Field>& fields() const { return m_fields; }
    // A field made for this definition, not yet appended (the engine's CreateField).
    [[nodiscard]] Field createField(const QString& name, DataType type, int size = -1) const;
    // Appends after the fields already there and sets an unset ordinal position to its place.
    // 3125 for a name the engine refuses, 3367 for a second field of the same name, 3001 for a size out of
    // range (Text 1 to 255), 3001 for a second counter.
    Status appendField(Field field);
    Status removeField(const QString& name);
    [[nodiscard]] const Field* findField(const QString& name) const;
    [[nodiscard]] int fieldIndex(const QString& name) const;
    [[nodiscard]] Result<Field> field(const QString& name) const; // 3265 when missing

    [[nodiscard]] const QList<Index>& indexes() const { return m_indexes; }
    [[nodiscard]] Index createIndex(const QString& name) const { return Index(name); }
    // 3367 for a second index of the same name, 3283 for a second primary index, 3125 for a bad name.
    Status appendIndex(Index index);
    Status removeIndex(const QString& name);
    [[nodiscard]] const Index* findIndex(const QString& name) const;
    [[nodiscard]] Result<Index> index(const QString& name) const; // 3265 when missing

    // The counter field, or nullptr.
    [[nodiscard]] const Field* counterField() const;

    bool operator==(const TableDef&) const = default;

private:
    // Reads definitions back as stored, without the checks that guard new ones.
    friend class detail::Catalogue;

    QString m_name;
    std::int32_t m_attributes = 0;
    QList<Field> m_fields;
    QList<Index> m_indexes;
};

// Whether the engine accepts a table, field or index name (1 to 64 characters, no control characters,
// none of . ! ` [ ], no leading blank).
[[nodiscard]] bool isValidObjectName(const QString& name);

} // namespace dao
