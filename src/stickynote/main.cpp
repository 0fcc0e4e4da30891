#include "platform/AppHome.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformDefaults.h"
#include "platform/ui/Dialogs.h"
#include "print/ui/PrintDialog.h"
#include "stickynote/TerminateWatch.h"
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
    // The note lives on with its tray icon while its other windows come and go.
    QApplication::setQuitOnLastWindowClosed(false);
    const dialogs::WidgetDialogs dialogsShown; // message boxes and choosers of this program are real windows
    printing::installPrintDialog();
    const QString home = platform::appHome();
    if (!platform::prepareAppHome(home, platform::shippedResourcesDir()))
        return 1;
    // Before the lock file appears, so a logout that comes as soon as the note runs already saves it.
    const stickynote::TerminateWatch terminate;
    // A second copy ends at once, without a word and without touching the note.
    platform::InstanceLock lock(home, QStringLiteral("zeltonote.lock"));
    if (!lock.tryAcquire())
        return 0;

    stickynote::frmSticky note(stickynote::NoteContext::forFolder(home));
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
