/*
 * Checks the date helpers in `common` with tables of inputs and expected texts, one table per
 * test. Each loop uses EXPECT_EQ, so a failing row is reported and the rows after it still run.
 * Today's date and the locale are passed in, so results don't depend on the clock or the machine's
 * regional settings.
 */
#include "common/DateHelpers.h"

#include <gtest/gtest.h>

namespace {

const QLocale kDayFirst(QLocale::English, QLocale::UnitedKingdom);
const QLocale kMonthFirst(QLocale::English, QLocale::UnitedStates);

TEST(FormatDateText, DisplayAndSqlFormsInBothOrders)
{
    struct Case
    {
        const char* text;
        bool sql;
        // Agrees with the locale's day and month order in each row; no row mixes the two.
        const char* shortFormat;
        const QLocale& locale;
        // nullopt means the text is no date in that order; empty input is not a failure and gives
        // an empty string.
        std::optional<QString> expected;
    };
    // With sql true the result is month first whatever the locale: 3/4/2005 read day first is 3
    // April, so 04/03/2005. With sql false it keeps the locale's order, 03/04/2005.
    const Case cases[] = {
        {"3/4/2005", true, "dd/mm/yyyy", kDayFirst, QString("04/03/2005")},
        {"3/4/2005", true, "mm/dd/yyyy", kMonthFirst, QString("03/04/2005")},
        {"3/4/2005", false, "dd/mm/yyyy", kDayFirst, QString("03/04/2005")},
        {"3/4/2005", false, "mm/dd/yyyy", kMonthFirst, QString("03/04/2005")},
        {"25/12/2003 14:30", false, "dd/mm/yyyy", kDayFirst, QString("25/12/2003")}, // time dropped
        {"12/25/2003 2:30 PM", true, "mm/dd/yyyy", kMonthFirst, QString("12/25/2003")},
        {"", true, "dd/mm/yyyy", kDayFirst, QString("")},
        {"", false, "mm/dd/yyyy", kMonthFirst, QString("")},
        {"25/12/2003", true, "mm/dd/yyyy", kMonthFirst, std::nullopt}, // no 25th month
        {"not a date", false, "dd/mm/yyyy", kDayFirst, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::FormatDateText(c.text, c.sql, c.shortFormat, c.locale), c.expected)
            << c.text << " sql=" << c.sql << " " << c.shortFormat;
    }
}

TEST(GetStarSign, RangeBoundaries)
{
    struct Case
    {
        QDate date;
        const char* sign;
    };
    // Signs carry a leading space, and an invalid date gives that space alone. Capricorn spans the
    // year end, so it is tested on both sides.
    const Case cases[] = {
        {{2001, 1, 1}, " Capricorn"},
        {{2001, 1, 20}, " Capricorn"},
        {{2001, 1, 21}, " Aquarius"},
        {{2001, 2, 19}, " Aquarius"},
        {{2001, 2, 20}, " Pisces"},
        {{2000, 2, 29}, " Pisces"},
        {{2001, 3, 20}, " Pisces"},
        {{2001, 3, 21}, " Aries"},
        {{2001, 5, 21}, " Taurus"},
        {{2001, 5, 22}, " Gemini"},
        {{2001, 7, 23}, " Cancer"},
        {{2001, 7, 24}, " Leo"},
        {{2001, 10, 23}, " Libra"},
        {{2001, 10, 24}, " Scorpio"},
        {{2001, 11, 23}, " Sagittarius"},
        {{2001, 12, 21}, " Sagittarius"},
        {{2001, 12, 22}, " Capricorn"},
        {{2001, 12, 31}, " Capricorn"},
        {QDate(), " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::GetStarSign(c.date), c.sign) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(GetAgeText, YearsMonthsAndDays)
{
    struct Case
    {
        QDate date;
        QDate today;
        const char* expected;
    };
    // Whole months are counted first, then the days left over. From 29 February 2000, 288 months
    // would pass 28 February 2024, so 287 count (23 years 11 months), reaching 29 January, with 30
    // days left.
    const Case cases[] = {
        {{2023, 1, 31}, {2023, 3, 1}, " 0 years 1 months 1 days "}, // back off a month that overshoots
        {{2019, 3, 3}, {2024, 6, 15}, " 5 years 3 months 12 days "},
        {{2024, 6, 15}, {2024, 6, 15}, " 0 years 0 months 0 days "},
        {{2000, 2, 29}, {2024, 2, 28}, " 23 years 11 months 30 days "},
        {{2024, 3, 10}, {2024, 1, 5}, " 0 years -3 months 26 days "}, // after today: negative numbers
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::GetAgeText(c.date, c.today), c.expected) << c.date.toString(Qt::ISODate).toStdString();
}

} // namespace
