// Process start to main window shown: on a fresh app home (settings file, thirteen databases and the sample
// rows made on the way) and on an existing one. The program quits as soon as its main window is on screen.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

bool runUntilShown(const QString& home)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELTO_HOME"), home);
    env.insert(QStringLiteral("ZELTO_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZELTOPLAN_BINARY), {});
    return program.waitForFinished(120000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

void BM_StartFreshHome(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        state.ResumeTiming();
        if (!runUntilShown(home.path())) {
            state.SkipWithError("the program did not reach its main window");
            return;
        }
    }
}
BENCHMARK(BM_StartFreshHome)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartExistingHome(benchmark::State& state)
{
    QTemporaryDir home;
    if (!runUntilShown(home.path())) {
        state.SkipWithError("the first start failed");
        return;
    }
    for (auto _ : state) {
        if (!runUntilShown(home.path())) {
            state.SkipWithError("the program did not reach its main window");
            return;
        }
    }
}
BENCHMARK(BM_StartExistingHome)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
