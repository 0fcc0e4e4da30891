#include "data/InitializeDatabases.h"

#include "GoldenListing.h"
#include "RebuildFixtures.h"
#include "SeedTestFiles.h"
#include "data/ContentStamp.h"
#include "data/DatabaseRegister.h"
#include "data/EngineIndexes.h"
#include "data/UnlockCatchUp.h"
#include "data/basDatabase.h"
#include "platform/IniFile.h"
#include "platform/dao/SecureFile.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <optional>

namespace {

using data::DatabaseFile;
using data::RebuildResult;

QString nameOf(DatabaseFile file)
{
    const std::string_view name = data::fileSchema(file).defaultFileName;
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Passes every call on to the real toolkit and writes down what was asked, as "create X", "compact X" and
// "version X"; a file given a forced result is not touched at all.
class RecordingToolkit final : public data::DatabaseToolkit
{
public:
    RecordingToolkit(const data::AppGlobals& globals, const QString& folder, data::KeptDataConnection kept = {})
        : m_real(globals, folder, std::move(kept))
    {
    }

    RebuildResult createDatabase(DatabaseFile file, const QString& path) override
    {
        calls << "create " + nameOf(file);
        if (forced.contains(file))
            return forced.value(file);
        const RebuildResult result = m_real.createDatabase(file, path);
        if (afterCreate)
            afterCreate(file);
        return result;
    }
    dao::Result<std::int16_t> databaseVersion(const QString& path) override
    {
        calls << "version " + QFileInfo(path).fileName();
        return m_real.databaseVersion(path);
    }
    void repairAndCompact(const QString& path) override
    {
        calls << "compact " + QFileInfo(path).fileName();
        m_real.repairAndCompact(path);
    }
    void setNewFileRows(NewFileRows rows) override { m_real.setNewFileRows(std::move(rows)); }

    QStringList calls;
    QMap<DatabaseFile, RebuildResult> forced;
    std::function<void(DatabaseFile)> afterCreate;

private:
    data::StandardDatabaseToolkit m_real;
};

class InitializeDatabasesTest : public seedtest::SeedTest
{
protected:
    void SetUp() override
    {
        SeedTest::SetUp();
        recorder = std::make_unique<RecordingToolkit>(globals, home());
    }

    data::InitializeOutcome initialize(bool passwordFilesLater = false, bool indexesLater = false,
                                       data::KeptDataConnection keptData = {})
    {
        data::InitializeOptions options;
        options.passwordFilesLater = passwordFilesLater;
        options.indexesLater = indexesLater;
        options.keptData = std::move(keptData);
        options.programFolder = home();
        options.now = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15));
        options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        options.toolkit = recorder.get();
        options.showBusy = [this](bool busy) { busyCalls.append(busy); };
        return data::InitializeDatabases(globals, options);
    }

    // A first start, then a clean slate for what the test watches.
    void startOnce()
    {
        const data::InitializeOutcome outcome = initialize();
        ASSERT_FALSE(outcome.closeProgram);
        ASSERT_TRUE(outcome.failures.isEmpty());
        recorder->calls.clear();
        busyCalls.clear();
    }

    std::int16_t versionOf(DatabaseFile file) const
    {
        const data::DatabaseFileSpec spec = data::databaseFileSpec(file);
        const dao::Result<std::int16_t> version = spec.isProtected()
                                                      ? data::GetProtectedDatabaseVersion(pathOf(file), spec.connect)
                                                      : data::GetDatabaseVersion(pathOf(file));
        EXPECT_TRUE(version.ok()) << nameOf(file).toStdString();
        return version.valueOr(-1);
    }

    void replaceWithForeignFile(DatabaseFile file) const
    {
        QFile::remove(pathOf(file));
        QFile f(pathOf(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Standard Jet DB, or anything else that is not one of ours\n");
    }

    // Row counts of every table that start-up seeds.
    QStringList seededCounts() const
    {
        const std::pair<DatabaseFile, const char*> tables[] = {
            {DatabaseFile::Accounts, "Setup"},    {DatabaseFile::Accounts, "tblInvoiceDetails"},
            {DatabaseFile::Accounts, "Bill"},     {DatabaseFile::Accounts, "Income"},
            {DatabaseFile::Accounts, "Accounts"}, {DatabaseFile::Main, "Setup"},
            {DatabaseFile::Contacts, "Contacts"}, {DatabaseFile::Contacts, "ContactData"},
            {DatabaseFile::Garden, "Garden"},     {DatabaseFile::Main, "PROFILE"},
            {DatabaseFile::Main, "ProfileData"},
        };
        QStringList counts;
        for (const auto& [file, table] : tables)
            counts << QStringLiteral("%1 %2 %3").arg(nameOf(file), table).arg(countOf(file, table));
        return counts;
    }

    std::unique_ptr<RecordingToolkit> recorder;
    QList<bool> busyCalls;
};

const QStringList kSeededAtFirstStart = {
    "ACCOUNTS.MDB Setup 1",    "ACCOUNTS.MDB tblInvoiceDetails 1", "ACCOUNTS.MDB Bill 1",
    "ACCOUNTS.MDB Income 1",   "ACCOUNTS.MDB Accounts 44",         "ZELTO.MDB Setup 1",
    "CONTACTS.MDB Contacts 2", "CONTACTS.MDB ContactData 1",       "GARDEN.MDB Garden 1",
    "ZELTO.MDB PROFILE 4",     "ZELTO.MDB ProfileData 1",
};

TEST_F(InitializeDatabasesTest, FirstStartCreatesEveryFileAtTheCurrentVersionThenSeedsThem)
{
    const data::InitializeOutcome outcome = initialize();

    EXPECT_FALSE(outcome.closeProgram);
    EXPECT_TRUE(outcome.failures.isEmpty());
    for (int i = 0; i < data::DatabaseFileCount; ++i)
        EXPECT_EQ(versionOf(DatabaseFile(i)), 290) << nameOf(DatabaseFile(i)).toStdString();
    EXPECT_EQ(seededCounts(), kSeededAtFirstStart);
    EXPECT_EQ(busyCalls, (QList<bool>{true, false}));
    EXPECT_FALSE(QFileInfo::exists(homeFile("NEWDB.MDB")));

    // The thirteen missing files in their order, each made once: none of them is rebuilt after.
    QStringList expected;
    for (const char* name : {"GARDEN", "BOOKS", "MOVIES", "MUSIC", "NOTES", "HOWTO", "RECIPE", "SPORTS", "CONTACTS",
                             "ACCOUNTS", "ZELTO", "DATAJ", "DATAP"})
        expected << QStringLiteral("create %1.MDB").arg(name);
    expected << "version ZELTO.MDB";
    EXPECT_EQ(recorder->calls, expected);
}

TEST_F(InitializeDatabasesTest, AFileMadeAtThisStartIsNotOpenedAgainForItsIndexes)
{
    // A file made with its indexes is not looked over for them once more: an index taken out right after the
    // making stays out until the next start.
    const auto indexes = [this] {
        auto db = dao::Engine::instance().openDatabase(pathOf(DatabaseFile::Main));
        QStringList names;
        (void)data::forEachRow(*db, "SELECT name FROM sqlite_schema WHERE name = 'engine_EVENTS_yearly'", {},
                               [&names](const dao::Recordset& rs) { names << rs.get("name").toString(); });
        return names;
    };
    recorder->afterCreate = [this](DatabaseFile file) {
        if (file != DatabaseFile::Main)
            return;
        auto db = dao::Engine::instance().openDatabase(pathOf(DatabaseFile::Main));
        ASSERT_TRUE(db && db->execute("DROP INDEX \"engine_EVENTS_yearly\"").ok());
    };
    ASSERT_FALSE(initialize().closeProgram);
    EXPECT_TRUE(indexes().isEmpty());
    recorder->afterCreate = {};
    ASSERT_FALSE(initialize().closeProgram);
    EXPECT_EQ(indexes(), QStringList{"engine_EVENTS_yearly"});
}

TEST_F(InitializeDatabasesTest, IndexesLeftForLaterAreMadeWhenTheCallerRunsThem)
{
    ASSERT_FALSE(initialize().closeProgram);
    const auto indexes = [this] {
        QStringList names;
        for (const DatabaseFile file : {DatabaseFile::Main, DatabaseFile::Accounts}) {
            auto db = dao::Engine::instance().openDatabase(pathOf(file));
            (void)data::forEachRow(*db, "SELECT name FROM sqlite_schema WHERE name LIKE 'engine_%' ORDER BY name", {},
                                   [&names](const dao::Recordset& rs) { names << rs.get("name").toString(); });
        }
        return names;
    };
    const QStringList all = indexes();
    ASSERT_TRUE(all.contains("engine_EVENTS_yearly"));
    for (const DatabaseFile file : {DatabaseFile::Main, DatabaseFile::Accounts}) {
        auto db = dao::Engine::instance().openDatabase(pathOf(file));
        for (const data::EngineIndexSpec& index : data::engineIndexes(file))
            ASSERT_TRUE(db->execute(QStringLiteral("DROP INDEX IF EXISTS \"%1\"")
                                        .arg(QString::fromUtf8(index.name.data(), qsizetype(index.name.size()))))
                            .ok());
    }
    ASSERT_TRUE(indexes().isEmpty());

    const data::InitializeOutcome outcome = initialize(false, true);
    ASSERT_FALSE(outcome.closeProgram);
    EXPECT_TRUE(indexes().isEmpty()) << "left for later";
    ASSERT_TRUE(outcome.makeIndexes);
    outcome.makeIndexes();
    EXPECT_EQ(indexes(), all);
}

// A new file is put in place once, complete with its default and sample rows: a start that ends right after it
// leaves no file without them, and no second write of each new file is needed.
TEST_F(InitializeDatabasesTest, FirstStartFilesAppearWithTheirRows)
{
    QStringList seenAtCreation;
    recorder->afterCreate = [&](DatabaseFile file) {
        for (const char* table : {"Setup", "tblInvoiceDetails", "Bill", "Income", "Accounts", "Contacts", "ContactData",
                                  "Garden", "PROFILE", "ProfileData"}) {
            const QString line = QStringLiteral("%1 %2 ").arg(nameOf(file), table);
            if (kSeededAtFirstStart.filter(line).size() == 1)
                seenAtCreation << line + QString::number(countOf(file, table));
        }
    };

    ASSERT_TRUE(initialize().failures.isEmpty());

    QStringList expected = kSeededAtFirstStart;
    expected.sort();
    seenAtCreation.sort();
    EXPECT_EQ(seenAtCreation, expected);
}

// The start may build its window while the password files' key is derived, and make those files after.
TEST_F(InitializeDatabasesTest, PasswordFilesLeftForLaterAreMadeWhenAskedOrAtTheNextStart)
{
    const auto laterFilesThere = [this] {
        return std::ranges::any_of(std::initializer_list<DatabaseFile>{DatabaseFile::Journal, DatabaseFile::Passwords,
                                                                       DatabaseFile::Contacts, DatabaseFile::Accounts,
                                                                       DatabaseFile::Garden},
                                   [this](DatabaseFile file) { return QFileInfo::exists(pathOf(file)); });
    };
    data::InitializeOutcome outcome = initialize(true);
    ASSERT_TRUE(outcome.failures.isEmpty()) << "the passes leave the files still to be made alone";
    ASSERT_TRUE(outcome.makePasswordFiles);
    EXPECT_FALSE(laterFilesThere());
    EXPECT_EQ(versionOf(DatabaseFile::Main), 290);
    // Every file the first start's window does not open waits with them; nothing is rebuilt in their place.
    EXPECT_EQ(recorder->calls, (QStringList{"create ZELTO.MDB", "version ZELTO.MDB"}));
    recorder->calls.clear();

    EXPECT_TRUE(outcome.makePasswordFiles());
    EXPECT_EQ(recorder->calls,
              (QStringList{"create GARDEN.MDB", "create BOOKS.MDB", "create MOVIES.MDB", "create MUSIC.MDB",
                           "create NOTES.MDB", "create HOWTO.MDB", "create RECIPE.MDB", "create SPORTS.MDB",
                           "create CONTACTS.MDB", "create ACCOUNTS.MDB", "create DATAJ.MDB", "create DATAP.MDB"}));
    EXPECT_EQ(seededCounts(), kSeededAtFirstStart) << "made later, with the rows they would have had";
    for (const DatabaseFile book : {DatabaseFile::Books, DatabaseFile::HowTo, DatabaseFile::Recipe})
        EXPECT_EQ(versionOf(book), 290);
    EXPECT_EQ(versionOf(DatabaseFile::Journal), 290);
    EXPECT_EQ(versionOf(DatabaseFile::Passwords), 290);
    EXPECT_FALSE(initialize(true).makePasswordFiles) << "nothing left to make";

    // A start that ended before making them leaves them missing; the next start makes them.
    ASSERT_TRUE(QFile::remove(pathOf(DatabaseFile::Journal)));
    ASSERT_TRUE(QFile::remove(pathOf(DatabaseFile::Passwords)));
    recorder->calls.clear();
    outcome = initialize();
    EXPECT_FALSE(outcome.makePasswordFiles);
    EXPECT_EQ(recorder->calls, (QStringList{"create DATAJ.MDB", "create DATAP.MDB", "version ZELTO.MDB"}));
    EXPECT_EQ(versionOf(DatabaseFile::Journal), 290);
    EXPECT_EQ(versionOf(DatabaseFile::Passwords), 290);

    // A record book gone missing later is made before the window: the window may show it.
    ASSERT_TRUE(QFile::remove(pathOf(DatabaseFile::Books)));
    recorder->calls.clear();
    outcome = initialize(true);
    EXPECT_FALSE(outcome.makePasswordFiles);
    EXPECT_EQ(recorder->calls, (QStringList{"create BOOKS.MDB", "version ZELTO.MDB"}));
    EXPECT_EQ(versionOf(DatabaseFile::Books), 290);

    // Cancel in a file-in-use question while making them closes the program.
    ASSERT_TRUE(QFile::remove(pathOf(DatabaseFile::Passwords)));
    recorder->forced.insert(DatabaseFile::Passwords, RebuildResult::CloseProgram);
    outcome = initialize(true);
    ASSERT_TRUE(outcome.makePasswordFiles);
    EXPECT_FALSE(outcome.makePasswordFiles());
}

TEST_F(InitializeDatabasesTest, FirstStartDerivesOneVaultKeyAndAnOrdinaryStartNone)
{
    dao::securefile::forgetKeys();
    const int before = dao::securefile::keyDerivationCount();
    startOnce();
    EXPECT_EQ(dao::securefile::keyDerivationCount(), before + 1) << "the two password files share one";
    dao::securefile::forgetKeys();
    initialize();
    EXPECT_EQ(dao::securefile::keyDerivationCount(), before + 1);
}

TEST_F(InitializeDatabasesTest, SecondStartOnlyReadsTheVersionAndAddsNothing)
{
    startOnce();
    initialize();
    EXPECT_EQ(recorder->calls, QStringList{"version ZELTO.MDB"});
    EXPECT_EQ(seededCounts(), kSeededAtFirstStart);
}

TEST_F(InitializeDatabasesTest, OneDeletedFileIsCreatedAloneAndAnOlderOtherFileIsNotUpgraded)
{
    startOnce();
    ASSERT_TRUE(QFile::remove(pathOf(DatabaseFile::Garden)));
    ASSERT_TRUE(data::SetDatabaseVersion(pathOf(DatabaseFile::Books), 280).ok());

    initialize();

    EXPECT_EQ(recorder->calls, (QStringList{"create GARDEN.MDB", "version ZELTO.MDB"}));
    EXPECT_EQ(versionOf(DatabaseFile::Garden), 290);
    EXPECT_EQ(versionOf(DatabaseFile::Books), 280);
    EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 1); // the sample rose comes back with its table
}

TEST_F(InitializeDatabasesTest, MissingMainFileIsMadeOnceAndTheFilesThatWereThereAreRebuilt)
{
    startOnce();
    ASSERT_TRUE(QFile::remove(pathOf(DatabaseFile::Main)));
    ASSERT_TRUE(QFile::remove(pathOf(DatabaseFile::Garden)));
    ASSERT_TRUE(data::SetDatabaseVersion(pathOf(DatabaseFile::Books), 280).ok());

    initialize();

    EXPECT_EQ(recorder->calls.filter("create ZELTO.MDB").size(), 1);
    EXPECT_EQ(recorder->calls.filter("create GARDEN.MDB").size(), 1);
    EXPECT_EQ(recorder->calls.filter("create ").size(), 13);
    EXPECT_EQ(recorder->calls.filter("compact ").size(), 9) << "neither new file";
    for (int i = 0; i < data::DatabaseFileCount; ++i)
        EXPECT_EQ(versionOf(DatabaseFile(i)), 290) << nameOf(DatabaseFile(i)).toStdString();
}

// A start killed while creating the files leaves empty ones: they are made anew, not reported as foreign.
TEST_F(InitializeDatabasesTest, EmptyFilesLeftByAnInterruptedStartAreCreated)
{
    startOnce();
    // First a book file alone (the missing-file pass), then the main file too (the full rebuild).
    for (const DatabaseFile emptied : {DatabaseFile::Garden, DatabaseFile::Main}) {
        SCOPED_TRACE(nameOf(emptied).toStdString());
        for (const DatabaseFile file : {DatabaseFile::Garden, emptied}) {
            QFile f(pathOf(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }

        initialize();

        EXPECT_EQ(versionOf(DatabaseFile::Garden), 290);
        EXPECT_EQ(versionOf(DatabaseFile::Main), 290);
        EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 1);
    }
}

// A start killed while writing a new file leaves its part file and no file under the name: the file is made again.
TEST_F(InitializeDatabasesTest, PartFileLeftByAnInterruptedStartIsMadeAgain)
{
    startOnce();
    ASSERT_TRUE(QFile::remove(pathOf(DatabaseFile::Garden)));
    writeHomeFile("GARDEN.MDB.part", "half a database");

    ASSERT_TRUE(initialize().failures.isEmpty());

    EXPECT_EQ(versionOf(DatabaseFile::Garden), 290);
    EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 1);
    EXPECT_FALSE(QFileInfo::exists(homeFile("GARDEN.MDB.part")));
}

TEST_F(InitializeDatabasesTest, MainFileBelowTheCurrentVersionRebuildsEveryFileAndKeepsTheirRows)
{
    startOnce();
    execute(DatabaseFile::Books, "INSERT INTO [BOOKS] ([TITLE]) VALUES (?)", {"Kept through the rebuild"});
    execute(DatabaseFile::Passwords, "INSERT INTO [PASSWORDS] ([ORGANISATION]) VALUES (?)", {"vault row"});
    ASSERT_TRUE(data::SetDatabaseVersion(pathOf(DatabaseFile::Main), 289).ok());

    initialize();

    EXPECT_EQ(recorder->calls.filter("create ").size(), 13);
    EXPECT_EQ(recorder->calls.filter("compact ").size(), 11);
    for (int i = 0; i < data::DatabaseFileCount; ++i)
        EXPECT_EQ(versionOf(DatabaseFile(i)), 290) << nameOf(DatabaseFile(i)).toStdString();
    EXPECT_EQ(rowsOf(DatabaseFile::Books, "SELECT [TITLE] FROM [BOOKS]").value(0).value("TITLE").toString(),
              "Kept through the rebuild");
    EXPECT_EQ(countOf(DatabaseFile::Passwords, "PASSWORDS"), 1);
    EXPECT_EQ(seededCounts(), kSeededAtFirstStart);
}

TEST_F(InitializeDatabasesTest, MainFileAboveTheCurrentVersionIsNotRebuilt)
{
    startOnce();
    ASSERT_TRUE(data::SetDatabaseVersion(pathOf(DatabaseFile::Main), 300).ok());
    initialize();
    EXPECT_EQ(recorder->calls, QStringList{"version ZELTO.MDB"});
}

// A diary file that is no database at all is kept aside and the user asked; declined, nothing is rebuilt over it.
TEST_F(InitializeDatabasesTest, MainFileThatIsNoDatabaseIsKeptAsideAndTheUserAskedOnce)
{
    startOnce();
    replaceWithForeignFile(DatabaseFile::Main);
    QFile::remove(homeFile("ZELTO.BAK"));
    const QByteArray before = readHomeFile("ZELTO.MDB");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);

    const data::InitializeOutcome outcome = initialize();

    EXPECT_EQ(recorder->calls, (QStringList{"create ZELTO.MDB", "version ZELTO.MDB"}));
    EXPECT_FALSE(QFileInfo::exists(pathOf(DatabaseFile::Main)));
    const QStringList aside = QDir(home()).entryList({QStringLiteral("ZELTO.MDB.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readHomeFile(aside.front()), before);
    EXPECT_TRUE(std::ranges::all_of(outcome.failures,
                                    [&](const data::SeedFailure& f) { return f.path == pathOf(DatabaseFile::Main); }));
    ASSERT_EQ(script.calls().size(), 1u) << "the question alone names the file";
    EXPECT_TRUE(script.lastMessage().startsWith("Database was corrupted beyond repair and should be recreated."));
    EXPECT_TRUE(script.lastMessage().contains(homeFile(aside.front())));
    EXPECT_EQ(busyCalls, (QList<bool>{true, false}));
}

// Any book's file that is no database goes to the same question at every start, with its backup offered.
TEST_F(InitializeDatabasesTest, BookFileThatIsNoDatabaseIsRestoredFromItsBackupAtStart)
{
    startOnce();
    execute(DatabaseFile::Movies, "INSERT INTO [MOVIES] ([TITLE]) VALUES ('Der Himmel über Berlin')");
    ASSERT_TRUE(QFile::copy(pathOf(DatabaseFile::Movies), homeFile("MOVIES.BAK")));
    replaceWithForeignFile(DatabaseFile::Movies);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);

    const data::InitializeOutcome outcome = initialize();

    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.calls().front().text.startsWith("Database was corrupted beyond repair.\r\nA backup has been "
                                                       "found dated: "))
        << script.calls().front().text.toStdString();
    EXPECT_EQ(countOf(DatabaseFile::Movies, "MOVIES"), 1);
    EXPECT_EQ(QDir(home()).entryList({QStringLiteral("MOVIES.MDB.corrupt-*")}).size(), 1);
    EXPECT_TRUE(outcome.failures.isEmpty());
}

// A start killed at the restore question (or the box closed, or No to a new file, or a full disk) leaves the damaged
// file aside and no file in its place: every start asks again, with the backup, and never makes an empty book in
// silence. Declined, the book says where its file went when it is opened.
TEST_F(InitializeDatabasesTest, AFileSetAsideIsAskedAboutAgainAtEveryStartUntilTheUserDecides)
{
    startOnce();
    execute(DatabaseFile::Movies, "INSERT INTO [MOVIES] ([TITLE]) VALUES ('Der Himmel über Berlin')");
    ASSERT_TRUE(QFile::copy(pathOf(DatabaseFile::Movies), homeFile("MOVIES.BAK")));
    // What the start that was killed at its question left.
    const QString aside = pathOf(DatabaseFile::Movies) + QStringLiteral(".corrupt-20261215-061500");
    ASSERT_TRUE(QFile::rename(pathOf(DatabaseFile::Movies), aside));
    const QString restoreQuestion = QStringLiteral("Database was corrupted beyond repair.\r\nA backup has been found");

    for (int start = 1; start <= 2; ++start) {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        script.answer(dialogs::Answer::No);
        const data::InitializeOutcome outcome = initialize();
        EXPECT_FALSE(outcome.closeProgram);
        ASSERT_EQ(script.calls().size(), 2u) << "start " << start;
        EXPECT_TRUE(script.calls()[0].text.startsWith(restoreQuestion)) << script.calls()[0].text.toStdString();
        EXPECT_TRUE(script.calls()[1].text.contains(QStringLiteral("The damaged file is kept as: ") + aside))
            << script.calls()[1].text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pathOf(DatabaseFile::Movies))) << "no empty book made in silence";
        EXPECT_TRUE(QFileInfo::exists(aside));
    }
    const dao::Result<dao::Database> opened = dao::Engine::instance().openDatabase(pathOf(DatabaseFile::Movies));
    EXPECT_EQ(opened.number(), dao::Err::FileNotFound);
    EXPECT_EQ(opened.error().description,
              QStringLiteral("The movies file was damaged and set aside as %1.").arg(aside));

    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    EXPECT_TRUE(initialize().failures.isEmpty());
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.calls()[0].text.startsWith(restoreQuestion));
    EXPECT_EQ(countOf(DatabaseFile::Movies, "MOVIES"), 1);

    // Answered: the next start asks nothing.
    testsupport::ScriptedAnswers none;
    EXPECT_TRUE(initialize().failures.isEmpty());
    EXPECT_TRUE(none.calls().empty());
}

// Without a backup the new-file question comes back until it is answered; Yes makes the book anew.
TEST_F(InitializeDatabasesTest, AFileSetAsideWithoutBackupIsMadeAnewOnlyWhenTheUserSaysSo)
{
    startOnce();
    QFile::remove(homeFile("MUSIC.BAK"));
    ASSERT_TRUE(QFile::rename(pathOf(DatabaseFile::Music), pathOf(DatabaseFile::Music) + ".corrupt-20261215-061500"));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    EXPECT_TRUE(initialize().failures.isEmpty());
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("Database was corrupted beyond repair and should")));
    EXPECT_EQ(versionOf(DatabaseFile::Music), 290);
    testsupport::ScriptedAnswers none;
    EXPECT_TRUE(initialize().failures.isEmpty());
    EXPECT_TRUE(none.calls().empty());
}

// The diary's key naming a file of the user's: refused once, with neither a rebuild nor a compaction of it.
TEST_F(InitializeDatabasesTest, AKeyNamingAFileOfTheUsersIsRefusedOnceAndTheFileLeftAlone)
{
    startOnce();
    QTemporaryDir elsewhere;
    const QString profile = QDir(elsewhere.path()).filePath(QStringLiteral(".profile"));
    QFile file(profile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("umask 022\n");
    file.close();
    globals.DataPath = profile;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);

    const data::InitializeOutcome outcome = initialize();

    EXPECT_FALSE(outcome.closeProgram);
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("DataPath")) && script.lastMessage().contains(profile))
        << script.lastMessage().toStdString();
    EXPECT_TRUE(recorder->calls.filter("compact").isEmpty()) << recorder->calls.join(u',').toStdString();
    QFile read(profile);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), "umask 022\n");
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".profile")});
}

TEST_F(InitializeDatabasesTest, DamagedMainFileGoesToTheRebuildsRepairQuestion)
{
    startOnce();
    rebuildtest::writeWreckedFile(pathOf(DatabaseFile::Main));
    const dao::Result<std::int16_t> damaged = data::GetDatabaseVersion(pathOf(DatabaseFile::Main));
    ASSERT_EQ(damaged.number(), dao::Err::Corrupt);
    EXPECT_TRUE(damaged.error().description.startsWith("The database file 'ZELTO.MDB' is damaged."))
        << damaged.error().description.toStdString();
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);

    const data::InitializeOutcome outcome = initialize();

    EXPECT_FALSE(outcome.closeProgram);
    ASSERT_FALSE(script.calls().empty());
    EXPECT_TRUE(script.calls().front().text.startsWith("Database was corrupted beyond repair and should be recreated."))
        << script.calls().front().text.toStdString();
    EXPECT_TRUE(script.calls().front().text.contains(pathOf(DatabaseFile::Main)));
    EXPECT_EQ(recorder->calls.filter("create ").size(), 13);
    EXPECT_EQ(versionOf(DatabaseFile::Main), 290);
    EXPECT_EQ(QDir(home()).entryList({QStringLiteral("ZELTO.MDB.corrupt-*")}).size(), 1);
    EXPECT_TRUE(outcome.failures.isEmpty());
}

// Stands for the connection the program keeps to its data file: opened once and reused, each use written down.
struct KeptForTest
{
    QStringList* log = nullptr;
    std::optional<dao::Database> db;
    int opened = 0;

    data::KeptDataConnection connection()
    {
        return {[this](const QString& path) -> dao::Result<dao::Database*> {
                    if (!db) {
                        dao::Result<dao::Database> made = dao::Engine::instance().openDatabase(path);
                        if (!made)
                            return made.error();
                        db = std::move(*made);
                        ++opened;
                    }
                    *log << "use kept";
                    return &*db;
                },
                [this] {
                    if (db)
                        (void)db->close();
                    db.reset();
                    *log << "forget kept";
                }};
    }
};

// The data file is opened once for the start's look at it (its version, its missing rows), and the connection is
// left open for the window's reads; a rebuild, and a file that does not read, drop it before anything is made.
TEST_F(InitializeDatabasesTest, TheKeptConnectionReadsAndSeedsTheDataFileAndIsDroppedBeforeARebuild)
{
    startOnce();
    KeptForTest kept;
    recorder = std::make_unique<RecordingToolkit>(globals, home(), kept.connection());
    kept.log = &recorder->calls;
    execute(DatabaseFile::Main, "DELETE FROM [Setup]");

    ASSERT_TRUE(initialize(false, false, kept.connection()).failures.isEmpty());

    // The version read, then the seeding, on one open.
    EXPECT_EQ(recorder->calls, (QStringList{"version ZELTO.MDB", "use kept", "use kept"}));
    EXPECT_EQ(kept.opened, 1);
    EXPECT_TRUE(kept.db.has_value()) << "left open for the window's reads";
    EXPECT_EQ(countOf(DatabaseFile::Main, "Setup"), 1) << "the missing row written through it";

    const auto droppedBeforeAnyFileIsMade = [&] {
        const QStringList& calls = recorder->calls;
        const qsizetype firstCreate = calls.indexOf(QRegularExpression(QStringLiteral("create .*")));
        ASSERT_GE(firstCreate, 0) << calls.join(u',').toStdString();
        EXPECT_GE(calls.indexOf("forget kept"), 0);
        EXPECT_LT(calls.indexOf("forget kept"), firstCreate) << calls.join(u',').toStdString();
        // The seeding after the rebuild reads the new file.
        EXPECT_EQ(calls.last(), "use kept") << calls.join(u',').toStdString();
        EXPECT_EQ(versionOf(DatabaseFile::Main), 290);
        EXPECT_EQ(seededCounts(), kSeededAtFirstStart);
    };
    {
        SCOPED_TRACE("an older data file");
        recorder->calls.clear();
        ASSERT_TRUE(data::SetDatabaseVersion(pathOf(DatabaseFile::Main), 289).ok());
        EXPECT_TRUE(initialize(false, false, kept.connection()).failures.isEmpty());
        droppedBeforeAnyFileIsMade();
    }
    {
        SCOPED_TRACE("a damaged data file");
        recorder->calls.clear();
        kept.connection().forget();
        rebuildtest::writeWreckedFile(pathOf(DatabaseFile::Main));
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        EXPECT_TRUE(initialize(false, false, kept.connection()).failures.isEmpty());
        droppedBeforeAnyFileIsMade();
        EXPECT_EQ(QDir(home()).entryList({QStringLiteral("ZELTO.MDB.corrupt-*")}).size(), 1);
    }
}

// A file found lacking none of its rows, and written by nobody since, is not opened again; one another program
// emptied, or one that did not open, is looked at again.
TEST_F(InitializeDatabasesTest, AFileFoundWholeIsNotOpenedAgainUntilItIsWritten)
{
    globals.IniPath = homeFile("zeltoreminder.ini");
    startOnce();
    const auto stamps = [this] {
        data::keepCheckedFiles();
        return platform::IniFile(globals.IniPath)
            .readString(u"Settings", u"SeedRowsChecked", {})
            .split(u' ', Qt::SkipEmptyParts);
    };
    const auto stampOf = [this](DatabaseFile file) { return data::contentStamp(pathOf(file)); };
    KeptForTest kept;
    recorder = std::make_unique<RecordingToolkit>(globals, home(), kept.connection());
    kept.log = &recorder->calls;
    // Files written this moment are looked at until their times have settled.
    EXPECT_TRUE(stamps().isEmpty());
    QThread::msleep(150);
    initialize(false, false, kept.connection());
    EXPECT_EQ(stamps().size(), 4);

    recorder->calls.clear();
    initialize(false, false, kept.connection());
    EXPECT_EQ(recorder->calls, (QStringList{"version ZELTO.MDB", "use kept"})) << "the data file's seeding left out";
    const QStringList whole = stamps();
    EXPECT_EQ(whole.size(), 4);

    execute(DatabaseFile::Garden, "DELETE FROM [Garden]");
    execute(DatabaseFile::Main, "DELETE FROM [Setup]");
    replaceWithForeignFile(DatabaseFile::Accounts);
    QThread::msleep(150);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);
    const QString foreign = stampOf(DatabaseFile::Accounts);
    ASSERT_FALSE(foreign.isEmpty());
    recorder->calls.clear();
    EXPECT_EQ(initialize(false, false, kept.connection()).failures.size(), 1);
    EXPECT_EQ(recorder->calls.count("use kept"), 2) << "the data file's version, then its seeding";
    EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 1);
    EXPECT_EQ(countOf(DatabaseFile::Main, "Setup"), 1);
    // Only the untouched contacts file keeps its stamp: the two seeded ones were written, the foreign one failed.
    EXPECT_EQ(stamps(), QStringList{stampOf(DatabaseFile::Contacts)});
    EXPECT_TRUE(whole.contains(stampOf(DatabaseFile::Contacts)));
    EXPECT_FALSE(stamps().contains(foreign));
}

TEST_F(InitializeDatabasesTest, AccountsFileThatCannotBeOpenedLeavesTheOtherStepsToRun)
{
    startOnce();
    replaceWithForeignFile(DatabaseFile::Accounts);
    execute(DatabaseFile::Main, "DELETE FROM [Setup]");
    execute(DatabaseFile::Garden, "DELETE FROM [Garden]");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);

    const data::InitializeOutcome outcome = initialize();

    // Kept aside, no new file wanted: ACCOUNTS.MDB, opened once for its default rows and its chart, failed once,
    // and only the question named it.
    ASSERT_EQ(outcome.failures.size(), 1);
    EXPECT_EQ(outcome.failures.front().path, pathOf(DatabaseFile::Accounts));
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.lastMessage().contains(pathOf(DatabaseFile::Accounts)));
    EXPECT_EQ(countOf(DatabaseFile::Main, "Setup"), 1);
    EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 1);
    EXPECT_EQ(busyCalls, (QList<bool>{true, false}));
}

TEST_F(InitializeDatabasesTest, FileWhoseCreationFailedIsNotReportedAgain)
{
    // The rebuild reports its own failure; the steps that then cannot open the file stay quiet about it.
    recorder->forced.insert(DatabaseFile::Accounts, RebuildResult::NotRebuilt);

    const data::InitializeOutcome outcome = initialize();

    EXPECT_FALSE(QFileInfo::exists(pathOf(DatabaseFile::Accounts)));
    EXPECT_FALSE(outcome.failures.isEmpty());
    EXPECT_EQ(countOf(DatabaseFile::Contacts, "Contacts"), 2); // and the other files are seeded
}

TEST_F(InitializeDatabasesTest, CancelInTheFileInUseQuestionEndsEverything)
{
    recorder->forced.insert(DatabaseFile::Contacts, RebuildResult::CloseProgram);

    const data::InitializeOutcome outcome = initialize();

    EXPECT_TRUE(outcome.closeProgram);
    EXPECT_EQ(recorder->calls.last(), "create CONTACTS.MDB");
    EXPECT_FALSE(QFileInfo::exists(pathOf(DatabaseFile::Accounts)));
    EXPECT_FALSE(QFileInfo::exists(pathOf(DatabaseFile::Main)));
    EXPECT_EQ(busyCalls, (QList<bool>{true, false}));
}

// Everything a file holds, table by table: the engine's schema (tables and every index, the engine's own among
// them), then each table's rows in order, the catalogue's and the counters' included.
QStringList contentsOf(DatabaseFile file, const QString& path)
{
    dao::Result<dao::Database> db =
        dao::Engine::instance().openDatabase(path, dao::OpenOptions{.connect = data::databaseFileSpec(file).connect});
    EXPECT_TRUE(db.ok()) << path.toStdString();
    if (!db)
        return {};
    const auto rows = [&](const QString& sql) {
        QStringList lines;
        dao::Result<dao::Recordset> rs = db->openRecordset(sql, dao::RecordsetType::Snapshot);
        EXPECT_TRUE(rs.ok()) << sql.toStdString();
        for (bool more = rs && rs->recordCount() > 0 && rs->moveFirst().ok(); more && !rs->eof();
             more = rs->moveNext().ok()) {
            QStringList values;
            for (int i = 0; i < rs->fieldCount(); ++i)
                values << rs->value(i).valueOr(QVariant()).toString();
            lines << values.join(u'|');
        }
        return lines;
    };
    QStringList lines = rows("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name");
    for (const QString& table : rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"))
        lines << "== " + table << rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    return lines;
}

TEST_F(InitializeDatabasesTest, FirstStartFilesEqualThoseOfTheCreateThenRebuildPath)
{
    startOnce();

    // The longer way in a folder of its own: every file created, then all rebuilt and compacted because
    // ZELTO.MDB reads as older, then seeded.
    ASSERT_TRUE(QDir(home()).mkpath("rebuilt"));
    data::AppGlobals first = globals;
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto file = DatabaseFile(i);
        globals.databasePath(file) = homeFile("rebuilt/" + nameOf(file));
        createFile(file);
    }
    ASSERT_TRUE(data::SetDatabaseVersion(pathOf(DatabaseFile::Main), 0).ok());
    const data::InitializeOutcome outcome = initialize();
    ASSERT_TRUE(outcome.failures.isEmpty());
    ASSERT_EQ(recorder->calls.filter("compact ").size(), 11) << "the long way was taken";

    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto file = DatabaseFile(i);
        SCOPED_TRACE(nameOf(file).toStdString());
        const QStringList direct = contentsOf(file, first.databasePath(file));
        const QStringList rebuilt = contentsOf(file, pathOf(file));
        ASSERT_GT(direct.size(), 2);
        QStringList onlyDirect, onlyRebuilt;
        std::ranges::set_difference(direct, rebuilt, std::back_inserter(onlyDirect));
        std::ranges::set_difference(rebuilt, direct, std::back_inserter(onlyRebuilt));
        EXPECT_EQ(direct, rebuilt) << "made directly only:\n"
                                   << onlyDirect.join("\n").toStdString() << "\nrebuilt only:\n"
                                   << onlyRebuilt.join("\n").toStdString();
    }
}

// Every file of a first start, schema and rows, as first-start-contents.txt recorded them when the files were still
// made statement by statement in a copy on disk: a faster way of making them must make the same files, and so must
// the start that makes some of them once its window shows, after it has set the display format.
TEST_F(InitializeDatabasesTest, FirstStartFilesEqualTheRecordedContents)
{
    QFile recorded(golden::dataFile(QStringLiteral("first-start-contents.txt")));
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList expected = QString::fromUtf8(recorded.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(expected.size(), 1000);

    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "files made once the window shows" : "every file made at once");
        for (int i = 0; i < data::DatabaseFileCount; ++i)
            QFile::remove(pathOf(DatabaseFile(i)));
        const data::InitializeOutcome outcome = initialize(later);
        ASSERT_TRUE(outcome.failures.isEmpty());
        if (later) {
            ASSERT_TRUE(outcome.makePasswordFiles);
            globals.DateDisplay = QStringLiteral("yyyy-mm-dd");
            ASSERT_TRUE(outcome.makePasswordFiles());
        }
        QStringList built;
        for (int i = 0; i < data::DatabaseFileCount; ++i) {
            const auto file = DatabaseFile(i);
            built << "==== " + nameOf(file);
            for (QString line : contentsOf(file, pathOf(file)))
                built << line.replace(home(), "<home>").replace("\r", "\\r").replace("\n", "\\n");
        }
        QStringList missing, extra;
        QStringList builtSorted = built, expectedSorted = expected;
        builtSorted.sort();
        expectedSorted.sort();
        std::ranges::set_difference(expectedSorted, builtSorted, std::back_inserter(missing));
        std::ranges::set_difference(builtSorted, expectedSorted, std::back_inserter(extra));
        EXPECT_EQ(built, expected) << "recorded only:\n"
                                   << missing.mid(0, 10).join("\n").toStdString() << "\nbuilt only:\n"
                                   << extra.mid(0, 10).join("\n").toStdString();
    }
}

// ---- The files as built, against the listing transcribed from the table definitions ----

// Field and index lines of one file as its TableDefs give them, in the golden listing's format.
QStringList dumpFile(DatabaseFile file, const QString& path)
{
    const QString f = nameOf(file);
    dao::Result<dao::Database> db =
        dao::Engine::instance().openDatabase(path, dao::OpenOptions{.connect = data::databaseFileSpec(file).connect});
    EXPECT_TRUE(db.ok()) << path.toStdString();
    if (!db)
        return {};
    dao::Result<dao::TableDefs> defs = db->tableDefs();
    EXPECT_TRUE(defs.ok());
    if (!defs)
        return {};
    QStringList lines;
    for (const dao::TableDef& table : *defs) {
        if (table.isSystem() || table.name() == data::kVersionTable)
            continue;
        for (const dao::Field& field : table.fields()) {
            lines << golden::render(golden::FieldLine{
                f, table.name(), field.ordinalPosition() + 1, field.name(), field.type(),
                field.type() == dao::DataType::Text ? field.size() : 0, field.allowZeroLength(), field.required(),
                field.defaultValue(), field.isCounter() ? dao::FieldAttr::AutoIncrField : 0});
        }
        for (const dao::Index& index : table.indexes()) {
            QStringList fields;
            for (const dao::IndexField& field : index.fields())
                fields << field.name + (field.descending ? " descending" : " ascending");
            lines << golden::render(golden::IndexLine{f, table.name(), index.name(), index.primary(), index.unique(),
                                                      index.required(), index.ignoreNulls(), fields});
        }
    }
    return lines;
}

// The golden listing's field and index lines; file and table lines say nothing a database file keeps.
QStringList goldenFieldsAndIndexes()
{
    QStringList lines;
    for (const golden::Line& line : golden::read()) {
        if (line.text.section(" | ", 1, 1) != "file" && line.text.section(" | ", 2, 2) != "table")
            lines << line.text;
    }
    return lines;
}

TEST_F(InitializeDatabasesTest, BuiltFilesMatchTheGoldenListing)
{
    startOnce();
    QStringList built;
    for (int i = 0; i < data::DatabaseFileCount; ++i)
        built << dumpFile(DatabaseFile(i), pathOf(DatabaseFile(i)));
    QStringList golden = goldenFieldsAndIndexes();
    ASSERT_GT(golden.size(), 900);
    // A file lists its tables by name, the golden listing in creation order; every line carries its place.
    built.sort();
    golden.sort();
    QStringList missing;
    QStringList extra;
    std::ranges::set_difference(golden, built, std::back_inserter(missing));
    std::ranges::set_difference(built, golden, std::back_inserter(extra));
    EXPECT_TRUE(missing.isEmpty()) << "not built as listed:\n" << missing.mid(0, 5).join("\n").toStdString();
    EXPECT_TRUE(extra.isEmpty()) << "built but not listed:\n" << extra.mid(0, 5).join("\n").toStdString();
}

} // namespace

namespace {

TEST_F(InitializeDatabasesTest, ProtectedFilesLockedByTheAdminPasswordAreLeftUntouchedByTheRebuild)
{
    startOnce();
    QMap<DatabaseFile, QByteArray> locked;
    for (const DatabaseFile file : {DatabaseFile::Passwords, DatabaseFile::Journal}) {
        dao::securefile::ReadResult read = dao::securefile::read(pathOf(file), globals.DatabasePassword);
        ASSERT_EQ(read.error, 0);
        QFile::remove(pathOf(file));
        ASSERT_EQ(dao::securefile::write(pathOf(file), QStringLiteral("ADMIN KEY"), read.plain), 0);
        QFile f(pathOf(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        locked.insert(file, f.readAll());
    }
    ASSERT_TRUE(data::SetDatabaseVersion(pathOf(DatabaseFile::Main), 289).ok());
    testsupport::ScriptedAnswers quiet; // no message expected

    const data::InitializeOutcome outcome = initialize();

    EXPECT_FALSE(outcome.closeProgram);
    EXPECT_TRUE(outcome.failures.isEmpty());
    EXPECT_EQ(recorder->calls.filter("create ").size(), 11) << recorder->calls.join(", ").toStdString();
    for (auto it = locked.cbegin(); it != locked.cend(); ++it) {
        QFile f(pathOf(it.key()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), it.value()) << nameOf(it.key()).toStdString();
    }
}

// What the rebuild skipped on a locked file is done at the first unlock: the file reaches this version though
// ZELTO.MDB, whose version decides rebuilds at start-up, is already there.
TEST_F(InitializeDatabasesTest, AProtectedFileLockedAtTheUpgradeIsBroughtUpToDateAtItsUnlock)
{
    startOnce();
    const QString adminKey = QStringLiteral("ADMIN KEY");
    for (const DatabaseFile file : {DatabaseFile::Passwords, DatabaseFile::Journal}) {
        const QString connect = data::databaseFileSpec(file, globals.DatabasePassword).connect;
        ASSERT_TRUE(data::SetProtectedDatabaseVersion(pathOf(file), 289, connect).ok());
        dao::securefile::ReadResult read = dao::securefile::read(pathOf(file), globals.DatabasePassword);
        ASSERT_EQ(read.error, 0);
        QFile::remove(pathOf(file));
        ASSERT_EQ(dao::securefile::write(pathOf(file), adminKey, read.plain), 0);
    }
    ASSERT_TRUE(data::SetDatabaseVersion(pathOf(DatabaseFile::Main), 289).ok());
    const data::AppGlobals saved = data::appGlobals();
    {
        testsupport::ScriptedAnswers quiet;
        ASSERT_TRUE(initialize().failures.isEmpty());
    }
    ASSERT_EQ(data::GetDatabaseVersion(pathOf(DatabaseFile::Main)).valueOr(0), data::CurrentDbVersion);

    data::appGlobals() = globals;
    data::appGlobals().DatabasePassword = adminKey;
    data::runUnlockCatchUp();
    for (const DatabaseFile file : {DatabaseFile::Passwords, DatabaseFile::Journal})
        EXPECT_EQ(versionOf(file), data::CurrentDbVersion) << nameOf(file).toStdString();
    data::runUnlockCatchUp(); // done once: nothing is left queued
    data::appGlobals() = saved;
}

} // namespace
