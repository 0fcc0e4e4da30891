#include "StartupFixture.h"
#include "data/Globals.h"
#include "mainwindow/frmQuillo.h"
#include "startup/ProgramStart.h"

#include <QAction>
#include <algorithm>
#include <gtest/gtest.h>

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

// There is no calendar window to close yet, so nothing would ever enable the toolbar again.
TEST_F(ProgramWiring, CalendarStartLeavesTheToolbarWorkingWhileThereIsNoCalendar)
{
    setIni("CalendarStart", "TRUE");
    startup::ProgramStart program(home());
    ASSERT_EQ(program.load(), startup::Startup::LoadResult::Continue);
    program.splash().LoadZelto();
    ASSERT_NE(program.mainWindow(), nullptr);
    EXPECT_TRUE(program.mainWindow()->isVisible());
    EXPECT_TRUE(wholeToolbarEnabled(*program.mainWindow()));
}

TEST_F(ProgramWiring, TheSavedStartCategoryIsShown)
{
    setIni("Category", "Bills");
    startup::ProgramStart program(home());
    ASSERT_EQ(program.load(), startup::Startup::LoadResult::Continue);
    program.splash().LoadZelto();
    EXPECT_EQ(data::appGlobals().SectionCode, "B");
}

} // namespace
