#pragma once

#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace common {

// Runs `work(i)` for every i from 0 to count - 1 on the machine's cores and hands each result to `take` on the
// calling thread in the order of i, each as soon as it and all before it are done: the caller sees what a loop
// would give. `work` must write nothing that another call of it reads. With one core, or one piece of work, it
// is that loop. No piece is begun while `ahead` pieces begun before it wait to be taken: a slow `take` keeps few
// results in memory. Without such a bound the calling thread, while the next result is not done, does a piece not
// begun yet itself, so `work` runs on it too.
template <typename Result>
void orderedWork(qsizetype count, const std::function<Result(qsizetype)>& work,
                 const std::function<void(Result&&)>& take, int threads = QThread::idealThreadCount(),
                 qsizetype ahead = std::numeric_limits<qsizetype>::max())
{
    const qsizetype workers = std::min<qsizetype>(std::max(threads, 1), count);
    if (workers <= 1) {
        for (qsizetype i = 0; i < count; ++i)
            take(work(i));
        return;
    }
    std::vector<std::optional<Result>> done(static_cast<std::size_t>(count));
    std::mutex mutex;
    std::condition_variable finished;
    std::condition_variable room;
    qsizetype taken = 0; // under the mutex
    const bool bounded = ahead < count;
    std::atomic<qsizetype> next{0};
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(workers));
    for (qsizetype w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (qsizetype i = next++; i < count; i = next++) {
                if (bounded) {
                    std::unique_lock lock(mutex);
                    room.wait(lock, [&] { return i - taken < std::max<qsizetype>(ahead, 1); });
                }
                Result result = work(i);
                const std::lock_guard lock(mutex);
                done[static_cast<std::size_t>(i)].emplace(std::move(result));
                finished.notify_all();
            }
        });
    }
    for (qsizetype i = 0; i < count; ++i) {
        std::optional<Result> result;
        for (;;) {
            std::unique_lock lock(mutex);
            if (done[static_cast<std::size_t>(i)].has_value() || bounded)
                break;
            lock.unlock();
            // Rather than sleep until the piece is done, this thread does one not begun yet: on a busy machine it
            // keeps its core, where a thread woken again waits for one.
            const qsizetype j = next++;
            if (j >= count)
                break;
            Result own = work(j);
            lock.lock();
            done[static_cast<std::size_t>(j)].emplace(std::move(own));
        }
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done[static_cast<std::size_t>(i)].has_value(); });
            result.swap(done[static_cast<std::size_t>(i)]);
            taken = i + 1;
        }
        if (bounded)
            room.notify_all();
        take(std::move(*result));
    }
}

// Runs `work(i)` for every i from 0 to count - 1 on the machine's cores, the calling thread among them, and returns
// when all are done. `work` must write nothing that another call of it reads. The calling thread works rather than
// waits: on a busy machine it keeps its core, where a thread that sleeps would wait for one again to go on.
template <typename Work> void eachOnCores(qsizetype count, const Work& work, int threads = QThread::idealThreadCount())
{
    std::atomic<qsizetype> next{0};
    const auto run = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    const qsizetype helpers = std::min<qsizetype>(std::max(threads, 1), count) - 1;
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(std::max<qsizetype>(helpers, 0)));
    for (qsizetype h = 0; h < helpers; ++h)
        pool.emplace_back(run);
    run();
}

} // namespace common
