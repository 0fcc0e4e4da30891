/*
 * Checks how the application starts other programs: its siblings from the executables' folder, a
 * tool from a list of candidates, and the mail client through a mailto link. The tests lay small
 * files in a temporary home, with or without the right to execute, and a recorder shows which of
 * them were started. Message boxes are answered by a script, so no test waits for a user.
 */
#include "mainwindow/ProgramLaunch.h"

#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

class ProgramLaunchTest : public testsupport::TempHomeTest
{
protected:
    // A file in the app home, executable or not.
    QString program(const QString& name, bool executable) const
    {
        const QString path = writeHomeFile(name, "#!/bin/sh\n");
        // The right to execute is the only difference between the two kinds, so a refusal shows
        // that being there is not enough.
        QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               : QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    testsupport::LaunchRecorder launches;
};

TEST_F(ProgramLaunchTest, SiblingsStartFromTheExecutablesFolderOrNotAtAll)
{
    const QString dir = QDir(home()).filePath("bin");
    program("bin/zeltonote", true);
    program("bin/zeltoscene", false);

    EXPECT_TRUE(startSiblingProgram(SiblingProgram::Zeltonote, dir));
    EXPECT_FALSE(startSiblingProgram(SiblingProgram::Zeltoscene, dir)); // there, but it cannot run
    EXPECT_FALSE(startSiblingProgram(SiblingProgram::Zeltoquiet, dir)); // not there
    // Only the first call may leave an entry. The check also guards the indexing below.
    ASSERT_EQ(launches.started().size(), 1u);
    EXPECT_EQ(launches.started()[0].program, QDir(dir).filePath("zeltonote"));
    EXPECT_TRUE(launches.started()[0].arguments.isEmpty());
}

TEST_F(ProgramLaunchTest, AProgramPlantedInTheAppHomeNeverRuns)
{
    // The app home may be a folder others can write; only the installed executables' folder counts.
    program("zeltonote", true);
    // If both were the same folder, the planted program would lie where siblings belong and the
    // test would prove nothing. Canonical paths resolve links, so one folder reached by two names
    // is still recognised.
    ASSERT_NE(QDir(QCoreApplication::applicationDirPath()).canonicalPath(), QDir(home()).canonicalPath());
    // A sibling really installed there would be started, so the expectation below could not hold.
    if (QFile::exists(siblingProgramPath(SiblingProgram::Zeltonote, QCoreApplication::applicationDirPath())))
        GTEST_SKIP() << "an installed zeltonote lies beside the test program";
    EXPECT_FALSE(startSiblingProgram(SiblingProgram::Zeltonote));
    EXPECT_TRUE(launches.started().empty());
}

TEST_F(ProgramLaunchTest, ToolsStartTheFirstProgramFound)
{
    const QString second = program("tools/second", true);
    const QString third = program("tools/third", true);
    // The order is the preference: the missing one is passed over, the second starts with its own
    // arguments, and the third is left alone although it could run.
    const std::vector<ToolCommand> commands{{homeFile("tools/missing"), {}}, {second, {"--writer"}}, {third, {}}};
    EXPECT_TRUE(startFirstAvailable(commands));
    ASSERT_EQ(launches.started().size(), 1u);
    EXPECT_EQ(launches.started()[0].program, second);
    EXPECT_EQ(launches.started()[0].arguments, QStringList{"--writer"});

    EXPECT_FALSE(startFirstAvailable({{homeFile("tools/missing"), {}}}));
    // Still the one launch from above, so a list without a usable program starts nothing.
    EXPECT_EQ(launches.started().size(), 1u);
}

TEST_F(ProgramLaunchTest, TheMailButtonNeedsAChosenMailClient)
{
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        // This text does not count as a chosen client, so the user is sent to Setup and no link is
        // opened.
        startMailClient("outlook");
        EXPECT_EQ(script.lastMessage(), "Go to Setup and Select your Email Client from the List");
        EXPECT_EQ(script.calls().at(0).style.buttons(), dialogs::Buttons::OK);
    }
    EXPECT_TRUE(launches.opened().isEmpty());

    startMailClient("Outlook Express");
    // The client is not started by name: an empty mailto link is opened instead.
    EXPECT_EQ(launches.opened(), QStringList{"mailto:"});
}

} // namespace
