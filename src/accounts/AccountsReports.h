#pragma once

#include "accounts/Money.h"
#include "accounts/ReportPeriod.h"
#include "print/reports/ReportEnv.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace accounts {

// One receipt: date, number in red, who paid, the sum in words and in figures, the reference, a signature line
// for the Setup row's trading name, with its logo at the top left. The job ends in the preview.
void PrintReceipt(const QString& receiptDate, const QString& receiptNumber, Currency amount, const QString& payer,
                  const QString& reference, const printing::ReportEnv& env = printing::defaultReportEnv());

// The general ledger of one account, or with `allAccounts` of every name of `accountNames` (empty names and
// accounts without rows are skipped), from the fiscal-year start asked once through `fiscal`. "No Records" when
// nothing is printed.
void PrintGeneralLedger(const QString& account, const Period& period, bool allAccounts, const QStringList& accountNames,
                        const FiscalStartSeams& fiscal, const printing::ReportEnv& env = printing::defaultReportEnv());

} // namespace accounts
