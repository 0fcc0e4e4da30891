/*
 * Writes starting rows into tables that are still empty, and gathers failures by file. seedFile
 * opens a file and hands it to a callback, which can wrap its work in inWriteTransaction, get a
 * recordset from openIfEmpty and fill it through addRow. The emptiness test and the inserts are
 * separate statements, so they hold together only inside that transaction.
 */
#include "data/SeedSupport.h"

namespace data {

dao::Status inWriteTransaction(dao::Database& db, const std::function<dao::Status()>& group)
{
    if (dao::Status s = db.beginTrans(); !s)
        return s;
    if (dao::Status s = group(); !s) {
        (void)db.rollback(); // the group's own error is the one worth reporting
        return s;
    }
    // A failed commit is rolled back too, so the connection is not left inside the transaction.
    if (dao::Status s = db.commitTrans(); !s) {
        (void)db.rollback();
        return s;
    }
    return {};
}

dao::Result<bool> isEmpty(dao::Database& db, const QString& sql, const QVariantList& params)
{
    // The engine stops at the first row: a table of 20,000 contacts is not read to learn that it has one.
    QString query = sql.trimmed();
    // The query goes inside parentheses, where a semicolon would end the statement early; "SELECT
    // 1; ;" is cut back to "SELECT 1".
    while (query.endsWith(u';'))
        query = query.chopped(1).trimmed();
    dao::Result<dao::Recordset> rows = db.openRecordset(QStringLiteral("SELECT 1 WHERE EXISTS (%1);").arg(query),
                                                        dao::RecordsetType::Snapshot, params);
    if (!rows)
        return rows.error();
    return rows->recordCount() == 0;
}

dao::Result<std::optional<dao::Recordset>> openIfEmpty(dao::Database& db, const QString& sql,
                                                       const QVariantList& params)
{
    const dao::Result<bool> empty = isEmpty(db, sql, params);
    if (!empty)
        return empty.error();
    // An empty optional is success with nothing to do, distinct from an error.
    if (!*empty)
        return std::optional<dao::Recordset>();
    dao::Result<dao::Recordset> rows = db.openRecordset(sql, dao::RecordsetType::Dynaset, params);
    if (!rows)
        return rows.error();
    return std::optional<dao::Recordset>(std::move(*rows));
}

namespace {

template <typename Values> dao::Status addRowFrom(dao::Recordset& rows, const Values& values)
{
    if (dao::Status s = rows.addNew(); !s)
        return s;
    for (const FieldValue& v : values) {
        // A field that fails drops the whole pending row, so no partly filled row is stored.
        if (dao::Status s = rows.setValue(QString::fromLatin1(v.name), v.value); !s) {
            rows.cancelUpdate();
            return s;
        }
    }
    return rows.update();
}

} // namespace

dao::Status addRow(dao::Recordset& rows, std::initializer_list<FieldValue> values)
{
    return addRowFrom(rows, values);
}

dao::Status addRow(dao::Recordset& rows, const QList<FieldValue>& values)
{
    return addRowFrom(rows, values);
}

dao::Result<QVariant> valueOfLastAdded(dao::Recordset& rows, const QString& field)
{
    // In DAO the row just added does not become current after update, so its bookmark is followed
    // first.
    if (dao::Status s = rows.setBookmark(rows.lastModified()); !s)
        return s.error();
    return rows.value(field);
}

dao::Result<dao::Database> openShared(const QString& path)
{
    return dao::Engine::instance().openDatabase(path, dao::OpenOptions{});
}

void seedFile(const QString& path, const std::function<dao::Status(dao::Database&)>& write, SeedFailures& failures)
{
    dao::Result<dao::Database> db = openShared(path);
    // If opening fails, write is not called and the opening error is what gets recorded.
    const dao::Status status = db ? write(*db) : db.status();
    if (!status)
        failures.append({path, status.error()});
}

} // namespace data
