#include "common/OrderedWork.h"

#include <QList>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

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
        common::orderedWork<qint64>(
            kCount, [](qsizetype i) { return slowFirst(i, kCount); }, [&taken](qint64&& r) { taken << r; }, threads);
        EXPECT_EQ(taken, expected) << threads << " threads";
    }
    bool called = false;
    common::orderedWork<int>(
        0, [&called](qsizetype) { return called = true, 0; }, [&called](int&&) { called = true; }, 4);
    EXPECT_FALSE(called);
}

TEST(OrderedWorkTest, NoMorePiecesAreBegunThanMayWaitToBeTaken)
{
    constexpr qsizetype kCount = 200;
    for (const qsizetype ahead : {1, 3}) {
        std::atomic<qsizetype> begun{0};
        std::atomic<qsizetype> takenSoFar{0};
        std::atomic<qsizetype> mostOpen{0};
        QList<qint64> taken;
        common::orderedWork<qint64>(
            kCount,
            [&](qsizetype i) {
                const qsizetype open = ++begun - takenSoFar.load();
                for (qsizetype most = mostOpen.load(); open > most && !mostOpen.compare_exchange_weak(most, open);) {
                }
                return slowFirst(i, kCount);
            },
            [&](qint64&& r) {
                ++takenSoFar;
                taken << r;
            },
            6, ahead);
        EXPECT_EQ(taken.size(), kCount);
        EXPECT_TRUE(std::is_sorted(taken.cbegin(), taken.cend()));
        // A piece counts as taken here only once its `take` runs, a moment after the pool let the next one begin.
        EXPECT_LE(mostOpen.load(), ahead + 1) << ahead << " ahead";
    }
}

// While the piece it must take next is not done, the calling thread does one not begun rather than sleep: here the
// workers hold theirs until it has.
TEST(OrderedWorkTest, TheCallerDoesAPieceWhileTheNextIsNotDone)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable callerWorked;
    int byCaller = 0;
    QList<qint64> taken;
    common::orderedWork<qint64>(
        10,
        [&](qsizetype i) {
            std::unique_lock lock(mutex);
            if (std::this_thread::get_id() == caller) {
                ++byCaller;
                callerWorked.notify_all();
            } else {
                callerWorked.wait_for(lock, std::chrono::seconds(5), [&] { return byCaller > 0; });
            }
            return i * 1000;
        },
        [&taken](qint64&& r) { taken << r; }, 2);
    EXPECT_GE(byCaller, 1);
    EXPECT_EQ(taken, (QList<qint64>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}));
}

TEST(OrderedWorkTest, EachOnCoresDoesEveryPieceOnceTheCallerAmongTheThreads)
{
    constexpr qsizetype kCount = 300;
    for (const int threads : {1, 2, 7, 400}) {
        QList<int> done(kCount, 0); // each piece writes its own place only
        std::mutex mutex;
        QSet<std::thread::id> workers;
        common::eachOnCores(
            kCount,
            [&](qsizetype i) {
                (void)slowFirst(i, kCount);
                ++done[i];
                const std::lock_guard lock(mutex);
                workers.insert(std::this_thread::get_id());
            },
            threads);
        EXPECT_EQ(done, QList<int>(kCount, 1)) << threads << " threads";
        EXPECT_LE(workers.size(), std::min<qsizetype>(threads, kCount)) << threads << " threads";
        if (threads == 1) {
            EXPECT_EQ(workers, QSet<std::thread::id>{std::this_thread::get_id()}) << "one thread is the caller";
        }
    }
    bool called = false;
    common::eachOnCores(
        0, [&called](qsizetype) { called = true; }, 4);
    EXPECT_FALSE(called);
}

// One crew for a run's shares: every piece of every round runs once, on the crew's threads and the caller, and
// a round returns only when all its pieces are done, whatever the number of pieces against the number of threads.
TEST(CoreCrew, EachRoundRunsEveryPieceOnceBeforeItReturns)
{
    common::CoreCrew crew(4);
    const qsizetype rounds[] = {0, 1, 3, 4, 5, 64, 1000, 2, 257};
    std::set<std::thread::id> threads;
    std::mutex mutex;
    for (const qsizetype count : rounds) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        crew.each(count, [&](qsizetype i) {
            std::this_thread::sleep_for(std::chrono::microseconds(i % 7 == 0 ? 200 : 0));
            ++runs[static_cast<std::size_t>(i)];
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        EXPECT_TRUE(std::all_of(runs.cbegin(), runs.cend(), [](const std::atomic<int>& n) { return n == 1; }));
    }
    EXPECT_GT(threads.size(), 1U);
    EXPECT_LE(threads.size(), 4U); // the same threads every round, none started for a round
}

} // namespace
