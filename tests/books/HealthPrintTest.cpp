/*
 * Prints health notes and golf scores through the report test environment and inspects the
 * resulting script, counting page breaks and comparing the longer printouts with golden files. The
 * data is fixed, with no current date in it, so that the scripts come out the same on each run.
 */
#include "books/HealthPrint.h"

#include "print/reports/ReportRunTest.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class HealthPrintTest : public testreports::ReportRunTest<testsupport::TempHomeTest>
{
};

TEST_F(HealthPrintTest, LongNotesRunOverTwoPagesWithSidesOnEach)
{
    QStringList paragraphs;
    for (int i = 1; i <= 40; ++i)
        paragraphs << QStringLiteral("Visit %1: blood pressure checked, the doctor asked for another test in a "
                                     "month's time and changed the dose of the tablets taken each morning with food")
                          .arg(i);
    // Goes in after the third visit, so a paragraph of blanks only is met in the middle of the
    // text.
    paragraphs.insert(3, "   ");
    books::HealthNotesPrintout notes{"HEALTH - Meal Planner, Weight and Pictures", "02 Jan 2005",
                                     paragraphs.join("\r\n")};
    ASSERT_TRUE(books::PrintHealthNotes(notes, env));
    // The local variable hides the member function of the same name, so the call needs this->.
    const QByteArray script = this->script();
    EXPECT_EQ(script.count("NEWPAGE"), 1);
    expectGolden("HealthNotes.TMP");
}

// Notes of spaces only must still print one page with its date, and not fail or start a second
// page.
TEST_F(HealthPrintTest, BlankNotesPrintTheDateAndTheRules)
{
    ASSERT_TRUE(books::PrintHealthNotes({"HEALTH", "02 Jan 2005", "  "}, env));
    const QByteArray script = this->script();
    EXPECT_TRUE(script.contains("02 Jan 2005"));
    EXPECT_EQ(script.count("NEWPAGE"), 0);
}

TEST_F(HealthPrintTest, NoPrinterPrintsNothing)
{
    // Replaces the probe with one that reports no printer. Both printouts must then return false
    // and leave no job behind.
    env.probe = printing::PrinterProbe{.installed = [] { return false; }, .pageWidth = [] { return 0.0; }};
    EXPECT_FALSE(books::PrintHealthNotes({}, env));
    EXPECT_FALSE(books::PrintGolfScores("Kim", {}, env));
    EXPECT_TRUE(jobs.isEmpty());
}

TEST_F(HealthPrintTest, FortyRoundsRunOverSeveralPages)
{
    QList<books::GolfRound> rounds;
    const QString notes =
        QString("Windy on the back nine and the greens were slow after the rain; ").repeated(4).left(200);
    for (int i = 1; i <= 40; ++i) {
        books::GolfRound r;
        // The day stays between 01 and 28, so each date exists in March: i = 27 gives 28 and i =
        // 28 gives 01.
        r.date = QStringLiteral("%1/03/2005").arg(i % 28 + 1, 2, 10, QChar('0'));
        r.course = "Royal O'Hara";
        r.par = "72";
        r.score = QString::number(70 + i % 7);
        // Mixes negative, zero, positive and half values: i = 7 gives -2, i = 2 gives 0 and i = 5
        // gives 3.5.
        r.variation = i % 7 - 2 + (i % 5 == 0 ? 0.5 : 0);
        r.partners = i % 3 == 0 ? QString() : QStringLiteral("Lee & Sam");
        // Every fourth round has blank notes and every third no partners, so rows of different
        // heights meet the page breaks.
        r.notes = i % 4 == 0 ? QStringLiteral("   ") : notes;
        rounds << r;
    }
    ASSERT_TRUE(books::PrintGolfScores("Kim O'Neil", rounds, env));
    const QByteArray script = this->script();
    EXPECT_GE(script.count("NEWPAGE"), 2);
    // Each break starts one more page, so the headings must number one more than the breaks.
    EXPECT_EQ(script.count("GOLF SCORES - Kim O'Neil"), script.count("NEWPAGE") + 1) << "the heading on every page";
    expectGolden("GolfScores.TMP");
}

} // namespace
