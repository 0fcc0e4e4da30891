/*
 * Checks the export of to-do rows from the main database into a task store kept in a folder. Most
 * tests call the export directly and compare its count and error text with the tasks found in the
 * store afterwards. The last one goes through the main window, where the store's folder comes from
 * the settings file, and covers the menu entry, the cell button and the message shown on failure.
 * The helpers open a store object of their own on the same folder, so what tasks() reads is what
 * the export left there.
 */
#include "mainwindow/ToDoExport.h"

#include "MainDbFixture.h"
#include "common/DataGrid.h"
#include "common/DbValues.h"
#include "common/FormRegistry.h"
#include "common/SettingsFile.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmQuillo.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

using platform::pim::Importance;

namespace {

// Adds an existing store folder to the main database fixture, with short helpers to insert a
// to-do, run the export and list the result.
class ToDoExportTest : public mainwindowtest::MainDbFixture
{
protected:
    void SetUp() override
    {
        MainDbFixture::SetUp();
        // The folder has to exist beforehand: FailureReportsTheCount shows that a missing one
        // makes the export fail.
        ASSERT_TRUE(QDir(home()).mkpath("store"));
    }

    platform::pim::PimStore store() const { return platform::pim::PimStore(homeFile("store")); }

    void todo(const char* text, const char* priority, bool done = false)
    {
        insert("TODO", {{"TODO", text}, {"PRIORITY", priority}, {"ACTIONED", done}});
    }

    // The tasks in the store as text and importance, sorted.
    QList<std::pair<QString, Importance>> tasks() const
    {
        QList<std::pair<QString, Importance>> out;
        for (const auto& stored : store().listTasks())
            out.append({stored.task.summary, stored.task.importance});
        // Pairs sort by text and then by importance, so the expected lists are written in that
        // order and do not depend on how the store lists its tasks.
        std::sort(out.begin(), out.end());
        return out;
    }

    mainwindow::ToDoExportResult run()
    {
        platform::pim::PimStore s = store();
        return mainwindow::exportToDoTasks(dataPath(), s);
    }
};

TEST_F(ToDoExportTest, EmptyListSendsNothing)
{
    // A store without a path, unlike the missing folder in FailureReportsTheCount; there a row
    // waits to be sent and the export fails.
    platform::pim::PimStore unset{QString()};
    const auto result = mainwindow::exportToDoTasks(dataPath(), unset);
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(result.error, "") << "nothing to send, so the missing store is never looked at";
    EXPECT_TRUE(tasks().isEmpty());
}

TEST_F(ToDoExportTest, AddsEachTextAndImportanceOnce)
{
    todo("Paint fence", "2 - Normal");
    todo("Call plumber", "1 - High", true);
    todo("Sort shed", "3 - Low");
    todo("sort SHED", "4 - Short Term");
    todo("Read", "");
    const auto first = run();
    EXPECT_EQ(first.error, "");
    // Five rows give four tasks. "sort SHED" differs from "Sort shed" only in case, and both
    // priorities, 3 and 4, become Low, so it counts as the same task. The finished "Call plumber"
    // is sent as well, and the empty priority of "Read" becomes Low.
    EXPECT_EQ(first.added, 4);
    const QList<std::pair<QString, Importance>> once{{"Call plumber", Importance::High},
                                                     {"Paint fence", Importance::Normal},
                                                     {"Read", Importance::Low},
                                                     {"Sort shed", Importance::Low}};
    EXPECT_EQ(tasks(), once);

    EXPECT_EQ(run().added, 0) << "a second run adds nothing";
    EXPECT_EQ(tasks(), once);

    auto db = common::db::open(dataPath());
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute("UPDATE [TODO] SET [PRIORITY]='1 - High' WHERE [TODO]='Paint fence'").ok());
    // Text and importance together identify a task. With a new priority the row no longer matches
    // the stored one, so a second task is added and the Normal one stays unchanged.
    EXPECT_EQ(run().added, 1);
    EXPECT_TRUE(tasks().contains(std::pair<QString, Importance>("Paint fence", Importance::High)));
    EXPECT_TRUE(tasks().contains(std::pair<QString, Importance>("Paint fence", Importance::Normal)));
}

TEST_F(ToDoExportTest, FailureReportsTheCount)
{
    todo("Paint fence", "2 - Normal");
    platform::pim::PimStore unset{homeFile("missing")};
    const auto result = mainwindow::exportToDoTasks(dataPath(), unset);
    EXPECT_EQ(result.added, 0);
    EXPECT_NE(result.error, "");
}

// The menu entry and the to-do cell button both reach the store the settings name.
TEST_F(ToDoExportTest, MenuAndCellButtonUseTheStore)
{
    todo("Paint fence", "2 - Normal");
    data::AppGlobals& g = data::appGlobals();
    g.IniPath = homeFile("zeltoreminder.ini");
    // Written before the window is used, since the export started from there takes the folder from
    // this setting.
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PimStorePath", homeFile("store")).ok());
    testsupport::LaunchRecorder desktop;
    common::FormRegistry registry;
    MainWindowServices services;
    // A fixed clock, so the window does not depend on the day the test runs.
    services.now = [] { return QDateTime(QDate(2004, 6, 10), QTime(9, 0)); };
    services.programFolder = home();
    services.executablesFolder = home();
    services.playAlertSound = [](int) {};
    services.endProgram = [] {};
    frmQuillo w(services);
    // Set before the category is displayed; the check below expects the export entry to be visible
    // by then.
    g.UseOutlook = true;
    w.DisplayCategory("To Do");
    ASSERT_NE(w.menuAction("mnuTasksToOutlook"), nullptr);
    EXPECT_TRUE(w.menuAction("mnuTasksToOutlook")->isVisible());
    common::DataGrid& grid = w.subjectGrid().grid();
    ASSERT_EQ(grid.model().recordCount(), 1);

    w.mnuTasksToOutlook_Click();
    ASSERT_EQ(tasks().size(), 1);
    // The export copies: the to-do row is still in the grid.
    EXPECT_EQ(grid.model().recordCount(), 1);
    // Stands for a click on the button in row 0, column 1, the to-do text. It must hand one .ics
    // file to the desktop, which the recorder catches.
    Q_EMIT grid.cellButtonClicked(0, 1);
    ASSERT_EQ(desktop.opened().size(), 1);
    EXPECT_TRUE(desktop.opened().first().endsWith(".ics")) << desktop.opened().first().toStdString();

    // A store that is gone: one message with the count added before the failure.
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PimStorePath", homeFile("gone")).ok());
    testsupport::ScriptedAnswers script;
    // Prepares the answer to the message box, which would otherwise wait for a user.
    script.answer(dialogs::Answer::OK);
    // The window already exists when the path changes, so this works only if the setting is read
    // at the click.
    w.mnuTasksToOutlook_Click();
    EXPECT_TRUE(script.lastMessage().startsWith("Only 0 To Do Tasks")) << script.lastMessage().toStdString();
}

} // namespace
