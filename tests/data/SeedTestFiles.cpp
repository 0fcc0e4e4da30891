/*
 * Implements the fixture for tests that need real database files in a temporary home. SetUp
 * assigns each file a path, createFile builds one on request, and rowsOf, countOf and execute then
 * work on it. These three open their own connection on each call, so they see committed data only
 * and take no part in a transaction the test holds open.
 */
#include "SeedTestFiles.h"

#include "data/CreateDatabase.h"
#include "data/DatabaseRegister.h"
#include "platform/dao/SecureFile.h"

#include <gtest/gtest.h>

namespace seedtest {

namespace {

// Uses the connect string from the file's specification. On failure the test is marked as failed
// and an unopened database returned, so callers check isOpen before going on.
dao::Database open(data::DatabaseFile file, const QString& path)
{
    dao::Result<dao::Database> db =
        dao::Engine::instance().openDatabase(path, dao::OpenOptions{.connect = data::databaseFileSpec(file).connect});
    if (!db) {
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << db.error().description.toStdString();
        return {};
    }
    return std::move(db).value();
}

} // namespace

void SeedTest::SetUp()
{
    // The temporary home has to exist before homeFile is asked for paths in it.
    TempHomeTest::SetUp();
    dao::securefile::useFastKeyDerivationForTests();
    // The engine is a single shared instance, so the old timeout is kept for TearDown; otherwise
    // the short one would leak into later tests.
    m_busyTimeout = dao::Engine::instance().busyTimeout();
    dao::Engine::instance().setBusyTimeout(100);
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        // The cast relies on the enumerators running from 0 without gaps.
        const auto file = static_cast<data::DatabaseFile>(i);
        const std::string_view name = data::fileSchema(file).defaultFileName;
        globals.databasePath(file) = homeFile(QString::fromLatin1(name.data(), qsizetype(name.size())));
    }
}

void SeedTest::TearDown()
{
    dao::Engine::instance().setBusyTimeout(m_busyTimeout);
    TempHomeTest::TearDown();
}

void SeedTest::createFile(data::DatabaseFile file)
{
    data::RebuildOptions options;
    options.testMode = [] { return false; };
    // A failed ASSERT leaves only this method, and the calling test carries on; the failure is
    // still recorded.
    ASSERT_EQ(data::CreateDatabase(data::databaseFileSpec(file), pathOf(file), 290, options),
              data::RebuildResult::Rebuilt);
}

QList<QVariantMap> SeedTest::rowsOf(data::DatabaseFile file, const QString& sql, const QVariantList& params) const
{
    dao::Database db = open(file, pathOf(file));
    QList<QVariantMap> rows;
    if (!db.isOpen())
        return rows;
    dao::Result<dao::Recordset> rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs) {
        ADD_FAILURE() << sql.toStdString() << ": " << rs.error().description.toStdString();
        return rows;
    }
    // Returns early so that moveFirst is called only on a recordset that has rows.
    if (rs->recordCount() == 0)
        return rows;
    (void)rs->moveFirst();
    while (!rs->eof()) {
        // Keyed by field name, so two columns of the same name in a query would leave only the
        // later one.
        QVariantMap row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.insert(rs->fieldName(i), rs->get(rs->fieldName(i)));
        rows.append(row);
        (void)rs->moveNext();
    }
    return rows;
}

// Reads all rows to count them. If the file or table cannot be read the count is 0, but the test
// has then already been marked as failed.
int SeedTest::countOf(data::DatabaseFile file, const QString& table) const
{
    return int(rowsOf(file, QStringLiteral("SELECT * FROM [%1]").arg(table)).size());
}

void SeedTest::execute(data::DatabaseFile file, const QString& sql, const QVariantList& params) const
{
    dao::Database db = open(file, pathOf(file));
    if (!db.isOpen())
        return;
    const dao::Status s = db.execute(sql, params);
    EXPECT_TRUE(s.ok()) << sql.toStdString() << ": " << (s ? std::string() : s.error().description.toStdString());
}

} // namespace seedtest
