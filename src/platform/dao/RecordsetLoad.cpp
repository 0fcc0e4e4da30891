#include "platform/dao/Catalogue.h"
#include "platform/dao/Connection.h"
#include "platform/dao/ErrorMap.h"
#include "platform/dao/RecordsetData.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/TableSql.h"
#include "platform/dao/ValueConversion.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace dao::detail {

namespace {

const char* const kSource = Source::Recordset;

QString utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// A field of the kind an expression column's values have.
Field untypedField(const QString& name, sqlite3_stmt* stmt, int col)
{
    if (const char* declared = sqlite3_column_decltype(stmt, col))
        return fieldFromDeclaredType(name, QString::fromUtf8(declared));
    return Field(name, DataType::Memo);
}

Field fieldOfValue(const QString& name, const QVariant& stored)
{
    switch (stored.metaType().id()) {
    case QMetaType::LongLong:
        return Field(name, DataType::Long);
    case QMetaType::Double:
        return Field(name, DataType::Double);
    case QMetaType::QByteArray:
        return Field(name, DataType::LongBinary);
    default:
        return Field(name, DataType::Memo);
    }
}

} // namespace

Status bindParams(Connection& connection, sqlite3_stmt* stmt, const QVariantList& params, int& used, const char* source)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    if (used + count > params.size())
        return layerError(Err::TooFewParameters, source,
                          QStringLiteral("%1 expected, %2 given").arg(used + count).arg(params.size()));
    for (int i = 1; i <= count; ++i) {
        if (Status s = checkTextParam(params.at(used), source); !s)
            return s;
        const int rc = bindParam(stmt, i, params.at(used++));
        if (rc != SQLITE_OK)
            return connection.fail(rc, source);
    }
    return {};
}

namespace {

// A statement prepared for a recordset and its columns, typed by their tables' fields where they are fields.
struct PreparedRead
{
    Stmt st;
    bool withRow = false; // the first column is the row id
    QString baseTable;
    bool oneTable = false;
    QHash<QString, std::optional<QList<Field>>> defs;
    std::vector<char> declared; // whether each column has a declared type
    QList<ColumnInfo> columns;
    [[nodiscard]] int first() const { return withRow ? 1 : 0; }
};

// Prepares `source` (a table name or a SELECT) with its parameters bound and describes its columns. `physical`
// is the table a bare table name names; `candidate` asks for the row id, which an updatable recordset needs.
Result<std::unique_ptr<PreparedRead>> prepareRead(Connection& connection, const QString& source,
                                                  const QVariantList& params, bool wantsUpdates,
                                                  std::optional<QString>& physical)
{
    QString sql;
    bool candidate = false;
    const std::optional<QString> named = tableNameOf(source);
    if (named) {
        Result<std::optional<QString>> found = connection.catalogue().tableName(*named, kSource);
        if (!found)
            return found.error();
        physical = *found;
        // Not a table: a statement such as "DELETE FROM T" is left to the engine to refuse.
        const bool bare = !source.trimmed().startsWith(QLatin1Char('[')) && source.trimmed().contains(QLatin1Char(' '));
        if (!physical && !bare)
            return layerError(Err::TableNotFound, kSource, *named);
    }
    if (physical) {
        sql = QStringLiteral("SELECT * FROM ") + quoteName(*physical);
        candidate = wantsUpdates;
    } else {
        sql = source;
        candidate = wantsUpdates && isRowPreservingSelect(sql);
    }

    auto read = std::make_unique<PreparedRead>();
    Stmt& st = read->st;
    if (candidate) {
        read->withRow = connection.prepare(withRowId(sql), st) == SQLITE_OK && st;
        // A row id that names no single table (a view, a join by comma) makes the text fail: read-only then.
    }
    if (!read->withRow) {
        const int rc = connection.prepare(sql, st);
        if (rc != SQLITE_OK)
            return connection.fail(rc, kSource);
    }
    if (!st)
        return layerError(Err::InvalidArgument, kSource, QStringLiteral("an empty query"));
    if (!sqlite3_stmt_readonly(st.get()))
        return layerError(Err::InvalidOperation, kSource);
    int used = 0;
    if (Status s = bindParams(connection, st.get(), params, used, kSource); !s)
        return s.error();
    if (used < params.size())
        return layerError(Err::InvalidArgument, kSource, QStringLiteral("more parameters than the query has"));

    const int first = read->first();
    const int columnCount = sqlite3_column_count(st.get()) - first;
    QString& baseTable = read->baseTable;
    read->oneTable = read->withRow;
    QHash<QString, std::optional<QList<Field>>>& defs = read->defs;
    // Columns mostly come in their table's order ("select *" of a contact's two hundred fields): the field after the
    // one found last is tried first, before a look through them all.
    QHash<QString, qsizetype> nextField;
    QString lastTable;
    QString lastKey;
    QStringList names;
    for (int i = 0; i < columnCount; ++i) {
        const int col = first + i;
        ColumnInfo info;
        info.name = utf8(sqlite3_column_name(st.get(), col));
        const QString table = utf8(sqlite3_column_table_name(st.get(), col));
        const QString origin = utf8(sqlite3_column_origin_name(st.get(), col));
        const QString database = utf8(sqlite3_column_database_name(st.get(), col));
        if (!table.isEmpty() && !origin.isEmpty()) {
            // One table's name lowered once, not at each of its columns.
            if (table != lastTable) {
                lastTable = table;
                lastKey = table.toLower();
            }
            const QString& key = lastKey;
            if (!defs.contains(key)) {
                Result<std::optional<QList<Field>>> fields = connection.catalogue().fields(table, kSource);
                if (!fields)
                    return fields.error();
                defs.insert(key, *fields);
            }
            const std::optional<QList<Field>>& fields = defs[key];
            const auto isOrigin = [&origin](const Field& field) {
                return field.name().compare(origin, Qt::CaseInsensitive) == 0;
            };
            auto f = QList<Field>::const_iterator();
            if (fields) {
                const qsizetype next = nextField.value(key, 0);
                f = next < fields->size() && isOrigin(fields->at(next))
                        ? fields->cbegin() + next
                        : std::find_if(fields->cbegin(), fields->cend(), isOrigin);
                if (f != fields->cend())
                    nextField.insert(key, f - fields->cbegin() + 1);
            }
            if (fields && f != fields->cend()) {
                info.field = *f;
                info.field.setName(info.name);
                info.typed = true;
            } else if (const char* declType = sqlite3_column_decltype(st.get(), col)) {
                // A table made by raw SQL: typed by its declared column type, as its definition reads.
                info.field = fieldFromDeclaredType(info.name, QString::fromUtf8(declType));
                info.typed = true;
            } else {
                info.field = untypedField(info.name, st.get(), col);
            }
            info.baseColumn = origin;
            if (baseTable.isEmpty())
                baseTable = table;
            if (table.compare(baseTable, Qt::CaseInsensitive) != 0 || database != QLatin1String("main"))
                read->oneTable = false;
        } else {
            info.field = untypedField(info.name, st.get(), col);
            read->oneTable = false;
        }
        names << info.name;
        read->declared.push_back(sqlite3_column_decltype(st.get(), col) != nullptr);
        read->columns.append(info);
    }

    // Two columns of one name (a join of two tables with an ID each) are told apart by their tables.
    QHash<QString, int> sameName;
    for (const QString& name : std::as_const(names))
        ++sameName[name];
    QSet<QString> seen;
    for (int i = 0; i < read->columns.size(); ++i) {
        ColumnInfo& info = read->columns[i];
        QString lowered = info.name.toLower();
        if (sameName.value(info.name) > 1 || seen.contains(lowered)) {
            const QString table = utf8(sqlite3_column_table_name(st.get(), first + i));
            if (!table.isEmpty()) {
                info.name = table + QLatin1Char('.') + info.name;
                lowered = info.name.toLower();
            }
        }
        seen.insert(lowered);
    }
    return read;
}

// A stored value of the current row as the rows of a recordset keep it: an empty text or bytes value is empty, not
// null.
QVariant storedCell(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_TEXT:
        if (sqlite3_column_bytes(stmt, col) == 0)
            return QVariant(QString(QLatin1String("")));
        break;
    case SQLITE_BLOB:
        if (sqlite3_column_bytes(stmt, col) == 0)
            return QVariant(QByteArray(""));
        break;
    default:
        break;
    }
    return columnStored(stmt, col);
}

} // namespace

Result<std::unique_ptr<RecordsetData>> loadRecordset(const std::shared_ptr<Connection>& connection,
                                                     const QString& source, RecordsetType type,
                                                     const QVariantList& params)
{
    if (Status s = connection->checkOpen(kSource); !s)
        return s.error();
    if (Status s = connection->refresh(kSource); !s)
        return s.error();

    auto d = std::make_unique<RecordsetData>();
    d->connection = connection;
    d->source = source;
    d->params = params;
    d->type = type;
    const bool wantsUpdates = type == RecordsetType::Dynaset || type == RecordsetType::Table;

    std::optional<QString> physical;
    Result<std::unique_ptr<PreparedRead>> prepared = prepareRead(*connection, source, params, wantsUpdates, physical);
    if (!prepared)
        return prepared.error();
    PreparedRead& read = **prepared;
    Stmt& st = read.st;
    const bool withRow = read.withRow;
    const int first = read.first();
    const int columnCount = int(read.columns.size());
    const QString baseTable = read.baseTable;
    const bool oneTable = read.oneTable;
    const QHash<QString, std::optional<QList<Field>>>& defs = read.defs;
    const std::vector<char>& declared = read.declared;
    d->columns = read.columns;
    for (int i = 0; i < d->columns.size(); ++i) {
        const ColumnInfo& info = d->columns[i];
        if (!d->byName.contains(info.name.toLower()))
            d->byName.insert(info.name.toLower(), i);
        if (!d->byExactName.contains(info.name))
            d->byExactName.insert(info.name, i);
    }

    d->store = RowStore(columnCount);
    int rc = SQLITE_OK;
    bool rowIdsKnown = true;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        if (withRow) {
            if (sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
                rowIdsKnown = false;
            d->rowIds.push_back(sqlite3_column_int64(st.get(), 0));
        }
        d->store.appendRow(st.get(), first);
    }
    if (rc != SQLITE_DONE)
        return connection->fail(rc, kSource);
    d->deleted.assign(static_cast<std::size_t>(d->store.rows()), 0);
    d->live = d->store.rows();
    d->pos = 0;

    for (int i = 0; i < d->columns.size(); ++i) {
        ColumnInfo& info = d->columns[i];
        if (!info.typed && !declared[static_cast<std::size_t>(i)] && d->store.rows() > 0)
            info.field = fieldOfValue(info.name, d->store.value(0, i));
    }

    d->updatable = withRow && oneTable && rowIdsKnown && !baseTable.isEmpty() && !connection->readOnly();
    if (d->updatable) {
        d->table = baseTable;
        QStringList returning{QStringLiteral("rowid")};
        for (int i = 0; i < d->columns.size(); ++i) {
            ColumnInfo& info = d->columns[i];
            info.writable = true;
            returning << quoteName(info.baseColumn);
            if (info.typed && info.field.isCounter())
                d->counterColumn = i;
        }
        d->returning = returning.join(QStringLiteral(", "));
        if (const std::optional<QList<Field>>& fields = defs.value(baseTable.toLower()))
            d->stableRowIds =
                std::any_of(fields->cbegin(), fields->cend(), [](const Field& field) { return field.isCounter(); });
        // The counter is the row id, never handed out again but after a rollback, which drops the rows it undid:
        // a row id kept names the row added.
        d->addsByRowId = physical.has_value() && d->stableRowIds && d->counterColumn >= 0;
        if (d->addsByRowId)
            d->readBackSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(d->returning, quoteName(d->table));
    }
    return d;
}

Status readSnapshotRows(Connection& connection, const QString& source, const QVariantList& params, QStringList& names,
                        std::vector<QVariantList>& rows)
{
    if (Status s = connection.checkOpen(kSource); !s)
        return s;
    if (Status s = connection.refresh(kSource); !s)
        return s;
    std::optional<QString> physical;
    Result<std::unique_ptr<PreparedRead>> prepared = prepareRead(connection, source, params, false, physical);
    if (!prepared)
        return prepared.status();
    const PreparedRead& read = **prepared;
    const qsizetype columnCount = read.columns.size();
    // A failure part way leaves the lists as they were.
    const qsizetype namesBefore = names.size();
    const std::size_t rowsBefore = rows.size();
    for (const ColumnInfo& info : read.columns)
        names << info.name;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(read.st.get())) == SQLITE_ROW) {
        QVariantList values;
        values.reserve(columnCount);
        for (qsizetype i = 0; i < columnCount; ++i) {
            const ColumnInfo& col = read.columns.at(i);
            const QVariant stored = storedCell(read.st.get(), read.first() + int(i));
            values.append(col.typed ? fromStorage(col.field.type(), stored) : untypedValue(stored));
        }
        rows.push_back(std::move(values));
    }
    if (rc != SQLITE_DONE) {
        names.resize(namesBefore);
        rows.resize(rowsBefore);
        return connection.fail(rc, kSource);
    }
    return {};
}

} // namespace dao::detail
