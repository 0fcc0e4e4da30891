#include "MainDbFixture.h"
#include "common/AdminPassword.h"
#include "common/ClickablePanel.h"
#include "common/ContactCard.h"
#include "common/DataControl.h"
#include "common/FormRegistry.h"
#include "common/RecordDetails.h"
#include "common/RecordForms.h"
#include "common/SettingsFile.h"
#include "common/UnreadableFile.h"
#include "common/frmInformation.h"
#include "data/CreateDatabase.h"
#include "data/EngineIndexes.h"
#include "dbsupport/DbFiles.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmQuillo.h"
#include "platform/dao/Engine.h"
#include "platform/pim/DeletedCards.h"
#include "platform/pim/PimStore.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using mainwindowtest::at;

namespace {

class SubjectBrowserTest : public mainwindowtest::MainDbFixture
{
protected:
    void SetUp() override
    {
        MainDbFixture::SetUp();
        data::AppGlobals& g = data::appGlobals();
        g.PrinterPresent = true;
        g.UserName = "Ann";
        g.NumberFormat = "######0.00";
        // Every book's file, made from the schema.
        for (const data::DatabaseFile file :
             {data::DatabaseFile::Contacts, data::DatabaseFile::Garden, data::DatabaseFile::Movies,
              data::DatabaseFile::Music, data::DatabaseFile::Books, data::DatabaseFile::Notes,
              data::DatabaseFile::HowTo, data::DatabaseFile::Recipe, data::DatabaseFile::Sports,
              data::DatabaseFile::Passwords, data::DatabaseFile::Journal}) {
            const data::DatabaseFileSpec spec = data::databaseFileSpec(file);
            const QString path = homeFile(spec.fileName);
            ASSERT_TRUE(testdb::makeDatabase(path, file, spec.connect)) << spec.fileName.toStdString();
            g.databasePath(file) = path;
        }
    }

    std::unique_ptr<frmQuillo> load()
    {
        MainWindowServices services;
        services.now = [] { return at(2004, 6, 10, 9, 0); };
        services.programFolder = home();
        services.executablesFolder = home();
        services.playAlertSound = [](int) {};
        services.endProgram = [] {};
        services.askAdminPassword = [this](frmQuillo&) {
            ++prompts;
            // An accepted password is the key of the protected files from then on.
            if (adminAnswer && !keyOfPrompt.isEmpty())
                data::appGlobals().DatabasePassword = keyOfPrompt;
            return adminAnswer;
        };
        auto w = std::make_unique<frmQuillo>(services);
        w->resize(1200, 800);
        return w;
    }

    static common::DataGrid& grid(frmQuillo& w) { return w.subjectGrid().grid(); }

    static bool toolbarEnabled(frmQuillo& w, int position) { return w.toolbarButtons().at(position - 1)->isEnabled(); }

    static bool enabled(frmQuillo& w, const char* menu) { return w.menuAction(QString::fromLatin1(menu))->isEnabled(); }

    // A fake record form: remembers how it was opened and returns `shows` as the record it showed last.
    common::RecordFormOpener fakeForm(qint64 shows = 0)
    {
        return [this, shows](const common::RecordFormContext&, qint64 id) {
            opened << std::pair(data::appGlobals().EditMode, id);
            return shows;
        };
    }

    static void type(common::DataGrid& g, int row, int column, const QString& keys)
    {
        const QModelIndex index = g.model().index(row, column);
        g.view().setCurrentIndex(index);
        g.view().edit(index);
        auto* editor = g.view().findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        for (const QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QStringList shown(common::DataGrid& g, int column)
    {
        QStringList out;
        for (int row = 0; row < g.model().recordCount(); ++row)
            out << g.model().index(row, column).data().toString();
        return out;
    }

    common::FormRegistry registry;
    QList<std::pair<QString, qint64>> opened;
    bool adminAnswer = false;
    QString keyOfPrompt;
    int prompts = 0;
};

TEST_F(SubjectBrowserTest, EveryCategoryNameSetsCodeButtonAndPrintEntries)
{
    struct Case
    {
        const char* name;
        const char* code;
        int button;
        const char* printEntry; // nullptr none
        bool printButton;
        bool periodOff;
    };
    const Case cases[] = {
        {"Appointments", "A", 0, "mnuPrintAppointments", true, false},
        {"Bills", "B", 1, "mnuPrintBills", true, false},
        {"Events", "E", 2, "mnuPrintEvents", true, false},
        {"All", "All", 3, "mnuPrintBills", false, false},
        {"AB", "AB", -1, "mnuPrintPhone", false, false},
        {"Inventory", "I", 12, "mnuPrintInventory", true, true},
        {"Books", "K", 9, "mnuPrintBooks", true, true},
        {"Music", "U", 11, "mnuPrintMusic", true, true},
        {"Movies", "V", 10, "mnuPrintMovies", true, true},
        {"Gardening", "Z", 16, nullptr, false, true},
        {"Passwords", "W", 4, "mnuPrintPasswords", true, true},
        {"Journal", "J", 17, "mnuPrintJournal", true, true},
        {"To Do", "G", 18, "mnuPrintToDo", true, true},
        {"Contacts", "P", 8, "mnuPrintPhone", true, true},
        {"Messages", "M", 13, nullptr, false, true},
        {"File Backup", "F", 5, "mnuPrintFiles", true, true},
        {"Shopping", "H", 14, "mnuPrintShoppingList", true, true},
        {"Notes", "N", 6, "mnuPrintNotes", true, true},
        {"HOW TO", "Y", 7, "mnuPrintHowTo", true, true},
        {"Vehicle", "MV", 22, nullptr, true, true},
        {"RECIPES", "R", 15, nullptr, false, true},
        {"Health", "O", 20, nullptr, false, true},
        {"Golf", "Q", 21, nullptr, false, true},
        {"Profile", "L", 19, nullptr, false, true},
        {"Emergency", "X", -1, "mnuPrintEmergencyPhoneList", true, false},
        {"Business", "D", -1, nullptr, false, false},
        {"Private", "T", -1, nullptr, false, false},
        {"Christmas Cards", "C", -1, "mnuPrintXmasList", true, false},
    };
    auto w = load();
    for (const bool printer : {true, false}) {
        data::appGlobals().PrinterPresent = printer;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (printer ? " with a printer" : " without"));
            data::appGlobals().AdminAccessGranted = true;
            w->DisplayCategory(QString::fromLatin1(c.name));
            EXPECT_EQ(data::appGlobals().SectionCode, c.code);
            EXPECT_EQ(w->markedCategoryButton(), c.button);
            EXPECT_FALSE(data::appGlobals().AdminAccessGranted);
            EXPECT_EQ(enabled(*w, "mnuPrint"), printer);
            if (c.printEntry) {
                EXPECT_EQ(enabled(*w, c.printEntry), printer);
            }
            EXPECT_FALSE(enabled(*w, "mnuPrintJournal") && QLatin1String(c.code) != QLatin1String("J"));
            // Appointments turn the print button on with or without a printer.
            const bool appointments = QLatin1String(c.code) == QLatin1String("A");
            EXPECT_EQ(toolbarEnabled(*w, 19), c.printButton && (printer || appointments));
            EXPECT_EQ(toolbarEnabled(*w, 1), !c.periodOff);
            EXPECT_EQ(w->menuAction("mnuMessages")->isVisible(), QLatin1String(c.code) == QLatin1String("M"));
            const mainwindow::SubjectView* view = mainwindow::subjectView(c.code);
            EXPECT_EQ(w->subjectGrid().view(), view);
            if (view) {
                EXPECT_EQ(data::appGlobals().BookQuery[c.code], view->query);
            }
        }
    }
    // Names are exact: these select nothing and leave the view shown.
    w->DisplayCategory("Books");
    for (const char* name : {"Recipes", "notes", "", "HOWTO"}) {
        w->DisplayCategory(QString::fromLatin1(name));
        EXPECT_EQ(data::appGlobals().SectionCode, "K") << name;
        EXPECT_EQ(w->markedCategoryButton(), -1) << name;
        EXPECT_EQ(w->subjectGrid().view(), nullptr) << name;
        EXPECT_FALSE(toolbarEnabled(*w, 19)) << name;
    }
}

TEST_F(SubjectBrowserTest, ToolsReturnToTheBookAndIncomeKeepsTheCategoryBefore)
{
    int calendars = 0;
    common::ScopedRecordForm calendar("Calendar", [&](const common::RecordFormContext&, qint64) {
        ++calendars;
        EXPECT_EQ(data::appGlobals().SectionCode, "K");
        return qint64{0};
    });
    QString codeDuringIncome;
    int markedDuringIncome = -2;
    auto w = load();
    common::ScopedRecordForm income("IN", [&](const common::RecordFormContext&, qint64) {
        codeDuringIncome = data::appGlobals().SectionCode;
        markedDuringIncome = w->markedCategoryButton();
        return qint64{0};
    });
    w->DisplayCategory("Books");
    w->DisplayCategory("Calendar");
    EXPECT_EQ(calendars, 1);
    EXPECT_EQ(data::appGlobals().SectionCode, "K");
    EXPECT_EQ(w->markedCategoryButton(), 9);
    EXPECT_NE(w->subjectGrid().view(), nullptr);

    w->DisplayCategory("Income");
    EXPECT_EQ(codeDuringIncome, "IN");
    EXPECT_EQ(markedDuringIncome, 23);
    EXPECT_EQ(data::appGlobals().LastCategory, "Books");
    EXPECT_EQ(data::appGlobals().SectionCode, "K");
    EXPECT_EQ(w->markedCategoryButton(), 9);
    // Expenses has no window yet: the books come back all the same.
    w->DisplayCategory("Expenses");
    EXPECT_EQ(data::appGlobals().SectionCode, "K");
}

// A first start makes the password and journal files after its window shows: their buttons answer from the start,
// saying the files are being prepared, and open the books once they are made.
TEST_F(SubjectBrowserTest, OnAFirstStartThePrivateBooksButtonsAnswerWhileTheirFilesAreMade)
{
    const data::AppGlobals& g = data::appGlobals();
    QFile::remove(g.DataPDBPath);
    QFile::remove(g.DataJDBPath);
    auto w = load();
    w->DisplayCategory("Books");
    w->protectedFilesPreparing(true);
    for (const int button : {4, 17}) {
        ASSERT_TRUE(w->cmdCat(button)->isEnabled()) << button;
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        w->cmdCat(button)->click();
        EXPECT_TRUE(script.lastMessage().contains("being prepared")) << button;
        EXPECT_EQ(prompts, 0) << "no password is asked for before the files are there";
        EXPECT_EQ(g.SectionCode, "K");
    }
    // Made: the password is asked for and the book opens.
    ASSERT_TRUE(QFile::copy(g.DataPath, g.DataPDBPath));
    ASSERT_TRUE(QFile::copy(g.DataPath, g.DataJDBPath));
    w->protectedFilesPreparing(false);
    EXPECT_TRUE(w->cmdCat(4)->isEnabled());
    EXPECT_TRUE(w->cmdCat(17)->isEnabled());
    adminAnswer = false;
    w->cmdCat(4)->click();
    EXPECT_EQ(prompts, 1);
}

TEST_F(SubjectBrowserTest, PrivateBooksNeedTheAdminPassword)
{
    auto w = load();
    w->DisplayCategory("Books");
    adminAnswer = false;
    w->cmdCat(4)->click();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(data::appGlobals().SectionCode, "K"); // refused: the books stay
    EXPECT_EQ(w->markedCategoryButton(), -1);
    // Not through a menu or a hand-made call either.
    w->DisplayCategory("Journal");
    EXPECT_EQ(data::appGlobals().SectionCode, "K");

    adminAnswer = true;
    w->cmdCat(4)->click();
    EXPECT_EQ(data::appGlobals().SectionCode, "W");
    EXPECT_EQ(w->markedCategoryButton(), 4);
    EXPECT_FALSE(data::appGlobals().AdminAccessGranted);
    // Shown again after a tool window without a second question.
    common::ScopedRecordForm calendar("Calendar", [](const common::RecordFormContext&, qint64) { return qint64{0}; });
    w->DisplayCategory("Calendar");
    EXPECT_EQ(data::appGlobals().SectionCode, "W");
    EXPECT_EQ(prompts, 2);

    // At start only the diary views are taken from the settings.
    EXPECT_EQ(frmQuillo::startCategory("Passwords"), "All");
    EXPECT_EQ(frmQuillo::startCategory("Journal"), "All");
    EXPECT_EQ(frmQuillo::startCategory("Bills"), "Bills");
    EXPECT_EQ(frmQuillo::startCategory("AE"), "AE");
}

TEST_F(SubjectBrowserTest, JournalWithoutItsFileShowsNothing)
{
    QFile::remove(data::appGlobals().DataJDBPath);
    auto w = load();
    data::appGlobals().AdminAccessGranted = true;
    w->DisplayCategory("Journal");
    EXPECT_EQ(data::appGlobals().SectionCode, "J");
    EXPECT_EQ(w->markedCategoryButton(), 17);
    EXPECT_EQ(w->subjectGrid().view(), nullptr);
    EXPECT_EQ(grid(*w).model().recordCount(), 0);
    EXPECT_TRUE(toolbarEnabled(*w, 1)); // the period buttons stay

    // A vault that vanished is reported; no other file is read in its place.
    QFile::remove(data::appGlobals().DataPDBPath);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    data::appGlobals().AdminAccessGranted = true;
    w->DisplayCategory("Passwords");
    EXPECT_EQ(data::appGlobals().SectionCode, "W");
    EXPECT_EQ(grid(*w).model().recordCount(), 0);
}

// A book whose damaged file was set aside (the user chose not to replace it at start) says so in its list, and in
// New and Edit instead of opening its form; it offers the repair and the backup the start offers, and taken, the
// list shows the book again.
TEST_F(SubjectBrowserTest, ABookWhoseFileWasSetAsideSaysWhereAndOffersTheRepair)
{
    const QString movies = data::appGlobals().MovieDBPath;
    testdb::insert(movies, "MOVIES", {{"Title", "Vertigo"}});
    ASSERT_TRUE(dao::Engine::instance().copyDatabase(movies, data::backupPath(movies)).ok());
    const auto aside = dao::Engine::instance().setAside(movies);
    ASSERT_TRUE(aside.ok());
    common::ScopedRecordForm form("V", fakeForm());
    auto w = load();
    w->show();
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        w->DisplayCategory("Movies");
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(script.lastMessage().startsWith("The movies file was damaged and set aside as " + *aside + "."))
            << script.lastMessage().toStdString();
        EXPECT_TRUE(
            script.lastMessage().endsWith("Repair it now, or restore its backup, as the program does at start?"));
    }
    EXPECT_TRUE(grid(*w).caption().contains(*aside)) << grid(*w).caption().toStdString();
    for (const bool blank : {false, true}) {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        blank ? w->panNew_Click() : w->ShowEdit();
        ASSERT_EQ(script.calls().size(), 1u) << "nothing asked before the reason";
        EXPECT_TRUE(script.lastMessage().contains(*aside));
    }
    EXPECT_TRUE(opened.isEmpty());
    {
        // The start's questions follow: here its backup is restored.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes);
        w->DisplayCategory("Books");
        w->DisplayCategory("Movies");
        ASSERT_EQ(script.calls().size(), 2u);
        EXPECT_TRUE(script.lastMessage().startsWith("Database was corrupted beyond repair."))
            << script.lastMessage().toStdString();
    }
    EXPECT_EQ(grid(*w).model().recordCount(), 1);
    EXPECT_EQ(grid(*w).caption(), "MOVIES");
    w->ShowEdit();
    EXPECT_EQ(opened.size(), 1);
}

// Every book of the main window's own list says where its file was set aside, the password and journal books and
// those kept in the diary's own file too, and so do its Edit and New. The file is set aside while the window runs,
// so that nothing read before (a connection kept open, a list shown) answers in its place.
TEST_F(SubjectBrowserTest, EveryBookSaysWhereItsFileWasSetAside)
{
    auto w = load();
    w->show();
    for (const mainwindow::SubjectView& view : mainwindow::subjectViews()) {
        SCOPED_TRACE(view.category.toStdString());
        data::appGlobals().AdminAccessGranted = true;
        const QString path = data::appGlobals().databasePath(view.file);
        // The book is read once before its file goes.
        w->DisplayCategory(view.category);
        w->DisplayCategory("Books");
        data::appGlobals().AdminAccessGranted = true;
        const auto aside = dao::Engine::instance().setAside(path);
        ASSERT_TRUE(aside.ok());
        {
            testsupport::ScriptedAnswers script;
            // A password file is mended only at the admin password's unlock: it is told, not offered a repair.
            script.answer(view.code == u"W" || view.code == u"J" ? dialogs::Answer::OK : dialogs::Answer::No);
            w->DisplayCategory(view.category);
            ASSERT_EQ(script.calls().size(), 1u) << script.lastMessage().toStdString();
            EXPECT_TRUE(script.lastMessage().contains("was damaged and set aside as " + *aside + "."))
                << script.lastMessage().toStdString();
        }
        EXPECT_TRUE(grid(*w).caption().contains(*aside)) << grid(*w).caption().toStdString();
        for (const bool blank : {false, true}) {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::OK);
            blank ? w->panNew_Click() : w->ShowEdit();
            // No "Create a New Blank Record?" before the reason it cannot be.
            ASSERT_EQ(script.calls().size(), 1u) << script.lastMessage().toStdString();
            EXPECT_TRUE(script.lastMessage().contains(*aside)) << script.lastMessage().toStdString();
        }
        ASSERT_TRUE(QFile::rename(*aside, path));
        w->DisplayCategory("Books");
    }
}

// The three due grids read the diary's file: set aside, it is told once in its own words with the start's repair
// offered, not by each grid and not again at each refresh; once it is read again, a later loss is told anew.
TEST_F(SubjectBrowserTest, TheDueGridsTellASetAsideDiaryFileOnce)
{
    auto w = load();
    w->show();
    const QString path = data::appGlobals().DataPath;
    w->DisplayCategory("Bills");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        w->RefreshData();
        const auto aside = dao::Engine::instance().setAside(path);
        ASSERT_TRUE(aside.ok());
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        w->RefreshData();
        w->RefreshData();
        w->GetData();
        ASSERT_EQ(script.calls().size(), 1u) << script.lastMessage().toStdString();
        EXPECT_TRUE(script.lastMessage().startsWith("The zelto file was damaged and set aside as " + *aside + "."))
            << script.lastMessage().toStdString();
        EXPECT_TRUE(script.lastMessage().contains("The diary cannot be shown until the file is mended."));
        ASSERT_TRUE(QFile::rename(*aside, path));
    }
}

// A record window opened on a set-aside file, however it is opened, is offered the start's repair by the main
// window; taken, the window reads the restored file and takes new records again.
TEST_F(SubjectBrowserTest, ARecordWindowOnASetAsideFileIsOfferedTheRepair)
{
    const QString movies = data::appGlobals().MovieDBPath;
    testdb::insert(movies, "MOVIES", {{"Title", "Vertigo"}});
    ASSERT_TRUE(dao::Engine::instance().copyDatabase(movies, data::backupPath(movies)).ok());
    const auto aside = dao::Engine::instance().setAside(movies);
    ASSERT_TRUE(aside.ok());
    auto w = load();
    common::DataControl data;
    data.setDatabaseName(movies);
    data.setRecordSource({QStringLiteral("SELECT * FROM [MOVIES] ORDER BY [Title]"), {}}, "MOVIES", "ID");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        EXPECT_FALSE(data.refresh().ok());
        EXPECT_TRUE(script.lastMessage().startsWith("The movies file was damaged and set aside as " + *aside + "."));
        EXPECT_TRUE(
            script.lastMessage().contains("The records of the movies book MOVIES.MDB cannot be shown until the file is "
                                          "mended."))
            << script.lastMessage().toStdString();
        // Declined, it is not asked again by the same window, and a new record says why it cannot be.
        EXPECT_FALSE(data.refresh().ok());
        const dao::Status added = data.addNew({{"Title", "Rope"}});
        ASSERT_FALSE(added.ok());
        EXPECT_TRUE(added.error().description.contains(*aside)) << added.error().description.toStdString();
    }
    // The window is opened again.
    common::forgetToldFiles();
    {
        common::DataControl again;
        again.setDatabaseName(movies);
        again.setRecordSource({QStringLiteral("SELECT * FROM [MOVIES] ORDER BY [Title]"), {}}, "MOVIES", "ID");
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes);
        EXPECT_TRUE(again.refresh().ok());
        EXPECT_EQ(again.recordCount(), 1);
        EXPECT_TRUE(again.addNew({{"Title", "Rope"}}).ok());
    }
}

// The contacts whose file was set aside are not said to be missing for the conversion of an old version's.
TEST_F(SubjectBrowserTest, ContactsSetAsideAreNotSaidToNeedTheConversion)
{
    auto w = load();
    w->show();
    const auto aside = dao::Engine::instance().setAside(data::appGlobals().ContactsDBPath);
    ASSERT_TRUE(aside.ok());
    QString noted;
    QTimer::singleShot(0, [&] {
        frmInformation& info = frmInformation::instance();
        noted = info.windowTitle();
        info.reject();
    });
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);
    auto* contacts = w->findChild<QPushButton*>(QStringLiteral("cmdCat_8"));
    ASSERT_NE(contacts, nullptr);
    contacts->click();
    QApplication::processEvents();
    EXPECT_TRUE(script.lastMessage().contains(*aside));
    EXPECT_FALSE(noted.contains("Missing Contacts")) << noted.toStdString();
}

// A file whose header is sound but whose pages are damaged is noticed when the list is first read: the list says
// so, and the repair the start offers salvages what can be read and keeps the damaged file aside.
TEST_F(SubjectBrowserTest, ABookWhoseFileIsDamagedInsideSaysSoInItsListAndOffersTheRepair)
{
    const QString movies = data::appGlobals().MovieDBPath;
    testdb::insert(movies, "MOVIES", {{"Title", "Vertigo"}});
    int root = 0;
    {
        auto db = dao::Engine::instance().openDatabase(movies);
        ASSERT_TRUE(db.ok());
        auto rs =
            db->openRecordset("SELECT rootpage FROM sqlite_schema WHERE name = 'MOVIES'", dao::RecordsetType::Snapshot);
        ASSERT_TRUE(rs.ok());
        root = rs->get("rootpage").toInt();
    }
    ASSERT_GT(root, 1);
    {
        QFile file(movies);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(qint64(root - 1) * 4096));
        ASSERT_EQ(file.write(QByteArray(4096, '\xee')), 4096);
    }
    common::ScopedRecordForm form("V", fakeForm());
    auto w = load();
    w->show();
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        w->DisplayCategory("Movies");
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(script.lastMessage().startsWith("The database file 'MOVIES.MDB' is damaged."))
            << script.lastMessage().toStdString();
    }
    EXPECT_TRUE(grid(*w).caption().startsWith("MOVIES - The database file 'MOVIES.MDB' is damaged."))
        << grid(*w).caption().toStdString();
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
        w->DisplayCategory("Books");
        w->DisplayCategory("Movies");
        const QString aside = dao::Engine::newestSetAside(movies);
        ASSERT_FALSE(aside.isEmpty()) << "the damaged file is kept";
        // The one page of the table was its root: its movie is lost, and the user told so.
        EXPECT_TRUE(script.lastMessage().startsWith(
            "The database file 'MOVIES.MDB' was damaged and has been repaired. What could be read from it is "
            "kept:\r\n\r\nMOVIES: 0 rows kept, 1 could not be read\r\n"))
            << script.lastMessage().toStdString();
        EXPECT_TRUE(script.lastMessage().endsWith("The damaged file is kept as " + aside + "."))
            << script.lastMessage().toStdString();
        EXPECT_EQ(grid(*w).model().recordCount(), 0);
    }
    EXPECT_EQ(grid(*w).caption(), "MOVIES");
}

// Damage past the rows a list reads first: the list's first screens come, the rest meets the damage. The list then
// shows no blank rows but says the file is damaged and offers the repair; New and Edit say it; nothing is written
// into the file meanwhile.
TEST_F(SubjectBrowserTest, ABookDamagedPastItsFirstRowsSaysSoWhenTheRestIsRead)
{
    const QString movies = data::appGlobals().MovieDBPath;
    {
        auto db = dao::Engine::instance().openDatabase(movies);
        ASSERT_TRUE(db && db->beginTrans().ok());
        for (int i = 0; i < 600; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [MOVIES] ([TITLE], [COMMENTS]) VALUES (?, ?)",
                                    {QString("Film %1").arg(i, 3, 10, QChar(u'0')), QString(200, u'x')})
                            .ok());
        ASSERT_TRUE(db->commitTrans().ok());
        // As a household's file has it: the list is read in the order of its index, share by share.
        ASSERT_TRUE(data::CreateEngineIndexes(*db, data::DatabaseFile::Movies).ok());
    }
    QList<int> lastPages;
    for (const QVariantMap& row : testdb::rows(movies, "SELECT pageno FROM dbstat WHERE name='MOVIES' AND "
                                                       "pagetype='leaf' ORDER BY pageno DESC LIMIT 3"))
        lastPages << row.value("PAGENO").toInt();
    ASSERT_EQ(lastPages.size(), 3);
    {
        QFile file(movies);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        for (const int page : lastPages) {
            ASSERT_TRUE(file.seek(qint64(page - 1) * 4096));
            ASSERT_EQ(file.write(QByteArray(4096, '\xee')), 4096);
        }
    }
    const QByteArray damaged = [&] {
        QFile file(movies);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    common::ScopedRecordForm form("V", fakeForm());
    auto w = load();
    w->show();
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);
    w->DisplayCategory("Movies");
    common::RecordsetModel& model = grid(*w).model();
    ASSERT_FALSE(model.allRowsRead()) << "the first rows are read, the rest is to come";
    EXPECT_TRUE(script.calls().empty());
    model.startReadTurns();
    for (int pass = 0; pass < 10000 && script.calls().empty(); ++pass)
        QCoreApplication::processEvents();
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.lastMessage().startsWith("The database file 'MOVIES.MDB' is damaged."))
        << script.lastMessage().toStdString();
    EXPECT_TRUE(script.lastMessage().contains("Repair it now")) << script.lastMessage().toStdString();
    EXPECT_TRUE(grid(*w).caption().startsWith("MOVIES - The database file 'MOVIES.MDB' is damaged."))
        << grid(*w).caption().toStdString();
    EXPECT_EQ(model.recordCount(), 0) << "no screens of blank rows";

    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    w->ShowEdit();
    w->panNew_Click();
    EXPECT_TRUE(opened.isEmpty()) << "no form on the damaged file";
    ASSERT_EQ(script.calls().size(), 3u) << "New asks nothing before saying why it cannot be";
    EXPECT_TRUE(script.lastMessage().contains("'MOVIES.MDB' is damaged")) << script.lastMessage().toStdString();
    const auto another = dao::Engine::instance().openDatabase(movies);
    ASSERT_FALSE(another.ok()) << "no one writes into it";
    EXPECT_EQ(another.error().number, dao::Err::Corrupt);
    QFile file(movies);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

// A book moved to another disk and linked back: the list is empty with the reason, never "not a database", and New
// and Edit say it too, with how to name the file itself.
TEST_F(SubjectBrowserTest, ABookKeptThroughALinkSaysSoInItsListAndInNewAndEdit)
{
    const QString movies = data::appGlobals().MovieDBPath;
    testdb::insert(movies, "MOVIES", {{"TITLE", "Vertigo"}});
    ASSERT_TRUE(QDir(home()).mkdir("otherdisk"));
    const QString moved = homeFile("otherdisk/MOVIES.MDB");
    ASSERT_TRUE(QFile::rename(movies, moved));
    ASSERT_TRUE(QFile::link(moved, movies));
    common::ScopedRecordForm form("V", fakeForm());
    auto w = load();
    w->show();
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    w->DisplayCategory("Movies");
    ASSERT_EQ(script.calls().size(), 1u);
    const QString told = script.lastMessage();
    EXPECT_TRUE(told.startsWith("The file 'MOVIES.MDB' is a link to '" + moved + "'.")) << told.toStdString();
    EXPECT_TRUE(told.contains("does not follow links")) << told.toStdString();
    EXPECT_TRUE(told.contains("MovieDBPath=" + moved)) << told.toStdString();
    EXPECT_FALSE(told.contains("not a database")) << told.toStdString();
    EXPECT_TRUE(grid(*w).caption().startsWith("MOVIES - The file 'MOVIES.MDB' is a link to"))
        << grid(*w).caption().toStdString();
    w->ShowEdit();
    EXPECT_EQ(script.lastMessage(), told);
    w->panNew_Click();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(script.calls().size(), 3u) << "New asks nothing before saying why it cannot be";
    EXPECT_EQ(script.lastMessage(), told);
    EXPECT_TRUE(QFileInfo(movies).isSymLink()) << "the link is the user's";
    EXPECT_EQ(testdb::rows(moved, "SELECT [TITLE] FROM [MOVIES]").size(), 1);
}

TEST_F(SubjectBrowserTest, ShowEditOpensTheBooksFormWithItsModeLetter)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    const qint64 ames = testdb::insert(
        contacts, "CONTACTS", {{"SORTNAME", "Ames"}, {"CHRISTMASCARD", true}, {"EMERGENCY", true}, {"PRIVATE", true}});
    common::ScopedRecordForm contactsForm("P", fakeForm(ames));
    common::ScopedRecordForm vehicles("MV", fakeForm());
    auto w = load();
    w->TimerMessages().stop();
    // Edit with no row chosen opens the list's first contact, never a blank new one.
    w->DisplayCategory("Contacts");
    grid(*w).setCurrentCell(-1, -1);
    w->ShowEdit();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], std::pair(QString("P"), ames));
    opened.clear();
    for (const char* name : {"Contacts", "Christmas Cards", "Emergency", "Private"}) {
        w->DisplayCategory(QString::fromLatin1(name));
        grid(*w).setCurrentCell(0, 1);
        w->ShowEdit();
    }
    ASSERT_EQ(opened.size(), 4);
    for (const auto& [mode, id] : opened) {
        EXPECT_EQ(mode, "P");
        EXPECT_EQ(id, ames);
    }
    EXPECT_EQ(data::appGlobals().CurrentRecordID, ames);
    EXPECT_EQ(w->subjectGrid().currentId(), ames);
    // The timers are as they were: the messages check was off.
    EXPECT_FALSE(w->TimerMessages().isActive());

    // An empty book: a new record, without asking.
    opened.clear();
    w->DisplayCategory("Vehicle");
    w->ShowEdit();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], std::pair(QString("M"), qint64{0}));

    // New asks first; No changes nothing.
    opened.clear();
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No).answer(dialogs::Answer::Yes);
        w->panNew_Click();
        EXPECT_TRUE(opened.isEmpty());
        w->panNew_Click();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].second, 0);
    }

    // To do and shopping have no form.
    opened.clear();
    for (const char* name : {"To Do", "Shopping", "Books"}) {
        w->DisplayCategory(QString::fromLatin1(name));
        w->ShowEdit();
    }
    EXPECT_TRUE(opened.isEmpty());
}

// The contacts form opened from the contacts' own list is told where the row stands in it, while the rows stand in
// the book's order; from another list of the contacts, or after a sort by a heading, it is told nothing.
TEST_F(SubjectBrowserTest, TheContactsFormIsToldTheRowsPlaceInTheContactsListInTheBooksOrder)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    for (const char* name : {"Cole", "Ames", "Bell"})
        testdb::insert(contacts, "CONTACTS", {{"SORTNAME", name}, {"CHRISTMASCARD", true}});
    std::vector<std::optional<common::ListPlace>> told;
    common::ScopedRecordForm form("P", [&told](const common::RecordFormContext& context, qint64 id) {
        told.push_back(context.listPlace);
        return id;
    });
    auto w = load();
    common::DataGrid& g = grid(*w);
    const auto edit = [&](const char* list, int row, bool sort = false) {
        w->DisplayCategory(QString::fromLatin1(list));
        if (sort)
            Q_EMIT g.headingClicked(1);
        g.setCurrentCell(row, 1);
        w->ShowEdit();
    };
    edit("Contacts", 1);
    edit("Christmas Cards", 1);
    edit("Contacts", 2, true);
    edit("Contacts", 2);
    ASSERT_EQ(told.size(), 4u);
    ASSERT_TRUE(told[0]);
    EXPECT_EQ(told[0]->row, 1);
    EXPECT_EQ(told[0]->rows, 3);
    EXPECT_FALSE(told[1]) << "another list";
    EXPECT_FALSE(told[2]) << "sorted by a heading";
    ASSERT_TRUE(told[3]) << "read again in the book's order";
    EXPECT_EQ(told[3]->row, 2);
}

// Whether the list asks through the connection it read with (the contacts) or opens one (a book in the data file),
// a row another program deleted is told, and a row still there opens.
TEST_F(SubjectBrowserTest, ARowDeletedMeanwhileIsReportedNotOpened)
{
    struct Book
    {
        const char* category;
        const char* code;
        QString path;
        const char* table;
        testdb::Row row;
    };
    const Book books[] = {
        {"Inventory", "I", dataPath(), "INVENTORY", {{"ITEM", "Ladder"}}},
        {"Contacts", "P", data::appGlobals().ContactsDBPath, "CONTACTS", {{"SORTNAME", "Ames"}}},
    };
    for (const Book& book : books) {
        SCOPED_TRACE(book.category);
        const qint64 id = testdb::insert(book.path, book.table, book.row);
        common::ScopedRecordForm form(book.code, fakeForm(id));
        auto w = load();
        w->DisplayCategory(book.category);
        grid(*w).setCurrentCell(0, 1);
        ASSERT_EQ(w->subjectGrid().currentId(), id);
        w->ShowEdit();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.takeFirst().second, id);

        grid(*w).setCurrentCell(0, 1);
        auto db = dao::Engine::instance().openDatabase(book.path);
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [%1]").arg(book.table)).ok());
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        w->ShowEdit();
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(grid(*w).model().recordCount(), 0); // read again
    }
}

TEST_F(SubjectBrowserTest, NewUserKeepsAToDoList)
{
    auto w = load();
    w->DisplayCategory("To Do");
    common::DataGrid& g = grid(*w);
    EXPECT_EQ(g.caption(), "To Do's");
    EXPECT_EQ(g.dropDownList(2), mainwindow::priorityList());
    type(g, 0, 1, "Phone the bank");
    ASSERT_EQ(g.model().recordCount(), 1);
    // Stored without a priority, also after a Tab through the empty priority box: none is made up.
    {
        const QModelIndex priority = g.model().index(0, 2);
        g.view().setCurrentIndex(priority);
        g.view().edit(priority);
        auto* editor = g.view().findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(editor, &tab);
        QApplication::processEvents();
    }
    ASSERT_EQ(g.model().recordCount(), 1);
    EXPECT_EQ(g.model().value(0, 1).toString(), "Phone the bank");
    EXPECT_TRUE(g.model().value(0, 2).toString().isEmpty()) << g.model().value(0, 2).toString().toStdString();
    EXPECT_TRUE(testdb::rows(dataPath(), "SELECT [ID] FROM [TODO] WHERE IFNULL([PRIORITY],'')<>''").isEmpty());
    EXPECT_EQ(g.model().rowLook(0).style(1), "@VIEW");
    ASSERT_TRUE(g.model().setData(g.model().index(0, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(g.model().rowLook(0).style(1), "HILITE");
    EXPECT_EQ(g.model().rowLook(0).style(2), "HILITE");
    // A typed apostrophe is stored as a backquote.
    type(g, 0, 1, "Don't forget");
    EXPECT_EQ(g.model().value(0, 1).toString(), "Don`t forget");
}

// A number typed into the contacts grid reaches the card of a linked contact in the address-book folder, as a save
// in the contacts window does.
TEST_F(SubjectBrowserTest, ANumberTypedIntoTheContactsGridReachesTheLinkedCard)
{
    const QString store = homeFile("store");
    ASSERT_TRUE(QDir().mkpath(store));
    ASSERT_TRUE(common::WriteIniSetting(data::appGlobals().IniPath, "Settings", "PimStorePath", store).ok());
    platform::pim::VCard card;
    card.set(platform::pim::Property::fromText("FN", "Bo Adams"));
    const auto created = platform::pim::PimStore(store).createContact(card);
    ASSERT_TRUE(created.has_value());
    // Linked as an export leaves a contact: the link time is the card's.
    const QString linkTime = platform::pim::modificationText(created->modified, data::appGlobals().ShortDateFormat);
    QThread::msleep(1000); // the card's next time is a second later
    testdb::insert(data::appGlobals().ContactsDBPath, "CONTACTS",
                   {{"SORTNAME", "ADAMS, Bo"},
                    {"LastName", "ADAMS"},
                    {"FirstName", "Bo"},
                    {"Private", true},
                    {"ENTRYID", created->entryId},
                    {"LastModificationTime", linkTime}});
    auto w = load();
    w->DisplayCategory("Contacts");
    common::DataGrid& g = grid(*w);
    ASSERT_EQ(g.model().recordCount(), 1);
    type(g, 0, 4, "0400 111 222");
    const auto saved = platform::pim::PimStore(store).findContact(created->entryId);
    ASSERT_TRUE(saved);
    EXPECT_EQ(contacts::cardField(saved->card, "MobileTelephoneNumber"), "0400 111 222");
    EXPECT_NE(testdb::rows(data::appGlobals().ContactsDBPath, "SELECT [LastModificationTime] FROM [CONTACTS]")
                  .value(0)
                  .value("LASTMODIFICATIONTIME")
                  .toString(),
              linkTime);
}

// Every list of contacts that deletes from its grid, those added later too: a linked contact deleted there is dealt
// with as the contacts window's Delete does. Its card is asked about (and goes at Yes) and is noted as deleted here,
// so the import does not offer it back; a card that another contact links too is neither asked about nor deleted.
TEST_F(SubjectBrowserTest, EveryContactsGridDeleteAsksAboutTheLinkedCardAsTheContactsWindowDoes)
{
    const QString store = homeFile("store");
    const QString contactsPath = data::appGlobals().ContactsDBPath;
    ASSERT_TRUE(common::WriteIniSetting(data::appGlobals().IniPath, "Settings", "PimStorePath", store).ok());
    const QString deletedList = platform::pim::deletedCardsFile(contactsPath);
    auto w = load();
    w->show();
    QStringList reached;
    for (const mainwindow::SubjectView& view : mainwindow::subjectViews()) {
        if (view.file != data::DatabaseFile::Contacts || view.table.compare("CONTACTS", Qt::CaseInsensitive) != 0 ||
            !view.remove)
            continue;
        SCOPED_TRACE(view.category.toStdString());
        reached << view.code;
        ASSERT_TRUE(QDir(store).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(store));
        QFile::remove(deletedList);
        ASSERT_TRUE(dao::Engine::instance().openDatabase(contactsPath)->execute("DELETE FROM [CONTACTS]").ok());
        const auto card = [&store](const char* name) {
            platform::pim::VCard c;
            c.set(platform::pim::Property::fromText("FN", QString::fromLatin1(name)));
            return platform::pim::PimStore(store).createContact(c).value();
        };
        const auto own = card("Bo Adams");
        const auto shared = card("Cy Brown");
        const auto add = [&](const char* name, const QString& entryId) {
            return testdb::insert(contactsPath, "CONTACTS",
                                  {{"SORTNAME", name},
                                   {"LastName", name},
                                   {"Private", true},
                                   {"Invisible", false},
                                   {"ChristmasCard", true},
                                   {"Emergency", -1},
                                   {"Category", "Work"},
                                   {"ENTRYID", entryId}});
        };
        const qint64 adams = add("ADAMS", own.entryId);
        const qint64 brown = add("BROWN", shared.entryId);
        add("BROWNE", shared.entryId);
        w->DisplayCategory(view.category);
        common::DataGrid& g = grid(*w);
        const auto press = [&](qint64 id, std::initializer_list<dialogs::Answer> answers) {
            const int row = g.model().rowOfId(id);
            ASSERT_GE(row, 0);
            g.setCurrentCell(row, g.model().columns().size() - 1);
            testsupport::ScriptedAnswers script;
            for (const dialogs::Answer a : answers)
                script.answer(a);
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(&g.view(), &del);
            EXPECT_EQ(script.calls().size(), answers.size());
        };
        ASSERT_NO_FATAL_FAILURE(press(adams, {dialogs::Answer::Yes, dialogs::Answer::Yes}));
        ASSERT_NO_FATAL_FAILURE(press(brown, {dialogs::Answer::Yes}));
        EXPECT_EQ(testdb::rows(contactsPath, "SELECT [ID] FROM [CONTACTS]").size(), 1);
        EXPECT_FALSE(QFile::exists(own.file));
        EXPECT_TRUE(QFile::exists(shared.file)) << "BROWNE still links it";
        EXPECT_EQ(platform::pim::readDeletedCards(deletedList), QSet<QString>({own.entryId}));
    }
    EXPECT_TRUE(reached.contains("P")) << "the phone list deletes contacts";
}

// A search reads rows the grid has not drawn: it finds them by the texts they show (the contact person
// included, in any alphabet), and the rows it read are drawn with the view's colours as any other.
TEST_F(SubjectBrowserTest, SearchFindsRowsByWhatTheyShowAndTheirLooksKeepTheViewColours)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    testdb::insert(contacts, "CONTACTS", {{"SORTNAME", "Ames"}, {"HomeTelephoneNumber", "01 234"}});
    testdb::insert(contacts, "CONTACTS",
                   {{"SORTNAME", "MÜLLER, Jörg"}, {"CONTACT", " Škoda garage "}, {"NEWIMPORT", 1}});
    testdb::insert(contacts, "CONTACTS", {{"SORTNAME", "山田"}, {"FILENAME", "/no/such.jpg"}});
    auto w = load();
    w->DisplayCategory("Contacts");
    common::DataGrid& g = grid(*w);
    const common::RecordsetModel& model = g.model();
    ASSERT_EQ(model.recordCount(), 3);
    w->txtSearch().setText("škoda GAR");
    EXPECT_EQ(g.currentRow(), 1);
    w->txtSearch().setText("山田");
    EXPECT_EQ(g.currentRow(), 2);
    w->txtSearch().setText("es01"); // the name and the number beside it, as one text
    EXPECT_EQ(g.currentRow(), 0);

    EXPECT_EQ(model.index(1, 1).data().toString(), "MÜLLER, Jörg [Škoda garage]");
    const auto colour = [&](int row, int column, int role) {
        return model.index(row, column).data(role).value<QBrush>().color();
    };
    const common::StyleSet own = *model.styleSet("@VIEW");
    EXPECT_EQ(colour(0, 2, Qt::BackgroundRole), own.background);
    EXPECT_EQ(colour(0, 2, Qt::ForegroundRole), own.foreground);
    EXPECT_EQ(colour(1, 1, Qt::ForegroundRole), model.styleSet("PURPLE")->foreground);
    EXPECT_EQ(model.index(2, 8).data(Qt::DecorationRole), QVariant(model.styleSet("PICTURE")->picture));

    // The recipes' category headings: red text on the view's paper, the titles in its blue.
    const QString recipes = data::appGlobals().databasePath(data::DatabaseFile::Recipe);
    testdb::insert(recipes, "RECIPE", {{"CATEGORY", "Soups"}, {"TITLE", "Borscht"}});
    testdb::insert(recipes, "RECIPE", {{"CATEGORY", "Soups"}, {"TITLE", "Minestrone"}});
    w->DisplayCategory("RECIPES");
    ASSERT_EQ(model.recordCount(), 2);
    const common::StyleSet paper = *model.styleSet("@VIEW");
    EXPECT_EQ(model.index(0, 1).data().toString(), "Soups");
    EXPECT_EQ(model.index(1, 1).data().toString(), "");
    for (const int row : {0, 1}) {
        EXPECT_EQ(colour(row, 1, Qt::ForegroundRole), QColor(255, 0, 0));
        EXPECT_EQ(colour(row, 1, Qt::BackgroundRole), paper.background);
        EXPECT_EQ(colour(row, 3, Qt::ForegroundRole), QColor(0, 0, 255));
        EXPECT_EQ(colour(row, 3, Qt::BackgroundRole), paper.background);
    }
}

// The contacts grid lists names of every script in the order of their letters, not of their codes, while it reads
// its rows in shares from its index; rows another program wrote or renamed in plain SQL stand in their place at the
// next reading, and the search finds a name by its letters ("sk" finds Škoda).
TEST_F(SubjectBrowserTest, TheContactsAreListedInTheOrderOfTheirLettersWhateverWroteThem)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    QList<qint64> written;
    {
        auto db = dao::Engine::instance().openDatabase(contacts);
        ASSERT_TRUE(db && db->beginTrans().ok());
        // Enough names before the ones looked at that these come in the shares after the first rows.
        for (int i = 0; i < common::RecordsetModel::kFirstRows + 300; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME]) VALUES (?)",
                                    {QString("Aaron %1").arg(i, 5, 10, QChar(u'0'))})
                            .ok());
        for (const char* name : {"Zimmer", "山田 太郎", "Škoda", "ДАЛЬ", "Weiß", "Smith", "Éva", "Ärztehaus", "eve",
                                 "Szabo", "O`Brien", "Øster", "Weiss", "Arnold", "MÜLLER, Jörg", "Muller"}) {
            ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME]) VALUES (?)", {QString(name)}).ok());
            written << db->lastInsertRowId();
        }
        ASSERT_TRUE(db->commitTrans().ok());
    }
    auto w = load();
    common::DataGrid& g = grid(*w);
    const common::RecordsetModel& model = g.model();
    const auto listed = [&] {
        w->DisplayCategory("Contacts");
        EXPECT_FALSE(model.allRowsRead()) << "read in shares";
        g.model().startReadTurns();
        for (int pass = 0; pass < 100000 && !model.allRowsRead(); ++pass)
            QCoreApplication::processEvents();
        QStringList names;
        for (int row = 0; row < model.recordCount(); ++row) {
            const QString name = model.value(row, "SORTNAME").toString();
            if (!name.startsWith("Aaron "))
                names << name;
        }
        return names;
    };
    EXPECT_EQ(listed(), (QStringList{"Arnold", "Ärztehaus", "Éva", "eve", "Muller", "MÜLLER, Jörg", "O`Brien", "Øster",
                                     "Škoda", "Smith", "Szabo", "Weiss", "Weiß", "Zimmer", "ДАЛЬ", "山田 太郎"}));

    // Another program renames one and adds one, in plain SQL.
    {
        auto db = dao::Engine::instance().openDatabase(contacts);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute("UPDATE [CONTACTS] SET [SORTNAME]='Özdemir' WHERE [ID]=?", {written.first()}).ok());
        ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME]) VALUES ('Ångström')").ok());
    }
    EXPECT_EQ(listed(),
              (QStringList{"Ångström", "Arnold", "Ärztehaus", "Éva", "eve", "Muller", "MÜLLER, Jörg", "O`Brien",
                           "Øster", "Özdemir", "Škoda", "Smith", "Szabo", "Weiss", "Weiß", "ДАЛЬ", "山田 太郎"}));

    for (const auto& [typed, found] : {std::pair{"sk", "Škoda"}, std::pair{"s", "Škoda"}, std::pair{"weiß", "Weiss"},
                                       std::pair{"даль", "ДАЛЬ"}, std::pair{"arzt", "Ärztehaus"}}) {
        w->txtSearch().clear();
        w->txtSearch().setText(typed);
        EXPECT_EQ(model.value(g.currentRow(), "SORTNAME").toString(), found) << typed;
    }
}

// The windows of the main window's commands that write contacts (the transfer window imports them, the maintenance
// window recases them, or writes any table): once one closes, the list shown shows what it wrote.
TEST_F(SubjectBrowserTest, WhatAWindowOfACommandWroteIsListedOnceItCloses)
{
    auto w = load();
    w->DisplayCategory("Contacts");
    const common::RecordsetModel& model = grid(*w).model();
    const auto write = [](const char* sql) {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(QString::fromLatin1(sql)).ok());
    };
    const auto listed = [&] {
        grid(*w).model().startReadTurns();
        for (int pass = 0; pass < 100000 && !model.allRowsRead(); ++pass)
            QCoreApplication::processEvents();
        return shown(grid(*w), 1);
    };
    const int before = model.recordCount();
    w->setTransferWindow(
        [&](frmQuillo&, bool) { write("INSERT INTO [CONTACTS] ([SORTNAME]) VALUES ('Imported, Ivy')"); });
    for (const bool outlookImport : {true, false}) {
        w->mnuExportImport_Click(outlookImport);
        EXPECT_EQ(listed().count("Imported, Ivy"), outlookImport ? 1 : 2);
        EXPECT_EQ(model.recordCount(), before + (outlookImport ? 1 : 2));
    }
    w->setAdministrationWindow([&](frmQuillo&) {
        write("UPDATE [CONTACTS] SET [SORTNAME]='IMPORTED, Ivy' WHERE [SORTNAME]='Imported, Ivy'");
    });
    w->runCommand(mainwindow::Command::Administration);
    EXPECT_EQ(listed().count("IMPORTED, Ivy"), 2);

    // In the "All" view, what it wrote in the diary shows in the due lists.
    w->DisplayCategory("All");
    ASSERT_EQ(data::appGlobals().SectionCode, "All");
    const common::RecordsetModel& appointments = w->dueGrids().APPOINTMENTSGRID()->model();
    const int listedBefore = appointments.recordCount();
    w->setAdministrationWindow([this](frmQuillo&) {
        insert("APPOINTMENTS", {{"DATE", at(2004, 6, 10)}, {"APPTIME", "08:00 am"}, {"APPOINTMENT", "Dentist"}});
    });
    w->runCommand(mainwindow::Command::Administration);
    EXPECT_EQ(appointments.recordCount(), listedBefore + 1);
}

// A book from before the order key that cannot take it now (another program holds its write) is listed whole in
// every contacts list all the same, by the names alone.
TEST_F(SubjectBrowserTest, EveryContactsListShowsABookWithoutTheOrderKeyWhole)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    ASSERT_TRUE(testdb::dropContactOrderKey(contacts));
    {
        auto db = dao::Engine::instance().openDatabase(contacts);
        ASSERT_TRUE(db.ok());
        for (const auto& [name, isPrivate] : {std::pair{"Zimmer", true}, std::pair{"Adams", true},
                                              std::pair{"Garage Berg", false}, std::pair{"Bäckerei", false}})
            ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME],[LASTNAME],[PRIVATE],[CATEGORY],"
                                    "[CHRISTMASCARD],[EMERGENCY]) VALUES (?,?,?,?,-1,-1)",
                                    {QString(name), QString(name), isPrivate ? -1 : 0,
                                     isPrivate ? QString() : QString("Trade")})
                            .ok());
    }
    dao::Engine& engine = dao::Engine::instance();
    const int wait = engine.busyTimeout();
    engine.setBusyTimeout(0);
    const auto restore = qScopeGuard([&] { engine.setBusyTimeout(wait); });
    auto holder = engine.openDatabase(contacts);
    ASSERT_TRUE(holder && holder->beginTrans().ok());
    ASSERT_TRUE(holder->execute("UPDATE [CONTACTS] SET [NOTES]=[NOTES]").ok());

    auto w = load();
    common::DataGrid& g = grid(*w);
    const QMap<QString, QStringList> expected{{"P", {"Adams", "Bäckerei", "Garage Berg", "Zimmer"}},
                                              {"C", {"Adams", "Bäckerei", "Garage Berg", "Zimmer"}},
                                              {"D", {"Bäckerei", "Garage Berg"}},
                                              {"T", {"Adams", "Zimmer"}}};
    int lists = 0;
    for (const mainwindow::SubjectView& view : mainwindow::subjectViews()) {
        if (view.file != data::DatabaseFile::Contacts)
            continue;
        SCOPED_TRACE(view.code.toStdString());
        ++lists;
        w->DisplayCategory(view.category);
        g.model().startReadTurns();
        for (int pass = 0; pass < 1000 && !g.model().allRowsRead(); ++pass)
            QCoreApplication::processEvents();
        QStringList names;
        for (int row = 0; row < g.model().recordCount(); ++row)
            names
                << g.model().value(row, g.model().value(row, "SORTNAME").isValid() ? "SORTNAME" : "PERSON").toString();
        if (expected.contains(view.code))
            EXPECT_EQ(names, expected.value(view.code));
        else
            EXPECT_EQ(names.size(), 4);
    }
    EXPECT_GE(lists, 5);
    ASSERT_TRUE(holder->rollback().ok());
}

// A key typed while the rest of the contacts is still read is answered at once from the rows read: a search whose
// match lies in the rest waits for it, the window answering meanwhile, and lands on the row a search over the whole
// book finds. A text typed meanwhile replaces the waiting search.
// The import reminder of the address-book folder is asked as the contacts button is clicked, before the contacts are
// shown: asked after their reading, it came up under the search the user was typing, and a Return meant for the
// search answered it unseen. Its answer given, the contacts are shown as ever.
TEST_F(SubjectBrowserTest, TheImportReminderIsAskedBeforeTheContactsAreShown)
{
    data::AppGlobals& g = data::appGlobals();
    const bool usedOutlook = std::exchange(g.UseOutlook, true);
    const auto restore = qScopeGuard([&g, usedOutlook] { g.UseOutlook = usedOutlook; });
    testdb::insert(g.ContactsDBPath, "Contacts", {{"SORTNAME", "Ames, Bo"}, {"Invisible", false}});
    auto w = load();
    w->show();
    w->txtSearch().setFocus();
    struct Asked
    {
        QString title;
        QString sectionShown;
        int rowsShown;
        bool unbidden;
    };
    class Recorder final : public testsupport::MessagesOnlyUser
    {
    public:
        explicit Recorder(frmQuillo& window) : m_window(window) {}
        dialogs::Answer message(const dialogs::MessageRequest& request) override
        {
            asked.push_back({request.title, data::appGlobals().SectionCode,
                             m_window.subjectGrid().grid().model().recordCount(), request.unbidden});
            return dialogs::Answer::No;
        }
        std::vector<Asked> asked;

    private:
        frmQuillo& m_window;
    } user(*w);
    const dialogs::ScopedPrompter scope(user);
    w->cmdCat(8)->click();
    ASSERT_EQ(user.asked.size(), 1u);
    EXPECT_EQ(user.asked[0].title, "Update Address Book Contacts");
    EXPECT_NE(user.asked[0].sectionShown, "P") << "asked before the contacts are shown";
    EXPECT_EQ(user.asked[0].rowsShown, 0);
    EXPECT_TRUE(user.asked[0].unbidden) << "keys typed as it comes up do not answer it";
    EXPECT_EQ(g.SectionCode, "P");
    EXPECT_EQ(grid(*w).model().recordCount(), 1);
    // Another book asks nothing.
    w->cmdCat(9)->click();
    EXPECT_EQ(user.asked.size(), 1u);
}

TEST_F(SubjectBrowserTest, AKeyTypedWhileTheRestIsReadFindsItsRowWhenItArrives)
{
    // More than the first rows and a whole share after them, so the match comes in a later share.
    constexpr int kAmes = common::RecordsetModel::kFirstRows + 2200;
    {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
        ASSERT_TRUE(db && db->beginTrans().ok());
        for (int i = 0; i < kAmes; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME]) VALUES (?)",
                                    {QString("Ames %1").arg(i, 5, 10, QChar(u'0'))})
                            .ok());
        for (const char* name : {"Miller", "Zeller", "Zimmer"})
            ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME]) VALUES (?)", {QString(name)}).ok());
        ASSERT_TRUE(db->commitTrans().ok());
    }
    auto w = load();
    common::DataGrid& g = grid(*w);
    const common::RecordsetModel& model = g.model();
    const auto readTheRest = [&] {
        g.model().startReadTurns();
        for (int pass = 0;
             pass < 100000 && (!model.allRowsRead() || w->subjectGrid().grid().activeRowStyle().isEmpty()); ++pass)
            QCoreApplication::processEvents();
    };
    const auto shownName = [&] { return model.value(g.currentRow(), "SORTNAME").toString(); };

    struct Case
    {
        const char* typedFirst; // typed first, replaced before its match arrives; empty: none
        const char* typed;
        const char* found;
    };
    for (const Case& c : {Case{"", "z", "Zeller"}, Case{"", "ames 0000", "Ames 00000"}, Case{"z", "mil", "Miller"},
                          Case{"mil", "z", "Zeller"}}) {
        SCOPED_TRACE(std::string(c.typedFirst) + " then " + c.typed);
        w->txtSearch().clear();
        w->DisplayCategory("Contacts");
        ASSERT_FALSE(model.allRowsRead()) << "the rest of the book is still to come";
        const int read = model.readRowCount();
        ASSERT_LT(read, kAmes);
        if (*c.typedFirst)
            w->txtSearch().setText(c.typedFirst);
        w->txtSearch().setText(c.typed);
        EXPECT_EQ(model.readRowCount(), read) << "the key read none of the rest";
        readTheRest();
        ASSERT_TRUE(model.allRowsRead());
        EXPECT_EQ(shownName(), c.found);
        EXPECT_EQ(g.activeRowStyle(), "SEARCH");
        // The same search over the whole book finds the same row.
        const int found = g.currentRow();
        w->txtSearch().clear();
        w->txtSearch().setText(c.typed);
        EXPECT_EQ(g.currentRow(), found);
    }

    // A text nothing matches ends, once all is read, on the first row and unmarked; a new search starts afresh.
    w->txtSearch().clear();
    w->DisplayCategory("Contacts");
    ASSERT_FALSE(model.allRowsRead());
    w->txtSearch().setText("nobody");
    g.model().startReadTurns();
    for (int pass = 0; pass < 100000 && (!model.allRowsRead() || g.currentRow() != 0); ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_TRUE(g.activeRowStyle().isEmpty());
}

// A record form opened over a long list: the list's rest waits while the form is up, and a close after which nothing
// changed reads neither the record-book list nor the due lists again, yet the closed record's row is current. A form
// that changed a record has the list read again.
TEST_F(SubjectBrowserTest, AFormClosedWithoutAChangeReadsNoListAgainAndTheListWaitsWhileItIsOpen)
{
    constexpr int kContacts = common::RecordsetModel::kFirstRows + 12000;
    const QString contacts = data::appGlobals().ContactsDBPath;
    {
        auto db = dao::Engine::instance().openDatabase(contacts);
        ASSERT_TRUE(db && db->beginTrans().ok());
        for (int i = 0; i < kContacts; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME]) VALUES (?)",
                                    {QString("Ames %1").arg(i, 5, 10, QChar(u'0'))})
                            .ok());
        ASSERT_TRUE(db->commitTrans().ok());
        // With the indexes the program makes a book with: one without is an earlier version's, keyed behind it.
        ASSERT_TRUE(data::CreateEngineIndexes(*db, data::DatabaseFile::Contacts).ok());
    }
    auto w = load();
    common::DataGrid& g = grid(*w);
    const common::RecordsetModel& model = g.model();
    w->DisplayCategory("Contacts");
    const auto readTheRest = [&] {
        g.model().startReadTurns();
        for (int pass = 0; pass < 100000 && !model.allRowsRead(); ++pass)
            QCoreApplication::processEvents();
        ASSERT_TRUE(model.allRowsRead());
        // The last share's notice.
        QCoreApplication::processEvents();
    };
    // Asked of the file: a row asked of the list would read the list as far as it.
    qint64 chosen = 0;
    {
        auto db = dao::Engine::instance().openDatabase(contacts);
        ASSERT_TRUE(db);
        auto rs = db->openRecordset("SELECT [ID] FROM [CONTACTS] WHERE [SORTNAME]='Ames 06000'");
        ASSERT_TRUE(rs && rs->recordCount() == 1 && rs->moveFirst().ok());
        chosen = rs->get("ID").toLongLong();
    }
    int readWhileOpen = -1;
    QString change;
    common::ScopedRecordForm form("P", [&](const common::RecordFormContext& context, qint64) {
        QDialog shown(context.parent);
        shown.setModal(true);
        shown.show();
        const int before = model.readRowCount();
        for (int pass = 0; pass < 4 && !model.allRowsRead(); ++pass)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        readWhileOpen = model.readRowCount() - before;
        if (!change.isEmpty()) {
            auto db = dao::Engine::instance().openDatabase(contacts);
            EXPECT_TRUE(db && db->execute("UPDATE [CONTACTS] SET [SORTNAME]=? WHERE [ID]=?", {change, chosen}).ok());
        }
        return chosen;
    });
    ASSERT_FALSE(model.allRowsRead());
    w->ShowEdit();
    EXPECT_EQ(readWhileOpen, 0) << "none of the list was read while the form was open";
    ASSERT_NO_FATAL_FAILURE(readTheRest());

    int dueResets = 0;
    for (const mainwindow::DueGrid due :
         {mainwindow::DueGrid::Appointments, mainwindow::DueGrid::Bills, mainwindow::DueGrid::Events})
        QObject::connect(&w->dueGrids().grid(due).model(), &QAbstractItemModel::modelReset, w.get(),
                         [&dueResets] { ++dueResets; });
    int shares = 0;
    QObject::connect(&model, &common::RecordsetModel::rowsRead, w.get(), [&shares] { ++shares; });
    w->ShowEdit();
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    EXPECT_TRUE(model.allRowsRead());
    EXPECT_EQ(shares, 0) << "the unchanged list was not read again";
    EXPECT_EQ(dueResets, 0) << "nor were the due lists";
    EXPECT_EQ(model.id(g.currentRow()), chosen);

    change = "Ames 01000a";
    w->ShowEdit();
    ASSERT_NO_FATAL_FAILURE(readTheRest());
    EXPECT_EQ(model.value(g.currentRow(), "SORTNAME").toString(), change) << "the changed list is read again";
}

TEST_F(SubjectBrowserTest, PrivateNumbersRowsAreTallEnoughForEveryNumber)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    testdb::insert(contacts, "CONTACTS",
                   {{"SORTNAME", "ŠKODA, Petr"},
                    {"PRIVATE", true},
                    {"HomeTelephoneNumber", "555 0101"},
                    {"Home2TelephoneNumber", "555 0102"},
                    {"MobileTelephoneNumber", "0412 555 777"}});
    auto w = load();
    data::appGlobals().AdminAccessGranted = true;
    w->DisplayCategory("Private");
    common::DataGrid& g = grid(*w);
    ASSERT_EQ(g.model().recordCount(), 1);
    const QString numbers = g.model().index(0, 2).data().toString();
    ASSERT_EQ(numbers.count(u'\n'), 2) << numbers.toStdString();
    EXPECT_GE(g.view().rowHeight(0), 3 * g.view().fontMetrics().lineSpacing());
}

TEST_F(SubjectBrowserTest, ShoppingTotalsDuplicatesAndClear)
{
    const qint64 milk = insert("SHOPPING", {{"ITEM", "Milk"}, {"STORE", "Corner"}, {"NUMBER", 1}, {"AMOUNT", 1.0}});
    insert("SHOPPING",
           {{"ID", 10005}, {"ITEM", "Tea"}, {"NUMBER", 2}, {"AMOUNT", 2.0}, {"TOTAL", 4.0}, {"PICK", true}});
    auto w = load();
    w->show();
    w->DisplayCategory("Shopping");
    common::DataGrid& g = grid(*w);
    EXPECT_EQ(g.caption(), "SHOPPING LIST ... 4.00");
    EXPECT_EQ(w->panEditS().text(), "Clear");
    EXPECT_EQ(g.dropDownList(2), QStringList({"Corner"}));

    const int milkRow = g.model().rowOfId(milk);
    type(g, milkRow, 3, "3");
    type(g, milkRow, 5, "2.5");
    EXPECT_DOUBLE_EQ(g.model().value(milkRow, 6).toDouble(), 7.5);
    ASSERT_TRUE(g.model().setData(g.model().index(milkRow, 7), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(g.caption(), "SHOPPING LIST ... 11.50");

    // The same name in other letters is refused, said once, and stays in its cell to be mended; the row keeps its old
    // name. Its own name passes.
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
        const int adding = g.model().recordCount();
        type(g, adding, 1, "MILK");
        ASSERT_EQ(script.calls().size(), 1U);
        EXPECT_EQ(script.calls().at(0).text, "This item has been entered already !");
        ASSERT_TRUE(g.isEditing()) << "the typed item was dropped";
        auto* editor = qobject_cast<QLineEdit*>(g.view().indexWidget(g.model().index(adding, 1)));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "MILK");
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(g.model().writeCell(g.model().rowOfId(milk), 1, "Tea").ok());
    }
    EXPECT_EQ(g.model().recordCount(), 2);
    EXPECT_TRUE(g.model().writeCell(g.model().rowOfId(milk), 1, "Milk").ok());
    EXPECT_EQ(g.model().value(g.model().rowOfId(milk), 1).toString(), "Milk");

    // Double click copies the amount into the last cost.
    Q_EMIT g.rowDoubleClicked(g.model().rowOfId(milk), 1);
    EXPECT_DOUBLE_EQ(g.model().value(g.model().rowOfId(milk), 4).toDouble(), 2.5);

    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        w->panEditS_Click();
        EXPECT_EQ(script.lastMessage(), "Clear the ticks of all 2 items picked on the shopping list?");
    }
    EXPECT_EQ(g.caption(), "SHOPPING LIST ... 0.00");
    EXPECT_EQ(column({"SELECT [PICK] FROM [SHOPPING] WHERE [PICK]<>0", {}}, "PICK").size(), 0);
    EXPECT_EQ(g.currentRow(), 0);
}

// A text a cell of the main window's lists refuses holds back whatever would reload, sort or switch the lists or end
// the window: a command of the menus or the toolbar, a category, New and Clear, a heading, the window's ✕. It stays in
// its cell, said each time, and nothing is stored.
TEST_F(SubjectBrowserTest, ARefusedTextInAListHoldsBackTheCommandsAndTheClose)
{
    const qint64 milk = insert("SHOPPING", {{"ITEM", "Milk"}, {"NUMBER", 1}, {"AMOUNT", 1.0}});
    auto w = load();
    w->show();
    w->DisplayCategory("Shopping");
    common::DataGrid& g = grid(*w);
    const QModelIndex amount = g.model().index(g.model().rowOfId(milk), 5);
    g.view().setCurrentIndex(amount);
    g.view().edit(amount);
    auto* editor = qobject_cast<QLineEdit*>(g.view().indexWidget(amount));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "1.299,00");
    ASSERT_TRUE(g.isEditing());
    const QString periodStart = data::appGlobals().PeriodStart;
    const struct
    {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"a period of the View menu", [&] { w->runCommand(mainwindow::Command::PeriodNextYear); }},
        {"Exit", [&] { w->runCommand(mainwindow::Command::Exit); }},
        {"Quit", [&] { w->runCommand(mainwindow::Command::Quit); }},
        {"the window's close", [&] { EXPECT_FALSE(w->close()); }},
        {"another category", [&] { w->DisplayCategory("Appointments"); }},
        {"New", [&] { w->panNew_Click(); }},
        {"Clear", [&] { w->panEditS_Click(); }},
        {"a sort by a heading", [&] { Q_EMIT g.headingClicked(1); }},
        {"the lists read again after a record window", [&] { w->GetData(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        way.leave();
        QApplication::processEvents();
        EXPECT_EQ(script.calls().size(), 1U);
        EXPECT_TRUE(script.lastMessage().startsWith("\"1.299,00\"")) << script.lastMessage().toStdString();
        EXPECT_TRUE(w->isVisible());
        ASSERT_TRUE(g.isEditing());
        EXPECT_EQ(editor->text(), "1.299,00");
        EXPECT_EQ(g.caption().left(13), "SHOPPING LIST");
        EXPECT_EQ(data::appGlobals().PeriodStart, periodStart);
        EXPECT_DOUBLE_EQ(column({"SELECT [AMOUNT] FROM [SHOPPING]", {}}, "AMOUNT").value(0).toDouble(), 1.0);
    }
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(g.isEditing());
}

// Enter in the search box clears the shopping list's ticks only after the user agrees, told how many go.
TEST_F(SubjectBrowserTest, EnterInTheSearchBoxAsksBeforeTheTicksGo)
{
    for (const char* item : {"Milk", "Tea", "Bread"})
        insert("SHOPPING", {{"ITEM", item}, {"NUMBER", 1}, {"AMOUNT", 1.0}, {"TOTAL", 1.0}, {"PICK", true}});
    insert("SHOPPING", {{"ITEM", "Salt"}, {"NUMBER", 1}, {"AMOUNT", 1.0}, {"TOTAL", 1.0}, {"PICK", false}});
    auto w = load();
    w->show();
    w->DisplayCategory("Shopping");
    const auto picks = [this] { return column({"SELECT [PICK] FROM [SHOPPING] WHERE [PICK]<>0", {}}, "PICK").size(); };
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        w->txtSearch().setText("te");
        QTest::keyClick(&w->txtSearch(), Qt::Key_Return);
        EXPECT_EQ(script.lastMessage(), "Clear the ticks of all 3 items picked on the shopping list?");
    }
    EXPECT_EQ(picks(), 3);
    EXPECT_EQ(grid(*w).caption(), "SHOPPING LIST ... 3.00");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        QTest::keyClick(&w->txtSearch(), Qt::Key_Return);
    }
    EXPECT_EQ(picks(), 0);
    EXPECT_EQ(grid(*w).caption(), "SHOPPING LIST ... 0.00");

    // The Clear button beside the box asks the same, and No keeps every tick.
    {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute("UPDATE [SHOPPING] SET [PICK]=-1 WHERE [ITEM]<>'Salt'").ok());
    }
    w->DisplayCategory("Shopping");
    for (const dialogs::Answer answer : {dialogs::Answer::No, dialogs::Answer::Yes}) {
        testsupport::ScriptedAnswers script;
        script.answer(answer);
        Q_EMIT w->panEditS().clicked();
        EXPECT_EQ(script.lastMessage(), "Clear the ticks of all 3 items picked on the shopping list?");
        EXPECT_EQ(picks(), answer == dialogs::Answer::No ? 3u : 0u);
    }
}

TEST_F(SubjectBrowserTest, HeadingsSortUpDownUpAndGroupedViewsByCategory)
{
    for (const char* title : {"Beta", "alpha", "Gamma"})
        testdb::insert(data::appGlobals().BooksDBPath, "BOOKS", {{"TITLE", title}});
    auto w = load();
    w->DisplayCategory("Books");
    common::DataGrid& g = grid(*w);
    Q_EMIT g.headingClicked(1);
    EXPECT_EQ(shown(g, 1), QStringList({"alpha", "Beta", "Gamma"}));
    Q_EMIT g.headingClicked(1);
    EXPECT_EQ(shown(g, 1), QStringList({"Gamma", "Beta", "alpha"}));
    Q_EMIT g.headingClicked(1);
    EXPECT_EQ(shown(g, 1), QStringList({"alpha", "Beta", "Gamma"}));

    const QString recipes = data::appGlobals().RecipeDBPath;
    testdb::insert(recipes, "RECIPE", {{"CATEGORY", "Soups"}, {"TITLE", "Apple"}});
    testdb::insert(recipes, "RECIPE", {{"CATEGORY", "Cakes"}, {"TITLE", "Zest"}});
    w->DisplayCategory("RECIPES");
    EXPECT_EQ(shown(g, 3), QStringList({"Zest", "Apple"}));
    // The heading column sorts by the category behind it; descending comes next after the books' three clicks.
    Q_EMIT g.headingClicked(1);
    EXPECT_EQ(shown(g, 3), QStringList({"Apple", "Zest"}));
    EXPECT_EQ(shown(g, 1), QStringList({"Soups", "Cakes"}));

    const QString contacts = data::appGlobals().ContactsDBPath;
    testdb::insert(contacts, "CONTACTS", {{"SORTNAME", "Bell"}, {"CHRISTMASCARD", true}});
    testdb::insert(contacts, "CONTACTS", {{"SORTNAME", "Ames"}, {"CHRISTMASCARD", true}});
    w->DisplayCategory("Christmas Cards");
    Q_EMIT g.headingClicked(1);
    Q_EMIT g.headingClicked(1);
    EXPECT_EQ(shown(g, 1), QStringList({"Ames", "Bell"})); // no sort in the card list
}

TEST_F(SubjectBrowserTest, GridDeleteKeepsTheDetailsOfASameNamedRecord)
{
    const QString howTo = data::appGlobals().HowToDBPath;
    const qint64 first = testdb::insert(howTo, "HEALTH", {{"USERNAME", "Ann"}, {"DATE", "01/01/2004"}});
    const qint64 second = testdb::insert(howTo, "HEALTH", {{"USERNAME", "Ann"}, {"DATE", "02/01/2004"}});
    testdb::insert(howTo, "HEALTHVISITS", {{"ID", first}});
    testdb::insert(howTo, "HEALTHVISITS", {{"ID", second}});
    auto w = load();
    w->show();
    w->DisplayCategory("Health");
    common::DataGrid& g = grid(*w);
    g.setCurrentCell(g.model().rowOfId(first), 2);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&g.view(), &del);
    EXPECT_EQ(g.model().recordCount(), 1);
    const auto visits = testdb::rows(howTo, "SELECT [ID] FROM [HEALTHVISITS]");
    ASSERT_EQ(visits.size(), 1);
    EXPECT_EQ(visits[0].value("ID").toLongLong(), second);
}

TEST_F(SubjectBrowserTest, ReadBoxUpdatesTheMessagesIndicatorAndMenusNarrowTheList)
{
    ASSERT_TRUE(common::WriteIniSetting(data::appGlobals().IniPath, "Settings", "UserName", "Ann").ok());
    const qint64 toAnn = insert("MESSAGES", {{"From", "Bob"}, {"To", "Ann"}, {"Message", "hi"}, {"Read", false}});
    insert("MESSAGES", {{"From", "Ann"}, {"To", "Bob"}, {"Message", "yo"}, {"Read", false}});
    auto w = load();
    w->show();
    w->DisplayCategory("Messages");
    common::DataGrid& g = grid(*w);
    EXPECT_EQ(g.caption(), "MESSAGES for Ann");
    w->CheckForMessages();
    EXPECT_TRUE(w->statusPanels().panMessages->isVisible());
    const int row = g.model().rowOfId(toAnn);
    ASSERT_TRUE(g.model().setData(g.model().index(row, 5), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(w->statusPanels().panMessages->isVisible());

    w->runCommand(mainwindow::Command::MessagesReceived);
    EXPECT_EQ(shown(g, 2), QStringList({"Bob"}));
    w->runCommand(mainwindow::Command::MessagesSent);
    EXPECT_EQ(shown(g, 2), QStringList({"Ann"}));
    EXPECT_EQ(shown(g, 3), QStringList({"Bob"})); // the TO column stays under its heading
}

TEST_F(SubjectBrowserTest, PasswordsAreShownAsBulletsAndKeepApostrophes)
{
    testdb::insert(data::appGlobals().DataPDBPath, "PASSWORDS",
                   {{"Organisation", "Bank"}, {"Username", "ann"}, {"Password", "s3cret"}},
                   data::databaseFileSpec(data::DatabaseFile::Passwords).connect);
    auto w = load();
    data::appGlobals().AdminAccessGranted = true;
    w->DisplayCategory("Passwords");
    common::DataGrid& g = grid(*w);
    ASSERT_EQ(g.model().recordCount(), 1);
    EXPECT_EQ(g.model().index(0, 3).data().toString(), QString(8, QChar(0x2022)));
    type(g, 0, 3, "it's");
    type(g, 0, 1, "O'Hara");
    EXPECT_EQ(g.model().value(0, 3).toString(), "it's");
    EXPECT_EQ(g.model().value(0, 1).toString(), "O`Hara");
}

// The vault's window was given the key another copy of the program set meanwhile: the list behind it reads the
// file again with that key, not with the one it was bound with.
TEST_F(SubjectBrowserTest, TheVaultListFollowsAKeyTheVaultWindowWasGiven)
{
    const QString vault = data::appGlobals().DataPDBPath;
    testdb::insert(vault, "PASSWORDS", {{"Organisation", "Bank"}},
                   data::databaseFileSpec(data::DatabaseFile::Passwords).connect);
    auto w = load();
    data::appGlobals().AdminAccessGranted = true;
    w->DisplayCategory("Passwords");
    ASSERT_EQ(grid(*w).model().recordCount(), 1);
    common::ScopedRecordForm form("W", [](const common::RecordFormContext&, qint64) {
        const QString held = data::appGlobals().DatabasePassword;
        EXPECT_TRUE(common::RekeyProtectedFile(data::appGlobals().DataPDBPath, {held}, "NEWKEY").ok());
        data::appGlobals().DatabasePassword = "NEWKEY";
        return qint64{0};
    });
    grid(*w).setCurrentCell(0, 1);
    w->ShowEdit();
    EXPECT_EQ(grid(*w).model().recordCount(), 1);
    EXPECT_EQ(grid(*w).model().value(0, 1).toString(), "Bank");
}

// Another program saves the vault, under the key in force or under a new one this program was given: the list
// shows the new text at its next reading, as the lists of other books do.
TEST_F(SubjectBrowserTest, TheVaultListShowsAnotherProgramsSaveAtItsNextReading)
{
    const QString vault = data::appGlobals().DataPDBPath;
    const QString held = data::appGlobals().DatabasePassword;
    testdb::insert(vault, "PASSWORDS", {{"Organisation", "Bank"}, {"Username", "ann"}},
                   data::databaseFileSpec(data::DatabaseFile::Passwords).connect);
    auto w = load();
    data::appGlobals().AdminAccessGranted = true;
    w->DisplayCategory("Passwords");
    common::DataGrid& g = grid(*w);
    ASSERT_EQ(g.model().recordCount(), 1);
    ASSERT_EQ(g.model().value(0, 2).toString(), "ann");
    const auto otherProgramSaves = [&](const QString& name) {
        auto db = dao::Engine::instance().openDatabase(vault, false, false,
                                                       data::databaseFileSpec(data::DatabaseFile::Passwords).connect);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [PASSWORDS] SET [Username]=?"), {name}).ok());
    };
    otherProgramSaves("bob");
    w->GetData();
    EXPECT_EQ(grid(*w).model().value(0, 2).toString(), "bob");

    ASSERT_TRUE(common::RekeyProtectedFile(vault, {held}, "NEWKEY").ok());
    data::appGlobals().DatabasePassword = "NEWKEY";
    otherProgramSaves("cay");
    w->GetData();
    EXPECT_EQ(grid(*w).model().value(0, 2).toString(), "cay");
}

// A vault list longer than the first reading, re-keyed by another program: the list's own reading takes the key in
// force; a key this program lacks is told in words with the admin password's prompt offered, whose password reads
// the list again.
TEST_F(SubjectBrowserTest, ARekeyedVaultListReadsWithTheKeyInForceOrSaysWhyItCannot)
{
    const QString vault = data::appGlobals().DataPDBPath;
    const QString held = data::appGlobals().DatabasePassword;
    const int entries = common::RecordsetModel::kFirstRows + 20;
    {
        auto db = dao::Engine::instance().openDatabase(vault, false, false,
                                                       data::databaseFileSpec(data::DatabaseFile::Passwords).connect);
        ASSERT_TRUE(db.ok());
        for (int i = 0; i < entries; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [PASSWORDS] ([Organisation]) VALUES (?)", {QString::number(i)}).ok());
    }
    auto w = load();
    data::appGlobals().AdminAccessGranted = true;
    w->DisplayCategory("Passwords");
    common::RecordsetModel& model = grid(*w).model();
    ASSERT_EQ(model.recordCount(), entries);
    const auto lastEntry = [&model, entries] { return model.value(entries - 1, 1).toString(); };
    const QString last = lastEntry();
    ASSERT_FALSE(last.isEmpty());

    ASSERT_TRUE(common::RekeyProtectedFile(vault, {held}, "NEWKEY").ok());
    data::appGlobals().DatabasePassword = "NEWKEY";
    EXPECT_TRUE(model.refresh().ok());
    ASSERT_EQ(model.recordCount(), entries);
    EXPECT_EQ(lastEntry(), last);

    // Another program's key: No leaves the list empty but told; Yes asks the admin password, which opens it.
    ASSERT_TRUE(common::RekeyProtectedFile(vault, {"NEWKEY"}, "THEIRKEY").ok());
    for (const dialogs::Answer answer : {dialogs::Answer::No, dialogs::Answer::Yes}) {
        testsupport::ScriptedAnswers script;
        script.answer(answer);
        prompts = 0;
        adminAnswer = true;
        keyOfPrompt = "THEIRKEY";
        w->GetData();
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(script.lastMessage().contains("The password file could not be opened"))
            << script.lastMessage().toStdString();
        EXPECT_EQ(prompts, answer == dialogs::Answer::Yes ? 1 : 0);
    }
    ASSERT_EQ(model.recordCount(), entries);
    EXPECT_EQ(lastEntry(), last);
}

} // namespace

// Keys typed as a user types them: each to the control that has the focus then.
static void typeKeys(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
}

// A double click on the "*" line starts a new row: in a list typed into the grid the editor opens there and
// what is typed becomes a row of its own, after the list has sorted it in; in a book with a form the form opens
// on a new record. An existing row is never written.
TEST_F(SubjectBrowserTest, DoubleClickOnTheNewRecordLineStartsANewRow)
{
    struct Case
    {
        const char* category;
        const char* table;
        const char* field;
        int column; // the column double-clicked and typed into
        bool form;
    };
    const Case cases[] = {
        {"To Do", "TODO", "TODO", 1, false},         {"Shopping", "SHOPPING", "ITEM", 1, false},
        {"Inventory", "INVENTORY", "ITEM", 1, true}, {"File Backup", "FILEBACKUP", "FILENAME", 1, true},
        {"Books", "BOOKS", "TITLE", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const QString category = QString::fromLatin1(c.category);
        const QString table = QString::fromLatin1(c.table);
        const QString field = QString::fromLatin1(c.field);
        const QString path = table == u"BOOKS" ? data::appGlobals().BooksDBPath : dataPath();
        testdb::insert(path, table, {{field, "Reifen wechseln"}});
        testdb::insert(path, table, {{field, "Milch kaufen"}});
        const common::RecordFormRow* row = common::RecordForms::row(mainwindow::subjectViewOfCategory(category)->code);
        std::optional<common::ScopedRecordForm> form;
        if (row)
            form.emplace(row->formCode, fakeForm());
        opened.clear();
        auto w = load();
        w->show();
        w->DisplayCategory(category);
        common::DataGrid& g = grid(*w);
        ASSERT_EQ(g.model().recordCount(), 2);
        const QRect cell = g.view().visualRect(g.model().index(2, c.column));
        QTest::mouseDClick(g.view().viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        if (c.form) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].second, 0); // a new record, not the row the list shows first
            continue;
        }
        EXPECT_TRUE(opened.isEmpty());
        typeKeys("Brot");
        EXPECT_EQ(column({QStringLiteral("SELECT [%1] FROM [%2] ORDER BY [ID]").arg(field, table), {}}, field),
                  QStringList({"Reifen wechseln", "Milch kaufen", "Brot"}));
    }
}
