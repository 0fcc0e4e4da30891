#pragma once

#include "accounts/Money.h"
#include "accounts/ReportPeriod.h"
#include "platform/dao/Dao.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The general ledger of an account: its bills (or, for the sales accounts, its invoices) in a period, each
// followed by the payments made on it up to the period's end, and the payments made in the period on its earlier
// rows, among the rows by their dates; with a running balance that starts at the account's balance from the
// fiscal-year start to the day before the period, and what the earlier rows paid on in the period still owed then.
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

// A payment on a bill, or a receipt on an invoice.
struct LedgerPayment
{
    QDate date;
    QString reference;
    Currency amount;
};

// Reads the sections of the accounts of one ledger: the payments of the bills and the receipts of the invoices
// up to the period's end are each read once for all of its accounts.
class LedgerReader
{
public:
    // `fiscalStart` is the first day of the fiscal year (a null date or one not before the period counts no row
    // of the year before the period in the opening balance).
    LedgerReader(dao::Database& db, const Period& period, QDate fiscalStart);

    // The section of one account; no value when the account has no row and no payment in the period.
    [[nodiscard]] dao::Result<std::optional<LedgerSection>> read(const QString& account);

private:
    using PaymentsByKey = QHash<qint64, QList<LedgerPayment>>;
    [[nodiscard]] dao::Result<const PaymentsByKey*> payments(bool sales);

    dao::Database& m_db;
    Period m_period;
    QDate m_fiscalStart;
    std::optional<PaymentsByKey> m_billPayments;    // by bill ID
    std::optional<PaymentsByKey> m_invoiceReceipts; // by invoice number
};

// The section of one account, as LedgerReader reads it.
[[nodiscard]] dao::Result<std::optional<LedgerSection>> readLedger(dao::Database& db, const QString& account,
                                                                   const Period& period, QDate fiscalStart);

} // namespace accounts
