#pragma once

#include "platform/dao/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>

// Rows of one table read by their IDs, a few hundred in one statement each, every value as text (common::db::text):
// a run over thousands of contacts reads them so rather than a statement a row, and looks their fields up by
// position rather than by name.
namespace common {

class RowsById
{
public:
    // Reads the rows of `table` (e.g. "[main].[CONTACTS]") whose [ID] is among `ids`; the rows read before go.
    [[nodiscard]] dao::Status read(dao::Database& db, const QString& table, const QList<qint64>& ids);

    [[nodiscard]] bool contains(qint64 id) const { return m_rows.contains(id); }
    // The row's values by column; none when it was not read.
    [[nodiscard]] const QStringList* values(qint64 id) const;
    // A field's column by its name in capitals; -1 when the table has none.
    [[nodiscard]] int column(const QString& upperName) const { return m_columns->value(upperName, -1); }
    // Gives a row read the values a run is about to write to it (field names in any letter case), as they would read
    // back; a field the table lacks, or a row not read, is left.
    void lay(qint64 id, const QList<std::pair<QString, QVariant>>& values);

    // One row's fields by name in any letter case (the names the card's mapping asks for): the empty text for a field
    // the row lacks. The rows learn each spelling asked for once, rather than making the name anew each time; the
    // fields of one RowsById are asked on one thread.
    class Fields
    {
    public:
        Fields(const RowsById& rows, qint64 id, std::shared_ptr<QHash<QString, int>> spellings = {});
        QString operator()(const QString& name) const;

    private:
        std::shared_ptr<const QHash<QString, int>> m_columns;
        const QStringList* m_values;
        std::shared_ptr<QHash<QString, int>> m_spellings;
    };
    [[nodiscard]] Fields fields(qint64 id) const { return Fields(*this, id); }
    // The same for one of several threads that ask the rows at once: each keeps spellings of its own.
    [[nodiscard]] Fields fields(qint64 id, std::shared_ptr<QHash<QString, int>> spellings) const
    {
        return Fields(*this, id, std::move(spellings));
    }

private:
    std::shared_ptr<QHash<QString, int>> m_columns = std::make_shared<QHash<QString, int>>();
    std::shared_ptr<QHash<QString, int>> m_spellings = std::make_shared<QHash<QString, int>>();
    QHash<qint64, QStringList> m_rows;
};

} // namespace common
