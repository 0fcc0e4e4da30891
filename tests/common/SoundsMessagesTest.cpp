/*
 * Checks which sound file belongs to an alert number, how a player is chosen for it, and that a
 * net message ends in a notice to its sender. LaunchRecorder notes program starts and
 * ScriptedAnswers answers the dialog, so the tests can assert what was started, opened or shown.
 */
#include "common/AlertSounds.h"
#include "common/NetMessages.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class AlertSoundsTest : public testsupport::TempHomeTest
{
protected:
    // A program that surely exists stands in for the desktop's sound program.
    QStringList players() const { return {"no-such-sound-player", QCoreApplication::applicationFilePath()}; }
};

TEST_F(AlertSoundsTest, FilesByNumber)
{
    // Numbers 1 to 5 name files in the program folder and ignore the user's own file, which only 6
    // uses. Numbers outside 1 to 6 give an empty path.
    EXPECT_EQ(common::alertSoundFile(1, "/p", "/u/wish.wav"), "/p/beep.wav");
    EXPECT_EQ(common::alertSoundFile(2, "/p", ""), "/p/woosh.wav");
    EXPECT_EQ(common::alertSoundFile(3, "/p", ""), "/p/doorbell.wav");
    EXPECT_EQ(common::alertSoundFile(4, "/p", ""), "/p/message.wav");
    EXPECT_EQ(common::alertSoundFile(5, "/p", ""), "/p/clang.wav");
    EXPECT_EQ(common::alertSoundFile(6, "/p", "/u/wish.wav"), "/u/wish.wav");
    EXPECT_EQ(common::alertSoundFile(0, "/p", "/u/wish.wav"), "");
    EXPECT_EQ(common::alertSoundFile(7, "/p", "/u/wish.wav"), "");
}

TEST_F(AlertSoundsTest, PlaysThroughTheFirstPlayerAtHand)
{
    const QString doorbell = writeHomeFile("doorbell.wav", "RIFF");
    testsupport::LaunchRecorder launches;
    // The first player does not exist and is passed over; the second gets the sound's path as its
    // single argument.
    EXPECT_TRUE(common::PlayAlertSound(3, home(), "", players()));
    ASSERT_EQ(launches.started().size(), 1u);
    EXPECT_EQ(launches.started()[0].program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(launches.started()[0].arguments, QStringList({doorbell}));

    EXPECT_FALSE(common::PlayAlertSound(0, home(), "", players()));
    EXPECT_FALSE(common::PlayAlertSound(7, home(), "", players()));
    EXPECT_FALSE(common::PlayAlertSound(3, home(), "", {"no-such-sound-player"}));
    // Still the one start from above, so the three refused calls launched nothing.
    EXPECT_EQ(launches.started().size(), 1u);
}

TEST(NetMessages, TellsTheSenderAndStartsNothing)
{
    testsupport::LaunchRecorder launches;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    common::SendNetMessage("STUDY", "KITCHEN", "Lunch at one; rm -rf /");
    EXPECT_TRUE(launches.started().empty());
    EXPECT_TRUE(launches.opened().isEmpty());
    EXPECT_EQ(script.lastMessage(), common::netMessageNotice("STUDY"));
    EXPECT_TRUE(script.lastMessage().contains("STUDY"));
    // Checks the wording itself, as the comparison with netMessageNotice would hold for any text.
    EXPECT_TRUE(script.lastMessage().contains("No pop-up is sent"));
}

} // namespace
