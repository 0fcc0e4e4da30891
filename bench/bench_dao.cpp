// Speed of the database layer: adding rows through a recordset against a bare prepared insert, opening a
// database for one small query (start-up does dozens), and reading a wide table whole.
//
// The baseline insert talks to SQLite directly on purpose: it is the floor the layer is measured against.
#include "platform/dao/Dao.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

// Both insert paths use this count, so their times can be divided by each other directly.
constexpr int kRows = 10000;

dao::Field text(const QString& name, int size)
{
    dao::Field f(name, dao::DataType::Text, size);
    f.setAllowZeroLength(true);
    return f;
}

// The engine numbers this column itself, which is why the inserts leave ID out.
dao::Field counter(const QString& name)
{
    dao::Field f(name, dao::DataType::Long);
    f.setAttributes(dao::FieldAttr::AutoIncrField);
    return f;
}

// The recordset table and the raw table both come from this definition, so the two inserts write
// the same columns. A change here must be carried into the SQL and the bind numbers of
// addThroughRawInsert.
dao::TableDef appointments(const QString& name)
{
    dao::TableDef def(name);
    (void)def.appendField(counter("ID"));
    (void)def.appendField(text("SUBJECT", 50));
    (void)def.appendField(text("LOCATION", 30));
    (void)def.appendField(dao::Field("AMOUNT", dao::DataType::Double));
    (void)def.appendField(dao::Field("APPDATE", dao::DataType::Date));
    (void)def.appendField(dao::Field("ALARM", dao::DataType::Boolean));
    (void)def.appendField(dao::Field("PRIORITY", dao::DataType::Long));
    return def;
}

// Ends the process on failure, since without its table a benchmark has nothing to measure.
void appendOrDie(dao::Database& db, const dao::TableDef& def)
{
    dao::Result<dao::TableDefs> defs = db.tableDefs();
    if (!defs || !defs->append(def).ok())
        std::abort();
}

// Returns milliseconds from before the transaction begins until after its commit, so opening the
// recordset is counted as well.
double addThroughRecordset(dao::Database& db, const QDateTime& when)
{
    const auto start = Clock::now();
    (void)db.beginTrans();
    dao::Result<dao::Recordset> rs = db.openRecordset("ViaRecordset");
    for (int i = 0; i < kRows; ++i) {
        (void)rs->addNew();
        (void)rs->setValue("SUBJECT", QStringLiteral("Dentist appointment"));
        (void)rs->setValue("LOCATION", QStringLiteral("Main Street 12"));
        (void)rs->setValue("AMOUNT", 12.5 + i);
        (void)rs->setValue("APPDATE", when);
        (void)rs->setValue("ALARM", (i & 1) == 0);
        (void)rs->setValue("PRIORITY", i % 3);
        if (!rs->update().ok())
            std::abort();
    }
    (void)db.commitTrans();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Returns milliseconds from BEGIN to after COMMIT. Opening and closing the connection stay outside
// the time, as the recordset path is also handed an open database.
double addThroughRawInsert(const QString& path, const QDateTime& when)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Full sync makes COMMIT wait for the disk, so that cost is part of the floor whatever default
    // the library was built with.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    const auto start = Clock::now();
    // Takes the write lock at once instead of at the first insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Prepared once and run for each row; the persistent flag tells SQLite that the statement will
    // be kept and reused.
    sqlite3_prepare_v3(db,
                       "INSERT INTO Raw (SUBJECT, LOCATION, AMOUNT, APPDATE, ALARM, PRIORITY) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    // Formatted once, outside the loop, as "2024-03-05 14:30:00" for the benchmark's fixed time.
    const QByteArray date = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    for (int i = 0; i < kRows; ++i) {
        // Bound from Qt strings as an application would have them.
        const QByteArray subject = QStringLiteral("Dentist appointment").toUtf8();
        const QByteArray location = QStringLiteral("Main Street 12").toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text. Bindings outlive the reset, while this byte
        // array is gone at the end of the pass.
        sqlite3_bind_text(st, 1, subject.constData(), int(subject.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, location.constData(), int(location.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, 12.5 + i);
        sqlite3_bind_text(st, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        // True is stored as -1: row 0 binds -1, row 1 binds 0.
        sqlite3_bind_int(st, 5, (i & 1) == 0 ? -1 : 0);
        sqlite3_bind_int(st, 6, i % 3);
        if (sqlite3_step(st) != SQLITE_DONE)
            std::abort();
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(st);
    }
    // Finalized before the close, because sqlite3_close refuses a connection that still has
    // statements.
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    sqlite3_close(db);
    return ms;
}

// 10,000 rows in one transaction, both ways, in the same run; "ratio" is recordset time over raw time.
void BM_AddNewUpdateAgainstRawInsert(benchmark::State& state)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC);
    // Sums over all passes; they are divided by the number of passes only at the end.
    double recordsetMs = 0, rawMs = 0;
    for (auto _ : state) {
        // A new directory for each pass, so both tables start empty and no pass inserts into a
        // file grown by the one before.
        QTemporaryDir dir;
        const QString path = dir.filePath("BENCH.MDB");
        {
            dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(path);
            appendOrDie(*db, appointments("ViaRecordset"));
            appendOrDie(*db, appointments("Raw"));
            recordsetMs += addThroughRecordset(*db, when);
        }
        // Runs after the block above has ended, so the dao handle is out of scope before a second
        // connection writes to the same file.
        rawMs += addThroughRawInsert(path, when);
        state.SetIterationTime((recordsetMs + rawMs) / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["recordset_ms"] = recordsetMs / n;
    state.counters["raw_ms"] = rawMs / n;
    // The sums can be divided as they are, since the number of passes cancels out: 300 ms over 100
    // ms gives 3.
    state.counters["ratio"] = recordsetMs / rawMs;
}
BENCHMARK(BM_AddNewUpdateAgainstRawInsert)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenAndOneRowQuery(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZELTO.MDB");
    {
        dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(path);
        appendOrDie(*db, appointments("Setup"));
        // With Setup this makes 14 tables, so the open meets a schema of some size although the
        // query reads one table.
        for (int i = 0; i < 13; ++i)
            appendOrDie(*db, appointments(QStringLiteral("Table%1").arg(i)));
        (void)db->execute("INSERT INTO Setup (SUBJECT, PRIORITY) VALUES ('settings', 30)");
    }
    for (auto _ : state) {
        // Opened inside the loop because the open is part of what is timed; the recordset and then
        // the database are released at the end of each pass.
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path);
        dao::Result<dao::Recordset> rs = db->openRecordset("SELECT * FROM [Setup]");
        benchmark::DoNotOptimize(rs->get("PRIORITY"));
    }
}
BENCHMARK(BM_OpenAndOneRowQuery)->Unit(benchmark::kMicrosecond);

// A contacts table as wide as the real one: 191 columns, mostly short texts, about half of them filled.
void BM_MaterialiseContacts(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("CONTACTS.MDB");
    {
        dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(path);
        dao::TableDef def("Contacts");
        (void)def.appendField(counter("ID"));
        // Column 0 is the counter, so i is also the field index used when filling. Multiples of 40
        // become 4 memos (40 to 160), multiples of 25 become 7 dates (25 to 175), and the other
        // 179 are texts, 255 wide at multiples of 3 and 50 elsewhere.
        for (int i = 1; i < 191; ++i) {
            if (i % 40 == 0)
                (void)def.appendField(dao::Field(QStringLiteral("Notes%1").arg(i), dao::DataType::Memo));
            else if (i % 25 == 0)
                (void)def.appendField(dao::Field(QStringLiteral("Date%1").arg(i), dao::DataType::Date));
            else
                (void)def.appendField(text(i == 1 ? QStringLiteral("SORTNAME") : QStringLiteral("Field%1").arg(i),
                                           i % 3 == 0 ? 255 : 50));
        }
        appendOrDie(*db, def);
        (void)db->beginTrans();
        dao::Result<dao::Recordset> rs = db->openRecordset("Contacts");
        for (int r = 0; r < rows; ++r) {
            (void)rs->addNew();
            for (int c = 1; c < 191; ++c) {
                // Leaves every other column unset, shifted by one from row to row: row 0 fills
                // columns 2, 4, 6 and row 1 fills 1, 3, 5. SORTNAME, column 1, is therefore filled
                // only in odd rows.
                if ((c + r) % 2)
                    continue;
                const dao::DataType type = rs->fieldInfo(c).type();
                // The day stays within 1 to 28, so it is valid in every month: row 27 gives 28
                // April 1997.
                if (type == dao::DataType::Date)
                    (void)rs->setValue(c, QDateTime(QDate(1970 + r % 50, 1 + r % 12, 1 + r % 28), QTime(0, 0)));
                else if (type == dao::DataType::Memo)
                    (void)rs->setValue(c, QStringLiteral("A longer note about this person. ").repeated(4));
                else
                    (void)rs->setValue(c, QStringLiteral("Value %1-%2").arg(r).arg(c));
            }
            (void)rs->update();
        }
        (void)db->commitTrans();
    }
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path);
    double heapMb = 0;
    for (auto _ : state) {
        // Bytes the allocator has in use. The recordset of the previous pass is already destroyed
        // here, so the difference belongs to this one.
        const std::size_t before = mallinfo2().uordblks;
        dao::Result<dao::Recordset> rs = db->openRecordset("SELECT * FROM [Contacts] ORDER BY [SORTNAME]");
        // Overwritten in each pass, so the counter reports the last one, in units of 1024 * 1024
        // bytes.
        heapMb = double(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(rs->recordCount());
    }
    state.counters["heap_MB"] = heapMb;
}
BENCHMARK(BM_MaterialiseContacts)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, which runs the benchmarks registered in all files linked into the program; a
// second one would clash at link time.
BENCHMARK_MAIN();
