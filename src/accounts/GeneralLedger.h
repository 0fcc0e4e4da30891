#pragma once

#include "accounts/Money.h"
#include "accounts/ReportPeriod.h"
#include "platform/dao/Dao.h"

#include <QList>
#include <QString>
#include <optional>

// The general ledger of an account: its bills (or, for the sales accounts, its invoices) in a period, each
// followed by the payments made on it up to the period's end, with a running balance that starts at the
// account's balance from the fiscal-year start to the day before the period.
namespace accounts {

struct LedgerLine
{
    QDate date;
    QString reference;
    QString name;
    std::optional<Currency> debit;
    std::optional<Currency> credit;
    Currency balance;
};

struct LedgerSection
{
    QString account;
    Currency opening;
    QList<LedgerLine> lines;
    Currency debitTotal;
    Currency creditTotal;
    Currency balance;
};

// Whether the account lists invoices instead of bills: the accounts invoices are booked to, "Sales",
// "Sales - Retail Sales" and "Sales - Service and Repairs" (case counts).
[[nodiscard]] bool isSalesAccount(const QString& account);

// The section of one account; no value when the account has no row in the period. `fiscalStart` is the first
// day of the fiscal year (a null date or one not before the period gives an opening balance of 0).
[[nodiscard]] dao::Result<std::optional<LedgerSection>> readLedger(dao::Database& db, const QString& account,
                                                                   const Period& period, QDate fiscalStart);

} // namespace accounts
