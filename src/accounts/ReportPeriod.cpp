/*
 * Turns the choices of a report window into first and last days, both included. A FiscalCalendar
 * holds only the starting month; its list entries are texts that yearOf and quarterOf later read
 * back, so the starting year must stay in an entry's first four characters. periodFor sends each
 * option to the calendar, to monthPeriod or to plain date arithmetic. The fiscal-start functions
 * at the end do not use the calendar and know only January and July.
 */
#include "accounts/ReportPeriod.h"

#include <array>

namespace accounts {

namespace {

constexpr std::array<const char*, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};

// Gives 1 to 12: " july " is trimmed, matches at index 6 and returns 7.
std::optional<int> monthOfName(const QString& text)
{
    const QString name = text.trimmed();
    for (int i = 0; i < 12; ++i) {
        if (name.compare(QLatin1String(kMonthNames[i]), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String(kMonthAbbreviations[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return std::nullopt;
}

// "2024/2025" gives 2024. An empty text fails the conversion, and "99" is refused as being below
// 100.
std::optional<int> leadingYear(const QString& entry)
{
    bool ok = false;
    const int year = entry.left(4).toInt(&ok);
    if (!ok || year < 100)
        return std::nullopt;
    return year;
}

} // namespace

FiscalCalendar::FiscalCalendar(const QString& fiscalMonth) : m_startMonth(monthOfName(fiscalMonth).value_or(1)) {}

// With a July start and today 15 March 2025, month 3 is before 7, so the last year starts in 2024.
// From 2022 the list is "2022/2023", "2023/2024", "2024/2025".
QStringList FiscalCalendar::yearEntries(int startYear, QDate today) const
{
    // The last entry is the financial year that holds today.
    const int lastStart = today.month() >= m_startMonth ? today.year() : today.year() - 1;
    QStringList entries;
    int year = startYear;
    // The test comes after the first entry, so a startYear later than the current financial year
    // still gives one entry.
    do {
        entries << (m_startMonth == 1 ? QString::number(year) : QStringLiteral("%1/%2").arg(year).arg(year + 1));
        ++year;
    } while (year <= lastStart);
    return entries;
}

// The remainder wraps the list past December: a July start begins at index 6, and its seventh
// entry is (6 + 6) % 12 = 0, "Jan".
QStringList FiscalCalendar::monthEntries() const
{
    QStringList months;
    for (int i = 0; i < 12; ++i)
        months << QLatin1String(kMonthAbbreviations[(m_startMonth - 1 + i) % 12]);
    return months;
}

// For "2024/2025" and a July start this is 1 July 2024 to 30 June 2025. Stepping a year on and a
// day back gets the month's length and leap years right.
std::optional<Period> FiscalCalendar::yearOf(const QString& entry) const
{
    const std::optional<int> year = leadingYear(entry);
    if (!year)
        return std::nullopt;
    const QDate from(*year, m_startMonth, 1);
    return Period{from, from.addYears(1).addDays(-1)};
}

// Quarter 3 of "2024/2025" with a July start begins six months on: 1 January to 31 March 2025.
std::optional<Period> FiscalCalendar::quarterOf(const QString& entry, int quarter) const
{
    const std::optional<Period> year = yearOf(entry);
    if (!year || quarter < 1 || quarter > 4)
        return std::nullopt;
    const QDate from = year->from.addMonths(3 * (quarter - 1));
    return Period{from, from.addMonths(3).addDays(-1)};
}

// The abbreviation must match exactly, case included, as monthEntries writes it. "Feb" in 2024
// ends on the 29th.
std::optional<Period> monthPeriod(const QString& monthAbbreviation, int year)
{
    for (int i = 0; i < 12; ++i) {
        if (monthAbbreviation == QLatin1String(kMonthAbbreviations[i]) && year > 0) {
            const QDate from(year, i + 1, 1);
            return Period{from, from.addMonths(1).addDays(-1)};
        }
    }
    return std::nullopt;
}

std::optional<Period> periodFor(PeriodOption option, const PeriodChoice& choice, const FiscalCalendar& calendar,
                                QDate today)
{
    switch (option) {
    case PeriodOption::Month:
        return monthPeriod(choice.monthEntry, choice.year);
    case PeriodOption::FinancialYear:
        return calendar.yearOf(choice.finYearEntry);
    case PeriodOption::User:
        return std::nullopt;
    case PeriodOption::Today:
        return Period{today, today};
    // Both ends count, so on 10 March 2025 the span starts on 10 March 2024. A day the target
    // month lacks becomes its last day: 29 February goes back to 28 February.
    case PeriodOption::OneYear:
        return Period{today.addYears(-1), today};
    case PeriodOption::TwoYears:
        return Period{today.addYears(-2), today};
    case PeriodOption::SixMonths:
        return Period{today.addMonths(-6), today};
    case PeriodOption::FirstQuarter:
        return calendar.quarterOf(choice.finYearEntry, 1);
    case PeriodOption::SecondQuarter:
        return calendar.quarterOf(choice.finYearEntry, 2);
    case PeriodOption::ThirdQuarter:
        return calendar.quarterOf(choice.finYearEntry, 3);
    case PeriodOption::LastQuarter:
        return calendar.quarterOf(choice.finYearEntry, 4);
    case PeriodOption::All:
        return Period{QDate(1994, 7, 1), today};
    }
    return std::nullopt;
}

Period everythingUntil(QDate today)
{
    return Period{QDate(1900, 1, 1), today};
}

// The empty month is tested before the date, so Unset is reported even for an invalid date. The
// text is not trimmed and abbreviations are not accepted. The bare returns mean Known with a null
// start, which stops the asking in GetFiscalYearStart.
FiscalStart fiscalYearStartFor(QDate date, const QString& fiscalMonth)
{
    const QString month = fiscalMonth.toUpper();
    if (month.isEmpty())
        return FiscalStart{FiscalStartState::Unset, {}};
    if (!date.isValid())
        return {};
    if (month == QLatin1String("JANUARY"))
        return FiscalStart{FiscalStartState::Known, QDate(date.year(), 1, 1)};
    // 30 June 2025 belongs to the year from 1 July 2024, and 1 July 2025 starts the next one.
    if (month == QLatin1String("JULY"))
        return FiscalStart{FiscalStartState::Known, QDate(date.month() <= 6 ? date.year() - 1 : date.year(), 7, 1)};
    return {};
}

QString fiscalStartText(QDate start)
{
    return start.isValid() ? start.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

// The month is read again on each pass, so a month entered in the setup takes effect at once. If
// it is still empty after the setup closes, the question comes again until the user says No.
QString GetFiscalYearStart(QDate date, const FiscalStartSeams& seams)
{
    for (;;) {
        const FiscalStart start = fiscalYearStartFor(date, seams.readFiscalMonth());
        if (start.state == FiscalStartState::Known)
            return fiscalStartText(start.start);
        if (!seams.askToEnter())
            return {};
        seams.openSetup();
    }
}

} // namespace accounts
