#include "common/FormRegistry.h"
#include "mainwindow/MainWindowFactory.h"
#include "mainwindow/frmQuillo.h"
#include "platform/AppHome.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformDefaults.h"
#include "platform/ui/Dialogs.h"
#include "print/ui/frmPreview.h"
#include "startup/MainWindowSetup.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <cstdio>

int main(int argc, char* argv[])
{
    platform::selectWindowSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltoplan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zelto Reminder"));
    const dialogs::WidgetDialogs dialogsShown; // message boxes and choosers of this program are real windows
    printing::installPreviewWindow();

    const QString home = platform::appHome();
    // Only a first copy can find the folder missing, so creating it cannot disturb a running one.
    if (!platform::createAppHome(home))
        return 1;
    platform::InstanceLock lock(home, QStringLiteral("zeltoplan.lock"));
    if (!lock.tryAcquire())
        return 0; // another copy is running: end at once, touching nothing
    if (!platform::prepareAppHome(home, platform::shippedResourcesDir()))
        return 1;

    const common::FormRegistry forms;
    QPointer<frmQuillo> mainWindow;
    startup::Startup splash({
        .loadMainWindow =
            [&mainWindow, &splash] {
                mainWindow = &static_cast<frmQuillo&>(mainwindow::LoadMainWindow());
                mainWindow->setSetupDialog([](frmQuillo& window) { startup::showSetupOver(window); });
                // The main window's first activation ends the splash.
                QObject::connect(mainWindow, &frmQuillo::activated, &splash, &QWidget::close);
                return mainWindow.data();
            },
        .disableButtons =
            [&mainWindow](int count, bool enabled) {
                if (mainWindow)
                    mainWindow->DisableButtons(count, enabled);
            },
        .programFolder = home,
    });
    // Lets a benchmark time the start from process launch to the main window on screen, and read the memory the
    // program holds once it is up.
    if (qEnvironmentVariableIsSet("ZELTO_QUIT_WHEN_SHOWN"))
        QObject::connect(
            &splash, &startup::Startup::mainWindowShown, &app,
            [] {
                QFile status(QStringLiteral("/proc/self/status"));
                if (status.open(QIODevice::ReadOnly)) {
                    for (const QByteArray& line : status.readAll().split('\n')) {
                        if (line.startsWith("VmRSS:"))
                            std::fprintf(stderr, "%s\n", line.constData());
                    }
                }
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    if (splash.Load() == startup::Startup::LoadResult::CloseProgram)
        return 0;
    return QApplication::exec();
}
