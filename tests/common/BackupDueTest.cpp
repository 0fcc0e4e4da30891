/*
 * Checks the rule that decides whether a file's backup is due, and the backup age shown beside it,
 * against a fixed today of 17 December 2003. Both tests pass the same kind of row: the file's
 * date, the last backup's date and an interval in days. Whole days count, not hours.
 */
#include "common/BackupDue.h"

#include "platform/VbRuntime.h"

#include <gtest/gtest.h>

namespace {

QVariant at(int year, int month, int day, int hour = 0)
{
    return vb::makeDate(QDate(year, month, day), QTime(hour, 0));
}

// Due means the file's day is later than the backup's and the backup's age exceeds the interval. A
// backup of 12 December is 5 days old, not more than 5, so it waits; one of 11 December is 6 days
// old and due. An empty interval acts as 0, and an empty last date is never due, unlike the 1900
// marker.
TEST(BackupDue, Rules)
{
    const QDate today(2003, 12, 17);
    struct Case
    {
        const char* what;
        common::BackupDates row;
        bool due;
    };
    const Case cases[] = {
        {"never backed up", {at(2003, 1, 1), {}, 5}, false},
        {"the no-date marker: never backed up", {at(2003, 1, 1), at(1900, 1, 1), 5}, true},
        {"the high no-date marker", {at(2003, 1, 1), at(4501, 1, 1), 5}, true},
        {"file unchanged since the backup", {at(2003, 12, 1), at(2003, 12, 1), 5}, false},
        {"same day as the file, other hour", {at(2003, 12, 1, 9), at(2003, 12, 1, 23), 5}, false},
        {"file changed", {at(2003, 12, 2), at(2003, 12, 1), 5}, true},
        {"not yet", {at(2003, 12, 13), at(2003, 12, 12), 5}, false},
        {"equal days", {at(2003, 12, 13), at(2003, 12, 12, 23), 5}, false},
        {"one day more", {at(2003, 12, 12), at(2003, 12, 11, 23), 5}, true},
        {"a future backup date", {at(2003, 12, 1), at(2003, 12, 30), 0}, false},
        {"empty interval", {at(2003, 12, 17), at(2003, 12, 16), {}}, true},
        {"empty interval, today", {at(2003, 12, 17, 9), at(2003, 12, 17), QString()}, false},
        {"interval text with a leading number", {at(2003, 12, 1), at(2003, 12, 10), QString("7 days")}, false},
        {"no file date", {{}, at(2003, 12, 1), 5}, true},
        // The grid hands over cell texts; they are read as dates, never compared as texts.
        {"stored texts", {QString("2003-12-01 09:00:00"), QString("2003-12-01"), QString("3")}, false},
        {"stored texts, changed", {QString("2003-12-02"), QString("2003-12-01 10:00:00"), QString("3")}, true},
        {"unreadable backup text", {QString("2003-12-02"), QString("soon"), QString("3")}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::isBackupDue(c.row, today), c.due) << c.what;
}

TEST(BackupDue, AgeShownInTheGrid)
{
    // The backup at 23:00 the evening before still counts as 1 day, and a date three days ahead
    // gives -3. The 1900 marker yields an age flagged as never, while an empty or unreadable date
    // yields no age.
    const QDate today(2003, 12, 17);
    const auto age = [&](const QVariant& last) { return common::backupAge({at(2003, 12, 1), last, 5}, today); };
    EXPECT_EQ(age(at(2003, 12, 16, 23))->days, 1);
    EXPECT_EQ(age(at(2003, 12, 20))->days, -3);
    EXPECT_TRUE(age(at(1900, 1, 1))->never);
    EXPECT_FALSE(age(QVariant()).has_value());
    EXPECT_FALSE(age(QString("soon")).has_value());
}

} // namespace
