/*
 * Lists the tables of an accounts file, looks up a field's size and empties a table. Listing and
 * emptying share one test for the engine's own tables, so a table hidden from the list is also
 * refused for deletion. Emptying checks the name, copies the file, then deletes, in that order.
 */
#include "accounts/AccountsTables.h"

#include "data/SeedSupport.h"
#include "platform/dao/Engine.h"

namespace accounts {

namespace {

bool engineTable(const QString& name)
{
    return name.left(4).toUpper() == QLatin1String("MSYS") ||
           name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
           name.compare(QLatin1String("Database Info"), Qt::CaseInsensitive) == 0;
}

} // namespace

dao::Result<QStringList> ListEditableTables(dao::Database& db, bool all)
{
    dao::Result<dao::TableDefs> defs = db.tableDefs();
    if (!defs)
        return defs.error();
    QStringList names;
    for (const dao::TableDef& def : *defs) {
        if (engineTable(def.name()))
            continue;
        if (all || def.name() == QLatin1String("Accounts"))
            names << def.name();
    }
    return names;
}

qint16 GetFieldLength(const dao::TableDef& table, const QString& field)
{
    for (const dao::Field& f : table.fields()) {
        if (f.name() == field)
            return static_cast<qint16>(f.size());
    }
    return 0;
}

QString emptyTableCopyPath(const QString& path)
{
    return path + QStringLiteral(".bak");
}

// The name is checked in a block of its own, so that connection is closed before the file is
// copied.
dao::Status EmptyTable(const QString& path, const QString& table)
{
    {
        dao::Result<dao::Database> db = data::openShared(path);
        if (!db)
            return db.error();
        // The name goes into the statement, so it must be one of the file's tables.
        const dao::Result<dao::TableDef> def = db->tableDef(table);
        // The DELETE puts the name between square brackets, so a name containing a closing bracket
        // would end it early.
        if (!def || engineTable(def->name()) || def->name().contains(u']'))
            return dao::Error{3078, QStringLiteral("EmptyTable"),
                              QStringLiteral("The table '%1' is not one of this file's tables.").arg(table)};
    }
    // If the copy fails, nothing has been deleted yet and the table stays as it was.
    if (const dao::Status copied = dao::Engine::instance().copyDatabase(path, emptyTableCopyPath(path)); !copied)
        return copied;
    dao::Result<dao::Database> db = data::openShared(path);
    if (!db)
        return db.error();
    if (dao::Status s = db->beginTrans(); !s)
        return s;
    if (dao::Status s = db->execute(QStringLiteral("DELETE FROM [%1];").arg(table)); !s) {
        (void)db->rollback();
        return s;
    }
    return db->commitTrans();
}

} // namespace accounts
