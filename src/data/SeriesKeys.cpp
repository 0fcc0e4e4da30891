#include "data/SeriesKeys.h"

#include "data/EngineIndexes.h"
#include "data/SeriesSkips.h"
#include "data/TableCreator.h"

#include <QHash>
#include <QUuid>
#include <vector>

namespace data {

namespace {

// A series' rows are read by their key, and the series of a text by their text (a save asks whether another series
// has the text it takes); rows with a rule and no key are few (none once a file has been used), and their own index
// finds them without reading the table.
constexpr EngineIndexSpec kSeriesIndexes[] = {
    {"engine_APPOINTMENTS_series", "APPOINTMENTS", R"("SeriesKey","DATE")", R"("SeriesKey" IS NOT NULL)"},
    {"engine_BILLS_series", "BILLS", R"("SeriesKey","DATE")", R"("SeriesKey" IS NOT NULL)"},
    {"engine_APPOINTMENTS_series_text", "APPOINTMENTS", R"("APPOINTMENT","DATE")", R"("SeriesKey" IS NOT NULL)"},
    {"engine_BILLS_series_text", "BILLS", R"("BILL","DATE")", R"("SeriesKey" IS NOT NULL)"},
    {"engine_APPOINTMENTS_unkeyed", "APPOINTMENTS", R"("ID")",
     R"("SeriesKey" IS NULL AND ("PeriodMonth"<>0 OR "PeriodDays"<>0 OR "WeekNum"<>'' OR "WeekDay"<>''))"},
    {"engine_BILLS_unkeyed", "BILLS", R"("ID")",
     R"("SeriesKey" IS NULL AND ("PeriodMonth"<>0 OR "PeriodDays"<>0 OR "WeekNum"<>'' OR "WeekDay"<>''))"},
};

dao::Status addKeyField(dao::Database& db, const QString& table)
{
    const dao::Result<QStringList> names = db.fieldNames(table);
    if (!names)
        return names.status();
    if (names->contains(QLatin1String(kSeriesKeyField), Qt::CaseInsensitive))
        return {};
    dao::TableDef made(table);
    if (dao::Status s = AddField(made, QLatin1String(kSeriesKeyField), FieldAdder::AddTextField, 40); !s)
        return s;
    return db.appendField(table, made.fields().front());
}

// Folded as the database compares texts: A-Z without regard to case.
QString fold(QString text)
{
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return text;
}

dao::Status keyUnkeyedRows(dao::Database& db, const QString& table)
{
    const QString field = seriesTextField(table);
    struct Text
    {
        QString spelling; // as a row has it
        QList<qint64> ids;
    };
    QHash<QString, Text> texts; // by the text folded
    dao::Status read = db.forEachRow(QStringLiteral("SELECT [ID],[%1] FROM [%2] WHERE ").arg(field, table) +
                                         carriesRuleSql() + QStringLiteral(" AND [SeriesKey] IS NULL"),
                                     {}, [&texts](const dao::RowView& row) {
                                         const QString text = row.isNull(1) ? QStringLiteral("") : row.text(1);
                                         Text& t = texts[fold(text)];
                                         t.spelling = text;
                                         t.ids << row.integer(0);
                                     });
    if (!read || texts.isEmpty())
        return read;
    const dao::Result<bool> skipsKept = hasSeriesSkipsTable(db);
    if (!skipsKept)
        return skipsKept.status();
    if (*skipsKept) {
        if (dao::Status s = ensureSeriesSkipsTable(db); !s)
            return s;
    }
    for (const Text& text : std::as_const(texts)) {
        // By the index of the series' texts; an empty text is kept empty or as none, each found by itself.
        const QStringList matches =
            text.spelling.isEmpty()
                ? QStringList{QStringLiteral("[%1]=''").arg(field), QStringLiteral("[%1] IS NULL").arg(field)}
                : QStringList{QStringLiteral("[%1]=? COLLATE NOCASE").arg(field)};
        QStringList selects;
        for (const QString& match : matches)
            selects << QStringLiteral("SELECT [SeriesKey] FROM [%1] WHERE %2 AND [SeriesKey] IS NOT NULL AND ")
                               .arg(table, match) +
                           carriesRuleSql();
        QStringList keys;
        if (dao::Status s = db.forEachRow(selects.join(QStringLiteral(" UNION ")),
                                          text.spelling.isEmpty() ? QVariantList() : QVariantList{text.spelling},
                                          [&keys](const dao::RowView& row) { keys << row.text(0); });
            !s)
            return s;
        const QString key = keys.size() == 1 ? keys.constFirst() : newSeriesKey();
        for (const qint64 id : text.ids) {
            if (dao::Status s =
                    db.execute(QStringLiteral("UPDATE [%1] SET [SeriesKey]=? WHERE [ID]=?").arg(table), {key, id});
                !s)
                return s;
        }
        if (*skipsKept) {
            if (dao::Status s = db.execute(QStringLiteral("UPDATE [SeriesSkips] SET [SeriesKey]=? WHERE [TableName]=? "
                                                          "AND [SeriesText]=? COLLATE NOCASE AND ([SeriesKey] IS NULL "
                                                          "OR [SeriesKey]='')"),
                                           {key, table, text.spelling});
                !s)
                return s;
        }
    }
    return {};
}

} // namespace

QString newSeriesKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString seriesTextField(const QString& table)
{
    return table.compare(u"BILLS", Qt::CaseInsensitive) == 0 ? QStringLiteral("BILL") : QStringLiteral("APPOINTMENT");
}

QString carriesRuleSql()
{
    return QStringLiteral(R"(("PeriodMonth"<>0 OR "PeriodDays"<>0 OR "WeekNum"<>'' OR "WeekDay"<>''))");
}

dao::Status prepareSeriesKeys(dao::Database& db, const QString& table)
{
    if (dao::Status s = addKeyField(db, table); !s)
        return s;
    // Only this table's: the other may not have its column yet.
    std::vector<EngineIndexSpec> own;
    for (const EngineIndexSpec& index : kSeriesIndexes) {
        if (table.compare(QLatin1String(index.table.data(), qsizetype(index.table.size())), Qt::CaseInsensitive) == 0)
            own.push_back(index);
    }
    if (dao::Status s = CreateEngineIndexes(db, own); !s)
        return s;
    // Looked for first: at an ordinary save there are none, and a write would wait for another program's.
    bool unkeyed = false;
    if (dao::Status s = db.forEachRow(QStringLiteral("SELECT 1 FROM [%1] WHERE [SeriesKey] IS NULL AND ").arg(table) +
                                          carriesRuleSql() + QStringLiteral(" LIMIT 1"),
                                      {}, [&unkeyed](const dao::RowView&) { unkeyed = true; });
        !s || !unkeyed)
        return s;
    if (dao::Status s = db.beginTrans(); !s)
        return s;
    if (dao::Status s = keyUnkeyedRows(db, table); !s) {
        (void)db.rollback();
        return s;
    }
    return db.commitTrans();
}

} // namespace data
