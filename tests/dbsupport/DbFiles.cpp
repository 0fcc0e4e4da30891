/*
 * Builds test databases from the production schema and puts rows into them or reads them back.
 * makeDatabase is the base for the other makers, and the insert overloads narrow down to one that
 * binds its values to the statement from insertSql. Problems are recorded as test failures where
 * they occur, and most helpers also return a value by which the caller can stop. DatabaseHomeTest
 * additionally saves and restores the global paths, which the whole test program shares.
 */
#include "dbsupport/DbFiles.h"

#include "data/DatabaseRegister.h"
#include "data/TableCreator.h"
#include "platform/dao/Dao.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testdb {

bool makeDatabase(const QString& path, data::DatabaseFile file, const QString& connect)
{
    auto created = dao::Engine::instance().createDatabase(path, connect);
    if (!created) {
        ADD_FAILURE() << "cannot create " << path.toStdString() << ": " << created.error().description.toStdString();
        return false;
    }
    auto defs = created->tableDefs();
    if (!defs) {
        ADD_FAILURE() << "no table definitions in " << path.toStdString();
        return false;
    }
    bool made = true;
    for (const data::TableSpec& spec : data::fileSchema(file).tables) {
        // The callback says that test mode is off, so a faulty statement in a schema fails here
        // instead of being skipped.
        auto def = data::createTableDef(spec, [] { return false; });
        const dao::Status appended = def ? defs->append(*def) : def.status();
        if (!appended) {
            ADD_FAILURE() << "table " << spec.name << ": " << appended.error().description.toStdString();
            // The loop goes on, so one run names each table that fails.
            made = false;
        }
    }
    // close() stands first because && would otherwise skip it after a failed table.
    return created->close().ok() && made;
}

// Creates BOOK1.MDB to BOOK4.MDB in the order of the list and writes each path straight into the
// globals. Nothing is put back here, so the caller has to restore them.
bool makeNameCaseBooks(const QString& folder)
{
    data::AppGlobals& g = data::appGlobals();
    const std::pair<data::DatabaseFile, QString*> books[] = {{data::DatabaseFile::Main, &g.DataPath},
                                                             {data::DatabaseFile::Movies, &g.MovieDBPath},
                                                             {data::DatabaseFile::Books, &g.BooksDBPath},
                                                             {data::DatabaseFile::Music, &g.MusicDBPath}};
    int n = 0;
    for (const auto& [file, path] : books) {
        *path = folder + QStringLiteral("/BOOK%1.MDB").arg(++n);
        if (!makeDatabase(*path, file))
            return false;
    }
    return true;
}

// Appends one value per column, so values should come in empty to match the question marks. A row
// with A and B for table T gives "INSERT INTO [T] ([A],[B]) VALUES (?,?)". Names are inserted as
// they are; only values are bound.
QString insertSql(const QString& table, const Row& row, QVariantList& values)
{
    QStringList names;
    QStringList marks;
    for (const auto& [name, value] : row) {
        names << u'[' + name + u']';
        marks << QStringLiteral("?");
        values << value;
    }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
}

qint64 insert(const QString& path, const QString& table, const Row& row, const QString& connect)
{
    auto db = dao::Engine::instance().openDatabase(path, dao::OpenOptions{.connect = connect});
    if (!db) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return -1;
    }
    return insert(*db, table, row);
}

qint64 insert(dao::Database& db, const QString& table, const Row& row)
{
    QVariantList values;
    const dao::Status s = db.execute(insertSql(table, row, values), values);
    EXPECT_TRUE(s.ok()) << table.toStdString() << ": "
                        << (s.ok() ? std::string() : s.error().description.toStdString());
    // After a failed insert this is not the id of the given row; the failure recorded above is
    // what counts.
    return db.lastInsertRowId();
}

qint64 insert(dao::Database& db, const QString& table, const QVariantMap& fields)
{
    Row row;
    // A map runs in key order, so the columns are listed alphabetically and not as the caller
    // wrote them.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        row.append({it.key(), it.value()});
    return insert(db, table, row);
}

// Column names become upper-case keys, so look them up that way. A value that cannot be read
// becomes an invalid QVariant. An empty list may mean no rows or a failure, and the latter is also
// recorded in the test.
QList<QVariantMap> rows(const QString& path, const QString& sql, const QVariantList& params, const QString& connect)
{
    QList<QVariantMap> out;
    auto db = dao::Engine::instance().openDatabase(path, dao::OpenOptions{.connect = connect});
    if (!db) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return out;
    }
    auto rs = db->openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs) {
        ADD_FAILURE() << sql.toStdString() << ": " << rs.error().description.toStdString();
        return out;
    }
    for (dao::Status moved = rs->moveFirst(); moved && !rs->eof(); moved = rs->moveNext()) {
        QVariantMap row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.insert(rs->fieldName(i).toUpper(), rs->value(i).valueOr(QVariant()));
        out << row;
    }
    return out;
}

// Made at the first call and then shared, so a change to the file is seen by later callers. If
// making it fails, each call returns an empty string without another try.
QString emptyMainDatabase()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("ZELTO.MDB"));
        return makeDatabase(file, data::DatabaseFile::Main) ? file : QString();
    }();
    return path;
}

void DatabaseHomeTest::SetUp()
{
    TempHomeTest::SetUp();
    m_saved = data::appGlobals();
    data::appGlobals().IniPath = homeFile("zeltoreminder.ini");
}

void DatabaseHomeTest::TearDown()
{
    data::appGlobals() = m_saved;
    TempHomeTest::TearDown();
}

void DatabaseHomeTest::makeDatabases(std::initializer_list<data::DatabaseFile> files, bool keyed)
{
    data::AppGlobals& g = data::appGlobals();
    for (const data::DatabaseFile file : files) {
        const QString path = homeFile(QString::number(int(file)) + ".MDB");
        // A failure leaves this function before the path is recorded, and the remaining files are
        // not made.
        ASSERT_TRUE(makeDatabase(path, file, keyed ? data::databaseFileSpec(file).connect : QString()));
        g.databasePath(file) = path;
    }
}

void DatabaseHomeTest::makeAllDatabases(bool keyed)
{
    for (int i = 0; i < data::DatabaseFileCount; ++i)
        makeDatabases({data::DatabaseFile(i)}, keyed);
}

// Triggers and indexes go first, because SQLite refuses to drop a column they still use; the
// engine's own record of the field goes last. A refused statement ends the work with false but
// does not undo the earlier ones. A second call fails at the ALTER, which has no IF EXISTS.
bool dropContactOrderKey(const QString& path)
{
    auto db = dao::Engine::instance().openDatabase(path);
    if (!db)
        return false;
    for (const char* sql :
         {"DROP TRIGGER IF EXISTS engine_Contacts_key_added", "DROP TRIGGER IF EXISTS engine_Contacts_key_renamed",
          "DROP INDEX IF EXISTS engine_Contacts_order", "DROP INDEX IF EXISTS engine_Contacts_keyless",
          "DROP INDEX IF EXISTS engine_Contacts_shown", "ALTER TABLE [Contacts] DROP COLUMN [SORTKEY]",
          "DELETE FROM MSysDaoFields WHERE name='SORTKEY'"})
        if (!db->execute(QString::fromLatin1(sql)).ok())
            return false;
    return true;
}

} // namespace testdb
