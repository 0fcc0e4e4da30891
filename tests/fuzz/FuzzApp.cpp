#include "FuzzTarget.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

namespace fuzz {
namespace {

int g_argc = 1;
char g_name[] = "fuzz";
char* g_argv[] = {g_name, nullptr};

QGuiApplication* g_guiApp = nullptr;

void tearDownGuiApp()
{
    delete g_guiApp;
    g_guiApp = nullptr;
}

} // namespace

void ensureGuiApp()
{
    if (g_guiApp)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_guiApp = new QGuiApplication(g_argc, g_argv);
    // Qt keeps each thread's font cache in storage it makes at the first text drawn, and empties it only when the
    // application goes. Text drawn once here makes that storage before the teardown is registered, so that at exit
    // the application goes first, while its caches can still be emptied: the leak check then sees only what an
    // input itself left.
    {
        QImage image(16, 16, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setFont(QFont(QStringLiteral("Arial"), 8));
        painter.drawText(0, 12, QStringLiteral("x"));
    }
    std::atexit(tearDownGuiApp);
}

void ensureCoreApp()
{
    static const std::unique_ptr<QCoreApplication> app = [] {
        return std::make_unique<QCoreApplication>(g_argc, g_argv);
    }();
}

} // namespace fuzz
