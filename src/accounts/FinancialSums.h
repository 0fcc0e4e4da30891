#pragma once

#include "accounts/Money.h"
#include "accounts/ReportPeriod.h"
#include "platform/dao/Dao.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The sums of the three financial reports, read from ACCOUNTS.MDB before anything is printed, so a failing
// query never leaves half a report. Every period is whole calendar days, both ends included, whatever time of
// day a stored value carries. The year column runs from the fiscal-year start to the period's last day.
namespace accounts {

// A period amount and a year amount.
struct Amounts
{
    Currency period;
    Currency year;
    friend bool operator==(const Amounts&, const Amounts&) = default;
};

// One printed line: an empty amount prints no cell.
struct ReportLine
{
    QString label;
    QString type; // the account type of the expense report; empty elsewhere
    std::optional<Currency> period;
    std::optional<Currency> year;
    friend bool operator==(const ReportLine&, const ReportLine&) = default;
};

// The first day of the fiscal year that holds `from`, the month read as the report selection reads it (any case,
// full or abbreviated); an empty or unknown month gives 1 January.
[[nodiscard]] QDate fiscalYearStart(QDate from, const QString& fiscalMonth);

// The Setup row's values the reports use; a missing row leaves both taxes off and the year in January.
struct ReportSetup
{
    bool firstTax = false;
    bool secondTax = false;
    QString firstTaxName;
    QString secondTaxName;
    QString fiscalMonth;
};
[[nodiscard]] dao::Result<ReportSetup> readReportSetup(dao::Database& db);

// The expense report: a line per account by name (only amounts above zero print and count in the totals); the
// income report: one "Income" line of every income row.
struct IncomeExpenseSums
{
    QList<ReportLine> lines;
    Amounts totals;
};
[[nodiscard]] dao::Result<IncomeExpenseSums> sumIncomeExpense(dao::Database& db, bool expenseReport,
                                                              const Period& period, QDate yearStart);

// The profit and loss statement. Invoices and bills count each payment on the day it was made, in both variants:
// the trading variant changes only the page's title and the purchases line's label.
struct ProfitAndLossSums
{
    Amounts sales;
    Amounts serviceSales;
    std::optional<Amounts> firstReceivable; // while the tax is in use
    std::optional<Amounts> secondReceivable;
    Amounts totalSales;
    QList<ReportLine> otherIncome; // every amount printed
    Amounts costOfGoods;
    Amounts totalIncome;
    Amounts profit;
    QList<ReportLine> expenses; // amounts above zero only
    std::optional<ReportLine> firstPayable;
    std::optional<ReportLine> secondPayable;
    Amounts totalExpenses;
    Amounts net;
};
[[nodiscard]] dao::Result<ProfitAndLossSums> sumProfitAndLoss(dao::Database& db, const Period& period, QDate yearStart,
                                                              const ReportSetup& setup);

// The payroll deductions: each name with its rows slot by slot.
struct DeductionRow
{
    QDate date;
    Currency amount;
};
struct DeductionSlot
{
    int slot = 0; // 1 to 10
    QList<DeductionRow> rows;
    Currency runningTotal; // the name's total up to this slot's last row
};
struct DeductionName
{
    QString name;
    QList<DeductionSlot> slots;
    Currency total;
};
struct DeductionSums
{
    QList<DeductionName> names;
    Currency grandTotal;
};
// Names match without regard to case or trailing blanks (the first spelling read is shown) and come in
// ascending order; a slot's rows come by date.
[[nodiscard]] dao::Result<DeductionSums> sumDeductions(dao::Database& db, const Period& period);

} // namespace accounts
