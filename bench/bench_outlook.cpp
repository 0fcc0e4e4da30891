// The address-book exchange at a family's largest size: the import preview of 20,000 cards against a book of
// 20,000 contacts, half of them linked and unchanged (aim under 2 s); the import of 20,000 checked rows into a
// book of 20,000 (aim under 2 s); what the user waits for from the button to the last row: the preview, the list
// filled and shown, the import (aim under 1 s); the export of 20,000 contacts as cards, synced to the disk as
// before (aim under 2 s); the settling of 20,000 cards a killed export left waiting, against a book of 20,002
// contacts that links them (aim under 2 s).
#include "EarlierBuilds.h"
#include "SchemaFile.h"
#include "common/NameCase.h"
#include "exchange/OutlookExchange.h"
#include "exchange/PreviewList.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#if __has_include("platform/pim/ReplacedFiles.h")
#include "platform/pim/ReplacedFiles.h"
#define ZELTO_BENCH_REPLACED_FILES 1
#else
#define ZELTO_BENCH_REPLACED_FILES 0
#endif

namespace {

// How long the cards a run replaced took to be freed after it; an earlier build freed them in the run.
qint64 waitForCardsFreed()
{
    QElapsedTimer clock;
    clock.start();
#if ZELTO_BENCH_REPLACED_FILES
    platform::pim::waitForReplacedFilesEmptied();
#endif
    return clock.elapsed();
}

namespace ol = exchange::outlook;

// What the calling thread had of the processor until now: its time on it, and how often it waited, for a file or
// another thread (by itself), or was put off it for another thread (not by itself).
struct ThreadTimes
{
    qint64 cpuUs = 0;
    qint64 waits = 0;
    qint64 putOff = 0;

    static ThreadTimes now()
    {
        rusage used{};
        getrusage(RUSAGE_THREAD, &used);
        const auto us = [](const timeval& t) { return static_cast<qint64>(t.tv_sec) * 1000000 + t.tv_usec; };
        return {us(used.ru_utime) + us(used.ru_stime), used.ru_nvcsw, used.ru_nivcsw};
    }
    ThreadTimes since(const ThreadTimes& before) const
    {
        return {cpuUs - before.cpuUs, waits - before.waits, putOff - before.putOff};
    }
    void add(const ThreadTimes& more)
    {
        cpuUs += more.cpuUs;
        waits += more.waits;
        putOff += more.putOff;
    }
};

// The processor time of every thread of the process until now, ms: a run's own threads beside the calling one.
qint64 processCpuMs()
{
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const auto ms = [](const timeval& t) { return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(used.ru_utime) + ms(used.ru_stime);
}

constexpr int kCards = 20000;
const QString kDmy = QStringLiteral("dd/mm/yyyy");
const QDateTime kRev(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC);

QByteArray card(int i)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-%1\r\nREV:20250301T120000Z\r\n"
                          "N:Surname%1;Given;Middle;Mr;\r\nFN:Given Surname%1\r\nORG:Firm %1;Sales\r\n"
                          "TEL;TYPE=home,voice:555-%1\r\nTEL;TYPE=work,voice:556-%1\r\nTEL;TYPE=cell:557-%1\r\n"
                          "EMAIL;TYPE=internet,x-1:person%1@example.org\r\n"
                          "ADR;TYPE=home:;;%1 High Street;Townsville;Shire;T%1;Country\r\nBDAY:1970-04-03\r\n"
                          "NOTE:Met at the fair in %1.\r\nX-FILE-AS:Surname%1, Given\r\nEND:VCARD\r\n")
        .arg(i)
        .toUtf8();
}

struct Fixture
{
    QTemporaryDir dir;
    QString store;
    QString base;

    explicit Fixture(int linked)
    {
        store = QDir(dir.path()).filePath(QStringLiteral("pim"));
        QDir().mkpath(store + QStringLiteral("/Contacts"));
        for (int i = 0; i < kCards; ++i) {
            QFile f(store + QStringLiteral("/Contacts/card-%1.vcf").arg(i));
            (void)f.open(QIODevice::WriteOnly);
            f.write(card(i));
        }
        base = QDir(dir.path()).filePath(QStringLiteral("base.mdb"));
        auto db = benchdata::createProgramFile(base, data::DatabaseFile::Contacts);
        (void)db->beginTrans();
        const QString time = platform::pim::modificationText(kRev, kDmy);
        for (int i = 0; i < kCards; ++i) {
            const bool link = i < linked;
            (void)db->execute(QStringLiteral("INSERT INTO [CONTACTS] ([SORTNAME],[LASTNAME],[FIRSTNAME],[ENTRYID],"
                                             "[LASTMODIFICATIONTIME]) VALUES (?,?,?,?,?)"),
                              {QStringLiteral("Held%1, Ann").arg(i), QStringLiteral("Held%1").arg(i),
                               QStringLiteral("Ann"), link ? QStringLiteral("card-%1").arg(i) : QString(),
                               link ? time : QString()});
        }
        (void)db->commitTrans();
        // The book as the program leaves it once it has read a list of it: each contact with its order key.
        (void)benchdata::prepareContactOrder(*db);
    }

    dao::Result<dao::Database> fresh() const
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("CONTACTS.MDB"));
        QFile::remove(path);
        QFile::copy(base, path);
        return dao::Engine::instance().openDatabase(path);
    }
};

void BM_PreviewCards20000Against20000(benchmark::State& state)
{
    const Fixture fixture(kCards / 2);
    qsizetype listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = fixture.fresh();
        state.ResumeTiming();
        listed = ol::previewContacts(platform::pim::PimStore(fixture.store), *db, {kDmy, false}).rows.size();
    }
    state.counters["listed"] = static_cast<double>(listed);
    // The share of the walk: reading and parsing the cards.
    QElapsedTimer clock;
    clock.start();
    const qsizetype walked = platform::pim::PimStore(fixture.store).walkContacts().contacts.size();
    state.counters["walk_ms"] = static_cast<double>(clock.elapsed());
    state.counters["walked"] = static_cast<double>(walked);
}
BENCHMARK(BM_PreviewCards20000Against20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportRows20000Into20000(benchmark::State& state)
{
    const Fixture fixture(0);
    QList<ol::ListRow> rows;
    {
        auto db = fixture.fresh();
        for (QStringList& cells : ol::previewContacts(platform::pim::PimStore(fixture.store), *db, {kDmy, false}).rows)
            rows << ol::ListRow{std::move(cells), true};
    }
    qsizetype written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = fixture.fresh();
        state.ResumeTiming();
        written = ol::importContacts(*db, rows, {kDmy, false}).written;
    }
    state.counters["written"] = static_cast<double>(written);
}
BENCHMARK(BM_ImportRows20000Into20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's import in a row: the preview of the store against the book, the list filled and painted, every
// row imported and unchecked in the list, painted again.
void BM_PreviewListImport20000(benchmark::State& state)
{
    const Fixture fixture(0);
    exchange::PreviewList list;
    list.resize(800, 500);
    list.show();
    qsizetype written = 0;
    // The shares of a run on average: the preview, the list filled and painted, the import, the rows unchecked.
    qint64 previewMs = 0;
    qint64 listMs = 0;
    qint64 importMs = 0;
    qint64 uncheckMs = 0;
    ThreadTimes importThread; // the import's thread during it: where its wall time went on a busy machine
    for (auto _ : state) {
        state.PauseTiming();
        auto db = fixture.fresh();
        list.clear();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        QList<QStringList> preview =
            ol::previewContacts(platform::pim::PimStore(fixture.store), *db, {kDmy, false}).rows;
        previewMs += clock.restart();
        for (const ol::Column& column : ol::columns())
            list.addColumn(QString::fromLatin1(column.header), column.importWidth);
        list.beginFill();
        for (qsizetype i = 0; i < preview.size(); ++i)
            list.addCells(preview.at(i), i);
        list.endFill();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(list.view()->viewport()->grab());
        listMs += clock.restart();
        QList<ol::ListRow> rows;
        rows.reserve(preview.size());
        for (QStringList& cells : preview)
            rows << ol::ListRow{std::move(cells), true};
        const ThreadTimes before = ThreadTimes::now();
        const ol::ContactImport imported = ol::importContacts(*db, rows, {kDmy, false});
        written = imported.written;
        importMs += clock.restart();
        importThread.add(ThreadTimes::now().since(before));
        // The window unchecks the rows done and shows them so.
        for (const qsizetype i : imported.handled)
            list.setChecked(i + 1, false);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(list.view()->viewport()->grab());
        uncheckMs += clock.elapsed();
    }
    state.counters["written"] = static_cast<double>(written);
    const auto perRun = [](qint64 ms) {
        return benchmark::Counter(static_cast<double>(ms), benchmark::Counter::kAvgIterations);
    };
    state.counters["preview_ms"] = perRun(previewMs);
    state.counters["list_ms"] = perRun(listMs);
    state.counters["import_ms"] = perRun(importMs);
    state.counters["uncheck_ms"] = perRun(uncheckMs);
    state.counters["import_cpu_ms"] = perRun(importThread.cpuUs / 1000);
    state.counters["import_waits"] = perRun(importThread.waits);
    state.counters["import_put_off"] = perRun(importThread.putOff);
}
BENCHMARK(BM_PreviewListImport20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the next preview or export settles after a household export was killed once its links were committed: every
// card waits in its hidden file, and the book links them all.
void BM_SettleStoppedExport20000(benchmark::State& state)
{
    const Fixture fixture(kCards);
    {
        auto db = fixture.fresh();
        for (int extra = 0; extra < 2; ++extra)
            (void)db->execute(QStringLiteral("INSERT INTO [CONTACTS] ([SORTNAME]) VALUES (?)"),
                              {QStringLiteral("Unlinked%1").arg(extra)});
        (void)db->close();
        QFile::remove(fixture.base);
        QFile::copy(QDir(fixture.dir.path()).filePath(QStringLiteral("CONTACTS.MDB")), fixture.base);
    }
    qsizetype placed = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = fixture.fresh();
        const QString root = QDir(fixture.dir.path()).filePath(QStringLiteral("left%1").arg(run++));
        QDir().mkpath(root + QStringLiteral("/Contacts"));
        for (int i = 0; i < kCards; ++i) {
            QFile f(root + QStringLiteral("/Contacts/.card-%1.vcf.part").arg(i));
            (void)f.open(QIODevice::WriteOnly);
            f.write(card(i));
        }
        platform::pim::PimStore store(root);
        state.ResumeTiming();
        placed = ol::settleStoppedExport(store, *db);
    }
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_SettleStoppedExport20000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportContacts20000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).filePath(QStringLiteral("base.mdb"));
    {
        auto db = benchdata::createProgramFile(base, data::DatabaseFile::Contacts);
        (void)db->beginTrans();
        for (int i = 0; i < kCards; ++i)
            (void)db->execute(
                QStringLiteral("INSERT INTO [CONTACTS] ([SORTNAME],[FILEAS],[LASTNAME],[FIRSTNAME],"
                               "[HOMETELEPHONENUMBER],[EMAIL1ADDRESS],[BIRTHDAY]) VALUES (?,?,?,?,?,?,?)"),
                {QStringLiteral("Out%1, Bo").arg(i), QStringLiteral("Out%1, Bo").arg(i), QStringLiteral("Out%1").arg(i),
                 QStringLiteral("Bo"), QStringLiteral("555-%1").arg(i), QStringLiteral("bo%1@example.org").arg(i),
                 QStringLiteral("03/04/1970")});
        (void)db->commitTrans();
    }
    qsizetype linked = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = QDir(dir.path()).filePath(QStringLiteral("CONTACTS.MDB"));
        QFile::remove(path);
        QFile::copy(base, path);
        auto db = dao::Engine::instance().openDatabase(path);
        QList<ol::ListRow> rows;
        const auto listed = ol::exportRows(*db);
        for (const QStringList& cells : *listed)
            rows << ol::ListRow{cells, true};
        platform::pim::PimStore store(QDir(dir.path()).filePath(QStringLiteral("pim%1").arg(run++)));
        QDir().mkpath(store.root());
        state.ResumeTiming();
        linked = ol::exportContacts(store, *db, rows, kDmy, kDmy).linked;
    }
    state.counters["linked"] = static_cast<double>(linked);
}
BENCHMARK(BM_ExportContacts20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A household of 20,000 or 50,000 contacts (the benchmark's argument) with what a family keeps of each, first
// unlinked, then linked by its first export.

qint64 fileKb(const QString& path)
{
    return QFileInfo(path).size() / 1024;
}

void fillHousehold(const QString& path, int contacts)
{
    auto db = benchdata::createProgramFile(path, data::DatabaseFile::Contacts);
    (void)db->beginTrans();
    for (int i = 0; i < contacts; ++i) {
        const QString last = QStringLiteral("Novák%1").arg(i);
        (void)db->execute(
            QStringLiteral("INSERT INTO [CONTACTS] ([SORTNAME],[FILEAS],[LASTNAME],[FIRSTNAME],[HOMETELEPHONENUMBER],"
                           "[MOBILETELEPHONENUMBER],[EMAIL1ADDRESS],[HOMEADDRESSSTREET],[HOMEADDRESSCITY],"
                           "[HOMEADDRESSPOSTALCODE],[BIRTHDAY],[NOTES],[CATEGORY],[CATEGORIES]) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {last + QStringLiteral(", Jana"), last + QStringLiteral(", Jana"), last, QStringLiteral("Jana"),
             QStringLiteral("+420 222 %1").arg(i, 6, 10, QChar(u'0')),
             QStringLiteral("+420 601 %1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("jana.novak%1@example.cz").arg(i),
             QStringLiteral("Dlouhá %1").arg(i % 200 + 1), QStringLiteral("Praha"), QStringLiteral("110 00"),
             QStringLiteral("03/04/1970"), QStringLiteral("Teacher at the school in street %1.").arg(i % 97),
             QStringLiteral("Family"), QStringLiteral("Family")});
    }
    (void)db->commitTrans();
    (void)benchdata::prepareContactOrder(*db);
}

// The export as the window runs it: every unlinked contact checked.
qsizetype exportHousehold(const QString& storeRoot, dao::Database& db)
{
    QList<ol::ListRow> rows;
    const auto listed = ol::exportRows(db);
    for (const QStringList& cells : *listed)
        rows << ol::ListRow{cells, true};
    platform::pim::PimStore store(storeRoot);
    QDir().mkpath(store.root());
    return ol::exportContacts(store, db, rows, kDmy, kDmy).linked;
}

struct LinkedHousehold
{
    QTemporaryDir dir;
    QString unlinked; // the book before its first export
    QString linked;   // after it
    QString store;

    explicit LinkedHousehold(int contacts)
    {
        unlinked = QDir(dir.path()).filePath(QStringLiteral("unlinked.mdb"));
        linked = QDir(dir.path()).filePath(QStringLiteral("linked.mdb"));
        store = QDir(dir.path()).filePath(QStringLiteral("pim"));
        fillHousehold(unlinked, contacts);
        QFile::copy(unlinked, linked);
        auto db = dao::Engine::instance().openDatabase(linked);
        (void)exportHousehold(store, *db);
        (void)db->close();
    }

    // The copy a run works on.
    dao::Result<dao::Database> fresh(const QString& from) const
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("CONTACTS.MDB"));
        QFile::remove(path);
        QFile::copy(from, path);
        return dao::Engine::instance().openDatabase(path);
    }

    // Another program (a phone's sync) changes the mobile of `count` cards, each with a later REV.
    void changeCards(int count) const
    {
        QDirIterator it(store, {QStringLiteral("*.vcf")}, QDir::Files, QDirIterator::Subdirectories);
        for (int changed = 0; changed < count && it.hasNext();) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QString text = QString::fromUtf8(f.readAll());
            f.close();
            static const QRegularExpression mobile(QStringLiteral("\\+420 601 ([0-9]+)"));
            static const QRegularExpression rev(QStringLiteral("REV:[0-9TZ:-]+"));
            if (!text.contains(mobile))
                continue;
            text.replace(mobile, QStringLiteral("+420 777 \\1"));
            text.replace(rev, QStringLiteral("REV:20300101T101010Z"));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(text.toUtf8());
            ++changed;
        }
    }
};

// The first export of the household: every contact a card, linked. Beside the time: CONTACTS.MDB before and after.
void BM_LinkedHouseholdFirstExport(benchmark::State& state)
{
    LinkedHousehold household(static_cast<int>(state.range(0)));
    qsizetype linked = 0;
    qint64 afterKb = 0;
    int run = 0;
    qint64 cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = household.fresh(household.unlinked);
        const QString root = QDir(household.dir.path()).filePath(QStringLiteral("out%1").arg(run++));
        state.ResumeTiming();
        const qint64 cpuBefore = processCpuMs();
        linked = exportHousehold(root, *db);
        cpuMs += processCpuMs() - cpuBefore;
        state.PauseTiming();
        (void)db->close();
        afterKb = fileKb(QDir(household.dir.path()).filePath(QStringLiteral("CONTACTS.MDB")));
        QDir(root).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["linked"] = static_cast<double>(linked);
    state.counters["mdb_before_kb"] = static_cast<double>(fileKb(household.unlinked));
    state.counters["mdb_after_kb"] = static_cast<double>(afterKb);
    state.counters["mdb_growth"] =
        static_cast<double>(afterKb) / static_cast<double>(std::max<qint64>(1, fileKb(household.unlinked)));
    state.counters["all_threads_cpu_ms"] =
        benchmark::Counter(static_cast<double>(cpuMs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LinkedHouseholdFirstExport)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The import as the window runs it on the linked household: the preview, then every listed card imported.
void linkedImport(benchmark::State& state, int changedCards)
{
    LinkedHousehold household(static_cast<int>(state.range(0)));
    household.changeCards(changedCards);
    qsizetype listed = 0;
    qsizetype written = 0;
    qint64 previewMs = 0;
    qint64 firstPreviewMs = -1; // the program's first look at the folder; a later one may pass over files seen then
    qint64 importMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = household.fresh(household.linked);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        QList<ol::ListRow> rows;
        for (QStringList& cells :
             ol::previewContacts(platform::pim::PimStore(household.store), *db, {kDmy, false}).rows)
            rows << ol::ListRow{std::move(cells), true};
        const qint64 ms = clock.restart();
        previewMs += ms;
        if (firstPreviewMs < 0)
            firstPreviewMs = ms;
        written = ol::importContacts(*db, rows, {kDmy, false}).written;
        importMs += clock.elapsed();
        listed = rows.size();
    }
    const auto perRun = [](qint64 ms) {
        return benchmark::Counter(static_cast<double>(ms), benchmark::Counter::kAvgIterations);
    };
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["written"] = static_cast<double>(written);
    state.counters["preview_ms"] = perRun(previewMs);
    state.counters["preview_first_ms"] = static_cast<double>(firstPreviewMs);
    state.counters["import_ms"] = perRun(importMs);
}

void BM_LinkedHouseholdImportNothingChanged(benchmark::State& state)
{
    linkedImport(state, 0);
}
BENCHMARK(BM_LinkedHouseholdImportNothingChanged)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LinkedHouseholdImport1000Changed(benchmark::State& state)
{
    linkedImport(state, 1000);
}
BENCHMARK(BM_LinkedHouseholdImport1000Changed)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first import of the household's cards (a family whose phone holds them) into an empty book: every card a new
// contact, linked with the state both agree on.
void BM_LinkedHouseholdFirstImport(benchmark::State& state)
{
    const LinkedHousehold household(static_cast<int>(state.range(0)));
    const QString empty = QDir(household.dir.path()).filePath(QStringLiteral("empty.mdb"));
    {
        auto db = benchdata::createProgramFile(empty, data::DatabaseFile::Contacts);
        (void)benchdata::prepareContactOrder(*db);
    }
    qsizetype written = 0;
    qint64 previewMs = 0;
    qint64 importMs = 0;
    qint64 afterKb = 0; // CONTACTS.MDB after the import
    for (auto _ : state) {
        state.PauseTiming();
        auto db = household.fresh(empty);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        QList<ol::ListRow> rows;
        for (QStringList& cells :
             ol::previewContacts(platform::pim::PimStore(household.store), *db, {kDmy, false}).rows)
            rows << ol::ListRow{std::move(cells), true};
        previewMs += clock.restart();
        written = ol::importContacts(*db, rows, {kDmy, false}).written;
        importMs += clock.elapsed();
        state.PauseTiming();
        (void)db->close();
        afterKb = fileKb(QDir(household.dir.path()).filePath(QStringLiteral("CONTACTS.MDB")));
        state.ResumeTiming();
    }
    state.counters["written"] = static_cast<double>(written);
    state.counters["after_kb"] = static_cast<double>(afterKb);
    state.counters["preview_ms"] =
        benchmark::Counter(static_cast<double>(previewMs), benchmark::Counter::kAvgIterations);
    state.counters["import_ms"] = benchmark::Counter(static_cast<double>(importMs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LinkedHouseholdFirstImport)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The time of each step a run names, summed by its first word (the cards' steps "Writing", "Saving", "Putting"; the
// books' rows under "rows").
class StepClock final : public common::BusyProgress
{
public:
    void begin() override { m_clock.start(); }
    void percent(int) override {}
    void end() override { lap(); }
    // Not marked as overriding: an earlier build's progress had no steps.
    void stage(const QString& what) // NOLINT(modernize-use-override)
    {
        lap();
        const QString first = what.section(u' ', 0, 0);
        m_step =
            first == QLatin1String("Writing") || first == QLatin1String("Saving") || first == QLatin1String("Putting")
                ? first.toLower()
                : QStringLiteral("rows");
    }
    QHash<QString, qint64> ms;

private:
    void lap()
    {
        if (!m_step.isEmpty())
            ms[m_step] += m_clock.restart();
    }
    QElapsedTimer m_clock;
    QString m_step;
};

// The Case run (every name in capitals) on the linked household, with the address-book folder set: every contact's
// card takes its names. Its time is held against the first export's; the release carried no card in it.
void BM_LinkedHouseholdCaseRun(benchmark::State& state)
{
    LinkedHousehold household(static_cast<int>(state.range(0)));
    const QDir dir(household.dir.path());
    common::NameCaseRequest request;
    request.contactsPath = dir.filePath(QStringLiteral("CONTACTS.MDB"));
    request.moviesPath = dir.filePath(QStringLiteral("MOVIES.MDB"));
    request.booksPath = dir.filePath(QStringLiteral("BOOKS.MDB"));
    request.musicPath = dir.filePath(QStringLiteral("MUSIC.MDB"));
    request.dataPath = dir.filePath(QStringLiteral("ZELTO.MDB"));
    request.upperCase = true;
    (void)benchdata::createProgramFile(request.moviesPath, data::DatabaseFile::Movies);
    (void)benchdata::createProgramFile(request.booksPath, data::DatabaseFile::Books);
    (void)benchdata::createProgramFile(request.musicPath, data::DatabaseFile::Music);
    (void)benchdata::createProgramFile(request.dataPath, data::DatabaseFile::Main);
    const QString cards = dir.filePath(QStringLiteral("cards"));
    const auto withFolder = [&cards](auto& r) {
        if constexpr (requires { r.cardsFolder; })
            r.cardsFolder = cards;
    };
    withFolder(request);
    bool ok = true;
    qint64 freeingMs = 0;
    qint64 cpuMs = 0;
    StepClock steps;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto db = household.fresh(household.linked);
            (void)db->close();
        }
        QDir(cards).removeRecursively();
        QDirIterator it(household.store, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString copy = cards + QDir(household.store).relativeFilePath(file).prepend(u'/');
            QDir().mkpath(QFileInfo(copy).absolutePath());
            QFile::copy(file, copy);
        }
        state.ResumeTiming();
        const qint64 cpuBefore = processCpuMs();
        ok = common::ConvertNameCase(request, &steps).ok() && ok;
        cpuMs += processCpuMs() - cpuBefore;
        // The replaced cards are freed after the run, off the user's path: timed apart, and never into the next run.
        state.PauseTiming();
        freeingMs += waitForCardsFreed();
        state.ResumeTiming();
    }
    state.counters["ok"] = ok ? 1 : 0;
    const auto perRun = [](qint64 ms) {
        return benchmark::Counter(static_cast<double>(ms), benchmark::Counter::kAvgIterations);
    };
    state.counters["freeing_ms"] = perRun(freeingMs);
    state.counters["all_threads_cpu_ms"] = perRun(cpuMs);
    for (auto it = steps.ms.cbegin(); it != steps.ms.cend(); ++it)
        state.counters[(it.key() + QStringLiteral("_ms")).toStdString()] = perRun(it.value());
}
BENCHMARK(BM_LinkedHouseholdCaseRun)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
