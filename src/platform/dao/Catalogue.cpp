/*
 * Keeps the descriptions of tables, fields and indexes that SQLite's own schema cannot hold in
 * MSysDao tables beside the data, and joins both into TableDef values. Lookups first compare
 * SQLite's schema version with the remembered one and drop the in-memory caches when it differs,
 * then answer from the caches or query and fill them. Changes check their arguments through the
 * same lookups, run the SQL on the real table, write the matching catalogue rows and finally drop
 * the caches. A number, the tid, ties a table's rows together, so they survive a rename. Errors
 * travel back as Status or Result values.
 */
#include "platform/dao/Catalogue.h"

#include "platform/dao/Connection.h"
#include "platform/dao/ErrorMap.h"
#include "platform/dao/TableSql.h"
#include "platform/dao/ValueConversion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <sqlite3.h>

namespace dao::detail {

namespace {

// The inserts further down give no column names, so the order of the columns here is part of their
// contract: twelve values for MSysDaoFields, nine for MSysDaoIndexes. The NOCASE names let a plain
// "name = ?" find a table in any ASCII letter case. Fields and indexes are keyed by tid and
// position, and reading them back by position restores their order.
const QString kCatalogueTables[] = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS MSysDaoTables (tid INTEGER PRIMARY KEY, "
                   "name TEXT NOT NULL COLLATE NOCASE UNIQUE, attributes INTEGER NOT NULL DEFAULT 0) STRICT"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS MSysDaoFields (tid INTEGER NOT NULL, position INTEGER NOT NULL, "
                   "name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, size INTEGER NOT NULL, "
                   "attributes INTEGER NOT NULL, allowZeroLength INTEGER NOT NULL, required INTEGER NOT NULL, "
                   "defaultValue TEXT NOT NULL, validationRule TEXT NOT NULL, validationText TEXT NOT NULL, "
                   "ordinalPosition INTEGER NOT NULL, PRIMARY KEY (tid, position)) STRICT"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS MSysDaoIndexes (tid INTEGER NOT NULL, position INTEGER NOT NULL, "
                   "name TEXT NOT NULL COLLATE NOCASE, physicalName TEXT NOT NULL, isPrimary INTEGER NOT NULL, "
                   "isUnique INTEGER NOT NULL, required INTEGER NOT NULL, ignoreNulls INTEGER NOT NULL, "
                   "fields TEXT NOT NULL, PRIMARY KEY (tid, position)) STRICT"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS MSysDaoProperties (name TEXT PRIMARY KEY COLLATE NOCASE, "
                   "value TEXT) STRICT"),
};

// Covers the catalogue's own tables and SQLite's internal ones. Tables with such names are marked
// as system objects, which appendField(), remove() and rename() refuse to touch.
bool isSystemName(const QString& name)
{
    return name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// SQL NULL becomes a null QString, while an empty text stays an empty one. The text is fetched
// before its length, because fetching may convert the value and the length must be that of the
// converted UTF-8.
QString text(sqlite3_stmt* st, int col)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(st, col)) : QString();
}

// One statement: prepared from the cache, parameters bound, stepped by the caller.
class Query
{
public:
    // A failed prepare is only remembered here. bind() and next() then do nothing, and status()
    // reports it, so callers can chain calls and check once at the end.
    Query(Connection& c, const QString& sql, const char* source) : m_c(c), m_source(source)
    {
        m_rc = c.prepare(sql, m_st);
    }
    // Parameters are filled from left to right, starting at 1 as SQLite counts them. Binding has
    // to be complete before the first next(), since after a step m_rc is no longer SQLITE_OK and
    // further values are ignored.
    Query& bind(const QVariant& v)
    {
        if (m_rc == SQLITE_OK)
            m_rc = bindParam(m_st.get(), ++m_index, v);
        return *this;
    }
    // True for a row; false at the end or on failure (then status() tells).
    bool next()
    {
        // After the last row m_rc is SQLITE_DONE, which also stops here. Stepping a finished
        // statement again would make SQLite restart it, and a write would then happen twice.
        if (m_rc != SQLITE_OK && m_rc != SQLITE_ROW)
            return false;
        m_rc = sqlite3_step(m_st.get());
        return m_rc == SQLITE_ROW;
    }
    // For statements whose rows do not matter: steps to the end, so that a write is complete, and
    // returns the outcome.
    Status run()
    {
        while (next()) {
        }
        return status();
    }
    [[nodiscard]] Status status() const
    {
        if (m_rc == SQLITE_OK || m_rc == SQLITE_ROW || m_rc == SQLITE_DONE)
            return {};
        return m_c.fail(m_rc, m_source);
    }
    [[nodiscard]] sqlite3_stmt* get() const { return m_st.get(); }

private:
    Connection& m_c;
    const char* m_source;
    Stmt m_st;
    int m_rc = SQLITE_OK;
    int m_index = 0;
};

// Gives a compact array of name and direction pairs, such as [["Name",false],["Born",true]] for
// Name ascending and Born descending. JSON does the quoting, so a field name may hold commas or
// quotes.
QString encodeIndexFields(const QList<IndexField>& fields)
{
    QJsonArray array;
    for (const IndexField& f : fields)
        array.append(QJsonArray{f.name, f.descending});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The reverse of encodeIndexFields(). Text that is no JSON array gives an empty list, and a pair
// without its second item counts as ascending.
QList<IndexField> decodeIndexFields(const QString& encoded)
{
    QList<IndexField> fields;
    const QJsonArray array = QJsonDocument::fromJson(encoded.toUtf8()).array();
    for (const QJsonValue& v : array) {
        const QJsonArray pair = v.toArray();
        fields.append(IndexField{pair.at(0).toString(), pair.at(1).toBool()});
    }
    return fields;
}

} // namespace

// Index names are shared by the whole database in SQLite, while here two tables may each have an
// index "Name". The tid keeps them apart, as in "ix7_Name" and "ix8_Name", and it stays valid when
// the table is renamed.
QString Catalogue::physicalIndexName(qint64 tid, const QString& indexName)
{
    return QStringLiteral("ix%1_%2").arg(tid).arg(indexName);
}

// The version is reset together with the caches, so the next validate() takes the current number
// afresh. Each change calls this at its end, after the catalogue rows are written, so that nothing
// read halfway through stays cached.
void Catalogue::invalidate()
{
    m_schemaVersion = -1;
    m_hasCatalogue.reset();
    m_list.reset();
    m_tables.clear();
    m_names.clear();
    m_fields.clear();
}

// SQLite raises this number with each schema change, including those made by raw SQL or another
// connection. Changes to catalogue rows alone do not raise it, which is why the writing methods
// also call invalidate() themselves.
Status Catalogue::validate(const char* source)
{
    Query q(m_connection, QStringLiteral("PRAGMA schema_version"), source);
    if (!q.next())
        return q.status().ok() ? layerError(Err::Generic, source) : q.status();
    const int version = sqlite3_column_int(q.get(), 0);
    if (version != m_schemaVersion) {
        // The new number is stored after invalidate(), which sets it to -1; the other way round,
        // each later call would empty the caches again.
        invalidate();
        m_schemaVersion = version;
    }
    return {};
}

// Makes the catalogue on first need, so a file that is only read gets no extra tables. A failed
// check is not returned here, as the statements below then report their own error. IF NOT EXISTS
// and OR IGNORE let it complete a catalogue that is partly there.
Status Catalogue::createTables(const char* source)
{
    Result<bool> has = hasCatalogue(source);
    if (has.ok() && *has)
        return {};
    for (const QString& sql : kCatalogueTables) {
        if (Status s = m_connection.runOnce(sql, source); !s)
            return s;
    }
    if (Status s = m_connection.runOnce(
            QStringLiteral("INSERT OR IGNORE INTO MSysDaoProperties VALUES ('LayerFormat', '1')"), source);
        !s)
        return s;
    // Drops the remembered "no catalogue", which tableId() would otherwise rely on in the same
    // append().
    invalidate();
    return {};
}

Result<bool> Catalogue::hasCatalogue(const char* source)
{
    if (Status s = validate(source); !s)
        return s.error();
    if (!m_hasCatalogue) {
        Query q(m_connection,
                QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type='table' AND name IN "
                               "('MSysDaoTables','MSysDaoFields','MSysDaoIndexes')"),
                source);
        if (!q.next())
            return q.status().ok() ? layerError(Err::Generic, source) : q.status().error();
        // All three description tables must exist, because load() reads from each of them once a
        // tid is found. MSysDaoProperties is not counted, since no lookup here reads it.
        m_hasCatalogue = sqlite3_column_int(q.get(), 0) == 3;
    }
    return *m_hasCatalogue;
}

Result<QList<TableDef>> Catalogue::list(const char* source)
{
    if (Status s = validate(source); !s)
        return s.error();
    if (m_list)
        return *m_list;
    // The names are collected first and the query closed before find() runs its own statements for
    // each table.
    QStringList names;
    {
        Query q(m_connection, QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table'"), source);
        while (q.next())
            names << text(q.get(), 0);
        if (Status s = q.status(); !s)
            return s.error();
    }
    QList<TableDef> defs;
    for (const QString& name : names) {
        Result<std::optional<TableDef>> def = find(name, source);
        if (!def)
            return def.error();
        // A table that vanished since the names were read is left out instead of failing the whole
        // list.
        if (*def)
            defs.append(**def);
    }
    // Sorted without regard to letter case; the sorted list is what gets cached, system tables
    // included.
    std::stable_sort(defs.begin(), defs.end(), [](const TableDef& a, const TableDef& b) {
        return a.name().compare(b.name(), Qt::CaseInsensitive) < 0;
    });
    m_list = defs;
    return defs;
}

Result<std::optional<TableDef>> Catalogue::find(const QString& name, const char* source)
{
    if (Status s = validate(source); !s)
        return s.error();
    // The caches are keyed by the lower-case name, so "Orders" and "ORDERS" share an entry. A
    // table that does not exist is cached too, as an empty value, until the schema changes; a
    // failed load is not.
    const QString key = name.toLower();
    if (const auto it = m_tables.constFind(key); it != m_tables.constEnd())
        return *it;
    Result<std::optional<TableDef>> def = load(name, source);
    if (!def)
        return def;
    m_tables.insert(key, *def);
    return def;
}

// A cheaper question than find(): gives the table's name as the schema spells it without reading
// fields and indexes. A definition already loaded answers first, then m_names, which also
// remembers names that were not found.
Result<std::optional<QString>> Catalogue::tableName(const QString& name, const char* source)
{
    if (Status s = validate(source); !s)
        return s.error();
    const QString key = name.toLower();
    if (const auto it = m_tables.constFind(key); it != m_tables.constEnd())
        return *it ? std::optional<QString>((*it)->name()) : std::optional<QString>();
    if (const auto it = m_names.constFind(key); it != m_names.constEnd())
        return *it;
    Query q(m_connection,
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' AND name = ? COLLATE NOCASE"), source);
    q.bind(name);
    std::optional<QString> found;
    if (q.next())
        found = text(q.get(), 0);
    else if (Status s = q.status(); !s)
        return s.error();
    m_names.insert(key, found);
    return found;
}

// Reads the fields from the catalogue alone, without load()'s comparison with the real columns,
// unless the full definition is already cached. No value means that no field is described there,
// and this is cached as well.
Result<std::optional<QList<Field>>> Catalogue::fields(const QString& table, const char* source)
{
    if (Status s = validate(source); !s)
        return s.error();
    const QString key = table.toLower();
    if (const auto it = m_tables.constFind(key); it != m_tables.constEnd() && *it)
        return std::optional<QList<Field>>((*it)->fields());
    if (const auto it = m_fields.constFind(key); it != m_fields.constEnd())
        return *it;
    std::optional<QList<Field>> found;
    // One statement for the whole description; a file without a catalogue simply has none.
    Stmt st;
    const int rc = m_connection.prepare(
        QStringLiteral("SELECT name, type, size, attributes, allowZeroLength, required, defaultValue, validationRule, "
                       "validationText, ordinalPosition FROM MSysDaoFields WHERE tid = "
                       "(SELECT tid FROM MSysDaoTables WHERE name = ?) ORDER BY position"),
        st);
    // A failed prepare is not an error here: it is what a file without the catalogue tables gives,
    // so the result just stays empty. A failure while stepping is reported.
    if (rc == SQLITE_OK && st) {
        const QByteArray name = table.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the array ends with this block,
        // before the statement does.
        sqlite3_bind_text(st.get(), 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        QList<Field> list;
        int step;
        while ((step = sqlite3_step(st.get())) == SQLITE_ROW) {
            Field f(text(st.get(), 0), static_cast<DataType>(sqlite3_column_int(st.get(), 1)),
                    sqlite3_column_int(st.get(), 2));
            f.setAttributes(sqlite3_column_int(st.get(), 3));
            f.setAllowZeroLength(sqlite3_column_int(st.get(), 4) != 0);
            f.setRequired(sqlite3_column_int(st.get(), 5) != 0);
            f.setDefaultValue(text(st.get(), 6));
            f.setValidationRule(text(st.get(), 7));
            f.setValidationText(text(st.get(), 8));
            f.setOrdinalPosition(sqlite3_column_int(st.get(), 9));
            list.append(f);
        }
        if (step != SQLITE_DONE)
            return m_connection.fail(step, source);
        if (!list.isEmpty())
            found = list;
    }
    m_fields.insert(key, found);
    return found;
}

// No value covers two cases: the file has no catalogue, or the table has no row in it because raw
// SQL made it. Not cached, so append() sees rows left behind at that moment.
Result<std::optional<qint64>> Catalogue::tableId(const QString& name, const char* source)
{
    Result<bool> has = hasCatalogue(source);
    if (!has)
        return has.error();
    if (!*has)
        return std::optional<qint64>();
    Query q(m_connection, QStringLiteral("SELECT tid FROM MSysDaoTables WHERE name = ?"), source);
    q.bind(name);
    if (q.next())
        return std::optional<qint64>(sqlite3_column_int64(q.get(), 0));
    if (Status s = q.status(); !s)
        return s.error();
    return std::optional<qint64>();
}

// Builds a definition in three steps: the table's real name and SQL from the schema, then the
// columns, then the indexes. The tid decides the sources: with one, catalogue rows supply the
// details; without one, everything is derived from SQLite's own description.
Result<std::optional<TableDef>> Catalogue::load(const QString& name, const char* source)
{
    QString physical, createSql;
    {
        Query q(m_connection,
                QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type='table' AND name = ? COLLATE NOCASE"),
                source);
        q.bind(name);
        if (!q.next())
            return q.status().ok() ? Result<std::optional<TableDef>>(std::optional<TableDef>()) : q.status().error();
        physical = text(q.get(), 0);
        createSql = text(q.get(), 1);
    }
    TableDef def(physical);
    if (isSystemName(physical))
        def.m_attributes = TableAttr::SystemObject;

    Result<std::optional<qint64>> tid = tableId(physical, source);
    if (!tid)
        return tid.error();
    // Keyed by lower-case name, so the column loop below can match a column to its description
    // whatever its letter case. A description whose column no longer exists is never picked up and
    // so disappears from the result.
    QHash<QString, Field> stored;
    if (*tid) {
        Query q(m_connection,
                QStringLiteral("SELECT name, type, size, attributes, allowZeroLength, required, defaultValue, "
                               "validationRule, validationText, ordinalPosition FROM MSysDaoFields WHERE tid = ? "
                               "ORDER BY position"),
                source);
        q.bind(**tid);
        while (q.next()) {
            Field f(text(q.get(), 0), static_cast<DataType>(sqlite3_column_int(q.get(), 1)),
                    sqlite3_column_int(q.get(), 2));
            f.setAttributes(sqlite3_column_int(q.get(), 3));
            f.setAllowZeroLength(sqlite3_column_int(q.get(), 4) != 0);
            f.setRequired(sqlite3_column_int(q.get(), 5) != 0);
            f.setDefaultValue(text(q.get(), 6));
            f.setValidationRule(text(q.get(), 7));
            f.setValidationText(text(q.get(), 8));
            f.setOrdinalPosition(sqlite3_column_int(q.get(), 9));
            stored.insert(f.name().toLower(), f);
        }
        if (Status s = q.status(); !s)
            return s.error();
    }

    // The table's own columns decide which fields exist and in what order; the catalogue adds what SQL
    // does not keep. A column added by raw SQL is read from its declared type.
    const bool autoIncrement = createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    {
        Query q(m_connection,
                QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"), source);
        q.bind(physical);
        int position = 0;
        while (q.next()) {
            const QString column = text(q.get(), 0);
            if (const auto it = stored.constFind(column.toLower()); it != stored.constEnd()) {
                def.m_fields.append(*it);
            } else {
                Field f = fieldFromDeclaredType(column, text(q.get(), 1));
                f.setRequired(sqlite3_column_int(q.get(), 2) != 0);
                f.setDefaultValue(text(q.get(), 3));
                // The keyword appears only in the table's SQL, not in the column list, so the text
                // is searched for it. Being the first primary key column and of type Long then
                // singles out the counter.
                if (autoIncrement && sqlite3_column_int(q.get(), 4) == 1 && f.type() == DataType::Long)
                    f.setAttributes(f.attributes() | FieldAttr::AutoIncrField);
                f.setOrdinalPosition(position);
                def.m_fields.append(f);
            }
            ++position;
        }
        if (Status s = q.status(); !s)
            return s.error();
    }

    // For a table in the catalogue only the index rows count, so an index added by raw SQL does
    // not appear in its definition.
    if (*tid) {
        Query q(m_connection,
                QStringLiteral("SELECT name, isPrimary, isUnique, required, ignoreNulls, fields FROM MSysDaoIndexes "
                               "WHERE tid = ? ORDER BY position"),
                source);
        q.bind(**tid);
        while (q.next()) {
            Index index(text(q.get(), 0));
            index.setPrimary(sqlite3_column_int(q.get(), 1) != 0);
            index.setUnique(sqlite3_column_int(q.get(), 2) != 0);
            index.setRequired(sqlite3_column_int(q.get(), 3) != 0);
            index.setIgnoreNulls(sqlite3_column_int(q.get(), 4) != 0);
            for (const IndexField& f : decodeIndexFields(text(q.get(), 5)))
                (void)index.appendField(f.name, f.descending);
            def.m_indexes.append(index);
        }
        if (Status s = q.status(); !s)
            return s.error();
    } else {
        // A table made by raw SQL: its SQL indexes, under their own names.
        QList<Index> indexes;
        {
            Query q(m_connection, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)"), source);
            q.bind(physical);
            while (q.next()) {
                Index index(text(q.get(), 0));
                index.setUnique(sqlite3_column_int(q.get(), 1) != 0);
                // The origin "pk" marks an index that SQLite made for a PRIMARY KEY clause.
                index.setPrimary(text(q.get(), 2) == QLatin1String("pk"));
                indexes.append(index);
            }
            if (Status s = q.status(); !s)
                return s.error();
        }
        for (Index& index : indexes) {
            // The key = 1 filter leaves out the helper columns that SQLite adds to an index, such
            // as the row id, which are not part of its definition.
            Query q(m_connection, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1"),
                    source);
            q.bind(index.name());
            while (q.next())
                (void)index.appendField(text(q.get(), 0), sqlite3_column_int(q.get(), 1) != 0);
            if (Status s = q.status(); !s)
                return s.error();
            def.m_indexes.append(index);
        }
    }
    return std::optional<TableDef>(def);
}

// Checks everything that needs no writing first, then creates the table and describes it. The
// order of the writes matters: the MSysDaoTables row yields the tid, which the index names and the
// remaining rows need.
Status Catalogue::append(const TableDef& def, const char* source)
{
    if (!isValidObjectName(def.name()))
        return layerError(Err::InvalidName, source, def.name());
    if (def.fields().isEmpty())
        return layerError(Err::InvalidArgument, source, QStringLiteral("a table without fields"));
    for (const Index& index : def.indexes()) {
        if (index.fields().isEmpty())
            return layerError(Err::InvalidArgument, source, QStringLiteral("an index without fields"));
        for (const IndexField& f : index.fields()) {
            if (!def.findField(f.name))
                return layerError(Err::ItemNotFound, source, f.name);
        }
    }
    Result<std::optional<TableDef>> existing = find(def.name(), source);
    if (!existing)
        return existing.error();
    // The error names the table as it is already spelled, which may differ in letter case from the
    // name asked for.
    if (*existing)
        return layerError(Err::TableExists, source, (*existing)->name());
    if (Status s = createTables(source); !s)
        return s;

    // Rows left by a table dropped with raw SQL would otherwise describe the new one.
    Result<std::optional<qint64>> stale = tableId(def.name(), source);
    if (!stale)
        return stale.error();
    if (*stale) {
        // The MSysDaoTables row goes last because it is the only way from the name to the tid. If
        // an earlier delete fails, a repeated call can still find the remaining rows.
        for (const char* table : {"MSysDaoFields", "MSysDaoIndexes", "MSysDaoTables"}) {
            Query q(m_connection, QStringLiteral("DELETE FROM %1 WHERE tid = ?").arg(QLatin1String(table)), source);
            if (Status s = q.bind(**stale).run(); !s)
                return s;
        }
    }

    Query insertTable(m_connection, QStringLiteral("INSERT INTO MSysDaoTables (name, attributes) VALUES (?, ?)"),
                      source);
    if (Status s = insertTable.bind(def.name()).bind(isSystemName(def.name()) ? TableAttr::SystemObject : 0).run(); !s)
        return s;
    // Must be read before the next insert, which would replace the connection's last row id.
    const qint64 tid = m_connection.lastInsertRowId();

    if (Status s = m_connection.runOnce(createTableSql(def), source); !s)
        return s;

    // The loop index becomes the stored position and matches the column order. It also stands in
    // for a negative ordinal position: the third field with -1 is stored with 2.
    for (int i = 0; i < def.fields().size(); ++i) {
        const Field& f = def.fields().at(i);
        Query q(m_connection, QStringLiteral("INSERT INTO MSysDaoFields VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                source);
        q.bind(tid).bind(i).bind(f.name()).bind(int(f.type())).bind(f.size()).bind(f.attributes());
        q.bind(int(f.allowZeroLength())).bind(int(f.required())).bind(f.defaultValue());
        q.bind(f.validationRule()).bind(f.validationText()).bind(f.ordinalPosition() < 0 ? i : f.ordinalPosition());
        if (Status s = q.run(); !s)
            return s;
    }
    for (int i = 0; i < def.indexes().size(); ++i) {
        const Index& index = def.indexes().at(i);
        // An index that isRowIdIndex() recognises gets no SQL index. Its row is still written,
        // with an empty physical name, so that load() can return it.
        const QString physicalName = isRowIdIndex(def, index) ? QString() : physicalIndexName(tid, index.name());
        if (!physicalName.isEmpty()) {
            if (Status s = m_connection.runOnce(createIndexSql(def.name(), physicalName, index), source); !s)
                return s;
        }
        Query q(m_connection, QStringLiteral("INSERT INTO MSysDaoIndexes VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"), source);
        q.bind(tid).bind(i).bind(index.name()).bind(physicalName).bind(int(index.primary()));
        q.bind(int(index.unique())).bind(int(index.required())).bind(int(index.ignoreNulls()));
        q.bind(encodeIndexFields(index.fields()));
        if (Status s = q.run(); !s)
            return s;
    }
    invalidate();
    return {};
}

// Adds the column to the real table and then its description. A table without a catalogue row is
// refused even if it exists, as the description needs a tid to belong to.
Status Catalogue::appendField(const QString& table, const Field& field, const char* source)
{
    if (!isValidObjectName(field.name()))
        return layerError(Err::InvalidName, source, field.name());
    Result<std::optional<TableDef>> def = find(table, source);
    if (!def)
        return def.error();
    if (!*def)
        return layerError(Err::ItemNotFound, source, table);
    if ((*def)->isSystem())
        return layerError(Err::InvalidOperation, source);
    if ((*def)->findField(field.name()))
        return layerError(Err::DuplicateObject, source, field.name());
    // A counter is the table's row key, which no existing table can be given.
    if (field.isCounter())
        return layerError(Err::InvalidArgument, source, field.name());
    Result<std::optional<qint64>> tid = tableId((*def)->name(), source);
    if (!tid)
        return tid.error();
    if (!*tid)
        return layerError(Err::ItemNotFound, source, table);
    const QString physical = (*def)->name();
    if (Status s = m_connection.runOnce(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(physical), columnSql(field)), source);
        !s)
        return s;
    // A new column goes to the end, so the old field count is its position: a table with fields 0
    // to 2 gets number 3. The same number is stored as ordinal position, whatever the field itself
    // carries.
    const int position = int((*def)->fields().size());
    Query q(m_connection, QStringLiteral("INSERT INTO MSysDaoFields VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            source);
    q.bind(**tid).bind(position).bind(field.name()).bind(int(field.type())).bind(field.size()).bind(field.attributes());
    q.bind(int(field.allowZeroLength())).bind(int(field.required())).bind(field.defaultValue());
    q.bind(field.validationRule()).bind(field.validationText()).bind(position);
    if (Status s = q.run(); !s)
        return s;
    invalidate();
    return {};
}

// Dropping a table also drops its SQL indexes, so only the catalogue rows are left to delete. A
// table made by raw SQL has no tid and needs just the drop.
Status Catalogue::remove(const QString& name, const char* source)
{
    Result<std::optional<TableDef>> def = find(name, source);
    if (!def)
        return def.error();
    if (!*def)
        return layerError(Err::ItemNotFound, source, name);
    if ((*def)->isSystem())
        return layerError(Err::InvalidOperation, source);
    const QString physical = (*def)->name();
    Result<std::optional<qint64>> tid = tableId(physical, source);
    if (!tid)
        return tid.error();
    if (Status s = m_connection.runOnce(QStringLiteral("DROP TABLE ") + quoteName(physical), source); !s)
        return s;
    // The child rows have to go with the table's row: SQLite may hand out the freed tid again, and
    // they would then describe another table.
    if (*tid) {
        for (const char* table : {"MSysDaoFields", "MSysDaoIndexes", "MSysDaoTables"}) {
            Query q(m_connection, QStringLiteral("DELETE FROM %1 WHERE tid = ?").arg(QLatin1String(table)), source);
            if (Status s = q.bind(**tid).run(); !s)
                return s;
        }
    }
    invalidate();
    return {};
}

// Only the name in MSysDaoTables has to follow the table. Fields and indexes hang on the tid, and
// the physical index names contain the tid instead of the table's name.
Status Catalogue::rename(const QString& name, const QString& newName, const char* source)
{
    if (!isValidObjectName(newName))
        return layerError(Err::InvalidName, source, newName);
    Result<std::optional<TableDef>> def = find(name, source);
    if (!def)
        return def.error();
    if (!*def)
        return layerError(Err::ItemNotFound, source, name);
    if ((*def)->isSystem())
        return layerError(Err::InvalidOperation, source);
    const QString physical = (*def)->name();
    // For a change of letter case only, find() would return the table itself and report the name
    // as taken, so that check is skipped.
    const bool caseOnly = physical.compare(newName, Qt::CaseInsensitive) == 0;
    if (!caseOnly) {
        Result<std::optional<TableDef>> taken = find(newName, source);
        if (!taken)
            return taken.error();
        if (*taken)
            return layerError(Err::TableExists, source, (*taken)->name());
    }
    // The very same name ends here with success, before any SQL runs.
    if (physical == newName)
        return {};
    Result<std::optional<qint64>> tid = tableId(physical, source);
    if (!tid)
        return tid.error();

    const auto alter = [&](const QString& from, const QString& to) {
        return m_connection.runOnce(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(from), quoteName(to)),
                                    source);
    };
    // SQLite refuses a new name that differs only in letter case; step through a free name.
    if (caseOnly) {
        // With tid 7, "orders" becomes "dao_rename_7" and then "Orders"; a table without a tid
        // goes through "dao_rename_0".
        const QString step = QStringLiteral("dao_rename_%1").arg(tid->value_or(0));
        if (Status s = alter(physical, step); !s)
            return s;
        if (Status s = alter(step, newName); !s)
            return s;
    } else if (Status s = alter(physical, newName); !s) {
        return s;
    }
    if (*tid) {
        Query q(m_connection, QStringLiteral("UPDATE MSysDaoTables SET name = ? WHERE tid = ?"), source);
        if (Status s = q.bind(newName).bind(**tid).run(); !s)
            return s;
    }
    invalidate();
    return {};
}

} // namespace dao::detail
