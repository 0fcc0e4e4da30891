// Process start to main window shown, each run paired with a run of the Qt floor (a minimal Qt Widgets program
// that shows a main window with a table and quits), so that the ratio stays fair while the machine is busy:
// - a first start on an empty app home (settings file and the databases the window needs made on the way, the other
//   record books and the password files once it shows; closed at once, as here, it leaves them to the next start
//   and its end waits neither for them nor for their key); aim 3x the floor;
// - a warm start on a home that holds the ten-year diary;
// - a warm start on a whole household's home (ten-year diary, 20,000 contacts, ten years of accounts, 20,000
//   books, movies and recipes), with 50,000 and with 200,000 appointments; aims 3x and 3.5x the floor; and a start
//   on a fresh copy of the first, whose files are all new to the program; both again with the contacts linked to
//   their cards in the home's address-book folder (the homes are kept in ZELTO_BENCH_HOMES for bench/user_path.py);
// - the memory of those homes 8 s after the window showed (idle, aim 55 MiB) and at its peak (aim 70 MiB), and the
//   same of a first start, whose password files are made after its window shows.
// Each run is timed from its launch to the moment the program tells its window is painted ("ShownAt:", on the
// monotonic clock): what the user waits for. Both programs then quit; the time to their exit, which adds the
// organiser's close and tear-down, is given beside it (exit_ms). The program quits as soon as its main window is
// on screen (or after the idle wait); the counters give the medians and their ratio.
#include "Household.h"
#include "TenYearDiary.h"
#include "exchange/OutlookExchange.h"
#include "platform/AppHome.h"
#include "platform/IniFile.h"
#include "platform/dao/Dao.h"
#include "platform/pim/PimStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <vector>

namespace {

struct Run
{
    bool ok = false;
    double ms = 0;      // from launch to the window painted
    double exitMs = 0;  // from launch to the process's end
    double rssMiB = 0;  // the organiser's resident memory once its window is shown (or after the idle wait)
    double peakMiB = 0; // its peak resident memory until then
};

Run runUntilShown(const QString& program, const QString& home, int idleMs = 0)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELTO_HOME"), home);
    env.insert(QStringLiteral("ZELTO_QUIT_WHEN_SHOWN"), QString::number(std::max(idleMs, 1)));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    timespec launched{};
    ::clock_gettime(CLOCK_MONOTONIC, &launched);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    Run run;
    run.ok = process.waitForFinished(120000 + idleMs) && process.exitStatus() == QProcess::NormalExit &&
             process.exitCode() == 0;
    run.exitMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const long long launchedNs = static_cast<long long>(launched.tv_sec) * 1'000'000'000LL + launched.tv_nsec;
    bool painted = false;
    // "VmRSS: <kB> kB", written by the organiser when it quits after showing its window.
    for (const QByteArray& line : process.readAllStandardError().split('\n')) {
        if (line.startsWith("VmRSS:"))
            run.rssMiB = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        if (line.startsWith("VmHWM:"))
            run.peakMiB = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        if (line.startsWith("ShownAt:")) {
            run.ms = static_cast<double>(line.mid(8).trimmed().toLongLong() - launchedNs) / 1e6;
            painted = true;
        }
    }
    run.ok = run.ok && painted;
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the floor and the organiser one after the other in each iteration; `prepare` gives the home of a run.
template <typename Prepare> void pairedStarts(benchmark::State& state, Prepare prepare)
{
    std::vector<double> floorMs, appMs, floorExitMs, appExitMs, rss, peak;
    for (auto _ : state) {
        state.PauseTiming();
        const QString home = prepare();
        state.ResumeTiming();
        const Run floor = runUntilShown(QStringLiteral(QT_FLOOR_BINARY), home);
        const Run app = runUntilShown(QStringLiteral(ZELTOPLAN_BINARY), home);
        if (!floor.ok || !app.ok) {
            state.SkipWithError("a program did not reach its main window");
            return;
        }
        floorMs.push_back(floor.ms);
        appMs.push_back(app.ms);
        floorExitMs.push_back(floor.exitMs);
        appExitMs.push_back(app.exitMs);
        rss.push_back(app.rssMiB);
        peak.push_back(app.peakMiB);
    }
    state.counters["floor_ms"] = median(floorMs);
    state.counters["app_ms"] = median(appMs);
    state.counters["ratio"] = median(appMs) / median(floorMs);
    state.counters["floor_exit_ms"] = median(floorExitMs);
    state.counters["app_exit_ms"] = median(appExitMs);
    state.counters["exit_ratio"] = median(appExitMs) / median(floorExitMs);
    state.counters["shown_MiB"] = median(rss);
    state.counters["peak_MiB"] = median(peak);
}

void BM_FirstStart(benchmark::State& state)
{
    std::unique_ptr<QTemporaryDir> home;
    pairedStarts(state, [&] {
        home = std::make_unique<QTemporaryDir>();
        return home->path();
    });
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->Iterations(9);

// A wait after the window shows that ends after the work the start posted then (a timer after posted events).
constexpr int kStayUntilPostedWorkDone = 2;

// The family's address-book folder of a linked home: inside it here, so that a copy carries its cards along.
constexpr char kCardsFolder[] = "Cards";

// The settings of a home whose contacts are linked name its own address-book folder; nothing for any other home.
bool pointCardsHere(const QString& home)
{
    const platform::IniFile settings(QDir(home).filePath(platform::settingsFileName()));
    if (settings.readString(u"Settings", u"PimStorePath", {}).isEmpty())
        return true;
    return settings.writeString(u"Settings", u"PimStorePath", QDir(home).filePath(QString::fromLatin1(kCardsFolder)))
        .ok();
}

// Every contact of the home exported to a card of its address-book folder and linked to it, as a family's first
// export leaves them: CONTACTS.MDB then holds each contact's link and agreed state.
bool linkContacts(const QString& home)
{
    namespace ol = exchange::outlook;
    const QDir dir(home);
    auto db = dao::Engine::instance().openDatabase(dir.filePath(QStringLiteral("CONTACTS.MDB")));
    if (!db)
        return false;
    const auto listed = ol::exportRows(*db);
    if (!listed)
        return false;
    QList<ol::ListRow> rows;
    for (const QStringList& cells : *listed)
        rows << ol::ListRow{cells, true};
    platform::pim::PimStore store(dir.filePath(QString::fromLatin1(kCardsFolder)));
    const QString dmy = QStringLiteral("dd/mm/yyyy");
    const bool linked = QDir().mkpath(store.root()) && ol::exportContacts(store, *db, rows, dmy, dmy).linked > 0;
    return db->close().ok() && linked &&
           platform::IniFile(dir.filePath(platform::settingsFileName()))
               .writeString(u"Settings", u"PimStorePath", store.root())
               .ok();
}

// A home after its first start with data added to its files by `fill`, then started once more to settle what the
// first start after the data arrived may do once. Named by `shape`, it is kept in ZELTO_BENCH_HOMES when that is
// set, where bench/user_path.py finds it.
class FilledHome
{
public:
    FilledHome(const QString& shape, const std::function<bool(const QString& home)>& fill)
    {
        // The first start stays until the work it posts when its window shows is done: the files it leaves for
        // after the window are made then, and are there to be filled.
        const auto make = [&fill](const QString& home) {
            return runUntilShown(QStringLiteral(ZELTOPLAN_BINARY), home, kStayUntilPostedWorkDone).ok && fill(home) &&
                   runUntilShown(QStringLiteral(ZELTOPLAN_BINARY), home).ok;
        };
        m_ready = benchdata::madeOrCopied(m_home.path(), shape, QStringLiteral(ZELTOPLAN_BINARY), make) &&
                  pointCardsHere(m_home.path());
    }
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] QString path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    bool m_ready = false;
};

void BM_WarmStartTenYearDiary(benchmark::State& state)
{
    // The ten-year diary added to ZELTO.MDB.
    static FilledHome home(QStringLiteral("start-tenyear"), [](const QString& path) {
        auto db = dao::Engine::instance().openDatabase(QDir(path).filePath(QStringLiteral("ZELTO.MDB")));
        return db && benchdata::fillTenYearDiary(*db, {.today = QDate::currentDate()}) && db->close().ok();
    });
    if (!home.ready()) {
        state.SkipWithError("the ten-year home could not be made");
        return;
    }
    pairedStarts(state, [] { return home.path(); });
}
BENCHMARK(BM_WarmStartTenYearDiary)->Unit(benchmark::kMillisecond)->Iterations(15);

// A home with a whole household's data added to its files; with its contacts linked to their cards, as after
// the family's first export, when `linked`.
FilledHome& household(int appointments, bool linked = false)
{
    const auto fill = [appointments, linked](const QString& path) {
        return benchdata::fillHousehold(path, {.today = QDate::currentDate(), .appointments = appointments}) &&
               (!linked || linkContacts(path));
    };
    const auto shape = [&](const char* name) { return QStringLiteral("start-%1-%2").arg(name).arg(appointments); };
    if (linked) {
        static FilledHome linkedHome(shape("household-linked"), fill);
        return linkedHome;
    }
    if (appointments > 50000) {
        static FilledHome large(shape("household"), fill);
        return large;
    }
    static FilledHome home(shape("household"), fill);
    return home;
}

void BM_WarmStartHousehold(benchmark::State& state)
{
    FilledHome& home = household(static_cast<int>(state.range(0)));
    if (!home.ready()) {
        state.SkipWithError("the household home could not be made");
        return;
    }
    pairedStarts(state, [&home] { return home.path(); });
}
BENCHMARK(BM_WarmStartHousehold)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(15);

// A start on a fresh copy of a household's home (50,000 appointments), as after a backup restored, a home copied to
// a new folder or a sync: every file has another inode and a new change time in another folder (the stamps of the
// files the start found in order travel with the copy's settings and its files' times). The copy (cp -a) is made
// before each run and left a moment, as a family starts after a restore, so that its files' times have settled;
// aim: the release's start on such a copy (scripts/bench-beside).
void copiedStarts(benchmark::State& state, bool linked)
{
    FilledHome& home = household(50000, linked);
    if (!home.ready()) {
        state.SkipWithError("the household home could not be made");
        return;
    }
    std::unique_ptr<QTemporaryDir> copy;
    bool copied = true;
    pairedStarts(state, [&] {
        copy = std::make_unique<QTemporaryDir>();
        copied = copied &&
                 QProcess::execute(QStringLiteral("cp"),
                                   {QStringLiteral("-a"), home.path() + QStringLiteral("/."), copy->path()}) == 0 &&
                 pointCardsHere(copy->path());
        QThread::msleep(200);
        return copy->path();
    });
    if (!copied)
        state.SkipWithError("the home could not be copied");
}

void BM_CopiedStartHousehold(benchmark::State& state)
{
    copiedStarts(state, false);
}
BENCHMARK(BM_CopiedStartHousehold)->Unit(benchmark::kMillisecond)->Iterations(15);

// The same on a household whose contacts are linked to their cards (each contact's agreed state makes CONTACTS.MDB
// larger): settled, and on a fresh copy.
void BM_WarmStartLinkedHousehold(benchmark::State& state)
{
    FilledHome& home = household(50000, true);
    if (!home.ready()) {
        state.SkipWithError("the household home could not be made");
        return;
    }
    pairedStarts(state, [&home] { return home.path(); });
}
BENCHMARK(BM_WarmStartLinkedHousehold)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_CopiedStartLinkedHousehold(benchmark::State& state)
{
    copiedStarts(state, true);
}
BENCHMARK(BM_CopiedStartLinkedHousehold)->Unit(benchmark::kMillisecond)->Iterations(15);

// The memory the program holds once it idles, 8 s after its window showed, and its peak until then.
void BM_IdleMemoryHousehold(benchmark::State& state)
{
    FilledHome& home = household(static_cast<int>(state.range(0)));
    if (!home.ready()) {
        state.SkipWithError("the household home could not be made");
        return;
    }
    std::vector<double> idle, peak;
    for (auto _ : state) {
        const Run run = runUntilShown(QStringLiteral(ZELTOPLAN_BINARY), home.path(), 8000);
        if (!run.ok) {
            state.SkipWithError("the program did not reach its main window");
            return;
        }
        idle.push_back(run.rssMiB);
        peak.push_back(run.peakMiB);
    }
    state.counters["idle_MiB"] = median(idle);
    state.counters["peak_MiB"] = median(peak);
}
BENCHMARK(BM_IdleMemoryHousehold)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A first start's memory over its first 8 s, as the user lives them: the password files are made after the window
// shows, so the peak is read at the end, not at the first paint (aim 70 MiB).
void BM_FirstStartMemory(benchmark::State& state)
{
    std::vector<double> idle, peak;
    for (auto _ : state) {
        const QTemporaryDir home;
        const Run run = runUntilShown(QStringLiteral(ZELTOPLAN_BINARY), home.path(), 8000);
        if (!run.ok) {
            state.SkipWithError("the program did not reach its main window");
            return;
        }
        idle.push_back(run.rssMiB);
        peak.push_back(run.peakMiB);
    }
    state.counters["idle_MiB"] = median(idle);
    state.counters["peak_MiB"] = median(peak);
}
BENCHMARK(BM_FirstStartMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
