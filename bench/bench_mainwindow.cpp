// The main window's due lists and reminder on a large diary:
// - filling the three due grids (read and the marks of a screenful of rows) for a month and for a year, on the
//   ten-year diary (50,000 appointments, 10,000 bills and 5,000 events in ZELTO.MDB), through the connection the
//   window keeps for its reads; aim 5 ms for a month and 50 ms for a year. The month once more through a
//   connection opened for the fill, as the first fill after a start reads;
// - the same month in the window's three due grids, shown: the month chosen (one not shown just before), the
//   grids read, laid out and painted; aim 5 ms;
// - a month chosen again (the one shown before the month now shown) on a diary of 200,000 appointments, shown as
//   above; aim 5 ms;
// - one reminder tick with 5,000 appointments in the shown week; aim 2 ms.
#include "PaintCount.h"
#include "SchemaFile.h"
#include "TenYearDiary.h"
#include "common/DataGridModel.h"
#include "common/KeptConnection.h"
#include "data/EngineIndexes.h"
#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "mainwindow/DueGridColumns.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/ReminderCheck.h"
#include "mainwindow/basQueries.h"
#include "platform/dao/Dao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

using mainwindow::DueGrid;

// "Today" of the fills.
const QDate kToday(2004, 6, 16);
// "Today" of the reminder tick: its week holds 5,000 appointments.
const QDate kBusyDay(2005, 3, 16);

// The ten-year diary, 5,000 of whose appointments lie in the week of kBusyDay.
class Diary
{
public:
    explicit Diary(int appointments = 50000)
    {
        path = folder.filePath(QStringLiteral("ZELTO.MDB"));
        auto created = benchdata::createSchemaFile(path, data::DatabaseFile::Main);
        (void)data::CreateEngineIndexes(*created, data::DatabaseFile::Main);
        ready = benchdata::fillTenYearDiary(*created, {.today = kToday,
                                                       .busyWeek = mainwindow::firstDayOfWeek(kBusyDay, 1),
                                                       .busyRows = 5000,
                                                       .appointments = appointments});
        (void)created->close();
    }

    QTemporaryDir folder;
    QString path;
    bool ready = false;
};

Diary& diary()
{
    static Diary d;
    return d;
}

Diary& largeDiary()
{
    static Diary d(200000);
    return d;
}

// How a fill reaches the file.
enum class Reach {
    Kept,  // the connection the window keeps for its reads (each fill after the first)
    Fresh, // a connection of its own (the first fill after a start)
};

// Reads the three grids as the window does and marks the rows a screen shows.
void fillGrids(benchmark::State& state, mainwindow::PeriodChoice period, Reach reach = Reach::Kept)
{
    data::AppGlobals g;
    g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    g.DataPath = diary().path;
    mainwindow::ApplyPeriod(g, period, kToday);
    const mainwindow::DueGridFormats formats{QStringLiteral("dd/mm/yyyy"), QLocale()};
    // Field by field: an earlier build's context lacks the days shown.
    mainwindow::RowMarkContext context;
    context.today = kToday;
    context.shortDateFormat = g.ShortDateFormat;
    context.periodEnd = g.PeriodEnd;
    std::array<common::RecordsetModel, 3> models;
    const std::array<const data::SqlQuery*, 3> queries{&g.AppointmentsQuery, &g.BillsQuery, &g.EventsQuery};
    for (std::size_t i = 0; i < models.size(); ++i) {
        const auto grid = static_cast<DueGrid>(i);
        models[i].setColumns(mainwindow::dueGridColumns(grid, formats));
        models[i].setRowStyler([grid, &context](const common::RecordsetModel& m, int row, common::RowLook& look) {
            if (grid == DueGrid::Events)
                mainwindow::markEventRow(m, row, context, look);
            else
                mainwindow::markAppointmentRow(m, row, context, look);
        });
    }
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        std::optional<dao::Database> own;
        dao::Database* database = nullptr;
        if (reach == Reach::Fresh) {
            if (auto opened = dao::Engine::instance().openDatabase(diary().path))
                database = &own.emplace(std::move(*opened));
        } else if (auto kept = common::db::KeptConnection::instance().open(diary().path)) {
            database = *kept;
        }
        for (std::size_t i = 0; i < models.size(); ++i) {
            const auto grid = static_cast<DueGrid>(i);
            if (!database ||
                !models[i].setSource({diary().path, mainwindow::dueGridTable(grid), *queries[i]}, *database).ok())
                state.SkipWithError("a due list could not be read");
            for (int row = 0; row < qMin(40, models[i].recordCount()); ++row)
                benchmark::DoNotOptimize(models[i].index(row, 2).data());
            rows += models[i].recordCount();
        }
    }
    state.counters["rows"] = rows;
}

void BM_FillDueGridsMonth(benchmark::State& state)
{
    fillGrids(state, mainwindow::PeriodChoice::ThisMonth);
}
BENCHMARK(BM_FillDueGridsMonth)->Unit(benchmark::kMillisecond);

// The same through a connection opened for the fill: pages, catalogue and statements read anew.
void BM_FillDueGridsMonthFreshConnection(benchmark::State& state)
{
    fillGrids(state, mainwindow::PeriodChoice::ThisMonth, Reach::Fresh);
}
BENCHMARK(BM_FillDueGridsMonthFreshConnection)->Unit(benchmark::kMillisecond);

void BM_FillDueGridsYear(benchmark::State& state)
{
    fillGrids(state, mainwindow::PeriodChoice::ThisYear);
}
BENCHMARK(BM_FillDueGridsYear)->Unit(benchmark::kMillisecond);

// The window's three due grids on the ten-year diary, laid out as the main window lays them out.
struct ShownGrids
{
    explicit ShownGrids(const QString& path = diary().path)
    {
        g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        g.DateDisplay = QStringLiteral("dd/mm/yyyy");
        g.DataPath = path;
        frame.resize(1200, 800);
        grids.setUpColumns(QFont(QStringLiteral("Arial"), 9));
        grids.APPOINTMENTSGRID()->setGeometry(0, 0, 1200, 400);
        grids.BILLSGRID()->setGeometry(0, 400, 600, 400);
        grids.EVENTSGRID()->setGeometry(600, 400, 600, 400);
    }

    // The period chosen, its lists read, then laid out and painted as the event loop does it after a reload.
    bool show(mainwindow::PeriodChoice period, QDate today = kToday)
    {
        mainwindow::ApplyPeriod(g, period, today);
        bool read = true;
        for (const dao::Status& status : grids.loadAll({g.AppointmentsQuery, g.BillsQuery, g.EventsQuery}))
            read = read && status.ok();
        QApplication::processEvents();
        return read;
    }

    data::AppGlobals g;
    QWidget frame;
    DueGrids grids{&frame, g, [] { return kToday; }};
};

// The period menu's month in the window's grids: read, marked, laid out and painted, as the event loop does it
// after a reload. The months follow each other through a year, so each fill shows rows the grids did not hold nor
// keep from before.
void BM_DueGridsMonthShown(benchmark::State& state)
{
    ShownGrids shown;
    shown.frame.show();
    QApplication::processEvents();
    std::array<PaintCount, 3> painted;
    for (int i = 0; i < 3; ++i)
        shown.grids.grid(static_cast<DueGrid>(i)).view().viewport()->installEventFilter(&painted[i]);
    int rows = 0;
    int turn = 0;
    for (auto _ : state) {
        if (!shown.show(mainwindow::PeriodChoice::ThisMonth, kToday.addMonths(turn++ % 12)))
            state.SkipWithError("a due list could not be read");
        rows = 0;
        for (int i = 0; i < 3; ++i)
            rows += shown.grids.grid(static_cast<DueGrid>(i)).model().recordCount();
    }
    for (const PaintCount& count : painted) {
        if (count.paints < state.iterations())
            state.SkipWithError("a grid was not painted after its reload");
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DueGridsMonthShown)->Unit(benchmark::kMillisecond);

// A month chosen again on the diary of 200,000 appointments: this month and the next shown in turn, each the one
// shown before the month then shown, read, laid out and painted.
void BM_DueGridsMonthChosenAgain200k(benchmark::State& state)
{
    if (!largeDiary().ready) {
        state.SkipWithError("the diary could not be made");
        return;
    }
    ShownGrids shown(largeDiary().path);
    shown.frame.show();
    QApplication::processEvents();
    (void)shown.show(mainwindow::PeriodChoice::ThisMonth);
    (void)shown.show(mainwindow::PeriodChoice::NextMonth);
    int turn = 0;
    int rows = 0;
    for (auto _ : state) {
        if (!shown.show(turn++ % 2 ? mainwindow::PeriodChoice::NextMonth : mainwindow::PeriodChoice::ThisMonth))
            state.SkipWithError("a due list could not be read");
        rows = 0;
        for (int i = 0; i < 3; ++i)
            rows += shown.grids.grid(static_cast<DueGrid>(i)).model().recordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DueGridsMonthChosenAgain200k)->Unit(benchmark::kMillisecond);

// Months chosen after a start on the diary of 200,000 appointments: the grids shown on this week, the months beside
// it read ahead once the window is up, then next month, this month, last month and next month again, each read
// (or taken from what was kept), laid out and painted; the time is that of the four together.
void BM_DueGridsMonthsAfterStart200k(benchmark::State& state)
{
    if (!largeDiary().ready) {
        state.SkipWithError("the diary could not be made");
        return;
    }
    const mainwindow::PeriodChoice months[] = {mainwindow::PeriodChoice::NextMonth, mainwindow::PeriodChoice::ThisMonth,
                                               mainwindow::PeriodChoice::LastMonth,
                                               mainwindow::PeriodChoice::NextMonth};
    for (auto _ : state) {
        state.PauseTiming();
        ShownGrids shown(largeDiary().path);
        (void)shown.show(mainwindow::PeriodChoice::ThisWeek);
        shown.frame.show();
        QApplication::processEvents();
        shown.grids.readAheadMonths(kToday);
        state.ResumeTiming();
        for (const mainwindow::PeriodChoice month : months) {
            if (!shown.show(month))
                state.SkipWithError("a due list could not be read");
        }
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_DueGridsMonthsAfterStart200k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first change of month after a start: the grids shown on this month through the window's kept connection,
// and the months beside it read ahead once the window is up, as the start leaves them; then the next month chosen,
// read, laid out and painted. Only the first change is timed: run the program once per figure with
// --benchmark_filter=FirstMonthChange.
void BM_DueGridsFirstMonthChange(benchmark::State& state)
{
    ShownGrids shown;
    mainwindow::ApplyPeriod(shown.g, mainwindow::PeriodChoice::ThisMonth, kToday);
    (void)shown.grids.loadAll({shown.g.AppointmentsQuery, shown.g.BillsQuery, shown.g.EventsQuery});
    shown.frame.show();
    QApplication::processEvents();
    shown.grids.readAheadMonths(kToday);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!shown.show(mainwindow::PeriodChoice::NextMonth))
            state.SkipWithError("a due list could not be read");
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_DueGridsFirstMonthChange)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// One Timer2 tick: today's appointments read and checked against the clock.
void BM_ReminderTick(benchmark::State& state)
{
    const mainwindow::ReminderSettings settings{3, 1, true, QStringLiteral("dd/mm/yyyy")};
    const QDateTime now(kBusyDay, QTime(10, 0), Qt::UTC);
    mainwindow::ReminderPanel panel;
    int rows = 0;
    for (auto _ : state) {
        auto today = mainwindow::readTodayAppointments(diary().path, kBusyDay);
        if (!today)
            state.SkipWithError("today's appointments could not be read");
        rows = static_cast<int>(today->size());
        panel = mainwindow::CheckAppointments(*today, now, settings, panel);
        benchmark::DoNotOptimize(panel);
    }
    state.counters["today"] = rows;
}
BENCHMARK(BM_ReminderTick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!diary().ready)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
