#include "platform/FileClock.h"

#include "support/CoarseFileClock.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr long kMs = 1'000'000;

timespec at(time_t seconds, long nanoseconds)
{
    return {seconds, nanoseconds};
}

// A later write must move a settled file's times: they lie a whole step of its clock behind now, and a clock of whole
// seconds may step by two.
TEST(FileClockTest, TimesAreSettledOnlyAStepOfTheirClockAfterTheWrite)
{
    const timespec now = at(1000, 500 * kMs);
    struct Case
    {
        const char* what;
        timespec modified;
        timespec changed;
        bool settled;
    };
    const Case cases[] = {
        {"fine times well before", at(999, 100 * kMs), at(999, 100 * kMs), true},
        {"fine times 50 ms before", at(1000, 450 * kMs), at(1000, 450 * kMs), false},
        {"fine times 150 ms before", at(1000, 350 * kMs), at(1000, 350 * kMs), true},
        {"a fine change time 50 ms before", at(990, 1), at(1000, 450 * kMs), false},
        {"whole seconds, 1.5 s before", at(999, 0), at(999, 0), false},
        {"whole seconds, 2.5 s before (FAT's step)", at(998, 0), at(998, 0), false},
        {"whole seconds, 4.5 s before", at(996, 0), at(996, 0), true},
        {"a whole-second modification time beside a fine change time", at(999, 0), at(990, 7), false},
        {"written after now (another machine's clock)", at(1001, 0), at(1001, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::fileTimesSettled(c.modified, c.changed, now), c.settled) << c.what;
}

TEST(FileClockTest, AFileOnDiskIsSettledOnceAStepOfItsClockHasPassed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    EXPECT_FALSE(platform::fileTimesSettled(file)) << "just written";
    EXPECT_FALSE(platform::fileTimesSettled(dir.filePath(QStringLiteral("missing"))));
    QThread::msleep(150);
    EXPECT_TRUE(platform::fileTimesSettled(file));
    ASSERT_TRUE(testsupport::setWholeSecondModified(file, std::time(nullptr) - 1));
    QThread::msleep(150);
    EXPECT_FALSE(platform::fileTimesSettled(file)) << "a second ago on a clock of whole seconds";
    ASSERT_TRUE(testsupport::setWholeSecondModified(file, std::time(nullptr) - 10));
    QThread::msleep(150);
    EXPECT_TRUE(platform::fileTimesSettled(file));
}

} // namespace
