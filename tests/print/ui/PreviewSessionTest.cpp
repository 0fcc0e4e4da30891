#include "print/PreviewSession.h"

#include "PreviewJobs.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using printing::PageMove;
using printing::PageRange;

namespace {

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

TEST(PreviewPaging, DialogOpensWithALastPageWithinTheJob)
{
    EXPECT_EQ(printing::rangeForDialog({1, 0}, 5), (PageRange{1, 5}));
    EXPECT_EQ(printing::rangeForDialog({2, 3}, 5), (PageRange{2, 3}));
    EXPECT_EQ(printing::rangeForDialog({4, 2}, 5), (PageRange{4, 5}));
    EXPECT_EQ(printing::rangeForDialog({1, 9}, 5), (PageRange{1, 5}));
}

class BookletTest : public ::testing::Test
{
protected:
    printing::PreviewSession session(int pages)
    {
        return printing::PreviewSession(
            testprint::recordedJob(pages), [this](const printing::PrintJob&, int from, int& to) {
                if (to > 0 && to >= from)
                    to = std::min(to, 5);
                printed << QStringLiteral("%1-%2%3").arg(from).arg(to).arg(dialogs.calls().empty() ? "" : " after");
            });
    }

    testsupport::ScriptedAnswers dialogs;
    QStringList printed;
};

TEST_F(BookletTest, OddPagesThenThePromptThenEvenPagesEachAsItsOwnJob)
{
    dialogs.answer(dialogs::Answer::Yes);
    printing::PreviewSession shown = session(5);
    shown.printBooklet();
    EXPECT_EQ(printed, QStringList({"1-1", "3-3", "5-5", "2-2 after", "4-4 after"}));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Booklet Printing"));
    EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("Take out your Odd Printouts and re-align them in your Printer "
                                                      "so the Even pages can be printed!"));
    EXPECT_EQ(dialogs.calls()[0].style, dialogs::Buttons::YesNo | dialogs::Icon::Critical);

    // Print afterwards sends only the last page the booklet printed.
    printed.clear();
    shown.printRange();
    EXPECT_EQ(printed, QStringList({"4-4 after"}));
}

TEST_F(BookletTest, NoAfterTheOddPagesPrintsNothingMore)
{
    dialogs.answer(dialogs::Answer::No);
    printing::PreviewSession shown = session(5);
    shown.printBooklet();
    EXPECT_EQ(printed, QStringList({"1-1", "3-3", "5-5"}));
}

TEST_F(BookletTest, AOnePageJobAsksAndPrintsNoEvenPage)
{
    dialogs.answer(dialogs::Answer::Yes);
    printing::PreviewSession shown = session(1);
    shown.printBooklet();
    EXPECT_EQ(printed, QStringList({"1-1"}));
}

// The page box shows the page moved to, at the preview's scale; a landscape job gives a landscape box.
TEST(PreviewSession, DrawsTheCurrentPageScaledToTheBox)
{
    printing::PreviewSession portrait(testprint::recordedJob(3));
    ASSERT_EQ(portrait.pageCount(), 3);
    const QImage first = portrait.drawPage(11906.0 / 2, 96).copy();
    EXPECT_NEAR(portrait.previewScale(), 0.5, 1e-9);
    EXPECT_NEAR(first.width(), 11906.0 / 2 / 15, 1.0);
    EXPECT_GT(first.height(), first.width());
    portrait.move(static_cast<int>(PageMove::Last));
    const QImage last = portrait.drawPage(11906.0 / 2, 96).copy();
    EXPECT_EQ(last.size(), first.size());
    EXPECT_NE(last, first);
    portrait.move(static_cast<int>(PageMove::First));
    EXPECT_EQ(portrait.drawPage(11906.0 / 2, 96), first);

    printing::PreviewSession wide(testprint::recordedJob(1, 2));
    EXPECT_TRUE(wide.landscape());
    const QImage box = wide.drawPage(16838.0 / 2, 96);
    EXPECT_GT(box.width(), box.height());
    EXPECT_TRUE(wide.pageLandscape());
}

} // namespace
