#pragma once

#include "platform/dao/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

// Rows of one table read by their IDs, a few hundred in one statement each, kept as the engine read them: a field's
// text (common::db::text of its value) is made only when it is asked, on the thread that asks. A run that reads
// thousands of wide rows on one thread and plans them on many reads them so: the reading thread makes no text of the
// hundreds of fields no plan asks for.
namespace common {

class StoredRowsById
{
public:
    // Reads the rows of `table` (e.g. "[main].[CONTACTS]") whose [ID] is among `ids`; the rows read before go.
    [[nodiscard]] dao::Status read(dao::Database& db, const QString& table, const QList<qint64>& ids);

    [[nodiscard]] bool contains(qint64 id) const { return m_places.contains(id); }
    // Gives a row read the values a run is about to write to it (field names in any letter case), as they would read
    // back; a field the table lacks, or a row not read, is left. Before the rows are asked on other threads.
    void lay(qint64 id, const QList<std::pair<QString, QVariant>>& values);

    // One row's fields by name in any letter case: the empty text for a field the row lacks. Each spelling asked is
    // looked up once; the fields of one set of spellings are asked on one thread.
    class Fields
    {
    public:
        Fields(const StoredRowsById& rows, qint64 id, std::shared_ptr<QHash<QString, int>> spellings);
        QString operator()(const QString& name) const;

    private:
        std::shared_ptr<const QHash<QString, int>> m_columns;
        std::shared_ptr<QHash<QString, int>> m_spellings;
        const dao::Recordset* m_rows = nullptr;
        int m_row = -1;
        const QHash<int, QString>* m_laid = nullptr;
    };
    // For the thread that read the rows.
    [[nodiscard]] Fields fields(qint64 id) const { return Fields(*this, id, m_spellings); }
    // For one of several threads that ask the rows at once: each keeps spellings of its own.
    [[nodiscard]] Fields fields(qint64 id, std::shared_ptr<QHash<QString, int>> spellings) const
    {
        return Fields(*this, id, std::move(spellings));
    }

private:
    struct Place
    {
        int statement = -1; // of m_read
        int row = -1;
    };
    std::vector<dao::Recordset> m_read;
    QHash<qint64, Place> m_places;
    QHash<qint64, QHash<int, QString>> m_laid;                                                // by ID, column -> text
    std::shared_ptr<QHash<QString, int>> m_columns = std::make_shared<QHash<QString, int>>(); // name in capitals
    std::shared_ptr<QHash<QString, int>> m_spellings = std::make_shared<QHash<QString, int>>();
};

} // namespace common
