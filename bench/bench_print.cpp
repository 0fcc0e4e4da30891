// Showing a page of a long report: a list report of 1,000 pages (52 rows of five cells and a rule per page,
// about 265,000 script lines, recorded through the facade on a PDF printer). Every page move replays the
// script from its first line, so the last page is the slowest to show. Aim: under 100 ms.
#include "print/ImageDevice.h"
#include "print/PageJpeg.h"
#include "print/PreviewSession.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/PrinterDevice.h"
#include "print/ScriptPlayer.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

printing::PrintJob recordLongReport()
{
    const std::unique_ptr<printing::PrinterDevice> printer = printing::PrinterDevice::pdfFile(QString(), {});
    printing::PrintFacade facade(*printer);
    printing::PrintJob recorded;
    facade.RecordNextJobInMemory();
    facade.setJobHandler([&](const printing::PrintJob& job, const QString&) { recorded = job; });
    facade.SetPrintFontName(QStringLiteral("Arial"));
    facade.SetPrintFontSize(10);
    facade.SetPrintOrientation(1);
    facade.SetPrintScaleMode(6);
    int row = 0;
    for (int page = 1; page <= 1000; ++page) {
        facade.SetPrintFontBold(true);
        printing::PrintCell(facade, 10, QStringLiteral("L"), QStringLiteral("Contacts - page %1").arg(page), true);
        facade.SetPrintFontBold(false);
        for (int line = 0; line < 52; ++line, ++row) {
            printing::PrintCell(facade, 10, QStringLiteral("L"), QStringLiteral("Surname %1, Given").arg(row), false);
            printing::PrintCell(facade, 70, QStringLiteral("L"), QStringLiteral("%1 Hill Street").arg(row % 300),
                                false);
            printing::PrintCell(facade, 120, QStringLiteral("C"), QStringLiteral("Springfield"), false);
            printing::PrintCell(facade, 160, QStringLiteral("R"), QStringLiteral("555-%1").arg(row % 10000), false);
            printing::PrintMoneyCell(facade, 195, QStringLiteral("R"), row * 1.25, true);
        }
        facade.DrawPrintLine(10, facade.GetPrintCurrentY(), QString(), 195, facade.GetPrintCurrentY(), 0);
        if (page < 1000)
            facade.PrintNewPage();
    }
    if (!facade.PrintEndDoc())
        qFatal("recording failed");
    return recorded;
}

const printing::PrintJob& longReport()
{
    static const printing::PrintJob job = recordLongReport();
    return job;
}

void BM_ShowLastPageOf1000(benchmark::State& state)
{
    const printing::PrintJob& job = longReport();
    printing::ScriptPlayer player(job.script, job.fieldList);
    if (player.pageCount() != 1000)
        qFatal("expected 1000 pages, got %d", player.pageCount());
    for (auto _ : state) {
        // The preview's page box: the sheet at screen resolution.
        printing::ImageDevice box(job.paperTwips, 96);
        printing::PrinterObject surface(box);
        player.playPage(player.pageCount() - 1, surface);
        benchmark::DoNotOptimize(box.pages().front().constBits());
    }
    state.counters["script_lines"] = static_cast<double>(job.script.count('\n'));
    state.counters["script_MiB"] = static_cast<double>(job.script.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ShowLastPageOf1000)->Unit(benchmark::kMillisecond);

void BM_ShowFirstPageOf1000(benchmark::State& state)
{
    const printing::PrintJob& job = longReport();
    printing::ScriptPlayer player(job.script, job.fieldList);
    for (auto _ : state) {
        printing::ImageDevice box(job.paperTwips, 96);
        printing::PrinterObject surface(box);
        player.playPage(0, surface);
        benchmark::DoNotOptimize(box.pages().front().constBits());
    }
}
BENCHMARK(BM_ShowFirstPageOf1000)->Unit(benchmark::kMillisecond);

// The preview turning to pages typed in anywhere in the job: replay, the page box of a 1920-pixel-wide screen
// at 96 dpi, and the page label's data. Aim: under 50 ms for any page.
void BM_PreviewTurnToAnyPageOf1000(benchmark::State& state)
{
    printing::PreviewSession session(longReport());
    const double boxWidthTwips = 1920 * 15.0 - 350;
    int page = 1;
    for (auto _ : state) {
        page = (page * 389 + 7) % 1000 + 1; // pages all over the job, the last included
        session.move(static_cast<int>(printing::PageMove::Typed), QString::number(page));
        benchmark::DoNotOptimize(session.drawPage(boxWidthTwips, 96).constBits());
    }
}
BENCHMARK(BM_PreviewTurnToAnyPageOf1000)->Unit(benchmark::kMillisecond);

void BM_PreviewTurnToLastPageOf1000(benchmark::State& state)
{
    printing::PreviewSession session(longReport());
    session.move(static_cast<int>(printing::PageMove::Last));
    for (auto _ : state)
        benchmark::DoNotOptimize(session.drawPage(1920 * 15.0 - 350, 96).constBits());
}
BENCHMARK(BM_PreviewTurnToLastPageOf1000)->Unit(benchmark::kMillisecond);

// Mailing the page on screen: the page drawn at 150 dpi and written as EmailFile.jpg at quality 90.
// Aim: under 100 ms.
void BM_PageToJpegForMail(benchmark::State& state)
{
    printing::PreviewSession session(longReport());
    session.move(static_cast<int>(printing::PageMove::Last));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("EmailFile.jpg"));
    for (auto _ : state) {
        if (!printing::savePageAsJpeg(session.pagePicture(150), path, 90))
            qFatal("the picture was not written");
    }
    state.counters["jpeg_KiB"] = static_cast<double>(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(BM_PageToJpegForMail)->Unit(benchmark::kMillisecond);

} // namespace
