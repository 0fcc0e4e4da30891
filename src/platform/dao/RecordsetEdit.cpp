#include "platform/dao/Connection.h"
#include "platform/dao/ErrorMap.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetData.h"
#include "platform/dao/TableSql.h"
#include "platform/dao/ValueConversion.h"

#include <QStringList>
#include <sqlite3.h>

// The writing half of Recordset: the edit buffer, AddNew/Edit/Update and Delete by row id.
namespace dao {

using namespace detail;

namespace {

const char* const kSource = Source::Recordset;

// " AND a IS ? AND b IS ?": a write reaches the row only while it still holds what the recordset read. Where row
// ids may be handed out again every column is compared, so that a write never lands on another user's new row
// under a reused id. Where they are stable only the columns written are, so another program's change to other
// fields merges, while a change to a field being written is refused instead of overwritten unseen.
bool comparedColumn(const RecordsetData& d, const std::vector<char>* written, int i)
{
    return !d.stableRowIds || (written && (*written)[static_cast<std::size_t>(i)]);
}

QString originalMatch(const RecordsetData& d, const std::vector<char>* written)
{
    QString sql;
    for (int i = 0; i < d.columns.size(); ++i) {
        if (comparedColumn(d, written, i))
            sql += QStringLiteral(" AND ") + quoteName(d.columns.at(i).baseColumn) + QStringLiteral(" IS ?");
    }
    return sql;
}

int bindOriginal(const RecordsetData& d, const std::vector<char>* written, sqlite3_stmt* stmt, int& param, int row)
{
    int rc = SQLITE_OK;
    for (int i = 0; rc == SQLITE_OK && i < d.columns.size(); ++i) {
        if (comparedColumn(d, written, i))
            rc = bindStored(stmt, ++param, d.store.value(row, i));
    }
    return rc;
}

// Why a write by row id found no row: 3167 when the row is gone, 3197 when a row with other values (a changed
// row, or another user's new row under a reused row id) is there now.
Status rowMissing(Connection& c, const RecordsetData& d, qint64 rowId)
{
    Stmt st;
    int rc = c.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid=?").arg(quoteName(d.table)), st);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(st.get(), 1, rowId);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW)
        return layerError(Err::DataChanged, kSource);
    if (rc != SQLITE_DONE)
        return c.fail(rc, kSource);
    return layerError(Err::RecordDeleted, kSource);
}

} // namespace

Status Recordset::setValue(int index, const QVariant& value)
{
    if (!d)
        return recordsetClosedError();
    if (index < 0 || index >= d->columns.size())
        return layerError(Err::ItemNotFound, kSource, QString::number(index));
    if (d->mode == EditMode::None)
        return layerError(Err::UpdateWithoutEdit, kSource);
    const ColumnInfo& col = d->columns.at(index);
    if (!col.writable)
        return layerError(Err::NotUpdatable, kSource);
    Result<QVariant> stored = toStorage(col.field, value, kSource);
    if (!stored)
        return stored.error();
    d->buffer[static_cast<std::size_t>(index)] = std::move(*stored);
    d->dirty[static_cast<std::size_t>(index)] = 1;
    return {};
}

Status Recordset::setValue(const QString& name, const QVariant& value)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return layerError(Err::ItemNotFound, kSource, name);
    return setValue(index, value);
}

Status Recordset::setValue(const char* name, const QVariant& value)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return layerError(Err::ItemNotFound, kSource, QString::fromUtf8(name));
    return setValue(index, value);
}

EditMode Recordset::editMode() const
{
    return d ? d->mode : EditMode::None;
}

Status Recordset::addNew()
{
    if (!d)
        return recordsetClosedError();
    if (!d->updatable)
        return layerError(Err::NotUpdatable, kSource);
    d->mode = EditMode::Add;
    d->buffer.assign(d->columns.size(), QVariant());
    d->dirty.assign(d->columns.size(), 0);
    return {};
}

Status Recordset::edit()
{
    if (!d)
        return recordsetClosedError();
    if (!d->updatable)
        return layerError(Err::NotUpdatable, kSource);
    if (bof() || eof())
        return layerError(Err::NoCurrentRecord, kSource);
    if (d->deleted[static_cast<std::size_t>(d->pos)])
        return layerError(Err::RecordDeleted, kSource);
    d->mode = EditMode::Edit;
    d->editRow = d->pos;
    d->buffer.assign(d->columns.size(), QVariant());
    d->dirty.assign(d->columns.size(), 0);
    return {};
}

namespace {

// The insert for one set of given fields; the fields left to their defaults are read back.
const RecordsetData::Insert& insertFor(RecordsetData& d)
{
    const QByteArrayView key(d.dirty.data(), static_cast<qsizetype>(d.dirty.size()));
    if (d.lastInsert && d.lastInsertKey == key)
        return *d.lastInsert;
    d.lastInsertKey = key.toByteArray();
    if (const auto it = d.inserts.constFind(d.lastInsertKey); it != d.inserts.constEnd()) {
        d.lastInsert = &*it;
        return *it;
    }
    RecordsetData::Insert insert;
    QStringList names, returned;
    for (int i = 0; i < d.columns.size(); ++i) {
        const QString column = quoteName(d.columns.at(i).baseColumn);
        if (d.dirty[static_cast<std::size_t>(i)]) {
            names << column;
        } else if (i != d.counterColumn && !d.addsByRowId) {
            returned << column;
            insert.returned.push_back(i);
        }
    }
    insert.sql = QStringLiteral("INSERT INTO ") + quoteName(d.table);
    if (names.isEmpty()) {
        insert.sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        insert.sql += QStringLiteral(" (%1) VALUES (?%2)")
                          .arg(names.join(QLatin1Char(',')), QStringLiteral(",?").repeated(names.size() - 1));
    }
    if (!returned.isEmpty())
        insert.sql += QStringLiteral(" RETURNING ") + returned.join(QLatin1Char(','));
    // QHash may move its nodes when it grows, so the remembered entry is taken after the insert.
    d.lastInsert = &*d.inserts.insert(d.lastInsertKey, insert);
    return *d.lastInsert;
}

} // namespace

Status Recordset::update()
{
    if (!d)
        return recordsetClosedError();
    if (d->mode == EditMode::None)
        return layerError(Err::UpdateWithoutEdit, kSource);
    Connection& c = *d->connection;
    if (Status s = c.checkOpen(kSource); !s)
        return s;
    const bool adding = d->mode == EditMode::Add;
    const auto dirty = [this](int i) { return d->dirty[static_cast<std::size_t>(i)] != 0; };

    if (!adding) {
        QStringList names;
        for (int i = 0; i < d->columns.size(); ++i) {
            if (dirty(i))
                names << quoteName(d->columns.at(i).baseColumn);
        }
        if (names.isEmpty()) {
            d->mode = EditMode::None;
            d->lastModified = Bookmark{d->editRow};
            return {};
        }
        // A row this recordset added and never read back is read now, so the values compared are the row's own.
        if (isAbsent(*d, d->editRow)) {
            if (Status s = readAbsentRow(*d, d->editRow); !s)
                return s;
        }
        // The row is read back whole, so changes another connection made to other fields show.
        const QString sql = QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?%3 RETURNING %4")
                                .arg(quoteName(d->table), names.join(QStringLiteral("=?,")),
                                     originalMatch(*d, &d->dirty), d->returning);
        const qint64 rowId = d->rowIds[static_cast<std::size_t>(d->editRow)];
        const Status s = c.write(
            [&]() -> Status {
                Stmt st;
                int rc = c.prepare(sql, st);
                int param = 0;
                for (int i = 0; rc == SQLITE_OK && i < d->columns.size(); ++i) {
                    if (dirty(i))
                        rc = bindStored(st.get(), ++param, d->buffer[static_cast<std::size_t>(i)]);
                }
                if (rc == SQLITE_OK)
                    rc = sqlite3_bind_int64(st.get(), ++param, rowId);
                if (rc == SQLITE_OK)
                    rc = bindOriginal(*d, &d->dirty, st.get(), param, d->editRow);
                if (rc == SQLITE_OK)
                    rc = sqlite3_step(st.get());
                if (rc == SQLITE_DONE)
                    return rowMissing(c, *d, rowId);
                if (rc != SQLITE_ROW)
                    return c.fail(rc, kSource);
                d->store.replaceRow(d->editRow, st.get(), 1);
                if (!d->absent.empty())
                    d->absent[static_cast<std::size_t>(d->editRow)] = 0;
                rc = sqlite3_step(st.get());
                return rc == SQLITE_DONE ? Status() : Status(c.fail(rc, kSource));
            },
            kSource, true);
        if (!s)
            return s;
        d->lastModified = Bookmark{d->editRow};
        d->mode = EditMode::None;
        return {};
    }

    const RecordsetData::Insert& insert = insertFor(*d);
    std::vector<QVariant>& row = d->rowScratch;
    std::vector<char>& isText = d->isTextScratch;
    std::vector<QByteArray>& texts = d->textScratch;
    row.assign(d->columns.size(), QVariant());
    isText.assign(d->columns.size(), 0);
    texts.resize(d->columns.size());
    // Texts are converted to UTF-8 once, for the statement and for the row kept in memory.
    for (int i = 0; i < d->columns.size(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!dirty(i))
            continue;
        if (d->buffer[k].metaType().id() == QMetaType::QString) {
            texts[k] = d->buffer[k].toString().toUtf8();
            isText[k] = 1;
        } else {
            row[k] = d->buffer[k];
        }
    }
    qint64 rowId = 0;
    const Status s = c.write(
        [&]() -> Status {
            Stmt st;
            int rc = c.prepare(insert.sql, st);
            // The texts are bound without a copy: they outlive the step, and the bindings are cleared before
            // the statement goes back to the cache, so it never holds a pointer into them.
            const struct ClearBindings
            {
                sqlite3_stmt* stmt;
                ~ClearBindings()
                {
                    if (stmt) {
                        sqlite3_reset(stmt);
                        sqlite3_clear_bindings(stmt);
                    }
                }
            } clearBindings{st.get()};
            int param = 0;
            for (int i = 0; rc == SQLITE_OK && i < d->columns.size(); ++i) {
                const auto k = static_cast<std::size_t>(i);
                if (!dirty(i))
                    continue;
                if (isText[k]) {
                    const QByteArray& text = texts[k];
                    rc = sqlite3_bind_text64(st.get(), ++param, text.constData(),
                                             static_cast<sqlite3_uint64>(text.size()), SQLITE_STATIC, SQLITE_UTF8);
                } else {
                    rc = bindStored(st.get(), ++param, row[k]);
                }
            }
            if (rc == SQLITE_OK)
                rc = sqlite3_step(st.get());
            if (rc == SQLITE_ROW) {
                for (std::size_t k = 0; k < insert.returned.size(); ++k)
                    row[static_cast<std::size_t>(insert.returned[k])] = columnStored(st.get(), static_cast<int>(k));
                rc = sqlite3_step(st.get());
            }
            if (rc != SQLITE_DONE)
                return c.fail(rc, kSource);
            rowId = sqlite3_last_insert_rowid(c.db());
            return {};
        },
        kSource, true);
    if (!s)
        return s;
    const int written = d->store.rows();
    if (d->addsByRowId) {
        if (d->absent.empty()) {
            d->absent.assign(static_cast<std::size_t>(written), 0);
            c.watchAddedRows(d.get());
        }
        d->store.appendAbsent();
        d->absent.push_back(1);
        d->added.push_back({written, c.nextTick()});
    } else {
        // What was written is what the row holds: the values as converted, the counter, the defaults read back.
        if (d->counterColumn >= 0)
            row[static_cast<std::size_t>(d->counterColumn)] = QVariant(rowId);
        d->store.appendValues(row, isText, texts);
    }
    d->rowIds.push_back(rowId);
    d->deleted.push_back(0);
    ++d->live;
    // A position after the last row stays after the last row.
    if (d->pos == written)
        d->pos = d->store.rows();
    d->lastModified = Bookmark{written};
    d->mode = EditMode::None;
    return {};
}

namespace detail {

RecordsetData::~RecordsetData()
{
    if (connection && !absent.empty())
        connection->unwatchAddedRows(this);
}

void dropRowsAddedAfter(RecordsetData& d, quint64 tick)
{
    while (!d.added.empty() && d.added.back().tick > tick) {
        const auto row = static_cast<std::size_t>(d.added.back().row);
        d.added.pop_back();
        if (d.deleted[row])
            continue;
        d.deleted[row] = 1;
        ++d.deletedCount;
        --d.live;
    }
}

Status readAbsentRow(RecordsetData& d, int row)
{
    Connection& c = *d.connection;
    if (Status s = c.checkOpen(kSource); !s)
        return s;
    const auto k = static_cast<std::size_t>(row);
    Stmt st;
    int rc = c.prepare(d.readBackSql, st);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(st.get(), 1, d.rowIds[k]);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        d.store.replaceRow(row, st.get(), 1);
        d.absent[k] = 0;
        sqlite3_reset(st.get());
        return {};
    }
    if (rc != SQLITE_DONE)
        return c.fail(rc, kSource);
    // Deleted meanwhile, by this program or another.
    d.absent[k] = 0;
    d.deleted[k] = 1;
    ++d.deletedCount;
    --d.live;
    return layerError(Err::RecordDeleted, kSource);
}

void readAbsentRows(RecordsetData& d)
{
    for (const RecordsetData::AddedRow& added : d.added) {
        if (isAbsent(d, added.row) && !d.deleted[static_cast<std::size_t>(added.row)])
            (void)readAbsentRow(d, added.row);
    }
    d.added.clear();
}

} // namespace detail

void Recordset::cancelUpdate()
{
    if (d)
        d->mode = EditMode::None;
}

Status Recordset::remove(bool onlyAsRead)
{
    if (!d)
        return recordsetClosedError();
    if (!d->updatable)
        return layerError(Err::NotUpdatable, kSource);
    if (bof() || eof())
        return layerError(Err::NoCurrentRecord, kSource);
    const auto row = static_cast<std::size_t>(d->pos);
    if (d->deleted[row])
        return layerError(Err::RecordDeleted, kSource);
    d->mode = EditMode::None;
    Connection& c = *d->connection;
    const std::vector<char> everyColumn(static_cast<std::size_t>(d->columns.size()), 1);
    const std::vector<char>* compared = onlyAsRead ? &everyColumn : nullptr;
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteName(d->table)) + originalMatch(*d, compared);
    const Status s = c.write(
        [&]() -> Status {
            Stmt st;
            int rc = c.prepare(sql, st);
            if (rc != SQLITE_OK)
                return c.fail(rc, kSource);
            int param = 1;
            rc = sqlite3_bind_int64(st.get(), param, d->rowIds[row]);
            if (rc == SQLITE_OK)
                rc = bindOriginal(*d, compared, st.get(), param, d->pos);
            if (rc == SQLITE_OK)
                rc = sqlite3_step(st.get());
            if (rc != SQLITE_DONE)
                return c.fail(rc, kSource);
            if (sqlite3_changes(c.db()) == 0)
                return rowMissing(c, *d, d->rowIds[row]);
            return {};
        },
        kSource, true);
    if (!s)
        return s;
    d->deleted[row] = 1;
    ++d->deletedCount;
    --d->live;
    return {};
}

} // namespace dao
