#include "platform/TerminateWatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

int g_pipe[2] = {-1, -1};
// The watchdog's: a thread that ends the process whatever the user-interface thread is held in (a file that never
// answers, a loop that never returns to the events).
int g_watchPipe[2] = {-1, -1};
std::atomic<bool> g_stopping{false};
std::atomic<bool> g_startingUp{true};
// Counts the watches: a watchdog of one that is gone (a test's) ends nothing.
std::atomic<int> g_generation{0};
std::atomic<int> g_closeGraceMs{1500};
std::atomic<int> g_endGraceMs{8000};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; the event loop and the watchdog do the rest.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    [[maybe_unused]] const ssize_t watched = ::write(g_watchPipe[1], &byte, 1);
}

// Ends the process once a stop has been asked for: at once while it starts up (as a kill would), else when the end
// grace has passed without the event loop having ended it.
void watch(int fd, int generation)
{
    char byte = 0;
    ssize_t got = 0;
    do
        got = ::read(fd, &byte, 1);
    while (got < 0 && errno == EINTR);
    if (got != 1 || generation != g_generation.load())
        return;
    if (!g_startingUp.load()) {
        // Woken early only when the watch is gone (its end of the pipe closed), a program that ended in time.
        pollfd gone{fd, POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_endGraceMs.load());
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || generation != g_generation.load())
                break;
            if (::poll(&gone, 1, int(std::min<long long>(left.count(), 1000))) > 0 && (gone.revents & POLLHUP))
                return;
            // A second signal's byte: the grace counts from the first.
            if (gone.revents & POLLIN)
                (void)!::read(fd, &byte, 1);
        }
    }
    if (generation == g_generation.load())
        ::_exit(TerminateWatch::kStoppedStatus);
}

} // namespace

TerminateWatch::TerminateWatch(Phase phase, QObject* parent) : QObject(parent), m_phase(phase)
{
    g_startingUp = phase == Phase::StartingUp;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    if (::pipe2(g_watchPipe, O_CLOEXEC) == 0)
        m_watchdog = std::thread(watch, g_watchPipe[0], g_generation.load());
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_pipe[1], &byte, 1);
        stop();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

TerminateWatch::~TerminateWatch()
{
    ++g_generation;
    g_stopping = false;
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    // The watchdog reads the end of its pipe and returns.
    if (g_watchPipe[1] >= 0)
        ::close(std::exchange(g_watchPipe[1], -1));
    if (m_watchdog.joinable())
        m_watchdog.join();
    if (g_watchPipe[0] >= 0)
        ::close(std::exchange(g_watchPipe[0], -1));
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminateWatch::running()
{
    m_phase = Phase::Running;
    g_startingUp = false;
}

bool TerminateWatch::stopping()
{
    return g_stopping.load();
}

void TerminateWatch::setGraces(int closeMs, int endMs)
{
    g_closeGraceMs = closeMs;
    g_endGraceMs = endMs;
}

void TerminateWatch::stop()
{
    if (g_stopping.exchange(true))
        return;
    // A start-up question unanswered is left for the next start, as a kill leaves it; nothing is typed yet.
    if (m_phase == Phase::StartingUp)
        ::_exit(kStoppedStatus);
    // Whatever still holds the process past the end grace (a send, a file on a dead network) does not keep it:
    // the watchdog ends it then. The windows close as ✕ closes them, each keeping what it holds ...
    QCoreApplication::quit();
    // ... and one that refuses, or a nested loop waiting on a window, does not hold the event loop.
    QTimer::singleShot(g_closeGraceMs.load(), this, [] { QCoreApplication::exit(0); });
}

} // namespace platform
