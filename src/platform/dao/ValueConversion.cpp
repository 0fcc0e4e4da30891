/*
 * Converts values between QVariant and the few forms that SQLite stores. On writing, toStorage
 * checks and converts a value by its field's type, and bindStored hands the result to a statement;
 * bindParam serves parameters, where no field is known. On reading, columnStored fetches the raw
 * form, and fromStorage or untypedValue shapes it for the caller. Numeric conversions of loosely
 * typed values go through toNumber, whose Convert result failure() turns into an error. Booleans
 * are stored as -1 and 0, dates as fixed-width texts.
 */
#include "platform/dao/ValueConversion.h"

#include "platform/TextCut.h"
#include "platform/VbRuntime.h"
#include "platform/dao/ErrorMap.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace dao::detail {

namespace {

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool isDateLike(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
}

// Expects a value that isDateLike accepts; the callers here test that first.
QDateTime asDate(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return vb::makeDate(v.toDate());
    case QMetaType::QTime:
        return vb::timeValue(v.toTime());
    default:
        return vb::wallClock(v.toDateTime());
    }
}

// Bool is not in the list, so callers handle it apart: Qt would turn true into 1, while storage
// uses -1.
bool isIntegral(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant& v)
{
    const int id = v.metaType().id();
    return isIntegral(v) || id == QMetaType::Double || id == QMetaType::Float;
}

// A byte array counts as text here, so bytes that spell a number convert like one. Code that must
// keep bytes as bytes has to test for QByteArray itself.
bool isText(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QChar || id == QMetaType::QByteArray;
}

// failure() reports Mismatch as TypeMismatch and Overflow as ValueOutOfRange.
enum class Convert { Ok, Mismatch, Overflow };

// A number from any value, as the runtime converts for a numeric field: texts by the current locale.
Convert toNumber(const QVariant& v, double& out)
{
    if (v.metaType().id() == QMetaType::Bool) {
        out = v.toBool() ? -1.0 : 0.0;
        return Convert::Ok;
    }
    if (isNumber(v)) {
        out = v.toDouble();
        // Infinity and NaN both count as overflow, so no caller gets them with Ok.
        return std::isfinite(out) ? Convert::Ok : Convert::Overflow;
    }
    if (isDateLike(v)) {
        out = vb::toSerial(asDate(v));
        return Convert::Ok;
    }
    if (isText(v)) {
        const QString text = v.toString().trimmed();
        bool ok = false;
        // The default locale decides the decimal sign: under a German one "1,5" is 1.5. An empty
        // text fails and becomes a Mismatch.
        out = QLocale().toDouble(text, &ok);
        if (!ok)
            return Convert::Mismatch;
        return std::isfinite(out) ? Convert::Ok : Convert::Overflow;
    }
    return Convert::Mismatch;
}

// The words are tried before the number, so "yes" is true, "0" is false and "2" is true. A text
// that is neither is a Mismatch.
Convert toBoolean(const QVariant& v, bool& out)
{
    if (v.metaType().id() == QMetaType::Bool) {
        out = v.toBool();
        return Convert::Ok;
    }
    if (isText(v)) {
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on")) {
            out = true;
            return Convert::Ok;
        }
        if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off")) {
            out = false;
            return Convert::Ok;
        }
    }
    double d = 0;
    const Convert c = toNumber(v, d);
    out = d != 0;
    // An infinite value is out of range for a number but certainly not zero, so it counts as true.
    // Only a Mismatch is passed on as a failure.
    return c == Convert::Overflow ? Convert::Ok : c;
}

// The form a value takes in a Text or Memo field. Bool comes first, as it would otherwise reach
// the plain toString() at the end.
QString textForm(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isDateLike(v))
        return vb::Format(asDate(v), u"General Date");
    // Whole numbers do not pass through double, which would lose digits beyond 2^53:
    // 9007199254740993 would end in 2.
    if (isIntegral(v))
        return QString::number(v.toLongLong());
    if (isNumber(v))
        return vb::numberText(v.toDouble());
    return v.toString();
}

// An empty field name selects the general wording, which checkTextParam uses because a parameter
// belongs to no field.
Error zeroCharacter(const char* source, const QString& field)
{
    return layerErrorText(
        Err::FieldTooSmall, source,
        (field.isEmpty() ? QStringLiteral("A text") : QStringLiteral("The text for '%1'").arg(field)) +
            QStringLiteral(" holds a zero character, which cannot be stored."));
}

// The user is told how much the field holds, so the text can be cut to fit.
Error tooLong(const char* source, const Field& field)
{
    return layerErrorText(Err::FieldTooSmall, source,
                          describe(Err::FieldTooSmall, field.name()) +
                              QStringLiteral(" It holds at most %1 characters.").arg(field.size()));
}

// Call it only with a failed Convert: Ok would be reported as a type mismatch.
Result<QVariant> failure(Convert c, const Field& field, const char* source)
{
    return layerError(c == Convert::Overflow ? Err::ValueOutOfRange : Err::TypeMismatch, source, field.name());
}

// Shared by Byte, Integer and Long; the limits start as those of Long and are the same as in the
// rng constraints that columnSql writes.
Result<QVariant> wholeNumber(const QVariant& value, const Field& field, const char* source)
{
    qint64 low = -2147483648LL, high = 2147483647LL;
    if (field.type() == DataType::Byte) {
        low = 0;
        high = 255;
    } else if (field.type() == DataType::Integer) {
        low = -32768;
        high = 32767;
    }
    if (isIntegral(value)) {
        const qint64 n = value.toLongLong();
        if (n < low || n > high)
            return failure(Convert::Overflow, field, source);
        return QVariant(n);
    }
    double d = 0;
    if (const Convert c = toNumber(value, d); c != Convert::Ok)
        return failure(c, field, source);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, so a Byte takes 255.4 as 255 but refuses 255.5, which becomes 256. Testing before
    // the cast also keeps the conversion to qint64 defined.
    const double r = vb::roundHalfEven(d);
    if (r < double(low) || r > double(high))
        return failure(Convert::Overflow, field, source);
    return QVariant(qint64(r));
}

// "YYYY-MM-DD HH:MM:SS", written directly: it is formed for every date written.
QString storedText(QDate date, QTime time)
{
    // Both arguments must be valid and the year must fit four digits; toStorage checks validity
    // and the year range before calling. Milliseconds are dropped, not rounded: 10:15:59.900 is
    // stored as 10:15:59.
    const int parts[] = {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    char16_t out[19];
    // Fills from the last digit back and pads with zeros: put(5, 3, 2) writes 3 at position 6,
    // then 0 at position 5. Digits beyond the given width would be cut off on the left.
    const auto put = [&out](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            out[at + i] = char16_t(u'0' + number % 10);
    };
    put(0, parts[0], 4);
    out[4] = u'-';
    put(5, parts[1], 2);
    out[7] = u'-';
    put(8, parts[2], 2);
    out[10] = u' ';
    put(11, parts[3], 2);
    out[13] = u':';
    put(14, parts[4], 2);
    out[16] = u':';
    put(17, parts[5], 2);
    // The buffer has no terminator, so the length is passed; QString copies the characters before
    // the buffer goes away.
    return QString(reinterpret_cast<const QChar*>(out), 19);
}

} // namespace

int characterCount(const QString& text)
{
    return static_cast<int>(platform::characterCount(text));
}

int bindStored(sqlite3_stmt* stmt, int index, const QVariant& stored)
{
    // Only the storage forms have a case. A plain int would fall to the default and be bound as
    // text, so whole numbers must arrive as qint64, as toStorage makes them.
    switch (stored.metaType().id()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(stmt, index);
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, stored.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, stored.toDouble());
    case QMetaType::QByteArray: {
        // SQLITE_TRANSIENT makes the engine take its own copy, needed because this array ends with
        // the block. Empty bytes are bound as an empty blob, not as Null.
        const QByteArray bytes = stored.toByteArray();
        return sqlite3_bind_blob64(stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QString value = stored.toString();
        // An empty text, the most common value of a wide row, needs no copy for the engine to own.
        if (value.isEmpty())
            return sqlite3_bind_text(stmt, index, "", -1, SQLITE_STATIC); // ended, so length checks copy nothing
        // Converted here: Qt's conversion to UTF-8 is quicker than the engine's own.
        const QByteArray text = value.toUtf8();
        return sqlite3_bind_text64(stmt, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

// With no field to go by, the value's own type decides the form. A text "5" is therefore bound as
// text, not as a number.
int bindParam(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (isNull(value))
        return sqlite3_bind_null(stmt, index);
    if (value.metaType().id() == QMetaType::Bool)
        return sqlite3_bind_int64(stmt, index, value.toBool() ? -1 : 0);
    if (isIntegral(value))
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    if (isNumber(value))
        return sqlite3_bind_double(stmt, index, value.toDouble());
    // Dates take the stored text form, so a criterion compares them with date columns as text
    // against text.
    if (isDateLike(value))
        return bindStored(stmt, index, vb::toStoredText(asDate(value)));
    // Must come before the last line, which would turn the bytes into a text.
    if (value.metaType().id() == QMetaType::QByteArray)
        return bindStored(stmt, index, value);
    return bindStored(stmt, index, QVariant(value.toString()));
}

Result<QVariant> toStorage(const Field& field, const QVariant& value, const char* source)
{
    // A Null passes even for a required field; the NOT NULL that columnSql writes is what refuses
    // it.
    if (isNull(value)) {
        // Yes/No holds no Null.
        if (field.type() == DataType::Boolean)
            return QVariant(qint64(0));
        return QVariant();
    }
    switch (field.type()) {
    case DataType::Boolean: {
        bool b = false;
        if (const Convert c = toBoolean(value, b); c != Convert::Ok)
            return failure(c, field, source);
        return QVariant(qint64(b ? -1 : 0));
    }
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
        return wholeNumber(value, field, source);
    case DataType::Currency: {
        double d = 0;
        if (const Convert c = toNumber(value, d); c != Convert::Ok)
            return failure(c, field, source);
        // No value from CCur means that the amount does not fit, so it is reported as out of
        // range.
        const std::optional<double> cur = vb::CCur(d);
        if (!cur)
            return failure(Convert::Overflow, field, source);
        return QVariant(*cur);
    }
    case DataType::Single: {
        double d = 0;
        if (const Convert c = toNumber(value, d); c != Convert::Ok)
            return failure(c, field, source);
        // Tested before the cast, because converting a double beyond float's range is undefined.
        if (std::fabs(d) > double(std::numeric_limits<float>::max()))
            return failure(Convert::Overflow, field, source);
        // Rounded to float and widened again, so the stored number is the one read back: 0.1 is
        // kept as about 0.10000000149.
        return QVariant(double(float(d)));
    }
    case DataType::Double: {
        double d = 0;
        if (const Convert c = toNumber(value, d); c != Convert::Ok)
            return failure(c, field, source);
        return QVariant(d);
    }
    case DataType::Date: {
        // Date and time are taken apart once: each call of QDateTime::date() works them out anew.
        QDate date;
        // A date without a time keeps this midnight. The date above starts out invalid, so a value
        // that no case can convert is caught by the validity test below.
        QTime time(0, 0);
        std::optional<QDateTime> dt;
        switch (value.metaType().id()) {
        case QMetaType::QDateTime: {
            // Taken as the value shows them in its own time zone, with no shift to local time.
            const QDateTime given = value.toDateTime();
            date = given.date();
            time = given.time();
            break;
        }
        case QMetaType::QDate:
            date = value.toDate();
            break;
        case QMetaType::QTime:
            // A time alone needs a day to form a full stored text.
            date = vb::kZeroDate;
            time = value.toTime();
            break;
        // Texts and numbers are converted here. A Bool is neither, so it leaves the date invalid
        // and ends as a type mismatch.
        default:
            if (isText(value))
                dt = vb::CDate(value.toString().trimmed());
            else if (isNumber(value))
                dt = vb::fromSerial(value.toDouble());
            if (dt && dt->isValid()) {
                date = dt->date();
                time = dt->time();
            }
            break;
        }
        // Validity comes first, since an invalid QDate reports year 0 and could pass for a year
        // out of range.
        if (!date.isValid() || !time.isValid())
            return failure(Convert::Mismatch, field, source);
        if (date.year() < vb::kMinYear || date.year() > vb::kMaxYear)
            return failure(Convert::Overflow, field, source);
        return QVariant(storedText(date, time));
    }
    case DataType::Text:
    case DataType::Memo: {
        // An empty text passes here whatever the field allows; the zls constraint in the table is
        // what refuses it.
        const QString text = textForm(value);
        // Counted in characters as the engine counts them, to agree with the len constraint, and
        // not by QString::size(), which counts UTF-16 units.
        if (field.type() == DataType::Text && characterCount(text) > field.size())
            return tooLong(source, field);
        if (text.contains(QChar(0)))
            return zeroCharacter(source, field.name());
        return QVariant(text);
    }
    case DataType::Binary:
    case DataType::LongBinary: {
        // Anything but a byte array is stored as the UTF-8 bytes of its text. The size limit below
        // is in bytes, so "é" uses two of them.
        const QByteArray bytes =
            value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        if (field.type() == DataType::Binary && bytes.size() > field.size())
            return layerError(Err::FieldTooSmall, source, field.name());
        return QVariant(bytes);
    }
    }
    return failure(Convert::Mismatch, field, source);
}

Status checkTextParam(const QVariant& value, const char* source)
{
    // Reads the string in place rather than copying it out of the variant. The cast is valid only
    // because the type was tested just before.
    if (value.metaType().id() == QMetaType::QString &&
        static_cast<const QString*>(value.constData())->contains(QChar(0)))
        return zeroCharacter(source, {});
    return {};
}

QVariant fromStorage(DataType type, const QVariant& stored)
{
    const int id = stored.metaType().id();
    // A Null in a Yes/No column, possible in a table made by raw SQL, reads as false.
    if (id == QMetaType::UnknownType)
        return type == DataType::Boolean ? QVariant(false) : QVariant();
    switch (type) {
    case DataType::Boolean:
        // Any number but zero is true, so a 1 written by raw SQL reads the same as -1.
        return id == QMetaType::LongLong || id == QMetaType::Double ? QVariant(stored.toDouble() != 0) : stored;
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
        return id == QMetaType::LongLong ? untypedValue(stored) : stored;
    case DataType::Currency:
    case DataType::Double:
        return id == QMetaType::LongLong || id == QMetaType::Double ? QVariant(stored.toDouble()) : stored;
    case DataType::Single:
        return id == QMetaType::LongLong || id == QMetaType::Double ? QVariant(float(stored.toDouble())) : stored;
    case DataType::Date:
        // A text that is no stored date falls through and is returned unchanged.
        if (id == QMetaType::QString) {
            if (const std::optional<QDateTime> dt = vb::fromStoredText(stored.toString()))
                return *dt;
        }
        return stored;
    case DataType::Text:
    case DataType::Memo:
        // A number found in a text column stays a number; it is only narrowed to int where it
        // fits.
        return id == QMetaType::QString ? stored : untypedValue(stored);
    case DataType::Binary:
    case DataType::LongBinary:
        return stored;
    }
    return stored;
}

QVariant columnStored(sqlite3_stmt* stmt, int col)
{
    // The statement must stand on a row. The type is asked for before the value is fetched,
    // because SQLite leaves it undefined after a conversion.
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT: {
        // The text is fetched before its byte count, so that the count belongs to the UTF-8 form.
        // Both are copied at once, as the pointer lasts only until the statement moves on.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, col)));
    }
    case SQLITE_BLOB: {
        // SQLite gives a null pointer for an empty blob. The result is then an empty byte array,
        // still typed as bytes and so distinct from Null.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, col)));
    }
    default:
        return QVariant();
    }
}

// 2147483647 comes back as int, while 2147483648 stays a qlonglong. Other types pass through
// unchanged.
QVariant untypedValue(const QVariant& stored)
{
    if (stored.metaType().id() == QMetaType::LongLong) {
        const qint64 n = stored.toLongLong();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return QVariant(int(n));
    }
    return stored;
}

bool engineEquals(const QVariant& a, const QVariant& b)
{
    if (isNull(a) || isNull(b))
        return false;
    // Dates are tried before numbers and numbers before texts, so the more specific side decides
    // how the other is read.
    if (isDateLike(a) || isDateLike(b)) {
        const QVariant& other = isDateLike(a) ? b : a;
        const QDateTime left = asDate(isDateLike(a) ? a : b);
        std::optional<QDateTime> right;
        if (isDateLike(other))
            right = asDate(other);
        else if (isText(other))
            right = vb::CDate(other.toString());
        else if (isNumber(other))
            right = vb::fromSerial(other.toDouble());
        // Date and time are compared apart, because QDateTime's own equality compares moments and
        // would take time zones into account. An unreadable other side leaves right empty and
        // equals nothing.
        return right && right->date() == left.date() && right->time() == left.time();
    }
    const bool aNum = isNumber(a) || a.metaType().id() == QMetaType::Bool;
    const bool bNum = isNumber(b) || b.metaType().id() == QMetaType::Bool;
    // One numeric side is enough: 5 equals the text "5", while "abc" fails to convert and is
    // unequal. A Bool counts as -1 or 0, so true equals -1 but not 1.
    if (aNum || bNum) {
        double x = 0, y = 0;
        return toNumber(a, x) == Convert::Ok && toNumber(b, y) == Convert::Ok && x == y;
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace dao::detail
