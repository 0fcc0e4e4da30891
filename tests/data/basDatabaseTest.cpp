/*
 * Checks the database module against real files in a temporary home folder: the version number
 * stored in a file, the test switch among the program arguments, the report of a database error,
 * and the making and clearing of temporary files. Version cases shape a file with SQL, close it
 * and then go through the functions that take a path. Report tests first fill the error list of
 * the shared engine and queue an answer for the message box, since both are used during the call.
 * The clean-up tests lay out files and locks as killed or running programs would leave them.
 */
#include "data/basDatabase.h"

#include "RebuildFixtures.h"
#include "platform/dao/SecureFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using dialogs::Answer;
using rebuildtest::rows;

// The engine is one object for the whole test program, so its busy timeout is saved, shortened for
// the tests that meet a locked file, and put back afterwards. Without that, later tests would run
// with the short wait.
class VersionTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_busyTimeout = dao::Engine::instance().busyTimeout();
        dao::Engine::instance().setBusyTimeout(50);
    }
    void TearDown() override
    {
        dao::Engine::instance().setBusyTimeout(m_busyTimeout);
        TempHomeTest::TearDown();
    }

    // A new file whose version table is then shaped by `shape`.
    QString makeFile(const QString& name, const std::function<void(dao::Database&)>& shape)
    {
        const QString path = homeFile(name);
        dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(path);
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one, so this expectation is followed by a check of its own before db is used.
        EXPECT_TRUE(db.ok());
        if (db) {
            shape(*db);
            // Closed here, so that the functions under test open the path with no other handle on
            // it.
            EXPECT_TRUE(db->close().ok());
        }
        return path;
    }

private:
    int m_busyTimeout = 0;
};

// A failed ASSERT leaves only this helper. The calling lambda goes on with its next statement,
// though the test is already marked as failed.
void run(dao::Database& db, const QString& sql)
{
    const dao::Status status = db.execute(sql);
    ASSERT_TRUE(status.ok()) << sql.toStdString() << ": " << status.error().description.toStdString();
}

// The table comes from the production writer, which gives the cases below its real layout to alter
// with plain SQL.
void withVersion(dao::Database& db, std::int16_t version)
{
    ASSERT_TRUE(data::writeDatabaseVersion(db, version).ok());
}

struct VersionCase
{
    const char* name;
    std::function<void(dao::Database&)> shape;
    // What GetDatabaseVersion has to return before anything is written through the path.
    std::int16_t read;
    // Number of rows after SetDatabaseVersion: an existing row is overwritten, and one is added
    // only where there was none.
    int rowsAfterWrite;
};

// Having no table, no row or a NULL is a successful read of 0, not an error. With the rows 7 and 9
// the read gives 7, and the write then turns both into 290 without adding a third. The stored rows
// are also read directly, as GetDatabaseVersion alone would not show a second row left at its old
// value.
TEST_F(VersionTest, ReadsTheFirstRowAndWritesEveryRow)
{
    const VersionCase cases[] = {
        {"no table", [](dao::Database&) {}, 0, 1},
        {"empty table",
         [](dao::Database& db) {
             withVersion(db, 5);
             // The table stays but has no row, so an UPDATE alone would change nothing and the
             // write has to insert.
             run(db, QStringLiteral("DELETE FROM [Database Info]"));
         },
         0, 1},
        {"two rows",
         [](dao::Database& db) {
             withVersion(db, 7);
             run(db, QStringLiteral("INSERT INTO [Database Info] ([Version]) VALUES (9)"));
         },
         7, 2},
        {"null",
         [](dao::Database& db) {
             withVersion(db, 7);
             run(db, QStringLiteral("UPDATE [Database Info] SET [Version] = NULL"));
         },
         0, 1},
        {"above 16 bits",
         [](dao::Database& db) {
             withVersion(db, 7);
             // The column takes 40000, but std::int16_t ends at 32767. Plain truncation would give
             // 40000 - 65536 = -25536; the read has to give 0 instead.
             run(db, QStringLiteral("UPDATE [Database Info] SET [Version] = 40000"));
         },
         0, 1},
        {"290", [](dao::Database& db) { withVersion(db, 290); }, 290, 1},
    };
    int n = 0;
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeFile(QStringLiteral("V%1.MDB").arg(++n), c.shape);
        const dao::Result<std::int16_t> read = data::GetDatabaseVersion(path);
        ASSERT_TRUE(read.ok()) << read.error().description.toStdString();
        EXPECT_EQ(*read, c.read);

        ASSERT_TRUE(data::SetDatabaseVersion(path, 290).ok());
        const QList<QVariantList> stored = rows(path, QStringLiteral("Database Info"));
        ASSERT_EQ(stored.size(), c.rowsAfterWrite);
        for (const QVariantList& row : stored)
            EXPECT_EQ(row.value(0).toInt(), 290);
        EXPECT_EQ(data::GetDatabaseVersion(path).valueOr(-1), 290);
    }
}

TEST_F(VersionTest, MissingFileReadsZeroAndIsNotCreatedByAWrite)
{
    const QString path = homeFile(QStringLiteral("NONE.MDB"));
    // The fallback of -1 keeps a failed read apart from a successful 0, which is the answer for an
    // absent file.
    EXPECT_EQ(data::GetDatabaseVersion(path).valueOr(-1), 0);
    const dao::Status written = data::SetDatabaseVersion(path, 290);
    EXPECT_EQ(written.number(), dao::Err::FileNotFound);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A file that cannot be read is not version 0: a rebuild started on that would replace a file that is only busy.
TEST_F(VersionTest, UnreadableFileIsAnErrorNotVersionZero)
{
    const QString held = makeFile(QStringLiteral("HELD.MDB"), [](dao::Database& db) { withVersion(db, 290); });
    {
        // The holder keeps the file locked until the end of this block. Both the read and the
        // write must fail meanwhile.
        dao::Result<dao::Database> holder = dao::Engine::instance().openDatabase(held, true);
        ASSERT_TRUE(holder.ok());
        const dao::Result<std::int16_t> read = data::GetDatabaseVersion(held);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.number(), dao::Err::FileLocked);
        EXPECT_FALSE(data::SetDatabaseVersion(held, 300).ok());
    }
    // The holder is gone, so the file can be read again, and 290 shows that the refused write of
    // 300 left no trace.
    EXPECT_EQ(data::GetDatabaseVersion(held).valueOr(-1), 290);

    const QByteArray letter = "Dear Sir, this is not a database.\n";
    const QString foreign = writeHomeFile(QStringLiteral("LETTER.MDB"), letter);
    EXPECT_EQ(data::GetDatabaseVersion(foreign).number(), dao::Err::NotADatabase);
    EXPECT_EQ(data::SetDatabaseVersion(foreign, 290).number(), dao::Err::NotADatabase);
    // Reading and writing both refuse a foreign file, and it must keep its content byte for byte.
    EXPECT_EQ(readHomeFile(QStringLiteral("LETTER.MDB")), letter);
}

TEST_F(VersionTest, ProtectedFileNeedsItsConnectText)
{
    // Chosen before the file is created, so that creating and opening it run under the same
    // setting.
    dao::securefile::useFastKeyDerivationForTests();
    const QString connect = QStringLiteral(";pwd=QOVELDSN");
    const QString path = homeFile(QStringLiteral("DATAJ.MDB"));
    {
        dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(path, connect);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->close().ok());
    }
    // Opening without the connect text is an error and not version 0, just as with a wrong
    // password below.
    EXPECT_EQ(data::GetDatabaseVersion(path).number(), dao::Err::BadPassword);
    ASSERT_TRUE(data::SetProtectedDatabaseVersion(path, 290, connect).ok());
    EXPECT_EQ(data::GetProtectedDatabaseVersion(path, connect).valueOr(-1), 290);
    EXPECT_EQ(data::GetProtectedDatabaseVersion(path, QStringLiteral(";pwd=WRONG")).number(), dao::Err::BadPassword);
}

// The switch is found inside a single argument, ignoring case and whatever surrounds it, as
// "x/TESTDBy" shows. The slash belongs to it. "/TEST" followed by "DB" must not match, so the
// arguments may not be glued together before the search.
TEST(TestDbMode, MatchesTheSwitchAnywhereInTheArguments)
{
    const struct
    {
        QStringList arguments;
        bool testMode;
    } cases[] = {
        {{QStringLiteral("/TESTDB")}, true},
        {{QStringLiteral("/testdb")}, true},
        {{QStringLiteral("/TestDb")}, true},
        {{QStringLiteral("x/TESTDBy")}, true},
        {{QStringLiteral("-q"), QStringLiteral("/testdb")}, true},
        {{QStringLiteral("TESTDB")}, false},
        {{QStringLiteral("-TESTDB")}, false},
        {{QStringLiteral("/TEST"), QStringLiteral("DB")}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::isTestDbMode(c.arguments), c.testMode) << c.arguments.join(u' ').toStdString();
    // The test program is started without the switch.
    EXPECT_FALSE(data::IsTestDbMode());
}

class ReportTest : public testsupport::TempHomeTest
{
protected:
    // A fixed time makes the log predictable: 14:30 on 5 March has to appear as "3/5/2004 2:30:00
    // PM", month first and without leading zeros.
    const QDateTime m_now = QDateTime(QDate(2004, 3, 5), QTime(14, 30, 0), Qt::UTC);
    // Also put at the end of the engine's list wherever a log is expected, because the list is
    // logged only if its last error is the one reported.
    const dao::Error m_reported{3049, QStringLiteral("DAO.Database"), QStringLiteral("The file is damaged.")};
    QString logPath() const { return homeFile(QStringLiteral("DBERROR.LOG")); }
};

// A list holding nothing but the reported error adds no detail, so the box shows number and
// description without naming a log, and a log from before stays untouched.
TEST_F(ReportTest, SingleErrorShowsTheBoxAndLogsNothing)
{
    const QByteArray earlier = "an earlier report\r\n";
    writeHomeFile(QStringLiteral("DBERROR.LOG"), earlier);
    dao::Engine::instance().setErrors({m_reported});
    testsupport::ScriptedAnswers script;
    // Queued before the call, because the box is shown from within ReportDatabaseError.
    script.answer(Answer::OK);

    data::ReportDatabaseError(m_reported, QStringLiteral("CreateDatabase"), m_now);

    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text, QStringLiteral("Error in CreateDatabase: 3049\r\nThe file is damaged."));
    EXPECT_EQ(script.calls()[0].style, dialogs::Buttons::OK | dialogs::Icon::Critical);
    EXPECT_EQ(readHomeFile(QStringLiteral("DBERROR.LOG")), earlier);
}

// The log starts with the time and the text of the box, followed by a block for each engine error
// in list order, with blank lines between and CRLF line ends. The reported error therefore appears
// twice, at the top and as the last block. The box repeats the text and adds the path of the log.
TEST_F(ReportTest, EngineListIsLoggedAndTheBoxNamesTheLog)
{
    dao::Engine::instance().setErrors({{1, QStringLiteral("SQLite"), QStringLiteral("first")},
                                       {11, QStringLiteral("SQLite"), QStringLiteral("second")},
                                       m_reported});
    testsupport::ScriptedAnswers script;
    script.answer(Answer::OK);

    data::ReportDatabaseError(m_reported, QStringLiteral("CreateDatabase"), m_now);

    EXPECT_EQ(readHomeFile(QStringLiteral("DBERROR.LOG")), QByteArray("3/5/2004 2:30:00 PM\r\n"
                                                                      "Error in CreateDatabase: 3049\r\n"
                                                                      "The file is damaged.\r\n"
                                                                      "\r\n"
                                                                      "Source: SQLite\r\n"
                                                                      "Number: 1\r\n"
                                                                      "Description: first\r\n"
                                                                      "\r\n"
                                                                      "Source: SQLite\r\n"
                                                                      "Number: 11\r\n"
                                                                      "Description: second\r\n"
                                                                      "\r\n"
                                                                      "Source: DAO.Database\r\n"
                                                                      "Number: 3049\r\n"
                                                                      "Description: The file is damaged.\r\n"));
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text, QStringLiteral("Error in CreateDatabase: 3049\r\nThe file is damaged.\r\n\r\n"
                                                     "For more details, refer to the file: ") +
                                          logPath());
}

TEST_F(ReportTest, SecondLoggedReportReplacesTheFirst)
{
    testsupport::ScriptedAnswers script;
    script.answer(Answer::OK).answer(Answer::OK);
    const dao::Error first{3000, QStringLiteral("DAO.Database"), QStringLiteral("first failure")};
    // Two entries ending in the reported error are what it takes to have a log written. Both
    // reports meet that condition, so the second really does overwrite the first.
    dao::Engine::instance().setErrors({{1, QStringLiteral("SQLite"), QStringLiteral("x")}, first});
    data::ReportDatabaseError(first, QStringLiteral("CreateDatabase"), m_now);
    dao::Engine::instance().setErrors({{11, QStringLiteral("SQLite"), QStringLiteral("y")}, m_reported});
    data::ReportDatabaseError(m_reported, QStringLiteral("BeforeUpdate"), m_now);

    const QByteArray log = readHomeFile(QStringLiteral("DBERROR.LOG"));
    EXPECT_TRUE(log.contains("Error in BeforeUpdate: 3049"));
    EXPECT_FALSE(log.contains("first failure"));
}

// The list ends in 3022 while 3049 is reported, so it belongs to another failure. Logging it would
// attach the wrong details; no file may appear and the box must not refer to one.
TEST_F(ReportTest, ErrorThatIsNotTheEnginesLastIsNotLogged)
{
    dao::Engine::instance().setErrors(
        {{1, QStringLiteral("SQLite"), QStringLiteral("x")}, {3022, QStringLiteral("DAO"), QStringLiteral("dup")}});
    testsupport::ScriptedAnswers script;
    script.answer(Answer::OK);
    data::ReportDatabaseError(m_reported, QStringLiteral("CreateDatabase"), m_now);
    EXPECT_FALSE(QFileInfo::exists(logPath()));
    EXPECT_EQ(script.lastMessage(), QStringLiteral("Error in CreateDatabase: 3049\r\nThe file is damaged."));
}

// A log that cannot be written must not keep the box from showing, or the caller from cleaning up.
TEST_F(ReportTest, UnwritableLogStillShowsTheBox)
{
    // A folder under the log's name makes opening it for writing fail, whatever rights the user
    // has.
    ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("DBERROR.LOG")));
    dao::Engine::instance().setErrors({{1, QStringLiteral("SQLite"), QStringLiteral("x")}, m_reported});
    testsupport::ScriptedAnswers script;
    script.answer(Answer::OK);
    data::ReportDatabaseError(m_reported, QStringLiteral("CreateDatabase"), m_now);
    // The text must not point to a log that could not be written.
    EXPECT_EQ(script.lastMessage(), QStringLiteral("Error in CreateDatabase: 3049\r\nThe file is damaged."));
}

class TempFileTest : public rebuildtest::RebuildTest
{
};

// Each file lies in a folder of its own that only its owner can enter, so nobody else can plant the engine's
// companion files beside it; removing the file takes the folder along.
TEST_F(TempFileTest, MakesTwoDistinctEmptyFilesInPrivateFolders)
{
    const dao::Result<QString> first = data::MakeTempFileName(QStringLiteral("cdb"));
    const dao::Result<QString> second = data::MakeTempFileName(QStringLiteral("cdbextra"));
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_NE(*first, *second);
    // "cdb" and "cdbextra" both have to give "cdb", six letters or digits and ".TMP", so only the
    // first three characters of the prefix count.
    const QRegularExpression name(QStringLiteral("^cdb[A-Za-z0-9]{6}\\.TMP$"));
    for (const QString& path : {*first, *second}) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.exists());
        EXPECT_EQ(info.size(), 0);
        EXPECT_TRUE(name.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        const QFileInfo folder(info.absolutePath());
        // Both sides are made canonical, since the home folder may be reached through a symbolic
        // link and the plain paths could then differ.
        EXPECT_EQ(QFileInfo(folder.absolutePath()).canonicalFilePath(), QFileInfo(home()).canonicalFilePath());
        struct stat st
        {
        };
        // lstat does not follow links, so a link to a folder fails the S_ISDIR check instead of
        // passing as one.
        ASSERT_EQ(::lstat(QFile::encodeName(folder.filePath()).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask leaves just the permission bits; 0700 gives the owner full access and everybody
        // else none.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::getuid());
        // What the engine puts beside the file stays inside the private folder and goes with it.
        QFile journal(path + "-journal");
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.close();
        // The folder now holds two files. Removing only the one named here would leave the journal
        // and, because a folder must be empty to be removed, the folder as well.
        data::RemoveTempFile(path);
        EXPECT_FALSE(folder.exists());
    }
    EXPECT_EQ(tempEntries(), QStringList());
    // Hidden entries are listed too, so a leftover whose name starts with a dot would be noticed.
    EXPECT_EQ(QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(TempFileTest, MissingAppHomeIsAnError)
{
    qputenv("ZELTO_HOME", QFile::encodeName(homeFile(QStringLiteral("no/such/folder"))));
    const dao::Result<QString> name = data::MakeTempFileName(QStringLiteral("cdb"));
    // Put back right after the call, before the result is examined, so that what follows runs with
    // the real home folder again.
    qputenv("ZELTO_HOME", QFile::encodeName(home()));
    EXPECT_EQ(name.number(), data::kPathFileAccessError);
}

// What killed runs left: temporary folders, and save copies of password files that nobody is writing now.
TEST_F(TempFileTest, LeftoversOfKilledRunsGoAtTheNextStart)
{
    // Never handed to RemoveTempFile, which is the state a killed run leaves behind.
    const dao::Result<QString> temp = data::MakeTempFileName(QStringLiteral("cdb"));
    ASSERT_TRUE(temp.ok());
    // A save copy is named with a dot, the name of its target, another dot and six characters. The
    // first belongs to a file nobody is saving and must go; the second must stay, because its
    // target is locked below.
    const QStringList copies = {".DATAP.MDB.a1B2c3", ".DATAJ.MDB.Zz9y8X"};
    // A change of the vault's key was writing its new copy, and that copy's own save copy, when it was killed.
    // And the copy of the change's record it was writing, which holds the hashes and sealed keys.
    const QStringList rekeyed = {"DATAP.MDB.rekey", ".DATAP.MDB.rekey.q1W2e3", ".DATAP.BAK.rekey.q1W2e3",
                                 ".ADMINKEY.DAT.k9L8m7",
                                 // and the draft of an exchange file whose export was killed
                                 ".BOOKS.TXT.a1B2c3", ".ARZT 1.TXT.Zz9y8X"};
    // The last three names must survive: one shaped like a save copy but of an unrelated file, a
    // database itself, and a backup the user made.
    for (const QString& name : copies + rekeyed + QStringList{".notes.txt.a1B2c3", "DATAP.MDB", "ZELTO.MDB.backup"}) {
        QFile f(homeFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // DATAJ.MDB is being saved by another program right now.
    const dao::securefile::WriteLock saving(homeFile("DATAJ.MDB"));
    ASSERT_TRUE(saving.isHeld());

    // Temporary folders with password file copies and exchange drafts have separate clean-ups; the
    // test looks at the folder only after both have run.
    data::RemoveLeftoverTempFiles(home());
    data::RemoveLeftoverExchangeDrafts(home());

    EXPECT_FALSE(QFileInfo::exists(QFileInfo(*temp).absolutePath()));
    EXPECT_FALSE(QFileInfo::exists(homeFile(copies[0])));
    EXPECT_TRUE(QFileInfo::exists(homeFile(copies[1])));
    EXPECT_TRUE(QFileInfo::exists(homeFile(".notes.txt.a1B2c3")));
    EXPECT_TRUE(QFileInfo::exists(homeFile("DATAP.MDB")));
    for (const QString& name : rekeyed)
        EXPECT_FALSE(QFileInfo::exists(homeFile(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(homeFile("ZELTO.MDB.backup"))) << "a file of the user's is no leftover";

    // An export running in another copy now holds its draft locked.
    writeHomeFile(".MOVIES.TXT.w1W2w3", "x");
    const int writing = ::open(QFile::encodeName(homeFile(".MOVIES.TXT.w1W2w3")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    // An flock belongs to the opened descriptor, not to the process. The clean-up opens the draft
    // anew and meets the lock as it would that of another program, so one process can play both
    // sides.
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);
    data::RemoveLeftoverExchangeDrafts(home());
    EXPECT_TRUE(QFileInfo::exists(homeFile(".MOVIES.TXT.w1W2w3")));
    ::close(writing);

    // A record being written now keeps its copy.
    const dao::securefile::WriteLock recording(homeFile("ADMINKEY.DAT"));
    ASSERT_TRUE(recording.isHeld());
    writeHomeFile(".ADMINKEY.DAT.p0O9i8", "x");
    data::RemoveLeftoverTempFiles(home());
    EXPECT_TRUE(QFileInfo::exists(homeFile(".ADMINKEY.DAT.p0O9i8")));
}

// Opening a FIFO normally waits until the other end is opened, which would hang the program at its
// start. The clean-up has to return, and since such an entry does not prove that nobody is
// writing, the copy must stay.
TEST_F(TempFileTest, AFifoInPlaceOfALockNeitherBlocksTheStartNorCountsAsFree)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(homeFile("ADMINKEY.DAT.lock")).constData(), 0600), 0);
    writeHomeFile(".ADMINKEY.DAT.f1F2f3", "x");
    data::RemoveLeftoverTempFiles(home());
    EXPECT_TRUE(QFileInfo::exists(homeFile(".ADMINKEY.DAT.f1F2f3")));
}

} // namespace
