/*
 * Checks how a locale decides the order of day and month in the date patterns, and what those
 * patterns print. The parameterised suite passes a fresh globals object and a locale to
 * SetDateFormats and reads back the three patterns it stored. The plain tests go below that: to
 * dateFormatsForDay for the choice itself, and to vb::Format for the printed text.
 */
#include "data/DateFormats.h"

#include "platform/VbRuntime.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase
{
    QLocale::Language language;
    QLocale::Territory territory;
    bool dayFirst;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of LocaleCase;
// without it a failing case would be shown as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* os)
{
    *os << QLocale(c.language, c.territory).name().toStdString();
}

class DateFormatsByLocale : public ::testing::TestWithParam<LocaleCase>
{
};

TEST_P(DateFormatsByLocale, FollowTheOrderTheLocaleReadsTwoSevenTwoThousandIn)
{
    const LocaleCase c = GetParam();
    data::AppGlobals globals;
    data::SetDateFormats(globals, QLocale(c.language, c.territory));
    if (c.dayFirst) {
        EXPECT_EQ(globals.ShortDateFormat, "dd/mm/yyyy");
        EXPECT_EQ(globals.LongDateFormat, "dd mmm yyyy");
        EXPECT_EQ(globals.DateTimeFormat, "dd mmm yyyy hh:mm am/pm");
    } else {
        EXPECT_EQ(globals.ShortDateFormat, "mm/dd/yyyy");
        EXPECT_EQ(globals.LongDateFormat, "mmm dd yyyy");
        EXPECT_EQ(globals.DateTimeFormat, "mmm dd yyyy hh:mm am/pm");
    }
}

// The last argument names each case after its locale, such as en_US. Test names must be unique, so
// a locale may be listed only once.
INSTANTIATE_TEST_SUITE_P(Locales, DateFormatsByLocale,
                         ::testing::Values(LocaleCase{QLocale::English, QLocale::UnitedStates, false},
                                           LocaleCase{QLocale::English, QLocale::UnitedKingdom, true},
                                           LocaleCase{QLocale::English, QLocale::Canada, false},
                                           LocaleCase{QLocale::German, QLocale::Germany, true},
                                           LocaleCase{QLocale::French, QLocale::France, true},
                                           // Year first: "2/7/2000" is read month first there.
                                           LocaleCase{QLocale::Chinese, QLocale::China, false}),
                         [](const ::testing::TestParamInfo<LocaleCase>& p) {
                             return QLocale(p.param.language, p.param.territory).name().toStdString();
                         });

TEST(DateFormats, AnyDayButTheSecondMeansMonthFirst)
{
    EXPECT_EQ(data::dateFormatsForDay(2).shortDate, "dd/mm/yyyy");
    // No day at all falls back to month first, as 7 and 20 do.
    for (const std::optional<int> day : {std::optional<int>(7), std::optional<int>(20), std::optional<int>()})
        EXPECT_EQ(data::dateFormatsForDay(day).shortDate, "mm/dd/yyyy");
}

TEST(DateFormats, PatternsPrintAsTheUserExpects)
{
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    // An afternoon hour shows the twelve-hour clock: with am/pm in the pattern 14 prints as 02,
    // and the mm after hh is minutes, not the month.
    const QDateTime afternoon(QDate(2000, 2, 7), QTime(14, 5));
    EXPECT_EQ(vb::Format(afternoon, data::dayFirstDateFormats().dateTime, english), "07 Feb 2000 02:05 pm");
    EXPECT_EQ(vb::Format(afternoon, data::monthFirstDateFormats().dateTime, english), "Feb 07 2000 02:05 pm");
    // The slash stands for the locale's own date separator, so German prints dots.
    EXPECT_EQ(vb::Format(QDate(2003, 12, 25), data::dayFirstDateFormats().shortDate, QLocale(QLocale::German)),
              "25.12.2003");
}

} // namespace
