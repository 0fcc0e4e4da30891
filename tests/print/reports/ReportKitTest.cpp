/*
 * Runs the report kit against a fixed-metric device and compares the recorded print script, line
 * by line, with positions worked out by hand. Each kit is a short-lived object over the shared
 * facade and page settings, so font, position and page number carry over from one call to the next
 * through the facade. A test starts a report, prints through the kit, ends the document and only
 * then reads the script. The last test needs no printer and compares two rounding functions
 * directly.
 */
#include "ReportFixture.h"
#include "platform/VbRuntime.h"

#include <span>

using namespace printing;

namespace {

class ReportKitTest : public ReportTest
{
protected:
    ReportKit kit() { return ReportKit(*facade, env.page); }
    void startTwips(int orientation)
    {
        QString font = QStringLiteral("Arial");
        int size = 8;
        int scale = 1;
        ReportKit(*facade, env.page).StartReport(font, size, scale, orientation);
    }
};

TEST_F(ReportKitTest, StartReportFillsDefaultsAndKeepsGivenValues)
{
    // An empty font and zeros count as not given, and StartReport writes its defaults back into
    // these variables.
    QString font;
    int size = 0;
    int scale = 0;
    int orientation = 0;
    kit().StartReport(font, size, scale, orientation);
    EXPECT_EQ(font, QStringLiteral("Arial"));
    EXPECT_EQ(size, 10);
    EXPECT_EQ(scale, 6);
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(facade->GetPrintScaleMode(), 6);
    EXPECT_EQ(facade->GetPrintTarget(), QStringLiteral("SCREEN"));

    QString given = QStringLiteral("Courier");
    int givenSize = 12;
    int givenScale = 1;
    int givenOrientation = 2;
    kit().StartReport(given, givenSize, givenScale, givenOrientation);
    EXPECT_EQ(given, QStringLiteral("Courier"));
    EXPECT_EQ(givenSize, 12);
    EXPECT_EQ(givenScale, 1);
    EXPECT_EQ(givenOrientation, 2);
    facade->PrintEndDoc();
    // Orientation goes before the scale mode.
    const QList<QByteArray> expected{"FONTNAME = \"Arial\"", "FONTSIZE = 10",          "ORIENTATION = 1",
                                     "SCALEMODE = 6",        "FONTNAME = \"Courier\"", "FONTSIZE = 12",
                                     "ORIENTATION = 2",      "SCALEMODE = 1",          "ENDDOC"};
    EXPECT_EQ(lines(), expected);
}

TEST_F(ReportKitTest, HeadingDateSizeFollowsOrientation)
{
    for (const auto& [orientation, dateSize] : {std::pair{1, QByteArray("10")}, std::pair{2, QByteArray("9")}}) {
        // Finished jobs are kept, so the portrait job is dropped before the landscape pass.
        jobs.clear();
        startTwips(orientation);
        kit().PrintReportHeading(QStringLiteral("BOOKS"));
        const double afterHeading = facade->GetPrintCurrentY();
        facade->PrintEndDoc();
        const QList<QByteArray> got = lines();
        // Title at half the page width; the date under it in the orientation's size; bold on for the headings.
        const double pageWidth = orientation == 1 ? 11000 : 17000;
        EXPECT_TRUE(got.contains("CPRINT " + QByteArray::number(pageWidth / 2) + ",0, \"BOOKS\""));
        EXPECT_TRUE(got.contains("FONTSIZE = " + dateSize)) << orientation;
        // Counted from the end because ENDDOC is the last entry: the heading must leave black,
        // bold text set for what follows.
        EXPECT_EQ(got.at(got.size() - 3), "FORECOLOR = 0");
        EXPECT_EQ(got.at(got.size() - 2), "FONTBOLD = TRUE");
        EXPECT_TRUE(got.contains("CPRINT " + QByteArray::number(pageWidth / 2) + ",308, \"13/02/2015\""));
        // 14-point title (308) + date line (22 x size) + 10.
        EXPECT_DOUBLE_EQ(afterHeading, 308 + 22 * dateSize.toInt() + 10);
        EXPECT_EQ(jobs.last().previewTitle, QStringLiteral("Zelto Reminder 2005 - REPORT"));
    }
}

TEST_F(ReportKitTest, PageNumberAndPageEndFooter)
{
    startTwips(1);
    for (int i = 1; i < 12; ++i)
        facade->PrintNewPage();
    kit().PrintPageNumber();
    // FONTSIZE 8: a line is 176 high; the page end lies at 17000 - 5 x 176.
    const double limit = 17000 - 5 * 176;
    // The limit is 16120. A position exactly on it stays on page 12; one twip further prints the
    // footer and starts page 13.
    facade->SetPrintCurrentY(limit);
    kit().CheckReportPageEnd();
    EXPECT_EQ(facade->GetPrintPageNumber(), 12);
    facade->SetPrintCurrentY(limit + 1);
    kit().CheckReportPageEnd();
    EXPECT_EQ(facade->GetPrintPageNumber(), 13);
    facade->PrintEndDoc();
    const QList<QByteArray> got = lines();
    EXPECT_TRUE(got.contains("LPRINT 50,0, \"PAGE:12\""));
    // The check ran at 16121, so the rule lies half a twip below that and the footer text one twip
    // below.
    EXPECT_TRUE(got.contains("LINE (0.5,16121.5)-STEP(11000,0),0,"));
    EXPECT_TRUE(got.contains("LPRINT 5,16122, \"PAGE: 12      Dated:  13/02/2015\""));
    EXPECT_EQ(got.at(got.size() - 2), "NEWPAGE");
}

TEST(ReportKitRounding, RoundEvenAgreesWithTheRuntimeOnEveryKindOfPosition)
{
    const double whole[] = {0, 16938, -3};
    const double offAHalf[] = {1e-7, 2.4, 2.6, -2.4, -2.6, 2.49999, 2.50001, 1.5e9 + 0.25};
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    const double halves[] = {0.5, 2.5, 3.5, -2.5, -3.5, 12345.5, 1e9 + 0.5, -1e9 - 1.5};
    // Their fifteen digits read as a half.
    const double nearHalves[] = {3.4999999999999996, 2.4999999999999996};
    for (const auto& values : {std::span<const double>(whole), std::span<const double>(offAHalf),
                               std::span<const double>(halves), std::span<const double>(nearHalves)}) {
        // Results are compared as int, so every sample must fit that range.
        for (const double value : values)
            EXPECT_EQ(roundEven(value), static_cast<int>(vb::roundHalfEven(value))) << value;
    }
}

} // namespace
