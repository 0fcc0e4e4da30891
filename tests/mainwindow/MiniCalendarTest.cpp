/*
 * Checks the small month calendar: which cell each day falls in, which cell is marked as today,
 * and how clicks page from month to month. miniCalendarMonth lays out a month, isMiniCalendarToday
 * works on that layout, and a click goes through miniCalendarClick to become an action which
 * applyCalendarClick turns into a new date. The current day is always passed in, so results do not
 * depend on the clock. A last test checks the form of two fact texts.
 */
#include "mainwindow/MiniCalendar.h"

#include "mainwindow/FactTexts.h"

#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

// The cells that hold days, as first and last index.
std::pair<int, int> dayCells(const MiniCalendarMonth& month)
{
    // Stays -1 when no cell holds a day, so an empty month gives -1 for both ends.
    int first = -1;
    int last = -1;
    for (int cell = 0; cell < kMiniCalendarCells; ++cell) {
        if (month.cells[static_cast<std::size_t>(cell)].isEmpty())
            continue;
        if (first < 0)
            first = cell;
        last = cell;
    }
    return {first, last};
}

TEST(MiniCalendar, DaysFillTheCellsFromSunday)
{
    // Cell 1 is the first Sunday column and cell 0 stays empty. The last cell is the first plus
    // the days less one: October 2005 starts in 7 and ends in 7 + 31 - 1 = 37.
    const struct
    {
        QDate shown;
        int firstCell;
        int lastCell;
        const char* title;
    } cases[] = {
        {QDate(2005, 5, 20), 1, 31, "May 2005"},      // 1 May 2005 was a Sunday
        {QDate(2005, 10, 3), 7, 37, "October 2005"},  // a Saturday start with 31 days
        {QDate(2004, 2, 29), 1, 29, "February 2004"}, // a leap February starting on Sunday
        {QDate(2005, 2, 1), 3, 30, "February 2005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const MiniCalendarMonth month = miniCalendarMonth(c.shown);
        EXPECT_EQ(dayCells(month), std::make_pair(c.firstCell, c.lastCell));
        EXPECT_EQ(month.cells[static_cast<std::size_t>(c.firstCell)], "1");
        EXPECT_TRUE(month.cells[0].isEmpty());
        EXPECT_EQ(month.title, c.title);
        EXPECT_EQ(month.first, QDate(c.shown.year(), c.shown.month(), 1));
        // The day after the last one must be a first, which holds for a month of whatever length.
        EXPECT_EQ(month.last.addDays(1).day(), 1);
    }
}

TEST(MiniCalendar, OnlyTodayInTheCurrentMonthIsMarked)
{
    const QDate today(2005, 10, 14);
    const MiniCalendarMonth october = miniCalendarMonth(QDate(2005, 10, 1));
    int marked = 0;
    for (int cell = 1; cell < kMiniCalendarCells; ++cell)
        marked += isMiniCalendarToday(october, cell, today) ? 1 : 0;
    EXPECT_EQ(marked, 1);
    // 1 October sits in cell 7, so day d is in cell 6 + d and the 14th in cell 20.
    EXPECT_TRUE(isMiniCalendarToday(october, 6 + 14, today));
    // Same month and day in another year: the year has to match too.
    const MiniCalendarMonth lastYear = miniCalendarMonth(QDate(2004, 10, 1));
    for (int cell = 1; cell < kMiniCalendarCells; ++cell)
        EXPECT_FALSE(isMiniCalendarToday(lastYear, cell, today));
}

TEST(MiniCalendar, ClickZonesPageTheMonth)
{
    // The zones are measured from the right edge. Between heights 1450 and 1650, both included, w
    // - 500 to w - 200 pages back and the rest up to w pages forward. The right button gives the
    // current month even far outside the zones.
    constexpr int w = 5815;
    const struct
    {
        int x;
        int y;
        bool right;
        CalendarClick click;
    } cases[] = {
        {w - 250, 1500, false, CalendarClick::EarlierMonth},
        {w - 100, 1500, false, CalendarClick::LaterMonth},
        {w - 500, 1450, false, CalendarClick::EarlierMonth},
        {w - 200, 1650, false, CalendarClick::EarlierMonth}, // the strip both zones share pages back
        {w, 1650, false, CalendarClick::LaterMonth},
        {w - 250, 1400, false, CalendarClick::None},
        {w - 100, 1651, false, CalendarClick::None},
        {w - 501, 1500, false, CalendarClick::None},
        {100, 100, true, CalendarClick::CurrentMonth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(miniCalendarClick(w, c.x, c.y, c.right), c.click);
    }

    const QDate today(2005, 6, 15);
    // A day the new month does not have becomes its last day: 31 March goes to 28 February, or to
    // the 29th in a leap year.
    EXPECT_EQ(applyCalendarClick(QDate(2005, 3, 31), CalendarClick::EarlierMonth, today), QDate(2005, 2, 28));
    EXPECT_EQ(applyCalendarClick(QDate(2004, 3, 31), CalendarClick::EarlierMonth, today), QDate(2004, 2, 29));
    EXPECT_EQ(applyCalendarClick(QDate(2005, 12, 31), CalendarClick::LaterMonth, today), QDate(2006, 1, 31));
    EXPECT_EQ(applyCalendarClick(QDate(2001, 1, 1), CalendarClick::CurrentMonth, today), today);
    EXPECT_EQ(applyCalendarClick(QDate(2001, 1, 1), CalendarClick::None, today), QDate(2001, 1, 1));
}

TEST(FactTexts, HaveTheirLinesAndLengths)
{
    const struct
    {
        QString text;
        int lines;
        int length;
    } cases[] = {{GetKoalaFacts(), 7, 435}, {GetKangarooFacts(), 6, 388}};
    for (const auto& c : cases) {
        // The length includes the line breaks at two characters each, so the seven koala lines
        // hold 12 such characters.
        EXPECT_EQ(c.text.size(), c.length);
        EXPECT_TRUE(c.text.startsWith(" Native to Australia"));
        // A break at the end would add an empty last line to the split below and upset the line
        // count.
        EXPECT_FALSE(c.text.endsWith("\r\n"));
        const QStringList lines = c.text.split("\r\n");
        EXPECT_EQ(lines.size(), c.lines);
        for (const QString& line : lines)
            EXPECT_TRUE(line.startsWith(' ') && !line.contains('\n') && !line.contains('\r'));
    }
    EXPECT_TRUE(GetKangarooFacts().contains("Mobs"));
}

} // namespace
