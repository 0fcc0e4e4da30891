#include "FuzzTarget.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

namespace fuzz {
namespace {

int g_argc = 1;
char g_name[] = "fuzz";
char* g_argv[] = {g_name, nullptr};

} // namespace

void ensureGuiApp()
{
    static const std::unique_ptr<QGuiApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(g_argc, g_argv);
    }();
}

void ensureCoreApp()
{
    static const std::unique_ptr<QCoreApplication> app = [] {
        return std::make_unique<QCoreApplication>(g_argc, g_argv);
    }();
}

} // namespace fuzz
