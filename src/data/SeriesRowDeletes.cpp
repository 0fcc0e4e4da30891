#include "data/SeriesRowDeletes.h"

#include "data/SeriesKeys.h"
#include "data/SeriesSkips.h"

#include <QDate>
#include <QList>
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

} // namespace data
