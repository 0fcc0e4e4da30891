#pragma once

#include <QObject>
#include <thread>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM and SIGHUP (logout, shutdown, kill) into an end of the program within seconds, whatever it is
// doing, asking nothing. While the program starts up (a start-up question may wait), a stop leaves everything as a
// kill would: the question is asked again at the next start. Once it runs, the stop closes the windows as ✕ does,
// so each keeps what it holds; a window that cannot close, a send in progress or a nested loop does not hold the
// program: the event loop is ended after a short grace, and a process still running past a longer one ends at once.
// Only one may exist.
class TerminateWatch : public QObject
{
public:
    enum class Phase { StartingUp, Running };
    explicit TerminateWatch(Phase phase = Phase::Running, QObject* parent = nullptr);
    ~TerminateWatch() override;

    // The start-up is over: from here a stop closes the windows as ✕ does.
    void running();

    // Whether a stop was asked for: from then on no question is asked (dialogs gives its safe answer).
    [[nodiscard]] static bool stopping();
    // How long the windows have to close, and how long the process has to end; tests shorten them.
    static void setGraces(int closeMs, int endMs);
    // The exit status of a program ended at start-up or past the end grace.
    static constexpr int kStoppedStatus = 128 + 15;

private:
    void stop();

    QSocketNotifier* m_notifier = nullptr;
    Phase m_phase;
    std::thread m_watchdog;
};

} // namespace platform
