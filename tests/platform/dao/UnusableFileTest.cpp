#include "DaoFixture.h"

#include <QFile>
#include <QFileInfo>

using namespace daotest;

namespace {

// A file whose header is whole and whose pages of one table are overwritten: it opens, and the engine reports the
// damage only when those rows are read.
class DamagedFile : public TwoTableFileTest
{
protected:
    void makeDatabase(const QString& name) { makeKeptAndBroken(name); }

    void damage(const QString& name) { overwriteRootPage(name, "Broken"); }

    static int count(dao::Database& db, const QString& table)
    {
        dao::Result<dao::Recordset> rs =
            db.openRecordset("SELECT COUNT(*) AS N FROM " + table, dao::RecordsetType::Snapshot);
        return rs.ok() ? rs->get("N").toInt() : -1;
    }

    static dao::Error readBroken(dao::Database& db)
    {
        dao::Result<dao::Recordset> rs = db.openRecordset("SELECT NAME FROM Broken", dao::RecordsetType::Snapshot);
        EXPECT_FALSE(rs.ok());
        return rs.ok() ? dao::Error{} : rs.error();
    }
};

// Once a read met the damage, the file takes no write, is opened by no one but the repair, and is copied over no
// backup; the error names it. The repair's new file is used again.
TEST_F(DamagedFile, AFileFoundDamagedTakesNoWriteUntilItIsRepaired)
{
    makeDatabase("A.MDB");
    damage("A.MDB");
    const QByteArray damagedBytes = fileBytes(path("A.MDB"));
    dao::Database db = open("A.MDB");
    EXPECT_EQ(count(db, "Kept"), 300);

    const dao::Error met = readBroken(db);
    EXPECT_EQ(met.number, dao::Err::Corrupt);
    EXPECT_EQ(met.file, path("A.MDB"));
    EXPECT_TRUE(met.description.contains("'A.MDB' is damaged")) << met.description.toStdString();
    EXPECT_TRUE(dao::Engine::instance().knownDamaged(path("A.MDB")));

    // A write of a window that had it open before, a transaction, a new connection, a backup of it.
    DAO_EXPECT_ERROR(db.execute("INSERT INTO Kept (NAME) VALUES ('more')"), dao::Err::Corrupt);
    DAO_EXPECT_ERROR(db.beginTrans(), dao::Err::Corrupt);
    DAO_EXPECT_ERROR(dao::Engine::instance().openDatabase(path("A.MDB")), dao::Err::Corrupt);
    writeHomeFile("A.BAK", "");
    DAO_EXPECT_ERROR(dao::Engine::instance().copyDatabaseOverUnused(path("A.MDB"), path("A.BAK")), dao::Err::Corrupt);
    EXPECT_TRUE(fileBytes(path("A.BAK")).isEmpty());
    db = dao::Database();
    EXPECT_EQ(fileBytes(path("A.MDB")), damagedBytes);

    dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(path("A.MDB"));
    DAO_ASSERT_OK(report);
    EXPECT_EQ(report->outcome, dao::RepairReport::Outcome::Salvaged);
    EXPECT_FALSE(dao::Engine::instance().knownDamaged(path("A.MDB")));
    dao::Database repaired = open("A.MDB");
    DAO_ASSERT_OK(repaired.execute("INSERT INTO Kept (NAME) VALUES ('more')"));
    EXPECT_EQ(count(repaired, "Kept"), 301);
}

// A file put in the place of a damaged one, even under its inode, is a file of its own.
TEST_F(DamagedFile, AFileMadeAnewAtThePlaceIsUsed)
{
    makeDatabase("A.MDB");
    const QByteArray whole = fileBytes(path("A.MDB"));
    damage("A.MDB");
    {
        dao::Database db = open("A.MDB");
        (void)readBroken(db);
    }
    ASSERT_TRUE(dao::Engine::instance().knownDamaged(path("A.MDB")));
    ASSERT_TRUE(QFile::remove(path("A.MDB")));
    writeHomeFile("A.MDB", whole);
    dao::Database db = open("A.MDB");
    EXPECT_EQ(count(db, "Broken"), 300);
}

// A connection holding several files: the error names the damaged one, and only it is refused.
TEST_F(DamagedFile, AnErrorInAnAttachedFileNamesThatFile)
{
    makeDatabase("MAIN.MDB");
    makeDatabase("OTHER.MDB");
    damage("OTHER.MDB");
    dao::Database db = open("MAIN.MDB");
    DAO_ASSERT_OK(db.execute("ATTACH DATABASE ? AS [other]", {path("OTHER.MDB")}));
    dao::Result<dao::Recordset> rs =
        db.openRecordset("SELECT m.NAME FROM Kept m, [other].Broken o WHERE m.ID = o.ID", dao::RecordsetType::Snapshot);
    ASSERT_FALSE(rs.ok());
    EXPECT_EQ(rs.error().number, dao::Err::Corrupt);
    EXPECT_EQ(rs.error().file, path("OTHER.MDB"));
    EXPECT_TRUE(rs.error().description.contains("'OTHER.MDB'")) << rs.error().description.toStdString();
    EXPECT_FALSE(rs.error().description.contains("MAIN.MDB"));
    EXPECT_TRUE(dao::Engine::instance().knownDamaged(path("OTHER.MDB")));
    EXPECT_FALSE(dao::Engine::instance().knownDamaged(path("MAIN.MDB")));
}

// A backup is replaced only by a whole file, also when nothing has read the damage yet.
TEST_F(DamagedFile, ABackupIsNeverReplacedByADamagedCopy)
{
    makeDatabase("A.MDB");
    DAO_ASSERT_OK(dao::Engine::instance().copyDatabaseOverUnused(path("A.MDB"), path("A.BAK")));
    const QByteArray backup = fileBytes(path("A.BAK"));
    damage("A.MDB");
    ASSERT_FALSE(dao::Engine::instance().knownDamaged(path("A.MDB")));
    DAO_EXPECT_ERROR(dao::Engine::instance().copyDatabaseOverUnused(path("A.MDB"), path("A.BAK")), dao::Err::Corrupt);
    EXPECT_EQ(fileBytes(path("A.BAK")), backup);
    EXPECT_TRUE(dao::Engine::instance().knownDamaged(path("A.MDB")));
}

// A book moved to another disk and linked back: the link is not followed, and every way in says so, naming where it
// leads; nothing writes through it or replaces it.
TEST_F(DamagedFile, ALinkAtADatabasePathIsRefusedInWords)
{
    makeDatabase("ELSEWHERE.MDB");
    const QByteArray real = fileBytes(path("ELSEWHERE.MDB"));
    ASSERT_TRUE(QFile::link(path("ELSEWHERE.MDB"), path("MOVIES.MDB")));
    EXPECT_EQ(dao::Engine::fileKind(path("MOVIES.MDB")), dao::FileKind::Link);
    EXPECT_FALSE(dao::Engine::holdsNoDatabase(path("MOVIES.MDB")));

    dao::Result<dao::Database> opened = dao::Engine::instance().openDatabase(path("MOVIES.MDB"));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().number, dao::Err::LinkRefused);
    EXPECT_EQ(opened.error().file, path("MOVIES.MDB"));
    const QString said = opened.error().description;
    EXPECT_TRUE(said.contains("'MOVIES.MDB' is a link to '" + path("ELSEWHERE.MDB") + "'")) << said.toStdString();
    EXPECT_FALSE(said.contains("not a database")) << said.toStdString();

    DAO_EXPECT_ERROR(dao::Engine::instance().createDatabase(path("MOVIES.MDB")), dao::Err::LinkRefused);
    DAO_EXPECT_ERROR(dao::Engine::instance().repairDatabase(path("MOVIES.MDB")), dao::Err::LinkRefused);
    DAO_EXPECT_ERROR(dao::Engine::instance().copyDatabase(path("MOVIES.MDB"), path("COPY.MDB")), dao::Err::LinkRefused);
    makeDatabase("OTHER.MDB");
    DAO_EXPECT_ERROR(dao::Engine::instance().copyDatabaseOverUnused(path("OTHER.MDB"), path("MOVIES.MDB")),
                     dao::Err::LinkRefused);
    EXPECT_TRUE(QFileInfo(path("MOVIES.MDB")).isSymLink());
    EXPECT_EQ(fileBytes(path("ELSEWHERE.MDB")), real);

    // One whose disk is not there: still a link, never a file made through it.
    ASSERT_TRUE(QFile::remove(path("MOVIES.MDB")));
    ASSERT_TRUE(QFile::link(path("GONE/MOVIES.MDB"), path("MOVIES.MDB")));
    EXPECT_EQ(dao::Engine::fileKind(path("MOVIES.MDB")), dao::FileKind::Link);
    DAO_EXPECT_ERROR(dao::Engine::instance().createDatabase(path("MOVIES.MDB")), dao::Err::LinkRefused);
    EXPECT_FALSE(QFileInfo::exists(path("GONE/MOVIES.MDB")));
}

} // namespace
