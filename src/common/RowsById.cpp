/*
 * Loads table rows into a hash by ID and answers fields from a name-to-position map shared by the
 * rows. read() fills both and has to run first; lay() then overwrites single values in place, and
 * Fields looks names up. Pointers from values(), and the Fields built on them, point into the hash
 * and must not be used after another read().
 */
#include "common/RowsById.h"

#include "common/DbValues.h"
#include "data/basDatabase.h"

#include <algorithm>

namespace common {

dao::Status RowsById::read(dao::Database& db, const QString& table, const QList<qint64>& ids)
{
    m_rows.clear();
    m_rows.reserve(ids.size());
    return data::forEachIdShare(ids, [&](const QString& marks, const QVariantList& params) {
        int idColumn = -1;
        const dao::Status read =
            data::forEachRow(db, QStringLiteral("SELECT * FROM %1 WHERE [ID] IN (%2)").arg(table, marks), params,
                             [this, &idColumn](const dao::Recordset& rs) {
                                 const int fields = rs.fieldCount();
                                 if (idColumn < 0) { // the columns once a statement, as its first row tells them
                                     auto columns = std::make_shared<QHash<QString, int>>();
                                     for (int i = 0; i < fields; ++i) {
                                         const QString upper = rs.fieldName(i).toUpper();
                                         // When two columns have the same name in capitals, the
                                         // first keeps its place.
                                         if (!columns->contains(upper))
                                             columns->insert(upper, i);
                                     }
                                     idColumn = columns->value(QStringLiteral("ID"), 0);
                                     // Cached spellings hold positions in the old layout, so a
                                     // changed layout needs a new map. Fields made earlier keep
                                     // the old pair through their shared pointers.
                                     if (*columns != *m_columns) {
                                         m_columns = std::move(columns);
                                         m_spellings = std::make_shared<QHash<QString, int>>();
                                     }
                                 }
                                 QStringList values;
                                 values.reserve(fields);
                                 for (int i = 0; i < fields; ++i)
                                     values << db::text(rs.value(i).valueOr(QVariant()));
                                 m_rows.insert(values.at(idColumn).toLongLong(), std::move(values));
                             });
        return read;
    });
}

void RowsById::lay(qint64 id, const QList<std::pair<QString, QVariant>>& values)
{
    const auto row = m_rows.find(id);
    if (row == m_rows.end())
        return;
    for (const auto& [name, value] : values) {
        // Uses the same text conversion as read(), so a laid value looks like one that was read.
        if (const int at = column(name.toUpper()); at >= 0 && at < row->size())
            (*row)[at] = db::text(value);
    }
}

const QStringList* RowsById::values(qint64 id) const
{
    const auto found = m_rows.constFind(id);
    return found == m_rows.cend() ? nullptr : &*found;
}

// A map passed in must belong to this column layout, because it stores positions.
RowsById::Fields::Fields(const RowsById& rows, qint64 id, std::shared_ptr<QHash<QString, int>> spellings)
    : m_columns(rows.m_columns), m_values(rows.values(id)),
      m_spellings(spellings ? std::move(spellings) : rows.m_spellings)
{
}

QString RowsById::Fields::operator()(const QString& name) const
{
    if (!m_values)
        return {};
    auto at = m_spellings->constFind(name);
    // A name seen for the first time is put in capitals and looked up once. If EMAIL is column 4,
    // asking for "Email" stores 4 under "Email", and "email" gets an entry of its own. Unknown
    // names are stored as -1, so they are not searched again. This insert is why threads need
    // separate maps.
    if (at == m_spellings->cend())
        at = m_spellings->insert(name, m_columns->value(name.toUpper(), -1));
    return *at < 0 ? QString() : m_values->value(*at);
}

} // namespace common
