/*
 * Checks when a file's modification time is old enough that a later write is sure to change it.
 * One test judges fixed times against a fixed now, the other a real file, aged by sleeping and by
 * setting its time.
 */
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

// A later write must move a settled time: it lies a whole step of its clock behind now, and a clock of whole seconds
// may step by two.
TEST(FileClockTest, ATimeIsSettledOnlyAStepOfItsClockAfterTheWrite)
{
    const timespec now = at(1000, 500 * kMs);
    struct Case
    {
        const char* what;
        timespec time;
        bool settled;
    };
    // No nanoseconds means a clock of whole seconds: with now at 1000.5 s, 999.0 is 1.5 s old and
    // not settled, while 1000.35, only 0.15 s old, is.
    const Case cases[] = {
        {"fractions, well before", at(999, 100 * kMs), true},
        {"fractions, 50 ms before", at(1000, 450 * kMs), false},
        {"fractions, 150 ms before", at(1000, 350 * kMs), true},
        {"whole seconds, 1.5 s before", at(999, 0), false},
        {"whole seconds, 2.5 s before (FAT's step)", at(998, 0), false},
        {"whole seconds, 4.5 s before", at(996, 0), true},
        {"after now (another machine's clock)", at(1001, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::fileTimeSettled(c.time, now), c.settled) << c.what;
}

TEST(FileClockTest, AFileOnDiskIsSettledOnceAStepOfItsClockHasPassed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    EXPECT_FALSE(platform::modificationSettled(file)) << "just written";
    EXPECT_FALSE(platform::modificationSettled(dir.filePath(QStringLiteral("missing"))));
    QThread::msleep(150);
    EXPECT_TRUE(platform::modificationSettled(file));
    // std::time() drops the fraction, so the real age is between one and two seconds.
    ASSERT_TRUE(testsupport::setWholeSecondModified(file, std::time(nullptr) - 1));
    EXPECT_FALSE(platform::modificationSettled(file)) << "a second ago on a clock of whole seconds";
    // Ten seconds is well past the two-second step.
    ASSERT_TRUE(testsupport::setWholeSecondModified(file, std::time(nullptr) - 10));
    EXPECT_TRUE(platform::modificationSettled(file));
}

} // namespace
