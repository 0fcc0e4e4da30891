/*
 * Builds table definitions in memory and checks each new part before it is added. appendField and
 * appendIndex test the name first, then look for a duplicate, then apply the rules of their kind;
 * a refused part leaves the definition unchanged. Field keeps its fixed or variable bit in step
 * with its type through kindBit, whichever setter is used. Lookups go through fieldIndex and
 * findIndex, so letter case is ignored in the same way everywhere.
 */
#include "platform/dao/TableDef.h"

#include "platform/dao/ErrorMap.h"

namespace dao {

using detail::layerError;
namespace Source = detail::Source;

namespace {

// The two bits that follow from the type; callers cannot choose them.
constexpr std::int32_t kKindBits = FieldAttr::FixedField | FieldAttr::VariableField;
constexpr int kMaxNameLength = 64;
constexpr int kMaxTextSize = 255;

std::int32_t kindBit(DataType type)
{
    return Field::isVariableLength(type) ? FieldAttr::VariableField : FieldAttr::FixedField;
}

} // namespace

bool isValidObjectName(const QString& name)
{
    // The empty test must come before front(), which needs at least one character. Length is
    // counted in UTF-16 units, so a character outside the basic plane counts as two.
    if (name.isEmpty() || name.size() > kMaxNameLength || name.front() == QLatin1Char(' '))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('`') ||
            c == QLatin1Char('[') || c == QLatin1Char(']'))
            return false;
    }
    return true;
}

Field::Field(const QString& name, DataType type, int size) : m_name(name)
{
    // The type goes first because it sets the default size, which a given size then replaces: Text
    // with 10 starts at 50 and ends at 10. A size of 0 counts as given.
    setType(type);
    if (size >= 0)
        m_size = size;
}

void Field::setType(DataType type)
{
    m_type = type;
    m_size = defaultSize(type);
    // The other bits, such as the counter bit, survive a change of type. The size does not, so
    // call setSize after setType.
    m_attributes = (m_attributes & ~kKindBits) | kindBit(type);
}

void Field::setAttributes(std::int32_t attributes)
{
    // Kind bits passed in are discarded and worked out again from the type.
    m_attributes = (attributes & ~kKindBits) | kindBit(m_type);
}

int Field::defaultSize(DataType type)
{
    switch (type) {
    case DataType::Boolean:
    case DataType::Byte:
        return 1;
    case DataType::Integer:
        return 2;
    case DataType::Long:
    case DataType::Single:
        return 4;
    case DataType::Currency:
    case DataType::Double:
    case DataType::Date:
        return 8;
    case DataType::Text:
        return 50;
    case DataType::Binary:
        return 255;
    case DataType::Memo:
    case DataType::LongBinary:
        return 0;
    }
    // Reached only by a value outside the listed types.
    return 0;
}

bool Field::isVariableLength(DataType type)
{
    return type == DataType::Text || type == DataType::Memo || type == DataType::Binary || type == DataType::LongBinary;
}

Status Index::appendField(const QString& fieldName, bool descending)
{
    // Only the form of the name is checked; an index does not know its table, so the field need
    // not exist there.
    if (!isValidObjectName(fieldName))
        return layerError(Err::InvalidName, Source::Indexes, fieldName);
    for (const IndexField& f : m_fields) {
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return layerError(Err::DuplicateObject, Source::Indexes, fieldName);
    }
    m_fields.append(IndexField{fieldName, descending});
    return {};
}

Field TableDef::createField(const QString& name, DataType type, int size) const
{
    // Nothing is recorded in the table and nothing is checked until the field is passed to
    // appendField.
    return Field(name, type, size);
}

Status TableDef::appendField(Field field)
{
    if (!isValidObjectName(field.name()))
        return layerError(Err::InvalidName, Source::Fields, field.name());
    if (findField(field.name()))
        return layerError(Err::DuplicateObject, Source::Fields, field.name());
    // Sizes are checked for these two types only. Binary shares the limit of Text, so 0 and 256
    // are both refused.
    if ((field.type() == DataType::Text || field.type() == DataType::Binary) &&
        (field.size() < 1 || field.size() > kMaxTextSize))
        return layerError(Err::InvalidArgument, Source::Fields, QStringLiteral("size of %1").arg(field.name()));
    if (field.isCounter()) {
        // A counter must be a Long, and the table may hold just one.
        if (field.type() != DataType::Long)
            return layerError(Err::InvalidArgument, Source::Fields, QStringLiteral("counter %1").arg(field.name()));
        if (counterField())
            return layerError(Err::InvalidArgument, Source::Fields,
                              QStringLiteral("second counter %1").arg(field.name()));
    }
    // Read before the append, so the first field gets 0. A position the caller has set is kept,
    // even if it differs from the place in the list.
    if (field.ordinalPosition() < 0)
        field.setOrdinalPosition(static_cast<int>(m_fields.size()));
    m_fields.append(std::move(field));
    return {};
}

Status TableDef::removeField(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return layerError(Err::ItemNotFound, Source::Fields, name);
    m_fields.removeAt(i);
    return {};
}

int TableDef::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const Field* TableDef::findField(const QString& name) const
{
    const int i = fieldIndex(name);
    // The pointer leads into the list, so do not keep it across an append or a removal. field()
    // returns a copy instead.
    return i < 0 ? nullptr : &m_fields.at(i);
}

Result<Field> TableDef::field(const QString& name) const
{
    if (const Field* f = findField(name))
        return *f;
    return layerError(Err::ItemNotFound, Source::Fields, name);
}

const Field* TableDef::counterField() const
{
    for (const Field& f : m_fields) {
        if (f.isCounter())
            return &f;
    }
    return nullptr;
}

Status TableDef::appendIndex(Index index)
{
    if (!isValidObjectName(index.name()))
        return layerError(Err::InvalidName, Source::Indexes, index.name());
    if (findIndex(index.name()))
        return layerError(Err::DuplicateObject, Source::Indexes, index.name());
    // Only a new primary index needs this search; others can be added whether or not a primary one
    // exists.
    if (index.primary()) {
        for (const Index& other : m_indexes) {
            if (other.primary())
                return layerError(Err::PrimaryKeyExists, Source::Indexes);
        }
    }
    m_indexes.append(std::move(index));
    return {};
}

Status TableDef::removeIndex(const QString& name)
{
    // Returning straight after the removal matters, as the loop's index no longer fits the
    // shortened list.
    for (int i = 0; i < m_indexes.size(); ++i) {
        if (m_indexes.at(i).name().compare(name, Qt::CaseInsensitive) == 0) {
            m_indexes.removeAt(i);
            return {};
        }
    }
    return layerError(Err::ItemNotFound, Source::Indexes, name);
}

const Index* TableDef::findIndex(const QString& name) const
{
    for (const Index& index : m_indexes) {
        // As with findField, the pointer is good only until the list of indexes changes; index()
        // gives a copy.
        if (index.name().compare(name, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

Result<Index> TableDef::index(const QString& name) const
{
    if (const Index* i = findIndex(name))
        return *i;
    return layerError(Err::ItemNotFound, Source::Indexes, name);
}

} // namespace dao
