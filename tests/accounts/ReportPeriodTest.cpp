/*
 * Checks how report periods follow from a fiscal calendar, a chosen option and a given day.
 * FiscalCalendar turns a month name into the year and month lists and into the dates of a year,
 * periodFor builds on it to give a span or nothing, and GetFiscalYearStart finds the start of the
 * year holding a date, asking for the month if none is stored. The day is passed in, not read from
 * the clock, so the results do not change with time.
 */
#include "accounts/ReportPeriod.h"

#include <gtest/gtest.h>

namespace {

using accounts::FiscalCalendar;
using accounts::Period;
using accounts::PeriodChoice;
using accounts::PeriodOption;

// Both ends belong to the period, so a single day has the same date twice.
Period span(int y1, int m1, int d1, int y2, int m2, int d2)
{
    return Period{QDate(y1, m1, d1), QDate(y2, m2, d2)};
}

TEST(ReportPeriodTest, FinancialYearListEndsWithTheYearThatHoldsToday)
{
    const FiscalCalendar july(QStringLiteral("July"));
    // In March 2026 the July year that began in 2025 is still running, so the list goes from 2002
    // to 2025: 24 entries. By September the next year has begun and the list is one longer.
    const QStringList march = july.yearEntries(2002, QDate(2026, 3, 15));
    EXPECT_EQ(march.first(), QStringLiteral("2002/2003"));
    EXPECT_EQ(march.last(), QStringLiteral("2025/2026"));
    EXPECT_EQ(march.size(), 24);
    EXPECT_EQ(july.yearOf(march.last()), span(2025, 7, 1, 2026, 6, 30));
    EXPECT_EQ(july.yearEntries(2002, QDate(2026, 9, 15)).last(), QStringLiteral("2026/2027"));
    EXPECT_EQ(july.monthEntries().first(), QStringLiteral("Jul"));
    EXPECT_EQ(july.monthEntries().last(), QStringLiteral("Jun"));

    // January, a lower-case name and an empty month all give calendar years, months from January.
    for (const char* name : {"January", "", "jan", "nonsense"}) {
        // A name that is no month falls back to January too, so a bad setting still gives usable
        // years. Calendar years are listed as a single number, not as a pair.
        const FiscalCalendar calendar{QString::fromLatin1(name)};
        const QStringList entries = calendar.yearEntries(2025, QDate(2026, 3, 15));
        EXPECT_EQ(entries, (QStringList{QStringLiteral("2025"), QStringLiteral("2026")})) << name;
        EXPECT_EQ(calendar.monthEntries().first(), QStringLiteral("Jan")) << name;
        EXPECT_EQ(calendar.yearOf(QStringLiteral("2025")), span(2025, 1, 1, 2025, 12, 31)) << name;
    }
    // "july" in small letters still starts in July; April starts its years on 1 April.
    EXPECT_EQ(FiscalCalendar(QStringLiteral("july")).yearOf(QStringLiteral("2024/2025")),
              span(2024, 7, 1, 2025, 6, 30));
    const FiscalCalendar april(QStringLiteral("APRIL"));
    // 31 March is the last day of the April year, so the year that began in 2025 still holds it
    // and is the only entry.
    EXPECT_EQ(april.yearEntries(2025, QDate(2026, 3, 31)), QStringList{QStringLiteral("2025/2026")});
    EXPECT_EQ(april.yearOf(QStringLiteral("2025/2026")), span(2025, 4, 1, 2026, 3, 31));
    // A start year after the year that holds today still gives one entry.
    EXPECT_EQ(july.yearEntries(2026, QDate(2026, 3, 15)), QStringList{QStringLiteral("2026/2027")});
}

TEST(ReportPeriodTest, EachOptionSetsItsCalendarDates)
{
    const QDate today(2026, 3, 15);
    const FiscalCalendar july(QStringLiteral("July"));
    const FiscalCalendar january(QStringLiteral("January"));
    // The fields are the financial year entry, the month entry and the year for the month. Month
    // uses the last two and ignores the financial year: 2024 is a leap year, hence 29 February,
    // even though the entry says 2025/2026.
    const PeriodChoice fy{QStringLiteral("2025/2026"), QStringLiteral("Feb"), 2024};
    struct Case
    {
        PeriodOption option;
        // A pointer lets each case pick one of the two calendars above, which must outlive the
        // table.
        const FiscalCalendar* calendar;
        PeriodChoice choice;
        // No value means the option sets no dates: the user's own dates, a month without a year,
        // an unknown month name, or a quarter without a financial year.
        std::optional<Period> expected;
    };
    // Quarters count from the start of the fiscal year, not from January. For July 2025/2026 the
    // first is July to September 2025, and the third already lies in 2026, January to March. The
    // options that look back keep today's day of the month as their start, so six months before 15
    // March 2026 is 15 September 2025.
    const Case cases[] = {
        {PeriodOption::Month, &july, fy, span(2024, 2, 1, 2024, 2, 29)},
        {PeriodOption::Month, &july, {fy.finYearEntry, QStringLiteral("Feb"), 2025}, span(2025, 2, 1, 2025, 2, 28)},
        {PeriodOption::Month, &july, {fy.finYearEntry, QStringLiteral("Dec"), 2025}, span(2025, 12, 1, 2025, 12, 31)},
        {PeriodOption::Month, &july, {fy.finYearEntry, QStringLiteral("Feb"), 0}, std::nullopt},
        {PeriodOption::Month, &july, {fy.finYearEntry, QStringLiteral("Fév"), 2025}, std::nullopt},
        {PeriodOption::FinancialYear, &july, fy, span(2025, 7, 1, 2026, 6, 30)},
        {PeriodOption::FinancialYear, &january, {QStringLiteral("2025"), {}, 0}, span(2025, 1, 1, 2025, 12, 31)},
        {PeriodOption::User, &july, fy, std::nullopt},
        {PeriodOption::Today, &july, fy, span(2026, 3, 15, 2026, 3, 15)},
        {PeriodOption::OneYear, &july, fy, span(2025, 3, 15, 2026, 3, 15)},
        {PeriodOption::TwoYears, &july, fy, span(2024, 3, 15, 2026, 3, 15)},
        {PeriodOption::SixMonths, &july, fy, span(2025, 9, 15, 2026, 3, 15)},
        {PeriodOption::FirstQuarter, &july, fy, span(2025, 7, 1, 2025, 9, 30)},
        {PeriodOption::SecondQuarter, &july, fy, span(2025, 10, 1, 2025, 12, 31)},
        {PeriodOption::ThirdQuarter, &july, fy, span(2026, 1, 1, 2026, 3, 31)},
        {PeriodOption::LastQuarter, &july, fy, span(2026, 4, 1, 2026, 6, 30)},
        {PeriodOption::FirstQuarter, &january, {QStringLiteral("2025"), {}, 0}, span(2025, 1, 1, 2025, 3, 31)},
        {PeriodOption::LastQuarter, &january, {QStringLiteral("2025"), {}, 0}, span(2025, 10, 1, 2025, 12, 31)},
        {PeriodOption::FirstQuarter, &july, {QString(), {}, 0}, std::nullopt},
        {PeriodOption::All, &july, fy, span(1994, 7, 1, 2026, 3, 15)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accounts::periodFor(c.option, c.choice, *c.calendar, today), c.expected)
            << static_cast<int>(c.option) << " " << c.choice.monthEntry.toStdString() << c.choice.year;
    }
    // Six months back from the last day of a long month lands on the last day of the short one.
    EXPECT_EQ(accounts::periodFor(PeriodOption::SixMonths, fy, july, QDate(2026, 8, 31)),
              span(2026, 2, 28, 2026, 8, 31));
    // This span opens in 1900, far earlier than the 1994 start expected of the All option.
    EXPECT_EQ(accounts::everythingUntil(today), span(1900, 1, 1, 2026, 3, 15));
}

TEST(ReportPeriodTest, FiscalYearStartAsksWhileTheMonthIsEmpty)
{
    struct Case
    {
        const char* month;
        QDate date;
        const char* start;
    };
    // 30 June 2004 is the last day of the year begun on 1 July 2003, and one day later the new
    // year starts. A month other than July or January gives empty text, and since the setting is
    // not empty, no question is asked.
    const Case cases[] = {
        {"July", QDate(2004, 6, 30), "01-07-2003"},     {"July", QDate(2004, 7, 1), "01-07-2004"},
        {"july", QDate(2004, 6, 15), "01-07-2003"},     {"January", QDate(2004, 6, 15), "01-01-2004"},
        {"JANUARY", QDate(2004, 12, 31), "01-01-2004"}, {"March", QDate(2004, 6, 15), ""},
    };
    for (const Case& c : cases) {
        int asked = 0;
        // The three callbacks read the stored month, ask whether to enter one, and open the
        // settings. Here the question would be answered Yes, so the count of zero shows that a
        // filled month skips it.
        const accounts::FiscalStartSeams seams{[&] { return QString::fromLatin1(c.month); },
                                               [&] {
                                                   ++asked;
                                                   return true;
                                               },
                                               [] {}};
        EXPECT_EQ(accounts::GetFiscalYearStart(c.date, seams), QString::fromLatin1(c.start)) << c.month;
        EXPECT_EQ(asked, 0) << c.month;
    }

    // Empty, answered No: "" after one question, the settings not opened.
    int asked = 0;
    int opened = 0;
    // Captured by reference, so a month entered while the settings are open is seen at the next
    // read.
    QString month;
    const accounts::FiscalStartSeams no{[&] { return month; },
                                        [&] {
                                            ++asked;
                                            return false;
                                        },
                                        [&] { ++opened; }};
    EXPECT_EQ(accounts::GetFiscalYearStart(QDate(2004, 6, 15), no), QString());
    EXPECT_EQ(asked, 1);
    // Answering No must end the call at once; opening the settings anyway would go against the
    // answer.
    EXPECT_EQ(opened, 0);

    // Empty, answered Yes twice: the settings open until a month is entered, then it is read again.
    asked = 0;
    // Only asked is set back, because opened is still 0 from the run above. Both counters are
    // captured by reference and shared by the two sets of callbacks.
    const accounts::FiscalStartSeams yes{[&] { return month; },
                                         [&] {
                                             ++asked;
                                             return true;
                                         },
                                         [&] {
                                             // The first opening leaves the month empty, as if the
                                             // user closed the settings without an entry, so the
                                             // question comes again. The second enters July, and
                                             // 15 June 2004 then falls in the year from 1 July
                                             // 2003. Without this the month would stay empty and
                                             // the loop would not end.
                                             if (++opened == 2)
                                                 month = QStringLiteral("July");
                                         }};
    EXPECT_EQ(accounts::GetFiscalYearStart(QDate(2004, 6, 15), yes), QStringLiteral("01-07-2003"));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(opened, 2);
}

} // namespace
