#include "platform/AppHome.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformDefaults.h"
#include "platform/ui/Dialogs.h"
#include "wallpaper/SetWallpaper.h"
#include "wallpaper/frmWallpaper.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    platform::selectWindowSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltoscene"));
    const dialogs::WidgetDialogs dialogsShown; // message boxes and choosers of this program are real windows
    const QString home = platform::appHome();
    if (!platform::prepareAppHome(home, platform::shippedResourcesDir()))
        return 1;
    // A second copy ends at once, without a word and without touching the list.
    platform::InstanceLock lock(home, QStringLiteral("zeltoscene.lock"));
    if (!lock.tryAcquire())
        return 0;

    wallpaper::frmWallpaper window(wallpaper::listPath(), wallpaper::settingsPath(), home);
    window.show();
    return QApplication::exec();
}
