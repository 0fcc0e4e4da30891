/*
 * Turns table definitions into SQLite statements and maps a declared column type back to a field
 * kind. createTableSql calls columnSql for each field, and columnSql draws on defaultSql for the
 * DEFAULT clause and on the check helpers for named constraints. Indexes are separate statements
 * from createIndexSql, and isRowIdIndex tells when the counter column already does that work.
 * Nothing here runs SQL: each function builds its result from its arguments alone.
 */
#include "platform/dao/TableSql.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace dao::detail {

namespace {

// Tag and field name are joined before quoting, so tag rng on field Age gives CONSTRAINT
// "rng:Age". Both texts go in by one arg() call, so a "%2" inside a name is not taken for a
// placeholder.
QString constraint(const char* tag, const Field& field, const QString& check)
{
    return QStringLiteral(" CONSTRAINT %1 CHECK(%2)")
        .arg(quoteName(QString::fromLatin1(tag) + QLatin1Char(':') + field.name()), check);
}

// SQLite's length() counts characters in a text and bytes in a blob, so Text and Binary can share
// this check.
QString lengthCheck(const QString& column, int size)
{
    return QStringLiteral("length(") + column + QStringLiteral(")<=") + QString::number(size);
}

// Both bounds are included. A Null makes the check Null, which SQLite lets pass, so it takes NOT
// NULL to keep Nulls out.
QString rangeCheck(const QString& column, qint64 low, qint64 high)
{
    // Joined, not chained .arg(): a "%1" in a name must stay as it is.
    return column + QStringLiteral(" BETWEEN ") + QString::number(low) + QStringLiteral(" AND ") +
           QString::number(high);
}

bool isTextual(DataType type)
{
    return type == DataType::Text || type == DataType::Memo;
}

} // namespace

QString quoteName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteText(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

std::optional<QString> defaultSql(const Field& field)
{
    const QString text = field.defaultValue().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QString lower = text.toLower();
    // Bare words only: a quoted "Yes" still has its quotes in this comparison and becomes a text
    // further down. True is -1, the value the bool constraint accepts.
    if (lower == QLatin1String("true") || lower == QLatin1String("yes") || lower == QLatin1String("on"))
        return QStringLiteral("-1");
    if (lower == QLatin1String("false") || lower == QLatin1String("no") || lower == QLatin1String("off"))
        return QStringLiteral("0");
    // SQLite wants an expression default in parentheses. All three forms give a full date and
    // time, because the dt constraint refuses a date or a time alone.
    if (lower == QLatin1String("now()"))
        return QStringLiteral("(strftime('%Y-%m-%d %H:%M:%S','now','localtime'))");
    if (lower == QLatin1String("date()"))
        return QStringLiteral("(strftime('%Y-%m-%d 00:00:00','now','localtime'))");
    if (lower == QLatin1String("time()"))
        return QStringLiteral("(strftime('1899-12-30 %H:%M:%S','now','localtime'))");
    // The size test keeps a lone quote mark from serving as both the opening and the closing one.
    if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front()) {
        QString inner = text.mid(1, text.size() - 2);
        // Doubled marks are undone first, then quoteText applies SQL's own rule: "a""b" becomes
        // 'a"b', and "it's" becomes 'it''s'.
        inner.replace(QString(2, text.front()), QString(1, text.front()));
        return quoteText(inner);
    }
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (ok) {
        // A text field keeps the digits as typed: 007 becomes '007', not 7.
        if (isTextual(field.type()))
            return quoteText(text);
        // Seventeen significant digits are enough to bring back the same double.
        if (isNumberType(field.type()) || field.type() == DataType::Boolean)
            return QLocale::c().toString(number, 'g', 17);
    }
    // An expression such as Date()+1 ends here, and columnSql then writes no DEFAULT clause.
    return std::nullopt;
}

QString columnSql(const Field& field)
{
    const QString col = quoteName(field.name());
    QString sql = col + QLatin1Char(' ');
    const std::optional<QString> dflt = defaultSql(field);
    const QString notNull = field.required() ? QStringLiteral(" NOT NULL") : QString();
    const QString defaultClause = dflt ? QStringLiteral(" DEFAULT ") + *dflt : QString();

    // Tested before the type, or a Long counter would become an ordinary column. SQLite allows
    // AUTOINCREMENT only on an INTEGER PRIMARY KEY.
    if (field.isCounter())
        return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");

    switch (field.type()) {
    // The replacement needs a default to fall back on, hence the 0 when the field has none. The
    // required flag changes nothing here.
    case DataType::Boolean:
        // Yes/No holds no Null: a Null written by SQL becomes the default.
        sql += QStringLiteral("INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT ") + dflt.value_or(QStringLiteral("0"));
        sql += constraint("bool", field, col + QStringLiteral(" IN (0,-1)"));
        return sql;
    case DataType::Byte:
        return sql + QStringLiteral("INTEGER") + notNull + defaultClause +
               constraint("rng", field, rangeCheck(col, 0, 255));
    case DataType::Integer:
        return sql + QStringLiteral("INTEGER") + notNull + defaultClause +
               constraint("rng", field, rangeCheck(col, -32768, 32767));
    case DataType::Long:
        return sql + QStringLiteral("INTEGER") + notNull + defaultClause +
               constraint("rng", field, rangeCheck(col, -2147483648LL, 2147483647LL));
    case DataType::Currency:
    case DataType::Single:
    case DataType::Double:
        return sql + QStringLiteral("REAL") + notNull + defaultClause;
    // Fixed width with leading zeros makes the stored texts sort in time order.
    case DataType::Date:
        return sql + QStringLiteral("TEXT") + notNull + defaultClause +
               constraint("dt", field,
                          col + QStringLiteral(" GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] "
                                               "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'"));
    case DataType::Text:
    case DataType::Memo: {
        // NOCASE makes comparisons and unique indexes ignore ASCII letter case, so Smith and SMITH
        // are duplicates there.
        sql += QStringLiteral("TEXT COLLATE NOCASE") + notNull + defaultClause;
        if (field.type() == DataType::Text)
            sql += constraint("len", field, lengthCheck(col, field.size()));
        // A Null passes this check, so it bars the empty text but not a missing value.
        if (!field.allowZeroLength())
            sql += constraint("zls", field, col + QStringLiteral("<>''"));
        return sql;
    }
    // No default is written for the binary kinds: a strict BLOB column would refuse a text or a
    // number.
    case DataType::Binary:
        return sql + QStringLiteral("BLOB") + notNull + constraint("len", field, lengthCheck(col, field.size()));
    case DataType::LongBinary:
        return sql + QStringLiteral("BLOB") + notNull;
    }
    return sql + QStringLiteral("ANY");
}

QString createTableSql(const TableDef& def)
{
    QStringList columns;
    columns.reserve(def.fields().size());
    for (const Field& f : def.fields())
        columns << columnSql(f);
    return QStringLiteral("CREATE TABLE %1 (%2) STRICT").arg(quoteName(def.name()), columns.join(QStringLiteral(", ")));
}

// SQLite makes an INTEGER PRIMARY KEY column the row id itself, already unique and ordered. An
// index on the counter plus another field still needs building.
bool isRowIdIndex(const TableDef& def, const Index& index)
{
    const Field* counter = def.counterField();
    return counter && index.fields().size() == 1 &&
           index.fields().front().name.compare(counter->name(), Qt::CaseInsensitive) == 0;
}

QString createIndexSql(const QString& table, const QString& physicalName, const Index& index)
{
    QStringList columns;
    for (const IndexField& f : index.fields())
        columns << quoteName(f.name) + (f.descending ? QStringLiteral(" DESC") : QString());
    // A primary index is built as a unique one, since columnSql declares a PRIMARY KEY only for a
    // counter.
    const bool unique = index.unique() || index.primary();
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(physicalName), quoteName(table),
             columns.join(QStringLiteral(", ")));
}

Field fieldFromDeclaredType(const QString& name, const QString& declaredType)
{
    // Takes the name and the first number: VARCHAR(20) gives VARCHAR and 20, DECIMAL(10,2) gives
    // DECIMAL and 10.
    static const QRegularExpression sized(QStringLiteral("^\\s*([A-Za-z ]+?)\\s*\\(\\s*(\\d+)"));
    QString base = declaredType.trimmed().toUpper();
    int size = -1;
    if (const QRegularExpressionMatch m = sized.match(base); m.hasMatch()) {
        base = m.captured(1).trimmed();
        // A number too large for int reads as 0, which the tests below treat as no size.
        size = m.captured(2).toInt();
    }
    const auto has = [&base](const char* word) { return base.contains(QLatin1String(word)); };
    const auto is = [&base](const char* word) { return base == QLatin1String(word); };

    // Memo stays for an empty or unknown type, and for a text type without a size.
    Field f(name, DataType::Memo);
    if (is("COUNTER") || is("AUTOINCREMENT")) {
        f = Field(name, DataType::Long);
        f.setAttributes(FieldAttr::AutoIncrField);
    } else if (is("BIT") || is("YESNO") || is("BOOLEAN") || is("LOGICAL")) {
        f = Field(name, DataType::Boolean);
    } else if (is("BYTE") || is("TINYINT")) {
        f = Field(name, DataType::Byte);
    } else if (is("SHORT") || is("SMALLINT")) {
        f = Field(name, DataType::Integer);
    } else if (has("INT") || is("LONG")) {
        // INT is matched anywhere in the name, so the exact tests for TINYINT and SMALLINT have to
        // come first.
        f = Field(name, DataType::Long);
    } else if (is("CURRENCY") || is("MONEY")) {
        f = Field(name, DataType::Currency);
    } else if (is("SINGLE") || is("FLOAT4")) {
        f = Field(name, DataType::Single);
    } else if (has("REAL") || has("FLOA") || has("DOUB") || is("NUMERIC") || is("DECIMAL")) {
        f = Field(name, DataType::Double);
    } else if (has("DATE") || has("TIME")) {
        f = Field(name, DataType::Date);
    } else if ((has("CHAR") || has("TEXT") || has("STRING")) && size > 0) {
        f = Field(name, DataType::Text, size);
    } else if (has("BLOB") || has("BINARY") || is("IMAGE") || is("OLEOBJECT")) {
        f = size > 0 ? Field(name, DataType::Binary, size) : Field(name, DataType::LongBinary);
    }
    // Raw SQL tables check nothing, so they accept the zero-length text.
    if (isTextual(f.type()))
        f.setAllowZeroLength(true);
    return f;
}

} // namespace dao::detail
