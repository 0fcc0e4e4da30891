/*
 * Runs Print menu commands through startup::printMenuReport and checks what the user is told. The
 * fixture points the database paths into a folder it does not create, so a report ends in a
 * message naming its file, and the scripted answers record that message. The report environment
 * and the admin prompt are shared by the whole process, so the fixture swaps in its own for each
 * test and puts the old ones back afterwards.
 */
#include "startup/ReportMenu.h"

#include "common/AdminPrompt.h"
#include "data/Globals.h"
#include "diary/frmCalendar.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using C = mainwindow::Command;

// Each Print menu entry reaches its own report: with no database files in place, each report names the file it
// could not read (the password and journal lists first ask for the administrator's access).
class ReportMenuTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // A reference to the shared environment, not a copy: the edits below reach the reports
        // themselves, so the old state has to be copied into saved first.
        printing::ReportEnv& env = printing::defaultReportEnv();
        saved = env;
        // A fixed printer answer keeps the outcome independent of the printers on the machine
        // running the test.
        env.probe = printing::PrinterProbe{.installed = [] { return true; }, .pageWidth = [] { return 1.0; }};
        env.globals = &globals;
        const QDir folder(home());
        globals.DataPath = folder.filePath(QStringLiteral("missing/ZELTO.MDB"));
        globals.ContactsDBPath = folder.filePath(QStringLiteral("missing/CONTACTS.MDB"));
        globals.BooksDBPath = folder.filePath(QStringLiteral("missing/BOOKS.MDB"));
        globals.MovieDBPath = folder.filePath(QStringLiteral("missing/MOVIES.MDB"));
        globals.MusicDBPath = folder.filePath(QStringLiteral("missing/MUSIC.MDB"));
        globals.NotesDBPath = folder.filePath(QStringLiteral("missing/NOTES.MDB"));
        globals.HowToDBPath = folder.filePath(QStringLiteral("missing/HOWTO.MDB"));
        globals.DataPDBPath = folder.filePath(QStringLiteral("missing/DATAP.MDB"));
        globals.DataJDBPath = folder.filePath(QStringLiteral("missing/DATAJ.MDB"));
        // The prompt reads promptAnswer at each call, so a test can change the answer midway, and
        // prompts counts granted and refused requests alike.
        previousPrompt = common::setAdminPrompt([this](QWidget*) {
            ++prompts;
            return promptAnswer;
        });
        globals.SectionCode = QStringLiteral("A");
        globals.AppointmentsQuery = {QStringLiteral("SELECT * FROM APPOINTMENTS"), {}};
    }
    // Must run before the fixture goes: the environment points at its globals member and the
    // prompt captures this, so both would dangle in the next test.
    void TearDown() override
    {
        printing::defaultReportEnv() = saved;
        common::setAdminPrompt(previousPrompt);
        TempHomeTest::TearDown();
    }

    printing::ReportEnv saved;
    data::AppGlobals globals;
    common::AdminPrompt previousPrompt;
    // Granted by default, so the journal and password entries get past the prompt to their file
    // message.
    bool promptAnswer = true;
    int prompts = 0;
};

TEST_F(ReportMenuTest, EachEntryRunsItsReport)
{
    // PrintShoppingList is left out because it asks a question before its file message; it has its
    // own test below.
    const std::vector<std::pair<C, const char*>> table{{C::PrintDeskCopy, "ZELTO.MDB"},
                                                       {C::PrintAppointments, "ZELTO.MDB"},
                                                       {C::PrintBooks, "BOOKS.MDB"},
                                                       {C::PrintChristmasCardList, "CONTACTS.MDB"},
                                                       {C::PrintEmergencyPhoneList, "CONTACTS.MDB"},
                                                       {C::PrintFiles, "ZELTO.MDB"},
                                                       {C::PrintHowTo, "HOWTO.MDB"},
                                                       {C::PrintInventory, "ZELTO.MDB"},
                                                       {C::PrintJournal, "DATAJ.MDB"},
                                                       {C::PrintMovies, "MOVIES.MDB"},
                                                       {C::PrintMusic, "MUSIC.MDB"},
                                                       {C::PrintNotes, "NOTES.MDB"},
                                                       {C::PrintPasswords, "DATAP.MDB"},
                                                       {C::PrintPhoneNumbers, "CONTACTS.MDB"},
                                                       {C::PrintToDo, "ZELTO.MDB"}};
    for (const auto& [command, named] : table) {
        // A new script for each command, so the count below covers that command alone.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        startup::printMenuReport({command, 255});
        // An assertion rather than an expectation, because the next line reads the first call. The
        // admin prompt goes through the fixture's hook and adds no call here.
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(script.calls()[0].text.contains(QLatin1String(named))) << script.calls()[0].text.toStdString();
    }
}

TEST_F(ReportMenuTest, PrivateListsAskTheAdminPasswordEachTime)
{
    promptAnswer = false;
    for (C command : {C::PrintJournal, C::PrintPasswords}) {
        testsupport::ScriptedAnswers script; // a refused prompt has told the user; the report says nothing more
        startup::printMenuReport({command, 255});
    }
    // One prompt for each of the two commands: the first refusal does not settle the second.
    EXPECT_EQ(prompts, 2);
    promptAnswer = true;
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        startup::printMenuReport({C::PrintJournal, 255});
    }
    EXPECT_FALSE(printing::defaultReportEnv().adminGranted) << "the grant lasts one print only";
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    startup::printMenuReport({C::PrintNotes, 255});
    // Two refused prompts and one granted make 3; printing the notes leaves the count there.
    EXPECT_EQ(prompts, 3) << "the notes list needs no password";
}

TEST_F(ReportMenuTest, ShoppingListAsksHowToSortFirst)
{
    testsupport::ScriptedAnswers script;
    // Answers are used in order: No goes to the sorting question and OK to the file message, which
    // is why the file name is looked for in the second call.
    script.answer(dialogs::Answer::No).answer(dialogs::Answer::OK);
    startup::printMenuReport({C::PrintShoppingList, 255});
    ASSERT_EQ(script.calls().size(), 2u);
    EXPECT_TRUE(script.calls()[1].text.contains(QStringLiteral("ZELTO.MDB")));
}

TEST_F(ReportMenuTest, CalendarListPrintsTheMonthPage)
{
    // Copied before installReportMenu runs, so the hook can be put back as it was.
    const auto previous = diary::calendarHost().printMonthCalendar;
    startup::installReportMenu();
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    // Calls the calendar's hook directly, here for March 2005, so no calendar window has to be
    // opened.
    diary::calendarHost().printMonthCalendar({.month = 3, .year = 2005});
    // Both hooks are reset before the assertions, since a failed ASSERT_EQ leaves the test at once
    // and would carry them into later tests.
    mainwindow::setReportPrinter({});
    diary::calendarHost().printMonthCalendar = previous;
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.calls()[0].text.contains(QStringLiteral("ZELTO.MDB")));
}

} // namespace
