/*
 * Checks the engine's file operations on real files: creating, opening, compacting, copying and
 * saving a database, and the error each one gives when it refuses. Tests build their files through
 * the fixture's create, open and writeHomeFile, run an engine call, then look at both the returned
 * status and what is left on disk. The engine is one shared object, so its error list and busy
 * timeout outlast a single call. Inner blocks matter here: a connection closes at the end of its
 * block, and later steps count on that.
 */
#include "DaoFixture.h"
#include "platform/dao/SecureFile.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

using namespace daotest;

namespace {

class EngineTest : public DaoTest
{
protected:
    dao::Engine& engine() { return dao::Engine::instance(); }

    // Gives the table's IDs in ascending order, so a test can compare them with an exact list. If
    // the query fails, the test is marked failed and the list comes back empty, because the loop
    // checks rs.ok() before it touches the recordset.
    QList<int> counters(dao::Database& db, const QString& table)
    {
        QList<int> ids;
        dao::Result<dao::Recordset> rs = db.openRecordset("SELECT ID FROM [" + table + "] ORDER BY ID");
        EXPECT_TRUE(rs.ok());
        for (; rs.ok() && !rs->eof(); (void)rs->moveNext())
            ids << rs->get("ID").toInt();
        return ids;
    }
};

TEST_F(EngineTest, CreateAndOpenRefuseWhatIsNotOurs)
{
    writeHomeFile("FULL.MDB", "something");
    writeHomeFile("EMPTY.MDB", "");
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end: 4 header bytes and 15 characters make 19, and the padding brings the file to 219.
    writeHomeFile("JET.MDB", QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(200, '\0'));

    DAO_EXPECT_ERROR(engine().createDatabase(path("FULL.MDB")), dao::Err::DatabaseExists);
    EXPECT_EQ(fileBytes(path("FULL.MDB")), QByteArray("something"));
    {
        dao::Database db = create("EMPTY.MDB"); // an empty file (a fresh temporary name) may be used
        EXPECT_TRUE(db.isOpen());
    }
    DAO_EXPECT_ERROR(engine().openDatabase(path("MISSING.MDB")), dao::Err::FileNotFound);
    // SQLite creates a missing file by default, so the failed open is also checked for a file left
    // behind.
    EXPECT_FALSE(QFileInfo::exists(path("MISSING.MDB")));
    DAO_EXPECT_ERROR(engine().openDatabase(path("JET.MDB")), dao::Err::NotADatabase);
    DAO_EXPECT_ERROR(engine().openDatabase(path("FULL.MDB")), dao::Err::NotADatabase);

    // A database of another program (no application id of ours) is not ours either.
    {
        dao::Database db = create("OTHER.MDB");
        DAO_ASSERT_OK(db.execute("PRAGMA application_id = 1"));
    }
    DAO_EXPECT_ERROR(engine().openDatabase(path("OTHER.MDB")), dao::Err::NotADatabase);

    EXPECT_EQ(dao::Engine::fileKind(path("JET.MDB")), dao::FileKind::Foreign);
    // Plain by now, because the block above made a database in the empty file.
    EXPECT_EQ(dao::Engine::fileKind(path("EMPTY.MDB")), dao::FileKind::Plain);
    EXPECT_EQ(dao::Engine::fileKind(path("MISSING.MDB")), dao::FileKind::Missing);
    EXPECT_EQ(dao::Engine::fileKind(home()), dao::FileKind::Foreign);
}

TEST_F(EngineTest, ErrorListHoldsTheNativeErrorThenTheNumberedOne)
{
    dao::Database db = create("A.MDB");
    const dao::Status s = db.execute("SELECT * FROM [Database Info]");
    ASSERT_EQ(s.number(), dao::Err::TableNotFound);
    const QList<dao::Error> errors = engine().errors();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.at(0).source, QStringLiteral("SQLite"));
    EXPECT_EQ(errors.at(1), s.error());
    EXPECT_TRUE(s.error().description.contains("Database Info"));

    // An error of the layer itself is a list of one; success leaves the list alone.
    DAO_EXPECT_ERROR(db.tableDef("Nope"), dao::Err::ItemNotFound);
    // The failed lookup replaced the two entries of the statement before it; they do not pile up.
    EXPECT_EQ(engine().errors().size(), 1);
    DAO_ASSERT_OK(db.execute("CREATE TABLE T (A INTEGER)"));
    EXPECT_EQ(engine().errors().size(), 1);

    const QList<dao::Error> staged{{1, "a", "x"}, {2, "b", "y"}, {3022, "c", "z"}};
    // Setting the list replaces it whole and keeps its order, here three entries over the one left
    // from above.
    engine().setErrors(staged);
    EXPECT_EQ(engine().errors(), staged);
}

TEST_F(EngineTest, PasswordNeverAppearsInErrors)
{
    const dao::Status s = engine().openDatabase(path("MISSING.MDB"), false, false, ";pwd=Secret123").status();
    EXPECT_EQ(s.number(), dao::Err::FileNotFound);
    for (const dao::Error& e : engine().errors())
        EXPECT_FALSE(e.description.contains("Secret123"));
}

TEST_F(EngineTest, ExclusiveOpenLocksOthersOut)
{
    // With no wait allowed, a lock conflict is reported at once and the test does not sit out a
    // timeout.
    engine().setBusyTimeout(0);
    {
        dao::Database made = create("A.MDB");
    }
    dao::Database exclusive = open("A.MDB", {true, false, {}});
    EXPECT_TRUE(exclusive.isExclusive());
    DAO_EXPECT_ERROR(engine().openDatabase(path("A.MDB")), dao::Err::FileLocked);
    DAO_ASSERT_OK(exclusive.close());
    dao::Database shared = open("A.MDB");
    EXPECT_TRUE(shared.isOpen());
    // A second connection's write transaction makes an exclusive open wait and then give up.
    DAO_ASSERT_OK(shared.beginTrans());
    // The flag asks for an exclusive open, which the transaction just begun on the shared
    // connection blocks.
    DAO_EXPECT_ERROR(engine().openDatabase(path("A.MDB"), true), dao::Err::FileLocked);
    DAO_ASSERT_OK(shared.rollback());
}

TEST_F(EngineTest, ReadOnlyOpenRefusesWrites)
{
    {
        dao::Database db = create("A.MDB");
        appendTable(db, simpleTable("T"));
    }
    dao::Database db = open("A.MDB", {false, true, {}});
    DAO_EXPECT_ERROR(db.execute("DELETE FROM T"), dao::Err::NotUpdatable);
    dao::Result<dao::Recordset> rs = db.openRecordset("T");
    DAO_ASSERT_OK(rs);
    EXPECT_FALSE(rs->updatable());
}

TEST_F(EngineTest, CountersStartAtOneFollowExplicitValuesAndSurviveRenameAndCompaction)
{
    {
        dao::Database db = create("A.MDB");
        appendTable(db, simpleTable("T"));
        EXPECT_EQ(addRow(db, "T", {{"NAME", "a"}}), 1);
        EXPECT_EQ(addRow(db, "T", {{"ID", 7}, {"NAME", "b"}}), 7);
        EXPECT_EQ(addRow(db, "T", {{"NAME", "c"}}), 8);
        // Removes the highest ID, leaving 7 as the largest. The next row must still get 9: a
        // counter worked out from the rows present would give 8 again.
        DAO_ASSERT_OK(db.execute("DELETE FROM T WHERE ID = 8"));
        dao::Result<dao::TableDefs> defs = db.tableDefs();
        DAO_ASSERT_OK(defs);
        // Renaming away and back must carry the counter along, or the next ID would start from a
        // lower number.
        DAO_ASSERT_OK(defs->rename("T", "$$T"));
        DAO_ASSERT_OK(defs->rename("$$T", "T"));
        EXPECT_EQ(addRow(db, "T", {{"NAME", "d"}}), 9);
    }
    // The source's block has ended, so the file is closed. The copy keeps IDs 1, 7 and 9, and its
    // next row gets 10.
    DAO_ASSERT_OK(engine().compactDatabase(path("A.MDB"), path("B.MDB")));
    DAO_EXPECT_ERROR(engine().compactDatabase(path("A.MDB"), path("B.MDB")), dao::Err::DatabaseExists);
    dao::Database db = open("B.MDB");
    EXPECT_EQ(counters(db, "T"), (QList<int>{1, 7, 9}));
    EXPECT_EQ(addRow(db, "T", {{"NAME", "e"}}), 10);
    DAO_ASSERT_OK(db.tableDef("T"));
    EXPECT_EQ(db.tableDef("T")->indexes().size(), 1);
}

TEST_F(EngineTest, CompactRefusesMissingAndForeignSources)
{
    writeHomeFile("TEXT.MDB", "plain text");
    DAO_EXPECT_ERROR(engine().compactDatabase(path("NONE.MDB"), path("B.MDB")), dao::Err::FileNotFound);
    DAO_EXPECT_ERROR(engine().compactDatabase(path("TEXT.MDB"), path("B.MDB")), dao::Err::NotADatabase);
    EXPECT_FALSE(QFileInfo::exists(path("B.MDB")));
}

TEST_F(EngineTest, CopyIntoALiveFileAndIntoANewOne)
{
    {
        dao::Database db = create("SOURCE.MDB");
        appendTable(db, simpleTable("T"));
        addRow(db, "T", {{"NAME", "new content"}});
    }
    {
        dao::Database db = create("LIVE.MDB");
        appendTable(db, simpleTable("Old"));
    }
    // Stays open across the copy on purpose: the new content has to be written into the file this
    // connection holds, since a different file moved onto the name would leave its handle on the
    // old one.
    dao::Database reader = open("LIVE.MDB");
    DAO_ASSERT_OK(engine().copyDatabase(path("SOURCE.MDB"), path("LIVE.MDB")));
    // The connection that was open sees the new content.
    dao::Result<dao::Recordset> rs = reader.openRecordset("T");
    DAO_ASSERT_OK(rs);
    EXPECT_EQ(rs->get("NAME").toString(), QStringLiteral("new content"));
    DAO_EXPECT_ERROR(reader.tableDef("Old"), dao::Err::ItemNotFound);

    DAO_ASSERT_OK(engine().copyDatabase(path("SOURCE.MDB"), path("SOURCE.BAK")));
    // No partly written copy may remain under this name once the call is done.
    EXPECT_FALSE(QFileInfo::exists(path("SOURCE.BAK.part")));
    {
        dao::Database backup = open("SOURCE.BAK");
        EXPECT_EQ(counters(backup, "T"), (QList<int>{1}));
    }
    // A backup nobody has open is replaced whole by a complete copy.
    {
        dao::Database source = open("SOURCE.MDB");
        addRow(source, "T", {{"NAME", "later"}});
    }
    DAO_ASSERT_OK(engine().copyDatabaseOverUnused(path("SOURCE.MDB"), path("SOURCE.BAK")));
    EXPECT_FALSE(QFileInfo::exists(path("SOURCE.BAK.part")));
    dao::Database backup = open("SOURCE.BAK");
    // ID 2 is the row added after the first backup, which shows that the old copy was really
    // replaced.
    EXPECT_EQ(counters(backup, "T"), (QList<int>{1, 2}));

    // The copy waits for a writer and then gives up; the file stays as it was.
    engine().setBusyTimeout(0);
    DAO_ASSERT_OK(reader.beginTrans());
    DAO_ASSERT_OK(reader.execute("DELETE FROM T"));
    DAO_EXPECT_ERROR(engine().copyDatabase(path("SOURCE.MDB"), path("LIVE.MDB")), dao::Err::FileLocked);
    DAO_ASSERT_OK(reader.rollback());
}

// A database made in memory reaches the disk only as a whole file, never over one that holds something.
TEST_F(EngineTest, DatabaseMadeInMemoryIsSavedAsOneWholeNewFile)
{
    dao::securefile::useFastKeyDerivationForTests();
    dao::Result<dao::Database> made = engine().createDatabaseInMemory();
    DAO_ASSERT_OK(made);
    // A reference into the result, so made has to outlive it, and closing db further down closes
    // the one database there is.
    dao::Database& db = *made;
    appendTable(db, simpleTable("T"));
    addRow(db, "T", {{"NAME", "first"}});
    EXPECT_TRUE(QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "nothing on disk while it is made";

    DAO_ASSERT_OK(db.beginTrans());
    // Refused while a transaction is open; after the commit the same target is accepted in the
    // loop below.
    DAO_EXPECT_ERROR(engine().saveNewDatabase(db, path("NEW.MDB")), dao::Err::InvalidOperation);
    DAO_ASSERT_OK(db.commitTrans());
    writeHomeFile("EMPTY.MDB", "");
    for (const char* name : {"NEW.MDB", "EMPTY.MDB"}) {
        SCOPED_TRACE(name);
        DAO_ASSERT_OK(engine().saveNewDatabase(db, path(name)));
        EXPECT_EQ(dao::Engine::fileKind(path(name)), dao::FileKind::Plain);
        dao::Database saved = open(name);
        EXPECT_EQ(counters(saved, "T"), (QList<int>{1}));
    }
    writeHomeFile("NOTES.TXT", "not a database");
    DAO_EXPECT_ERROR(engine().saveNewDatabase(db, path("NEW.MDB")), dao::Err::DatabaseExists);
    DAO_EXPECT_ERROR(engine().saveNewDatabase(db, path("NOTES.TXT")), dao::Err::DatabaseExists);
    EXPECT_EQ(fileBytes(path("NOTES.TXT")), QByteArray("not a database"));
    EXPECT_EQ(QDir(home()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
    // With a password it becomes a password file, which its password alone opens.
    DAO_ASSERT_OK(engine().saveNewDatabase(db, path("VAULT.MDB"), ";pwd=secret"));
    EXPECT_EQ(dao::Engine::fileKind(path("VAULT.MDB")), dao::FileKind::Protected);
    // No connect string is given, so the failure is a bad password and not a foreign file.
    DAO_EXPECT_ERROR(engine().openDatabase(path("VAULT.MDB")), dao::Err::BadPassword);
    {
        dao::Database vault = open("VAULT.MDB", {.connect = ";pwd=secret"});
        EXPECT_EQ(counters(vault, "T"), (QList<int>{1}));
    }
    DAO_ASSERT_OK(db.close());
    // The name is free; it is the closed source that makes the save fail.
    DAO_EXPECT_ERROR(engine().saveNewDatabase(db, path("CLOSED.MDB")), dao::Err::ObjectInvalid);
}

// Database files hold the family's data: every file the engine makes is its owner's only, whatever the umask.
TEST_F(EngineTest, NewDatabaseFilesAreTheOwnersOnly)
{
    // A file asked for with mode 0666 would come out as 0644 under this umask, so finding 0600
    // shows that the engine narrows the mode itself. The umask belongs to the whole process and is
    // put back at the end.
    const mode_t previous = ::umask(022);
    const auto modeOf = [this](const char* name) {
        struct stat st
        {
        };
        EXPECT_EQ(::stat(QFile::encodeName(path(name)).constData(), &st), 0) << name;
        return st.st_mode & 0777;
    };
    {
        dao::Database db = create("A.MDB");
        appendTable(db, simpleTable("Items"));
    }
    dao::Database protectedDb = create("P.MDB", ";pwd=secret");
    DAO_ASSERT_OK(dao::Engine::instance().compactDatabase(path("A.MDB"), path("COMPACT.MDB")));
    DAO_ASSERT_OK(dao::Engine::instance().copyDatabase(path("A.MDB"), path("COPY.MDB")));
    DAO_ASSERT_OK(dao::Engine::instance().copyDatabase(path("P.MDB"), path("P.BAK")));
    for (const char* name : {"A.MDB", "P.MDB", "COMPACT.MDB", "COPY.MDB", "P.BAK"})
        EXPECT_EQ(modeOf(name), 0600u) << name;
    ::umask(previous);
}

TEST_F(EngineTest, CopyNeverOverwritesAForeignFile)
{
    {
        dao::Database db = create("SOURCE.MDB");
    }
    const QByteArray foreign("my own notes, not a database");
    writeHomeFile("NOTES.TXT", foreign);
    DAO_EXPECT_ERROR(engine().copyDatabase(path("SOURCE.MDB"), path("NOTES.TXT")), dao::Err::NotADatabase);
    // Both ways of copying refuse a foreign target, the one that writes into a live file and the
    // one that replaces an unused one.
    DAO_EXPECT_ERROR(engine().copyDatabaseOverUnused(path("SOURCE.MDB"), path("NOTES.TXT")), dao::Err::NotADatabase);
    EXPECT_EQ(fileBytes(path("NOTES.TXT")), foreign);
    DAO_EXPECT_ERROR(engine().copyDatabase(path("NOTES.TXT"), path("X.MDB")), dao::Err::NotADatabase);
    DAO_EXPECT_ERROR(engine().copyDatabase(path("NONE.MDB"), path("X.MDB")), dao::Err::FileNotFound);
}

} // namespace
