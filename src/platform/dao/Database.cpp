#include "platform/dao/Database.h"

#include "platform/HeldText.h"
#include "platform/dao/Catalogue.h"
#include "platform/dao/Connection.h"
#include "platform/dao/ErrorMap.h"
#include "platform/dao/RecordsetData.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/TableSql.h"
#include "platform/dao/ValueConversion.h"

#include <QScopeGuard>
#include <QSysInfo>
#include <QVarLengthArray>
#include <cstring>
#include <sqlite3.h>

namespace dao {

using namespace detail;

namespace {

Status closedDatabase()
{
    return layerError(Err::ObjectInvalid, Source::Database);
}

// A text parameter bound from where it is held: a QString, not null. One holding a zero character, which a text
// ended by one would cut, is refused by the caller.
const QString* boundText(const QVariant& value)
{
    return value.isNull() ? nullptr : platform::heldText(value);
}

// UTF-8 as QString::toUtf8 writes it (a lone surrogate becomes "?"), into `out`, which has room for three octets
// per unit; returns the end, or null at a zero character, which a text ended by one would cut.
char* appendUtf8(char* out, QStringView text)
{
    auto* o = reinterpret_cast<unsigned char*>(out);
    const qsizetype size = text.size();
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        // Most of a book's text is ASCII: four units at a time while none is beyond it or zero (a zero one, or a
        // doubt, goes one at a time below).
        constexpr quint64 kHigh = 0xFF80FF80FF80FF80ULL;
        constexpr quint64 kOnes = 0x0001000100010001ULL;
        constexpr quint64 kSigns = 0x8000800080008000ULL;
        while (QSysInfo::ByteOrder == QSysInfo::LittleEndian && i + 4 <= size) {
            quint64 four;
            std::memcpy(&four, units + i, sizeof four);
            if ((four & kHigh) != 0 || ((four - kOnes) & kSigns) != 0)
                break;
            o[0] = static_cast<unsigned char>(four);
            o[1] = static_cast<unsigned char>(four >> 16);
            o[2] = static_cast<unsigned char>(four >> 32);
            o[3] = static_cast<unsigned char>(four >> 48);
            o += 4;
            i += 4;
        }
        if (i == size)
            break;
        const char32_t u = units[i];
        if (u < 0x80) {
            if (u == 0)
                return nullptr;
            *o++ = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(static_cast<char16_t>(u), text[++i].unicode());
            *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            *o++ = '?';
        } else {
            *o++ = static_cast<unsigned char>(0xE0 | (u >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
    }
    return reinterpret_cast<char*>(o);
}

// Binds the statement's share of `params` as bindParams does, but writes the UTF-8 of every text into `held`,
// which the engine then reads in place: a wide row of a hundred texts costs one allocation, not two hundred.
// Each text is ended by a zero byte and bound as such, so the length checks of text fields read it without
// first copying it to end it; an empty one, the most common value of a wide row, is bound as a constant. A text
// holding a zero character is refused. `held` must outlive the statement's run; the caller clears the bindings
// after it, also after a refusal.
Status bindHeld(Connection& c, sqlite3_stmt* st, const QVariantList& params, int& used, QByteArray& held,
                const char* source)
{
    const int count = sqlite3_bind_parameter_count(st);
    if (used + count > params.size())
        return bindParams(c, st, params, used, source); // reports the missing ones
    // Each parameter is looked at once: a wide row of a hundred texts is bound thousands of times.
    QVarLengthArray<const QString*, 128> texts(count);
    qsizetype room = 0;
    for (int i = 0; i < count; ++i) {
        const QString* text = boundText(params.at(used + i));
        texts[i] = text;
        if (text) {
            room += 3 * text->size() + 1; // at most three octets for each UTF-16 unit, and the end
            // The texts of a row were made apart, often on another core: each asked for now, they arrive together
            // rather than one after another as each is written below.
            if (!text->isEmpty())
                __builtin_prefetch(text->constData());
        }
    }
    held.resize(room);
    char* out = held.data();
    for (int i = 1; i <= count; ++i) {
        const QVariant& value = params.at(used++);
        int rc;
        if (const QString* text = texts[i - 1]; text && text->isEmpty()) {
            rc = sqlite3_bind_text(st, i, "", -1, SQLITE_STATIC);
        } else if (text) {
            char* end = appendUtf8(out, *text);
            if (!end)
                return checkTextParam(value, source); // its refusal
            *end = '\0';
            rc = sqlite3_bind_text(st, i, out, -1, SQLITE_STATIC);
            out = end + 1;
        } else {
            rc = bindParam(st, i, value);
        }
        if (rc != SQLITE_OK)
            return c.fail(rc, source);
    }
    return {};
}

// Runs every statement of `sql` on the connection, handing out `params` in order.
Status runStatements(Connection& c, const QString& sql, bool several, const QVariantList& params, int& changes)
{
    const char* source = Source::Database;
    changes = 0;
    int used = 0;
    const auto step = [&](sqlite3_stmt* st) -> Status {
        QByteArray held;
        Status result = bindHeld(c, st, params, used, held, source);
        if (result) {
            int rc;
            do
                rc = sqlite3_step(st);
            while (rc == SQLITE_ROW);
            if (rc != SQLITE_DONE)
                result = c.fail(rc, source);
            else if (!sqlite3_stmt_readonly(st))
                changes += sqlite3_changes(c.db());
        }
        // No binding may point into `held` once it is gone.
        sqlite3_clear_bindings(st);
        return result;
    };

    if (!several) {
        Stmt st;
        const int rc = c.prepare(sql, st);
        if (rc != SQLITE_OK)
            return c.fail(rc, source);
        // Surplus parameters are refused before anything runs (several statements run in a transaction).
        if (params.size() > (st ? sqlite3_bind_parameter_count(st.get()) : 0))
            return layerError(Err::InvalidArgument, source, QStringLiteral("more parameters than the statement has"));
        if (st) {
            if (Status s = step(st.get()); !s)
                return s;
        }
    } else {
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = utf8.constData();
        const char* end = tail + utf8.size();
        while (tail < end) {
            sqlite3_stmt* raw = nullptr;
            const int rc = sqlite3_prepare_v2(c.db(), tail, static_cast<int>(end - tail), &raw, &tail);
            Stmt st(raw, nullptr);
            if (rc != SQLITE_OK)
                return c.fail(rc, source);
            if (!raw)
                continue;
            if (Status s = step(raw); !s)
                return s;
        }
    }
    if (used < params.size())
        return layerError(Err::InvalidArgument, source, QStringLiteral("more parameters than the statement has"));
    return {};
}

} // namespace

Database::Database() = default;

Database::~Database()
{
    if (m_connection)
        (void)m_connection->close();
}

Database::Database(Database&&) noexcept = default;

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        if (m_connection)
            (void)m_connection->close();
        m_connection = std::move(other.m_connection);
    }
    return *this;
}

Database::Database(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

bool Database::isOpen() const
{
    return m_connection && m_connection->isOpen();
}

QString Database::name() const
{
    return m_connection ? m_connection->path() : QString();
}

bool Database::isReadOnly() const
{
    return m_connection && m_connection->readOnly();
}

bool Database::isExclusive() const
{
    return m_connection && m_connection->exclusive();
}

bool Database::isProtected() const
{
    return m_connection && m_connection->isProtected();
}

Status Database::execute(const QString& sql, const QVariantList& params)
{
    if (!isOpen())
        return closedDatabase();
    Connection& c = *m_connection;
    int changes = 0;
    const StatementKind kind = c.statementKind(sql);
    const bool several = kind.several;
    const Status s =
        c.write([&] { return runStatements(c, sql, several, params, changes); }, Source::Database, !several);
    if (kind.schema)
        c.catalogue().invalidate();
    if (s)
        c.setRecordsAffected(changes);
    return s;
}

int Database::recordsAffected() const
{
    return m_connection ? m_connection->recordsAffected() : 0;
}

qint64 Database::lastInsertRowId() const
{
    return m_connection ? m_connection->lastInsertRowId() : 0;
}

std::optional<ChangeStamp> Database::changeStamp()
{
    if (!isOpen() || !m_connection->refresh(Source::Database).ok())
        return std::nullopt;
    sqlite3* db = m_connection->db();
    if (!sqlite3_get_autocommit(db))
        return std::nullopt;
    // Both are read in one read transaction: the first statement, left on its row, holds it open for the second.
    // Each transaction of its own would lock and check the file again, and the two could tell of different moments.
    static const QString dataVersion = QStringLiteral("PRAGMA data_version");
    static const QString schemaVersion = QStringLiteral("PRAGMA schema_version");
    detail::Stmt data;
    detail::Stmt schema;
    if (m_connection->prepare(dataVersion, data) != SQLITE_OK || sqlite3_step(data.get()) != SQLITE_ROW ||
        m_connection->prepare(schemaVersion, schema) != SQLITE_OK || sqlite3_step(schema.get()) != SQLITE_ROW)
        return std::nullopt;
    return ChangeStamp{m_connection->serial(), m_connection->image(), sqlite3_column_int64(data.get(), 0),
                       sqlite3_column_int64(schema.get(), 0), sqlite3_total_changes64(db)};
}

void Database::releaseCache()
{
    if (!isOpen() || m_connection->isProtected())
        return;
    (void)sqlite3_db_release_memory(m_connection->db());
    m_connection->unmapFile();
}

void Database::setTriggersOn(bool on)
{
    if (isOpen())
        m_connection->setTriggersOn(on);
}

void Database::readThroughMap()
{
    if (isOpen() && !m_connection->isProtected())
        m_connection->mapFile();
}

Result<Recordset> Database::openRecordset(const QString& source, RecordsetType type, const QVariantList& params)
{
    if (!isOpen())
        return closedDatabase().error();
    Result<std::unique_ptr<RecordsetData>> data = loadRecordset(m_connection, source, type, params);
    if (!data)
        return data.error();
    return Recordset(std::move(*data));
}

Status Database::readRows(const QString& source, const QVariantList& params, QStringList& names,
                          std::vector<QVariantList>& rows)
{
    if (!isOpen())
        return closedDatabase();
    return detail::readSnapshotRows(*m_connection, source, params, names, rows);
}

Status Database::forEachRow(const QString& sql, const QVariantList& params,
                            const std::function<void(const RowView&)>& visit)
{
    const char* const source = Source::Recordset;
    if (!isOpen())
        return closedDatabase();
    Connection& c = *m_connection;
    if (Status s = c.refresh(source); !s)
        return s;
    Stmt st;
    if (const int rc = c.prepare(sql, st); rc != SQLITE_OK)
        return c.fail(rc, source);
    if (!st)
        return layerError(Err::InvalidArgument, source, QStringLiteral("an empty query"));
    if (!sqlite3_stmt_readonly(st.get()))
        return layerError(Err::InvalidOperation, source);
    int used = 0;
    if (Status s = bindParams(c, st.get(), params, used, source); !s)
        return s;
    if (used < params.size())
        return layerError(Err::InvalidArgument, source, QStringLiteral("more parameters than the query has"));
    const RowView row(st.get());
    int rc = SQLITE_OK;
    c.holdPageCacheSmall(true);
    const auto restore = qScopeGuard([&c] { c.holdPageCacheSmall(false); });
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        visit(row);
    if (rc != SQLITE_DONE)
        return c.fail(rc, source);
    return {};
}

Result<TableDefs> Database::tableDefs()
{
    if (!isOpen())
        return closedDatabase().error();
    TableDefs defs(m_connection);
    if (Status s = defs.refresh(); !s)
        return s.error();
    return defs;
}

Result<TableDef> Database::tableDef(const QString& name)
{
    if (!isOpen())
        return closedDatabase().error();
    Result<std::optional<TableDef>> def = m_connection->catalogue().find(name, Source::TableDefs);
    if (!def)
        return def.error();
    if (!*def)
        return layerError(Err::ItemNotFound, Source::TableDefs, name);
    return **def;
}

Status Database::appendTableDef(const TableDef& def)
{
    if (!isOpen())
        return closedDatabase();
    detail::Catalogue& catalogue = m_connection->catalogue();
    return m_connection->write([&] { return catalogue.append(def, Source::TableDefs); }, Source::TableDefs);
}

Status Database::appendField(const QString& table, const Field& field)
{
    if (!isOpen())
        return closedDatabase();
    detail::Catalogue& catalogue = m_connection->catalogue();
    return m_connection->write([&] { return catalogue.appendField(table, field, Source::TableDefs); },
                               Source::TableDefs);
}

Result<QStringList> Database::fieldNames(const QString& table)
{
    const char* source = Source::Database;
    if (!isOpen())
        return closedDatabase().error();
    if (Status s = m_connection->refresh(source); !s)
        return s.error();
    Result<std::optional<QString>> physical = m_connection->catalogue().tableName(table, source);
    if (!physical)
        return physical.error();
    if (!*physical)
        return layerError(Err::TableNotFound, source, table);
    Result<std::optional<QList<Field>>> fields = m_connection->catalogue().fields(**physical, source);
    if (!fields)
        return fields.error();
    QStringList names;
    if (*fields) {
        for (const Field& field : std::as_const(**fields))
            names << field.name();
        return names;
    }
    // A table made by raw SQL: its columns as the engine lists them.
    Stmt st;
    const int rc = m_connection->prepare(QStringLiteral("SELECT * FROM ") + quoteName(**physical), st);
    if (rc != SQLITE_OK)
        return m_connection->fail(rc, source);
    for (int col = 0; st && col < sqlite3_column_count(st.get()); ++col)
        names << QString::fromUtf8(sqlite3_column_name(st.get(), col));
    return names;
}

Status Database::beginTrans()
{
    return isOpen() ? m_connection->beginTrans() : closedDatabase();
}

Status Database::commitTrans()
{
    return isOpen() ? m_connection->commitTrans() : closedDatabase();
}

Status Database::rollback()
{
    return isOpen() ? m_connection->rollback() : closedDatabase();
}

int Database::transactionDepth() const
{
    return isOpen() ? m_connection->depth() : 0;
}

bool Database::engineHoldsTransaction() const
{
    return isOpen() && m_connection->db() && !sqlite3_get_autocommit(m_connection->db());
}

int Database::queryTimeout() const
{
    return m_connection ? m_connection->queryTimeout() : 0;
}

void Database::setQueryTimeout(int seconds)
{
    if (m_connection)
        m_connection->setQueryTimeout(seconds);
}

Status Database::close()
{
    return m_connection ? m_connection->close() : Status();
}

const TableDef* TableDefs::find(const QString& name) const
{
    for (const TableDef& def : m_defs) {
        if (def.name().compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

Result<TableDef> TableDefs::item(const QString& name) const
{
    if (const TableDef* def = find(name))
        return *def;
    return layerError(Err::ItemNotFound, Source::TableDefs, name);
}

Status TableDefs::refresh()
{
    if (!m_connection || !m_connection->isOpen())
        return closedDatabase();
    Result<QList<TableDef>> defs = m_connection->catalogue().list(Source::TableDefs);
    if (!defs)
        return defs.error();
    m_defs = *defs;
    return {};
}

Status TableDefs::append(const TableDef& def)
{
    if (!m_connection || !m_connection->isOpen())
        return closedDatabase();
    Catalogue& catalogue = m_connection->catalogue();
    if (Status s = m_connection->write([&] { return catalogue.append(def, Source::TableDefs); }, Source::TableDefs); !s)
        return s;
    return replaceEntry({}, def.name());
}

Status TableDefs::remove(const QString& name)
{
    if (!m_connection || !m_connection->isOpen())
        return closedDatabase();
    Catalogue& catalogue = m_connection->catalogue();
    if (Status s = m_connection->write([&] { return catalogue.remove(name, Source::TableDefs); }, Source::TableDefs);
        !s)
        return s;
    return replaceEntry(name, {});
}

Status TableDefs::rename(const QString& name, const QString& newName)
{
    if (!m_connection || !m_connection->isOpen())
        return closedDatabase();
    Catalogue& catalogue = m_connection->catalogue();
    if (Status s =
            m_connection->write([&] { return catalogue.rename(name, newName, Source::TableDefs); }, Source::TableDefs);
        !s)
        return s;
    return replaceEntry(name, newName);
}

namespace {
const QString kSequenceTable = QStringLiteral("sqlite_sequence");
} // namespace

// Keeps the collection in step with one change instead of reading every table again: a rebuild renames,
// drops and appends each table of a file in turn.
Status TableDefs::replaceEntry(const QString& oldName, const QString& newName)
{
    const auto sameName = [](const QString& name) {
        return [&name](const TableDef& def) { return def.name().compare(name, Qt::CaseInsensitive) == 0; };
    };
    if (!oldName.isEmpty())
        m_defs.removeIf(sameName(oldName));
    if (newName.isEmpty())
        return {};
    Result<std::optional<TableDef>> changed = m_connection->catalogue().find(newName, Source::TableDefs);
    if (!changed)
        return changed.error();
    if (!*changed)
        return refresh();
    m_defs.removeIf(sameName(newName));
    insertSorted(**changed);
    // The first counter table of a file brings the engine's own sequence table with it.
    if (oldName.isEmpty() && !find(kSequenceTable)) {
        Result<std::optional<TableDef>> sequence = m_connection->catalogue().find(kSequenceTable, Source::TableDefs);
        if (!sequence)
            return sequence.error();
        if (*sequence)
            insertSorted(**sequence);
    }
    return {};
}

void TableDefs::insertSorted(const TableDef& def)
{
    const auto before = std::find_if(m_defs.begin(), m_defs.end(), [&](const TableDef& other) {
        return other.name().compare(def.name(), Qt::CaseInsensitive) > 0;
    });
    m_defs.insert(before, def);
}

Status QueryDefs::remove(const QString& name)
{
    return layerError(Err::ItemNotFound, "DAO.QueryDefs", name);
}

Status Relations::remove(const QString& name)
{
    return layerError(Err::ItemNotFound, "DAO.Relations", name);
}

} // namespace dao
