#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace data {

// New rows of one table written several to a statement: the engine opens its cursors on the table and its indexes
// once for the batch, not for every row. Each row is written as a lone INSERT would write it, in the order given,
// and a failure is that of the first row refused: the engine undoes a batch it refuses, and its rows are then
// written one by one, so those before the refused one are kept, as they would have been.
class RowBatch
{
public:
    RowBatch(dao::Database& db, const QString& table, const QStringList& fields, qsizetype rows = 32);

    // The values of the row being added, appended field by field in the order of `fields`.
    [[nodiscard]] QVariantList& values() { return m_values; }
    // Ends the row being added: true when the batch is full and is to be written.
    bool endRow();
    [[nodiscard]] qsizetype pending() const { return m_pending; }

    struct Written
    {
        qsizetype rows = 0; // rows written, in order; on a failure, those before the refused one
        dao::Status status; // the refused row's failure
    };
    // Writes the rows added since the last write; the batch is empty after it, whatever the outcome.
    Written write();

private:
    dao::Database& m_db;
    QString m_oneRow;
    QString m_fullBatch;
    qsizetype m_width;
    qsizetype m_rows;
    qsizetype m_pending = 0;
    QVariantList m_values;
    QVariantList m_one;
};

} // namespace data
