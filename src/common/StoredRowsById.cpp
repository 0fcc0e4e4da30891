/*
 * Reads table rows in shares of IDs and finds a field's text by row place and column number.
 * Reading notes for each ID which recordset and row hold it; laying puts texts over single columns
 * of such a row; a Fields object takes the laid text before the stored one. Fields points into the
 * recordsets and laid texts kept here, so it is made after the last read and lay and must not
 * outlive this object.
 */
#include "common/StoredRowsById.h"

#include "common/DbValues.h"
#include "data/basDatabase.h"

namespace common {

dao::Status StoredRowsById::read(dao::Database& db, const QString& table, const QList<qint64>& ids)
{
    m_read.clear();
    m_places.clear();
    m_laid.clear();
    m_places.reserve(ids.size());
    return data::forEachIdShare(ids, [&](const QString& marks, const QVariantList& params) -> dao::Status {
        auto opened = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE [ID] IN (%2)").arg(table, marks),
                                       dao::RecordsetType::Snapshot, params);
        if (!opened)
            return opened.status();
        const dao::Recordset& rows = *opened;
        auto columns = std::make_shared<QHash<QString, int>>();
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const QString upper = rows.fieldName(i).toUpper();
            if (!columns->contains(upper))
                columns->insert(upper, i);
        }
        // The cached spellings hold column numbers of the old map, so they start anew when the
        // columns differ. Fields made earlier share the maps they were given and keep them alive.
        if (*columns != *m_columns) {
            m_columns = std::move(columns);
            m_spellings = std::make_shared<QHash<QString, int>>();
        }
        const int idColumn = m_columns->value(QStringLiteral("ID"), 0);
        const int statement = static_cast<int>(m_read.size());
        // The recordset is appended below, so the size taken before that is its index.
        for (int row = 0; row < rows.recordCount(); ++row)
            m_places.insert(rows.valueAt(row, idColumn).toLongLong(), {statement, row});
        m_read.push_back(std::move(*opened));
        return {};
    });
}

void StoredRowsById::lay(qint64 id, const QList<std::pair<QString, QVariant>>& values)
{
    if (!m_places.contains(id))
        return;
    QHash<int, QString>& laid = m_laid[id];
    for (const auto& [name, value] : values) {
        if (const int at = m_columns->value(name.toUpper(), -1); at >= 0)
            laid.insert(at, db::text(value));
    }
}

StoredRowsById::Fields::Fields(const StoredRowsById& rows, qint64 id, std::shared_ptr<QHash<QString, int>> spellings)
    : m_columns(rows.m_columns), m_spellings(std::move(spellings))
{
    if (const auto place = rows.m_places.constFind(id); place != rows.m_places.cend()) {
        m_rows = &rows.m_read[static_cast<std::size_t>(place->statement)];
        m_row = place->row;
        if (const auto laid = rows.m_laid.constFind(id); laid != rows.m_laid.cend())
            m_laid = &*laid;
    }
}

QString StoredRowsById::Fields::operator()(const QString& name) const
{
    if (!m_rows)
        return {};
    auto at = m_spellings->constFind(name);
    // A miss is cached too, as -1. "Id" and "ID" become two entries with the same column.
    if (at == m_spellings->cend())
        at = m_spellings->insert(name, m_columns->value(name.toUpper(), -1));
    if (*at < 0)
        return {};
    if (m_laid) {
        if (const auto laid = m_laid->constFind(*at); laid != m_laid->cend())
            return *laid;
    }
    return db::text(m_rows->valueAt(m_row, *at));
}

} // namespace common
