#include "common/SettingsFile.h"
#include "platform/AppHome.h"
#include "platform/InstanceBeacon.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformDefaults.h"
#include "platform/TerminateWatch.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PasteGuard.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/UnreadPictures.h"
#include "print/ui/PrintDialog.h"
#include "stickynote/frmSticky.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QElapsedTimer started;
    started.start();
    platform::selectWindowSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltonote"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zeltonote"));
    QApplication::setWindowIcon(platform::programIcon(QStringLiteral("zeltonote"))); // the tray icon's too
    // The note lives on with its tray icon while its other windows come and go.
    QApplication::setQuitOnLastWindowClosed(false);
    const dialogs::WidgetDialogs dialogsShown;          // message boxes and choosers of this program are real windows
    const platform::UnreadPictureNotice unreadPictures; // a picture planted as a pipe or a device is said, not read
    const platform::PasteGuard pasteGuard;
    printing::installPrintDialog();
    const QString home = platform::appHome();
    if (!platform::prepareAppHome(home, platform::shippedResourcesDir()))
        return 1;
    // Before the lock file appears, so a logout that comes as soon as the note runs already saves it.
    const platform::TerminateWatch terminate;
    // A second copy ends at once, without touching the note; the running one shows its note.
    platform::InstanceLock lock(home, QStringLiteral("zeltonote.lock"));
    const QString beaconPath = platform::beaconPath(QStringLiteral("zeltonote"), home);
    // A running copy whose lock file was removed still answers at its socket.
    const bool locked = lock.tryAcquire();
    if (platform::InstanceBeacon::callRunning(beaconPath) || !locked)
        return 0;
    const platform::InstanceBeacon beacon(beaconPath);

    const stickynote::NoteContext context = stickynote::NoteContext::forFolder(home);
    if (!common::ReportUnusableSettingsFile(context.stickyIni))
        (void)common::ReportUnusableSettingsFile(context.reminderIni);
    stickynote::frmSticky note(context);
    QObject::connect(&beacon, &platform::InstanceBeacon::raiseRequested, &note, &stickynote::frmSticky::bringToFront);
    QObject::connect(&note, &stickynote::frmSticky::closed, &app, &QCoreApplication::quit);
    note.show();
    // Lets a benchmark time the start from launch to the note on screen.
    if (qEnvironmentVariableIsSet("ZELTO_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, [&] {
            std::fprintf(stderr, "shown after %lld ms\n", static_cast<long long>(started.elapsed()));
            QCoreApplication::quit();
        });
    return QApplication::exec();
}
