#include "mainwindow/PeriodicChecks.h"

#include "MainDbFixture.h"

#include <gtest/gtest.h>

using mainwindow::BackupEntry;
using mainwindowtest::at;

namespace {

class MessageCheckTest : public mainwindowtest::MainDbFixture
{
};

TEST_F(MessageCheckTest, UnreadForThisUserOnly)
{
    insert("MESSAGES", {{"TO", "Sam"}, {"FROM", "User"}, {"Read", false}});
    insert("MESSAGES", {{"TO", "O'Neil"}, {"FROM", "Sam"}, {"Read", true}});
    EXPECT_FALSE(*mainwindow::CheckForMessages(dataPath(), "User"));
    EXPECT_TRUE(*mainwindow::CheckForMessages(dataPath(), "sam")); // names match without regard to case
    EXPECT_FALSE(*mainwindow::CheckForMessages(dataPath(), "O'Neil"));
    insert("MESSAGES", {{"TO", "O'Neil"}, {"FROM", "Sam"}, {"Read", false}});
    EXPECT_TRUE(*mainwindow::CheckForMessages(dataPath(), "O'Neil"));
    EXPECT_FALSE(*mainwindow::CheckForMessages(dataPath(), "' OR '1'='1"));
    EXPECT_FALSE(mainwindow::CheckForMessages(homeFile("moved.mdb"), "Sam").ok());
}

TEST(BackupDue, Rules)
{
    const QDateTime now = at(2003, 12, 17, 8, 0);
    struct Case
    {
        const char* what;
        BackupEntry entry;
        bool due;
    };
    const Case cases[] = {
        {"never backed up", {at(2003, 1, 1), {}, 5}, false},
        {"days passed", {at(2003, 12, 1), at(2003, 12, 1), 5}, false}, // file unchanged since the backup
        {"file changed", {at(2003, 12, 2), at(2003, 12, 1), 5}, true},
        {"not yet", {at(2003, 12, 13), at(2003, 12, 12), 5}, false},
        {"exactly the days", {at(2003, 12, 13), at(2003, 12, 12, 23, 0), 5}, false},
        {"one day more", {at(2003, 12, 12), at(2003, 12, 11, 23, 0), 5}, true},
        {"no days set", {at(2003, 12, 17), at(2003, 12, 16), {}}, true},
        {"no days set, today", {at(2003, 12, 17, 9, 0), at(2003, 12, 17), {}}, false},
        {"no file date", {{}, at(2003, 12, 1), 5}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mainwindow::isBackupDue(c.entry, now), c.due) << c.what;
}

TEST_F(MessageCheckTest, BackupRegister)
{
    const QDateTime now = at(2003, 12, 17, 8, 0);
    EXPECT_FALSE(*mainwindow::CheckForBackupFiles(dataPath(), now));
    insert("FILEBACKUP", {{"FILEDATE", at(2003, 12, 1)}, {"LASTBACKUPDATE", at(2003, 12, 1)}, {"BACKUPAFTERDAYS", 3}});
    EXPECT_FALSE(*mainwindow::CheckForBackupFiles(dataPath(), now));
    insert("FILEBACKUP", {{"FILEDATE", at(2003, 12, 5)}, {"LASTBACKUPDATE", at(2003, 12, 1)}, {"BACKUPAFTERDAYS", 3}});
    EXPECT_TRUE(*mainwindow::CheckForBackupFiles(dataPath(), now));
    EXPECT_FALSE(mainwindow::CheckForBackupFiles(homeFile("moved.mdb"), now).ok());
}

TEST(InfoLine, VersionAndTips)
{
    EXPECT_EQ(mainwindow::infoLineText(1, 0, false, "ignored"), " Zelto Reminder 1 Build #0 Your household organiser ");
    EXPECT_EQ(mainwindow::infoLineText(2, 7, true, "Tip one .........."),
              " Zelto Reminder 2 Build #7 Your household organiser  ........... Tip one ..........");
}

} // namespace
