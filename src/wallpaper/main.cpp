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
#include "platform/ui/WindowRaise.h"
#include "wallpaper/SetWallpaper.h"
#include "wallpaper/frmWallpaper.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    platform::selectWindowSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltoscene"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zeltoscene"));
    QApplication::setWindowIcon(platform::programIcon(QStringLiteral("zeltoscene")));
    const dialogs::WidgetDialogs dialogsShown;          // message boxes and choosers of this program are real windows
    const platform::UnreadPictureNotice unreadPictures; // a picture planted as a pipe or a device is said, not read
    const platform::PasteGuard pasteGuard;
    const QString home = platform::appHome();
    if (!platform::prepareAppHome(home, platform::shippedResourcesDir()))
        return 1;
    // A second copy ends at once, without touching the list; the running one comes to the front.
    platform::InstanceLock lock(home, QStringLiteral("zeltoscene.lock"));
    const QString beaconPath = platform::beaconPath(QStringLiteral("zeltoscene"), home);
    // A running copy whose lock file was removed still answers at its socket.
    const bool locked = lock.tryAcquire();
    if (platform::InstanceBeacon::callRunning(beaconPath) || !locked)
        return 0;
    const platform::InstanceBeacon beacon(beaconPath);
    QObject::connect(&beacon, &platform::InstanceBeacon::raiseRequested, &app, &platform::raiseProgramWindows);

    (void)common::ReportUnusableSettingsFile(wallpaper::settingsPath());
    wallpaper::frmWallpaper window(wallpaper::listPath(), wallpaper::settingsPath(), home);
    // A logout closes the window as ✕ does, which keeps the list as edited.
    const platform::TerminateWatch terminate;
    window.show();
    return QApplication::exec();
}
