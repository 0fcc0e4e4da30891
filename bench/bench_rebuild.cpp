// The start-up rebuild of a 20 MB main database: once when nothing changed (compaction, backup and copy back
// of the whole file, every table compared), and once when one table of 10,000 rows changed and its rows are
// carried over.
#include "data/CreateDatabase.h"
#include "data/DatabaseRegister.h"
#include "data/TableCreator.h"
#include "platform/dao/Dao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Times data::CreateDatabase on a generated main database. The master file is generated at first
// use and kept for the whole run; the benchmarks rebuild only the working copy that reset() puts
// at path(). One benchmark passes the schema the copy was made with, the other a schema with one
// altered field, so the two figures can be compared. Both check isValid() and reset() first,
// because a rebuild of a missing or half-filled file would give a meaningless time.
constexpr std::int16_t kVersion = 290;
constexpr int kEvents = 10'000;
// A lower bound, not an exact size: 20 * 1024 * 1024 = 20,971,520 bytes, compared with the file
// after whole batches of rows.
constexpr qint64 kTargetBytes = 20LL * 1024 * 1024;

data::RebuildOptions quietOptions()
{
    data::RebuildOptions options;
    options.testMode = [] { return false; };
    return options;
}

// A main database of about 20 MB, built once: 10,000 events, then appointments until the size is reached.
class MainDatabase
{
public:
    MainDatabase() : m_master(QDir(m_dir.path()).filePath(QStringLiteral("MASTER.MDB")))
    {
        // The rebuild makes its temporary copy in the program folder, which must exist.
        if (qEnvironmentVariableIsEmpty("ZELTO_HOME"))
            qputenv("ZELTO_HOME", QFile::encodeName(m_dir.path()));
        // Comes last because build() itself calls CreateDatabase, which needs ZELTO_HOME set. If
        // the folder or the build fails, m_ok stays false and the benchmarks report an error
        // instead of a time.
        m_ok = m_dir.isValid() && build();
    }
    bool isValid() const { return m_ok; }
    QString master() const { return m_master; }
    QString path() const { return QDir(m_dir.path()).filePath(QStringLiteral("ZELTO.MDB")); }
    // Measures the master, not the working copy, so the figure does not depend on what a rebuild
    // did to the copy.
    qint64 size() const { return QFileInfo(m_master).size(); }

    // A fresh copy of the master at path().
    bool reset() const
    {
        // QFile::copy does not overwrite, so the previous working copy has to go first. On the
        // first call there is nothing to remove, which is why the result is ignored.
        QFile::remove(path());
        return QFile::copy(m_master, path());
    }

private:
    bool build()
    {
        const data::DatabaseFileSpec spec = data::databaseFileSpec(data::DatabaseFile::Main);
        if (data::CreateDatabase(spec, m_master, kVersion, quietOptions()) != data::RebuildResult::Rebuilt)
            return false;
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(m_master);
        if (!db || !db->beginTrans())
            return false;
        // 54 characters repeated four times make 216, so left(250) below keeps the text whole.
        const QString event = QStringLiteral("Reminder text of an event, long enough to be typical. ").repeated(4);
        // The dates repeat after 3,000 days: event 3000 falls on 2000-01-01 again. Of the 10,000
        // events, the first 1,000 days get four each and the other days three.
        for (int i = 0; i < kEvents; ++i) {
            if (!db->execute(QStringLiteral("INSERT INTO [EVENTS] ([DATE], [SUBJECT], [EVENT], [UsersName]) "
                                            "VALUES (?, ?, ?, ?)"),
                             {QDateTime(QDate(2000, 1, 1).addDays(i % 3000), QTime(9, 0), Qt::UTC),
                              QStringLiteral("BIRTHDAY"), event.left(250), QStringLiteral("Jo")}))
                return false;
        }
        if (!db->commitTrans() || !db->close())
            return false;
        const QString appointment = QStringLiteral("Meeting about the household budget and the car. ").repeated(5);
        // The size is read only after a batch is committed and the database closed, then the file
        // is opened again for the next batch. The loop ends with the first batch that reaches the
        // target, so the master can exceed it by up to 5,000 rows.
        while (QFileInfo(m_master).size() < kTargetBytes) {
            db = dao::Engine::instance().openDatabase(m_master);
            if (!db || !db->beginTrans())
                return false;
            // The counter restarts with each batch, so each batch puts two appointments on days 0
            // to 999 and one on days 1000 to 3999.
            for (int i = 0; i < 5000; ++i) {
                if (!db->execute(QStringLiteral("INSERT INTO [APPOINTMENTS] ([DATE], [APPTIME], [APPOINTMENT], "
                                                "[UsersName]) VALUES (?, ?, ?, ?)"),
                                 {QDateTime(QDate(2010, 1, 1).addDays(i % 4000), QTime(10, 30), Qt::UTC),
                                  QStringLiteral("10:30 am"), appointment.left(255), QStringLiteral("Jo")}))
                    return false;
            }
            if (!db->commitTrans() || !db->close())
                return false;
        }
        return true;
    }

    // Declared before m_master, whose initialiser already needs the folder's path.
    QTemporaryDir m_dir;
    QString m_master;
    bool m_ok = false;
};

const MainDatabase& mainDatabase()
{
    // Built at the first call. Both benchmarks call this before their timed loop, so the build is
    // in neither figure.
    static const MainDatabase db;
    return db;
}

// The main tables with one Text field of EVENTS made longer, so that table alone is rebuilt.
class ChangedSchema
{
public:
    ChangedSchema()
    {
        const data::DatabaseFileSpec spec = data::databaseFileSpec(data::DatabaseFile::Main);
        // The edit is made on copies of the table and field lists, so the normal schema stays as
        // it is for the other benchmark.
        m_tables.assign(spec.tables.begin(), spec.tables.end());
        const auto events =
            std::find_if(m_tables.begin(), m_tables.end(), [](const data::TableSpec& t) { return t.name == "EVENTS"; });
        m_fields.assign(events->fields.begin(), events->fields.end());
        // The new length must differ from the normal one. If no field were changed here, the
        // benchmark would time a rebuild with nothing to carry over.
        for (data::FieldSpec& f : m_fields) {
            if (f.name == "EmailAddress")
                f.size = 100;
        }
        // The edited fields go into the EVENTS entry before the table list is handed to m_spec, so
        // the finished schema holds the change.
        events->fields = m_fields;
        m_spec = spec;
        m_spec.tables = m_tables;
    }
    const data::DatabaseFileSpec& spec() const { return m_spec; }

private:
    std::vector<data::FieldSpec> m_fields;
    std::vector<data::TableSpec> m_tables;
    data::DatabaseFileSpec m_spec;
};

void BM_RebuildNothingChanged(benchmark::State& state)
{
    const MainDatabase& db = mainDatabase();
    if (!db.isValid() || !db.reset()) {
        state.SkipWithError("the 20 MB database could not be built");
        return;
    }
    const data::DatabaseFileSpec spec = data::databaseFileSpec(data::DatabaseFile::Main);
    // No reset between passes: the schema is the same each time, so the result of one rebuild is
    // again an unchanged file for the next.
    for (auto _ : state) {
        if (data::CreateDatabase(spec, db.path(), kVersion, quietOptions()) != data::RebuildResult::Rebuilt)
            state.SkipWithError("rebuild failed");
    }
    state.counters["MB"] = double(db.size()) / (1024 * 1024);
}
BENCHMARK(BM_RebuildNothingChanged)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RebuildOneTableChanged(benchmark::State& state)
{
    const MainDatabase& db = mainDatabase();
    if (!db.isValid()) {
        state.SkipWithError("the 20 MB database could not be built");
        return;
    }
    const ChangedSchema changed;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous pass left EVENTS in its changed form, so rebuilding that file again would
        // find no difference. A new copy is made with the clock stopped.
        const bool fresh = db.reset();
        state.ResumeTiming();
        // A failed copy ends the test here, so no rebuild is tried on it.
        if (!fresh ||
            data::CreateDatabase(changed.spec(), db.path(), kVersion, quietOptions()) != data::RebuildResult::Rebuilt)
            state.SkipWithError("rebuild failed");
    }
    state.counters["rows"] = kEvents;
}
BENCHMARK(BM_RebuildOneTableChanged)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
