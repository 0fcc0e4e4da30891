/*
 * Checks the lookups that turn toolbar tags, category codes and menu entries into Command values,
 * along with small helpers for the tool buttons. The toolbar and menu bar are real Qt widgets,
 * which need a QApplication to exist. Their callbacks append to local vectors, and trigger runs a
 * callback before it returns, so the vectors can be compared straight afterwards, in the order of
 * the triggers.
 */
#include "mainwindow/MainCommands.h"

#include "mainwindow/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>
#include <vector>

using namespace mainwindow;

namespace {

// Only blanks and tabs at the ends are dropped. The blank inside a tag counts, so "THISWEEK" is
// not "this week", and a tag of nothing but blanks matches no command.
TEST(ToolbarCommands, TagsMatchTrimmedWithoutRegardToCase)
{
    const struct
    {
        const char* tag;
        std::optional<Command> command;
    } cases[] = {
        {"TODAY", Command::PeriodToday},
        {" this week ", Command::PeriodThisWeek},
        {"Calendar", Command::Calendar},
        {"CALENDAR", Command::Calendar},
        {"calculator\t", Command::Calculator},
        {"Print Current Category", Command::PrintCurrentCategory},
        {"all records", Command::PeriodAll},
        {"THISWEEK", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"EXPLODE", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(toolbarCommand(c.tag), c.command);
    }
}

TEST(ToolbarCommands, TheBuiltToolbarPassesEachButtonsTagAndDisablesByPosition)
{
    QToolBar bar;
    // Holds optionals so that a button whose tag toolbarCommand does not know would show up as an
    // empty entry and make the comparison fail.
    std::vector<std::optional<Command>> routed;
    // The list has an entry for separators too. Indexes 3 and 17 are separators, so a position is
    // a place on the bar and not a count of clickable buttons.
    const QList<QAction*> positions =
        buildToolbar(bar, [&](const QString& tag) { routed.push_back(toolbarCommand(tag)); });
    ASSERT_EQ(positions.size(), kToolbarButtonCount);
    EXPECT_TRUE(positions[3]->isSeparator());
    EXPECT_TRUE(positions[17]->isSeparator());
    // Triggered out of bar order, so the recorded list shows that each action passes its own tag.
    positions[0]->trigger();
    positions[20]->trigger();
    positions[18]->trigger();
    EXPECT_EQ(routed, (std::vector<std::optional<Command>>{Command::PeriodToday, Command::Calendar,
                                                           Command::PrintCurrentCategory}));

    // 20 covers every button but Calendar and Calculator.
    DisableButtons(positions, 20, false);
    for (int position = 1; position <= 20; ++position)
        EXPECT_FALSE(positions[position - 1]->isEnabled()) << position;
    EXPECT_TRUE(positions[20]->isEnabled());
    EXPECT_TRUE(positions[21]->isEnabled());
    // Zero and negative counts change nothing, so the first button is still disabled from the call
    // above.
    DisableButtons(positions, 0, true);
    DisableButtons(positions, -3, true);
    EXPECT_FALSE(positions[0]->isEnabled());
    DisableButtons(positions, 99, true); // stops at the toolbar's end
    for (QAction* action : positions)
        EXPECT_TRUE(action->isEnabled());
    // The last position covered, index 17, is the second separator. Print Current Category right
    // after it stays enabled, which pins the exact end of the range.
    DisableButtons(positions, 18, false);
    EXPECT_FALSE(positions[17]->isEnabled());
    EXPECT_TRUE(positions[18]->isEnabled());
}

// The lookup takes the whole code and minds its case: "A" prints appointments, "a" and "AB" print
// nothing.
TEST(PrintCommands, CurrentCategoryGoesByTheCodeOnShow)
{
    const struct
    {
        const char* code;
        std::optional<Command> command;
    } cases[] = {
        {"A", Command::PrintAppointments},
        {"B", Command::PrintBills},
        {"E", Command::PrintEvents},
        {"F", Command::PrintFiles},
        {"G", Command::PrintToDo},
        {"P", Command::PrintPhoneNumbers},
        {"W", Command::PrintPasswords},
        {"I", Command::PrintInventory},
        {"J", Command::PrintJournal},
        {"K", Command::PrintBooks},
        {"U", Command::PrintMusic},
        {"V", Command::PrintMovies},
        {"Y", Command::PrintHowTo},
        {"C", Command::PrintChristmasCardList},
        {"X", Command::PrintEmergencyPhoneList},
        {"N", Command::PrintNotes},
        {"H", Command::PrintShoppingList},
        // Nothing to print for these.
        {"All", std::nullopt},
        {"AB", std::nullopt},
        {"D", std::nullopt},
        {"T", std::nullopt},
        {"R", std::nullopt},
        {"MV", std::nullopt},
        {"M", std::nullopt},
        {"EX", std::nullopt},
        {"a", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(printCommandForSection(c.code), c.command);
    }
    // This goes the other way, from command to section code, and covers fewer commands: PrintBooks
    // has no diary section although the code K leads to it above.
    EXPECT_EQ(diaryPrintSection(Command::PrintBills), QString("B"));
    EXPECT_FALSE(diaryPrintSection(Command::PrintBooks).has_value());
    EXPECT_TRUE(printNeedsAdminPassword(Command::PrintPasswords));
    EXPECT_TRUE(printNeedsAdminPassword(Command::PrintJournal));
    EXPECT_FALSE(printNeedsAdminPassword(Command::PrintNotes));
}

TEST(MenuBar, EntriesCarryTheirShortcutsAndRunTheirCommands)
{
    QMenuBar bar;
    std::vector<Command> ran;
    std::vector<int> help;
    // Commands and help topics leave through separate callbacks, the second taking a plain number.
    // The returned map finds an action by its menu name, whatever menu it sits in.
    const auto actions = buildMenuBar(
        bar, [&](Command c) { ran.push_back(c); }, [&](int c) { help.push_back(c); });

    QStringList top;
    for (QAction* action : bar.actions())
        top << action->text();
    EXPECT_EQ(top, QStringList({"&Administration", "&File", "&Messages", "&Print", "&Setup", "&Display", "&View",
                                "V&iew Period", "&Tools", "&Help", "&Quit"}));

    const struct
    {
        const char* name;
        const char* shortcut;
    } keys[] = {{"mnuCatNumbers", "F4"},      {"mnuXmasList", "F2"},      {"mnuEmergencyPhone", "F12"},
                {"mnuViewPrivateNums", "F5"}, {"mnuViewHowTo", "F7"},     {"mnuViewNotes", "F3"},
                {"mnuViewRecipes", "F11"},    {"mnuInfoCard", "Ctrl+A"},  {"mnuCalculator", "F6"},
                {"mnuCalendar", "F8"},        {"mnuZeltonote", "Ctrl+S"}, {"mnuWordpad", "F9"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        // Checked before the lookup, so that a missing name ends the test with that name shown and
        // not with an exception from at.
        ASSERT_TRUE(actions.count(k.name));
        EXPECT_EQ(actions.at(k.name)->shortcut(), QKeySequence(k.shortcut));
    }
    // The entry is built and can be found by name, but starts hidden.
    EXPECT_FALSE(actions.at("mnuTasksToOutlook")->isVisible());

    actions.at("mnuSetup")->trigger();
    actions.at("mnuThisMonth")->trigger();
    actions.at("mnuPrintXmasList")->trigger();
    EXPECT_EQ(ran, (std::vector<Command>{Command::Setup, Command::PeriodThisMonth, Command::PrintChristmasCardList}));
    // The result is not of one kind: the combined display gives a short code, the Christmas card
    // view a full title.
    EXPECT_EQ(categoryOf(Command::DisplayAppointmentsBills), QString("AB"));
    EXPECT_EQ(categoryOf(Command::ViewChristmasCards), QString("Christmas Cards"));

    // Hiding a menu's own action hides the menu.
    setControlVisible(actions.at("mnuMessages"), false);
    // Index 2 is Messages in the list of top menus above.
    EXPECT_FALSE(bar.actions()[2]->isVisible());
}

// Starting at 0, ten clicks reach 10, the eleventh goes back to 1 and the twelfth gives 2. Had the
// count wrapped to 0, twelve clicks would end at 1.
TEST(ToolButtons, BackgroundsWrapAfterTenAndTheMailClientIsComparedExactly)
{
    int number = 0;
    for (int click = 0; click < 12; ++click)
        number = nextBackgroundNumber(number);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(defaultBackgroundFile(number), "defaultscreen2.jpg");

    EXPECT_TRUE(isKnownEmailClient("Outlook"));
    EXPECT_TRUE(isKnownEmailClient("Outlook Express"));
    EXPECT_FALSE(isKnownEmailClient("outlook"));
    EXPECT_FALSE(isKnownEmailClient(""));

    EXPECT_EQ(hoverHint("cmdEmail")->heading, "EMAIL");
    // Two line breaks, so this hint has three lines.
    EXPECT_EQ(hoverHint("cmdBackground")->text.count("\r\n"), 2);
    EXPECT_FALSE(hoverHint("cmdColor").has_value());
}

} // namespace
