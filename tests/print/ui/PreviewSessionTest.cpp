/*
 * Checks how a preview moves between pages, draws them and prints them. The paging rules are
 * tested as plain functions. The printing tests build a session from a recorded job and a chooser
 * that stands in for the print dialog, then read the fake device's log to see which pages arrived
 * and where documents ended. The last test prints into a real PDF and reads the sheet size out of
 * the file.
 */
#include "print/PreviewSession.h"

#include "PreviewJobs.h"
#include "print/PrinterDevice.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using printing::PageMove;
using printing::PageRange;

namespace {

// One move and the page it must lead to. Both current and expected count from 0, while typed holds
// what a user enters, counted from 1. Moves 0 to 3 are first, back, next and last, and 4 goes to
// the typed page.
struct MoveCase
{
    int move;
    int current;
    int pageCount;
    const char* typed;
    int expected;
};

// Every move stays within the pages; typed numbers count from 1, read their leading number and round half to
// even.
TEST(PreviewPaging, MovesAreClampedToTheJobsPages)
{
    // The 1 is taken off before the rounding: "2.5" becomes 1.5 and rounds to 2, and "3.5" becomes
    // 2.5, which rounds to 2 as well. Text without a number counts as 0 and lands on the first
    // page, and "1e12" is held at the last, 4. The unknown moves 9 and -1 leave the page as it is.
    const MoveCase cases[] = {
        {0, 3, 5, "", 0},        {1, 3, 5, "", 2},   {1, 0, 5, "", 0},     {2, 3, 5, "", 4},    {2, 4, 5, "", 4},
        {3, 0, 5, "", 4},        {0, 0, 1, "", 0},   {1, 0, 1, "", 0},     {2, 0, 1, "", 0},    {3, 0, 1, "", 0},
        {4, 2, 5, "0", 0},       {4, 2, 5, "99", 4}, {4, 2, 5, "abc", 0},  {4, 2, 5, "", 0},    {4, 0, 5, "3", 2},
        {4, 0, 5, "2 pages", 1}, {4, 0, 5, "-7", 0}, {4, 0, 5, "1e12", 4}, {4, 0, 5, "2.5", 2}, {4, 0, 5, "3.5", 2},
        {9, 3, 5, "", 3},        {-1, 0, 5, "", 0},
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(printing::movedPage(c.move, c.current, c.pageCount, QString::fromLatin1(c.typed)), c.expected)
            << "move " << c.move << " from " << c.current << " of " << c.pageCount << " typed '" << c.typed << "'";
    }
}

// The last page becomes the job's own when it is 0, lies before the first page or lies beyond the
// job; {2, 3} fits and stays.
TEST(PreviewPaging, DialogOpensWithALastPageWithinTheJob)
{
    EXPECT_EQ(printing::rangeForDialog({1, 0}, 5), (PageRange{1, 5}));
    EXPECT_EQ(printing::rangeForDialog({2, 3}, 5), (PageRange{2, 3}));
    EXPECT_EQ(printing::rangeForDialog({4, 2}, 5), (PageRange{4, 5}));
    EXPECT_EQ(printing::rangeForDialog({1, 9}, 5), (PageRange{1, 5}));
}

// Prints through a chooser that answers like the print dialog: a file or a printer, the range and copies set
// below, or Cancel. What reaches the device is read back as page numbers, "|" where a document (a job) ends.
class PrintChoiceTest : public ::testing::Test
{
protected:
    // The chooser reads the fixture's fields when it is called, so a test may change them between
    // two prints of one session.
    printing::PreviewSession session(int pages)
    {
        return printing::PreviewSession(
            testprint::recordedJob(pages),
            [this](const printing::PrintRequest& request) -> std::optional<printing::PrintChoice> {
                // Noted before the cancel check, so a cancelled dialog is counted too.
                requests.push_back(request);
                if (cancel)
                    return std::nullopt;
                printing::PrintChoice choice;
                choice.device = device;
                choice.toFile = toFile;
                choice.fromPage = chosen.from;
                choice.toPage = chosen.to;
                choice.copies = copies;
                return choice;
            });
    }
    // Numbers within one document are parted by a space, and an "enddoc" adds the bar: pages 2 and
    // 3 in one document read "2 3|", in two "2|3|". Other log lines, such as "newpage", are passed
    // over.
    [[nodiscard]] QString printed() const
    {
        static const QRegularExpression pageText(QStringLiteral("Page (\\d+)$"));
        QString out;
        for (const QString& line : device->log) {
            if (const QRegularExpressionMatch m = pageText.match(line); m.hasMatch())
                out += (out.isEmpty() || out.endsWith(u'|') ? QString() : QStringLiteral(" ")) + m.captured(1);
            else if (line == QLatin1String("enddoc"))
                out += u'|';
        }
        return out;
    }

    testsupport::ScriptedAnswers dialogs;
    // The fixture shares this device with its sessions, so the log can still be read after a
    // temporary session is gone.
    std::shared_ptr<testprint::FakeDevice> device = std::make_shared<testprint::FakeDevice>();
    std::vector<printing::PrintRequest> requests;
    bool cancel = false;
    bool toFile = false;
    // A last page of 0 stands for all pages.
    PageRange chosen{1, 0};
    int copies = 1;
};

TEST_F(PrintChoiceTest, ABookletOnAPrinterAsksOnceThenOddPagesThePromptAndEvenPagesEachAsItsOwnJob)
{
    // Queued beforehand, because the prompt comes up in the middle of printBooklet().
    dialogs.answer(dialogs::Answer::Yes);
    printing::PreviewSession shown = session(5);
    shown.printBooklet();
    // Five bars for five pages: on a printer each page of a booklet is a document of its own.
    EXPECT_EQ(printed(), QStringLiteral("1|3|5|2|4|"));
    ASSERT_EQ(requests.size(), 1u) << "the print dialog once for the whole booklet";
    EXPECT_EQ(requests[0].pageCount, 0) << "a booklet has no page range to choose";
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Booklet Printing"));
    EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("Take out your Odd Printouts and re-align them in your Printer "
                                                      "so the Even pages can be printed!"));
    EXPECT_EQ(dialogs.calls()[0].style, dialogs::Buttons::YesNo | dialogs::Icon::Critical);

    // Print afterwards offers only the last page the booklet printed.
    shown.printRange();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].fromPage, 4);
    EXPECT_EQ(requests[1].toPage, 4);
}

TEST_F(PrintChoiceTest, NoAfterTheOddPagesPrintsNothingMoreAndAOnePageJobPrintsNoEvenPage)
{
    // The No is given at the prompt between the odd and the even pages, so 2 and 4 never reach the
    // device.
    dialogs.answer(dialogs::Answer::No);
    session(5).printBooklet();
    EXPECT_EQ(printed(), QStringLiteral("1|3|5|"));
    // Both sessions print to the same device, so the first one's pages have to go before the
    // second is read.
    device->log.clear();
    // With a Yes waiting, the answer cannot be what holds even pages back; a job of one page
    // simply has none.
    dialogs.answer(dialogs::Answer::Yes);
    session(1).printBooklet();
    EXPECT_EQ(printed(), QStringLiteral("1|"));
}

TEST_F(PrintChoiceTest, ABookletIntoAFileIsOneDocumentInBookletOrder)
{
    toFile = true;
    session(5).printBooklet();
    // The order is the same as on a printer, but the one bar at the end shows a single document.
    EXPECT_EQ(printed(), QStringLiteral("1 3 5 2 4|"));
    EXPECT_TRUE(dialogs.calls().empty()) << "no paper to turn";
    EXPECT_EQ(std::count(device->log.begin(), device->log.end(), QStringLiteral("newpage")), 4)
        << "a page break between pages, none trailing";
}

TEST_F(PrintChoiceTest, CancelEndsTheJob)
{
    cancel = true;
    printing::PreviewSession shown = session(5);
    shown.printBooklet();
    shown.printRange();
    EXPECT_EQ(printed(), QString());
    EXPECT_TRUE(dialogs.calls().empty());
    // The booklet and the range print each asked once, so a cancelled booklet does not go on to a
    // second dialog.
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(shown.range(), (PageRange{1, 0})) << "a cancelled print keeps the range";
}

TEST_F(PrintChoiceTest, TheRangeAndCopiesChosenAreWhatIsPrinted)
{
    chosen = {2, 3};
    copies = 2;
    toFile = true;
    printing::PreviewSession shown = session(5);
    shown.printRange();
    // The session starts without a chosen range, so the dialog opens with the whole job, 1 to 5.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].pageCount, 5);
    EXPECT_EQ(requests[0].fromPage, 1);
    EXPECT_EQ(requests[0].toPage, 5);
    EXPECT_EQ(requests[0].fileName, requests[0].title + QStringLiteral(".pdf"));
    // Two copies of pages 2 to 3 repeat the range as a whole, not page by page, and stay in one
    // document.
    EXPECT_EQ(printed(), QStringLiteral("2 3 2 3|"));
    EXPECT_EQ(shown.range(), (PageRange{2, 3}));

    // "All" in the dialog prints every page.
    device->log.clear();
    chosen = {1, 0};
    copies = 1;
    shown.printRange();
    // The second dialog opens with the range chosen in the first. After that {1, 0} is chosen, and
    // the session keeps it as the real pages, 1 to 5.
    EXPECT_EQ(requests[1].fromPage, 2);
    EXPECT_EQ(requests[1].toPage, 3);
    EXPECT_EQ(printed(), QStringLiteral("1 2 3 4 5|"));
    EXPECT_EQ(shown.range(), (PageRange{1, 5}));
}

// The page box shows the page moved to, at the preview's scale; a landscape job gives a landscape box.
TEST(PreviewSession, DrawsTheCurrentPageScaledToTheBox)
{
    printing::PreviewSession portrait(testprint::recordedJob(3));
    ASSERT_EQ(portrait.pageCount(), 3);
    // The box is half of the page's 11906 twips, hence the scale of 0.5. At 96 dots an inch a
    // pixel is 1440 / 96 = 15 twips, so 5953 twips come to about 397 pixels. copy() gives the test
    // its own image, which a later drawPage() cannot change.
    const QImage first = portrait.drawPage(11906.0 / 2, 96).copy();
    EXPECT_NEAR(portrait.previewScale(), 0.5, 1e-9);
    EXPECT_NEAR(first.width(), 11906.0 / 2 / 15, 1.0);
    EXPECT_GT(first.height(), first.width());
    portrait.move(static_cast<int>(PageMove::Last));
    const QImage last = portrait.drawPage(11906.0 / 2, 96).copy();
    EXPECT_EQ(last.size(), first.size());
    // The recorded pages differ in their number alone, so a different picture of the same size
    // shows that the move took effect.
    EXPECT_NE(last, first);
    portrait.move(static_cast<int>(PageMove::First));
    EXPECT_EQ(portrait.drawPage(11906.0 / 2, 96), first);

    // Orientation 2 records a landscape job, and the width passed below is half of the long edge.
    printing::PreviewSession wide(testprint::recordedJob(1, 2));
    EXPECT_TRUE(wide.landscape());
    const QImage box = wide.drawPage(16838.0 / 2, 96);
    EXPECT_GT(box.width(), box.height());
    EXPECT_TRUE(wide.pageLandscape());
}

} // namespace

namespace {

// An envelope job: the preview shows the envelope and the PDF chosen from it is the envelope too, not the
// printer's A4 with the address in a corner.
TEST(PreviewSession, AJobsOwnSheetReachesThePdf)
{
    testprint::FakeDevice measuring;
    printing::PrintFacade facade(measuring);
    printing::PrintJob recorded;
    facade.RecordNextJobInMemory();
    facade.setJobHandler([&](const printing::PrintJob& job, const QString&) { recorded = job; });
    // The sheet is given in twips and is wider than it is high. No orientation is set, so the
    // landscape() expected below has to come from this size.
    facade.SetPrintPaper(QSizeF(12472, 6236));
    facade.SetPrintCurrentX(3200);
    facade.SetPrintCurrentY(1500);
    facade.PrintTextLeft(QStringLiteral("Škoda, 12 Main St"));
    facade.PrintEndDoc();
    EXPECT_EQ(recorded.paperTwips, QSizeF(12472, 6236));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("envelope.pdf"));
    printing::PreviewSession session(recorded, [&](const printing::PrintRequest&) {
        std::shared_ptr<printing::PrinterDevice> pdf =
            printing::PrinterDevice::pdfFile(path, QStringLiteral("Envelope"));
        printing::PrintChoice choice;
        // The printer's address is taken before pdf is moved away, since pdf is null afterwards.
        // The choice then owns the device that the pointer leads to.
        choice.printer = &pdf->printer();
        choice.toFile = true;
        choice.device = std::move(pdf);
        return std::optional<printing::PrintChoice>(std::move(choice));
    });
    EXPECT_TRUE(session.landscape());
    session.printRange();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Finds the page size in the raw file without a PDF reader. Latin-1 turns every byte into one
    // character, so the binary parts do not disturb the search.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral(R"re(/MediaBox \[\s*0 0 ([\d.]+) ([\d.]+)\s*\])re"))
            .match(QString::fromLatin1(pdf.readAll()));
    ASSERT_TRUE(box.hasMatch());
    // 220 x 110 mm in points, long edge across.
    EXPECT_NEAR(box.captured(1).toDouble(), 623.6, 1.5);
    // A twip is a twentieth of a point: 12472 / 20 = 623.6 and 6236 / 20 = 311.8. The 1.5 leaves
    // room for rounding.
    EXPECT_NEAR(box.captured(2).toDouble(), 311.8, 1.5);
}

} // namespace
