// Start-up's database initialisation: the first start in an empty app home (all thirteen files created, then
// rebuilt once because the main database reads as version 0, then seeded), aim under 300 ms; and an ordinary
// start with every file in place (thirteen existence tests, one version read, the emptiness tests of the
// default and sample rows), aim under 30 ms.
#include "data/InitializeDatabases.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

data::AppGlobals globalsFor(const QString& home)
{
    data::AppGlobals globals;
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const std::string_view name = data::fileSchema(data::DatabaseFile(i)).defaultFileName;
        globals.databasePath(data::DatabaseFile(i)) =
            QDir(home).filePath(QString::fromLatin1(name.data(), qsizetype(name.size())));
    }
    return globals;
}

data::InitializeOutcome initialize(const QString& home, data::AppGlobals& globals)
{
    data::InitializeOptions options;
    options.programFolder = home;
    options.showBusy = [](bool) {};
    return data::InitializeDatabases(globals, options);
}

void BM_FirstStart(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        data::AppGlobals globals = globalsFor(home.path());
        state.ResumeTiming();
        const data::InitializeOutcome outcome = initialize(home.path(), globals);
        if (outcome.closeProgram || !outcome.failures.isEmpty())
            state.SkipWithError("first start failed");
        state.PauseTiming();
        home.remove();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond);

void BM_OrdinaryStart(benchmark::State& state)
{
    QTemporaryDir home;
    data::AppGlobals globals = globalsFor(home.path());
    if (!initialize(home.path(), globals).failures.isEmpty())
        state.SkipWithError("first start failed");
    for (auto _ : state) {
        const data::InitializeOutcome outcome = initialize(home.path(), globals);
        if (!outcome.failures.isEmpty())
            state.SkipWithError("ordinary start failed");
    }
}
BENCHMARK(BM_OrdinaryStart)->Unit(benchmark::kMillisecond);

} // namespace
