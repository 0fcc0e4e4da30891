#include "startup/Startup.h"

#include "StartupFixture.h"
#include "common/BlankRowNotes.h"
#include "data/CardLinks.h"
#include "data/ContactOrderKeys.h"
#include "data/Globals.h"
#include "data/SchemaLinks.h"
#include "platform/dao/Dao.h"
#include "platform/dao/SecureFile.h"
#include "startup/StandInRecords.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using startup::Startup;

class StartupForm : public startuptest::StartupFixture
{
protected:
    // What the start-up asked of the main window and its neighbours, in order.
    struct Calls
    {
        bool printerSetBeforeMainWindow = false;
        int diaryPasses = 0;
        std::vector<std::pair<int, bool>> disabledButtons;
        int calendars = 0;
        bool mainWindowShownBeforeCalendar = false;
        int shownSteps = 0;
        bool mainWindowShownBeforeSteps = false;
        int booksChanged = 0;
        // Each call of protectedFilesPreparing, with whether the window was shown and the two files there.
        std::vector<std::tuple<bool, bool, bool>> preparing;
    };

    // Loads the start-up form, the user answering the one message it shows; that message.
    QString toldAtStart(dialogs::Answer answer = dialogs::Answer::OK)
    {
        testsupport::ScriptedAnswers script;
        script.answer(answer);
        Calls calls;
        Startup splash(hooks(calls));
        EXPECT_EQ(splash.Load(), Startup::LoadResult::Continue);
        EXPECT_EQ(script.calls().size(), 1u);
        return script.lastMessage();
    }

    startup::StartupHooks hooks(Calls& calls)
    {
        return {
            .loadMainWindow =
                [this, &calls] {
                    calls.printerSetBeforeMainWindow = data::appGlobals().PrinterPresent;
                    return &mainWindow;
                },
            .disableButtons = [&calls](int count, bool enabled) { calls.disabledButtons.emplace_back(count, enabled); },
            .showCalendar =
                [this, &calls] {
                    ++calls.calendars;
                    calls.mainWindowShownBeforeCalendar = mainWindow.isVisible();
                },
            .printerPresent = [] { return true; },
            .shown =
                [this, &calls] {
                    ++calls.shownSteps;
                    calls.mainWindowShownBeforeSteps = mainWindow.isVisible();
                },
            .diaryPasses = [&calls] { ++calls.diaryPasses; },
            .booksChanged = [&calls] { ++calls.booksChanged; },
            .protectedFilesPreparing =
                [this, &calls](bool preparing) {
                    const data::AppGlobals& g = data::appGlobals();
                    calls.preparing.emplace_back(preparing, mainWindow.isVisible(),
                                                 QFileInfo(g.DataPDBPath).isFile() &&
                                                     QFileInfo(g.DataJDBPath).isFile());
                },
            .programFolder = home(),
        };
    }

    QWidget mainWindow;
};

TEST_F(StartupForm, FirstStartOnAnEmptyHomeMakesTheFilesThenShowsTheMainWindowAfterThePause)
{
    Calls calls;
    Startup splash(hooks(calls));
    ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);

    const data::AppGlobals& g = data::appGlobals();
    EXPECT_EQ(g.IniPath, iniPath());
    QStringList pathKeys = iniKeys("Settings");
    EXPECT_TRUE(pathKeys.removeOne("HomeFolder")) << "the folder the settings file belongs to";
    EXPECT_EQ(pathKeys.size(), 13);
    // The two password files wait for their slow key until the main window is on screen, and the files the first
    // start's window does not open wait with them.
    QStringList later{g.DataPDBPath, g.DataJDBPath};
    for (const data::DatabaseFile book :
         {data::DatabaseFile::Books, data::DatabaseFile::Movies, data::DatabaseFile::Music, data::DatabaseFile::Notes,
          data::DatabaseFile::HowTo, data::DatabaseFile::Recipe, data::DatabaseFile::Sports, data::DatabaseFile::Garden,
          data::DatabaseFile::Contacts, data::DatabaseFile::Accounts})
        later << g.databasePath(book);
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const QString path = g.databasePath(static_cast<data::DatabaseFile>(i));
        EXPECT_EQ(QFileInfo(path).isFile(), !later.contains(path)) << path.toStdString();
        // Written relative to the program folder, so that a copy of the folder keeps to its own files.
        EXPECT_EQ(ini(pathKeys.value(i)), QFileInfo(path).fileName());
    }
    EXPECT_EQ(QFileInfo(g.DataPath).fileName(), "ZELTO.MDB");
    EXPECT_FALSE(g.ShortDateFormat.isEmpty());
    EXPECT_EQ(g.DateDisplay, g.ShortDateFormat) << "no DateDisplay key";
    EXPECT_EQ(g.DefaultBackColour, "-2147483633");
    EXPECT_TRUE(g.PrinterPresent);
    EXPECT_TRUE(calls.printerSetBeforeMainWindow);

    // Loaded but hidden behind the splash until the pause ends.
    EXPECT_EQ(splash.mainWindow(), &mainWindow);
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.splashPending());
    EXPECT_EQ(calls.diaryPasses, 0);

    // What needs every file (the accounts' one-off move) waits for them.
    QStringList missingWhenToldMade;
    int toldMade = 0;
    QObject::connect(&splash, &Startup::filesMade, [&] {
        ++toldMade;
        for (const QString& path : later) {
            if (!QFileInfo(path).isFile())
                missingWhenToldMade << path;
        }
    });
    splash.LoadZelto();
    EXPECT_FALSE(splash.splashPending()) << "runs once";
    EXPECT_EQ(calls.diaryPasses, 1);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(calls.calendars, 0) << "CalendarStart is off by default at start";
    EXPECT_TRUE(calls.disabledButtons.empty());
    EXPECT_EQ(calls.shownSteps, 0) << "the steps that change nothing shown wait for the window";
    QCoreApplication::processEvents();
    for (const QString& path : later)
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_EQ(toldMade, 1);
    EXPECT_EQ(calls.shownSteps, 1);
    EXPECT_TRUE(calls.mainWindowShownBeforeSteps);
    EXPECT_TRUE(missingWhenToldMade.isEmpty()) << missingWhenToldMade.join(", ").toStdString();
}

// The password files' slow key is derived once the window is on screen, and once for both files: derived while the
// start builds its window, its memory held up the start's own.
TEST_F(StartupForm, AFirstStartDerivesThePasswordFilesKeyOnceItsWindowIsShown)
{
    namespace sf = dao::securefile;
    sf::forgetKeys();
    const int derived = sf::keyDerivationCount();
    Calls calls;
    Startup splash(hooks(calls));
    ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
    EXPECT_EQ(sf::keyDerivationCount(), derived) << "no key before the window";
    splash.LoadZelto();
    QCoreApplication::processEvents();
    EXPECT_EQ(sf::keyDerivationCount(), derived + 1);
    // The window's Passwords and Journal buttons say "being prepared" from its show, and work once the files are made.
    using Told = std::tuple<bool, bool, bool>;
    EXPECT_EQ(calls.preparing, (std::vector<Told>{{true, false, false}, {false, true, true}}));
    const data::AppGlobals& g = data::appGlobals();
    for (const QString& path : {g.DataPDBPath, g.DataJDBPath})
        EXPECT_GT(QFileInfo(path).size(), 0) << path.toStdString();
}

TEST_F(StartupForm, AFirstStartClosedBeforeItsFilesWereMadeLeavesThemToTheNextStart)
{
    const data::AppGlobals& g = data::appGlobals();
    {
        Calls calls;
        Startup splash(hooks(calls));
        ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
        int toldMade = 0;
        QObject::connect(&splash, &Startup::filesMade, [&toldMade] { ++toldMade; });
        // Closed as soon as it shows: the end does not wait for new, empty files and their key.
        QObject::connect(&splash, &Startup::mainWindowShown, &mainWindow, &QWidget::hide);
        splash.LoadZelto();
        QCoreApplication::processEvents();
        EXPECT_EQ(toldMade, 0);
        EXPECT_TRUE(QFileInfo(g.DataPath).isFile());
        for (const QString& path : {g.DataPDBPath, g.DataJDBPath, g.ContactsDBPath, g.AccountsDBPath})
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    // The next start makes every one of them, the record books before its window, the password files after it.
    Calls calls;
    Startup splash(hooks(calls));
    ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
    EXPECT_TRUE(QFileInfo(g.ContactsDBPath).isFile());
    EXPECT_TRUE(QFileInfo(g.AccountsDBPath).isFile());
    int toldMade = 0;
    QObject::connect(&splash, &Startup::filesMade, [&toldMade] { ++toldMade; });
    splash.LoadZelto();
    QCoreApplication::processEvents();
    EXPECT_EQ(toldMade, 1);
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const QString path = g.databasePath(static_cast<data::DatabaseFile>(i));
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }
}

TEST_F(StartupForm, AnEngineIndexMissingFromTheDiaryIsMadeOnceTheWindowIsOnScreen)
{
    {
        Calls calls;
        Startup first(hooks(calls));
        ASSERT_EQ(first.Load(), Startup::LoadResult::Continue);
        first.LoadZelto();
        QCoreApplication::processEvents();
        mainWindow.hide();
    }
    const QString diary = data::appGlobals().DataPath;
    const auto indexed = [&diary] {
        auto db = dao::Engine::instance().openDatabase(diary);
        auto rows =
            db->openRecordset(QStringLiteral("SELECT name FROM sqlite_schema WHERE name='engine_EVENTS_yearly'"),
                              dao::RecordsetType::Snapshot);
        return rows && rows->recordCount() == 1;
    };
    {
        auto db = dao::Engine::instance().openDatabase(diary);
        ASSERT_TRUE(db && db->execute(QStringLiteral("DROP INDEX \"engine_EVENTS_yearly\"")).ok());
    }
    Calls calls;
    Startup splash(hooks(calls));
    ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
    EXPECT_FALSE(indexed()) << "only speed depends on it: the window does not wait for it";
    splash.LoadZelto();
    QCoreApplication::processEvents();
    EXPECT_TRUE(indexed());
}

TEST_F(StartupForm, ABlankRecordAKilledRunLeftIsGoneBeforeTheMainWindowLists)
{
    const QString books = makeDatabase(data::DatabaseFile::Books);
    const qint64 kept = insert(books, "BOOKS", {{"TITLE", "Emma"}});
    const qint64 blank = insert(books, "BOOKS", {{"TITLE", ""}});
    {
        // The run that showed it was killed: its note is held by no one.
        common::BlankRowNotes killed(home());
        auto db = dao::Engine::instance().openDatabase(books);
        ASSERT_GT(killed.note(0, *db, {books, "BOOKS", "ID", blank, {}}), 0);
    }
    QList<QVariantMap> listed;
    Calls calls;
    startup::StartupHooks withList = hooks(calls);
    withList.loadMainWindow = [&] {
        listed = rows(books, "SELECT [ID] FROM [BOOKS] ORDER BY [ID]");
        return &mainWindow;
    };
    Startup splash(std::move(withList));
    ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().value("ID").toLongLong(), kept);
}

// A golfer renamed in the last release kept his earlier rounds under his old name there. This version's first start
// keeps every round, lists the old ones under a golfer of the old name once its window is on screen (before the user
// can open a golfer), has the window read its books again and says so once; the next start says nothing.
TEST_F(StartupForm, RoundsOfAGolferRenamedInTheLastReleaseAreKeptAndTold)
{
    const QString sports = makeDatabase(data::DatabaseFile::Sports);
    const qint64 robert = insert(sports, "General", {{"USERNAME", "Robert"}});
    for (int i = 0; i < 3; ++i)
        insert(sports, "Golf", {{"USERNAME", "Robert"}, {"IDNUM", robert}, {"SCORE", 80 + i}});
    for (int i = 0; i < 2; ++i)
        insert(sports, "Golf", {{"USERNAME", "Bob"}, {"IDNUM", 0}, {"SCORE", 90 + i}});

    QString told;
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        Calls calls;
        Startup splash(hooks(calls));
        ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
        EXPECT_TRUE(script.calls().empty());
        EXPECT_EQ(calls.booksChanged, 0);
        splash.LoadZelto();
        EXPECT_TRUE(mainWindow.isVisible());
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_EQ(calls.booksChanged, 1);
        told = script.lastMessage();
        mainWindow.hide();
    }
    EXPECT_TRUE(told.contains("2 rounds saved under \"Bob\"")) << told.toStdString();
    EXPECT_EQ(rows(sports, "SELECT [ID] FROM [Golf]").size(), 5);
    const QList<QVariantMap> bob = rows(sports, "SELECT [ID] FROM [General] WHERE [USERNAME]='Bob'");
    ASSERT_EQ(bob.size(), 1);
    const auto roundsOf = [&](qint64 golfer) {
        return testdb::rows(sports, "SELECT [ID] FROM [Golf] WHERE [IDNUM]=?", {golfer}).size();
    };
    EXPECT_EQ(roundsOf(bob.first().value("ID").toLongLong()), 2);
    EXPECT_EQ(roundsOf(robert), 3);

    testsupport::ScriptedAnswers again;
    Calls calls;
    Startup second(hooks(calls));
    ASSERT_EQ(second.Load(), Startup::LoadResult::Continue);
    second.LoadZelto();
    EXPECT_TRUE(again.calls().empty());
    EXPECT_EQ(calls.booksChanged, 0);
    EXPECT_EQ(rows(sports, "SELECT [ID] FROM [General]").size(), 2);
}

TEST_F(StartupForm, SplashShownAsTheSettingSays)
{
    const struct
    {
        const char* value; // nullptr: no key
        bool shown;
    } cases[] = {{nullptr, true}, {"1", true}, {"TRUE", true}, {"0", false}, {"False", false}, {"perhaps", true}};
    for (const auto& c : cases) {
        if (c.value != nullptr)
            setIni("ShowSplashScreen", QString::fromLatin1(c.value));
        Calls calls;
        Startup splash(hooks(calls));
        ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
        EXPECT_EQ(splash.isVisible(), c.shown) << (c.value ? c.value : "(none)");
        EXPECT_TRUE(splash.splashPending()) << "the pause runs either way";
        int toldMade = 0;
        QObject::connect(&splash, &Startup::filesMade, [&toldMade] { ++toldMade; });
        splash.LoadZelto();
        EXPECT_TRUE(mainWindow.isVisible());
        QCoreApplication::processEvents();
        EXPECT_EQ(toldMade, 1) << "once, whether files were left for later or not";
        mainWindow.hide();
    }
}

TEST_F(StartupForm, CalendarStartOpensTheCalendarOverTheShownMainWindow)
{
    setIni("CalendarStart", "TRUE");
    setIni("DateDisplay", "dd mmm yyyy");
    Calls calls;
    Startup splash(hooks(calls));
    ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
    EXPECT_EQ(data::appGlobals().DateDisplay, "dd mmm yyyy");
    splash.LoadZelto();
    EXPECT_EQ(calls.disabledButtons, (std::vector<std::pair<int, bool>>{{20, false}}));
    EXPECT_EQ(calls.calendars, 1);
    EXPECT_TRUE(calls.mainWindowShownBeforeCalendar);
}

// The settings keep naming the missing file unless the user answers Yes; No (or the box closed) asks again at the
// next start.
TEST_F(StartupForm, AMissingConfiguredDatabaseIsReplacedForThisRunAndTheUserAskedToKeepIt)
{
    const QString share = homeFile("share not mounted/ZELTO.MDB");
    setIni("DataPath", share);
    for (const auto& [answer, stored] : {std::pair{dialogs::Answer::No, share}, std::pair{dialogs::Answer::No, share},
                                         std::pair{dialogs::Answer::Yes, QStringLiteral("ZELTO.MDB")}}) {
        mainWindow.setWindowTitle("Zeltoplan");
        const QString told = toldAtStart(answer);
        EXPECT_TRUE(told.contains(share)) << told.toStdString();
        EXPECT_TRUE(told.contains(homeFile("ZELTO.MDB"))) << told.toStdString();
        EXPECT_EQ(ini("DataPath"), stored);
        EXPECT_EQ(data::appGlobals().DataPath, homeFile("ZELTO.MDB"));
        // A run on stand-ins says so where every window starts from; kept from now on, they are the files.
        EXPECT_EQ(mainWindow.windowTitle().contains("STAND-IN FILES"), answer == dialogs::Answer::No);
    }
    // Kept by the user, the former stand-in is the file in use: no return to tell of.
    mainWindow.setWindowTitle("Zeltoplan");
    testsupport::ScriptedAnswers none;
    Calls calls;
    Startup again(hooks(calls));
    EXPECT_EQ(again.Load(), Startup::LoadResult::Continue);
    EXPECT_TRUE(none.calls().empty());
    EXPECT_EQ(mainWindow.windowTitle(), "Zeltoplan");
}

// What a return answers, by the kind of question: the list Yes with every deleted record ticked as `tick` says, a
// field both sides changed as `clash` says, the reminder without records No (the stand-ins are done), any notice OK.
class ReturnUser final : public testsupport::MessagesOnlyUser
{
public:
    explicit ReturnUser(bool tick = false, dialogs::Answer clash = dialogs::Answer::Yes) : m_tick(tick), m_clash(clash)
    {
    }
    dialogs::Answer message(const dialogs::MessageRequest& request) override
    {
        said << request.text;
        if (request.text.contains("Remind you of them"))
            return dialogs::Answer::No;
        if (request.text.contains("yours"))
            return m_clash;
        return dialogs::offers(request.style.buttons(), dialogs::Answer::Yes) ? dialogs::Answer::Yes
                                                                              : dialogs::Answer::OK;
    }
    dialogs::ListAnswer list(const dialogs::ListRequest& request) override
    {
        lists << request;
        said << dialogs::listAsText(request);
        dialogs::ListAnswer answer{dialogs::Answer::Yes, {}};
        for (const dialogs::ListItem& item : request.items)
            answer.checked << (item.checkable && m_tick);
        return answer;
    }
    QStringList said;
    QList<dialogs::ListRequest> lists;

private:
    bool m_tick;
    dialogs::Answer m_clash;
};

// Home B names the family's diary and contacts, which lie in another home's folder (with its own settings file).
class StandInReturn : public StartupForm
{
protected:
    void SetUp() override
    {
        StartupForm::SetUp();
        ASSERT_TRUE(QDir().mkpath(familyFolder));
        QFile otherSettings(QDir(familyFolder).filePath("zeltoreminder.ini"));
        ASSERT_TRUE(otherSettings.open(QIODevice::WriteOnly));
        otherSettings.write("[Settings]\r\nDataPath=ZELTO.MDB\r\n");
        ASSERT_TRUE(QFile::rename(makeDatabase(data::DatabaseFile::Main), familyDiary));
        ASSERT_TRUE(QFile::rename(makeDatabase(data::DatabaseFile::Contacts), familyContacts));
        insert(familyContacts, "Contacts", {{"LastName", "Schmidt"}, {"FirstName", "Eva"}});
        setIni("DataPath", familyDiary);
        setIni("ContactsDBPath", familyContacts);
        setIni("DateDisplay", "dd/mm/yyyy");
    }

    // One whole start of B, the questions answered in turn; the texts asked.
    QStringList start(std::initializer_list<dialogs::Answer> answers)
    {
        testsupport::ScriptedAnswers script;
        for (const dialogs::Answer a : answers)
            script.answer(a);
        runStart();
        EXPECT_EQ(script.unanswered(), 0u);
        QStringList told;
        for (const auto& call : script.calls())
            told << call.text;
        return told;
    }

    // One whole start of B, whoever answers its questions.
    void runStart()
    {
        Calls calls;
        Startup splash(hooks(calls));
        EXPECT_EQ(splash.Load(), Startup::LoadResult::Continue);
        // The files the start makes once its window is shown are made too.
        int made = 0;
        QObject::connect(&splash, &Startup::filesMade, [&made] { ++made; });
        splash.LoadZelto();
        QCoreApplication::processEvents();
        EXPECT_EQ(made, 1);
        mainWindow.hide();
    }

    // The family's folder away, B runs on stand-ins (the question answered with its default No), and the user adds
    // the rows; then the folder is back.
    void standInRun(const startuptest::Row& appointment, const startuptest::Row& contact)
    {
        ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
        const QStringList told = start({dialogs::Answer::No});
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains("not found")) << told[0].toStdString();
        EXPECT_EQ(data::appGlobals().DataPath, homeFile("ZELTO.MDB"));
        insert(homeFile("ZELTO.MDB"), "APPOINTMENTS", appointment);
        if (!contact.isEmpty())
            insert(homeFile("CONTACTS.MDB"), "Contacts", contact);
        ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    }

    // Stops the return the next start makes at each of its writes in turn, from the files of both folders as they are
    // now, finishes it with another start, and lets `check` look; counts the stops until a return runs through.
    void stopAtEachWrite(int& stops, const std::function<void(const std::string& where)>& check)
    {
        // Every file of the two homes, to start each stop from the same place.
        const QStringList folders{QFileInfo(homeFile("ZELTO.MDB")).path(), familyFolder};
        // With each file's permissions: a note the program reads back is trusted only when it is owner-only.
        const auto snapshot = [&folders] {
            QMap<QString, std::pair<QByteArray, QFileDevice::Permissions>> files;
            for (const QString& folder : folders)
                for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
                    QFile file(f.filePath());
                    if (file.open(QIODevice::ReadOnly))
                        files.insert(f.filePath(), {file.readAll(), file.permissions()});
                }
            return files;
        };
        const auto initial = snapshot();
        const auto restore = [&] {
            for (const QString& folder : folders)
                for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
                    if (!initial.contains(f.filePath()))
                        QFile::remove(f.filePath());
            for (auto it = initial.cbegin(); it != initial.cend(); ++it) {
                QFile file(it.key());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(it.value().first);
                ASSERT_TRUE(file.setPermissions(it.value().second));
            }
        };
        for (int stopAt = 0;; ++stopAt) {
            restore();
            const pid_t child = ::fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                int seen = 0;
                startup::setStandInReturnStepHook([&](const QString&) {
                    if (seen++ == stopAt)
                        _exit(0); // killed here
                });
                ReturnUser user;
                const dialogs::ScopedPrompter scope(user);
                runStart();
                _exit(1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const std::string where = "stopped at write " + std::to_string(stopAt);
            {
                ReturnUser user;
                const dialogs::ScopedPrompter scope(user);
                runStart();
                // What the stopped return committed is done: the next start finishes it without a question.
                EXPECT_FALSE(user.said.join(u'\n').contains("Remind you of them"))
                    << where << ": " << user.said.join("\n---\n").toStdString();
            }
            check(where);
            if (WEXITSTATUS(status) == 1)
                break;
            ++stops;
        }
    }

    // The file of `kind` made in the family's folder and named by B's settings; its path.
    QString familyFile(data::DatabaseFile kind)
    {
        const data::FileSchema& schema = data::fileSchema(kind);
        const QString path = QDir(familyFolder).filePath(QString::fromLatin1(schema.defaultFileName));
        EXPECT_TRUE(QFile::rename(makeDatabase(kind), path));
        setIni(QString::fromLatin1(schema.pathKey), path);
        return path;
    }
    static void exec(const QString& path, const QString& sql)
    {
        auto db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute(sql));
    }
    static QString stoodIn(const QString& familyPath) { return QFileInfo(familyPath).fileName(); }
    QVariant value(const QString& path, const QString& sql, const QVariantList& params = {})
    {
        const QList<QVariantMap> found = rows(path, sql, params);
        return found.isEmpty() ? QVariant() : found.front().begin().value();
    }

    qsizetype appointments(const QString& path, const QString& text)
    {
        return rows(path, "SELECT ID FROM APPOINTMENTS WHERE APPOINTMENT = ?", {text}).size();
    }
    qsizetype contacts(const QString& path, const QString& lastName)
    {
        return rows(path, "SELECT ID FROM Contacts WHERE LastName = ?", {lastName}).size();
    }
    QList<QVariantMap> rows(const QString& path, const QString& sql, const QVariantList& params)
    {
        return testdb::rows(path, sql, params);
    }

    QTemporaryDir root;
    const QString familyFolder = root.filePath("family");
    const QString awayFolder = root.filePath("family (not mounted)");
    const QString familyDiary = QDir(familyFolder).filePath("ZELTO.MDB");
    const QString familyContacts = QDir(familyFolder).filePath("CONTACTS.MDB");
};

// At the return, B's start names the records written on the stand-ins and brings them in, keeps them, or asks again
// later, as the user says, and never brings one in twice.
TEST_F(StandInReturn, RecordsWrittenOnStandInsAreNamedAndBroughtInOnce)
{
    standInRun({{"DATE", QDate(2026, 12, 16)}, {"APPOINTMENT", "Zahnarzt"}},
               {{"LastName", "Müller"}, {"FirstName", "Anna"}});
    // The stand-in contact's detail row, and a diary event tied to the contact by its number there (which the family's
    // first contact has too).
    const qint64 standInMueller =
        rows(homeFile("CONTACTS.MDB"), "SELECT ID FROM Contacts WHERE LastName = ?", {"Müller"})
            .value(0)
            .value("ID")
            .toLongLong();
    insert(homeFile("CONTACTS.MDB"), "ContactData", {{"ID", standInMueller}, {"USERNAME", "anna.m"}});
    insert(homeFile("ZELTO.MDB"), "EVENTS",
           {{"DATE", QDate(2026, 12, 17)}, {"SUBJECT", "Birthday"}, {"EVENT", "Anna"}, {"ContactID", standInMueller}});
    // Cancel: nothing changes, and the next start asks again with the same records.
    for (const dialogs::Answer answer : {dialogs::Answer::Cancel, dialogs::Answer::Yes}) {
        const QStringList told = start({answer});
        ASSERT_EQ(told.size(), 1) << told.join("\n---\n").toStdString();
        EXPECT_TRUE(told[0].contains("They hold 3 records written then")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains("Event 17/12/2026 Birthday")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains("Appointment 16/12/2026 Zahnarzt")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains("Contact Müller, Anna")) << told[0].toStdString();
        EXPECT_FALSE(told[0].contains("Schmidt")) << "only what was written then";
        EXPECT_EQ(data::appGlobals().DataPath, familyDiary);
        EXPECT_EQ(appointments(familyDiary, "Zahnarzt"), answer == dialogs::Answer::Yes ? 1 : 0);
    }
    for (int again = 0; again < 2; ++again) {
        EXPECT_TRUE(start({}).isEmpty()) << "told once, brought in once";
        EXPECT_EQ(appointments(familyDiary, "Zahnarzt"), 1);
        EXPECT_EQ(contacts(familyContacts, "Müller"), 1);
        EXPECT_EQ(contacts(familyContacts, "Schmidt"), 1);
    }
    const QList<QVariantMap> brought =
        rows(familyDiary, "SELECT DATE FROM APPOINTMENTS WHERE APPOINTMENT = ?", {"Zahnarzt"});
    EXPECT_EQ(brought.value(0).value("DATE").toDate(), QDate(2026, 12, 16));
    EXPECT_EQ(rows(familyContacts, "SELECT FirstName FROM Contacts WHERE LastName = ?", {"Müller"})
                  .value(0)
                  .value("FIRSTNAME")
                  .toString(),
              "Anna");
    // The contact's detail row and the event name the contact by its number in the family's file.
    const qint64 familyMueller = rows(familyContacts, "SELECT ID FROM Contacts WHERE LastName = ?", {"Müller"})
                                     .value(0)
                                     .value("ID")
                                     .toLongLong();
    EXPECT_NE(familyMueller, standInMueller);
    EXPECT_EQ(rows(familyContacts, "SELECT USERNAME FROM ContactData WHERE ID = ?", {familyMueller}).size(), 1);
    EXPECT_EQ(rows(familyContacts, "SELECT USERNAME FROM ContactData WHERE ID = ?", {standInMueller}).size(), 0);
    EXPECT_EQ(rows(familyDiary, "SELECT ContactID FROM EVENTS WHERE EVENT = ?", {"Anna"}).value(0).value("CONTACTID"),
              QVariant(familyMueller));

    // No: the record stays in the stand-in alone, and is not mentioned again.
    standInRun({{"DATE", QDate(2026, 12, 18)}, {"APPOINTMENT", "Elternabend"}}, {});
    const QStringList told = start({dialogs::Answer::No});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("They hold 1 record written then")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("Appointment 18/12/2026 Elternabend")) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains("Zahnarzt")) << "brought in before";
    EXPECT_TRUE(start({}).isEmpty());
    EXPECT_EQ(appointments(familyDiary, "Elternabend"), 0);
    EXPECT_EQ(appointments(homeFile("ZELTO.MDB"), "Elternabend"), 1);
    EXPECT_EQ(appointments(familyDiary, "Zahnarzt"), 1);
}

// A family's file that refuses a record leaves every family's file as it was, the user told, and asked again.
TEST_F(StandInReturn, ABringingInThatFailsChangesNoFamilysFile)
{
    standInRun({{"DATE", QDate(2026, 12, 16)}, {"APPOINTMENT", "Zahnarzt"}},
               {{"LastName", "Müller"}, {"FirstName", "Anna"}});
    // The contacts go in first; the diary then refuses its record.
    {
        auto db = dao::Engine::instance().openDatabase(familyDiary);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("CREATE TRIGGER refuse BEFORE INSERT ON APPOINTMENTS BEGIN "
                                "SELECT RAISE(ABORT, 'refused'); END"));
    }
    QStringList told = start({dialogs::Answer::Yes, dialogs::Answer::OK});
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains("could not be brought into the family's files") &&
                told[1].contains("No family's file was changed"))
        << told[1].toStdString();
    EXPECT_EQ(contacts(familyContacts, "Müller"), 0);
    EXPECT_EQ(appointments(familyDiary, "Zahnarzt"), 0);
    {
        auto db = dao::Engine::instance().openDatabase(familyDiary);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("DROP TRIGGER refuse"));
    }
    told = start({dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("They hold 2 records written then")) << told[0].toStdString();
    EXPECT_EQ(contacts(familyContacts, "Müller"), 1);
    EXPECT_EQ(appointments(familyDiary, "Zahnarzt"), 1);
}

// Every table of every file that a stand-in run can write, with a counter or without one: a row added to it then is
// counted at the return and brought into the family's file.
TEST_F(StandInReturn, ARowAddedToAnyTableOfAStandInIsBroughtIn)
{
    QMap<data::DatabaseFile, QString> family{{data::DatabaseFile::Main, familyDiary},
                                             {data::DatabaseFile::Contacts, familyContacts}};
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto kind = static_cast<data::DatabaseFile>(i);
        if (!family.contains(kind) && !data::databaseFileSpec(kind).isProtected())
            family.insert(kind, familyFile(kind));
    }
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    // One row in each table, named by a text of its own; a row that belongs to a record (its links) names the
    // record added in the owner's table, which is written first.
    struct Added
    {
        QString familyPath;
        QString table;
        QString field;
        QString marker;
    };
    QList<Added> added;
    QMap<QString, qint64> keys; // "file/table/field" -> the key of the row added there
    int standing = 0;           // the rows that are records of their own
    const auto ownedLink = [](data::DatabaseFile kind, std::string_view table) -> const data::FieldLink* {
        for (const data::FieldLink& link : data::fieldLinks())
            if (link.owned && link.file == kind && link.table == table)
                return &link;
        return nullptr;
    };
    const auto keyName = [](data::DatabaseFile kind, std::string_view table, std::string_view field) {
        return QStringLiteral("%1/%2/%3").arg(int(kind)).arg(QString::fromLatin1(table), QString::fromLatin1(field));
    };
    for (const bool details : {false, true}) {
        for (auto it = family.cbegin(); it != family.cend(); ++it) {
            for (const data::TableSpec& table : data::fileSchema(it.key()).tables) {
                const data::FieldLink* owner = ownedLink(it.key(), table.name);
                if ((owner != nullptr) != details)
                    continue;
                const QString name = QString::fromLatin1(table.name);
                // A text long enough to name the row, else the first text.
                QString field;
                for (const int least : {25, 0})
                    for (const data::FieldSpec& f : table.fields)
                        if (field.isEmpty() && f.adder == data::FieldAdder::AddTextField && f.size >= least)
                            field = QString::fromLatin1(f.name);
                ASSERT_FALSE(field.isEmpty()) << name.toStdString();
                const QString marker = QStringLiteral("brought-%1").arg(added.size());
                testdb::Row row{{field, marker}};
                if (owner)
                    row.append({QString::fromLatin1(owner->field),
                                keys.value(keyName(owner->targetFile, owner->targetTable, owner->targetField))});
                // A number of its own that rows name (an invoice's).
                for (const data::FieldLink& link : data::fieldLinks())
                    if (link.targetFile == it.key() && link.targetTable == table.name &&
                        table.fields.front().name != link.targetField) {
                        row.append({QString::fromLatin1(link.targetField), 77});
                        keys.insert(keyName(it.key(), table.name, link.targetField), 77);
                    }
                const qint64 id = insert(homeFile(stoodIn(it.value())), name, row);
                keys.insert(keyName(it.key(), table.name, table.fields.front().name), id);
                added.append({it.value(), name, field, marker});
                standing += owner ? 0 : 1;
            }
        }
    }
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    const QStringList told = start({dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("They hold %1 records written then").arg(standing)))
        << told[0].toStdString();
    for (const Added& a : added)
        EXPECT_EQ(
            rows(a.familyPath, QStringLiteral("SELECT * FROM [%1] WHERE [%2] = ?").arg(a.table, a.field), {a.marker})
                .size(),
            1)
            << a.table.toStdString();
    EXPECT_TRUE(start({}).isEmpty()) << "brought in once";
}

// The accounts' rows without a counter come with the records they belong to, and every link names the record's
// number in the family's files: an invoice whose number the family's file has already takes the next, with its
// lines; a bill's payment names the bill's new number; a contact written then is named by its new number.
TEST_F(StandInReturn, BroughtRecordsKeepTheirLinksUnderTheirNewNumbers)
{
    const QString accounts = familyFile(data::DatabaseFile::Accounts);
    insert(accounts, "tblInvoiceDetails", {{"InvoiceNumber", 1}, {"Name", "Family invoice"}});
    insert(accounts, "Bill", {{"Vendor", "Family bill"}});
    insert(accounts, "Bill", {{"Vendor", "Another family bill"}});
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    const QString myAccounts = homeFile("ACCOUNTS.MDB");
    const qint64 contact = insert(homeFile("CONTACTS.MDB"), "Contacts", {{"LastName", "Weber"}, {"FirstName", "Jo"}});
    insert(myAccounts, "tblInvoiceDetails",
           {{"InvoiceNumber", 1},
            {"Name", "Weber invoice"},
            {"ContactID", contact},
            {"AccountNumber", QString::number(contact)}});
    insert(myAccounts, "tblInvoiceTransactions", {{"InvoiceNumber", 1.0}, {"ProductName", "Hecke schneiden"}});
    const qint64 bill = insert(myAccounts, "Bill", {{"Vendor", "Stadtwerke"}, {"ContactID", contact}});
    exec(myAccounts, QStringLiteral("UPDATE Bill SET BillID = ID WHERE ID = %1").arg(bill));
    insert(myAccounts, "Payments", {{"ID", bill}, {"Vendor", "Stadtwerke"}, {"Amount", 40}});
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));

    const QStringList told = start({dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("They hold 3 records written then")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("Contact Weber, Jo")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("Invoice Weber invoice")) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains("Hecke")) << "an invoice's lines come with it";
    const qint64 weber = value(familyContacts, "SELECT ID FROM Contacts WHERE LastName = 'Weber'").toLongLong();
    ASSERT_NE(weber, contact);
    EXPECT_EQ(value(accounts, "SELECT InvoiceNumber FROM tblInvoiceDetails WHERE Name = 'Weber invoice'").toInt(), 2);
    EXPECT_EQ(value(accounts, "SELECT InvoiceNumber FROM tblInvoiceDetails WHERE Name = 'Family invoice'").toInt(), 1);
    EXPECT_EQ(value(accounts, "SELECT InvoiceNumber FROM tblInvoiceTransactions WHERE ProductName = 'Hecke schneiden'")
                  .toInt(),
              2);
    EXPECT_EQ(value(accounts, "SELECT ContactID FROM tblInvoiceDetails WHERE Name = 'Weber invoice'").toLongLong(),
              weber);
    EXPECT_EQ(value(accounts, "SELECT AccountNumber FROM tblInvoiceDetails WHERE Name = 'Weber invoice'").toString(),
              QString::number(weber));
    const qint64 familyBill = value(accounts, "SELECT ID FROM Bill WHERE Vendor = 'Stadtwerke'").toLongLong();
    EXPECT_EQ(value(accounts, "SELECT BillID FROM Bill WHERE Vendor = 'Stadtwerke'").toLongLong(), familyBill);
    EXPECT_EQ(value(accounts, "SELECT ContactID FROM Bill WHERE Vendor = 'Stadtwerke'").toLongLong(), weber);
    EXPECT_EQ(rows(accounts, "SELECT * FROM Payments WHERE ID = ?", {familyBill}).size(), 1);
}

// A detail row added then to a record that was there before (a round of a golfer both files hold) is brought and
// names the family's record; a record changed then is named and written over the family's, asking first when the
// family's record changed too.
TEST_F(StandInReturn, RowsAddedToOrChangedOnRecordsOfBeforeAreBroughtToTheFamilysRecords)
{
    const QString sports = familyFile(data::DatabaseFile::Sports);
    insert(sports, "General", {{"USERNAME", "Anna Berg"}});
    insert(sports, "General", {{"USERNAME", "Tom Roth"}});
    // B's own files from before: the same contact as the family's, and one golfer.
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    const QString mySports = makeDatabase(data::DatabaseFile::Sports);
    const qint64 tom = insert(mySports, "General", {{"USERNAME", "Tom Roth"}});
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    insert(mySports, "Golf", {{"IDNUM", tom}, {"COURSE", "Am Wannsee"}});
    exec(homeFile("CONTACTS.MDB"), "UPDATE Contacts SET FirstName = 'Evi' WHERE LastName = 'Schmidt'");
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));

    // The family's contact untouched meanwhile: the change is written without a question.
    const QString backup = root.filePath("contacts-before.mdb");
    ASSERT_TRUE(QFile::copy(familyContacts, backup));
    QStringList told = start({dialogs::Answer::Cancel});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("Contact Schmidt, Evi (changed)")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("Golf")) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains("Tom Roth")) << "the golfer was there before";
    told = start({dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 1);
    const qint64 familyTom = value(sports, "SELECT ID FROM General WHERE USERNAME = 'Tom Roth'").toLongLong();
    ASSERT_NE(familyTom, tom);
    EXPECT_EQ(value(sports, "SELECT IDNUM FROM Golf WHERE COURSE = 'Am Wannsee'").toLongLong(), familyTom);
    EXPECT_EQ(rows(sports, "SELECT * FROM General", {}).size(), 2) << "no golfer doubled";
    EXPECT_EQ(value(familyContacts, "SELECT FirstName FROM Contacts WHERE LastName = 'Schmidt'").toString(), "Evi");
    EXPECT_EQ(rows(familyContacts, "SELECT * FROM Contacts", {}).size(), 1);

    // Changed on both sides: yours or theirs, as the user says; Cancel asks again at the next start.
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    exec(homeFile("CONTACTS.MDB"), "UPDATE Contacts SET FirstName = 'Eva-Maria' WHERE LastName = 'Schmidt'");
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    exec(familyContacts, "UPDATE Contacts SET FirstName = 'Ev' WHERE LastName = 'Schmidt'");
    for (const auto& [answer, kept] :
         {std::pair{dialogs::Answer::Cancel, "Ev"}, std::pair{dialogs::Answer::No, "Ev"}}) {
        const bool left = answer == dialogs::Answer::Cancel;
        told =
            left ? start({dialogs::Answer::Yes, answer, dialogs::Answer::OK}) : start({dialogs::Answer::Yes, answer});
        ASSERT_EQ(told.size(), left ? 3 : 2);
        EXPECT_TRUE(told[1].contains("Contact Schmidt, Eva-Maria, First Name: yours \"Eva-Maria\", theirs \"Ev\""))
            << told[1].toStdString();
        if (left) {
            EXPECT_TRUE(told[2].contains("asked about them again at the next start")) << told[2].toStdString();
        }
        EXPECT_EQ(value(familyContacts, "SELECT FirstName FROM Contacts WHERE LastName = 'Schmidt'").toString(), kept);
    }
    EXPECT_TRUE(start({}).isEmpty()) << "theirs kept: not asked again";
    EXPECT_EQ(rows(familyContacts, "SELECT * FROM Contacts", {}).size(), 1);
}

// A record of the stand-in whose number the family's file gives a record that shares few of its values (the stand-in
// files were not a copy of the family's) is another record or the same one changed much: the user says which, so it
// is neither doubled nor written over without a word. One changed on the stand-in from the family's values is the
// family's record, and only the field both sides changed is asked about; so is one a return brought there before,
// in a later run on the same stand-ins.
TEST_F(StandInReturn, ARecordChangedMuchOnBothSidesIsAskedAboutBeforeItIsAddedOrWrittenOver)
{
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    const auto changeBothSides = [&](const char* first) {
        ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
        ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
        exec(homeFile("CONTACTS.MDB"), QString("UPDATE Contacts SET LastName = 'Müller', FirstName = '%1' WHERE ID = 1")
                                           .arg(QLatin1String(first)));
        ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
        exec(familyContacts, "UPDATE Contacts SET FirstName = 'Ev' WHERE ID = 1");
    };
    // The family's record as the run began: the last name comes, the first name both changed is asked.
    ASSERT_NO_FATAL_FAILURE(changeBothSides("Jo"));
    QStringList told = start({dialogs::Answer::Yes, dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains("First Name: yours \"Jo\", theirs \"Ev\"")) << told[1].toStdString();
    EXPECT_FALSE(told[1].contains("Surname")) << told[1].toStdString();
    EXPECT_EQ(rows(familyContacts, "SELECT LastName, FirstName FROM Contacts", {}),
              (QList<QVariantMap>{{{"LASTNAME", "Müller"}, {"FIRSTNAME", "Jo"}}}));

    // The record the last return brought is that record however much both sides changed it since: the surname the
    // family changed stays, the first name both changed is asked.
    ASSERT_NO_FATAL_FAILURE(changeBothSides("Ute"));
    exec(familyContacts, "UPDATE Contacts SET LastName = 'Schmidt' WHERE ID = 1");
    told = start({dialogs::Answer::Yes, dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains("First Name: yours \"Ute\", theirs \"Ev\"")) << told[1].toStdString();
    EXPECT_EQ(rows(familyContacts, "SELECT LastName, FirstName FROM Contacts", {}),
              (QList<QVariantMap>{{{"LASTNAME", "Schmidt"}, {"FIRSTNAME", "Ute"}}}));

    // Stand-in files made anew meanwhile hold records of their own under the family's numbers. Yes: another record,
    // added beside the family's.
    ASSERT_TRUE(QFile::remove(homeFile("CONTACTS.MDB")));
    makeDatabase(data::DatabaseFile::Contacts);
    insert(homeFile("CONTACTS.MDB"), "Contacts", {{"LastName", "Müller"}, {"FirstName", "Uta"}});
    ASSERT_NO_FATAL_FAILURE(changeBothSides("Ute"));
    told = start({dialogs::Answer::Yes, dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains("same number but differ in most fields")) << told[1].toStdString();
    EXPECT_EQ(rows(familyContacts, "SELECT LastName, FirstName FROM Contacts ORDER BY ID", {}),
              (QList<QVariantMap>{{{"LASTNAME", "Schmidt"}, {"FIRSTNAME", "Ev"}},
                                  {{"LASTNAME", "Müller"}, {"FIRSTNAME", "Ute"}}}));
}

// The user says Yes (keep mine) to a record changed on both sides, while another program changes the family's record
// again: nothing is written over that change, the user is told, and asked again at the next start.
TEST_F(StandInReturn, AFamilysRecordChangedWhileTheUserChoosesIsNotWrittenOver)
{
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    exec(homeFile("CONTACTS.MDB"), "UPDATE Contacts SET FirstName = 'Eva-Maria' WHERE LastName = 'Schmidt'");
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    exec(familyContacts, "UPDATE Contacts SET FirstName = 'Ev' WHERE LastName = 'Schmidt'");

    // Yes to the list and to "keep yours"; the other program saves while the question is open.
    class OtherProgramMeanwhile final : public testsupport::MessagesOnlyUser
    {
    public:
        explicit OtherProgramMeanwhile(QString contacts) : m_contacts(std::move(contacts)) {}
        dialogs::Answer message(const dialogs::MessageRequest& request) override
        {
            said << request.text;
            if (request.text.contains("yours"))
                exec(m_contacts, "UPDATE Contacts SET FirstName = 'Evchen' WHERE LastName = 'Schmidt'");
            return request.style.buttons() == dialogs::Buttons::OK ? dialogs::Answer::OK : dialogs::Answer::Yes;
        }
        QStringList said;

    private:
        QString m_contacts;
    } user(familyContacts);
    {
        const dialogs::ScopedPrompter scope(user);
        runStart();
    }
    ASSERT_EQ(user.said.size(), 3) << user.said.join("\n---\n").toStdString();
    EXPECT_TRUE(user.said[2].contains("changed by another program while you chose")) << user.said[2].toStdString();
    EXPECT_EQ(value(familyContacts, "SELECT FirstName FROM Contacts WHERE LastName = 'Schmidt'").toString(), "Evchen");
    // Asked again, with what the family's record holds now.
    const QStringList told = start({dialogs::Answer::Yes, dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains("theirs \"Evchen\"")) << told[1].toStdString();
    EXPECT_EQ(value(familyContacts, "SELECT FirstName FROM Contacts WHERE LastName = 'Schmidt'").toString(),
              "Eva-Maria");
}

// The settings row changed then is written over the family's one row, never added beside it, and the admin
// password set then (which goes with the stand-in's own key) never reaches the family's files.
TEST_F(StandInReturn, TheSettingsRowIsBroughtAsTheOneRowWithoutTheAdminPassword)
{
    insert(familyDiary, "Setup", {{"MailServer", "smtp.family.example"}, {"AdminPasswordHash", "family-hash"}});
    ASSERT_TRUE(QFile::copy(familyDiary, homeFile("ZELTO.MDB")));
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    exec(homeFile("ZELTO.MDB"), "UPDATE Setup SET MailServer = 'smtp.b.example', AdminPasswordHash = 'standin-hash', "
                                "PasswordHint = 'b hint'");
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    const QStringList told = start({dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("Setup smtp.b.example (changed)")) << told[0].toStdString();
    const QList<QVariantMap> setup = rows(familyDiary, "SELECT * FROM Setup", {});
    ASSERT_EQ(setup.size(), 1);
    EXPECT_EQ(setup[0].value("MAILSERVER").toString(), "smtp.b.example");
    EXPECT_EQ(setup[0].value("ADMINPASSWORDHASH").toString(), "family-hash");
    EXPECT_TRUE(setup[0].value("PASSWORDHINT").toString().isEmpty());
}

// A run on stand-ins begun by a version that noted each table's highest counter alone still has its records
// brought at the return.
TEST_F(StandInReturn, ANoteOfAnEarlierVersionStillFindsTheRecordsWritten)
{
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    const qint64 before = insert(homeFile("ZELTO.MDB"), "APPOINTMENTS", {{"APPOINTMENT", "Vorher"}});
    const qint64 contacts = value(homeFile("CONTACTS.MDB"), "SELECT MAX(ID) FROM Contacts").toLongLong();
    QFile note(homeFile(".standin-baseline"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
    note.write(QStringLiteral("CONTACTS.MDB\nCONTACTS.MDB\tContacts\t%1\nZELTO.MDB\nZELTO.MDB\tAPPOINTMENTS\t%2\n")
                   .arg(contacts)
                   .arg(before)
                   .toUtf8());
    note.close();
    insert(homeFile("ZELTO.MDB"), "APPOINTMENTS", {{"DATE", QDate(2026, 12, 16)}, {"APPOINTMENT", "Zahnarzt"}});
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    const QStringList told = start({dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("They hold 1 record written then")) << told[0].toStdString();
    EXPECT_EQ(appointments(familyDiary, "Zahnarzt"), 1);
    EXPECT_EQ(appointments(familyDiary, "Vorher"), 0);
    EXPECT_TRUE(start({}).isEmpty());
}

TEST_F(StartupForm, ACopiedDataFolderIsToldItNowUsesItsOwnFiles)
{
    QTemporaryDir original;
    const QString theirs = QDir(original.path()).filePath("ZELTO.MDB");
    ASSERT_TRUE(QFile::copy(makeDatabase(data::DatabaseFile::Main), theirs));
    QFile settings(QDir(original.path()).filePath("zeltoreminder.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.close();
    setIni("DataPath", theirs);
    const QString told = toldAtStart();
    EXPECT_TRUE(told.contains(theirs)) << told.toStdString();
    EXPECT_TRUE(told.contains(homeFile("ZELTO.MDB"))) << told.toStdString();
    EXPECT_EQ(data::appGlobals().DataPath, homeFile("ZELTO.MDB"));
    EXPECT_EQ(ini("DataPath"), "ZELTO.MDB");
}

TEST_F(StartupForm, ThePrinterIsAskedForOnceAndOnlyWhenFirstNeeded)
{
    int asked = 0;
    Calls calls;
    startup::StartupHooks counting = hooks(calls);
    counting.loadMainWindow = [this] { return &mainWindow; };
    counting.printerPresent = [&asked] {
        ++asked;
        return true;
    };
    Startup splash(std::move(counting));
    ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
    splash.LoadZelto();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(data::appGlobals().PrinterPresent);
    EXPECT_TRUE(data::appGlobals().PrinterPresent);
    EXPECT_EQ(asked, 1);
}

TEST_F(StartupForm, ThePrinterIsAskedForOnceTheMainWindowIsOnScreen)
{
    int asked = 0;
    bool shownWhenAsked = false;
    int answered = 0;
    Calls calls;
    startup::StartupHooks counting = hooks(calls);
    counting.loadMainWindow = [this] { return &mainWindow; };
    counting.printerPresent = [&] {
        ++asked;
        shownWhenAsked = mainWindow.isVisible();
        return false;
    };
    counting.printerAnswered = [&] {
        ++answered;
        EXPECT_EQ(asked, 1);
    };
    Startup splash(std::move(counting));
    ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
    splash.LoadZelto();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shownWhenAsked);
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(data::appGlobals().PrinterPresent);
    EXPECT_EQ(asked, 1);
}

// The work after the show (the steps, the printer, the read ahead) waits for the window to become the active one: it
// does so a round trip after its first paint and draws its lists again, and that paint, not the work, ends the
// user's wait. A window the desktop leaves inactive gets the work a moment later all the same.
TEST_F(StartupForm, TheWorkAfterTheShowWaitsForTheWindowToBeActiveAMomentAtMost)
{
    enum class Desktop { ActivatesAtOnce, ActivatesLater, NeverActivates };
    for (const Desktop desktop : {Desktop::ActivatesAtOnce, Desktop::ActivatesLater, Desktop::NeverActivates}) {
        SCOPED_TRACE(static_cast<int>(desktop));
        QWidget window;
        // Another program's window, which keeps the focus as the main window shows.
        QWidget other;
        int steps = 0;
        bool settledAfterSteps = false;
        Calls calls;
        startup::StartupHooks watching = hooks(calls);
        watching.loadMainWindow = [&window] { return &window; };
        watching.shown = [&steps] { ++steps; };
        watching.settled = [&] { settledAfterSteps = steps == 1; };
        Startup splash(std::move(watching));
        // What waits for the start to be over (the windows' icon) is told once, with the steps after the show.
        int over = 0;
        QObject::connect(&splash, &Startup::startOver, &splash, [&over] { ++over; });
        ASSERT_EQ(splash.Load(), Startup::LoadResult::Continue);
        if (desktop != Desktop::ActivatesAtOnce)
            QObject::connect(&splash, &Startup::mainWindowShown, &other, [&other] {
                other.show();
                other.activateWindow();
            });
        QElapsedTimer waited;
        waited.start();
        splash.LoadZelto();
        if (desktop != Desktop::ActivatesAtOnce) {
            QTest::qWait(100);
            EXPECT_FALSE(window.isActiveWindow());
            EXPECT_EQ(steps, 0) << "nothing before the window is active";
            EXPECT_EQ(over, 0);
            if (desktop == Desktop::ActivatesLater)
                window.activateWindow();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return settledAfterSteps; }, 5000));
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(over, 1);
        if (desktop == Desktop::NeverActivates)
            EXPECT_GE(waited.elapsed(), startup::kActivationWaitMs);
        else
            EXPECT_LT(waited.elapsed(), startup::kActivationWaitMs);
        window.hide();
    }
}

} // namespace

// B changed the nickname and the company on the stand-in, the family the e-mail and the company meanwhile: the
// nickname and the e-mail both stay without a word; only the company is asked, by the window's label, and "yours" is
// what B typed.
TEST_F(StandInReturn, OnlyFieldsChangedOnTheStandInAreWrittenAndOnlyAFieldBothChangedIsAsked)
{
    exec(familyContacts, "UPDATE Contacts SET NickName = 'Evi', Email1Address = 'eva@old.example', CompanyName = "
                         "'Alt' WHERE LastName = 'Schmidt'");
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    exec(homeFile("CONTACTS.MDB"),
         "UPDATE Contacts SET NickName = 'Evchen', CompanyName = 'B GmbH' WHERE LastName = 'Schmidt'");
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    exec(familyContacts,
         "UPDATE Contacts SET Email1Address = 'eva@new.example', CompanyName = 'A AG' WHERE LastName = 'Schmidt'");
    // Cancel leaves the record for the next start; No keeps theirs of the company alone.
    for (const dialogs::Answer clash : {dialogs::Answer::Cancel, dialogs::Answer::No}) {
        const bool left = clash == dialogs::Answer::Cancel;
        const QStringList told =
            left ? start({dialogs::Answer::Yes, clash, dialogs::Answer::OK}) : start({dialogs::Answer::Yes, clash});
        ASSERT_EQ(told.size(), left ? 3 : 2);
        EXPECT_TRUE(told[1].contains("Company: yours \"B GmbH\", theirs \"A AG\"")) << told[1].toStdString();
        EXPECT_FALSE(told[1].contains("mail") || told[1].contains("Nickname")) << told[1].toStdString();
        const QList<QVariantMap> family =
            rows(familyContacts, "SELECT NickName, Email1Address, CompanyName FROM Contacts", {});
        ASSERT_EQ(family.size(), 1);
        EXPECT_EQ(family[0].value("NICKNAME").toString(), left ? "Evi" : "Evchen");
        EXPECT_EQ(family[0].value("EMAIL1ADDRESS").toString(), "eva@new.example");
        EXPECT_EQ(family[0].value("COMPANYNAME").toString(), "A AG");
    }
    EXPECT_TRUE(start({}).isEmpty()) << "asked once";
}

// A stand-in book from before the order key: the keys the program writes into every contact, and the time a save
// into a linked card stamps, are no change of the user's, and nothing is named at the return.
TEST_F(StandInReturn, WhatTheProgramFillsItselfOnAStandInIsNoChange)
{
    for (int i = 0; i < 30; ++i)
        insert(familyContacts, "Contacts", {{"LastName", QStringLiteral("Name%1").arg(i)}, {"FirstName", "Jo"}});
    exec(familyContacts, "UPDATE Contacts SET ENTRYID = 'card-3' WHERE LastName = 'Name3'");
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    exec(homeFile("CONTACTS.MDB"), "UPDATE Contacts SET SORTKEY = NULL");
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    {
        auto db = dao::Engine::instance().openDatabase(homeFile("CONTACTS.MDB"));
        ASSERT_TRUE(db);
        ASSERT_TRUE(data::prepareContactOrder(*db));
    }
    exec(homeFile("CONTACTS.MDB"),
         "UPDATE Contacts SET LastModificationTime = '2026-01-01 10:00' WHERE LastName = 'Name3'");
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    const QString before = root.filePath("contacts-before.mdb");
    ASSERT_TRUE(QFile::copy(familyContacts, before));
    const QStringList told = start({dialogs::Answer::No});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("No record added to them then")) << told[0].left(2000).toStdString();
    EXPECT_EQ(rows(familyContacts, "SELECT * FROM Contacts ORDER BY ID", {}),
              rows(before, "SELECT * FROM Contacts ORDER BY ID", {}));
}

// Records deleted on the stand-in that the family's files still hold are named, each with a box to delete it there
// too, unticked: kept unless the user ticks it, and asked about once.
TEST_F(StandInReturn, RecordsDeletedOnTheStandInAreNamedAndDeletedFromTheFamilysFilesOnlyWhenTicked)
{
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "ticked" : "left unticked");
        const QString text = tick ? QStringLiteral("Kino") : QStringLiteral("Theater");
        insert(familyDiary, "APPOINTMENTS", {{"DATE", QDate(2026, 12, 20)}, {"APPOINTMENT", text}});
        QFile::remove(homeFile("ZELTO.MDB"));
        ASSERT_TRUE(QFile::copy(familyDiary, homeFile("ZELTO.MDB")));
        ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
        ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
        exec(homeFile("ZELTO.MDB"), QStringLiteral("DELETE FROM APPOINTMENTS WHERE APPOINTMENT = '%1'").arg(text));
        ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
        ReturnUser user(tick);
        {
            const dialogs::ScopedPrompter scope(user);
            runStart();
        }
        ASSERT_EQ(user.lists.size(), 1) << user.said.join("\n---\n").toStdString();
        const dialogs::ListRequest& asked = user.lists[0];
        EXPECT_TRUE(asked.text.contains("1 record deleted then is still in the family's files"))
            << asked.text.toStdString();
        ASSERT_EQ(asked.items.size(), 1);
        EXPECT_EQ(asked.items[0].text, QStringLiteral("Appointment 20/12/2026 %1 (deleted)").arg(text));
        EXPECT_TRUE(asked.items[0].checkable);
        EXPECT_FALSE(asked.items[0].checked) << "kept unless ticked";
        EXPECT_EQ(appointments(familyDiary, text), tick ? 0 : 1);
        EXPECT_TRUE(start({}).isEmpty()) << "asked about once";
    }
}

// A return stopped at any of its writes (each statement, each file's commit, the end of its note, each copy and the
// list) and done again at the next start brings every record once: the appointment, the contact, its detail row and
// the event that names it, across two files. The next run on stand-ins and its return bring only what it added, never
// the rows the stand-in held before (the contacts file stood in as a copy of the family's).
TEST_F(StandInReturn, AReturnStoppedAtAnyWriteAndDoneAgainBringsEveryRecordOnce)
{
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    standInRun({{"DATE", QDate(2026, 12, 16)}, {"APPOINTMENT", "Zahnarzt"}},
               {{"LastName", "Müller"}, {"FirstName", "Anna"}});
    const qint64 standInMueller =
        value(homeFile("CONTACTS.MDB"), "SELECT ID FROM Contacts WHERE LastName = 'Müller'").toLongLong();
    insert(homeFile("CONTACTS.MDB"), "ContactData", {{"ID", standInMueller}, {"USERNAME", "anna.m"}});
    insert(homeFile("ZELTO.MDB"), "EVENTS",
           {{"DATE", QDate(2026, 12, 17)}, {"SUBJECT", "Birthday"}, {"EVENT", "Anna"}, {"ContactID", standInMueller}});
    int stops = 0;
    stopAtEachWrite(stops, [&](const std::string& where) {
        EXPECT_EQ(appointments(familyDiary, "Zahnarzt"), 1) << where;
        EXPECT_EQ(contacts(familyContacts, "Müller"), 1) << where;
        const qint64 familyMueller =
            value(familyContacts, "SELECT ID FROM Contacts WHERE LastName = 'Müller'").toLongLong();
        EXPECT_EQ(rows(familyContacts, "SELECT * FROM ContactData WHERE USERNAME = 'anna.m'", {}).size(), 1) << where;
        EXPECT_EQ(value(familyContacts, "SELECT ID FROM ContactData WHERE USERNAME = 'anna.m'").toLongLong(),
                  familyMueller)
            << where;
        EXPECT_EQ(rows(familyDiary, "SELECT * FROM EVENTS WHERE EVENT = 'Anna'", {}).size(), 1) << where;
        EXPECT_EQ(value(familyDiary, "SELECT ContactID FROM EVENTS WHERE EVENT = 'Anna'").toLongLong(), familyMueller)
            << where;
        EXPECT_TRUE(start({}).isEmpty()) << where << ": asked again after it was done";

        standInRun({{"DATE", QDate(2026, 12, 18)}, {"APPOINTMENT", "Elternabend"}}, {});
        {
            ReturnUser user;
            const dialogs::ScopedPrompter scope(user);
            runStart();
            ASSERT_EQ(user.lists.size(), 1) << where;
            EXPECT_EQ(user.lists[0].items.size(), 1) << where << ": " << user.said.join("\n---\n").toStdString();
        }
        EXPECT_EQ(appointments(familyDiary, "Elternabend"), 1) << where;
        EXPECT_EQ(appointments(familyDiary, "Zahnarzt"), 1) << where;
        for (const char* name : {"Schmidt", "Müller"})
            EXPECT_EQ(contacts(familyContacts, name), 1) << where << ": " << name;
        EXPECT_EQ(rows(familyContacts, "SELECT * FROM ContactData", {}).size(), 1) << where;
        EXPECT_EQ(rows(familyDiary, "SELECT * FROM EVENTS", {}).size(), 1) << where;
        EXPECT_TRUE(start({}).isEmpty()) << where << ": asked again after the second return";
    });
    // Four rows and their notes in two files, two commits, the note, two copies and the list.
    EXPECT_GE(stops, 14);
}

// What a return stopped between its last steps left in earlier versions (the list and the copies gone, the note still
// of the run), and a copy removed during a run: no row the stand-in held when the run began is taken for new.
TEST_F(StandInReturn, ANoteWhoseCopiesAreGoneTakesNoRowOfTheStandInForNew)
{
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    standInRun({{"DATE", QDate(2026, 12, 16)}, {"APPOINTMENT", "Zahnarzt"}},
               {{"LastName", "Müller"}, {"FirstName", "Anna"}});
    ASSERT_EQ(start({dialogs::Answer::Yes}).size(), 1);
    QFile note(homeFile(".standin-baseline"));
    ASSERT_TRUE(note.open(QIODevice::ReadWrite));
    QByteArray kept = note.readAll();
    ASSERT_TRUE(kept.startsWith("#home\t")) << kept.toStdString();
    kept.replace("#home\t", "#run\t");
    kept += "CONTACTS.MDB\nCONTACTS.MDB\t@copy\nZELTO.MDB\nZELTO.MDB\t@copy\n";
    ASSERT_TRUE(note.resize(0) && note.write(kept) == kept.size());
    note.close();
    ASSERT_FALSE(QFileInfo::exists(homeFile(".standin-base.CONTACTS.MDB")));

    standInRun({{"DATE", QDate(2026, 12, 18)}, {"APPOINTMENT", "Elternabend"}}, {});
    ASSERT_TRUE(QFile::remove(homeFile(".standin-base.CONTACTS.MDB")));
    const QStringList told = start({dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("They hold 1 record written then: Appointment 18/12/2026 Elternabend."))
        << told[0].toStdString();
    for (const char* name : {"Schmidt", "Müller"})
        EXPECT_EQ(contacts(familyContacts, name), 1) << name;
    for (const char* text : {"Zahnarzt", "Elternabend"})
        EXPECT_EQ(appointments(familyDiary, text), 1) << text;
    EXPECT_TRUE(start({}).isEmpty());
}

// How a run on stand-ins was left without its list of stand-ins, and whether the family's files are still away at the
// start after it (which adds a record of its own).
struct UnlistedRun
{
    const char* what;
    bool stopped; // a stop between the run's note and its list; else the list's write failed (a full disk)
    bool stillAway;
    friend void PrintTo(const UnlistedRun& run, std::ostream* os) { *os << run.what; }
};

class StandInListNotWritten : public StandInReturn, public testing::WithParamInterface<UnlistedRun>
{
};

// A run whose list of stand-ins was not written is that run still: the next start lists its stand-ins, the family's
// files back or still away, and every record written on them is offered at the return and brought once.
TEST_P(StandInListNotWritten, TheRunsRecordsAreOfferedAtItsReturn)
{
    const UnlistedRun& c = GetParam();
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    QStringList expected;
    if (c.stopped) {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            startup::setStandInReturnStepHook([](const QString& step) {
                if (step == QLatin1String("began the run's note"))
                    _exit(0); // killed here
            });
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::No);
            runStart();
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not stopped after the note";
    } else {
        // Where the list is written, a folder: its write fails as on a full disk, and the run goes on.
        ASSERT_TRUE(QDir().mkpath(homeFile(".standin-files")));
        ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
        ASSERT_TRUE(QDir().rmdir(homeFile(".standin-files")));
        ASSERT_FALSE(QFileInfo::exists(homeFile(".standin-files")));
        insert(homeFile("ZELTO.MDB"), "APPOINTMENTS", {{"DATE", QDate(2026, 12, 16)}, {"APPOINTMENT", "Zahnarzt"}});
        expected << "Appointment 16/12/2026 Zahnarzt";
    }
    if (c.stillAway) {
        const QStringList told = start({dialogs::Answer::No});
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains("not found")) << told[0].toStdString();
        insert(homeFile("ZELTO.MDB"), "APPOINTMENTS", {{"DATE", QDate(2026, 12, 18)}, {"APPOINTMENT", "Elternabend"}});
        expected << "Appointment 18/12/2026 Elternabend";
    }
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    {
        ReturnUser user;
        const dialogs::ScopedPrompter scope(user);
        runStart();
        ASSERT_EQ(user.lists.size(), 1) << user.said.join("\n---\n").toStdString();
        QStringList named;
        for (const dialogs::ListItem& item : user.lists[0].items)
            named << item.text;
        EXPECT_EQ(named, expected);
    }
    for (const char* text : {"Zahnarzt", "Elternabend"})
        EXPECT_EQ(appointments(familyDiary, text), expected.join(u' ').contains(text) ? 1 : 0) << text;
    EXPECT_TRUE(start({}).isEmpty()) << "asked again after the return";
    EXPECT_FALSE(QFileInfo::exists(homeFile(".standin-files")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandInListNotWritten,
    testing::Values(
        UnlistedRun{"the list's write failed, the family's files back at the next start", false, false},
        UnlistedRun{"the list's write failed, the family's files still away at the next start", false, true},
        UnlistedRun{"stopped before the list, the family's files still away at the next start", true, true}),
    [](const testing::TestParamInfo<UnlistedRun>& run) {
        return std::string(run.param.stopped ? "Stopped" : "WriteFailed") +
               (run.param.stillAway ? "StillAway" : "Back");
    });

// B's invoice 10002 came into the family as 10003 at a first return (A had its own 10002); then the family's folder is
// put back from a copy taken before that return, and B's next run changes its invoice. The family's files lack the
// return's notes: what it brought is new there again, and A's invoice of the number B's had on the stand-in is never
// asked about nor written.
TEST_F(StandInReturn, AFamilyFolderPutBackFromBeforeAReturnGetsWhatItBroughtAsNewNeverIntoAnotherRecord)
{
    const QString familyAccounts = familyFile(data::DatabaseFile::Accounts);
    const QString standInAccounts = homeFile("ACCOUNTS.MDB");
    insert(familyAccounts, "tblInvoiceDetails", {{"InvoiceNumber", 10002}, {"Name", "FamilyCustomer A"}});
    insert(familyAccounts, "tblInvoiceTransactions", {{"InvoiceNumber", 10002}, {"ProductName", "Apples"}});
    standInRun({{"DATE", QDate(2026, 12, 16)}, {"APPOINTMENT", "Zahnarzt"}}, {});
    insert(standInAccounts, "tblInvoiceDetails", {{"InvoiceNumber", 10002}, {"Name", "StandinCustomer B"}});
    insert(standInAccounts, "tblInvoiceTransactions", {{"InvoiceNumber", 10002}, {"ProductName", "Pears"}});
    // The week-old copy of the family's folder.
    QTemporaryDir copy;
    for (const QFileInfo& f : QDir(familyFolder).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(f.filePath(), QDir(copy.path()).filePath(f.fileName())));
    const auto putBack = [&] {
        ASSERT_TRUE(QDir(familyFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(familyFolder));
        for (const QFileInfo& f : QDir(copy.path()).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), QDir(familyFolder).filePath(f.fileName())));
    };
    const auto invoices = [&] {
        return rows(familyAccounts,
                    "SELECT d.InvoiceNumber AS number, d.Name AS name, t.ProductName AS line FROM tblInvoiceDetails d "
                    "LEFT JOIN tblInvoiceTransactions t ON t.InvoiceNumber = d.InvoiceNumber ORDER BY d.InvoiceNumber",
                    {});
    };
    ASSERT_EQ(start({dialogs::Answer::Yes}).size(), 1);
    ASSERT_EQ(invoices(), (QList<QVariantMap>{{{"NUMBER", 10002}, {"NAME", "FamilyCustomer A"}, {"LINE", "Apples"}},
                                              {{"NUMBER", 10003}, {"NAME", "StandinCustomer B"}, {"LINE", "Pears"}}}));

    putBack();
    if (HasFatalFailure())
        return;
    standInRun({{"DATE", QDate(2026, 12, 18)}, {"APPOINTMENT", "Elternabend"}}, {});
    exec(standInAccounts,
         "UPDATE tblInvoiceDetails SET Name = 'StandinCustomer B run3' WHERE Name = 'StandinCustomer B'");
    const QStringList told = start({dialogs::Answer::Cancel});
    ASSERT_EQ(told.size(), 1) << told.join("\n---\n").toStdString();
    EXPECT_TRUE(told[0].contains("older than the last return")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("They hold 3 records written then")) << told[0].toStdString();
    // Stopped at any write and done again, as every return.
    int stops = 0;
    stopAtEachWrite(stops, [&](const std::string& where) {
        EXPECT_EQ(invoices(),
                  (QList<QVariantMap>{{{"NUMBER", 10002}, {"NAME", "FamilyCustomer A"}, {"LINE", "Apples"}},
                                      {{"NUMBER", 10003}, {"NAME", "StandinCustomer B run3"}, {"LINE", "Pears"}}}))
            << where;
        for (const char* text : {"Zahnarzt", "Elternabend"})
            EXPECT_EQ(appointments(familyDiary, text), 1) << where << ": " << text;
        EXPECT_TRUE(start({}).isEmpty()) << where;
    });
    EXPECT_GE(stops, 10);

    // The return after that knows the invoice under its new number again.
    standInRun({{"DATE", QDate(2026, 12, 19)}, {"APPOINTMENT", "Chor"}}, {});
    exec(standInAccounts,
         "UPDATE tblInvoiceDetails SET Name = 'StandinCustomer B run4' WHERE Name = 'StandinCustomer B run3'");
    ASSERT_EQ(start({dialogs::Answer::Yes}).size(), 1);
    EXPECT_EQ(invoices(),
              (QList<QVariantMap>{{{"NUMBER", 10002}, {"NAME", "FamilyCustomer A"}, {"LINE", "Apples"}},
                                  {{"NUMBER", 10003}, {"NAME", "StandinCustomer B run4"}, {"LINE", "Pears"}}}));

    // Put back from the copy once more, and the records kept where they are: not named again at the next return.
    putBack();
    if (HasFatalFailure())
        return;
    standInRun({{"DATE", QDate(2026, 12, 20)}, {"APPOINTMENT", "Kino"}}, {});
    QStringList kept = start({dialogs::Answer::No});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].contains("StandinCustomer B run4") && kept[0].contains("older than the last return"))
        << kept[0].toStdString();
    standInRun({{"DATE", QDate(2026, 12, 21)}, {"APPOINTMENT", "Turnen"}}, {});
    kept = start({dialogs::Answer::Yes});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].contains("They hold 1 record written then: Appointment 21/12/2026 Turnen."))
        << kept[0].toStdString();
    EXPECT_EQ(invoices(), (QList<QVariantMap>{{{"NUMBER", 10002}, {"NAME", "FamilyCustomer A"}, {"LINE", "Apples"}}}));
}

// Rows without a counter (categories, payments, invoice lines) are known by the engine's number: a category deleted
// on the stand-in that the family changed meanwhile is still named, and the new category the stand-in gave its number
// is added beside the family's, never written over it (nor over the family's only category).
TEST_F(StandInReturn, ARowWithoutACounterIsKnownByItsNumberNotTakenForTheOneAddedInItsPlace)
{
    insert(familyContacts, "Category", {{"Category", "Kochen"}, {"Invisible", false}});
    insert(familyContacts, "Category", {{"Category", "Garten"}, {"Invisible", false}});
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    exec(homeFile("CONTACTS.MDB"), "DELETE FROM Category WHERE Category = 'Garten'");
    insert(homeFile("CONTACTS.MDB"), "Category", {{"Category", "Reisen"}, {"Invisible", false}});
    ASSERT_EQ(value(homeFile("CONTACTS.MDB"), "SELECT rowid FROM Category WHERE Category = 'Reisen'").toInt(), 2)
        << "the engine gives the deleted row's number to the next";
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    exec(familyContacts, "UPDATE Category SET Invisible = -1 WHERE Category = 'Garten'");
    ReturnUser user(true);
    {
        const dialogs::ScopedPrompter scope(user);
        runStart();
    }
    ASSERT_EQ(user.lists.size(), 1) << user.said.join("\n---\n").toStdString();
    QStringList items;
    for (const dialogs::ListItem& item : user.lists[0].items)
        items << item.text;
    EXPECT_EQ(items, (QStringList{"Category Reisen", "Category Garten (deleted)"}));
    EXPECT_EQ(rows(familyContacts, "SELECT Category FROM Category ORDER BY Category", {}),
              (QList<QVariantMap>{{{"CATEGORY", "Kochen"}}, {{"CATEGORY", "Reisen"}}}));
    EXPECT_TRUE(start({}).isEmpty()) << "asked once";

    // The family's file gives the number of the category brought to a later one added there, once it is deleted: a
    // later run that deletes the category on the stand-in takes the new one for nothing.
    const QVariant brought = value(familyContacts, "SELECT rowid FROM Category WHERE Category = 'Reisen'");
    exec(familyContacts, "DELETE FROM Category WHERE Category = 'Reisen'");
    insert(familyContacts, "Category", {{"Category", "Sport"}, {"Invisible", false}});
    insert(familyContacts, "Category", {{"Category", "Tanz"}, {"Invisible", false}});
    ASSERT_EQ(value(familyContacts, "SELECT rowid FROM Category WHERE Category = 'Tanz'"), brought);
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    exec(homeFile("CONTACTS.MDB"), "DELETE FROM Category WHERE Category = 'Reisen'");
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    ReturnUser later(true);
    {
        const dialogs::ScopedPrompter scope(later);
        runStart();
    }
    EXPECT_TRUE(later.lists.isEmpty()) << dialogs::listAsText(later.lists.value(0)).toStdString();
    EXPECT_EQ(rows(familyContacts, "SELECT Category FROM Category ORDER BY Category", {}),
              (QList<QVariantMap>{{{"CATEGORY", "Kochen"}}, {{"CATEGORY", "Sport"}}, {{"CATEGORY", "Tanz"}}}));
}

// A bill the family deleted meanwhile, which the stand-in user changed and paid a part of, comes back whole: with the
// payments it had and the one added, all naming its new number. A contact the family deleted, to which the stand-in
// user added a picture set, comes back with it, and an event added then names it.
TEST_F(StandInReturn, ARecordTheFamilyDeletedComesBackWholeWhereTheStandInChangedOrAddedToIt)
{
    const QString accounts = familyFile(data::DatabaseFile::Accounts);
    insert(accounts, "Bill", {{"Vendor", "Miete"}, {"Amount", 900}});
    const qint64 bill = insert(accounts, "Bill", {{"Vendor", "Stadtwerke"}, {"Amount", 120}});
    insert(accounts, "Payments", {{"ID", bill}, {"Vendor", "Stadtwerke"}, {"Amount", 40}});
    insert(accounts, "Payments", {{"ID", bill}, {"Vendor", "Stadtwerke"}, {"Amount", 30}});
    const qint64 weber = insert(familyContacts, "Contacts", {{"LastName", "Weber"}, {"FirstName", "Jo"}});
    insert(familyContacts, "ContactData", {{"ID", weber}, {"USERNAME", "jo.w"}});
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    ASSERT_TRUE(QFile::copy(accounts, homeFile("ACCOUNTS.MDB")));
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    exec(homeFile("ACCOUNTS.MDB"), "UPDATE Bill SET Amount = 125 WHERE Vendor = 'Stadtwerke'");
    insert(homeFile("ACCOUNTS.MDB"), "Payments", {{"ID", bill}, {"Vendor", "Stadtwerke"}, {"Amount", 50}});
    insert(homeFile("CONTACTS.MDB"), "ContactData", {{"ID", weber}, {"USERNAME", "jo.weber"}});
    insert(homeFile("ZELTO.MDB"), "EVENTS",
           {{"DATE", QDate(2026, 12, 17)}, {"SUBJECT", "Birthday"}, {"EVENT", "Jo"}, {"ContactID", weber}});
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    exec(accounts, "DELETE FROM Payments");
    exec(accounts, "DELETE FROM Bill WHERE Vendor = 'Stadtwerke'");
    exec(familyContacts, "DELETE FROM ContactData");
    exec(familyContacts, "DELETE FROM Contacts WHERE LastName = 'Weber'");

    ASSERT_EQ(start({dialogs::Answer::Yes}).size(), 1);
    const qint64 familyBill = value(accounts, "SELECT ID FROM Bill WHERE Vendor = 'Stadtwerke'").toLongLong();
    EXPECT_EQ(
        rows(accounts, "SELECT Vendor, Amount FROM Bill ORDER BY ID", {}),
        (QList<QVariantMap>{{{"VENDOR", "Miete"}, {"AMOUNT", 900.0}}, {{"VENDOR", "Stadtwerke"}, {"AMOUNT", 125.0}}}));
    EXPECT_EQ(rows(accounts, "SELECT Amount FROM Payments WHERE ID = ? ORDER BY Amount", {familyBill}),
              (QList<QVariantMap>{{{"AMOUNT", 30.0}}, {{"AMOUNT", 40.0}}, {{"AMOUNT", 50.0}}}));
    const qint64 familyWeber = value(familyContacts, "SELECT ID FROM Contacts WHERE LastName = 'Weber'").toLongLong();
    ASSERT_GT(familyWeber, 0);
    EXPECT_EQ(rows(familyContacts, "SELECT USERNAME FROM ContactData WHERE ID = ? ORDER BY USERNAME", {familyWeber}),
              (QList<QVariantMap>{{{"USERNAME", "jo.w"}}, {{"USERNAME", "jo.weber"}}}));
    EXPECT_EQ(value(familyDiary, "SELECT ContactID FROM EVENTS WHERE EVENT = 'Jo'").toLongLong(), familyWeber);
    EXPECT_TRUE(start({}).isEmpty()) << "brought once";
}

// A payment added on the stand-in to a bill the family changed meanwhile names that bill, not another of the same
// vendor.
TEST_F(StandInReturn, ARowAddedToARecordTheFamilyChangedNamesThatRecord)
{
    const QString accounts = familyFile(data::DatabaseFile::Accounts);
    insert(accounts, "Bill", {{"Vendor", "Stadtwerke"}, {"Reference", "Gas"}});
    const qint64 water = insert(accounts, "Bill", {{"Vendor", "Stadtwerke"}, {"Reference", "Wasser"}});
    ASSERT_TRUE(QFile::copy(accounts, homeFile("ACCOUNTS.MDB")));
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    insert(homeFile("ACCOUNTS.MDB"), "Payments", {{"ID", water}, {"Vendor", "Stadtwerke"}, {"Amount", 80}});
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    exec(accounts, QStringLiteral("UPDATE Bill SET Memo = 'Zähler neu' WHERE ID = %1").arg(water));
    ASSERT_EQ(start({dialogs::Answer::Yes}).size(), 1);
    EXPECT_EQ(value(accounts, "SELECT ID FROM Payments").toLongLong(), water);
}

// A bill deleted on the stand-in with its payments, ticked, takes them from the family's file; a payment added then to
// another bill, which takes a number they left, stays. Rows deleted with their record are asked about with it: a
// return that leaves another record for later does not name them again.
TEST_F(StandInReturn, RowsDeletedWithTheirRecordGoWithItAndAreAskedAboutOnce)
{
    const QString accounts = familyFile(data::DatabaseFile::Accounts);
    const qint64 kept = insert(accounts, "Bill", {{"Vendor", "Bäcker"}, {"Amount", 10}});
    const qint64 gone = insert(accounts, "Bill", {{"Vendor", "Kino"}, {"Amount", 20}});
    insert(accounts, "Payments", {{"ID", kept}, {"Vendor", "Bäcker"}, {"Amount", 5}});
    insert(accounts, "Payments", {{"ID", gone}, {"Vendor", "Kino"}, {"Amount", 7}});
    insert(accounts, "Payments", {{"ID", gone}, {"Vendor", "Kino"}, {"Amount", 8}});
    ASSERT_TRUE(QFile::copy(accounts, homeFile("ACCOUNTS.MDB")));
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    exec(homeFile("ACCOUNTS.MDB"), QStringLiteral("DELETE FROM Payments WHERE ID = %1").arg(gone));
    exec(homeFile("ACCOUNTS.MDB"), QStringLiteral("DELETE FROM Bill WHERE ID = %1").arg(gone));
    insert(homeFile("ACCOUNTS.MDB"), "Payments", {{"ID", kept}, {"Vendor", "Bäcker"}, {"Amount", 6}});
    exec(homeFile("ACCOUNTS.MDB"), QStringLiteral("UPDATE Bill SET Amount = 11 WHERE ID = %1").arg(kept));
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    exec(accounts, QStringLiteral("UPDATE Bill SET Amount = 12 WHERE ID = %1").arg(kept));
    // The bill's deletion ticked; the amount both changed left for later.
    ReturnUser user(true, dialogs::Answer::Cancel);
    {
        const dialogs::ScopedPrompter scope(user);
        runStart();
    }
    EXPECT_EQ(rows(accounts, "SELECT ID, Amount FROM Payments ORDER BY Amount", {}),
              (QList<QVariantMap>{{{"ID", kept}, {"AMOUNT", 5.0}}, {{"ID", kept}, {"AMOUNT", 6.0}}}));
    EXPECT_EQ(rows(accounts, "SELECT ID FROM Bill", {}), (QList<QVariantMap>{{{"ID", kept}}}));
    ReturnUser again;
    {
        const dialogs::ScopedPrompter scope(again);
        runStart();
    }
    ASSERT_EQ(again.lists.size(), 1) << again.said.join("\n---\n").toStdString();
    ASSERT_EQ(again.lists[0].items.size(), 1) << dialogs::listAsText(again.lists[0]).toStdString();
    EXPECT_TRUE(again.lists[0].items[0].text.contains("Bäcker (changed)"))
        << again.lists[0].items[0].text.toStdString();
}

// A second run on the same stand-ins, after the first was brought back: a record the first return brought under a
// new number is that record, and a change to it reaches it there, never the family's record of its old number.
TEST_F(StandInReturn, ALaterRunKnowsTheRecordsAnEarlierReturnBrought)
{
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    const qint64 mine = insert(homeFile("CONTACTS.MDB"), "Contacts", {{"LastName", "Weber"}, {"FirstName", "Jo"}});
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    const qint64 theirs = insert(familyContacts, "Contacts", {{"LastName", "Fischer"}, {"FirstName", "Ida"}});
    ASSERT_EQ(mine, theirs) << "both files give the next number";
    ASSERT_EQ(start({dialogs::Answer::Yes}).size(), 1);
    EXPECT_TRUE(start({}).isEmpty());

    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    exec(homeFile("CONTACTS.MDB"), "UPDATE Contacts SET FirstName = 'Johanna' WHERE LastName = 'Weber'");
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    const QStringList told = start({dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 1) << told.join("\n---\n").toStdString();
    EXPECT_TRUE(told[0].contains("Contact Weber, Johanna (changed)")) << told[0].toStdString();
    EXPECT_EQ(rows(familyContacts, "SELECT LastName, FirstName FROM Contacts ORDER BY ID", {}),
              (QList<QVariantMap>{{{"LASTNAME", "Schmidt"}, {"FIRSTNAME", "Eva"}},
                                  {{"LASTNAME", "Fischer"}, {"FIRSTNAME", "Ida"}},
                                  {{"LASTNAME", "Weber"}, {"FIRSTNAME", "Johanna"}}}));
}

// A contact linked to its address-book card by an import on the stand-in keeps the link at the return where the
// family's contact has none (the next import knows the card); where the family linked it meanwhile, the family's link
// stays. A contact added on the stand-in from a card the family's contact came from too is that contact, not a second.
TEST_F(StandInReturn, ACardLinkedOnTheStandInComesToTheFamilysContactThatHasNone)
{
    insert(familyContacts, "Contacts", {{"LastName", "Weber"}, {"FirstName", "Jo"}});
    insert(familyContacts, "Contacts",
           {{"LastName", "Fischer"}, {"FirstName", "Ida"}, {"ENTRYID", "card-f"}, {"HomeTelephoneNumber", "111"}});
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    const QString mine = homeFile("CONTACTS.MDB");
    exec(mine, "UPDATE Contacts SET ENTRYID = 'card-s', LastModificationTime = '2026-05-01 09:00:00' WHERE LastName = "
               "'Schmidt'");
    exec(mine, "UPDATE Contacts SET ENTRYID = 'card-w' WHERE LastName = 'Weber'");
    exec(mine, "DELETE FROM Contacts WHERE LastName = 'Fischer'");
    insert(mine, "Contacts", {{"LastName", "Neu"}, {"FirstName", "Ben"}, {"ENTRYID", "card-n"}});
    insert(mine, "Contacts",
           {{"LastName", "Fischer"}, {"FirstName", "Ida"}, {"ENTRYID", "card-f"}, {"HomeTelephoneNumber", "222"}});
    // What the stand-in's imports kept of each card: its file and the state both agreed on.
    const auto cardNote = [](const char* file) {
        return data::CardLink{QString::fromLatin1(file), QVariantMap{{"LASTNAME", QString::fromLatin1(file)}}};
    };
    {
        auto db = dao::Engine::instance().openDatabase(mine);
        ASSERT_TRUE(db.ok());
        for (const char* name : {"Schmidt", "Weber", "Neu"}) {
            const qint64 id = value(mine, "SELECT ID FROM Contacts WHERE LastName = ?", {name}).toLongLong();
            ASSERT_TRUE(data::storeCardLink(*db, id, cardNote(name)).ok());
        }
    }
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    exec(familyContacts, "UPDATE Contacts SET ENTRYID = 'card-w2' WHERE LastName = 'Weber'");

    // Yes to the list, to keeping the stand-in's telephone number, and the old Fischer kept.
    const QStringList told = start({dialogs::Answer::Yes, dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 2) << told.join("\n---\n").toStdString();
    EXPECT_TRUE(told[1].contains("yours \"222\", theirs \"111\"")) << told[1].toStdString();
    EXPECT_EQ(rows(familyContacts, "SELECT LastName, ENTRYID, LastModificationTime FROM Contacts ORDER BY ID", {}),
              (QList<QVariantMap>{
                  {{"LASTNAME", "Schmidt"}, {"ENTRYID", "card-s"}, {"LASTMODIFICATIONTIME", "2026-05-01 09:00:00"}},
                  {{"LASTNAME", "Weber"}, {"ENTRYID", "card-w2"}, {"LASTMODIFICATIONTIME", QVariant()}},
                  {{"LASTNAME", "Fischer"}, {"ENTRYID", "card-f"}, {"LASTMODIFICATIONTIME", QVariant()}},
                  {{"LASTNAME", "Neu"}, {"ENTRYID", "card-n"}, {"LASTMODIFICATIONTIME", QVariant()}}}));
    EXPECT_EQ(value(familyContacts, "SELECT HomeTelephoneNumber FROM Contacts WHERE LastName = 'Fischer'").toString(),
              "222");
    // A link brought brings the card's file and agreed state, under the family's number; the family's own link keeps
    // none of the stand-in's.
    {
        auto db = dao::Engine::instance().openDatabase(familyContacts);
        ASSERT_TRUE(db.ok());
        const auto notes = data::readCardLinks(*db);
        ASSERT_TRUE(notes.ok());
        QMap<QString, QString> byName;
        for (auto it = notes->cbegin(); it != notes->cend(); ++it)
            byName.insert(value(familyContacts, "SELECT LastName FROM Contacts WHERE ID = ?", {it.key()}).toString(),
                          it->file + u'/' + (it->base ? it->base->value("LASTNAME").toString() : QString()));
        EXPECT_EQ(byName, (QMap<QString, QString>{{"Neu", "Neu/Neu"}, {"Schmidt", "Schmidt/Schmidt"}}));
    }
    EXPECT_TRUE(start({}).isEmpty()) << "brought once";
}

// An event's contact chosen anew on both sides is asked about, each shown by the contact's name; chosen anew on one
// side only, that side's choice stays without a question.
TEST_F(StandInReturn, ALinkChangedOnBothSidesIsAskedAboutByTheNamesOfTheRecordsItNames)
{
    const qint64 weber = insert(familyContacts, "Contacts", {{"LastName", "Weber"}, {"FirstName", "Jo"}});
    const qint64 fischer = insert(familyContacts, "Contacts", {{"LastName", "Fischer"}, {"FirstName", "Ida"}});
    for (const char* event : {"Both", "Family", "Stand-in"})
        insert(familyDiary, "EVENTS",
               {{"DATE", QDate(2026, 12, 17)}, {"SUBJECT", "Birthday"}, {"EVENT", event}, {"ContactID", 1}});
    ASSERT_TRUE(QFile::copy(familyContacts, homeFile("CONTACTS.MDB")));
    ASSERT_TRUE(QFile::copy(familyDiary, homeFile("ZELTO.MDB")));
    ASSERT_TRUE(QDir().rename(familyFolder, awayFolder));
    ASSERT_EQ(start({dialogs::Answer::No}).size(), 1);
    exec(homeFile("ZELTO.MDB"),
         QStringLiteral("UPDATE EVENTS SET ContactID = %1 WHERE EVENT IN ('Both', 'Stand-in')").arg(weber));
    ASSERT_TRUE(QDir().rename(awayFolder, familyFolder));
    exec(familyDiary,
         QStringLiteral("UPDATE EVENTS SET ContactID = %1 WHERE EVENT IN ('Both', 'Family')").arg(fischer));

    const QStringList told = start({dialogs::Answer::Yes, dialogs::Answer::Yes});
    ASSERT_EQ(told.size(), 2) << told.join("\n---\n").toStdString();
    EXPECT_TRUE(told[1].contains("yours \"Contact Weber, Jo\", theirs \"Contact Fischer, Ida\""))
        << told[1].toStdString();
    EXPECT_EQ(rows(familyDiary, "SELECT EVENT, ContactID FROM EVENTS ORDER BY ID", {}),
              (QList<QVariantMap>{{{"EVENT", "Both"}, {"CONTACTID", weber}},
                                  {{"EVENT", "Family"}, {"CONTACTID", fischer}},
                                  {{"EVENT", "Stand-in"}, {"CONTACTID", weber}}}));
}
