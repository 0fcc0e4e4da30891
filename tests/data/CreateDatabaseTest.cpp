/*
 * Runs data::CreateDatabase on real files and checks three things: the result it returns, the
 * questions it asks and what it leaves on disk. The usual path is to write an old, damaged or
 * foreign file, queue dialog answers in ScriptedAnswers, call rebuild() and read the file back
 * through the engine or byte for byte. A Probe passed in the options follows the steps and can
 * make one fail or stop at a hook, so failures are tried without real disk errors. The fixtures
 * change settings of the shared engine, so the order of SetUp and TearDown matters. The last tests
 * cover backup names, the register of file definitions and the password setting.
 */
#include "data/CreateDatabase.h"

#include "RebuildFixtures.h"
#include "data/TableCarryOver.h"
#include "data/TableCreator.h"
#include "data/basDatabase.h"
#include "platform/VbRuntime.h"
#include "platform/dao/SecureFile.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

using data::RebuildResult;
using data::RebuildStep;
using dialogs::Answer;
using rebuildtest::fileSpec;
using rebuildtest::newTables;
using rebuildtest::oldTables;
using rebuildtest::rows;
using rebuildtest::tableNames;

// Common ending of the file-in-use messages. The text before it depends on the error, so the tests
// join their own beginning to this or check only the ending.
const QString kClickRetry =
    QStringLiteral("Click on retry to try again or cancel to abort the update and close the program.");

// Gives an empty array when the file can't be opened, so a missing file and an empty one look
// alike. Compared with content that is not empty, a missing file therefore shows up as a
// difference.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fails or answers at chosen steps, and remembers every step it was told of.
class Probe final : public data::RebuildProbe
{
public:
    // Holds the steps in the order they were announced, with repeats: a step that is retried
    // stands here twice. The failure tests also use it as their list of steps to break.
    std::vector<RebuildStep> seen;
    // When empty it equals no step, so a default Probe only records.
    std::optional<RebuildStep> failAt;
    // What the failing step reports. Tests replace it to choose between the general error report
    // and the file-in-use box.
    dao::Error failure{dao::Err::Generic, QStringLiteral("Test"), QStringLiteral("Injected failure")};
    // Large enough that the chosen step fails at each try of a test. Set to 1, the first try fails
    // and the retry passes.
    int failTimes = 1'000'000;
    // The hook that answers no. Left empty, it differs from any hook, so hookGoesOn() gives true.
    std::optional<RebuildStep> stopAtHook;

    dao::Status beforeStep(RebuildStep step) override
    {
        // Recorded before the failure is decided, so a step that fails is also in the list.
        seen.push_back(step);
        if (failAt == step && failTimes > 0) {
            // Counts down only on the chosen step, so other steps passed in between use up none of
            // the failures.
            --failTimes;
            return failure;
        }
        return {};
    }
    bool hookGoesOn(RebuildStep hook) override { return stopAtHook != hook; }
};

// Base for the tests that run a rebuild. It keeps the shared engine in a known state and offers
// helpers that open a file, do one thing and give a plain value to compare.
class CreateDatabaseTest : public rebuildtest::RebuildTest
{
protected:
    void SetUp() override
    {
        RebuildTest::SetUp();
        // The engine is one object for the whole process, so its timeout outlasts the test. The
        // old value is kept for TearDown() to put back.
        m_busyTimeout = dao::Engine::instance().busyTimeout();
        // A short wait, as one test holds the file open on purpose and would otherwise sit through
        // the full timeout.
        dao::Engine::instance().setBusyTimeout(50);
        // Deriving a key from a password is slow by design, and the password files are opened
        // several times per test.
        dao::securefile::useFastKeyDerivationForTests();
        // Starts with an empty error list, so nothing an earlier test left there can be taken for
        // an error of this one.
        dao::Engine::instance().setErrors({});
    }
    void TearDown() override
    {
        dao::Engine::instance().setBusyTimeout(m_busyTimeout);
        RebuildTest::TearDown();
    }

    // Calls the routine with the options most tests share. Tests that need a date format or family
    // folders call data::CreateDatabase themselves. The default version 290 is above the 280 of
    // the files from writeOldFile(), so the version read back tells a rebuilt file from an old
    // one.
    RebuildResult rebuild(const data::DatabaseFileSpec& spec, const QString& path, Probe* probe = nullptr,
                          std::int16_t version = 290)
    {
        data::RebuildOptions options;
        options.probe = probe;
        // Fixed to false here, so the outcome does not hang on what the option would be if left
        // unset.
        options.testMode = [] { return false; };
        return data::CreateDatabase(spec, path, version, options);
    }

    std::int16_t versionOf(const QString& path, const QString& connect = {})
    {
        // Any failure to read gives -1, which no test expects, so a file that can't be opened
        // fails the comparison instead of passing for some version.
        return data::readDatabaseVersion(path, {!connect.isEmpty(), connect}).valueOr(-1);
    }

    // Adds a row and gives its counter value.
    qint64 addRow(const QString& path, const QString& table, const QString& column)
    {
        // Opened anew for each call, so the row goes through a fresh connection to the finished
        // file. The ASSERT macros can't be used in a function that returns a value, hence EXPECT
        // and an explicit -1.
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path);
        EXPECT_TRUE(db.ok());
        if (!db)
            return -1;
        // The names go into the SQL text as they are, so this is only for the fixed names the
        // tests use.
        EXPECT_TRUE(db->execute(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES ('new')").arg(table, column)).ok());
        return db->lastInsertRowId();
    }

    // The old file's rows as they were written, to show a failed rebuild changed nothing.
    QList<QList<QVariantList>> oldContent(const QString& path)
    {
        // Gone is in the old definition but not in the new one, so this suits old files and
        // backups, not a file rebuilt with newTables().
        return {rows(path, QStringLiteral("Things")), rows(path, QStringLiteral("Keep")),
                rows(path, QStringLiteral("Gone"))};
    }

private:
    // The engine's timeout from before the test, valid between SetUp() and TearDown().
    int m_busyTimeout = 0;
};

// No file, or the empty file a start killed while creating it leaves: nothing to keep, so a new database.
TEST_F(CreateDatabaseTest, NoFileOrAnEmptyOneMakesANewDatabaseWithoutQuestionOrBackup)
{
    for (const bool emptyFileThere : {false, true}) {
        SCOPED_TRACE(emptyFileThere ? "empty file" : "no file");
        // No answer is queued, since the rebuild is expected to run through without asking
        // anything.
        testsupport::ScriptedAnswers noQuestions;
        const QString path = dbPath();
        // Both rounds use the same path, so the database made in the first must go before the
        // second.
        QFile::remove(path);
        if (emptyFileThere)
            writeHomeFile(QFileInfo(path).fileName(), {});
        ASSERT_EQ(rebuild(fileSpec(newTables()), path), RebuildResult::Rebuilt);

        EXPECT_EQ(tableNames(path), (QStringList{"Added", "Database Info", "Keep", "Things"}));
        // The version is kept as the single row of this table, which is how a new file is known to
        // carry 290.
        EXPECT_EQ(rows(path, QStringLiteral("Database Info")), (QList<QVariantList>{{290}}));
        EXPECT_TRUE(rows(path, QStringLiteral("Things")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(data::backupPath(path)));
        EXPECT_EQ(tempEntries(), QStringList());
    }
}

// The folder's name holds dots, as ~/.local does: the backup must still lie beside the file.
TEST_F(CreateDatabaseTest, ExistingFileIsRebuiltWithItsRowsCarriedOver)
{
    testsupport::ScriptedAnswers noQuestions;
    ASSERT_TRUE(QDir(home()).mkpath(QStringLiteral(".data.d")));
    // A cut at the first dot of the whole path would fall inside the folder's name and put the
    // backup somewhere else.
    const QString path = homeFile(QStringLiteral(".data.d/ZELTO.MDB"));
    rebuildtest::writeOldFile(path);
    // Read before the rebuild, to be compared with the backup afterwards.
    const QList<QList<QVariantList>> before = oldContent(path);

    ASSERT_EQ(rebuild(fileSpec(newTables()), path), RebuildResult::Rebuilt);

    EXPECT_EQ(tableNames(path), (QStringList{"Added", "Database Info", "Keep", "Things"}));
    // ID, NAME (Text 5), WEIGHT (Double), RATIO (Integer), QTY, CODE (Text 3), FLAG (Integer), NOTE, EXTRA (new).
    const QList<QVariantList> things = rows(path, QStringLiteral("Things"));
    // The IDs 1, 2 and 5 come over with their gap, so the next new row gets 6 and not 4.
    ASSERT_EQ(things.size(), 3);
    // 13 characters repeated 30 times make 390, more than the 255 a Jet Text field can hold, so a
    // note cut at that limit would be noticed.
    const QString longNote = QStringLiteral("A long note. ").repeated(30);
    // The last value belongs to EXTRA, which the old table lacks; carried rows get 0 there, not
    // null.
    EXPECT_EQ(things[0], (QVariantList{1, "Alex", 12.5, 2, 7, "123", -1, longNote, 0}));
    EXPECT_EQ(things[1], (QVariantList{2, "Bo", 0.0, 4, QVariant(), QVariant(), 0, QVariant(), 0}));
    EXPECT_EQ(things[2],
              (QVariantList{5, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 0, QVariant(), 0}));
    // Carried counters stay valid and new rows go on after them.
    EXPECT_EQ(addRow(path, QStringLiteral("Things"), QStringLiteral("NAME")), 6);
    // The unchanged table was not copied: its counter had passed 3 and still has.
    EXPECT_EQ(rows(path, QStringLiteral("Keep")), (QList<QVariantList>{{1, "one"}, {2, "two"}}));
    // Two rows are left, with IDs 1 and 2. A counter set anew from them would give 3, so 4 shows
    // the old counter lived on.
    EXPECT_EQ(addRow(path, QStringLiteral("Keep"), QStringLiteral("LABEL")), 4);

    EXPECT_EQ(rows(path, QStringLiteral("Database Info")), (QList<QVariantList>{{290}}));
    const QString backup = homeFile(QStringLiteral(".data.d/ZELTO.BAK"));
    EXPECT_EQ(data::backupPath(path), backup);
    // The backup holds the old tables, Gone included, and the old version: it was taken before
    // anything was changed.
    EXPECT_EQ(oldContent(backup), before);
    EXPECT_EQ(versionOf(backup), 280);
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(CreateDatabaseTest, RebuildAtTheSameSchemaLeavesEveryTableUntouched)
{
    testsupport::ScriptedAnswers noQuestions;
    const QString path = dbPath();
    rebuildtest::writeOldFile(path);
    const QList<QList<QVariantList>> before = oldContent(path);

    // Old definition and old version number together, so there is nothing to convert and a copied
    // table would be needless work.
    ASSERT_EQ(rebuild(fileSpec(oldTables()), path, nullptr, 280), RebuildResult::Rebuilt);

    EXPECT_EQ(oldContent(path), before);
    EXPECT_EQ(addRow(path, QStringLiteral("Keep"), QStringLiteral("LABEL")), 4);
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(db.ok());
    // Rows alone would not reveal a table made again without its indexes, so these are counted
    // too.
    EXPECT_EQ(db->tableDef(QStringLiteral("Keep"))->indexes().size(), 2);
    // The old version table is dropped with the others and made again with one row.
    EXPECT_EQ(rows(path, QStringLiteral("Database Info")), (QList<QVariantList>{{280}}));
}

// An old table whose name differs from its definition's only in letter case is the same table.
TEST_F(CreateDatabaseTest, OldTableMatchesItsDefinitionWithoutRegardToCase)
{
    using enum data::FieldAdder;
    // Both definitions share this field list, so the case of the table's name is the only
    // difference between them.
    static constexpr data::FieldSpec kKeep[] = {{"ID", AddCounterField}, {"LABEL", AddTextField, 30}};
    static constexpr data::TableSpec kLowerCase[] = {{"keep", kKeep, {}, true}};
    static constexpr data::TableSpec kUpperCase[] = {{"KEEP", kKeep, {}, true}};
    testsupport::ScriptedAnswers noQuestions;
    const QString path = dbPath();
    ASSERT_EQ(rebuild(fileSpec(kLowerCase), path), RebuildResult::Rebuilt);
    EXPECT_EQ(addRow(path, QStringLiteral("keep"), QStringLiteral("LABEL")), 1);

    // If names were compared by case, keep would count as a table the new definition lacks and be
    // dropped, as Gone is elsewhere, and its row would be lost.
    ASSERT_EQ(rebuild(fileSpec(kUpperCase), path), RebuildResult::Rebuilt);
    EXPECT_EQ(rows(path, QStringLiteral("KEEP")), (QList<QVariantList>{{1, "new"}}));
}

// Starts from a main file beyond repair and a sound old backup beside it. Each test then changes
// one of the two files or the answers given.
class DamagedFileTest : public CreateDatabaseTest
{
protected:
    void SetUp() override
    {
        CreateDatabaseTest::SetUp();
        m_path = dbPath();
        m_backup = data::backupPath(m_path);
        rebuildtest::writeOldFile(m_backup);
        // Taken at once, before a rebuild can touch the backup, so tests can prove byte for byte
        // that it was left alone.
        m_backupBytes = bytesOf(m_backup);
        rebuildtest::writeWreckedFile(m_path);
    }

    // Expects the date already formatted, since its style depends on the file's definition.
    QString restoreText(const QString& date) const
    {
        return QStringLiteral("Database was corrupted beyond repair.\r\nA backup has been found dated: ") + date +
               QStringLiteral("\r\nWould you like to restore this copy?");
    }
    // Names the one file kept aside, where the damaged file now is.
    QString newDatabaseText() const
    {
        const QStringList aside = QDir(home()).entryList({QFileInfo(m_path).fileName() + QStringLiteral(".corrupt-*")});
        EXPECT_EQ(aside.size(), 1);
        return QStringLiteral("Database was corrupted beyond repair and should be recreated.\r\n"
                              "If you have a backup you should restore the file: ") +
               m_path + QStringLiteral("\r\nThe damaged file is kept as: ") + QDir(home()).filePath(aside.value(0)) +
               QStringLiteral("\r\n\r\nWould you like to create a new database?");
    }
    // Gives an empty path unless exactly one file was kept aside. bytesOf() then gives nothing,
    // and the comparison with the expected content fails.
    QString asideFile() const
    {
        const QStringList aside = QDir(home()).entryList({QFileInfo(m_path).fileName() + QStringLiteral(".corrupt-*")});
        return aside.size() == 1 ? QDir(home()).filePath(aside.front()) : QString();
    }
    // Puts other content in place of the wrecked file. It returns nothing because the ASSERT
    // macros need a void function.
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QString m_path;
    QString m_backup;
    QByteArray m_backupBytes;
};

TEST_F(DamagedFileTest, BackupRestoredOnYes)
{
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes);
    // The question shows the backup's time as it was asked; the rebuild then writes a new backup.
    const QDateTime changed = QFileInfo(m_backup).lastModified();
    ASSERT_EQ(rebuild(fileSpec(newTables()), m_path), RebuildResult::Rebuilt);

    // A single question: after Yes to the backup, the one about a new database must not follow.
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text, restoreText(vb::Format(vb::wallClock(changed), u"General Date")));
    EXPECT_EQ(script.calls()[0].style,
              dialogs::Buttons::YesNo | dialogs::Icon::Question | dialogs::DefaultButton::First);
    // The restored file does not stay as it was but goes through the normal rebuild: its three
    // rows are carried over and its version rises from 280 to 290.
    EXPECT_EQ(rows(m_path, QStringLiteral("Things")).size(), 3);
    EXPECT_EQ(versionOf(m_path), 290);
    // The backup now holds the restored file as it was before its rebuild.
    EXPECT_EQ(versionOf(m_backup), 280);
    // Only the old definition has Gone, so its row proves the backup was made before the tables
    // were converted.
    EXPECT_EQ(rows(m_backup, QStringLiteral("Gone")).size(), 1);
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(DamagedFileTest, NewDatabaseChosenLeavesTheBackupAlone)
{
    testsupport::ScriptedAnswers script;
    // The first answer declines the backup, which leads to the second question, about a new
    // database.
    script.answer(Answer::No).answer(Answer::Yes);
    ASSERT_EQ(rebuild(fileSpec(newTables()), m_path), RebuildResult::Rebuilt);

    ASSERT_EQ(script.calls().size(), 2u);
    EXPECT_EQ(script.calls()[1].text, newDatabaseText());
    EXPECT_TRUE(rows(m_path, QStringLiteral("Things")).isEmpty());
    EXPECT_EQ(versionOf(m_path), 290);
    // An empty new database must not push out the backup, which is now the user's last copy of the
    // data.
    EXPECT_EQ(bytesOf(m_backup), m_backupBytes);
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(DamagedFileTest, BothQuestionsDeclinedLeavesNoFile)
{
    testsupport::ScriptedAnswers script;
    script.answer(Answer::No).answer(Answer::No);
    ASSERT_EQ(rebuild(fileSpec(newTables()), m_path), RebuildResult::NotRebuilt);

    // The name is free because the damaged file was moved away, and with both questions declined
    // nothing takes its place.
    EXPECT_FALSE(QFileInfo::exists(m_path));
    EXPECT_EQ(bytesOf(m_backup), m_backupBytes);
    EXPECT_EQ(tempEntries(), QStringList());
    // The damaged file is kept aside, never deleted.
    EXPECT_EQ(QDir(home()).entryList({QStringLiteral("ZELTO.MDB.corrupt-*")}).size(), 1);
}

// Random bytes, or any other file that is no database, are beyond repair too: kept aside, and the backup offered.
TEST_F(DamagedFileTest, AFileThatIsNoDatabaseIsRestoredFromItsBackup)
{
    // A formula instead of random numbers gives the same bytes on each run: the first is 13, the
    // second (7919 + 13) % 251 = 151.
    QByteArray noise(8192, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    writeFile(noise);
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes);
    const QDateTime changed = QFileInfo(m_backup).lastModified();
    ASSERT_EQ(rebuild(fileSpec(newTables()), m_path), RebuildResult::Rebuilt);

    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text, restoreText(vb::Format(vb::wallClock(changed), u"General Date")));
    EXPECT_EQ(rows(m_path, QStringLiteral("Things")).size(), 3);
    EXPECT_EQ(versionOf(m_path), 290);
    EXPECT_EQ(bytesOf(asideFile()), noise) << "the file that was there is kept whole";
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(DamagedFileTest, AFileThatIsNoDatabaseWithoutBackupIsKeptAndTheUserToldWhere)
{
    ASSERT_TRUE(QFile::remove(m_backup));
    // A plain text file with a letter outside ASCII. It is compared as bytes later, so any
    // conversion of the text on the way would show.
    const QByteArray text = "Shopping: milk, bread, Škoda parts\n";
    writeFile(text);
    testsupport::ScriptedAnswers script;
    // With no backup the question about restoring is skipped, so this one No answers the question
    // about a new database and ends the run.
    script.answer(Answer::No);
    ASSERT_EQ(rebuild(fileSpec(newTables()), m_path), RebuildResult::NotRebuilt);

    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text, newDatabaseText());
    EXPECT_FALSE(QFileInfo::exists(m_path));
    EXPECT_EQ(bytesOf(asideFile()), text);
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(DamagedFileTest, WithoutBackupOnlyTheNewDatabaseQuestionIsAsked)
{
    ASSERT_TRUE(QFile::remove(m_backup));
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes);
    ASSERT_EQ(rebuild(fileSpec(newTables()), m_path), RebuildResult::Rebuilt);

    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text, newDatabaseText());
    // No backup appears either: the damaged file is kept under its own name and not passed off as
    // a sound copy.
    EXPECT_FALSE(QFileInfo::exists(m_backup));
    EXPECT_EQ(versionOf(m_path), 290);
}

// What the repair salvaged from a damaged file is rebuilt, but the backup keeps the last sound copy.
TEST_F(CreateDatabaseTest, SalvagedFileDoesNotReplaceTheBackup)
{
    const QString path = dbPath();
    const QString backup = data::backupPath(path);
    rebuildtest::writeOldFile(backup);
    const QByteArray backupBytes = bytesOf(backup);
    // Unlike the wrecked file, this one still has readable rows, so it is repaired and no restore
    // is offered.
    rebuildtest::writeDamagedFile(path);
    testsupport::ScriptedAnswers script;
    // Answers the box that reports the repair. There is nothing to choose in it.
    script.answer(dialogs::Answer::OK);

    ASSERT_EQ(rebuild(fileSpec(newTables()), path), RebuildResult::Rebuilt);
    // The salvaged file has lost rows, so copying it over the backup would destroy the only full
    // set.
    EXPECT_EQ(bytesOf(backup), backupBytes);
    EXPECT_EQ(rows(path, QStringLiteral("Keep")), (QList<QVariantList>{{1, "one"}, {2, "two"}}));
    EXPECT_EQ(versionOf(path), 290);
    const QStringList aside = QDir(home()).entryList({QStringLiteral("ZELTO.MDB.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    // The user is told what each table kept and lost, and where the damaged file is.
    ASSERT_EQ(script.calls().size(), 1u);
    const QString told = script.lastMessage();
    // How many rows survive is not fixed here, so the number is read from the rebuilt file and
    // then looked for in the message.
    const qint64 things = rows(path, QStringLiteral("Things")).size();
    EXPECT_TRUE(told.startsWith("The database file 'ZELTO.MDB' was damaged and has been repaired."))
        << told.toStdString();
    // The line breaks on both sides make sure this is the whole line, with no lost rows mentioned
    // after it.
    EXPECT_TRUE(told.contains("\r\nKeep: 2 rows kept\r\n")) << told.toStdString();
    // The lost count must begin with 1 to 9, so a report of 0 lost rows would not match. The kept
    // count is written by the locale, as larger numbers may have group separators.
    EXPECT_TRUE(told.contains(QRegularExpression(
        QStringLiteral("Things: %1 rows kept, [1-9][0-9]* could not be read").arg(QLocale().toString(things)))))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QDir::toNativeSeparators(homeFile(aside.first())) + ".")) << told.toStdString();
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(DamagedFileTest, RestoreQuestionShowsTheDateInTheFilesStyle)
{
    // Day 5 and month 3 are both valid as either, so a swapped order gives another date and not an
    // error. The afternoon hour shows whether the time is in the 12-hour form.
    const QDateTime changed(QDate(2004, 3, 5), QTime(14, 30), Qt::LocalTime);
    // The file's definition decides between short date and full date with time. Notes is given a
    // short format as well, yet its question shows the full form, 3/5/2004 2:30:00 PM.
    const struct
    {
        data::DatabaseFile file;
        QString shortDateFormat;
        QString shown;
    } cases[] = {
        {data::DatabaseFile::Movies, QStringLiteral("dd/mm/yyyy"), QStringLiteral("05/03/2004")},
        {data::DatabaseFile::Books, QStringLiteral("mm/dd/yyyy"), QStringLiteral("03/05/2004")},
        // Not yet set: the locale's order (month first here).
        {data::DatabaseFile::Music, QString(), QStringLiteral("03/05/2004")},
        {data::DatabaseFile::Notes, QStringLiteral("dd/mm/yyyy"), QStringLiteral("3/5/2004 2:30:00 PM")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const data::DatabaseFileSpec spec = data::databaseFileSpec(c.file);
        {
            // Qt sets a file's time only while the file is open. The block closes it again before
            // the rebuild reads the time.
            QFile backup(m_backup);
            ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
            ASSERT_TRUE(backup.setFileTime(changed, QFileDevice::FileModificationTime));
        }
        // The round before moved the damaged file aside, so without a new one there would be no
        // damage and no question.
        if (!QFileInfo::exists(m_path))
            rebuildtest::writeWreckedFile(m_path);
        testsupport::ScriptedAnswers script;
        // Declining both questions leaves the backup in place for the next round. Only the first
        // text is compared, since newDatabaseText() expects a single kept file.
        script.answer(Answer::No).answer(Answer::No);
        data::RebuildOptions options;
        options.shortDateFormat = c.shortDateFormat;
        EXPECT_EQ(data::CreateDatabase(spec, m_path, 290, options), RebuildResult::NotRebuilt);
        ASSERT_FALSE(script.calls().empty());
        EXPECT_EQ(script.calls()[0].text, restoreText(c.shown));
    }
}

TEST_F(CreateDatabaseTest, HookThatSaysNoWritesNothingBack)
{
    for (const RebuildStep hook : {RebuildStep::BeforeUpdate, RebuildStep::AfterUpdate}) {
        SCOPED_TRACE(data::rebuildStepName(hook));
        testsupport::ScriptedAnswers noQuestions;
        Probe probe;
        probe.stopAtHook = hook;
        // Each hook gets its own file, so the backup checked below can't be one left by the round
        // before.
        const QString path = dbPath(QStringLiteral("%1.MDB").arg(data::rebuildStepName(hook)));
        rebuildtest::writeOldFile(path);
        const QList<QList<QVariantList>> before = oldContent(path);
        EXPECT_EQ(rebuild(fileSpec(newTables()), path, &probe), RebuildResult::NotRebuilt);
        EXPECT_EQ(oldContent(path), before);
        EXPECT_EQ(versionOf(path), 280);
        EXPECT_EQ(oldContent(data::backupPath(path)), before); // the backup came before the hooks

        // The same probe on a path with no file: there a stopped rebuild must leave nothing at
        // all, not an empty or half-made database.
        const QString missing = dbPath(QStringLiteral("NEW%1.MDB").arg(data::rebuildStepName(hook)));
        EXPECT_EQ(rebuild(fileSpec(newTables()), missing, &probe), RebuildResult::NotRebuilt);
        EXPECT_FALSE(QFileInfo::exists(missing));
        EXPECT_EQ(tempEntries(), QStringList());
    }
}

TEST_F(CreateDatabaseTest, FailureIsReportedAndOnlyTheMainDatabaseShowsTheConstructionBox)
{
    // Used for both blocks. Its failure count is far from used up after the first, so the step
    // fails again in the second.
    Probe probe;
    probe.failAt = RebuildStep::ApplyTables;
    // The 3000 is the number of dao::Err::Generic, the Probe's default error.
    const QString report = QStringLiteral("Error in CreateDatabase: 3000\r\nInjected failure");
    {
        testsupport::ScriptedAnswers script;
        // Two boxes are expected: first the construction error, which the true in fileSpec() turns
        // on, then the general report.
        script.answer(Answer::OK).answer(Answer::OK);
        const QString path = dbPath(QStringLiteral("ZELTO.MDB"));
        rebuildtest::writeOldFile(path);
        EXPECT_EQ(rebuild(fileSpec(newTables(), true), path, &probe), RebuildResult::NotRebuilt);
        ASSERT_EQ(script.calls().size(), 2u);
        EXPECT_EQ(script.calls()[0].text,
                  QStringLiteral("Injected failure\r\nYou have encountered a database construction error"));
        EXPECT_EQ(script.calls()[0].style, dialogs::Style(dialogs::Buttons::OK));
        EXPECT_EQ(script.calls()[1].text, report);
        EXPECT_EQ(script.calls()[1].style, dialogs::Buttons::OK | dialogs::Icon::Critical);
    }
    {
        testsupport::ScriptedAnswers script;
        // Without that flag only the general report comes, so one answer is enough.
        script.answer(Answer::OK);
        const QString path = dbPath(QStringLiteral("NOTES.MDB"));
        rebuildtest::writeOldFile(path);
        EXPECT_EQ(rebuild(fileSpec(newTables()), path, &probe), RebuildResult::NotRebuilt);
        EXPECT_EQ(script.lastMessage(), report);
    }
}

// Every step of the three roads through the routine fails in turn; the file is always as it was.
TEST_F(CreateDatabaseTest, FailureAtAnyStepLeavesTheFileAsItWas)
{
    // A run without failures that collects the steps really taken, so a step added to the routine
    // is covered by the loop without a list to keep up here.
    Probe dryRun;
    const QString reference = dbPath(QStringLiteral("REFERENCE.MDB"));
    rebuildtest::writeOldFile(reference);
    // Read from the reference file before its rebuild. It serves for each file of the loop, as
    // writeOldFile() gives them the same rows.
    const QList<QList<QVariantList>> before = oldContent(reference);
    {
        testsupport::ScriptedAnswers noQuestions;
        ASSERT_EQ(rebuild(fileSpec(newTables()), reference, &dryRun), RebuildResult::Rebuilt);
    }
    // Guards against a loop that proves nothing: with an empty or short list of steps it would
    // pass without trying much.
    ASSERT_GE(dryRun.seen.size(), 15u);

    int n = 0;
    // The backup check below compares steps with >, so it counts on the values of RebuildStep
    // standing in the order the steps run. A failure at WriteBackup itself leaves no backup; a
    // failure at a later step does.
    for (const RebuildStep step : dryRun.seen) {
        SCOPED_TRACE(data::rebuildStepName(step));
        // A numbered file for each round, F1.MDB, F2.MDB and so on, so no backup from an earlier
        // round is there to mislead the check.
        const QString path = dbPath(QStringLiteral("F%1.MDB").arg(++n));
        rebuildtest::writeOldFile(path);
        testsupport::ScriptedAnswers script;
        script.answer(Answer::OK);
        Probe probe;
        probe.failAt = step;
        EXPECT_EQ(rebuild(fileSpec(newTables()), path, &probe), RebuildResult::NotRebuilt);
        EXPECT_EQ(oldContent(path), before);
        EXPECT_EQ(versionOf(path), 280);
        // The backup is written at its own step and only then.
        EXPECT_EQ(QFileInfo::exists(data::backupPath(path)), step > RebuildStep::WriteBackup);
        EXPECT_EQ(tempEntries(), QStringList());
    }
}

TEST_F(CreateDatabaseTest, FailureAtAnyStepOfANewFileLeavesNoFile)
{
    Probe dryRun;
    {
        testsupport::ScriptedAnswers noQuestions;
        // No file exists at this path, so the run takes the road for a new database and records
        // the steps of that road.
        ASSERT_EQ(rebuild(fileSpec(newTables()), dbPath(QStringLiteral("REFERENCE.MDB")), &dryRun),
                  RebuildResult::Rebuilt);
    }
    for (const RebuildStep step : dryRun.seen) {
        SCOPED_TRACE(data::rebuildStepName(step));
        const QString path = dbPath(QStringLiteral("%1.MDB").arg(data::rebuildStepName(step)));
        testsupport::ScriptedAnswers script;
        script.answer(Answer::OK);
        Probe probe;
        probe.failAt = step;
        EXPECT_EQ(rebuild(fileSpec(newTables()), path, &probe), RebuildResult::NotRebuilt);
        // The name must stay free: a half-made file would be taken for an existing database at the
        // next start.
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(tempEntries(), QStringList());
    }
}

TEST_F(DamagedFileTest, FailedRestoreLeavesTheBackupWhole)
{
    // The two steps between the user's Yes and the normal rebuild, where the backup is in use and
    // could come to harm.
    for (const RebuildStep step : {RebuildStep::RestoreBackup, RebuildStep::RepairRestored}) {
        SCOPED_TRACE(data::rebuildStepName(step));
        if (!QFileInfo::exists(m_path))
            rebuildtest::writeWreckedFile(m_path);
        testsupport::ScriptedAnswers script;
        // Yes accepts the backup, OK closes the report of the injected failure.
        script.answer(Answer::Yes).answer(Answer::OK);
        Probe probe;
        probe.failAt = step;
        EXPECT_EQ(rebuild(fileSpec(newTables()), m_path, &probe), RebuildResult::NotRebuilt);
        EXPECT_EQ(bytesOf(m_backup), m_backupBytes);
        EXPECT_EQ(tempEntries(), QStringList());
        // Clears whatever this round left at the path, so the next one starts from a freshly
        // wrecked file.
        QFile::remove(m_path);
    }
}

// Retry runs the failed step again and the rebuild goes on from there.
TEST_F(CreateDatabaseTest, FileInUseAsksRetryAndGoesOn)
{
    const QString path = dbPath();
    rebuildtest::writeOldFile(path);
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Retry);
    Probe probe;
    probe.failAt = RebuildStep::Compact;
    // The first try fails and the one after Retry passes. With the default count the box would
    // come back again.
    probe.failTimes = 1;
    // For this error the box shows a fixed text about another user, not the error's own
    // description. The next test uses FileLocked, whose description is shown as it is.
    probe.failure = {dao::Err::PermissionDenied, QStringLiteral("Test"), QStringLiteral("no access")};
    ASSERT_EQ(rebuild(fileSpec(newTables()), path, &probe), RebuildResult::Rebuilt);

    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text,
              QStringLiteral("The database is currently in use by someone else and cannot be updated, find out who "
                             "else is running the program and get them to close it.\r\n\r\n") +
                  kClickRetry);
    EXPECT_EQ(script.calls()[0].style,
              dialogs::Buttons::RetryCancel | dialogs::Icon::Exclamation | dialogs::DefaultButton::First);
    // One failed try and one repeated: Retry takes up the failed step again and not the whole
    // routine.
    EXPECT_EQ(std::count(probe.seen.begin(), probe.seen.end(), RebuildStep::Compact), 2);
    EXPECT_EQ(versionOf(path), 290);
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(CreateDatabaseTest, CancelInTheFileInUseBoxClosesTheProgram)
{
    const QString path = dbPath();
    rebuildtest::writeOldFile(path);
    const QList<QList<QVariantList>> before = oldContent(path);
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Cancel);
    Probe probe;
    // A late step, reached after the backup was written, so a cancel here leaves both the old file
    // and its backup.
    probe.failAt = RebuildStep::CopyBack;
    probe.failure = {dao::Err::FileLocked, QStringLiteral("Test"), QStringLiteral("The file is opened by another.")};
    // Distinct from NotRebuilt, so the caller can tell that the user chose to leave the program,
    // as the box offers.
    ASSERT_EQ(rebuild(fileSpec(newTables()), path, &probe), RebuildResult::CloseProgram);

    EXPECT_EQ(script.lastMessage(), QStringLiteral("The file is opened by another.\r\n\r\n") + kClickRetry);
    EXPECT_EQ(oldContent(path), before);
    EXPECT_TRUE(QFileInfo::exists(data::backupPath(path)));
    EXPECT_EQ(tempEntries(), QStringList());
}

// A busy file is not version 0: nothing starts until it can be read.
TEST_F(CreateDatabaseTest, FileHeldBeforeTheRebuildStopsItBeforeAnyChange)
{
    const QString path = dbPath();
    rebuildtest::writeOldFile(path);
    const QByteArray before = bytesOf(path);
    // Holds the file through a connection of its own, so the error comes from the engine and not
    // from a Probe.
    dao::Result<dao::Database> holder = dao::Engine::instance().openDatabase(path, true);
    ASSERT_TRUE(holder.ok());
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Cancel);
    ASSERT_EQ(rebuild(fileSpec(newTables()), path), RebuildResult::CloseProgram);
    // Only the ending is checked, as the beginning depends on which error the engine reports.
    EXPECT_TRUE(script.lastMessage().endsWith(kClickRetry));
    (void)holder->close();
    // Compared as bytes, and only after the holder is closed, so its open connection can't affect
    // the reading.
    EXPECT_EQ(bytesOf(path), before);
    // The rebuild stopped before the backup step, so an earlier backup, had there been one, would
    // not have been replaced.
    EXPECT_FALSE(QFileInfo::exists(data::backupPath(path)));
    EXPECT_EQ(tempEntries(), QStringList());
}

// A file that is not ours is never overwritten: a new database is made only once it is kept aside.
TEST_F(CreateDatabaseTest, FileThatIsNotOursIsKeptAsideWhenANewDatabaseIsChosen)
{
    const QByteArray letter = "Dear Sir, this is not a database.\n";
    const QString path = writeHomeFile(QStringLiteral("ZELTO.MDB"), letter);
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes);
    ASSERT_EQ(rebuild(fileSpec(newTables()), path), RebuildResult::Rebuilt);
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("Database was corrupted beyond repair and should")));
    EXPECT_TRUE(rows(path, QStringLiteral("Things")).isEmpty());
    const QStringList aside = QDir(home()).entryList({QStringLiteral("ZELTO.MDB.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(bytesOf(homeFile(aside.front())), letter);
    // The letter is kept aside but not made the backup, since a backup is later offered for
    // restoring as a database.
    EXPECT_FALSE(QFileInfo::exists(data::backupPath(path)));
    EXPECT_EQ(tempEntries(), QStringList());
}

// A settings key naming a file that is no database, where it is not the family's database file (the user's
// ~/.profile, a notes file, another program's live database with its journal): refused with a box naming the key and
// the file; the file is not moved, written or replaced, and nothing appears beside it.
TEST_F(CreateDatabaseTest, AFileThatIsNoDatabaseOutsideTheFamilysPlacesIsLeftAsItIs)
{
    QTemporaryDir elsewhereDir;
    const QDir elsewhere(elsewhereDir.path());
    QDir(home()).mkdir(QStringLiteral("sub"));
    // A file is set aside only if name and folder both fit and no journal lies beside it. Each
    // case breaks one or more of these conditions and must end in a refusal.
    const struct
    {
        const char* name;
        QDir folder;
        QStringList journal; // beside it
    } cases[] = {
        {".profile", elsewhere, {}},                   // not our name
        {"notes.txt", QDir(home()), {}},               // not our name, in the app home
        {"ZELTO.MDB", elsewhere, {}},                  // our name, in no folder of the family
        {"ZELTO.MDB", QDir(homeFile("sub")), {}},      // nor below the app home
        {"ZELTO.MDB", QDir(home()), {"-wal", "-shm"}}, // another program's live database
        {"ZELTO.MDB", QDir(home()), {"-journal"}},     // and one in the midst of a write
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.filePath(QString::fromLatin1(c.name)).toStdString());
        const QString path = c.folder.filePath(QString::fromLatin1(c.name));
        const QByteArray bytes = "export PATH=$HOME/bin:$PATH\n";
        // Returns nothing, so ASSERT_TRUE is allowed inside the lambda.
        const auto write = [](const QString& file, const QByteArray& content) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        };
        write(path, bytes);
        for (const QString& suffix : c.journal)
            write(path + suffix, "their journal " + suffix.toUtf8());
        // Hidden entries are included because .profile is one. Taken after the files are written,
        // the list shows any file added, renamed or removed by the rebuild.
        const QStringList before = c.folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        testsupport::ScriptedAnswers script;
        script.answer(Answer::OK);
        EXPECT_EQ(rebuild(fileSpec(newTables()), path), RebuildResult::NotRebuilt);

        ASSERT_EQ(script.calls().size(), 1u);
        // The user has to find the setting that names this file, so the box must give both the key
        // and the path.
        EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("TestDBPath")) && script.lastMessage().contains(path))
            << script.lastMessage().toStdString();
        // The file may be perfectly good for its own program, so the box must not call it
        // corrupted.
        EXPECT_FALSE(script.lastMessage().contains(QStringLiteral("corrupted")));
        EXPECT_EQ(bytesOf(path), bytes);
        for (const QString& suffix : c.journal)
            EXPECT_EQ(bytesOf(path + suffix), "their journal " + suffix.toUtf8());
        EXPECT_EQ(c.folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // The last two cases share folder and name. A journal left over from one would change what
        // the other tries.
        for (const QString& suffix : c.journal)
            QFile::remove(path + suffix);
        QFile::remove(path);
    }
}

// Beside the family's other database files, a file that carries the database's name is set aside as in the app home.
TEST_F(CreateDatabaseTest, AFileThatIsNoDatabaseBesideTheFamilysFilesIsKeptAside)
{
    QTemporaryDir familyDir;
    // In lower case on purpose: the name has to be recognised as the database's own without regard
    // to case.
    const QString path = QDir(familyDir.path()).filePath(QStringLiteral("zelto.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    testsupport::ScriptedAnswers script;
    script.answer(Answer::No);
    data::RebuildOptions options;
    // This list is what sets the folder apart from the foreign ones in the test before; without it
    // the file would be refused and left where it is.
    options.familyFolders = {home(), familyDir.path()};
    EXPECT_EQ(data::CreateDatabase(fileSpec(newTables()), path, 290, options), RebuildResult::NotRebuilt);
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("Database was corrupted beyond repair and should")));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QDir(familyDir.path()).entryList({QStringLiteral("zelto.mdb.corrupt-*")}).size(), 1);
}

TEST_F(CreateDatabaseTest, PasswordFileKeepsItsPasswordThroughTheRebuild)
{
    testsupport::ScriptedAnswers noQuestions;
    const QString connect = data::connectText(QString::fromLatin1(data::kDefaultDatabasePassword));
    const QString path = dbPath(QStringLiteral("DATAP.MDB"));
    rebuildtest::writeOldFile(path, connect);
    ASSERT_EQ(rebuild(fileSpec(newTables(), false, connect), path), RebuildResult::Rebuilt);

    // Opening without the password must fail. Reading the rows with it would not be enough, as a
    // file that lost its protection might open too.
    EXPECT_EQ(dao::Engine::instance().openDatabase(path).number(), dao::Err::BadPassword);
    EXPECT_EQ(rows(path, QStringLiteral("Things"), connect).size(), 3);
    EXPECT_EQ(versionOf(path, connect), 290);
    const QString backup = data::backupPath(path);
    // The backup holds the same private data, so it must ask for the password as well.
    EXPECT_EQ(dao::Engine::instance().openDatabase(backup).number(), dao::Err::BadPassword);
    EXPECT_EQ(versionOf(backup, connect), 280);
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST(BackupPath, CutsTheFileNameAtItsFirstDot)
{
    // The cut is at the first dot, not the last: A.B.MDB gives A.BAK. A name without a dot simply
    // gets the ending. OLD.BAK would come out as itself and be its own backup, so the ending is
    // added once more.
    const struct
    {
        const char* path;
        const char* backup;
    } cases[] = {
        {"/data/ZELTO.MDB", "/data/ZELTO.BAK"},
        {"/home/j.smith/.local/share/Zeltoplan/MOVIES.MDB", "/home/j.smith/.local/share/Zeltoplan/MOVIES.BAK"},
        {"/data/NOTES", "/data/NOTES.BAK"},
        {"/data/A.B.MDB", "/data/A.BAK"},
        {"ZELTO.MDB", "ZELTO.BAK"},
        {"/data/OLD.BAK", "/data/OLD.BAK.BAK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::backupPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.backup)) << c.path;
    // The lock file lies beside the database, with .ldb in place of its ending, as Jet names it.
    EXPECT_EQ(data::lockFileName(QStringLiteral("/tmp/cdbA1b2C3.TMP")), QStringLiteral("/tmp/cdbA1b2C3.ldb"));
}

// Every file of the register is made with all its tables, and a second rebuild finds none of them changed.
class RegisterTest : public CreateDatabaseTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(RegisterTest, BuildsEveryTableAndFindsThemUnchangedAfterwards)
{
    testsupport::ScriptedAnswers noQuestions;
    const data::DatabaseFileSpec spec = data::databaseFileSpec(data::DatabaseFile(GetParam()));
    const QString path = dbPath(spec.fileName);
    ASSERT_EQ(rebuild(spec, path), RebuildResult::Rebuilt);
    EXPECT_EQ(versionOf(path, spec.connect), 290);

    // Opened with the file's own connect text, as some files of the register have a password.
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path, false, false, spec.connect);
    ASSERT_TRUE(db.ok());
    dao::Result<dao::TableDefs> defs = db->tableDefs();
    ASSERT_TRUE(defs.ok());
    for (const data::TableSpec& table : spec.tables) {
        // Built from the specification alone, to be compared with the table that was really stored
        // in the file.
        const dao::Result<dao::TableDef> def = data::createTableDef(table, {});
        ASSERT_TRUE(def.ok());
        SCOPED_TRACE(def->name().toStdString());
        // During a rebuild the old tables stand under their set-aside names, and the comparison
        // looks for them there. The rename recreates that state for one table.
        ASSERT_TRUE(defs->rename(def->name(), data::setAsideName(def->name())).ok());
        // An error counts as changed, so a comparison that can't be made fails the test and
        // doesn't pass for an unchanged table.
        EXPECT_FALSE(data::TableDefChanged(*db, *def).valueOr(true));
        // Put back before the next table, so only one table at a time is out of place.
        ASSERT_TRUE(defs->rename(data::setAsideName(def->name()), def->name()).ok());
    }
    EXPECT_EQ(tempEntries(), QStringList());
}

// The range leaves out its end, so the parameter runs from 0 to DatabaseFileCount - 1, once per
// file.
INSTANTIATE_TEST_SUITE_P(AllFiles, RegisterTest, ::testing::Range(0, data::DatabaseFileCount), [](const auto& p) {
    const data::DatabaseFileSpec spec = data::databaseFileSpec(data::DatabaseFile(p.param));
    // GoogleTest allows only letters, digits and underscores in these names, so the part before
    // the dot is used: DATAJ.MDB gives DATAJ.
    return spec.fileName.section(u'.', 0, 0).toStdString();
});

TEST(Register, PasswordFilesAndTheirDifferences)
{
    const data::DatabaseFileSpec journal = data::databaseFileSpec(data::DatabaseFile::Journal);
    EXPECT_EQ(journal.fileName, QStringLiteral("DATAJ.MDB"));
    EXPECT_EQ(journal.connect, QStringLiteral(";pwd=QOVELDSN"));
    // A password passed in takes the place of the built-in one in the connect text.
    EXPECT_EQ(data::databaseFileSpec(data::DatabaseFile::Passwords, QStringLiteral("other")).connect,
              QStringLiteral(";pwd=other"));
    EXPECT_TRUE(data::databaseFileSpec(data::DatabaseFile::Notes).connect.isEmpty());
    EXPECT_TRUE(data::databaseFileSpec(data::DatabaseFile::Main).constructionErrorBox);
    EXPECT_FALSE(data::databaseFileSpec(data::DatabaseFile::Accounts).constructionErrorBox);
    // Counts the files that show a short date, adding 1 for each comparison that holds.
    int shortDate = 0;
    for (int f = 0; f < data::DatabaseFileCount; ++f)
        shortDate += data::databaseFileSpec(data::DatabaseFile(f)).backupDateStyle == data::BackupDateStyle::ShortDate;
    // Matches the three files whose restore question shows a bare date in the test above: Movies,
    // Books and Music.
    EXPECT_EQ(shortDate, 3);
    EXPECT_EQ(data::databaseFileSpec(data::DatabaseFile::Accounts).tables.front().name, "Accounts");
}

// Needs only a home folder for the settings file, so it leaves out the engine set-up of the
// rebuild fixtures.
class DatabasePasswordSetting : public testsupport::TempHomeTest
{
};

// The password of the two password files is a setting; the built-in value stands when it is missing or empty.
TEST_F(DatabasePasswordSetting, IsReadFromTheSettingsFileWithTheBuiltInDefault)
{
    const QString ini = homeFile(QStringLiteral("zeltoreminder.ini"));
    EXPECT_EQ(data::databasePasswordSetting(ini), QStringLiteral("QOVELDSN")); // no file
    // The key is there without a value. This counts as not set, so an empty line can't lead to
    // files without a password.
    writeHomeFile(QStringLiteral("zeltoreminder.ini"), "[Settings]\r\nDatabasePassword=\r\n");
    EXPECT_EQ(data::databasePasswordSetting(ini), QStringLiteral("QOVELDSN"));
    // The key is now written in lower case and still found, and the value keeps the space inside
    // it.
    writeHomeFile(QStringLiteral("zeltoreminder.ini"), "[Settings]\r\ndatabasepassword=family secret\r\n");
    EXPECT_EQ(data::databasePasswordSetting(ini), QStringLiteral("family secret"));
    // With no settings path at all the built-in value stands as well.
    EXPECT_EQ(data::databasePasswordSetting({}), QStringLiteral("QOVELDSN"));
}

} // namespace
