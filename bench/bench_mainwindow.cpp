// The main window's due lists and reminder on a large diary:
// - filling the three due grids (read and the marks of a screenful of rows) for a month and for a year, with
//   50,000 appointments, 10,000 bills and 5,000 events in ZELTO.MDB; aim under 20 ms for a month;
// - one reminder tick with 5,000 appointments in the shown week; aim under 5 ms.
#include "common/DataGridModel.h"
#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "mainwindow/DueGridColumns.h"
#include "mainwindow/ReminderCheck.h"
#include "mainwindow/basQueries.h"
#include "platform/dao/Dao.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <random>

namespace {

using mainwindow::DueGrid;

// "Today" of the fills: the middle of the diary's years.
const QDate kToday(2004, 6, 16);
// "Today" of the reminder tick: its week holds 5,000 appointments.
const QDate kBusyDay(2005, 3, 16);

QDateTime at(QDate date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// Rows spread evenly over 2002-2006, but 5,000 of the appointments lie in the week of kBusyDay. Events go back to
// 1940, one in five a birthday.
class Diary
{
public:
    Diary()
    {
        path = folder.filePath(QStringLiteral("ZELTO.MDB"));
        auto created = dao::Engine::instance().createDatabase(path);
        auto defs = created->tableDefs();
        for (const data::TableSpec& spec : data::fileSchema(data::DatabaseFile::Main).tables)
            (void)defs->append(*data::createTableDef(spec, [] { return false; }));
        std::mt19937 random(7);
        const QDate first(2002, 1, 1);
        const int days = static_cast<int>(first.daysTo(QDate(2006, 12, 31)));
        const auto anyDay = [&] { return first.addDays(random() % days); };
        const QDate weekStart = mainwindow::firstDayOfWeek(kBusyDay, 1);

        (void)created->beginTrans();
        for (int i = 0; i < 50000; ++i) {
            const QDate day = i < 5000 ? weekStart.addDays(i % 7) : anyDay();
            const QString time = QStringLiteral("%1:%2 %3")
                                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                     .arg((i * 7) % 60, 2, 10, QLatin1Char('0'))
                                     .arg(i % 2 ? QStringLiteral("AM") : QStringLiteral("PM"));
            (void)created->execute(
                QStringLiteral("insert into [APPOINTMENTS] ([DATE],[DAY],[APPTIME],[APPOINTMENT],"
                               "[MET]) values (?,?,?,?,?)"),
                {at(day), QStringLiteral("Mon"), time, QStringLiteral("Appointment %1").arg(i), i % 5 == 0});
        }
        for (int i = 0; i < 10000; ++i)
            (void)created->execute(
                QStringLiteral("insert into [BILLS] ([DATE],[BILL],[AMOUNT],[PAID]) values (?,?,?,?)"),
                {at(anyDay()), QStringLiteral("Bill %1").arg(i), 10.0 + i % 300, i % 3 == 0});
        for (int i = 0; i < 5000; ++i) {
            const QDate day = QDate(1940, 1, 1).addDays(random() % 24000);
            (void)created->execute(
                QStringLiteral("insert into [EVENTS] ([DATE],[SUBJECT],[EVENT],[Recurring],[Card]) values (?,?,?,?,?)"),
                {at(day), i % 5 == 0 ? QStringLiteral("BIRTHDAY") : QStringLiteral("SPORT"),
                 QStringLiteral("Event %1").arg(i), i % 11 == 0, i % 2 == 0});
        }
        (void)created->commitTrans();
        (void)created->close();
    }

    QTemporaryDir folder;
    QString path;
};

Diary& diary()
{
    static Diary d;
    return d;
}

// Reads the three grids as the window does and marks the rows a screen shows.
void fillGrids(benchmark::State& state, mainwindow::PeriodChoice period)
{
    data::AppGlobals g;
    g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    g.DataPath = diary().path;
    mainwindow::ApplyPeriod(g, period, kToday);
    const mainwindow::DueGridFormats formats{QStringLiteral("dd/mm/yyyy"), QLocale()};
    const mainwindow::RowMarkContext context{kToday, g.ShortDateFormat, 0, g.PeriodEnd, QLocale()};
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
        // One opening of the file for the three lists, as the window's GetData reads them.
        auto database = dao::Engine::instance().openDatabase(diary().path);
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

void BM_FillDueGridsYear(benchmark::State& state)
{
    fillGrids(state, mainwindow::PeriodChoice::ThisYear);
}
BENCHMARK(BM_FillDueGridsYear)->Unit(benchmark::kMillisecond);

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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    diary();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
