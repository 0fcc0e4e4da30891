// Printing a long report as the user waits for it, from the report's button: the diary list of the ten-year
// diary (50,000 appointments, about 3,800 pages), read from ZELTO.MDB, written through the facade on a PDF
// printer and handed to the preview.
// - the first page on screen: the report run, the preview's session made and its first page drawn in a page box
//   of a 1920-pixel-wide screen; aim under 500 ms; the rows read alone are timed beside it;
// - a page turn anywhere in the job, Next from the first page, typed pages all over the job and the last page;
//   aim under 50 ms for every one (the worst turn is reported);
// - mailing the page on screen: the page drawn at 150 dpi and written as EmailFile.jpg at quality 90; aim under
//   100 ms.
#include "SchemaFile.h"
#include "TenYearDiary.h"
#include "data/EngineIndexes.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "print/PageJpeg.h"
#include "print/PreviewSession.h"
#include "print/PrintFacade.h"
#include "print/PrinterDevice.h"
#include "print/reports/ReportEnv.h"
#include "print/reports/Reports.h"
#include "print/ui/frmPreview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr double kBoxWidthTwips = 1920 * 15.0 - 350;

// The diary list report over the ten-year diary, with the preview's session made from its job.
class DiaryListReport
{
public:
    DiaryListReport()
    {
        m_globals.DataPath = m_folder.filePath(QStringLiteral("ZELTO.MDB"));
        {
            auto db = benchdata::createSchemaFile(m_globals.DataPath, data::DatabaseFile::Main);
            if (!benchdata::fillTenYearDiary(*db, {.today = QDate(2024, 6, 16)}))
                qFatal("the diary was not written");
            // The program gives every diary file its engine indexes when it first opens it.
            if (!data::CreateEngineIndexes(*db, data::DatabaseFile::Main))
                qFatal("the diary's indexes were not made");
        }
        m_globals.DateDisplay = QStringLiteral("dd/mm/yyyy");
        m_globals.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        m_globals.SectionCode = QStringLiteral("A");
        // The main window's query of every appointment.
        m_globals.AppointmentsQuery = {QStringLiteral("select * from [APPOINTMENTS] ORDER BY [DATE],") +
                                           data::appTimeOrder() + QStringLiteral(",[APPOINTMENT]"),
                                       {}};
        m_facade = std::make_unique<printing::PrintFacade>(*m_printer,
                                                           printing::FacadeOptions{.scriptFolder = m_folder.path()});
        m_env.facade = m_facade.get();
        m_env.probe = printing::PrinterProbe{.installed = [] { return true; }, .pageWidth = [] { return 1.0; }};
        m_env.globals = &m_globals;
        m_env.appointmentRowTwips = [] { return 255.0; };
    }

    // Runs the report; the preview's handler makes the session and draws the first page, as the window opens.
    // `firstPageMs`: from the report's start to the first page drawn.
    std::unique_ptr<printing::PreviewSession> run(double* firstPageMs = nullptr)
    {
        std::unique_ptr<printing::PreviewSession> session;
        QElapsedTimer clock;
        m_facade->setJobHandler([&](const printing::PrintJob& job, const QString&) {
            m_scriptBytes = job.script.size();
            session = std::make_unique<printing::PreviewSession>(job);
            benchmark::DoNotOptimize(session->drawPage(kBoxWidthTwips, 96).constBits());
            if (firstPageMs)
                *firstPageMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        });
        clock.start();
        printing::PrintDiaryList(m_env);
        if (!session)
            qFatal("the report made no job");
        return session;
    }

    // The report's job, as the preview window receives it.
    printing::PrintJob job()
    {
        std::optional<printing::PrintJob> made;
        m_facade->setJobHandler([&](const printing::PrintJob& job, const QString&) { made = job; });
        printing::PrintDiaryList(m_env);
        if (!made)
            qFatal("the report made no job");
        return *made;
    }

    // From the report's start to its first page painted in the preview window (the window shown, not run modally).
    double firstPageInTheWindowMs()
    {
        QElapsedTimer clock;
        double ms = 0;
        m_facade->setJobHandler([&](const printing::PrintJob& job, const QString&) {
            printing::frmPreview window(job);
            window.show();
            QCoreApplication::processEvents();
            ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        });
        clock.start();
        printing::PrintDiaryList(m_env);
        return ms;
    }

    [[nodiscard]] qsizetype scriptBytes() const { return m_scriptBytes; }
    [[nodiscard]] const data::AppGlobals& globals() const { return m_globals; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<printing::PrinterDevice> m_printer = printing::PrinterDevice::pdfFile(QString(), {});
    std::unique_ptr<printing::PrintFacade> m_facade;
    data::AppGlobals m_globals;
    printing::ReportEnv m_env;
    qsizetype m_scriptBytes = 0;
};

DiaryListReport& report()
{
    static DiaryListReport r;
    return r;
}

void BM_DiaryListFirstPage(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        double ms = 0;
        pages = report().run(&ms)->pageCount();
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["pages"] = pages;
    state.counters["script_MiB"] = static_cast<double>(report().scriptBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DiaryListFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The same through the preview window, the first window of the run first: the report run, the window made and
// shown with its first page painted (aim 500 ms).
void BM_DiaryListFirstPageInTheWindow(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(report().firstPageInTheWindowMs() / 1000.0);
}
BENCHMARK(BM_DiaryListFirstPageInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The first page's share that is the report's rows read from the file with the main window's query.
void BM_DiaryListRowsRead(benchmark::State& state)
{
    const data::AppGlobals& globals = report().globals();
    int rows = 0;
    for (auto _ : state) {
        const std::optional<printing::ReportRows> read = printing::openReportRows(
            {globals.DataPath}, globals.AppointmentsQuery.sql, globals.AppointmentsQuery.params);
        if (!read)
            qFatal("the rows were not read");
        rows = read->rows.recordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DiaryListRowsRead)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every turn timed on its own: Next from the first page, then typed pages all over the job, the last included.
void BM_DiaryListPageTurn(benchmark::State& state)
{
    const std::unique_ptr<printing::PreviewSession> session = report().run();
    const int pages = session->pageCount();
    std::vector<double> times;
    int page = 1;
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (first) {
            session->move(static_cast<int>(printing::PageMove::Next));
            first = false;
        } else {
            page = (page * 389 + 7) % pages + 1;
            session->move(static_cast<int>(printing::PageMove::Typed), QString::number(page));
        }
        benchmark::DoNotOptimize(session->drawPage(kBoxWidthTwips, 96).constBits());
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    session->move(static_cast<int>(printing::PageMove::Last));
    QElapsedTimer clock;
    clock.start();
    benchmark::DoNotOptimize(session->drawPage(kBoxWidthTwips, 96).constBits());
    times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    state.counters["first_turn_ms"] = times.front();
    state.counters["last_page_ms"] = times.back();
    state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["pages"] = pages;
}
BENCHMARK(BM_DiaryListPageTurn)->Unit(benchmark::kMillisecond)->Iterations(200);

// The first pages typed into the preview window after it opened, as the user types "1234" into the page box: each
// keystroke turns to a page, drawn and painted in the window (aim 50 ms each; the worst is reported). Only the
// first window of the run is timed: run the program once per figure with --benchmark_filter=Typed.
void BM_DiaryListTypedTurnsInTheWindow(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state) {
        printing::frmPreview window(report().job());
        window.show();
        QCoreApplication::processEvents();
        QString typed;
        for (const char digit : {'1', '2', '3', '4'}) {
            QElapsedTimer clock;
            clock.start();
            typed += QLatin1Char(digit);
            window.txtPage->setText(typed);
            QCoreApplication::processEvents();
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        if (window.LBL_Page->text() != QStringLiteral("Page 1234 of %1").arg(window.session().pageCount()))
            state.SkipWithError("the typed page was not shown");
    }
    for (std::size_t i = 0; i < times.size() && i < 4; ++i)
        state.counters["turn" + std::to_string(i + 1) + "_ms"] = times[i];
    state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
}
BENCHMARK(BM_DiaryListTypedTurnsInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PageToJpegForMail(benchmark::State& state)
{
    const std::unique_ptr<printing::PreviewSession> session = report().run();
    session->move(static_cast<int>(printing::PageMove::Last));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("EmailFile.jpg"));
    for (auto _ : state) {
        if (!printing::savePageAsJpeg(session->pagePicture(150), path, 90))
            qFatal("the picture was not written");
    }
    state.counters["jpeg_KiB"] = static_cast<double>(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(BM_PageToJpegForMail)->Unit(benchmark::kMillisecond);

} // namespace
