// The calendar's year view on a ten-year diary (50,000 appointments, 10,000 bills, 5,000 events): the data of
// one month under the pointer, read by its three queries each time the pointer finds another month; aim well
// under 50 ms, so that moving over the months stays smooth. The month list page's rows of one month are timed
// beside it.
#include "SchemaFile.h"
#include "TenYearDiary.h"
#include "diary/calendar/CalendarData.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QDate kToday(2005, 6, 15);

class Diary
{
public:
    Diary()
    {
        path = folder.filePath(QStringLiteral("ZELTO.MDB"));
        auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Main);
        if (!benchdata::fillTenYearDiary(*db, {.today = kToday}))
            qFatal("cannot fill the diary");
        (void)db->close();
    }

    QTemporaryDir folder;
    QString path;
};

Diary& diary()
{
    static Diary d;
    return d;
}

void BM_HoverMonthData(benchmark::State& state)
{
    const QString path = diary().path;
    int month = 0;
    for (auto _ : state) {
        const auto entries =
            diary::calendar::readMonthEntries(path, 2005, month % 12 + 1, QStringLiteral("dd/mm/yyyy"));
        if (!entries)
            state.SkipWithError("the month could not be read");
        benchmark::DoNotOptimize(entries->appointments.size());
        ++month;
    }
}
BENCHMARK(BM_HoverMonthData)->Unit(benchmark::kMillisecond);

void BM_MonthListRows(benchmark::State& state)
{
    const QString path = diary().path;
    for (auto _ : state) {
        const diary::calendar::ListSections rows =
            diary::calendar::readListSections(path, 2005, 6, QStringLiteral("ALL"), {});
        benchmark::DoNotOptimize(rows.appointments.size());
    }
}
BENCHMARK(BM_MonthListRows)->Unit(benchmark::kMillisecond);

} // namespace
