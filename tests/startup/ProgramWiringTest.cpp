#include "StartupFixture.h"
#include "common/FormRegistry.h"
#include "data/Globals.h"
#include "diary/frmCalendar.h"
#include "diary/frmRecord.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/frmQuillo.h"
#include "startup/ProgramStart.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The start as main() wires it: the real main window, no hooks of the test's own.
class ProgramWiring : public startuptest::StartupFixture
{
protected:
    static bool wholeToolbarEnabled(const frmQuillo& window)
    {
        const QList<QAction*>& buttons = window.toolbarButtons();
        return !buttons.isEmpty() &&
               std::all_of(buttons.begin(), buttons.end(), [](const QAction* button) { return button->isEnabled(); });
    }
};

// The calendar opens over the shown main window; the toolbar stays held until a record book is shown.
TEST_F(ProgramWiring, CalendarStartShowsTheCalendarOverTheMainWindow)
{
    setIni("CalendarStart", "TRUE");
    startup::ProgramStart program(home());
    QStringList shown;
    bool mainWindowVisible = false;
    diary::diaryHost().showModal = [&](QDialog& dialog) {
        shown << dialog.objectName();
        mainWindowVisible = program.mainWindow() && program.mainWindow()->isVisible();
    };
    ASSERT_EQ(program.load(), startup::Startup::LoadResult::Continue);
    program.splash().LoadZelto();
    diary::diaryHost() = diary::DiaryHost{};
    EXPECT_EQ(shown, QStringList({"frmCalendar"}));
    EXPECT_TRUE(mainWindowVisible);
    EXPECT_FALSE(common::isFormLoaded<diary::frmCalendar>());
    ASSERT_NE(program.mainWindow(), nullptr);
    EXPECT_FALSE(wholeToolbarEnabled(*program.mainWindow()));
    // Appointments turn the print button on also without a printer.
    program.mainWindow()->DisplayCategory(QStringLiteral("Appointments"));
    EXPECT_TRUE(wholeToolbarEnabled(*program.mainWindow()));

    // The Calendar button opens it again, afresh, and leaves the toolbar working.
    diary::diaryHost().showModal = [&](QDialog& dialog) { shown << dialog.objectName(); };
    program.mainWindow()->runCommand(mainwindow::Command::Calendar);
    diary::diaryHost() = diary::DiaryHost{};
    EXPECT_EQ(shown, QStringList({"frmCalendar", "frmCalendar"}));
    EXPECT_TRUE(wholeToolbarEnabled(*program.mainWindow()));
}

// The main window reads its lists before the start's diary passes; what they move is shown where it now stands.
TEST_F(ProgramWiring, TheDueListsShowWhatTheDiaryPassesMoved)
{
    setIni("DisplayPeriod", "Today");
    startup::ProgramStart program(home());
    ASSERT_EQ(program.load(), startup::Startup::LoadResult::Continue);
    const QDate today = QDate::currentDate();
    insert(data::appGlobals().DataPath, "APPOINTMENTS",
           {{"DATE", QDateTime(today.addDays(-7), QTime(0, 0), Qt::UTC)},
            {"APPTIME", "08:00 AM"},
            {"APPOINTMENT", "Weekly"},
            {"PeriodDays", 7}});
    program.splash().LoadZelto();
    ASSERT_NE(program.mainWindow(), nullptr);
    // Should the day turn meanwhile, the passes' day and the list's day differ; that is no fault of the start.
    if (QDate::currentDate() != today)
        GTEST_SKIP() << "midnight passed during the test";
    EXPECT_EQ(program.mainWindow()->dueGrids().APPOINTMENTSGRID()->model().recordCount(), 1);
}

TEST_F(ProgramWiring, TheSavedStartCategoryIsShown)
{
    setIni("Category", "Bills");
    startup::ProgramStart program(home());
    ASSERT_EQ(program.load(), startup::Startup::LoadResult::Continue);
    program.splash().LoadZelto();
    EXPECT_EQ(data::appGlobals().SectionCode, "B");
}

// A change of case of the names that a kill ended (its program gone with its record and lock left beside the contact
// book): the start tells the user whether it was made, once.
TEST_F(ProgramWiring, TheStartTellsOfAChangeOfCaseAKillEnded)
{
    startup::ProgramStart program(home());
    ASSERT_EQ(program.load(), startup::Startup::LoadResult::Continue);
    const QString events = data::appGlobals().DataPath;
    const qint64 id = insert(events, "EVENTS", {{"SUBJECT", "birthday"}});
    const QString record = QFileInfo(data::appGlobals().ContactsDBPath).dir().filePath("NAMECASE.RUN");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* lock = new QLockFile(record + ".lock"); // never let go: the program is killed
        QFile out(record);
        const bool kept =
            lock->tryLock(0) && out.open(QIODevice::WriteOnly) &&
            out.write(QStringLiteral(R"({"file":"%1","table":"EVENTS","key":"rowid","row":"%2","field":"SUBJECT",)"
                                     R"("before":"birthday","after":"BIRTHDAY"})")
                          .arg(events)
                          .arg(id)
                          .toUtf8()) > 0;
        out.close();
        // Owner-only, as the program writes its record.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ::_exit(kept ? 9 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 9);
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        program.splash().LoadZelto();
        EXPECT_TRUE(script.lastMessage().contains("The change was not made")) << script.lastMessage().toStdString();
    }
    EXPECT_FALSE(QFile::exists(record));
}

} // namespace
