/*
 * Keeps a date that a repeating series loses, because its row is deleted or changed on its own,
 * from being written again. Both paths first look for a row that carries a rule and stop there if
 * none is met, then let prepareSeriesKeys give out missing keys, and only then read the key and
 * note the date through skipSeriesDate. They read the rows as stored, so they have to run before
 * the delete or the write, inside the caller's transaction.
 */
#include "data/SeriesRowDeletes.h"

#include "data/SeriesKeys.h"
#include "data/SeriesSkips.h"

#include <QDate>
#include <QList>
#include <QStringList>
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
    // The brackets keep an OR in `where` together: without them "A OR B AND rule" would also
    // select rows of A that carry no rule.
    const QString condition = QStringLiteral("(%1) AND ").arg(where) + carriesRuleSql();
    // Looked for first: most deletes meet no repeating row, and the file keeps its columns as they were.
    bool repeating = false;
    // One return serves two cases: a failed read hands its error on, and no repeating row hands on
    // the success status.
    if (dao::Status s = db.forEachRow(QStringLiteral("SELECT 1 FROM [%1] WHERE %2 LIMIT 1").arg(table, condition),
                                      params, [&repeating](const dao::RowView&) { repeating = true; });
        !s || !repeating)
        return s;
    // Rows from before the key take theirs first, so the date is kept with the series they stay in.
    if (dao::Status s = prepareSeriesKeys(db, table); !s)
        return s;
    // Collected first and noted after the query has ended, since noting a date writes to the file
    // and may create the SeriesSkips table.
    QList<std::pair<QString, QDate>> dates;
    // This can name SeriesKey only because prepareSeriesKeys has just made sure of the column. A
    // row without a date has nothing to leave out.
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
    // Two deleted rows of one series on one day end as one entry. A failure part-way leaves the
    // earlier entries to the caller's rollback.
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

namespace {

// A value written against the one stored: a date by its day, a number by its value, a text as it is.
bool sameValue(const QVariant& stored, const QVariant& written)
{
    // A null equals an empty text but not a zero: null against "" is unchanged, null against 0 is
    // a change.
    if (stored.isNull() || written.isNull())
        return stored.toString().isEmpty() && written.toString().isEmpty();
    if (stored.typeId() == QMetaType::QDateTime || written.typeId() == QMetaType::QDateTime)
        return stored.toDateTime().date() == written.toDateTime().date();
    bool storedNumber = false;
    bool writtenNumber = false;
    const double a = stored.toDouble(&storedNumber);
    const double b = written.toDouble(&writtenNumber);
    // A stored number 10 equals a typed "10.0", but a stored text "10" does not: texts are
    // compared letter by letter below.
    if (storedNumber && writtenNumber && stored.typeId() != QMetaType::QString)
        return a == b;
    return stored.toString() == written.toString();
}

} // namespace

dao::Status leaveSeriesOnWrite(dao::Database& db, const QString& table, qint64 id, QVariantMap& values)
{
    if (!isSeriesTable(table))
        return {};
    const QString text = seriesTextField(table);
    const QString value = text == u"BILL" ? QStringLiteral("AMOUNT") : QStringLiteral("APPTIME");
    // In the order of the SELECT below, so a position in this list is also the column to compare
    // with.
    const QStringList watched{text, QStringLiteral("DATE"), value};
    bool repeating = false;
    bool changes = false;
    QDate stored;
    if (dao::Status s = db.forEachRow(
            QStringLiteral("SELECT [%1],[DATE],[%2] FROM [%3] WHERE [ID]=? AND ").arg(text, value, table) +
                carriesRuleSql(),
            {id},
            [&](const dao::RowView& row) {
                // Reached only for a row that carries a rule; for others `repeating` stays false
                // and `values` is left untouched.
                repeating = true;
                stored = row.value(1).toDateTime().date();
                for (auto it = values.cbegin(); it != values.cend(); ++it) {
                    const auto at = std::find_if(watched.cbegin(), watched.cend(), [&](const QString& f) {
                        return f.compare(it.key(), Qt::CaseInsensitive) == 0;
                    });
                    if (at != watched.cend())
                        changes = changes || !sameValue(row.value(int(at - watched.cbegin())), it.value());
                }
            });
        !s || !repeating || !changes)
        return s;
    if (dao::Status s = prepareSeriesKeys(db, table); !s)
        return s;
    // Read only now, as the row may have been given its key by the call above.
    QString key;
    if (dao::Status s = db.forEachRow(QStringLiteral("SELECT [SeriesKey] FROM [%1] WHERE [ID]=?").arg(table), {id},
                                      [&key](const dao::RowView& row) { key = row.text(0); });
        !s)
        return s;
    // The stored day is left out, not the new one: a row moved from 3 May to 5 May leaves 3 May
    // out of its series.
    if (!key.isEmpty() && stored.isValid()) {
        if (dao::Status s = skipSeriesDate(db, table, key, stored); !s)
            return s;
    }
    // Nothing is written to the row here: the cleared key and rule travel in `values`, so the
    // caller's one write changes the field and takes the row out of its series.
    values.insert(QLatin1String(kSeriesKeyField), QVariant());
    values.insert(QStringLiteral("PeriodMonth"), 0);
    values.insert(QStringLiteral("PeriodDays"), 0);
    values.insert(QStringLiteral("WeekNum"), QStringLiteral(""));
    values.insert(QStringLiteral("WeekDay"), QStringLiteral(""));
    return {};
}

} // namespace data
