#include "mainwindow/ReminderNotices.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class ReminderNoticeRecordTest : public testsupport::TempHomeTest
{
protected:
    const QDateTime m_moment{QDate(2026, 12, 15), QTime(10, 5)};
};

// A record that cannot be trusted or had only by waiting never silences a notice, and never holds the program.
TEST_F(ReminderNoticeRecordTest, ARecordOthersCanWriteOrHoldOrPlantSilencesNoNotice)
{
    const QString data = homeFile("ZELTO.MDB");
    const QString record = mainwindow::noticeRecordPath(data);
    // Sent by another program of this user: silenced.
    ASSERT_TRUE(mainwindow::ReminderNoticeRecord().claim(data, 7, m_moment));
    EXPECT_FALSE(mainwindow::ReminderNoticeRecord().claim(data, 7, m_moment));

    // The same record, writable by the group or by anyone: not trusted.
    for (const auto others : {QFileDevice::WriteGroup, QFileDevice::WriteOther}) {
        ASSERT_TRUE(QFile::setPermissions(record, QFileDevice::ReadOwner | QFileDevice::WriteOwner | others));
        EXPECT_TRUE(mainwindow::ReminderNoticeRecord().claim(data, 7, m_moment)) << int(others);
    }
    ASSERT_TRUE(QFile::setPermissions(record, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // Held locked by another process (here another open of it): sent at once, not waited for.
    const int holder = ::open(QFile::encodeName(record).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(mainwindow::ReminderNoticeRecord().claim(data, 7, m_moment));
    ::close(holder);
    EXPECT_FALSE(mainwindow::ReminderNoticeRecord().claim(data, 7, m_moment));

    // A pipe, a link or a folder planted under its name: sent, and nothing waits.
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        testsupport::plant(record, kind, "7\n");
        EXPECT_TRUE(mainwindow::ReminderNoticeRecord().claim(data, 7, m_moment)) << testsupport::plantedName(kind);
        testsupport::removePlanted(record);
    }
}

} // namespace
