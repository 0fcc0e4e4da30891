#include "data/SeriesSkips.h"

#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "platform/VbRuntime.h"

namespace data {

namespace {

constexpr char kTable[] = "SeriesSkips";

// Made at the first date a file keeps, so the files as every start makes them stay as they were: ID, the table and
// text of the series, the date, whether the later dates are left out too, and up to which (empty: all of them).
constexpr FieldSpec kFields[] = {
    {"ID", FieldAdder::AddCounterField},           {"TableName", FieldAdder::AddTextField, 20},
    {"SeriesText", FieldAdder::AddTextField, 255}, {"SkipDate", FieldAdder::AddDateField},
    {"FromThen", FieldAdder::AddBooleanField},     {"SkipUntil", FieldAdder::AddDateField},
};
constexpr TableSpec kSpec{kTable, kFields, {}, false};

QVariant textParam(const QString& value)
{
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

dao::Result<bool> hasTable(dao::Database& db)
{
    const dao::Result<dao::TableDef> def = db.tableDef(QLatin1String(kTable));
    if (def)
        return true;
    if (def.number() == dao::Err::ItemNotFound)
        return false;
    return def.error();
}

// A file made before the table was defined gains it here, as a rebuild would make it.
dao::Status ensureTable(dao::Database& db)
{
    const dao::Result<bool> present = hasTable(db);
    if (!present)
        return present.status();
    if (*present)
        return {};
    const dao::Result<dao::TableDef> def = createTableDef(kSpec, [] { return false; });
    if (!def)
        return def.status();
    return db.appendTableDef(*def);
}

dao::Status addEntry(dao::Database& db, const QString& table, const QString& text, QDate date, bool fromThen)
{
    if (!date.isValid())
        return {};
    if (dao::Status s = ensureTable(db); !s)
        return s;
    // One entry per date and kind: a date left out twice is one entry.
    if (dao::Status s = db.execute(QStringLiteral("DELETE FROM [SeriesSkips] WHERE [TableName]=? AND [SeriesText]=? "
                                                  "COLLATE NOCASE AND [SkipDate]=? AND [FromThen]=?"),
                                   {table, textParam(text), vb::makeDate(date), fromThen});
        !s)
        return s;
    return db.execute(
        QStringLiteral("INSERT INTO [SeriesSkips] ([TableName],[SeriesText],[SkipDate],[FromThen]) VALUES (?,?,?,?)"),
        {table, textParam(text), vb::makeDate(date), fromThen});
}

// Runs `sql` only when the file has the table: a file without it keeps nothing to change.
dao::Status executeIfPresent(dao::Database& db, const QString& sql, const QVariantList& params)
{
    const dao::Result<bool> present = hasTable(db);
    if (!present)
        return present.status();
    return *present ? db.execute(sql, params) : dao::Status();
}

} // namespace

dao::Result<SeriesSkips> readSeriesSkips(dao::Database& db, const QString& table, const QString& text)
{
    SeriesSkips out;
    const dao::Result<bool> present = hasTable(db);
    if (!present)
        return present.error();
    if (!*present)
        return out;
    auto rows = db.openRecordset(QStringLiteral("SELECT [SkipDate],[FromThen],[SkipUntil] FROM [SeriesSkips] WHERE "
                                                "[TableName]=? AND [SeriesText]=? COLLATE NOCASE"),
                                 dao::RecordsetType::Snapshot, {table, textParam(text)});
    if (!rows)
        return rows.error();
    dao::Recordset& rs = *rows;
    if (rs.recordCount() == 0)
        return out;
    if (dao::Status s = rs.moveFirst(); !s)
        return s.error();
    while (!rs.eof()) {
        const QVariant stored = rs.get(QStringLiteral("SkipDate"));
        if (!stored.isNull()) {
            const QDate date = stored.toDateTime().date();
            const QVariant until = rs.get(QStringLiteral("SkipUntil"));
            if (!rs.get(QStringLiteral("FromThen")).toBool())
                out.dates.insert(date);
            else
                out.spans.append({date, until.isNull() ? QDate() : until.toDateTime().date()});
        }
        if (dao::Status s = rs.moveNext(); !s)
            return s.error();
    }
    return out;
}

dao::Status skipSeriesDate(dao::Database& db, const QString& table, const QString& text, QDate date)
{
    return addEntry(db, table, text, date, false);
}

dao::Status endSeriesAt(dao::Database& db, const QString& table, const QString& text, QDate date)
{
    return addEntry(db, table, text, date, true);
}

dao::Status reopenSeriesFrom(dao::Database& db, const QString& table, const QString& text, QDate from)
{
    // An end before `from` keeps the dates between it and `from` out: the rows there went to another text or were
    // deleted with the series, and a later save from an earlier occurrence must not write them again.
    if (dao::Status s =
            executeIfPresent(db,
                             QStringLiteral("UPDATE [SeriesSkips] SET [SkipUntil]=? WHERE [TableName]=? "
                                            "AND [SeriesText]=? COLLATE NOCASE AND [FromThen]<>0 AND "
                                            "[SkipDate]<? AND ([SkipUntil] IS NULL OR [SkipUntil]>?)"),
                             {vb::makeDate(from), table, textParam(text), vb::makeDate(from), vb::makeDate(from)});
        !s)
        return s;
    return executeIfPresent(db,
                            QStringLiteral("DELETE FROM [SeriesSkips] WHERE [TableName]=? AND [SeriesText]=? COLLATE "
                                           "NOCASE AND [SkipDate]=?"),
                            {table, textParam(text), vb::makeDate(from)});
}

dao::Status forgetSeriesSkips(dao::Database& db, const QString& table, const QString& text, QDate from)
{
    return executeIfPresent(db,
                            QStringLiteral("DELETE FROM [SeriesSkips] WHERE [TableName]=? AND [SeriesText]=? COLLATE "
                                           "NOCASE AND [SkipDate]>=?"),
                            {table, textParam(text), vb::makeDate(from)});
}

dao::Status renameSeriesFrom(dao::Database& db, const QString& table, const QString& oldText, const QString& newText,
                             QDate from)
{
    if (oldText.compare(newText, Qt::CaseInsensitive) == 0 || !from.isValid())
        return {};
    if (dao::Status s = executeIfPresent(db,
                                         QStringLiteral("UPDATE [SeriesSkips] SET [SeriesText]=? WHERE [TableName]=? "
                                                        "AND [SeriesText]=? COLLATE NOCASE AND [SkipDate]>=?"),
                                         {textParam(newText), table, textParam(oldText), vb::makeDate(from)});
        !s)
        return s;
    return endSeriesAt(db, table, oldText, from);
}

} // namespace data
