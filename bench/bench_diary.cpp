// The diary editor on a large diary of 50,000 appointments in ZELTO.MDB:
// - opening the editor on one appointment: loading the window for its mode, reading the keys of its list and
//   the one row; aim under 50 ms, for the list of a week and for the list of all records;
// - moving to the next appointment (writing nothing, as nothing changed); aim under 5 ms.
#include "SchemaFile.h"
#include "common/FormRegistry.h"
#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "diary/DiaryOpeners.h"
#include "diary/frmRecord.h"
#include "mainwindow/basQueries.h"
#include "platform/dao/Dao.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

const QDate kToday(2004, 6, 16);

class Diary
{
public:
    Diary()
    {
        path = folder.filePath(QStringLiteral("ZELTO.MDB"));
        auto created = benchdata::createSchemaFile(path, data::DatabaseFile::Main);
        for (const char* subject : {"ANNIVERSARY", "BIRTHDAY", "HOLIDAY", "SPORT", "WORK"})
            (void)created->execute(QStringLiteral("insert into [SUBJECTS] ([SUBJECT]) values (?)"),
                                   {QString::fromLatin1(subject)});
        std::mt19937 random(11);
        const QDate first(2002, 1, 1);
        (void)created->beginTrans();
        for (int i = 0; i < 50000; ++i) {
            const QDate day = first.addDays(random() % 1825);
            (void)created->execute(
                QStringLiteral("insert into [APPOINTMENTS] ([DATE],[DAY],[APPTIME],[APPOINTMENT],[MET]) "
                               "values (?,?,?,?,?)"),
                {QDateTime(day, QTime(0, 0), Qt::UTC), QStringLiteral("Mon"), QStringLiteral("08:00 am"),
                 QStringLiteral("Appointment %1").arg(i), i % 5 == 0});
        }
        (void)created->commitTrans();
        auto rs =
            created->openRecordset(QStringLiteral("select [ID] from [APPOINTMENTS] where [DATE] >= ? order by [DATE]"),
                                   dao::RecordsetType::Snapshot, {QDateTime(kToday, QTime(0, 0), Qt::UTC)});
        (void)rs->moveFirst();
        someId = rs->value(0).valueOr(QVariant()).toLongLong();
        (void)created->close();

        data::AppGlobals& g = data::appGlobals();
        g.DataPath = path;
        g.DateDisplay = QStringLiteral("dd/mm/yyyy");
        g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        diary::diaryHost().showModal = [](QDialog&) {};
    }

    QTemporaryDir folder;
    QString path;
    qint64 someId = 0;
};

Diary& diaryFile()
{
    static Diary diary;
    return diary;
}

data::SqlQuery listOf(int kind)
{
    data::AppGlobals& g = data::appGlobals();
    if (kind == 0)
        mainwindow::SetThisWeek(g, kToday);
    else
        mainwindow::SetAllQueries(g);
    return g.AppointmentsQuery;
}

void BM_OpenEditorOnOneAppointment(benchmark::State& state)
{
    Diary& diary = diaryFile();
    common::FormRegistry registry;
    const data::SqlQuery query = listOf(static_cast<int>(state.range(0)));
    // The week list holds the row only when it lies in that week: open on the week's first row instead.
    qint64 id = diary.someId;
    if (state.range(0) == 0) {
        diary::frmRecord& probe = diary::prepareEditor(QStringLiteral("A"), query, id);
        (void)probe.dtaData.refresh();
        id = probe.dtaData.currentKey();
        common::unloadForm<diary::frmRecord>();
    }
    for (auto _ : state) {
        diary::frmRecord& form = diary::prepareEditor(QStringLiteral("A"), query, id);
        benchmark::DoNotOptimize(form.txtAppointment);
        if (form.dtaData.currentKey() != id)
            state.SkipWithError("the editor is not on the row");
        state.PauseTiming();
        common::unloadForm<diary::frmRecord>();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "week list" : "all 50,000");
}
BENCHMARK(BM_OpenEditorOnOneAppointment)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NextAppointment(benchmark::State& state)
{
    Diary& diary = diaryFile();
    common::FormRegistry registry;
    diary::frmRecord& form = diary::prepareEditor(QStringLiteral("A"), listOf(1), diary.someId);
    for (auto _ : state) {
        if (!form.dtaData.moveNext())
            form.dtaData.moveFirst();
    }
    common::unloadForm<diary::frmRecord>();
}
BENCHMARK(BM_NextAppointment)->Unit(benchmark::kMillisecond);

} // namespace
