/*
 * Checks the yes-or-no questions asked of the data file, whether a user has unread messages and
 * whether a registered file is due for backup, and the text of the info line. The tests insert
 * rows through the fixture and then ask with the file's path. An answer comes wrapped in a result,
 * so a file that cannot be read is told apart from a plain no.
 */
#include "mainwindow/PeriodicChecks.h"

#include "MainDbFixture.h"

#include <QFile>
#include <gtest/gtest.h>

using mainwindowtest::at;

namespace {

class MessageCheckTest : public mainwindowtest::MainDbFixture
{
};

TEST_F(MessageCheckTest, UnreadForThisUserOnly)
{
    insert("MESSAGES", {{"TO", "Sam"}, {"FROM", "User"}, {"Read", false}});
    // Already read, so it must not count for O'Neil until an unread one is added below. The
    // apostrophe in the name would end a quoted text early if it went into a query as it stands.
    insert("MESSAGES", {{"TO", "O'Neil"}, {"FROM", "Sam"}, {"Read", true}});
    EXPECT_FALSE(*mainwindow::CheckForMessages(dataPath(), "User"));
    EXPECT_TRUE(*mainwindow::CheckForMessages(dataPath(), "sam")); // names match without regard to case
    EXPECT_FALSE(*mainwindow::CheckForMessages(dataPath(), "O'Neil"));
    insert("MESSAGES", {{"TO", "O'Neil"}, {"FROM", "Sam"}, {"Read", false}});
    EXPECT_TRUE(*mainwindow::CheckForMessages(dataPath(), "O'Neil"));
    // Taken as a plain name, to which no message is addressed, so the answer is no although Sam
    // and O'Neil both have unread ones.
    EXPECT_FALSE(*mainwindow::CheckForMessages(dataPath(), "' OR '1'='1"));
    EXPECT_FALSE(mainwindow::CheckForMessages(homeFile("moved.mdb"), "Sam").ok());
}

TEST_F(MessageCheckTest, BackupRegister)
{
    const QDateTime now = at(2003, 12, 17, 8, 0);
    EXPECT_FALSE(*mainwindow::CheckForBackupFiles(dataPath(), now));
    // The file has not changed since its backup, so nothing is due, although 16 days have passed
    // and only 3 are allowed.
    insert("FILEBACKUP", {{"FILEDATE", at(2003, 12, 1)}, {"LASTBACKUPDATE", at(2003, 12, 1)}, {"BACKUPAFTERDAYS", 3}});
    EXPECT_FALSE(*mainwindow::CheckForBackupFiles(dataPath(), now));
    // Changed on the 5th, after the backup of the 1st, and 16 days exceed the 3 allowed. One such
    // row is enough for a yes.
    insert("FILEBACKUP", {{"FILEDATE", at(2003, 12, 5)}, {"LASTBACKUPDATE", at(2003, 12, 1)}, {"BACKUPAFTERDAYS", 3}});
    EXPECT_TRUE(*mainwindow::CheckForBackupFiles(dataPath(), now));
    EXPECT_FALSE(mainwindow::CheckForBackupFiles(homeFile("moved.mdb"), now).ok());
}

// The checks run on timers for as long as the program runs: each sees the file as it is now, a file put in place
// of the one read before included.
TEST_F(MessageCheckTest, EachCheckReadsTheFileAsItIsNow)
{
    const QDateTime now = at(2003, 12, 17, 8, 0);
    // Both checks must read the file once before it is moved. Otherwise a connection or answer
    // kept from the first read could not show up below.
    EXPECT_FALSE(*mainwindow::CheckForBackupFiles(dataPath(), now));
    EXPECT_FALSE(*mainwindow::CheckForMessages(dataPath(), "Sam"));
    const QString moved = homeFile("moved.mdb");
    ASSERT_TRUE(QFile::rename(dataPath(), moved));
    EXPECT_FALSE(mainwindow::CheckForMessages(dataPath(), "Sam").ok());
    // The copy is another file under the same path. A handle still held on the moved one would
    // miss the rows inserted next.
    ASSERT_TRUE(QFile::copy(moved, dataPath()));
    insert("FILEBACKUP", {{"FILEDATE", at(2003, 12, 5)}, {"LASTBACKUPDATE", at(2003, 12, 1)}, {"BACKUPAFTERDAYS", 3}});
    insert("MESSAGES", {{"TO", "Sam"}, {"FROM", "User"}, {"Read", false}});
    EXPECT_TRUE(*mainwindow::CheckForBackupFiles(dataPath(), now));
    EXPECT_TRUE(*mainwindow::CheckForMessages(dataPath(), "Sam"));
}

// The indicator follows the shared rule: days, not texts; the no-date marker means never backed up.
TEST_F(MessageCheckTest, BackupRegisterComparesDays)
{
    const QDateTime now = at(2003, 12, 17, 8, 0);
    insert("FILEBACKUP",
           {{"FILEDATE", at(2003, 12, 1, 9)}, {"LASTBACKUPDATE", at(2003, 12, 1, 18)}, {"BACKUPAFTERDAYS", 3}});
    // The backup is later than the file's date, so nothing is due even with 0 days allowed.
    insert("FILEBACKUP", {{"FILEDATE", at(2003, 12, 1)}, {"LASTBACKUPDATE", at(2003, 12, 20)}, {"BACKUPAFTERDAYS", 0}});
    EXPECT_FALSE(*mainwindow::CheckForBackupFiles(dataPath(), now));
    // Only nine hours lie between this backup and now, but they fall on different days, and the
    // file is dated after the backup. The empty day count does not keep the row from being due.
    insert("FILEBACKUP",
           {{"FILEDATE", at(2003, 12, 17)}, {"LASTBACKUPDATE", at(2003, 12, 16, 23)}, {"BACKUPAFTERDAYS", QVariant()}});
    EXPECT_TRUE(*mainwindow::CheckForBackupFiles(dataPath(), now));
}

TEST(InfoLine, VersionAndTips)
{
    // With tips switched off the tip text is left out, even when one is passed.
    EXPECT_EQ(mainwindow::infoLineText(1, 0, false, "ignored"), " Zelto Reminder 1 Build #0 Your household organiser ");
    EXPECT_EQ(mainwindow::infoLineText(2, 7, true, "Tip one .........."),
              " Zelto Reminder 2 Build #7 Your household organiser  ........... Tip one ..........");
}

} // namespace
