#pragma once

#include "platform/dao/Error.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RowView.h"
#include "platform/dao/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dao {

namespace detail {
class Connection;
}

// The tables of a database as they were when the collection was read (Database::tableDefs), in name order
// ignoring case. Changes through this object update the database and the collection together.
class TableDefs
{
public:
    [[nodiscard]] int count() const { return static_cast<int>(m_defs.size()); }
    [[nodiscard]] const TableDef& at(int i) const { return m_defs.at(i); }
    [[nodiscard]] QList<TableDef>::const_iterator begin() const { return m_defs.cbegin(); }
    [[nodiscard]] QList<TableDef>::const_iterator end() const { return m_defs.cend(); }

    // Lookups ignore letter case; the definition keeps the stored spelling.
    [[nodiscard]] const TableDef* find(const QString& name) const;
    [[nodiscard]] Result<TableDef> item(const QString& name) const; // 3265 when missing

    // Creates the table with its fields and indexes. 3010 when a table of that name exists; 3001 for a
    // definition without fields; 3265 for an index on a field the definition lacks.
    Status append(const TableDef& def);
    // Drops the table with its rows and indexes. 3265 when missing; system tables cannot be dropped (3219).
    Status remove(const QString& name);
    // Renames in place: rows, counter and indexes stay. 3265 missing, 3010 the new name is taken.
    Status rename(const QString& name, const QString& newName);
    // Reads the collection again from the database.
    Status refresh();

private:
    friend class Database;
    explicit TableDefs(std::shared_ptr<detail::Connection> connection) : m_connection(std::move(connection)) {}
    // After one table was added (oldName empty), dropped (newName empty) or renamed.
    Status replaceEntry(const QString& oldName, const QString& newName);
    void insertSorted(const TableDef& def);

    std::shared_ptr<detail::Connection> m_connection;
    QList<TableDef> m_defs;
};

// Saved queries: our files hold none, so deleting them all is a no-op.
class QueryDefs
{
public:
    [[nodiscard]] int count() const { return 0; }
    Status remove(const QString& name); // always 3265
};

// Relations: none exist; the schema has no relations.
class Relations
{
public:
    [[nodiscard]] int count() const { return 0; }
    Status remove(const QString& name); // always 3265
};

// An open database file. Move-only; closed on destruction. Recordsets opened from it stay readable after it
// closes, but their writes then fail (3420).
// What tells whether a database's rows may have changed: two equal stamps of one database mean that no change
// was committed between them, through its connection or any other.
struct ChangeStamp
{
    quint64 connection = 0;
    quint64 image = 0;
    qint64 dataVersion = 0;
    qint64 schemaVersion = 0;
    qint64 changes = 0;
    bool operator==(const ChangeStamp&) const = default;
};

class Database
{
public:
    Database();
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] bool isOpen() const;
    // The file's path.
    [[nodiscard]] QString name() const;
    [[nodiscard]] bool isReadOnly() const;
    [[nodiscard]] bool isExclusive() const;
    // A password file.
    [[nodiscard]] bool isProtected() const;

    // Runs one or more statements of SQLite's dialect; `?` parameters take `params` in order (bool as -1/0,
    // QDateTime/QDate/QTime as stored date text). 3061 when parameters are missing, 3001 when some are left.
    Status execute(const QString& sql, const QVariantList& params = {});
    // Rows changed by the last execute.
    [[nodiscard]] int recordsAffected() const;
    // Row id of the last row added through this connection (for a counter table: its counter).
    [[nodiscard]] qint64 lastInsertRowId() const;
    // The file's stamp now; none while a transaction is open, whose changes may yet be undone, or on a failure.
    [[nodiscard]] std::optional<ChangeStamp> changeStamp();
    // Gives back the memory of the pages the connection keeps from earlier reads; later reads fetch them again.
    void releaseCache();
    // Whether the file's triggers fire on this connection's writes: on, unless a run that does their work itself
    // turns them off while it writes (and back on before anything else may write through the connection).
    void setTriggersOn(bool on);
    // Reads the file's pages through a map from now on, where its disk stays (not a network share or a memory
    // stick): for a list read in shares in an index's order, whose pages come out of file order, a system call a
    // page otherwise. Not for a read of a few pages or of a table once: the map costs more to make and take down
    // than the calls it saves there. It goes with the cache (releaseCache) and at a walk's end, until asked again.
    void readThroughMap();

    // `source` is a table name (with or without [brackets]) or a SELECT statement. A recordset is read whole
    // when it opens. Dynaset and Table recordsets over one table are updatable; over joins, grouping, DISTINCT
    // or expressions, and every Snapshot or ForwardOnly recordset, they are read-only.
    Result<Recordset> openRecordset(const QString& source, RecordsetType type = RecordsetType::Dynaset,
                                    const QVariantList& params = {});
    // The rows a Snapshot recordset of `source` would hold, each with the values it reads, appended straight to
    // `rows` without a recordset between; the columns' names, as it names them, are appended to `names`. A failure
    // leaves both as they were.
    Status readRows(const QString& source, const QVariantList& params, QStringList& names,
                    std::vector<QVariantList>& rows);
    // Gives the rows of a SELECT statement to `visit` one at a time, as they are read, keeping none of them: for
    // a caller that turns thousands of rows into values of its own. Errors as openRecordset's (3219 for a
    // statement that changes data, 3061 and 3001 for missing or surplus parameters); a failure part way comes
    // after the rows read before it. The rows are read once: while they are, the page cache is held small.
    Status forEachRow(const QString& sql, const QVariantList& params, const std::function<void(const RowView&)>& visit);

    Result<TableDefs> tableDefs();
    Result<TableDef> tableDef(const QString& name); // 3265 when missing
    // Appends a table as TableDefs::append does, without reading the definitions of the others (a new file's
    // tables are made one after another).
    Status appendTableDef(const TableDef& def);
    // Adds `field` after the last field of the existing table `table`; its rows take the field's default. 3265
    // for a missing table, 3367 for a field of that name; a counter cannot be added.
    Status appendField(const QString& table, const Field& field);
    // The names of a table's fields in their order, without reading its whole definition (3078 when missing).
    Result<QStringList> fieldNames(const QString& table);
    // A new definition in memory, to be filled and appended.
    [[nodiscard]] TableDef createTableDef(const QString& name) const { return TableDef(name); }
    [[nodiscard]] QueryDefs queryDefs() const { return {}; }
    [[nodiscard]] Relations relations() const { return {}; }

    // Transactions nest; CommitTrans and Rollback without BeginTrans give 3034.
    Status beginTrans();
    Status commitTrans();
    Status rollback();
    [[nodiscard]] int transactionDepth() const;
    // Whether the engine still holds a transaction open: after some failures (a full disk, an I/O error) it has
    // rolled back the one beginTrans began, whatever transactionDepth says.
    [[nodiscard]] bool engineHoldsTransaction() const;

    // Kept for callers that set it; statements are not timed out.
    [[nodiscard]] int queryTimeout() const;
    void setQueryTimeout(int seconds);

    // Rolls back an open transaction and closes the file. Closing a closed database is harmless.
    Status close();

private:
    friend class Engine;
    explicit Database(std::shared_ptr<detail::Connection> connection);

    std::shared_ptr<detail::Connection> m_connection;
};

} // namespace dao
