#include "DaoFixture.h"
#include "platform/dao/SecureFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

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

TEST_F(ProtectedDatabase, TransactionHoldsTheLockAndSavesOnlyOnCommit)
{
    dao::Engine::instance().setBusyTimeout(0);
    dao::Database a = openProtected();
    dao::Database b = openProtected();
    const QByteArray before = fileBytes(path("DATAP.MDB"));

    DAO_ASSERT_OK(a.beginTrans());
    DAO_ASSERT_OK(a.execute("INSERT INTO PASSWORDS (NAME) VALUES ('pending')"));
    EXPECT_EQ(fileBytes(path("DATAP.MDB")), before);
    DAO_EXPECT_ERROR(b.execute("INSERT INTO PASSWORDS (NAME) VALUES ('blocked')"), dao::Err::FileLocked);
    DAO_ASSERT_OK(a.rollback());
    EXPECT_EQ(fileBytes(path("DATAP.MDB")), before);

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
