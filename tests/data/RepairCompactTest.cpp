/*
 * Runs RepairAndCompactDatabase on a notes database and checks what is left on disk afterwards. A
 * healthy file shrinks in place and leaves no NEWDB.MDB behind; a missing, held or foreign file,
 * or an older copy in the way, leaves everything as it was. Most tests take the file's bytes
 * beforehand and compare them after the call.
 */
#include "data/RepairCompact.h"

#include "SeedTestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using data::DatabaseFile;

class RepairCompactTest : public seedtest::SeedTest
{
protected:
    void SetUp() override
    {
        SeedTest::SetUp();
        // The data folder is not the program folder, which receives the compact copy.
        ASSERT_TRUE(QDir(home()).mkpath("data"));
        // Set before createFile, so that the notes database is created in the data folder.
        globals.NotesDBPath = homeFile("data/NOTES.MDB");
        createFile(DatabaseFile::Notes);
    }

    QString notes() const { return pathOf(DatabaseFile::Notes); }
    QString compactCopy() const { return homeFile("NEWDB.MDB"); }

    QByteArray bytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Many rows, most of them then deleted, so a compacted file is clearly smaller.
    void fillAndThinOut() const
    {
        // hex() turns 1000 zero bytes into 2000 characters, so 400 rows hold about 800,000. The
        // delete keeps IDs 1 to 3. SQLite normally keeps freed pages in the file, so it stays
        // large until it is compacted.
        execute(DatabaseFile::Notes, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                     "INSERT INTO [Notes] ([NOTES]) SELECT hex(zeroblob(1000)) FROM n");
        execute(DatabaseFile::Notes, "DELETE FROM [Notes] WHERE [ID] > 3");
    }
};

TEST_F(RepairCompactTest, HealthyFileIsReplacedByItsCompactedCopyInPlace)
{
    fillAndThinOut();
    // Measured after the deletion, so the drop to under a quarter can come only from compacting.
    const qint64 before = QFileInfo(notes()).size();

    data::RepairAndCompactDatabase(notes(), home());

    EXPECT_LT(QFileInfo(notes()).size(), before / 4);
    EXPECT_EQ(countOf(DatabaseFile::Notes, "Notes"), 3);
    EXPECT_FALSE(QFileInfo::exists(compactCopy()));
}

TEST_F(RepairCompactTest, MissingFileIsLeftMissing)
{
    ASSERT_TRUE(QFile::remove(notes()));
    data::RepairAndCompactDatabase(notes(), home());
    EXPECT_FALSE(QFileInfo::exists(notes()));
    EXPECT_FALSE(QFileInfo::exists(compactCopy()));
}

TEST_F(RepairCompactTest, CompactCopyLeftFromEarlierIsNeverOverwrittenAndTheFileIsUntouched)
{
    fillAndThinOut();
    const QByteArray file = bytes(notes());
    const QByteArray leftover = "what an interrupted run left";
    writeHomeFile("NEWDB.MDB", leftover);

    data::RepairAndCompactDatabase(notes(), home());

    EXPECT_EQ(bytes(notes()), file);
    EXPECT_EQ(bytes(compactCopy()), leftover);
}

TEST_F(RepairCompactTest, FileHeldByAnotherProgramIsUntouched)
{
    fillAndThinOut();
    const QByteArray file = bytes(notes());
    dao::OpenOptions exclusive;
    exclusive.exclusive = true;
    auto holder = dao::Engine::instance().openDatabase(notes(), exclusive);
    ASSERT_TRUE(holder.ok());

    data::RepairAndCompactDatabase(notes(), home());

    ASSERT_TRUE(holder->close().ok());
    EXPECT_EQ(bytes(notes()), file);
    EXPECT_FALSE(QFileInfo::exists(compactCopy()));
}

TEST_F(RepairCompactTest, CopyThatCannotGoBackStaysAsTheCompactCopy)
{
    fillAndThinOut();
    const QByteArray file = bytes(notes());
    // Another program in the middle of a write: reading for the copy works, writing it back does not.
    auto writer = dao::Engine::instance().openDatabase(notes(), dao::OpenOptions{});
    ASSERT_TRUE(writer.ok());
    ASSERT_TRUE(writer->beginTrans().ok());
    // The insert makes the open transaction a writing one, which blocks other writers until the
    // rollback.
    ASSERT_TRUE(writer->execute("INSERT INTO [Notes] ([NOTES]) VALUES ('pending')").ok());

    data::RepairAndCompactDatabase(notes(), home());

    // The rollback drops the pending row, so the file has to match the bytes taken before the
    // transaction.
    ASSERT_TRUE(writer->rollback().ok());
    EXPECT_EQ(bytes(notes()), file);
    ASSERT_TRUE(QFileInfo::exists(compactCopy()));
    // countOf finds the file through the globals, so the path is switched to the copy. Three rows,
    // not four, show that the uncommitted insert did not get into it.
    globals.NotesDBPath = compactCopy();
    EXPECT_EQ(countOf(DatabaseFile::Notes, "Notes"), 3);
}

TEST_F(RepairCompactTest, FileThatIsNotOneOfOursIsUntouched)
{
    ASSERT_TRUE(QFile::remove(notes()));
    const QByteArray foreign = "Standard Jet DB\0 from another program";
    writeHomeFile("data/NOTES.MDB", foreign);

    data::RepairAndCompactDatabase(notes(), home());

    EXPECT_EQ(bytes(notes()), foreign);
    EXPECT_FALSE(QFileInfo::exists(compactCopy()));
}

} // namespace
