// Opening and saving a 1 MiB password database file with the real key-derivation limits: the first open
// pays for Argon2id (about 0.1 s is the aim), later opens and saves reuse the cached key.
#include "platform/dao/Dao.h"
#include "platform/dao/SecureFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace sf = dao::securefile;

namespace {

const QString kPassword = QStringLiteral("bench password");

// Fills 1 MiB with a repeatable pattern. The array starts uninitialized because the loop sets each
// byte: byte 1 is 7919 >> 3 = 989, cut to its low eight bits, 221.
QByteArray databaseImage()
{
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
    return bytes;
}

// A password file in a temporary folder that is deleted with the object. Callers check isValid
// before using the path.
class Container
{
public:
    Container() : m_path(QDir(m_dir.path()).filePath(QStringLiteral("DATAP.MDB")))
    {
        // The folder is checked first, so nothing is written when it could not be made; write
        // returns 0 on success.
        m_ok = m_dir.isValid() && sf::write(m_path, kPassword, databaseImage()) == 0;
    }
    bool isValid() const { return m_ok; }
    const QString& path() const { return m_path; }

private:
    // Must stay ahead of m_path, whose initializer reads the folder's path.
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
};

// Made on the first call and kept until the program ends, so the three container benchmarks share
// one file.
const Container& container()
{
    static const Container file;
    return file;
}

void openAndCheck(benchmark::State& state)
{
    const sf::ReadResult result = sf::read(container().path(), kPassword);
    if (result.error != 0)
        state.SkipWithError("the container did not open");
    benchmark::DoNotOptimize(result.plain.constData());
}

// The keys are forgotten before each open with the clock stopped, so that each timed open derives
// its key again. Without this, only the first open could pay for the derivation.
void BM_OpenFirstTime(benchmark::State& state)
{
    if (!container().isValid()) {
        state.SkipWithError("the container could not be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        sf::forgetKeys();
        state.ResumeTiming();
        openAndCheck(state);
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_OpenFirstTime)->Unit(benchmark::kMillisecond);

// The untimed open before the loop puts the key in the cache, so the result does not depend on
// which benchmarks ran earlier or were filtered out.
void BM_OpenCachedKey(benchmark::State& state)
{
    if (!container().isValid()) {
        state.SkipWithError("the container could not be written");
        return;
    }
    openAndCheck(state); // derives the key once
    for (auto _ : state)
        openAndCheck(state);
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_OpenCachedKey)->Unit(benchmark::kMillisecond);

// Writes back the same image the container was made with, so the open benchmarks find the same
// contents whatever the order. The image is built before the loop to keep it out of the timing.
void BM_SaveCachedKey(benchmark::State& state)
{
    if (!container().isValid()) {
        state.SkipWithError("the container could not be written");
        return;
    }
    const QByteArray image = databaseImage();
    for (auto _ : state) {
        if (sf::write(container().path(), kPassword, image) != 0)
            state.SkipWithError("the container could not be saved");
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_SaveCachedKey)->Unit(benchmark::kMillisecond);

// One committed change to a 1 MiB password database that is open already: the check that nobody else saved
// meanwhile, the image, its encryption and the atomic write.
void BM_SaveOfAnOpenPasswordDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("DATAJ.MDB"));
    // The same connect string serves to create the file and to open it again.
    const QString connect = QStringLiteral(";pwd=") + kPassword;
    dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(path, connect);
    if (!db || !db->execute(QStringLiteral("CREATE TABLE Notes (ID INTEGER PRIMARY KEY, NOTE TEXT)")).ok()) {
        state.SkipWithError("the database could not be made");
        return;
    }
    (void)db->beginTrans();
    // 1,000 notes of 1,000 characters bring the file to about 1 MiB. One transaction spares a save
    // of the whole file for each row.
    for (int i = 0; i < 1000; ++i)
        (void)db->execute(QStringLiteral("INSERT INTO Notes (NOTE) VALUES (?)"), {QString(1000, QChar(u'a' + i % 26))});
    (void)db->commitTrans();
    (void)db->close();
    dao::Result<dao::Database> open =
        dao::Engine::instance().openDatabase(path, dao::OpenOptions{false, false, connect});
    if (!open) {
        state.SkipWithError("the database did not open");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // The counter gives the note a new text each turn, so there is a real change to store. No
        // transaction is open, so each update is saved by itself.
        if (!open->execute(QStringLiteral("UPDATE Notes SET NOTE = ? WHERE ID = 1"), {QString::number(++i)}).ok())
            state.SkipWithError("the change was not saved");
    }
    // The size of the file on disk after the last save.
    state.counters["MiB"] = double(QFileInfo(path).size()) / (1 << 20);
}
BENCHMARK(BM_SaveOfAnOpenPasswordDatabase)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs the benchmarks registered above or those a filter selects.
BENCHMARK_MAIN();
