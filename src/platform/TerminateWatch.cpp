#include "platform/TerminateWatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_stopping{false};
// Counts the watches: a watchdog of one that is gone (a test's) ends nothing.
std::atomic<int> g_generation{0};
std::atomic<int> g_closeGraceMs{1500};
std::atomic<int> g_endGraceMs{8000};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}

} // namespace

TerminateWatch::TerminateWatch(Phase phase, QObject* parent) : QObject(parent), m_phase(phase)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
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
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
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
    // Whatever still holds the process past the end grace (a send, a file on a dead network) does not keep it.
    std::thread([ms = g_endGraceMs.load(), generation = g_generation.load()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        if (generation == g_generation.load())
            ::_exit(kStoppedStatus);
    }).detach();
    // The windows close as ✕ closes them, each keeping what it holds ...
    QCoreApplication::quit();
    // ... and one that refuses, or a nested loop waiting on a window, does not hold the event loop.
    QTimer::singleShot(g_closeGraceMs.load(), this, [] { QCoreApplication::exit(0); });
}

} // namespace platform
