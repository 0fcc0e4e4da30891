/*
 * Checks how tasks are turned into iCalendar bytes and back, and how a numeric priority maps to
 * one of three importances. The first test feeds the output of writeTask straight into readTasks
 * and compares whole Task values; the next two read calendar files from the test data, and the
 * last gives bytes that hold no task. The tests share no state, so they can run in any order.
 */
#include "platform/pim/Tasks.h"

#include "support/TestPaths.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using platform::pim::Importance;
using platform::pim::Task;

TEST(TasksTest, ATaskRoundTripsThroughTheCalendarLibrary)
{
    // A fixed time in UTC and whole seconds: iCalendar times carry no fraction of a second, so a
    // clock reading with milliseconds could not come back equal.
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
    for (const Importance importance : {Importance::Low, Importance::Normal, Importance::High}) {
        for (const bool complete : {false, true}) {
            Task task;
            task.uid = QStringLiteral("c0ffee-%1-%2").arg(int(importance)).arg(complete);
            // The comma and semicolon have to be escaped in iCalendar text, and the last word
            // needs more than ASCII.
            task.summary = QStringLiteral("Buy rope, cleats; and a \"good\" knife – ünïcode");
            task.importance = importance;
            task.complete = complete;
            // Kept opposite to complete because an iCalendar STATUS holds a single value, so a
            // task that was both could not be told by it.
            task.inProgress = !complete;
            task.lastModified = now;
            const QByteArray bytes = platform::pim::writeTask(task, now);
            QString error;
            const QList<Task> read = platform::pim::readTasks(bytes, &error);
            ASSERT_EQ(read.size(), 1) << bytes.constData();
            EXPECT_EQ(read.front(), task) << bytes.constData();
            EXPECT_TRUE(error.isEmpty());
        }
    }
}

TEST(TasksTest, TasksOfAnotherTaskListAreRead)
{
    QFile file(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/other-task-list.ics")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<Task> tasks = platform::pim::readTasks(file.readAll());
    // An ASSERT, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(tasks.size(), 3);
    EXPECT_EQ(tasks[0].summary, "Renew the car insurance");
    EXPECT_EQ(tasks[0].importance, Importance::High);
    EXPECT_FALSE(tasks[0].complete);
    EXPECT_EQ(tasks[0].lastModified, QDateTime(QDate(2024, 3, 1), QTime(10, 15), Qt::UTC));
    EXPECT_EQ(tasks[1].importance, Importance::Low);
    EXPECT_TRUE(tasks[1].complete); // by its percentage
    EXPECT_TRUE(tasks[2].complete); // by its completion time
    EXPECT_EQ(tasks[2].importance, Importance::Normal);
    EXPECT_FALSE(tasks[2].lastModified.isValid());
}

TEST(TasksTest, EveryListOfAnExportIsRead)
{
    QFile file(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/corpus/two-lists.ics")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const QList<Task> tasks = platform::pim::readTasks(file.readAll(), &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(tasks.size(), 3);
    EXPECT_EQ(tasks[0].summary, "Fix the garden gate");
    EXPECT_EQ(tasks[1].summary, "Order seed potatoes"); // the first line of its description
    EXPECT_EQ(tasks[1].importance, Importance::High);
    EXPECT_EQ(tasks[2].summary, ""); // no text at all: its reader passes it over
}

TEST(TasksTest, PriorityAndImportance)
{
    // 1 and 4 are both High, 6 and 9 both Low; 0 and the out-of-range -3 fall back to Normal.
    const std::pair<int, Importance> cases[] = {{0, Importance::Normal}, {1, Importance::High}, {4, Importance::High},
                                                {5, Importance::Normal}, {6, Importance::Low},  {9, Importance::Low},
                                                {-3, Importance::Normal}};
    for (const auto& [priority, importance] : cases)
        EXPECT_EQ(platform::pim::importanceOfPriority(priority), importance) << priority;
    // Only this direction can round-trip: 1 and 4 both become High, which is written as one
    // number, so at least one of them changes.
    for (const Importance i : {Importance::Low, Importance::Normal, Importance::High})
        EXPECT_EQ(platform::pim::importanceOfPriority(platform::pim::priorityOfImportance(i)), i);
}

TEST(TasksTest, BytesThatAreNoCalendarGiveNoTask)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n"),
                                    QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n")}) {
        EXPECT_TRUE(platform::pim::readTasks(bytes).isEmpty()) << bytes.constData();
    }
}

} // namespace
