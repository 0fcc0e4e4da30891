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

// eachOnCores for a run that hands the cores work many times over (a share of rows at a time): its threads are
// started once and wait between the shares, rather than started and ended for each. `each(count, work)` returns when
// every piece is done; the calling thread works on them too.
class CoreCrew
{
public:
    explicit CoreCrew(int threads = QThread::idealThreadCount())
    {
        const int helpers = std::max(threads, 1) - 1;
        m_pool.reserve(static_cast<std::size_t>(helpers));
        for (int h = 0; h < helpers; ++h)
            m_pool.emplace_back([this] { serve(); });
    }
    ~CoreCrew()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
    }
    CoreCrew(const CoreCrew&) = delete;
    CoreCrew& operator=(const CoreCrew&) = delete;

    template <typename Work> void each(qsizetype count, const Work& work)
    {
        if (count <= 0)
            return;
        if (m_pool.empty() || count == 1) {
            for (qsizetype i = 0; i < count; ++i)
                work(i);
            return;
        }
        const std::function<void(qsizetype)> piece = [&work](qsizetype i) { work(i); };
        {
            const std::lock_guard lock(m_mutex);
            m_work = &piece;
            m_count = count;
            m_next.store(0);
            m_busy = 0;
            ++m_round;
        }
        m_wake.notify_all();
        run(piece, count);
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_work = nullptr; // a helper woken late finds nothing to do
    }

private:
    void run(const std::function<void(qsizetype)>& work, qsizetype count)
    {
        for (qsizetype i = m_next++; i < count; i = m_next++)
            work(i);
    }
    void serve()
    {
        quint64 seen = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_closing || m_round != seen; });
            if (m_closing)
                return;
            seen = m_round;
            if (!m_work)
                continue;
            const std::function<void(qsizetype)>* work = m_work;
            const qsizetype count = m_count;
            ++m_busy;
            lock.unlock();
            run(*work, count);
            lock.lock();
            if (--m_busy == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(qsizetype)>* m_work = nullptr; // under the mutex
    qsizetype m_count = 0;
    quint64 m_round = 0;
    int m_busy = 0;
    bool m_closing = false;
    std::atomic<qsizetype> m_next{0};
    std::vector<std::jthread> m_pool; // last: its threads are joined before the members they use go
};

} // namespace common
