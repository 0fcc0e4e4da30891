/*
 * Pins down the date functions of the vb namespace with tables of calls and expected results:
 * building dates from parts, adding and counting intervals, weekdays, stored text, serial numbers
 * and locale order. The at() helper builds moments through vb::makeDate, and text() turns a result
 * into its stored text, so comparisons made through it also lean on vb::toStoredText. Input that
 * yields no date, such as an unknown interval or a year outside 100 to 9999, is expected to give
 * an empty optional, which the tables write as a null date.
 */
#include "platform/VbRuntime.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return vb::makeDate(QDate(y, m, d), QTime(h, n, s));
}

// An empty optional becomes "(no date)". A null QDateTime passed in is wrapped as a present value
// instead, so it shows whatever toStoredText makes of it, which is expected to be the empty
// string.
std::string text(const std::optional<QDateTime>& value)
{
    return value ? vb::toStoredText(*value).toStdString() : "(no date)";
}

TEST(VbDate, DateSerialCarriesMonthsAndDaysBothWays)
{
    struct Case
    {
        int year, month, day;
        QDate expected; // null: no value
    };
    // Month 0 is December of the year before and day 0 the last day of the month before, so (2005,
    // 0, 0) goes to December 2004 and then back to 30 November. Years 0 to 29 mean 2000 to 2029
    // and 30 to 99 mean 1930 to 1999. That reading comes before the carry: (99, 13, 1) is month 13
    // of 1999, so January 2000. The limits apply to the carried result, which is why (100, 0, 1)
    // has no value. The largest int values must not overflow on the way.
    const Case cases[] = {
        {2005, 1, 31, {2005, 1, 31}},
        {2005, 13, 1, {2006, 1, 1}},
        {2005, 25, 1, {2007, 1, 1}},
        {2005, 0, 1, {2004, 12, 1}},
        {2005, -1, 1, {2004, 11, 1}},
        {2005, -12, 1, {2003, 12, 1}},
        {2005, 3, 0, {2005, 2, 28}},
        {2004, 3, 0, {2004, 2, 29}},
        {2005, 1, 0, {2004, 12, 31}},
        {2005, 1, -1, {2004, 12, 30}},
        {2005, 2, 29, {2005, 3, 1}},
        {2005, 12, 32, {2006, 1, 1}},
        {2005, 1, 400, {2006, 2, 4}},
        {2005, 0, 0, {2004, 11, 30}},
        {0, 1, 1, {2000, 1, 1}},
        {29, 6, 15, {2029, 6, 15}},
        {30, 6, 15, {1930, 6, 15}},
        {99, 12, 31, {1999, 12, 31}},
        {99, 13, 1, {2000, 1, 1}},
        {100, 1, 1, {100, 1, 1}},
        {9999, 12, 31, {9999, 12, 31}},
        {10000, 1, 1, {}},
        {9999, 13, 1, {}},
        {100, 0, 1, {}},
        {-1, 1, 1, {}},
        {2005, 1, 2147483647, {}},
        {2147483647, 2147483647, 1, {}},
    };
    for (const Case& c : cases) {
        const auto result = vb::DateSerial(c.year, c.month, c.day);
        const QString label = QStringLiteral("DateSerial(%1, %2, %3)").arg(c.year).arg(c.month).arg(c.day);
        if (c.expected.isNull()) {
            EXPECT_FALSE(result.has_value()) << label.toStdString();
        } else {
            // value_or keeps a missing result from throwing: it turns into an empty string and
            // fails the comparison with the label shown.
            EXPECT_EQ(result.value_or(QDate()).toString(Qt::ISODate).toStdString(),
                      c.expected.toString(Qt::ISODate).toStdString())
                << label.toStdString();
        }
    }
}

TEST(VbDate, TimeSerialCarriesIntoDays)
{
    // A time alone is a moment on the zero day, 30 December 1899. Hour 25 therefore lands on the
    // 31st, and second -1 on the 29th.
    EXPECT_EQ(text(vb::TimeSerial(14, 30, 15)), "1899-12-30 14:30:15");
    EXPECT_EQ(text(vb::TimeSerial(25, 0, 0)), "1899-12-31 01:00:00");
    EXPECT_EQ(text(vb::TimeSerial(12, -15, 0)), "1899-12-30 11:45:00");
    EXPECT_EQ(text(vb::TimeSerial(0, 0, -1)), "1899-12-29 23:59:59");
}

TEST(VbDate, DateAddKeepsTheDayOrTakesTheMonthEnd)
{
    struct Case
    {
        const char* interval;
        std::int64_t number;
        QDateTime from, expected; // expected null: no value
    };
    // Month steps clamp to the last day of the target month: 31 January plus 13 months is February
    // 2006, so the 28th. A quarter is three months and clamps too, from 30 November to 28
    // February. 365 days from 1 January 2004 stop at 31 December because 2004 is a leap year. The
    // count is 64 bits wide, and 1 << 40 months must give no value rather than wrap into a valid
    // date.
    const Case cases[] = {
        {"m", 1, at(2005, 1, 31), at(2005, 2, 28)},
        {"m", 1, at(2004, 1, 31), at(2004, 2, 29)},
        {"m", 1, at(2005, 3, 31, 9, 15), at(2005, 4, 30, 9, 15)},
        {"m", -1, at(2005, 3, 31), at(2005, 2, 28)},
        {"m", 13, at(2005, 1, 31), at(2006, 2, 28)},
        {"m", -14, at(2005, 1, 15), at(2003, 11, 15)},
        {"M", 1, at(2005, 8, 31), at(2005, 9, 30)},
        {"yyyy", 1, at(2000, 2, 29), at(2001, 2, 28)},
        {"yyyy", 4, at(2000, 2, 29), at(2004, 2, 29)},
        {"q", 1, at(2005, 11, 30), at(2006, 2, 28)},
        {"d", -1, at(2005, 3, 1), at(2005, 2, 28)},
        {"d", 365, at(2004, 1, 1), at(2004, 12, 31)},
        {"ww", 2, at(2005, 12, 25), at(2006, 1, 8)},
        {"h", 25, at(2005, 1, 1, 10), at(2005, 1, 2, 11)},
        {"n", -30, at(2005, 1, 1, 0, 10), at(2004, 12, 31, 23, 40)},
        {"s", 86401, at(2005, 1, 1), at(2005, 1, 2, 0, 0, 1)},
        {"yyyy", 1, at(9999, 6, 1), {}},
        {"d", -1, at(100, 1, 1), {}},
        {"m", std::int64_t{1} << 40, at(2005, 1, 1), {}},
        {"x", 1, at(2005, 1, 1), {}},
        {"", 1, at(2005, 1, 1), {}},
    };
    for (const Case& c : cases) {
        const auto result = vb::DateAdd(QString::fromLatin1(c.interval), c.number, c.from);
        const std::string label = QStringLiteral("DateAdd(%1, %2, %3)")
                                      .arg(QLatin1String(c.interval))
                                      .arg(c.number)
                                      .arg(vb::toStoredText(c.from))
                                      .toStdString();
        // The null check must come first, because text() writes a null expected date as "" and a
        // missing result as "(no date)", which would not match.
        if (c.expected.isNull()) {
            EXPECT_FALSE(result.has_value()) << label;
        } else {
            EXPECT_EQ(text(result), text(c.expected)) << label;
        }
    }
}

TEST(VbDate, DateDiffCountsBoundariesCrossed)
{
    struct Case
    {
        const char* interval;
        QDateTime first, second;
        std::int64_t expected;
    };
    // What counts is the boundaries passed, not the time elapsed: 23:00 to 01:00 is one day, and
    // 31 December to 1 January one year. A second date before the first gives a negative count.
    // "w" differs from "ww": it counts whole spans of seven days, so the 13 days from 1 to 14
    // January give 1, while "ww" counts the week starts passed.
    const Case cases[] = {
        {"d", at(2005, 1, 1, 23), at(2005, 1, 2, 1), 1},
        {"d", at(2005, 1, 2, 1), at(2005, 1, 1, 23), -1},
        {"d", at(2005, 1, 1, 0), at(2005, 1, 1, 23, 59), 0},
        {"d", at(2004, 2, 1), at(2004, 3, 1), 29},
        {"m", at(2005, 1, 31), at(2005, 2, 1), 1},
        {"m", at(2005, 3, 1), at(2004, 12, 31), -3},
        {"yyyy", at(2005, 12, 31), at(2006, 1, 1), 1},
        {"q", at(2005, 3, 31), at(2005, 4, 1), 1},
        {"w", at(2005, 1, 1), at(2005, 1, 14), 1},
        {"ww", at(2005, 1, 1), at(2005, 1, 2), 1}, // Saturday to Sunday crosses a week start
        {"ww", at(2005, 1, 2), at(2005, 1, 8), 0},
        {"h", at(2005, 1, 1, 10, 59), at(2005, 1, 1, 11, 0), 1},
        {"n", at(2005, 1, 1, 10, 0, 59), at(2005, 1, 1, 10, 1, 0), 1},
        {"s", at(2005, 1, 1), at(2005, 1, 2), 86400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::DateDiff(QString::fromLatin1(c.interval), c.first, c.second), c.expected)
            << c.interval << " " << vb::toStoredText(c.first).toStdString() << " "
            << vb::toStoredText(c.second).toStdString();
    }
    // Weeks starting on Monday: Sunday 2 January to Monday 3 January crosses one.
    EXPECT_EQ(vb::DateDiff(u"ww", at(2005, 1, 2), at(2005, 1, 3), 2), 1);
    // With weeks starting on Monday, Saturday and Sunday lie in the same week, so the pair that
    // gave 1 in the table gives 0 here.
    EXPECT_EQ(vb::DateDiff(u"ww", at(2005, 1, 1), at(2005, 1, 2), 2), 0);
    EXPECT_FALSE(vb::DateDiff(u"fortnight", at(2005, 1, 1), at(2005, 1, 2)).has_value());
}

TEST(VbDate, WeekdayCountsFromSundayOrTheGivenDay)
{
    // Three consecutive days around a week start, so a shift by one in the numbering shows up.
    const QDate saturday(2005, 1, 1);
    const QDate sunday(2005, 1, 2);
    const QDate monday(2005, 1, 3);
    EXPECT_EQ(vb::Weekday(sunday), 1);
    EXPECT_EQ(vb::Weekday(monday), 2);
    EXPECT_EQ(vb::Weekday(saturday), 7);
    // The second argument names the day that counts as 1, with 1 for Sunday up to 7 for Saturday.
    // From Monday on, Sunday is the seventh day.
    EXPECT_EQ(vb::Weekday(monday, 2), 1);
    EXPECT_EQ(vb::Weekday(sunday, 2), 7);
    EXPECT_EQ(vb::Weekday(saturday, 7), 1);
    // 9 is outside 1 to 7 and counts as Sunday. Wrapped round to 2 it would mean Monday, and the
    // result would be 7.
    EXPECT_EQ(vb::Weekday(sunday, 9), 1);
    // 0: the locale's first day of the week.
    EXPECT_EQ(vb::Weekday(monday, 0, QLocale(QStringLiteral("en_GB"))), 1);
    EXPECT_EQ(vb::Weekday(sunday, 0, QLocale(QStringLiteral("en_US"))), 1);
}

TEST(VbDate, StoredTextRoundTripsAndRejectsOtherShapes)
{
    EXPECT_EQ(text(at(2005, 3, 7, 9, 5, 1)), "2005-03-07 09:05:01");
    // The year is padded to four digits.
    EXPECT_EQ(text(at(100, 1, 1)), "0100-01-01 00:00:00");
    EXPECT_EQ(text(vb::timeValue(QTime(14, 30))), "1899-12-30 14:30:00");
    EXPECT_EQ(text(QDateTime()), "");

    EXPECT_EQ(text(vb::fromStoredText(u"2005-03-07 09:05:01")), "2005-03-07 09:05:01");
    EXPECT_EQ(text(vb::fromStoredText(u"2005-03-07")), "2005-03-07 00:00:00");
    EXPECT_EQ(text(vb::fromStoredText(u"4501-01-01 00:00:00")), "4501-01-01 00:00:00");
    // The shape is strict: two-digit months and days, dashes, one space before the time, seconds
    // present and nothing after them. The fields must also form a real date and time, from year
    // 100 on. "+005" has the right width and would pass a plain integer parse, so the sign needs
    // its own refusal.
    for (const char16_t* bad : {u"", u"2005-3-07 09:05:01", u"2005-03-07T09:05:01", u"2005-02-30 00:00:00",
                                u"2005-01-01 24:00:00", u"2005-01-01 00:60:00", u"0099-12-31 00:00:00", u"2005/03/07",
                                u"2005-03-07 09:05", u"+005-03-07", u"2005-03-07 09:05:01 "}) {
        EXPECT_FALSE(vb::fromStoredText(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    }
    // The low marker and 1 January 4501 both stand for "no date". fromStoredText still reads the
    // latter as an ordinary date, so a caller has to ask isNoDate separately.
    EXPECT_TRUE(vb::isNoDate(vb::kNoDateLow));
    EXPECT_TRUE(vb::isNoDate(QDate(4501, 1, 1)));
    EXPECT_FALSE(vb::isNoDate(QDate(1900, 1, 2)));
}

TEST(VbDate, SerialNumbersCountDaysFromTheZeroDay)
{
    struct Case
    {
        double serial;
        QDateTime date;
    };
    // The whole part counts days and the fraction is the time of day: 1.5 is noon on 31 December
    // 1899. For -1.25 the day is the 29th and the quarter runs forward to 06:00; plain subtraction
    // would give 18:00 on the 28th. The loop checks both directions, so toSerial has to follow the
    // same rule.
    const Case cases[] = {
        {0.0, at(1899, 12, 30)},         {1.5, at(1899, 12, 31, 12)}, {2.0, at(1900, 1, 1)},
        {-1.25, at(1899, 12, 29, 6)}, // before the zero day the time still runs forward
        {38000.75, at(2004, 1, 14, 18)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(vb::fromSerial(c.serial)), text(c.date)) << c.serial;
        EXPECT_DOUBLE_EQ(vb::toSerial(c.date), c.serial);
    }
    // A billion days runs far past year 9999, and NaN is no day at all; both give no value.
    EXPECT_FALSE(vb::fromSerial(1.0e9).has_value());
    EXPECT_FALSE(vb::fromSerial(std::nan("")).has_value());
}

TEST(VbDate, WallClockIgnoresTheZoneOfItsInput)
{
    // 02:30 on this day was skipped by the change to summer time in Central Europe. A conversion
    // through a local zone could move it, so the fields have to be taken over as they stand.
    const QDateTime elsewhere(QDate(2005, 3, 27), QTime(2, 30), Qt::OffsetFromUTC, -5 * 3600);
    EXPECT_EQ(vb::wallClock(elsewhere), at(2005, 3, 27, 2, 30));
    EXPECT_EQ(text(elsewhere), "2005-03-27 02:30:00");
    EXPECT_EQ(text(vb::DateAdd(u"d", 1, elsewhere)), "2005-03-28 02:30:00");
}

TEST(VbDate, LocaleOrderAndSeparators)
{
    struct Case
    {
        const char* locale;
        vb::DayOrder order;
        const char* dateSeparator;
        const char* timeSeparator;
    };
    // Finnish uses "." for both separators, which shows that the time separator is really taken
    // from the locale and not fixed to ":".
    const Case cases[] = {
        {"en_GB", vb::DayOrder::DayFirst, "/", ":"},
        {"en_AU", vb::DayOrder::DayFirst, "/", ":"},
        {"en_US", vb::DayOrder::MonthFirst, "/", ":"},
        {"de_DE", vb::DayOrder::DayFirst, ".", ":"},
        {"fi_FI", vb::DayOrder::DayFirst, ".", "."},
        // The C locale writes its short date with a month name ("d MMM yyyy"): numeric dates keep "/".
        {"C", vb::DayOrder::DayFirst, "/", ":"},
    };
    for (const Case& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(vb::dayOrder(locale), c.order) << c.locale;
        EXPECT_EQ(vb::dateSeparator(locale).toStdString(), c.dateSeparator) << c.locale;
        EXPECT_EQ(vb::timeSeparator(locale).toStdString(), c.timeSeparator) << c.locale;
    }
}

} // namespace
