#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The periods of the accounts reports: financial years, months, quarters and spans ending today. Dates are
// built as calendar dates and only written as texts at the end, so the day-month order of the system does not
// change which days a period covers.
namespace accounts {

struct Period
{
    QDate from;
    QDate to;
    friend bool operator==(const Period&, const Period&) = default;
};

// The period options of the report selection, by their index in the window.
enum class PeriodOption {
    Month = 0,
    FinancialYear = 1,
    User = 2,
    Today = 3,
    OneYear = 4,
    TwoYears = 5,
    SixMonths = 6,
    LastQuarter = 7,
    ThirdQuarter = 8,
    SecondQuarter = 9,
    FirstQuarter = 10,
    All = 11,
};

// The financial year as the Setup row's FiscalMonth names it: any month name, full or abbreviated, in any case,
// the year starting on its 1st. Empty or unknown names start it in January.
class FiscalCalendar
{
public:
    explicit FiscalCalendar(const QString& fiscalMonth);
    [[nodiscard]] int startMonth() const { return m_startMonth; }

    // The entries of the financial-year list from `startYear` to the year that holds `today`: "2024/2025" for a
    // year across two calendar years, "2025" for one that starts in January. At least one entry.
    [[nodiscard]] QStringList yearEntries(int startYear, QDate today) const;
    // The month abbreviations from the first month of the financial year.
    [[nodiscard]] QStringList monthEntries() const;
    // The financial year of an entry (its first four characters name the starting year).
    [[nodiscard]] std::optional<Period> yearOf(const QString& entry) const;
    // Quarter 1 to 4 of the financial year of an entry.
    [[nodiscard]] std::optional<Period> quarterOf(const QString& entry, int quarter) const;

private:
    int m_startMonth = 1;
};

// The month of an abbreviation ("Jan" .. "Dec") in a year; none for another text.
[[nodiscard]] std::optional<Period> monthPeriod(const QString& monthAbbreviation, int year);

// The period an option sets by itself from the window's lists and today; none for User (the typed dates stay)
// and for an option whose list has no usable choice.
struct PeriodChoice
{
    QString finYearEntry; // the financial-year list's text
    QString monthEntry;   // the month list's text
    int year = 0;         // the calendar-year list's choice, 0 for none
};
[[nodiscard]] std::optional<Period> periodFor(PeriodOption option, const PeriodChoice& choice,
                                              const FiscalCalendar& calendar, QDate today);
// A double-click on any option: from 1 January 1900 to today.
[[nodiscard]] Period everythingUntil(QDate today);

// The first day of the fiscal year that holds `date` for the FiscalMonth text, read in any case: January and July
// have one; an empty text asks the user (no value), any other month gives an empty start (a null date).
enum class FiscalStartState {
    Known,
    Unset,
};
struct FiscalStart
{
    FiscalStartState state = FiscalStartState::Known;
    QDate start; // null when the month names no start
};
[[nodiscard]] FiscalStart fiscalYearStartFor(QDate date, const QString& fiscalMonth);
// The start as the text "dd-mm-yyyy", "" for none.
[[nodiscard]] QString fiscalStartText(QDate start);

// The fiscal-year start of a date, asking while FiscalMonth is empty: `readFiscalMonth` reads the Setup row,
// `askToEnter` puts the question (true for Yes), and `openSetup` shows the settings on the fiscal month. No gives
// "", as does a month that names no start.
struct FiscalStartSeams
{
    std::function<QString()> readFiscalMonth;
    std::function<bool()> askToEnter;
    std::function<void()> openSetup;
};
[[nodiscard]] QString GetFiscalYearStart(QDate date, const FiscalStartSeams& seams);

} // namespace accounts
