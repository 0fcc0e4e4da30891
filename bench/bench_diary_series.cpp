// Saving a daily appointment series that runs to the end of next year: about 730 rows written in one
// transaction, into a main database that already holds 5,000 appointments. Aim: under 50 ms.
#include "data/CreateDatabase.h"
#include "data/DatabaseRegister.h"
#include "diary/series/SeriesWriter.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Dao.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times rebuildSeries against one database that MainDatabase builds once and later calls of the
// benchmark function reuse. A single seed appointment is inserted before the loop. Each pass
// deletes, untimed, the rows that share its text but not its ID, so the timed call has the whole
// series to write again.
constexpr int kAppointments = 5'000;

struct MainDatabase
{
    QTemporaryDir dir;
    QString path = QDir(dir.path()).filePath(QStringLiteral("ZELTO.MDB"));
    // Must stay the last member: members are initialised in declaration order, and build() uses
    // dir and path.
    bool ok = build();

    bool build()
    {
        qputenv("ZELTO_HOME", dir.path().toLocal8Bit());
        data::RebuildOptions options;
        options.testMode = [] { return false; };
        if (data::CreateDatabase(data::databaseFileSpec(data::DatabaseFile::Main), path, 290, options) !=
            data::RebuildResult::Rebuilt)
            return false;
        auto db = dao::Engine::instance().openDatabase(path);
        if (!db || !db->beginTrans())
            return false;
        for (int i = 0; i < kAppointments; ++i) {
            // Days 0 to 899 run from 1 January 2024 to 18 June 2026; 5,000 rows give the first 500
            // days six appointments each and the others five.
            const QDate date = QDate(2024, 1, 1).addDays(i % 900);
            if (!db->execute(QStringLiteral("INSERT INTO [APPOINTMENTS] ([DATE],[DAY],[APPTIME],[APPOINTMENT],"
                                            "[PeriodDays]) VALUES (?,?,?,?,?)"),
                             {vb::makeDate(date), vb::Format(date, u"ddd"), QStringLiteral("10:00 am"),
                              QStringLiteral("Appointment %1 with the dentist").arg(i % 700), i % 7 == 0 ? 7 : 0}))
                return false;
        }
        return db->commitTrans().ok();
    }
};

void BM_SaveDailySeries(benchmark::State& state)
{
    // The library calls this function again while it looks for an iteration count; the static
    // keeps the build to one. Seeds left by earlier calls have the same text, so the first DELETE
    // takes them too.
    static MainDatabase main;
    if (!main.ok) {
        state.SkipWithError("no database");
        return;
    }
    auto db = dao::Engine::instance().openDatabase(main.path);
    if (!db) {
        state.SkipWithError("cannot open");
        return;
    }
    const QDate today(2025, 1, 1);
    diary::series::SeriesRecord record;
    record.date = today;
    record.text = QStringLiteral("Walk the dog");
    record.rule.periodDays = 1;
    record.appTime = QStringLiteral("07:00 am");
    (void)db->execute(QStringLiteral("INSERT INTO [APPOINTMENTS] ([DATE],[APPOINTMENT],[PeriodDays]) VALUES (?,?,1)"),
                      {vb::makeDate(today), record.text});
    record.id = db->lastInsertRowId();
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        (void)db->execute(QStringLiteral("DELETE FROM [APPOINTMENTS] WHERE [APPOINTMENT]=? AND [ID]<>?"),
                          {record.text, record.id});
        state.ResumeTiming();
        if (!diary::series::rebuildSeries(*db, record, today)) {
            state.SkipWithError("save failed");
            return;
        }
        rows = db->recordsAffected();
    }
    benchmark::DoNotOptimize(rows);
    // Worked out from the dates: a horizon of 31 December 2026 gives 729, the days after the
    // seed's own.
    state.counters["rows"] = static_cast<double>(today.daysTo(diary::series::periodHorizon(today)));
}
BENCHMARK(BM_SaveDailySeries)->Unit(benchmark::kMillisecond);

} // namespace
