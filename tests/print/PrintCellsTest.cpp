/*
 * Checks the cell helpers by recording a job in memory and reading the script it gives, so no page
 * is drawn. A cell call goes through a facade, which turns it into command lines; ending the job
 * hands the script to a handler that keeps the bytes for comparison. The last two tests need no
 * facade: one covers the odd number check, the other the printer check, whose two questions are
 * passed in as lambdas.
 */
#include "print/PrintCells.h"

#include "FakeDevice.h"
#include "data/Globals.h"
#include "print/PrintFacade.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace printing;

namespace {

// Records cells in memory and reads back the command lines.
class PrintCellsTest : public ::testing::Test
{
protected:
    PrintCellsTest() : facade(device, {.shortDateFormat = QStringLiteral("dd/mm/yyyy")})
    {
        // The switch covers the next job only, so a test with this fixture has one job in memory,
        // the one lines() ends.
        facade.RecordNextJobInMemory();
        facade.setJobHandler([this](const PrintJob& job, const QString&) { bytes = job.script; });
    }

    // Ends the job to get at its script, so call it once, after the last cell; what is printed
    // later belongs to a new job.
    QList<QByteArray> lines()
    {
        EXPECT_TRUE(facade.PrintEndDoc());
        QList<QByteArray> result;
        for (const QByteArray& line : bytes.split('\n')) {
            // Header lines start with an apostrophe, and the piece after the final line break is
            // empty. Splitting at LF leaves the CR on each line, which is why ENDDOC is compared
            // with it and chopped(1) takes it off.
            if (!line.startsWith('\'') && !line.isEmpty() && line != "ENDDOC\r")
                result << line.chopped(1);
        }
        return result;
    }

    testprint::FakeDevice device;
    PrintFacade facade;
    QByteArray bytes;
};

TEST_F(PrintCellsTest, ARowOfCellsLiesOnOneLineEachAtItsX)
{
    facade.SetPrintCurrentY(500);
    PrintCell(facade, 100, QStringLiteral("L"), QStringLiteral("Name"), false);
    PrintCell(facade, 3000, QStringLiteral("C"), QStringLiteral("Town"), false);
    PrintCell(facade, 9000, QStringLiteral("R"), QStringLiteral("12"), true);
    // The alignment letter counts only as a capital, but the line break asked for by true still
    // happens: 500 + 240 + 240 = 980. The null value below neither prints nor moves y.
    PrintCell(facade, 100, QStringLiteral("l"), QStringLiteral("lower case prints nothing"), true);
    PrintCell(facade, 100, QStringLiteral("R"), QVariant(), false);
    EXPECT_EQ(facade.GetPrintCurrentY(), 980) << "two line breaks";
    EXPECT_EQ(lines(),
              (QList<QByteArray>{"LPRINT 100,500, \"Name\"", "CPRINT 3000,500, \"Town\"", "RPRINT 9000,500, \"12\""}));
}

TEST_F(PrintCellsTest, DatesAndAmountsAreFormattedFirst)
{
    // The format is shared by the whole process, so the old one goes back before the ASSERT below,
    // which leaves the test when it fails.
    const QString previous = data::appGlobals().ShortDateFormat;
    data::appGlobals().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    PrintDateCell(facade, 0, QStringLiteral("L"), QStringLiteral("12/25/2003"), false);
    PrintDateCell(facade, 0, QStringLiteral("L"), QString(), false);
    PrintMoneyCell(facade, 0, QStringLiteral("L"), -1234.5, false);
    PrintMoneyCell(facade, 0, QStringLiteral("L"), 0, false);
    PrintMoneyCell(facade, 0, QStringLiteral("L"), 1234567.891, false);
    PrintCurrencyCell(facade, 0, QStringLiteral("L"), 1234.5, false);
    const QList<QByteArray> written = lines();
    data::appGlobals().ShortDateFormat = previous;
    ASSERT_EQ(written.size(), 5) << "the empty date prints nothing";
    const QByteArray expected[] = {"\"25/12/2003\"", "\"($1,234.50)\"", "\"$0.00\"", "\"$1,234,567.89\"",
                                   "\"$1,234.50\""};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(written[static_cast<qsizetype>(i)].endsWith(expected[i]))
            << written[static_cast<qsizetype>(i)].constData();
}

TEST_F(PrintCellsTest, WrappedCellBreaksAtPairsAndBlanksAndAlwaysMovesOn)
{
    struct Case
    {
        int width;
        QString text;
        QStringList pieces;
    };
    // Width counts characters. In the fifth case "ab" ends at the blank, and the nine letters
    // left, with no blank among them, are cut after five. A width of 0 still takes one character a
    // line, as otherwise the text would never get shorter. A lone CR turns into a blank, and empty
    // or blank lines give no piece.
    const Case cases[] = {
        {20, QStringLiteral("one two\r\n\r\nthree four"), {"one two", "three four"}},
        {10, QStringLiteral("abc def ghi jkl"), {"abc def", "ghi jkl"}},
        {10, QStringLiteral("abcdefghij"), {"abcdefghij"}},
        {4, QStringLiteral("abcdefghij"), {"abcd", "efgh", "ij"}},
        {5, QStringLiteral("ab cdefghijk"), {"ab", "cdefg", "hijk"}},
        {0, QStringLiteral("abc"), {"a", "b", "c"}},
        {10, QStringLiteral("a\rb c"), {"a b c"}},
        {10, QStringLiteral("   \r\n"), {}},
        {10, QString(), {}},
    };
    for (const Case& c : cases) {
        testprint::FakeDevice fresh;
        PrintFacade cells(fresh);
        QByteArray script;
        cells.RecordNextJobInMemory();
        cells.setJobHandler([&](const PrintJob& job, const QString&) { script = job.script; });
        PrintWrappedCell(cells, QStringLiteral("L"), 200, c.width, c.text);
        // Read before the job ends, because PrintEndDoc puts the position back to 0.
        const double endY = cells.GetPrintCurrentY();
        ASSERT_TRUE(cells.PrintEndDoc());
        QStringList pieces;
        for (const QByteArray& line : script.split('\n')) {
            if (line.startsWith("LPRINT")) {
                EXPECT_TRUE(line.startsWith("LPRINT 200,")) << line.constData();
                // Starts after the opening quote; chopped(2) removes the closing quote and the CR.
                pieces << QString::fromUtf8(line.mid(line.indexOf('"') + 1).chopped(2));
            }
        }
        EXPECT_EQ(pieces, c.pieces) << c.width << " " << c.text.toStdString();
        EXPECT_EQ(endY, 240.0 * static_cast<double>(c.pieces.size())) << "one line per piece";
    }
    PrintWrappedCell(facade, QStringLiteral("L"), 0, 10, QVariant());
    EXPECT_TRUE(lines().isEmpty());
}

TEST(PrintCells, OddNumbers)
{
    EXPECT_FALSE(IsOddNumber(0));
    EXPECT_TRUE(IsOddNumber(1));
    // In C++ -1 % 2 is -1, so a comparison with 1 would miss the negative odd numbers.
    EXPECT_TRUE(IsOddNumber(-1));
    EXPECT_TRUE(IsOddNumber(-3));
    EXPECT_FALSE(IsOddNumber(-2));
}

TEST(PrintCells, PrinterIsReadyAsksOnlyWhenAPrinterDoesNotAnswer)
{
    {
        // No answer is queued because neither call should ask: a missing printer gives false in
        // silence, and only an installed one with a page width of 0 brings up the message.
        testsupport::ScriptedAnswers noDialog;
        EXPECT_FALSE(PrinterIsReady({.installed = [] { return false; }, .pageWidth = [] { return 9000.0; }}));
        EXPECT_TRUE(PrinterIsReady({.installed = [] { return true; }, .pageWidth = [] { return 9000.0; }}));
    }
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    EXPECT_FALSE(PrinterIsReady({.installed = [] { return true; }, .pageWidth = [] { return 0.0; }}));
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text, QStringLiteral("There is an error communicating with the Printer"));
    EXPECT_EQ(script.calls()[0].style, dialogs::Style(dialogs::Buttons::OK));
}

} // namespace
