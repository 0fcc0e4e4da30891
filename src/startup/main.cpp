#include "platform/AppHome.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformDefaults.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    platform::selectWindowSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltoplan"));
    const dialogs::WidgetDialogs dialogsShown; // message boxes and choosers of this program are real windows

    const QString home = platform::appHome();
    // Only a first copy can find the folder missing, so creating it cannot disturb a running one.
    if (!QDir(home).exists() && !QDir().mkpath(home))
        return 1;
    platform::InstanceLock lock(home, QStringLiteral("zeltoplan.lock"));
    if (!lock.tryAcquire())
        return 0; // another copy is running: end at once, touching nothing
    if (!platform::prepareAppHome(home, platform::shippedResourcesDir()))
        return 1;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zeltoplan"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
