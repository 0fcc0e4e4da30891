#pragma once

#include "platform/dao/Error.h"
#include "platform/dao/ErrorMap.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RowStore.h"
#include "platform/dao/TableDef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

namespace dao::detail {

class Connection;

struct ColumnInfo
{
    QString name;       // as the recordset names it
    QString baseColumn; // the column of the recordset's table; empty for an expression
    Field field;        // the table's field definition, or a field of the values' kind
    bool typed = false; // `field` comes from a table definition
    bool writable = false;
};

// Everything a recordset holds: its source, its columns, the rows read when it opened, its position and the
// edit buffer of a pending AddNew or Edit.
struct RecordsetData
{
    RecordsetData() = default;
    RecordsetData(const RecordsetData&) = delete;
    RecordsetData& operator=(const RecordsetData&) = delete;
    ~RecordsetData();

    std::shared_ptr<Connection> connection;
    QString source;
    QVariantList params;
    RecordsetType type = RecordsetType::Dynaset;

    bool updatable = false;
    QString table; // the table rows are written to when updatable
    QList<ColumnInfo> columns;
    QHash<QString, int> byName;      // lower-case name -> column
    QString returning;               // "rowid, <columns>" to read a written row back
    QHash<QString, int> byExactName; // the same, for the stored spelling: no case folding on the common path
    // Names given as bytes (a loop reading a wide row field by field) -> column, each looked up by name once.
    struct BytesHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, int, BytesHash, std::equal_to<>> byBytes;

    // An insert statement per set of fields given, and the columns it reads back (those left to defaults).
    struct Insert
    {
        QString sql;
        std::vector<int> returned;
    };
    QHash<QByteArray, Insert> inserts;
    QByteArray lastInsertKey; // a loop of AddNew sets the same fields each time
    const Insert* lastInsert = nullptr;
    int counterColumn = -1; // the column that is the row id
    // The table's row ids are never handed out again (it has a counter). Otherwise a row id held by a stale
    // recordset may name another user's new row, so writes also match the row's values as they were read.
    bool stableRowIds = false;

    // A recordset opened on a table with a counter keeps the rows it adds by row id only, and reads one from the
    // table when it is first used: a loop of adds (an import, a copy of a table) holds no copy of what it wrote.
    bool addsByRowId = false;
    std::vector<char> absent; // per row while some row was added by row id: not read yet
    struct AddedRow
    {
        int row;
        quint64 tick; // Connection::nextTick at the add
    };
    std::vector<AddedRow> added; // in the order of the adds
    QString readBackSql;         // reads one row by row id

    RowStore store;
    std::vector<qint64> rowIds;
    std::vector<char> deleted;
    int live = 0;
    int deletedCount = 0;
    int pos = 0; // row of the store; -1 before the first (BOF), store.rows() after the last (EOF)

    EditMode mode = EditMode::None;
    int editRow = -1;
    std::vector<QVariant> buffer; // storage form
    std::vector<char> dirty;
    std::vector<QVariant> rowScratch; // the row being added, kept to spare an allocation per AddNew
    std::vector<char> isTextScratch;
    std::vector<QByteArray> textScratch;

    Bookmark lastModified;
    bool noMatch = false;
};

// Opens and reads a recordset. 3078 for a table that does not exist, 3219 for a statement that changes data,
// 3061/3001 for missing or surplus parameters.
[[nodiscard]] Result<std::unique_ptr<RecordsetData>> loadRecordset(const std::shared_ptr<Connection>& connection,
                                                                   const QString& source, RecordsetType type,
                                                                   const QVariantList& params);

// Reads the rows of `source` as a Snapshot recordset of it would hold them, straight into `rows`, one list of values
// a row, and the columns' names into `names`; errors as loadRecordset's.
[[nodiscard]] Status readSnapshotRows(Connection& connection, const QString& source, const QVariantList& params,
                                      QStringList& names, std::vector<QVariantList>& rows);

// Marks as deleted the rows the recordset added by row id after `tick`: a rollback undid them.
void dropRowsAddedAfter(RecordsetData& d, quint64 tick);
// Reads one row added by row id and not read yet, so it can be read from the store; 3167 when it is gone.
[[nodiscard]] Status readAbsentRow(RecordsetData& d, int row);
// Reads every such row (before the connection closes).
void readAbsentRows(RecordsetData& d);
// True when the row was added by row id and not read yet.
[[nodiscard]] inline bool isAbsent(const RecordsetData& d, int row)
{
    return !d.absent.empty() && d.absent[static_cast<std::size_t>(row)] != 0;
}

// Binds `params` to `?` parameters in order: 3061 when too few are given, 3001 when some are left over.
// `used` counts the parameters consumed so far, for texts of several statements.
[[nodiscard]] Status bindParams(Connection& connection, sqlite3_stmt* stmt, const QVariantList& params, int& used,
                                const char* source);

// The error of any call on a recordset that was closed or never opened.
[[nodiscard]] inline Status recordsetClosedError()
{
    return layerError(Err::ObjectInvalid, Source::Recordset);
}

} // namespace dao::detail
