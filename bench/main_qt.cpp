// The main of the benchmarks that need an application object: offscreen, so no display is needed. A benchmark of
// a first time runs in a process of its own (OwnProcess.h): those whose name matches ZELTO_BENCH_FIRST_TIME, by
// default those named for a first time.
#include "EarlierBuilds.h"
#include "OwnProcess.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#ifndef ZELTO_BENCH_FIRST_TIME
#define ZELTO_BENCH_FIRST_TIME "First"
#endif

int main(int argc, char** argv)
{
    // The heap as the program sets it up.
    platform::keepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // Before the home below: each process of a first time makes its own.
    if (const std::optional<int> apart =
            benchrun::runFirstTimesApart(argc, argv, QRegularExpression(QStringLiteral(ZELTO_BENCH_FIRST_TIME))))
        return *apart;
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
