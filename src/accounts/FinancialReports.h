#pragma once

#include "accounts/ReportPeriod.h"
#include "print/reports/ReportEnv.h"

#include <QString>

// The three financial reports of the report selection window. Each reads its sums first (FinancialSums) and
// prints only when they are all read: a failure shows one message and starts no job. Each job ends in the
// preview; nothing happens when no printer is ready.
namespace accounts {

// The expense report (per account, paid bills by the day they were paid) or the income report (every income
// row), with a period and a year-to-date column; millimetres.
void PrintIncomeExpenseReport(bool expenseReport, const Period& period,
                              const printing::ReportEnv& env = printing::defaultReportEnv());

// The profit and loss statement; `fromText` and `toText` are the dates as the user typed them, for the title.
// The trading variant counts expense bills by the day they were paid instead of every bill by its date.
void PrintProfitAndLoss(const Period& period, bool trading, const QString& fromText, const QString& toText,
                        const printing::ReportEnv& env = printing::defaultReportEnv());

// The payroll deductions of the income rows of the period, name by name, 48 lines a page.
void PrintDeductionsReport(const Period& period, const printing::ReportEnv& env = printing::defaultReportEnv());

} // namespace accounts
