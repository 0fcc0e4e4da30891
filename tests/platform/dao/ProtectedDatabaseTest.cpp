#include "DaoFixture.h"
#include "platform/dao/SecureFile.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <memory>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

using namespace daotest;

namespace {

const QString kConnect = QStringLiteral(";pwd=Tr1cky-Pass");
const QString kSecret = QStringLiteral("MY BANK PIN 4711");

class ProtectedDatabase : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        dao::securefile::useFastKeyDerivationForTests();
        dao::Database db = create("DATAP.MDB", ";LANGID=0x0409;CP=1252;COUNTRY=0" + kConnect);
        ASSERT_TRUE(db.isProtected());
        appendTable(db, simpleTable("PASSWORDS"));
        addRow(db, "PASSWORDS", {{"NAME", kSecret.left(20)}});
    }

    dao::Database openProtected(const QString& name = QStringLiteral("DATAP.MDB"))
    {
        return open(name, {false, false, kConnect});
    }

    QStringList names(dao::Database& db)
    {
        QStringList out;
        dao::Result<dao::Recordset> rs = db.openRecordset("SELECT NAME FROM PASSWORDS ORDER BY ID");
        EXPECT_TRUE(rs.ok());
        for (; rs.ok() && !rs->eof(); (void)rs->moveNext())
            out << rs->get("NAME").toString();
        return out;
    }

    // Every file of the app home, searched for text that must never be written in the clear.
    void expectNoClearTextOnDisk()
    {
        QDirIterator it(home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QByteArray bytes = fileBytes(file);
            for (const QByteArray& needle : {kSecret.left(20).toUtf8(), QByteArray("PASSWORDS"),
                                             QByteArray("SQLite format 3"), QByteArray("Tr1cky-Pass")})
                EXPECT_FALSE(bytes.contains(needle)) << file.toStdString() << " holds " << needle.constData();
        }
    }
};

TEST_F(ProtectedDatabase, OpensOnlyWithItsPasswordAndHoldsNoClearText)
{
    EXPECT_EQ(dao::Engine::fileKind(path("DATAP.MDB")), dao::FileKind::Protected);
    expectNoClearTextOnDisk();
    const auto& engine = dao::Engine::instance();
    for (const QString& connect : {QString(), QStringLiteral(";pwd=wrong"), QStringLiteral(";pwd=")})
        DAO_EXPECT_ERROR(dao::Engine::instance().openDatabase(path("DATAP.MDB"), false, false, connect),
                         dao::Err::BadPassword);
    Q_UNUSED(engine);
    // The key of the connect text is matched in any letter case.
    dao::Database db = open("DATAP.MDB", {false, false, ";PWD=Tr1cky-Pass"});
    EXPECT_EQ(names(db), QStringList{kSecret.left(20)});
}

TEST_F(ProtectedDatabase, CompactCopyAndRepairKeepTheProtection)
{
    DAO_ASSERT_OK(dao::Engine::instance().compactDatabase(path("DATAP.MDB"), path("COMPACT.MDB"),
                                                          ";LANGID=0x0409;CP=1252;COUNTRY=0", 32, kConnect));
    DAO_ASSERT_OK(dao::Engine::instance().copyDatabase(path("DATAP.MDB"), path("DATAP.BAK")));
    dao::Result<dao::RepairReport> repaired = dao::Engine::instance().repairDatabase(path("DATAP.MDB"), kConnect);
    DAO_ASSERT_OK(repaired);
    EXPECT_EQ(repaired->outcome, dao::RepairReport::Outcome::Intact);
    // Without the password a repair cannot look inside, so it leaves the file alone.
    const QByteArray before = fileBytes(path("DATAP.MDB"));
    DAO_ASSERT_OK(dao::Engine::instance().repairDatabase(path("DATAP.MDB")));
    EXPECT_EQ(fileBytes(path("DATAP.MDB")), before);

    for (const char* name : {"COMPACT.MDB", "DATAP.BAK"}) {
        EXPECT_EQ(dao::Engine::fileKind(path(name)), dao::FileKind::Protected) << name;
        DAO_EXPECT_ERROR(dao::Engine::instance().openDatabase(path(name)), dao::Err::BadPassword);
        dao::Database db = openProtected(name);
        EXPECT_EQ(names(db), QStringList{kSecret.left(20)}) << name;
    }
    expectNoClearTextOnDisk();
}

TEST_F(ProtectedDatabase, CompactCanSetANewPassword)
{
    DAO_ASSERT_OK(
        dao::Engine::instance().compactDatabase(path("DATAP.MDB"), path("NEW.MDB"), ";pwd=other", 0, kConnect));
    DAO_EXPECT_ERROR(dao::Engine::instance().openDatabase(path("NEW.MDB"), false, false, kConnect),
                     dao::Err::BadPassword);
    DAO_ASSERT_OK(dao::Engine::instance().openDatabase(path("NEW.MDB"), false, false, ";pwd=other"));
    DAO_EXPECT_ERROR(dao::Engine::instance().compactDatabase(path("DATAP.MDB"), path("X.MDB")), dao::Err::BadPassword);
}

// Two connections (as two programs would have) each write; neither overwrites the other's change.
TEST_F(ProtectedDatabase, TwoConnectionsKeepEachOthersWrites)
{
    dao::Database a = openProtected();
    dao::Database b = openProtected();
    EXPECT_GT(addRow(a, "PASSWORDS", {{"NAME", "from a"}}), 0);
    EXPECT_GT(addRow(b, "PASSWORDS", {{"NAME", "from b"}}), 0);
    DAO_ASSERT_OK(a.execute("UPDATE PASSWORDS SET AMOUNT = 5 WHERE NAME = ?", {"from b"}));
    EXPECT_EQ(names(a), (QStringList{kSecret.left(20), "from a", "from b"}));
    dao::Database c = openProtected();
    EXPECT_EQ(names(c), (QStringList{kSecret.left(20), "from a", "from b"}));
    dao::Result<dao::Recordset> rs = c.openRecordset("SELECT AMOUNT FROM PASSWORDS WHERE NAME = 'from b'");
    DAO_ASSERT_OK(rs);
    EXPECT_DOUBLE_EQ(rs->get("AMOUNT").toDouble(), 5.0);
}

// Two programs that each open the file, add a row and close it, again and again, keep every row: a save by
// the other one while this one was reading (the key derivation takes a while) is never written over.
TEST_F(ProtectedDatabase, TwoProcessesSavingAtOnceKeepEveryRow)
{
    const auto start = [&](const QString& file, const QString& prefix, const QStringList& extra) {
        auto child = std::make_unique<QProcess>();
        child->start(testsupport::builtPath(QStringLiteral("password_file_writer_child")),
                     QStringList{path(file), kConnect.mid(5), prefix, QStringLiteral("25")} + extra);
        EXPECT_TRUE(child->waitForStarted()) << child->errorString().toStdString();
        return child;
    };
    const auto finish = [](QProcess& child) {
        const bool ended = child.waitForFinished(300000) && child.exitStatus() == QProcess::NormalExit;
        EXPECT_TRUE(ended && child.exitCode() == 0) << child.readAllStandardError().toStdString();
    };
    struct Case
    {
        const char* file;
        bool slow;
    };
    for (const Case& c : {Case{"DATAP.MDB", false}, Case{"DATAJ.MDB", true}}) {
        SCOPED_TRACE(c.file);
        QStringList extra;
        if (c.slow) {
            // A file made with the real limits, so that every open of the children derives its key slowly.
            const auto maker = start(c.file, "none", {"--create"});
            finish(*maker);
            extra << QStringLiteral("--slow");
        }
        const auto first = start(c.file, "a", extra);
        const auto second = start(c.file, "b", extra);
        finish(*first);
        finish(*second);
        dao::Database db = openProtected(c.file);
        dao::Result<dao::Recordset> rs = db.openRecordset(
            "SELECT COUNT(*) AS N, COUNT(DISTINCT NAME) AS D FROM PASSWORDS WHERE NAME LIKE 'a%' OR NAME LIKE 'b%'");
        DAO_ASSERT_OK(rs);
        EXPECT_EQ(rs->get("N").toInt(), 50);
        EXPECT_EQ(rs->get("D").toInt(), 50);
    }
}

// Two family members saving the vault at the same moment, each save once as a user does: each waits for the other's
// save instead of being refused, and every row is kept.
TEST_F(ProtectedDatabase, TwoProgramsSavingAtOnceWaitForEachOtherInsteadOfRefusing)
{
    std::unique_ptr<QProcess> children[2];
    const char* prefixes[] = {"a", "b"};
    for (int i = 0; i < 2; ++i) {
        children[i] = std::make_unique<QProcess>();
        children[i]->start(testsupport::builtPath(QStringLiteral("password_file_writer_child")),
                           {path("DATAP.MDB"), kConnect.mid(5), prefixes[i], QStringLiteral("30"), "--once"});
        ASSERT_TRUE(children[i]->waitForStarted()) << children[i]->errorString().toStdString();
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(300000));
        const QByteArray errors = child->readAllStandardError();
        EXPECT_EQ(child->exitCode(), 0) << errors.toStdString();
        EXPECT_EQ(child->readAllStandardOutput().trimmed(), "0") << "saves refused:\n" << errors.toStdString();
    }
    dao::Database db = openProtected();
    dao::Result<dao::Recordset> rs =
        db.openRecordset("SELECT COUNT(DISTINCT NAME) AS N FROM PASSWORDS WHERE NAME LIKE 'a%' OR NAME LIKE 'b%'");
    DAO_ASSERT_OK(rs);
    EXPECT_EQ(rs->get("N").toInt(), 60);
}

// Sorting and compacting a password file larger than the engine's page cache keep its clear rows in memory:
// the engine's temporary folder sees no file at all (one created and unlinked at once still shows here).
TEST_F(ProtectedDatabase, SortsAndCompactionWriteNoTemporaryFile)
{
    const QString tempFolder = path("engine-temp");
    ASSERT_TRUE(QDir().mkpath(tempFolder));
    char* const previous = sqlite3_temp_directory;
    sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(tempFolder).constData());
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(tempFolder).constData(), IN_CREATE | IN_MODIFY), 0);

    {
        dao::Database db = openProtected();
        DAO_ASSERT_OK(db.execute("CREATE TABLE BIG (ID INTEGER PRIMARY KEY AUTOINCREMENT, NOTE TEXT)"));
        DAO_ASSERT_OK(db.beginTrans());
        for (int i = 0; i < 3000; ++i)
            DAO_ASSERT_OK(db.execute("INSERT INTO BIG (NOTE) VALUES (?)", {QString::number(i) + kSecret.repeated(60)}));
        DAO_ASSERT_OK(db.commitTrans());
        dao::Result<dao::Recordset> store = db.openRecordset("PRAGMA temp_store", dao::RecordsetType::Snapshot);
        DAO_ASSERT_OK(store);
        EXPECT_EQ(store->value(0).value().toInt(), 2); // MEMORY
        dao::Result<dao::Recordset> sorted =
            db.openRecordset("SELECT NOTE FROM BIG ORDER BY NOTE DESC", dao::RecordsetType::Snapshot);
        DAO_ASSERT_OK(sorted);
        EXPECT_EQ(sorted->recordCount(), 3000);
    }
    DAO_ASSERT_OK(dao::Engine::instance().compactDatabase(path("DATAP.MDB"), path("COMPACT.MDB"), {}, 0, kConnect));

    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the engine wrote a temporary file";
    ::close(watch);
    sqlite3_free(sqlite3_temp_directory);
    sqlite3_temp_directory = previous;
    expectNoClearTextOnDisk();
}

TEST_F(ProtectedDatabase, TransactionHoldsTheLockAndSavesOnlyOnCommit)
{
    dao::Database a = openProtected();
    dao::Database b = openProtected();
    QByteArray before = fileBytes(path("DATAP.MDB"));

    DAO_ASSERT_OK(a.beginTrans());
    DAO_ASSERT_OK(a.execute("INSERT INTO PASSWORDS (NAME) VALUES ('pending')"));
    EXPECT_EQ(fileBytes(path("DATAP.MDB")), before);
    // Another writer waits as long as the engine waits for a plain file, then is refused and told why in words.
    dao::Engine::instance().setBusyTimeout(300);
    QElapsedTimer waited;
    waited.start();
    const dao::Status blocked = b.execute("INSERT INTO PASSWORDS (NAME) VALUES ('blocked')");
    EXPECT_GE(waited.elapsed(), 290);
    EXPECT_LT(waited.elapsed(), 2000);
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error().number, dao::Err::FileLocked);
    EXPECT_TRUE(blocked.error().description.startsWith("DATAP.MDB is being saved by another program"))
        << blocked.error().description.toStdString();
    // The repair writes the file too, so it waits for the lock like any other writer.
    DAO_EXPECT_ERROR(dao::Engine::instance().repairDatabase(path("DATAP.MDB"), kConnect), dao::Err::FileLocked);
    DAO_ASSERT_OK(a.rollback());
    EXPECT_EQ(fileBytes(path("DATAP.MDB")), before);
    // A holder that lets go within the wait: the write waited for it and is kept.
    {
        auto holder = std::make_unique<dao::securefile::WriteLock>(path("DATAP.MDB"), std::chrono::milliseconds(0));
        ASSERT_TRUE(holder->isHeld());
        std::thread release([&holder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            holder.reset();
        });
        const dao::Status waitedFor = b.execute("INSERT INTO PASSWORDS (NAME) VALUES ('waited')");
        release.join();
        DAO_ASSERT_OK(waitedFor);
        DAO_ASSERT_OK(b.execute("DELETE FROM PASSWORDS WHERE NAME = 'waited'"));
    }
    before = fileBytes(path("DATAP.MDB"));

    DAO_ASSERT_OK(a.beginTrans());
    DAO_ASSERT_OK(a.execute("INSERT INTO PASSWORDS (NAME) VALUES ('one')"));
    DAO_ASSERT_OK(a.execute("INSERT INTO PASSWORDS (NAME) VALUES ('two')"));
    DAO_ASSERT_OK(a.commitTrans());
    EXPECT_EQ(names(b), (QStringList{kSecret.left(20), "one", "two"}));
    expectNoClearTextOnDisk();
}

TEST_F(ProtectedDatabase, ReadOnlyConnectionWritesNothing)
{
    dao::Database db = open("DATAP.MDB", {false, true, kConnect});
    DAO_EXPECT_ERROR(db.execute("DELETE FROM PASSWORDS"), dao::Err::NotUpdatable);
    dao::Database check = openProtected();
    EXPECT_EQ(names(check).size(), 1);
}

} // namespace
