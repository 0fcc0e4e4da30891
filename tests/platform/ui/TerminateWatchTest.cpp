#include "platform/TerminateWatch.h"

#include "platform/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::TerminateWatch;

// What the program is doing when the logout comes.
enum class State {
    StartUpQuestion,
    StartUpHeld,
    WindowKeeps,
    WindowRefuses,
    QuestionOnClose,
    NestedLoop,
    HeldPastGrace,
    LoopHeld
};

// Exit statuses the child reports besides the watch's own.
constexpr int kLoopEnded = 0;
constexpr int kKept = 10;
constexpr int kAsked = 11;
constexpr int kNotEnded = 12;

// A window whose ✕ runs `onClose`; it accepts the close unless told otherwise.
class Window : public QWidget
{
public:
    std::function<bool()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (onClose && !onClose())
            event->ignore();
        else
            event->accept();
    }
};

// Runs the state in a child process, stops it as a logout does and gives its exit status.
int stoppedIn(State state)
{
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
    // A child the stop never ends is ended here, and counts as not ended.
    ::alarm(20);
    TerminateWatch::setGraces(50, 400);
    const bool startingUp = state == State::StartUpQuestion || state == State::StartUpHeld;
    TerminateWatch watch(startingUp ? TerminateWatch::Phase::StartingUp : TerminateWatch::Phase::Running);
    if (state == State::StartUpHeld) {
        // A start held in a file that never answers: no event is ever handled again.
        ::raise(SIGTERM);
        for (;;)
            ::pause();
    }
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    if (state == State::LoopHeld) {
        // The user-interface thread held for good before it could handle the stop.
        QTimer::singleShot(0, [] {
            for (;;)
                ::pause();
        });
    }
    if (state == State::StartUpQuestion) {
        QEventLoop question; // as a modal question before the main loop runs
        question.exec();
        _exit(kNotEnded);
    }
    bool kept = false;
    bool asked = false;
    Window window;
    window.onClose = [&] {
        switch (state) {
        case State::WindowKeeps:
            kept = true;
            return true;
        case State::QuestionOnClose:
            // A save that fails asks whether to close anyway; nobody is asked now, and the safe answer is No.
            asked = dialogs::message("Close without saving?", dialogs::Buttons::YesNo) != dialogs::Answer::No;
            return false;
        case State::HeldPastGrace:
            for (;;)
                ::pause(); // a send that never comes back
        default:
            return false;
        }
    };
    window.show();
    if (state == State::NestedLoop) {
        QTimer::singleShot(0, [] {
            QEventLoop open; // a message box waiting for its answer
            open.exec();
        });
    }
    QApplication::exec();
    _exit(asked ? kAsked : kept ? kKept : kLoopEnded);
}

TEST(TerminateWatchTest, ALogoutEndsTheProgramInEveryStateAskingNothing)
{
    struct Case
    {
        const char* state;
        State what;
        int status;
    };
    const Case cases[] = {
        {"a start-up question left for the next start", State::StartUpQuestion, TerminateWatch::kStoppedStatus},
        {"a start held in a file that never answers", State::StartUpHeld, TerminateWatch::kStoppedStatus},
        {"a window that keeps what it holds", State::WindowKeeps, kKept},
        {"a window that refuses its close", State::WindowRefuses, kLoopEnded},
        {"a window whose close asks a question", State::QuestionOnClose, kLoopEnded},
        {"a message box's loop waiting", State::NestedLoop, kLoopEnded},
        {"a close held for good", State::HeldPastGrace, TerminateWatch::kStoppedStatus},
        {"the window's thread held for good", State::LoopHeld, TerminateWatch::kStoppedStatus},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stoppedIn(c.what), c.status) << c.state;
}

} // namespace
