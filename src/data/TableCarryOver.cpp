/*
 * Carries the rows of a table set aside under a prefixed name over into the new table of the plain
 * name, and tells whether the two definitions differ. TableDefChanged compares fields and indexes
 * in both directions. CopyTableData pairs the fields by name and sends each value through
 * ConvertFieldValue, which picks the conversion by old and new type and leaves numbers and dates
 * to ConvertToFieldType. The old table must already stand under its set-aside name, and the new
 * one must exist before rows are copied.
 */
#include "data/TableCarryOver.h"

#include "platform/TextCut.h"
#include "platform/VbRuntime.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace data {

namespace {

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Yes/No carries over into numbers as -1/0, so it counts as a number here.
bool takesNumber(dao::DataType type)
{
    return type == dao::DataType::Boolean || dao::isNumberType(type);
}

bool isTextType(dao::DataType type)
{
    return type == dao::DataType::Text || type == dao::DataType::Memo;
}

bool isDateValue(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate;
}

// Brings a bare day and a date with time to one type, so the text and serial forms are made from
// the same kind of value.
QDateTime dateOf(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return vb::makeDate(value.toDate());
    return vb::wallClock(value.toDateTime());
}

// The text form of a value: a number without grouping and with "." whatever the locale, so that reading it
// back keeps its fraction; a date in the general date-and-time form; a Yes/No value as "True" or "False".
QString textForm(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return vb::Format(dateOf(value), u"General Date");
    case QMetaType::Double:
    case QMetaType::Float:
        return vb::numberText(value.toDouble(), QLocale::c());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// The number an old value stands for. A Yes/No value is -1 or 0 and a date its serial day count, as the
// values themselves are; reading their text form would make every True a 0 and every date its month.
double numberOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return vb::toSerial(dateOf(value));
    case QMetaType::QString:
        // Val reads the leading number and gives 0 where there is none: "12 kg" becomes 12, "abc"
        // becomes 0.
        return vb::Val(value.toString());
    default: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value with no direct number is read through its text form, so this ends in a number in
        // every case.
        return ok ? number : vb::Val(textForm(value));
    }
    }
}

// A text that a Yes/No field wrote as its text form reads back as that value.
std::optional<bool> booleanWord(const QString& text)
{
    const QString word = text.trimmed();
    if (word.compare(u"True", Qt::CaseInsensitive) == 0 || word.compare(u"Yes", Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(u"False", Qt::CaseInsensitive) == 0 || word.compare(u"No", Qt::CaseInsensitive) == 0)
        return false;
    // Other texts are left to the number rule in ConvertFieldValue: "1" becomes Yes there, and
    // "abc", read as 0, becomes No.
    return std::nullopt;
}

// A Text field keeps its first `size` characters; a Memo field, whose size is 0, keeps the whole text.
QString fitText(const QString& text, dao::DataType type, int size)
{
    // Trimmed after the cut, so a space left at the cut goes too: "Anna Bell" at size 5 is cut to
    // "Anna " and kept as "Anna".
    return vb::Trim(type == dao::DataType::Text ? platform::cutToWidth(text, size) : text);
}

QVariant fromOptional(const std::optional<QDateTime>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// Whole numbers are handed on as int, the type the database layer reads them back as.
template <typename T> QVariant wholeNumber(const std::optional<T>& value)
{
    return value ? QVariant(int(*value)) : QVariant();
}

// The result points into `fields`, so it holds only as long as that list lives unchanged.
const dao::Field* findField(const QList<dao::Field>& fields, const QString& name)
{
    for (const dao::Field& f : fields) {
        if (f.name().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const dao::Index* findIndex(const QList<dao::Index>& indexes, const QString& name)
{
    for (const dao::Index& i : indexes) {
        if (i.name().compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

bool fieldsDiffer(const dao::Field& a, const dao::Field& b)
{
    // Texts compare exactly, letter case included.
    return a.type() != b.type() || a.size() != b.size() || a.allowZeroLength() != b.allowZeroLength() ||
           a.defaultValue() != b.defaultValue() || a.required() != b.required() ||
           a.validationRule() != b.validationRule() || a.validationText() != b.validationText();
}

// True when a field name of `b` is not among those of `a`.
bool missingIndexField(const QList<dao::IndexField>& a, const QList<dao::IndexField>& b)
{
    // Looks one way only; CompareIndexes calls it twice with the lists swapped to find both added
    // and dropped fields.
    for (const dao::IndexField& field : b) {
        const bool found = std::any_of(a.begin(), a.end(), [&](const dao::IndexField& other) {
            return other.name.compare(field.name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            return true;
    }
    return false;
}

} // namespace

QString setAsideName(const QString& tableName)
{
    return QLatin1String(kSetAsidePrefix) + tableName;
}

dao::Result<bool> TableDefChanged(dao::Database& db, const dao::TableDef& def)
{
    const dao::Result<dao::TableDef> old = db.tableDef(setAsideName(def.name()));
    if (!old)
        return old.error();
    // The first call of each pair finds changed entries and those missing on one side; the second,
    // by presence only, finds those missing on the other. So the fields' first call sees new
    // fields and their second sees dropped ones, while for indexes it is the reverse.
    return CompareFields(old->fields(), def.fields()) || CompareFields(def.fields(), old->fields(), true) ||
           CompareIndexes(def.indexes(), old->indexes()) || CompareIndexes(old->indexes(), def.indexes(), true);
}

bool CompareFields(const QList<dao::Field>& a, const QList<dao::Field>& b, bool presenceOnly)
{
    // Walks `b` and looks each field up in `a`, so a field that only `a` has goes unnoticed: {ID,
    // DATE} against {ID} gives false, and the swapped call gives true.
    for (const dao::Field& field : b) {
        const dao::Field* namesake = findField(a, field.name());
        if (!namesake || (!presenceOnly && fieldsDiffer(*namesake, field)))
            return true;
    }
    return false;
}

bool CompareIndexes(const QList<dao::Index>& a, const QList<dao::Index>& b, bool presenceOnly)
{
    for (const dao::Index& index : b) {
        const dao::Index* namesake = findIndex(a, index.name());
        if (!namesake)
            return true;
        // The properties were already compared by the caller's full call in the other direction.
        if (presenceOnly)
            continue;
        if (namesake->unique() != index.unique() || namesake->primary() != index.primary() ||
            missingIndexField(namesake->fields(), index.fields()) ||
            missingIndexField(index.fields(), namesake->fields()))
            return true;
    }
    return false;
}

// Adds to whatever the new table holds and opens no transaction of its own: rows added before an
// error stay unless the caller undoes them.
dao::Status CopyTableData(dao::Database& db, const dao::TableDef& def)
{
    const QString oldName = setAsideName(def.name());
    const dao::Result<dao::TableDef> old = db.tableDef(oldName);
    if (!old)
        return old.status();

    // Only fields found in both tables get an entry. An old field without a namesake is dropped,
    // and a new one keeps what addNew gives it.
    QList<FieldCopyInfo> infos;
    for (const dao::Field& field : def.fields()) {
        if (const dao::Field* oldField = old->findField(field.name()))
            infos.append({oldField->name(), oldField->type(), oldField->size(), field.type(), field.size(),
                          field.allowZeroLength()});
    }
    // With no field in common no rows are made at all, not even blank ones.
    if (infos.isEmpty())
        return {};

    dao::Result<dao::Recordset> target =
        db.openRecordset(QLatin1Char('[') + def.name() + QLatin1Char(']'), dao::RecordsetType::Dynaset);
    if (!target)
        return target.status();
    dao::Result<dao::Recordset> source =
        db.openRecordset(QLatin1Char('[') + oldName + QLatin1Char(']'), dao::RecordsetType::Snapshot);
    if (!source)
        return source.status();

    struct Column
    {
        int from;
        int to;
    };
    // Runs parallel to `infos`: entry i of both speaks of the same field, so positions are looked
    // up once and not for each row.
    QList<Column> columns;
    for (const FieldCopyInfo& info : infos)
        columns.append({source->fieldIndex(info.FieldName), target->fieldIndex(info.FieldName)});

    // An empty source ends here, before moveFirst, which needs a record to move to.
    if (source->recordCount() == 0)
        return {};
    if (dao::Status first = source->moveFirst(); !first)
        return first;
    while (!source->eof()) {
        // The values set below belong to this pending row, which is stored only by update().
        if (dao::Status added = target->addNew(); !added)
            return added;
        for (qsizetype i = 0; i < infos.size(); ++i) {
            const FieldCopyInfo& info = infos.at(i);
            const dao::Result<QVariant> value = source->value(columns.at(i).from);
            if (!value)
                return value.status();
            const QVariant converted = ConvertFieldValue(*value, info);
            // A Yes/No field holds no Null; a new row's default (No) stands for it.
            if (isNull(converted) && info.NewType == dao::DataType::Boolean)
                continue;
            // For other types a null is written as it is, so an old empty value does not turn into
            // the new field's default.
            if (dao::Status set = target->setValue(columns.at(i).to, converted); !set)
                return set;
        }
        if (dao::Status stored = target->update(); !stored)
            return stored;
        if (dao::Status next = source->moveNext(); !next)
            return next;
    }
    return {};
}

// The order of the cases matters: unchanged type first, then the Yes/No words, then numbers, dates
// and texts. A new type that none of them takes gives an invalid value.
QVariant ConvertFieldValue(const QVariant& value, const FieldCopyInfo& info)
{
    if (isNull(value))
        return {};
    QVariant result;
    if (info.OldType == info.NewType) {
        // With the same size the value passes through untouched, untrimmed too; a Text field going
        // from 50 to 20 is cut and trimmed.
        result = info.OldSize == info.NewSize ? value : QVariant(fitText(textForm(value), info.NewType, info.NewSize));
    } else if (info.NewType == dao::DataType::Boolean && value.metaType().id() == QMetaType::QString &&
               booleanWord(value.toString())) {
        // Has to come before the number case, where Val would read "True" as 0 and so turn it into
        // No.
        result = *booleanWord(value.toString());
    } else if (takesNumber(info.NewType)) {
        result = ConvertToFieldType(numberOf(value), info.NewType);
    } else if (info.NewType == dao::DataType::Date) {
        result = ConvertToFieldType(value, dao::DataType::Date);
    } else if (isTextType(info.NewType)) {
        result = fitText(textForm(value), info.NewType, info.NewSize);
    }
    // A field that refuses empty text gets one space instead, also when trimming emptied it: "   "
    // becomes "" and then " ". A null has returned above and stays null.
    if (isTextType(info.NewType) && !info.NewAllowZeroLength && result.metaType().id() == QMetaType::QString &&
        result.toString().isEmpty())
        result = QStringLiteral(" ");
    return result;
}

QVariant ConvertToFieldType(const QVariant& value, dao::DataType type)
{
    if (isNull(value))
        return {};
    if (type == dao::DataType::Date) {
        if (isDateValue(value))
            return dateOf(value);
        // Parsed as a date and not through numberOf, which would take only the 5 from "5/3/2001".
        // A text that CDate gives no value for becomes null.
        if (value.metaType().id() == QMetaType::QString)
            return fromOptional(vb::CDate(value.toString()));
        // A number is taken as a serial day count: 36526 becomes 1 January 2000, and 36526.5 noon
        // of that day.
        return fromOptional(vb::fromSerial(numberOf(value)));
    }
    const double number = numberOf(value);
    // Where a conversion gives no value the result is null, so a number that does not fit is not
    // stored as a different one.
    switch (type) {
    case dao::DataType::Integer:
        return wholeNumber(vb::CInt(number));
    case dao::DataType::Long:
        return wholeNumber(vb::CLng(number));
    case dao::DataType::Byte:
        return wholeNumber(vb::CByte(number));
    case dao::DataType::Currency: {
        const std::optional<double> currency = vb::CCur(number);
        return currency ? QVariant(*currency) : QVariant();
    }
    case dao::DataType::Single: {
        // Checked before the cast, because a double beyond the range of float has no defined
        // result there: 1e39 gives null.
        if (!std::isfinite(number) || std::fabs(number) > double(std::numeric_limits<float>::max()))
            return {};
        return float(number);
    }
    case dao::DataType::Double:
        return std::isfinite(number) ? QVariant(number) : QVariant();
    case dao::DataType::Boolean:
        // Any number but zero is Yes, so -1, 1 and 0.5 all give true.
        return number != 0.0;
    // Text and Memo end here as null; ConvertFieldValue makes their values with fitText and does
    // not call this for them.
    default:
        return {};
    }
}

} // namespace data
