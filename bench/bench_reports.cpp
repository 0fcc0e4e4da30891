// Writing the print script of long list reports, from the database read to the finished script: a book list of
// 10,000 books (about 370 landscape pages; aim under 300 ms) and the diary list of 5,000 and of 50,000 appointments
// (the ten-year diary: its script is what the preview waits for before the first page; aim under 500 ms).
#include "SchemaFile.h"
#include "data/Globals.h"
#include "platform/VbRuntime.h"
#include "print/PrintFacade.h"
#include "print/PrinterDevice.h"
#include "print/reports/Reports.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// What one report run needs. The environment points at this object's own facade and globals, and
// the job handler captures this, so an instance must stay where it was built.
struct ReportBench
{
    QTemporaryDir folder;
    // Declared before the facade, which is built on a reference to it, so that the facade is
    // destroyed first.
    std::unique_ptr<printing::PrinterDevice> printer = printing::PrinterDevice::pdfFile(QString(), {});
    std::unique_ptr<printing::PrintFacade> facade;
    data::AppGlobals globals;
    printing::ReportEnv env;
    qsizetype scriptBytes = 0;
    int pages = 0;

    ReportBench()
    {
        facade =
            std::make_unique<printing::PrintFacade>(*printer, printing::FacadeOptions{.scriptFolder = folder.path()});
        // Each finished job overwrites both figures, so they tell of the last one. NEWPAGE stands
        // between pages: 2 marks mean 3 pages.
        facade->setJobHandler([this](const printing::PrintJob& job, const QString&) {
            scriptBytes = job.script.size();
            pages = static_cast<int>(job.script.count("NEWPAGE")) + 1;
        });
        env.facade = facade.get();
        // Fixed answers, so these two figures do not depend on the machine's printers.
        env.probe = printing::PrinterProbe{.installed = [] { return true; }, .pageWidth = [] { return 1.0; }};
        env.globals = &globals;
        globals.DateDisplay = QStringLiteral("dd/mm/yyyy");
        globals.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    }
};

// Makes the file and runs the insert once for each i from 0 to rows - 1, in one transaction so
// that no row pays for a commit of its own. The values must follow the order of the question
// marks. A failure ends the program, so a half-filled table is not timed.
void fill(const QString& path, data::DatabaseFile file, const QString& sql, int rows,
          const std::function<QVariantList(int)>& values)
{
    auto db = benchdata::createSchemaFile(path, file);
    if (!db->beginTrans())
        qFatal("no transaction");
    for (int i = 0; i < rows; ++i) {
        if (!db->execute(sql, values(i)))
            qFatal("insert failed");
    }
    if (!db->commitTrans())
        qFatal("commit failed");
}

// The path is set in the globals and the table filled before the loop, which leaves only the
// report in the timing.
void BM_BookList10000(benchmark::State& state)
{
    ReportBench bench;
    bench.globals.BooksDBPath = bench.folder.filePath(QStringLiteral("BOOKS.MDB"));
    fill(bench.globals.BooksDBPath, data::DatabaseFile::Books,
         QStringLiteral("INSERT INTO [BOOKS] ([TITLE],[AUTHOR],[PUBLISHER],[RATING],[READ]) VALUES (?,?,?,?,?)"), 10000,
         [](int i) {
             // Authors and publishers repeat: row 701 gets Author 1 and Publisher 21, and as an
             // odd row is unread.
             return QVariantList{QStringLiteral("A book title of some length number %1").arg(i),
                                 QStringLiteral("Author %1").arg(i % 700), QStringLiteral("Publisher %1").arg(i % 40),
                                 QStringLiteral("Good"), i % 2 == 0};
         });
    for (auto _ : state)
        printing::PrintBookList(bench.env);
    state.counters["pages"] = bench.pages;
    state.counters["script_MiB"] = static_cast<double>(bench.scriptBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BookList10000)->Unit(benchmark::kMillisecond);

// Each call builds its own folder and file with the number of rows given by Arg, outside the timed
// loop.
void BM_DiaryList(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    ReportBench bench;
    bench.globals.DataPath = bench.folder.filePath(QStringLiteral("ZELTO.MDB"));
    fill(bench.globals.DataPath, data::DatabaseFile::Main,
         QStringLiteral("INSERT INTO [APPOINTMENTS] ([DATE],[APPTIME],[APPOINTMENT],[MET]) VALUES (?,?,?,?)"), rows,
         [](int i) {
             // Whole-number division puts three appointments on a day: rows 0 to 2 fall on 1
             // January 2015, row 3 on the 2nd.
             return QVariantList{vb::makeDate(QDate(2015, 1, 1).addDays(i / 3)), QStringLiteral("10:30 AM"),
                                 QStringLiteral("Meeting with the people of the street about item %1").arg(i),
                                 i % 2 == 0};
         });
    bench.globals.SectionCode = QStringLiteral("A");
    bench.globals.AppointmentsQuery = {QStringLiteral("SELECT * FROM APPOINTMENTS ORDER BY [DATE]"), {}};
    // A constant row height: 255 twips are 12.75 points, at 20 twips to the point.
    bench.env.appointmentRowTwips = [] { return 255.0; };
    for (auto _ : state)
        printing::PrintDiaryList(bench.env);
    state.counters["pages"] = bench.pages;
}
BENCHMARK(BM_DiaryList)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
