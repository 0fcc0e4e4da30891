#include "accounts/AccountsPostings.h"
#include "accounts/frmEnterBill.h"
#include "common/HomeFilesPass.h"
#include "data/ContentStamp.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/PlatformDefaults.h"
#include "platform/TerminateWatch.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PasteGuard.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/UnreadPictures.h"
#include "platform/ui/WindowRaise.h"
#include "startup/ProgramParts.h"
#include "startup/ProgramStart.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <ctime>

int main(int argc, char* argv[])
{
    platform::keepFreedMemoryForReuse();
    platform::selectWindowSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltoplan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zelto Reminder"));
    // The menu entry's name: desktops match the windows to it (its icon in the task bar, one group).
    QGuiApplication::setDesktopFileName(QStringLiteral("zeltoplan"));
    const dialogs::WidgetDialogs dialogsShown;          // message boxes and choosers of this program are real windows
    const platform::UnreadPictureNotice unreadPictures; // a picture planted as a pipe or a device is said, not read
    const platform::PasteGuard pasteGuard;
    startup::registerProgramParts();

    const QString home = platform::appHome();
    const startup::ProgramHome claimed = startup::claimProgramHome(home);
    if (claimed.exitCode)
        return *claimed.exitCode;
    QObject::connect(claimed.beacon.get(), &platform::InstanceBeacon::raiseRequested, &app,
                     &platform::raiseProgramWindows);

    startup::ProgramStart program(home);
    startup::Startup& splash = program.splash();
    // Lets a benchmark time the start from process launch to the main window on screen and painted ("ShownAt:",
    // the monotonic clock in nanoseconds), and read the memory the program holds once it is up and its peak. A
    // value above 1 is a wait in milliseconds after the window shows, to read the memory once the program idles.
    if (qEnvironmentVariableIsSet("ZELTO_QUIT_WHEN_SHOWN")) {
        const int idleMs = qEnvironmentVariableIntValue("ZELTO_QUIT_WHEN_SHOWN");
        QObject::connect(
            &splash, &startup::Startup::mainWindowShown, &app,
            [idleMs] {
                QTimer::singleShot(idleMs > 1 ? idleMs : 0, [] {
                    timespec now{};
                    ::clock_gettime(CLOCK_MONOTONIC, &now);
                    std::fprintf(stderr, "ShownAt: %lld\n",
                                 static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
                    QFile status(QStringLiteral("/proc/self/status"));
                    if (status.open(QIODevice::ReadOnly)) {
                        for (const QByteArray& line : status.readAll().split('\n')) {
                            if (line.startsWith("VmRSS:") || line.startsWith("VmHWM:"))
                                std::fprintf(stderr, "%s\n", line.constData());
                        }
                    }
                    QCoreApplication::quit();
                });
            },
            Qt::QueuedConnection);
    }
    // The icon's pictures, and the copy of its every size the window system is handed for each window made (the
    // splash, the main window), cost more than the main window's lists: the windows get it once it has drawn.
    QObject::connect(
        &splash, &startup::Startup::startOver, &app,
        [] { QApplication::setWindowIcon(platform::programIcon(QStringLiteral("zeltoplan"))); },
        Qt::SingleShotConnection);
    // Over the main window, before anything else asks, once the accounts file is there.
    QObject::connect(&splash, &startup::Startup::filesMade, &app, [home] {
        if (const std::optional<QString> moved = accounts::MoveOldVehicleBillsOnce(data::appGlobals().IniPath))
            dialogs::message(*moved, dialogs::Icon::Information);
        common::RewriteHomeFilesOnce(data::appGlobals(), home);
    });
    // A logout or shutdown during the start-up leaves a question unanswered for the next start; later it closes the
    // windows as ✕ does, so what is typed in one is kept.
    platform::TerminateWatch terminate(platform::TerminateWatch::Phase::StartingUp);
    if (program.load() == startup::Startup::LoadResult::CloseProgram) {
        data::keepCheckedFiles();
        return 0;
    }
    terminate.running();
    const int code = QApplication::exec();
    // A program closed before its start had settled keeps what the start's looks found all the same.
    data::keepCheckedFiles();
    return code;
}
