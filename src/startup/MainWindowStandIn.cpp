#include "startup/MainWindowStandIn.h"

#include "data/Globals.h"
#include "startup/SettingsKeys.h"
#include "startup/frmSetup.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

namespace startup {

std::unique_ptr<QWidget> makeMainWindowStandIn()
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("frmQuillo"));
    window->setWindowTitle(QStringLiteral("Zelto Reminder"));
    window->resize(900, 640);
    auto* welcome = new QLabel(QStringLiteral("Zelto Reminder"), window.get());
    welcome->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(welcome);

    // The feature switches are read as the main window reads them, at its load and after each Setup, since the
    // settings dialog shows and saves what they hold.
    data::AppGlobals& g = data::appGlobals();
    readFeatureFlags(g.IniPath, g.FeatureFlags);
    QMainWindow* main = window.get();
    QAction* setup = window->menuBar()->addAction(QStringLiteral("&Setup"));
    QObject::connect(setup, &QAction::triggered, main, [main, &g] {
        frmSetup dialog({.mainWindow = main}, main);
        dialog.exec();
        readFeatureFlags(g.IniPath, g.FeatureFlags);
    });
    QAction* quit = window->menuBar()->addAction(QStringLiteral("&Quit"));
    QObject::connect(quit, &QAction::triggered, main, &QWidget::close);
    return window;
}

} // namespace startup
