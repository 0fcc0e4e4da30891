/*
 * Pins down the calendar's calculations: which cell of a month holds which day, how a chosen date
 * is written and read back, where the year view draws and finds its months, and how wide a page's
 * picture gets. No window is needed, since each function under test takes plain values and returns
 * one. Cells count from 0 at the top left with Sunday first. The year view tests take their cells
 * from monthLayout, so a wrong layout shows up there too.
 */
#include "diary/calendar/CalendarMonth.h"

#include <gtest/gtest.h>

namespace diary::calendar {
namespace {

struct LayoutCase
{
    int year;
    int month;
    int firstCell; // cell of day 1
    int lastCell;  // cell of the last day
};

class MonthLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(MonthLayoutTest, DaysFillTheirCellsAndEveryOtherCellIsEmpty)
{
    const LayoutCase c = GetParam();
    const MonthLayout layout = monthLayout(c.year, c.month);
    ASSERT_TRUE(layout.isValid());
    // Walks the whole grid, so a stray number before day 1 or after the last day fails as well. In
    // June 2005 cell 3 gives 3 - 3 + 1 = 1 and cell 32 gives 30.
    for (int cell = 0; cell < kMonthCells; ++cell) {
        const bool inMonth = cell >= c.firstCell && cell <= c.lastCell;
        EXPECT_EQ(layout.cells[cell], inMonth ? QString::number(cell - c.firstCell + 1) : QString()) << cell;
        EXPECT_EQ(layout.dayOfCell(cell), inMonth ? cell - c.firstCell + 1 : 0) << cell;
    }
    EXPECT_EQ(layout.cellOfDay(1), c.firstCell);
    // One day past the end, such as the 29th in February 2009, has no cell. The answer is -1
    // because 0 is a real cell.
    EXPECT_EQ(layout.cellOfDay(layout.days + 1), -1);
}

INSTANTIATE_TEST_SUITE_P(Months, MonthLayoutTest,
                         ::testing::Values(LayoutCase{2005, 6, 3, 32},  // the 1st a Wednesday
                                           LayoutCase{2009, 2, 0, 27},  // a Sunday, 28 days: two empty rows
                                           LayoutCase{2007, 12, 6, 36}, // a Saturday: six rows
                                           LayoutCase{2008, 2, 5, 33},  // leap February
                                           LayoutCase{2005, 10, 6, 36}));

TEST(MonthLayout, AYearBoxWithoutANumberGivesAnEmptyMonth)
{
    // Year 0 is what leadingYear gives for a text without a number.
    const MonthLayout layout = monthLayout(0, 5);
    EXPECT_FALSE(layout.isValid());
    EXPECT_EQ(layout.dayOfCell(3), 0);
    for (const QString& cell : layout.cells)
        EXPECT_TRUE(cell.isEmpty());
}

TEST(ChosenDateText, FormsOfTheScrollBarsAndOfAClick)
{
    EXPECT_EQ(dayFirstDateText(5, 3, 2005), QStringLiteral("05-03-2005"));
    EXPECT_EQ(clickedDateText(15, 3, 2005, u"dd/mm/yyyy"), QStringLiteral("15-3-2005"));
    EXPECT_EQ(clickedDateText(15, 3, 2005, u"mm/dd/yyyy"), QStringLiteral("3-15-2005"));
    // A format that starts with the year also gets the month first order, not a year first text.
    EXPECT_EQ(clickedDateText(15, 3, 2005, u"yyyy-mm-dd"), QStringLiteral("3-15-2005"));
}

TEST(ChosenDateText, TheDayFirstFormReadsTheSameMonthInEveryLocale)
{
    // 05-03 could mean 5 March or May 3. Reading it under both locales shows that this form does
    // not follow the locale's order.
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedKingdom)})
        EXPECT_EQ(readChosenDate(u"05-03-2005", locale), QDate(2005, 3, 5)) << locale.name().toStdString();
    EXPECT_EQ(readChosenDate(u"3-15-2005", QLocale(QLocale::English, QLocale::UnitedStates)), QDate(2005, 3, 15));
    // An impossible day is refused and does not roll over into March.
    EXPECT_EQ(readChosenDate(u"31-02-2005"), std::nullopt);
    EXPECT_EQ(readChosenDate(u"no date"), std::nullopt);
}

TEST(ChosenDateText, YearBoxTextsReadTheirLeadingNumber)
{
    EXPECT_EQ(leadingYear(u"2005"), 2005);
    EXPECT_EQ(leadingYear(u"1999x"), 1999);
    EXPECT_EQ(leadingYear(u"abc"), 0);
    EXPECT_EQ(leadingYear(u""), 0);
}

TEST(YearView, DayNumbersStandInTheirMonthsBlock)
{
    // January 2006 begins on a Sunday.
    const MonthLayout january = monthLayout(2006, 1);
    EXPECT_EQ(yearViewDayPoint(1, january.cellOfDay(1)), QPoint(45, 400));
    EXPECT_EQ(yearViewDayPoint(1, january.cellOfDay(8)), QPoint(45, 590));
    // December 2007's 31st: row 5, column 1.
    const MonthLayout december = monthLayout(2007, 12);
    EXPECT_EQ(yearViewDayPoint(12, december.cellOfDay(31)), QPoint(5195, 4320));
    // Four months stand in a row, so June is the second block of the second row.
    EXPECT_EQ(yearViewDayPoint(6, 0), QPoint(1670, 1900));
    EXPECT_EQ(yearViewTitlePoint(9), QPoint(150, 3000));
}

TEST(YearView, ThePointerFindsTheMonthOfItsBandsAndNoneInTheGaps)
{
    // The points sit close to the edges of the bands: x = 3255 is still February, 3260 and 3265
    // find no month, and 3266 is March.
    const struct
    {
        QPoint at;
        std::optional<int> month;
    } cases[] = {
        {{0, 0}, 1},        {{1635, 1485}, 1},  {{1636, 1486}, 6}, {{3255, 100}, 2},
        {{3260, 100}, {}},  {{3265, 3000}, {}}, {{3266, 100}, 3},  {{4906, 2986}, 12},
        {{6570, 4500}, 12}, {{6571, 100}, {}},  {{100, 4501}, {}}, {{-1, 100}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yearViewMonthAt(c.at), c.month) << c.at.x() << "," << c.at.y();
}

TEST(PagePictures, WidthsFollowTheFittedProportionsWithHalvesToEven)
{
    // Half of the portrait's 165 is 82.5, which goes to the even 82 where rounding up would give
    // 83. The size 0 by 0 has no proportions to divide, yet both widths must come out as 0.
    const struct
    {
        QSizeF fitted;
        int list;
        int blank;
    } cases[] = {
        {{300, 400}, 165, 82},   // portrait: 82.5 to the even 82
        {{400, 300}, 305, 185},  // landscape: 192 capped
        {{400, 400}, 250, 185},  // square
        {{4000, 300}, 430, 119}, // very wide: the list page caps, the blank page narrows
        {{10, 4000}, 0, 0},      // very tall: p rounds to 0
        {{0, 0}, 0, 0},          // nothing fitted yet
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listPagePictureWidth(c.fitted), c.list) << c.fitted.width() << "x" << c.fitted.height();
        EXPECT_EQ(blankPagePictureWidth(c.fitted), c.blank) << c.fitted.width() << "x" << c.fitted.height();
    }
}

} // namespace
} // namespace diary::calendar
