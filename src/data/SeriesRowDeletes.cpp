#include "data/SeriesRowDeletes.h"

#include "data/SeriesKeys.h"
#include "data/SeriesSkips.h"

#include <QDate>
#include <QList>
#include <algorithm>
#include <utility>

namespace data {

bool isSeriesTable(const QString& table)
{
    return table.compare(u"APPOINTMENTS", Qt::CaseInsensitive) == 0 ||
           table.compare(u"BILLS", Qt::CaseInsensitive) == 0;
}

dao::Status leaveOutDeletedRows(dao::Database& db, const QString& table, const QString& where,
                                const QVariantList& params)
{
    if (!isSeriesTable(table))
        return {};
    const QString condition = QStringLiteral("(%1) AND ").arg(where) + carriesRuleSql();
    // Looked for first: most deletes meet no repeating row, and the file keeps its columns as they were.
    bool repeating = false;
    if (dao::Status s = db.forEachRow(QStringLiteral("SELECT 1 FROM [%1] WHERE %2 LIMIT 1").arg(table, condition),
                                      params, [&repeating](const dao::RowView&) { repeating = true; });
        !s || !repeating)
        return s;
    // Rows from before the key take theirs first, so the date is kept with the series they stay in.
    if (dao::Status s = prepareSeriesKeys(db, table); !s)
        return s;
    QList<std::pair<QString, QDate>> dates;
    if (dao::Status s =
            db.forEachRow(QStringLiteral("SELECT [SeriesKey],[DATE] FROM [%1] WHERE %2 AND [SeriesKey] IS NOT NULL")
                              .arg(table, condition),
                          params,
                          [&dates](const dao::RowView& row) {
                              if (!row.isNull(1))
                                  dates.append({row.text(0), row.value(1).toDateTime().date()});
                          });
        !s)
        return s;
    for (const auto& [key, date] : std::as_const(dates)) {
        if (dao::Status s = skipSeriesDate(db, table, key, date); !s)
            return s;
    }
    return {};
}

dao::Status leaveOutDeletedRow(dao::Database& db, const QString& table, qint64 id)
{
    return leaveOutDeletedRows(db, table, QStringLiteral("[ID]=?"), {id});
}

dao::Status leaveSeriesOnWrite(dao::Database& db, const QString& table, qint64 id, QVariantMap& values, bool* changed)
{
    if (changed)
        *changed = false;
    if (!isSeriesTable(table))
        return {};
    const QString text = seriesTextField(table);
    const QString value = text == u"BILL" ? QStringLiteral("AMOUNT") : QStringLiteral("APPTIME");
    const bool touches = std::any_of(values.keyBegin(), values.keyEnd(), [&](const QString& field) {
        return field.compare(text, Qt::CaseInsensitive) == 0 || field.compare(u"DATE", Qt::CaseInsensitive) == 0 ||
               field.compare(value, Qt::CaseInsensitive) == 0;
    });
    if (!touches)
        return {};
    bool repeating = false;
    QDate stored;
    if (dao::Status s = db.forEachRow(
            QStringLiteral("SELECT [DATE] FROM [%1] WHERE [ID]=? AND ").arg(table) + carriesRuleSql(), {id},
            [&](const dao::RowView& row) {
                repeating = true;
                stored = row.value(0).toDateTime().date();
            });
        !s || !repeating)
        return s;
    if (dao::Status s = prepareSeriesKeys(db, table); !s)
        return s;
    QString key;
    if (dao::Status s = db.forEachRow(QStringLiteral("SELECT [SeriesKey] FROM [%1] WHERE [ID]=?").arg(table), {id},
                                      [&key](const dao::RowView& row) { key = row.text(0); });
        !s)
        return s;
    if (!key.isEmpty() && stored.isValid()) {
        if (dao::Status s = skipSeriesDate(db, table, key, stored); !s)
            return s;
    }
    values.insert(QLatin1String(kSeriesKeyField), QVariant());
    values.insert(QStringLiteral("PeriodMonth"), 0);
    values.insert(QStringLiteral("PeriodDays"), 0);
    values.insert(QStringLiteral("WeekNum"), QStringLiteral(""));
    values.insert(QStringLiteral("WeekDay"), QStringLiteral(""));
    if (changed)
        *changed = true;
    return {};
}

} // namespace data
