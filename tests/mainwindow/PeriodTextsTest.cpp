/*
 * Checks the texts that tell the user which period is chosen: the caption built from the globals'
 * period start and end, the period menu's captions with their dates, and the clock text. Every
 * call is given its day or moment and a fixed US locale, so the results depend neither on the
 * machine's clock nor on its regional settings. DisplayCaption is also checked for what it leaves
 * behind, since it rewrites the period texts in the globals it is given.
 */
#include "mainwindow/PeriodTexts.h"

#include <gtest/gtest.h>

using mainwindow::PeriodChoice;

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

data::AppGlobals dayFirst()
{
    data::AppGlobals g;
    g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    g.DateDisplay = QStringLiteral("dd/mm/yyyy");
    return g;
}

TEST(DisplayCaption, NamesThePeriod)
{
    const QDate today(2003, 12, 25); // a Thursday
    struct Case
    {
        const char* start;
        const char* end;
        const char* caption;
    };
    const Case cases[] = {
        {"25/12/2003", "25/12/2003", " (Today - Thu 25/12/2003)"},
        {"24/12/2003", "24/12/2003", " (Yesterday - Wed 24/12/2003)"},
        {"26/12/2003", "26/12/2003", " (Tomorrow - Fri 26/12/2003)"},
        {"22/12/2003", "28/12/2003", " (22/12/2003 - 28/12/2003)"},
        {"", "", " (All Records)"},
        {"01/01/2003", "01/01/2003", ""}, // a single day that is none of the three, as the calendar leaves it
    };
    for (const Case& c : cases) {
        // Built anew for each case, because DisplayCaption writes to the globals and one case must
        // not colour the next.
        data::AppGlobals g = dayFirst();
        g.PeriodStart = QString::fromLatin1(c.start);
        g.PeriodEnd = QString::fromLatin1(c.end);
        EXPECT_EQ(mainwindow::DisplayCaption(g, today, kUs), QString::fromLatin1(c.caption)) << c.start;
    }
}

TEST(DisplayCaption, RewritesTheTextsInTheShortFormat)
{
    data::AppGlobals g = dayFirst();
    // Differs from ShortDateFormat on purpose: the caption follows DateDisplay (01 Jan 2004),
    // while the stored period text keeps the short format (31/12/2004).
    g.DateDisplay = QStringLiteral("dd mmm yyyy");
    g.PeriodStart = QStringLiteral("01/01/2004"); // the year periods' own form
    g.PeriodEnd = QStringLiteral("31/12/2004");
    EXPECT_EQ(mainwindow::DisplayCaption(g, QDate(2003, 12, 25), kUs), " (01 Jan 2004 - 31 Dec 2004)");
    EXPECT_EQ(g.PeriodEnd, "31/12/2004");

    data::AppGlobals us;
    us.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    us.DateDisplay = QStringLiteral("mm/dd/yyyy");
    us.PeriodStart = QStringLiteral("01/01/2004");
    // Day first although the short format is month first. Since 31 cannot be a month, the text has
    // one reading only, and it is written back as 12/31/2004.
    us.PeriodEnd = QStringLiteral("31/12/2004");
    EXPECT_EQ(mainwindow::DisplayCaption(us, QDate(2003, 12, 25), kUs), " (01/01/2004 - 12/31/2004)");
    EXPECT_EQ(us.PeriodEnd, "12/31/2004");
}

TEST(PeriodMenuCaptions, CarryTheirDates)
{
    // The 17th is a Wednesday. A week start of 1 means Sunday, so this week runs from the 14th to
    // the 20th.
    const auto c = mainwindow::periodMenuCaptions(QDate(2003, 12, 17), QStringLiteral("dd/mm/yyyy"), 1, kUs);
    // The captions are indexed by the enum's value, so their order must follow PeriodChoice.
    const auto at = [&](PeriodChoice p) { return c[static_cast<std::size_t>(p)]; };
    EXPECT_EQ(at(PeriodChoice::Today), "Today ......... 17/12/2003");
    EXPECT_EQ(at(PeriodChoice::Tomorrow), "Tomorrow ... 18/12/2003");
    EXPECT_EQ(at(PeriodChoice::Yesterday), "Yesterday ... 16/12/2003");
    EXPECT_EQ(at(PeriodChoice::ThisWeek), "This Week ... 14/12/2003 - 20/12/2003");
    EXPECT_EQ(at(PeriodChoice::NextWeek), "Next Week ... 21/12/2003 - 27/12/2003");
    EXPECT_EQ(at(PeriodChoice::LastWeek), "Last Week ... 07/12/2003 - 13/12/2003");
    EXPECT_EQ(at(PeriodChoice::ThisMonth), "This Month ... December 2003");
    EXPECT_EQ(at(PeriodChoice::NextMonth), "Next Month ... January 2004");
    EXPECT_EQ(at(PeriodChoice::LastMonth), "Last Month ... November 2003");
    EXPECT_EQ(at(PeriodChoice::ThisYear), "This Year ... 2003");
    EXPECT_EQ(at(PeriodChoice::NextYear), "Next Year ... 2004");
    EXPECT_EQ(at(PeriodChoice::LastYear), "Last Year ... 2002");
    EXPECT_TRUE(at(PeriodChoice::All).isEmpty());

    // A week start of 2 means Monday, which moves the same week to the 15th to the 21st.
    const auto monday = mainwindow::periodMenuCaptions(QDate(2003, 12, 17), QStringLiteral("dd/mm/yyyy"), 2, kUs);
    EXPECT_EQ(monday[static_cast<std::size_t>(PeriodChoice::ThisWeek)], "This Week ... 15/12/2003 - 21/12/2003");
    // February has no 31st, so stepping a month on from 31 January must still land in February and
    // not run over into March.
    const auto january = mainwindow::periodMenuCaptions(QDate(2004, 1, 31), QStringLiteral("dd/mm/yyyy"), 1, kUs);
    EXPECT_EQ(january[static_cast<std::size_t>(PeriodChoice::NextMonth)], "Next Month ... February 2004");
}

TEST(PeriodMenuCaptions, ClockText)
{
    // Seconds are dropped, not rounded: 14:05:59 stays at five past.
    EXPECT_EQ(mainwindow::clockText(QDateTime(QDate(2003, 12, 17), QTime(14, 5, 59)), kUs), "02:05 PM");
    EXPECT_EQ(mainwindow::clockText(QDateTime(QDate(2003, 12, 17), QTime(0, 30)), kUs), "12:30 AM");
}

} // namespace
