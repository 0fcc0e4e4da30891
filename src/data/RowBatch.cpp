#include "data/RowBatch.h"

namespace data {

RowBatch::RowBatch(dao::Database& db, const QString& table, const QStringList& fields, qsizetype rows)
    : m_db(db), m_width(fields.size()), m_rows(rows)
{
    const QString row = u'(' + QStringList(m_width, QStringLiteral("?")).join(u',') + u')';
    const QString head =
        QStringLiteral("INSERT INTO [%1] ([%2]) VALUES ").arg(table, fields.join(QStringLiteral("],[")));
    m_oneRow = head + row;
    m_fullBatch = head + QStringList(m_rows, row).join(u',');
    m_values.reserve(m_rows * m_width);
    m_one.reserve(m_width);
}

bool RowBatch::endRow()
{
    ++m_pending;
    return m_pending >= m_rows;
}

RowBatch::Written RowBatch::write()
{
    Written written;
    const qsizetype count = m_pending;
    m_pending = 0;
    bool oneByOne = count < m_rows;
    if (!oneByOne) {
        written.status = m_db.execute(m_fullBatch, m_values);
        if (written.status)
            written.rows = count;
        // A refusal the engine answered by giving up the caller's whole transaction (a full disk, an I/O error)
        // is the batch's: writing its rows one by one now would write them outside it.
        else
            oneByOne = m_db.transactionDepth() == 0 || m_db.engineHoldsTransaction();
    }
    if (oneByOne) {
        written.status = {};
        for (qsizetype i = 0; i < count; ++i) {
            m_one.clear();
            for (qsizetype f = 0; f < m_width; ++f)
                m_one << m_values.at(i * m_width + f);
            if (written.status = m_db.execute(m_oneRow, m_one); !written.status)
                break;
            ++written.rows;
        }
    }
    m_values.clear();
    return written;
}

} // namespace data
