/*
 * Checks how a repeat rule turns into a list of dated occurrences, and how the texts behind such a
 * rule are read. Most cases go through expand(), which takes a start date, a rule and two
 * horizons, one for day and month periods and one for weekday rules. The table compares dates
 * alone, while separate tests check the pass recorded with each date, the individual passes and
 * the horizon functions. The dates are fixed, so the results do not depend on the day the tests
 * run.
 */
#include "diary/series/SeriesExpander.h"

#include <gtest/gtest.h>

using namespace diary::series;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Drops the pass marks but keeps the order of expand(), so the table also checks the sequence of
// the dates.
QList<QDate> datesOf(const QList<Occurrence>& occurrences)
{
    QList<QDate> out;
    for (const Occurrence& o : occurrences)
        out.append(o.date);
    return out;
}

struct Golden
{
    const char* name;
    QDate start;
    Rule rule;
    // Limits only the day and month periods. The weekday horizon is worked out from start when the
    // row runs.
    QDate periodEnd;
    // The first dates produced, then how many in all and the last one (invalid when none).
    QList<QDate> first;
    // A count of 0 means the rule must give no dates, and last is then not compared.
    qsizetype count;
    QDate last;
};

} // namespace

TEST(SeriesExpander, GoldenTable)
{
    const QDate end2004 = d(2004, 12, 31);
    // The day pass leaves out a date beyond the horizon, while the month pass keeps the first one
    // beyond it. The daily row therefore counts 14 days left in December 2003 plus the 366 of
    // 2004, which makes 380. The monthly row runs from February 2003 to January 2005, which makes
    // 24.
    const QList<Golden> table{
        // Month-end drift: each step from the previous occurrence, and one row past the horizon.
        {"31 Jan monthly",
         d(2003, 1, 31),
         {.periodMonths = 1},
         end2004,
         {d(2003, 2, 28), d(2003, 3, 28), d(2003, 4, 28)},
         24,
         d(2005, 1, 28)},
        {"29 Feb yearly",
         d(2004, 2, 29),
         {.periodMonths = 12},
         d(2005, 12, 31),
         {d(2005, 2, 28), d(2006, 2, 28)},
         2,
         d(2006, 2, 28)},
        {"quarterly ending on the horizon",
         d(2004, 9, 30),
         {.periodMonths = 3},
         end2004,
         {d(2004, 12, 30), d(2005, 3, 30)},
         2,
         d(2005, 3, 30)},
        {"daily ends on the horizon",
         d(2003, 12, 17),
         {.periodDays = 1},
         end2004,
         {d(2003, 12, 18), d(2003, 12, 19)},
         380,
         end2004},
        {"every 10 days stays before the horizon",
         d(2004, 12, 1),
         {.periodDays = 10},
         end2004,
         {d(2004, 12, 11), d(2004, 12, 21), d(2004, 12, 31)},
         3,
         end2004},
        {"start after the horizon", d(2005, 3, 1), {.periodDays = 7, .periodMonths = 1}, end2004, {}, 0, {}},
        {"day pass before month pass",
         d(2004, 12, 20),
         {.periodDays = 7, .periodMonths = 1},
         end2004,
         {d(2004, 12, 27), d(2005, 1, 20)},
         2,
         d(2005, 1, 20)},
        // 2nd Tuesday from the 4th Tuesday of December 2003: that month's 2nd Tuesday (before the start)
        // through December 2004, whatever the period horizon says.
        {"2nd Tue",
         d(2003, 12, 23),
         {.weekNum = 2, .weekDay = Qt::Tuesday},
         d(2003, 12, 31),
         {d(2003, 12, 9), d(2004, 1, 13), d(2004, 2, 10)},
         13,
         d(2004, 12, 14)},
        // Fifth Monday: only the months that have one.
        {"5th Mon",
         d(2004, 1, 5),
         {.weekNum = 5, .weekDay = Qt::Monday},
         end2004,
         {d(2004, 3, 29), d(2004, 5, 31), d(2004, 8, 30)},
         8,
         d(2005, 10, 31)},
        {"weekday rule off its weekday", d(2003, 12, 24), {.weekNum = 2, .weekDay = Qt::Tuesday}, end2004, {}, 0, {}},
        // A period wins over a weekday rule.
        {"weekday plus period",
         d(2003, 12, 23),
         {.periodMonths = 6, .weekNum = 2, .weekDay = Qt::Tuesday},
         end2004,
         {d(2004, 6, 23), d(2004, 12, 23), d(2005, 6, 23)},
         3,
         d(2005, 6, 23)},
        {"no rule", d(2003, 12, 23), {}, end2004, {}, 0, {}},
    };
    for (const Golden& row : table) {
        SCOPED_TRACE(row.name);
        const QList<QDate> got = datesOf(expand(row.start, row.rule, row.periodEnd, weekdayHorizon(row.start)));
        // Stops the test on a wrong size, so last() below is never called on an empty list when
        // dates are expected.
        ASSERT_EQ(got.size(), row.count);
        EXPECT_EQ(got.mid(0, row.first.size()), row.first);
        if (row.count > 0) {
            EXPECT_EQ(got.last(), row.last);
        }
    }
}

TEST(SeriesExpander, PassesAreMarkedForTheRowsTheyWrite)
{
    // Both passes count from the start date. Seven days after 20 December is the 27th, and the
    // next step, 3 January, is past the horizon. The month pass then begins again from 20 December
    // and gives 20 January. No weekday horizon is needed for a period rule.
    const QList<Occurrence> both = expand(d(2004, 12, 20), {.periodDays = 7, .periodMonths = 1}, d(2004, 12, 31), {});
    EXPECT_EQ(both, (QList<Occurrence>{{d(2004, 12, 27), Pass::Days}, {d(2005, 1, 20), Pass::Months}}));
    const QList<Occurrence> weekday =
        expand(d(2004, 12, 14), {.weekNum = 2, .weekDay = Qt::Tuesday}, {}, weekdayHorizon(d(2004, 12, 14)));
    ASSERT_FALSE(weekday.isEmpty());
    // The weekday pass can return the start date itself, unlike the period passes, whose first
    // date is one step later.
    EXPECT_EQ(weekday.first(), (Occurrence{d(2004, 12, 14), Pass::Weekday}));
}

TEST(SeriesExpander, RuleTextsAreReadStrictly)
{
    // Surrounding spaces are accepted, but signs, decimals, trailing letters and non-ASCII digits
    // give 0, as does a number above 999.
    const QList<std::pair<const char*, int>> periods{{"1", 1},   {" 12 ", 12}, {"999", 999}, {"0", 0},
                                                     {"0.4", 0}, {"-3", 0},    {"1x", 0},    {"1000", 0},
                                                     {"", 0},    {"1.0", 0},   {"+5", 0},    {"٣", 0}};
    for (const auto& [text, expected] : periods)
        EXPECT_EQ(periodNumber(QString::fromUtf8(text)), expected) << text;

    EXPECT_EQ(weekNumber(u"2nd"), 2);
    EXPECT_EQ(weekNumber(u"5th"), 5);
    EXPECT_EQ(weekNumber(u"last"), 0);
    EXPECT_EQ(weekNumber(u"0th"), 0);

    // Qt numbers weekdays from 1 for Monday to 7 for Sunday, which leaves 0 free to mean an
    // unreadable name.
    EXPECT_EQ(weekdayNumber(u"Tue"), Qt::Tuesday);
    EXPECT_EQ(weekdayNumber(u"sun"), Qt::Sunday);
    EXPECT_EQ(weekdayNumber(u"Tuesday"), 0);
    EXPECT_EQ(weekdayNumber(u"Xyz"), 0);
    EXPECT_EQ(weekdayName(Qt::Saturday), QStringLiteral("Sat"));
}

TEST(SeriesExpander, InvalidWeekdayOrPeriodGivesNoDates)
{
    // An unknown weekday name is read as 0: no rule at all.
    const Rule badWeekday{.weekNum = 2, .weekDay = weekdayNumber(u"Xyz")};
    EXPECT_FALSE(badWeekday.any());
    EXPECT_TRUE(expand(d(2003, 12, 23), badWeekday, d(2004, 12, 31), d(2004, 12, 31)).isEmpty());
    // The passes themselves refuse periods that would stand still or run backwards.
    EXPECT_TRUE(dayPass(d(2003, 1, 1), 0, d(2004, 12, 31)).isEmpty());
    EXPECT_TRUE(monthPass(d(2003, 1, 1), -1, d(2004, 12, 31)).isEmpty());
    // Weekday 8 lies just past Qt's Sunday, 7.
    EXPECT_TRUE(weekdayPass(d(2003, 1, 1), 2, 8, d(2004, 12, 31)).isEmpty());
}

TEST(SeriesExpander, HorizonsFollowTodayOrTheStart)
{
    // Both horizons are 31 December of the year after the date given.
    EXPECT_EQ(periodHorizon(d(2003, 12, 17)), d(2004, 12, 31));
    EXPECT_EQ(weekdayHorizon(d(2010, 1, 1)), d(2011, 12, 31));
}
