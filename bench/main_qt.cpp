// The main of the benchmarks that need an application object: offscreen, so no display is needed.
#include "platform/PlatformDefaults.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    // The heap as the program sets it up.
    platform::keepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // A home of its own, so no run leans on (or writes into) the user's: files made on the way land there.
    const QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("ZELTO_HOME"))
        qputenv("ZELTO_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
