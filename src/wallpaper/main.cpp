#include "platform/AppHome.h"
#include "platform/PlatformDefaults.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    platform::selectWindowSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltoscene"));
    const dialogs::WidgetDialogs dialogsShown; // message boxes and choosers of this program are real windows
    if (!platform::prepareAppHome(platform::appHome(), platform::shippedResourcesDir()))
        return 1;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zeltoscene"));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
