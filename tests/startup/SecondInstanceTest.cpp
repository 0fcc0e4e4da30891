#include "platform/InstanceLock.h"
#include "startup/ProgramStart.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QStringList listing(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << it.filePath() + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

class SecondInstance : public testsupport::TempHomeTest
{
};

TEST_F(SecondInstance, SaysZeltoplanIsRunningEndsWithCodeZeroAndTouchesNothing)
{
    platform::InstanceLock running(home(), "zeltoplan.lock");
    ASSERT_TRUE(running.tryAcquire());
    const QStringList before = listing(home());

    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    const startup::ProgramHome second = startup::claimProgramHome(home());
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(script.lastMessage().contains("already running")) << script.lastMessage().toStdString();
    EXPECT_EQ(listing(home()), before);
}

// A folder that cannot be used is named to the user, and the program ends with a failure code.
TEST_F(SecondInstance, AFolderThatCannotBeUsedIsToldWithItsPath)
{
    const QString notAFolder = writeHomeFile("plain file", "x");
    const QString lockIsAFolder = homeFile("home with a folder for a lock");
    ASSERT_TRUE(QDir().mkpath(lockIsAFolder + "/zeltoplan.lock"));
    const struct
    {
        QString home;
        QString named;
    } cases[] = {
        {notAFolder + "/Zeltoplan", notAFolder + "/Zeltoplan"},
        {lockIsAFolder, lockIsAFolder + "/zeltoplan.lock"},
    };
    for (const auto& c : cases) {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        const startup::ProgramHome claimed = startup::claimProgramHome(c.home);
        EXPECT_EQ(claimed.exitCode, 1) << c.home.toStdString();
        EXPECT_TRUE(script.lastMessage().contains(c.named)) << script.lastMessage().toStdString();
    }
}

TEST_F(SecondInstance, AFirstCopyTakesTheHomeAndGetsTheShippedFiles)
{
    testsupport::ScriptedAnswers script;
    const startup::ProgramHome claimed = startup::claimProgramHome(home());
    EXPECT_FALSE(claimed.exitCode.has_value());
    ASSERT_NE(claimed.lock, nullptr);
    EXPECT_TRUE(claimed.lock->isHeld());
    EXPECT_TRUE(QFileInfo::exists(homeFile("hints.txt")));
    EXPECT_TRUE(script.calls().empty());
}

} // namespace
