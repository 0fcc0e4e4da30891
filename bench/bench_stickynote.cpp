// Zeltonote as a user meets it:
// - process start to the note on screen, paired with the Qt floor (a minimal Qt Widgets program started the same
//   way); aim under 150 ms;
// - the processor time the note takes while it sits idle on the desktop for a minute; aim about 0;
// - the card search of one keystroke over a contact book of 5,000 contacts; aim under 20 ms.
#include "SchemaFile.h"
#include "stickynote/ContactCards.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <vector>

namespace {

QProcessEnvironment environmentFor(const QString& home, bool quitWhenShown)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELTO_HOME"), home);
    if (quitWhenShown)
        env.insert(QStringLiteral("ZELTO_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

double runUntilShown(const QString& program, const QString& home)
{
    QProcess process;
    process.setProcessEnvironment(environmentFor(home, true));
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_NoteStart(benchmark::State& state)
{
    QTemporaryDir home;
    runUntilShown(QStringLiteral(ZELTONOTE_BINARY), home.path()); // the first start copies the shipped files
    std::vector<double> floorMs, noteMs;
    for (auto _ : state) {
        const double floor = runUntilShown(QStringLiteral(QT_FLOOR_BINARY), home.path());
        const double note = runUntilShown(QStringLiteral(ZELTONOTE_BINARY), home.path());
        if (floor < 0 || note < 0) {
            state.SkipWithError("a program did not show its window");
            return;
        }
        floorMs.push_back(floor);
        noteMs.push_back(note);
    }
    state.counters["floor_ms"] = median(floorMs);
    state.counters["note_ms"] = median(noteMs);
    state.counters["aim_ratio"] = median(noteMs) / 150.0;
}
BENCHMARK(BM_NoteStart)->Unit(benchmark::kMillisecond)->Iterations(9);

// utime + stime of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Fields after the name start with the state (field 3); utime and stime are fields 14 and 15.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void BM_NoteIdleMinute(benchmark::State& state)
{
    QTemporaryDir home;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environmentFor(home.path(), false));
        process.start(QStringLiteral(ZELTONOTE_BINARY), {});
        if (!process.waitForStarted(10000)) {
            state.SkipWithError("the note did not start");
            return;
        }
        QThread::sleep(5); // settled on screen
        const double before = cpuSeconds(process.processId());
        QThread::sleep(60);
        const double after = cpuSeconds(process.processId());
        process.terminate();
        process.waitForFinished(10000);
        state.counters["idle_cpu_ms_per_minute"] = (after - before) * 1000.0;
    }
}
BENCHMARK(BM_NoteIdleMinute)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CardSearchKeystroke(benchmark::State& state)
{
    QTemporaryDir home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("CONTACTS.MDB"));
    {
        auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Contacts);
        (void)db->beginTrans();
        const char* const surnames[] = {"Smith", "Nguyen", "Brown", "O'Neil", "Taylor", "Wilson", "Martin", "Lee"};
        for (int i = 0; i < 5000; ++i) {
            const QString last = QString::fromLatin1(surnames[i % 8]) + QString::number(i / 8);
            (void)db->execute(
                QStringLiteral("INSERT INTO [Contacts] ([SORTNAME],[FIRSTNAME],[LASTNAME]) VALUES (?,?,?)"),
                {last + QStringLiteral(", Pat"), QStringLiteral("Pat"), last});
        }
        (void)db->commitTrans();
        (void)db->close();
    }
    const QStringList keystrokes{QStringLiteral("n"), QStringLiteral("ng"), QStringLiteral("ngu"),
                                 QStringLiteral("nguy"), QStringLiteral("nguyen1")};
    std::size_t found = 0;
    for (auto _ : state) {
        for (const QString& text : keystrokes)
            found += stickynote::searchContacts(path, text).size();
    }
    benchmark::DoNotOptimize(found);
    state.counters["ms_per_keystroke"] = benchmark::Counter(static_cast<double>(state.iterations() * keystrokes.size()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CardSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
