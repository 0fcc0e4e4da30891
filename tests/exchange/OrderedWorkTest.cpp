#include "exchange/OrderedWork.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// Work whose early pieces take longest, so that later ones are done first on several threads.
qint64 slowFirst(qsizetype i, qsizetype count)
{
    volatile qint64 sink = 0; // keeps the loop
    for (qsizetype k = 0; k < (count - i) * 500; ++k)
        sink = sink + k;
    return i * 1000;
}

TEST(OrderedWorkTest, ResultsAreTakenInTheirOrderWhateverTheThreads)
{
    constexpr qsizetype kCount = 300;
    QList<qint64> expected;
    for (qsizetype i = 0; i < kCount; ++i)
        expected << i * 1000;
    for (const int threads : {1, 2, 7, 64}) {
        QList<qint64> taken;
        exchange::orderedWork<qint64>(
            kCount, [](qsizetype i) { return slowFirst(i, kCount); }, [&taken](qint64&& r) { taken << r; }, threads);
        EXPECT_EQ(taken, expected) << threads << " threads";
    }
    bool called = false;
    exchange::orderedWork<int>(
        0, [&called](qsizetype) { return called = true, 0; }, [&called](int&&) { called = true; }, 4);
    EXPECT_FALSE(called);
}

} // namespace
