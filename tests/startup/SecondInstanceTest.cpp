#include "platform/InstanceBeacon.h"
#include "platform/InstanceLock.h"
#include "startup/ProgramStart.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <future>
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

TEST_F(SecondInstance, BringsTheRunningCopyToTheFrontAndEndsAtOnceWithoutAWord)
{
    platform::InstanceLock running(home(), "zeltoplan.lock");
    ASSERT_TRUE(running.tryAcquire());
    const platform::InstanceBeacon beacon(platform::beaconPath("zeltoplan", home()));
    ASSERT_TRUE(beacon.isListening());
    int raised = 0;
    QObject::connect(&beacon, &platform::InstanceBeacon::raiseRequested, [&raised] { ++raised; });
    const QStringList before = listing(home());

    testsupport::ScriptedAnswers script;
    // The second start in a thread of its own, while this one runs the first copy's events.
    auto second = std::async(std::launch::async, [this] { return startup::claimProgramHome(home()).exitCode; });
    while (second.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(second.get(), 0);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(script.calls().empty()); // no box to click away
    EXPECT_EQ(listing(home()), before);
    // Another data folder's copy is another program: its socket is elsewhere.
    EXPECT_NE(platform::beaconPath("zeltoplan", home()), platform::beaconPath("zeltoplan", homeFile("other")));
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

// The running copy's lock file was removed (a clean-up tool, a user) and not yet taken back: a second start still
// finds the running copy at its socket, brings it to the front and ends, leaving the socket to it.
TEST_F(SecondInstance, ARunningCopyWithoutItsLockFileIsFoundThroughItsSocket)
{
    const platform::InstanceBeacon beacon(platform::beaconPath("zeltoplan", home()));
    ASSERT_TRUE(beacon.isListening());
    int raised = 0;
    QObject::connect(&beacon, &platform::InstanceBeacon::raiseRequested, [&raised] { ++raised; });

    testsupport::ScriptedAnswers script;
    auto second = std::async(std::launch::async, [this] {
        startup::ProgramHome claimed = startup::claimProgramHome(home());
        return claimed.exitCode == 0 && !claimed.beacon && !(claimed.lock && claimed.lock->isHeld());
    });
    while (second.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(second.get());
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(script.calls().empty());
    EXPECT_TRUE(platform::InstanceBeacon::isAnswering(platform::beaconPath("zeltoplan", home())));
    // The lock file it left is free for the running copy to take back.
    platform::InstanceLock taken(home(), "zeltoplan.lock");
    EXPECT_TRUE(taken.tryAcquire());
}

} // namespace
