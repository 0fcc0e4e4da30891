#include "data/SeriesSkips.h"

#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "platform/VbRuntime.h"

namespace data {

namespace {

constexpr char kTable[] = "SeriesSkips";

// Made at the first date a file keeps, so the files as every start makes them stay as they were: ID, the table, the
// text the series had (entries from before the key), the date, whether the later dates are left out too, and up to
// which (empty: all of them), and the series' key.
constexpr FieldSpec kFields[] = {
    {"ID", FieldAdder::AddCounterField},           {"TableName", FieldAdder::AddTextField, 20},
    {"SeriesText", FieldAdder::AddTextField, 255}, {"SkipDate", FieldAdder::AddDateField},
    {"FromThen", FieldAdder::AddBooleanField},     {"SkipUntil", FieldAdder::AddDateField},
    {"SeriesKey", FieldAdder::AddTextField, 40},
};
constexpr TableSpec kSpec{kTable, kFields, {}, false};

QVariant textParam(const QString& value)
{
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

dao::Status addEntry(dao::Database& db, const QString& table, const QString& key, QDate date, bool fromThen)
{
    if (!date.isValid() || key.isEmpty())
        return {};
    if (dao::Status s = ensureSeriesSkipsTable(db); !s)
        return s;
    // One entry per date and kind: a date left out twice is one entry.
    if (dao::Status s = db.execute(QStringLiteral("DELETE FROM [SeriesSkips] WHERE [TableName]=? AND [SeriesKey]=? "
                                                  "AND [SkipDate]=? AND [FromThen]=?"),
                                   {table, key, vb::makeDate(date), fromThen});
        !s)
        return s;
    return db.execute(QStringLiteral("INSERT INTO [SeriesSkips] ([TableName],[SeriesText],[SkipDate],[FromThen],"
                                     "[SeriesKey]) VALUES (?,'',?,?,?)"),
                      {table, vb::makeDate(date), fromThen, key});
}

// Runs `sql` only when the file has the table: a file without it keeps nothing to change.
dao::Status executeIfPresent(dao::Database& db, const QString& sql, const QVariantList& params)
{
    const dao::Result<bool> present = hasSeriesSkipsTable(db);
    if (!present)
        return present.status();
    return *present ? db.execute(sql, params) : dao::Status();
}

} // namespace

dao::Result<bool> hasSeriesSkipsTable(dao::Database& db)
{
    const dao::Result<QStringList> names = db.fieldNames(QLatin1String(kTable));
    if (names)
        return true;
    if (names.number() == dao::Err::ItemNotFound || names.number() == dao::Err::TableNotFound)
        return false;
    return names.error();
}

dao::Status ensureSeriesSkipsTable(dao::Database& db)
{
    const dao::Result<QStringList> names = db.fieldNames(QLatin1String(kTable));
    if (!names) {
        if (names.number() != dao::Err::ItemNotFound && names.number() != dao::Err::TableNotFound)
            return names.status();
        const dao::Result<dao::TableDef> def = createTableDef(kSpec, [] { return false; });
        if (!def)
            return def.status();
        return db.appendTableDef(*def);
    }
    if (names->contains(QStringLiteral("SeriesKey"), Qt::CaseInsensitive))
        return {};
    dao::TableDef made{QLatin1String(kTable)};
    if (dao::Status s = AddField(made, QStringLiteral("SeriesKey"), FieldAdder::AddTextField, 40); !s)
        return s;
    return db.appendField(QLatin1String(kTable), made.fields().front());
}

dao::Result<SeriesSkips> readSeriesSkips(dao::Database& db, const QString& table, const QString& key)
{
    SeriesSkips out;
    const dao::Result<bool> present = hasSeriesSkipsTable(db);
    if (!present)
        return present.error();
    if (!*present || key.isEmpty())
        return out;
    const dao::Status read = db.forEachRow(
        QStringLiteral("SELECT [SkipDate],[FromThen],[SkipUntil] FROM [SeriesSkips] WHERE [TableName]=? AND "
                       "[SeriesKey]=?"),
        {table, key}, [&out](const dao::RowView& row) {
            const QVariant stored = row.value(0);
            if (stored.isNull())
                return;
            const QDate date = stored.toDateTime().date();
            const QVariant until = row.value(2);
            if (row.integer(1) == 0)
                out.dates.insert(date);
            else
                out.spans.append({date, until.isNull() ? QDate() : until.toDateTime().date()});
        });
    if (!read)
        return read.error();
    return out;
}

dao::Status skipSeriesDate(dao::Database& db, const QString& table, const QString& key, QDate date)
{
    return addEntry(db, table, key, date, false);
}

dao::Status endSeriesAt(dao::Database& db, const QString& table, const QString& key, QDate date)
{
    return addEntry(db, table, key, date, true);
}

dao::Status reopenSeriesFrom(dao::Database& db, const QString& table, const QString& key, QDate from)
{
    // An end before `from` keeps the dates between it and `from` out: the rows there were deleted with the series,
    // and a later save from an earlier occurrence must not write them again.
    if (dao::Status s = executeIfPresent(db,
                                         QStringLiteral("UPDATE [SeriesSkips] SET [SkipUntil]=? WHERE [TableName]=? "
                                                        "AND [SeriesKey]=? AND [FromThen]<>0 AND [SkipDate]<? AND "
                                                        "([SkipUntil] IS NULL OR [SkipUntil]>?)"),
                                         {vb::makeDate(from), table, key, vb::makeDate(from), vb::makeDate(from)});
        !s)
        return s;
    return executeIfPresent(
        db, QStringLiteral("DELETE FROM [SeriesSkips] WHERE [TableName]=? AND [SeriesKey]=? AND [SkipDate]=?"),
        {table, key, vb::makeDate(from)});
}

dao::Status carrySeriesSkips(dao::Database& db, const QString& table, const QString& fromKey, const QString& toKey,
                             QDate from)
{
    if (fromKey == toKey || !from.isValid() || fromKey.isEmpty())
        return {};
    if (dao::Status s = executeIfPresent(db,
                                         QStringLiteral("UPDATE [SeriesSkips] SET [SeriesKey]=? WHERE [TableName]=? "
                                                        "AND [SeriesKey]=? AND [SkipDate]>=?"),
                                         {textParam(toKey), table, fromKey, vb::makeDate(from)});
        !s)
        return s;
    return endSeriesAt(db, table, fromKey, from);
}

} // namespace data
