#include "accounts/GeneralLedger.h"

#include <QHash>

namespace accounts {

namespace {

struct Entry
{
    qint64 key = 0;
    QDate date;
    QString reference;
    QString name;
    Currency amount;
    bool credit = false;
};

struct Payment
{
    QDate date;
    QString reference;
    Currency amount;
};

using PaymentsByKey = QHash<qint64, QList<Payment>>;

QString textOf(const dao::Recordset& rs, int column)
{
    return rs.value(column).valueOr(QVariant()).toString();
}

dao::Result<QList<Entry>> readEntries(dao::Database& db, const QString& account, QDate from, QDate afterLast)
{
    const bool sales = isSalesAccount(account);
    const QString sql =
        sales ? QStringLiteral("SELECT [InvoiceNumber],[Date],[InvoiceNumber],[Name],[Total],0 FROM "
                               "[tblInvoiceDetails] WHERE [Invisible]=? AND [AP-Account]=? AND [InvoiceStatus]=? "
                               "AND [Date]>=? AND [Date]<? ORDER BY [Date],[ID];")
              : QStringLiteral("SELECT [ID],[Date],[Reference],[Vendor],[TotalAmount],[Type] FROM [Bill] WHERE "
                               "[AP-Account]=? AND [Date]>=? AND [Date]<? ORDER BY [Date],[ID];");
    const QVariantList params =
        sales ? QVariantList{false, account, true, from, afterLast} : QVariantList{account, from, afterLast};
    dao::Result<dao::Recordset> rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs)
        return rs.error();
    QList<Entry> entries;
    entries.reserve(rs->recordCount());
    for (; !rs->eof(); (void)rs->moveNext()) {
        Entry e;
        e.key = rs->value(0).valueOr(QVariant()).toLongLong();
        e.date = rs->value(1).valueOr(QVariant()).toDate();
        e.reference = textOf(*rs, 2).trimmed();
        e.name = textOf(*rs, 3).trimmed();
        e.amount = Currency::fromVariant(rs->value(4).valueOr(QVariant()));
        e.credit = rs->value(5).valueOr(QVariant()).toInt() != 0 || e.amount < Currency();
        if (e.credit && e.amount < Currency())
            e.amount = -e.amount;
        entries << e;
    }
    return entries;
}

// Every payment of the account's rows up to the day before `afterLast`, read once.
dao::Result<PaymentsByKey> readPayments(dao::Database& db, const QString& account, QDate afterLast)
{
    const QString sql =
        isSalesAccount(account)
            ? QStringLiteral("SELECT [InvoiceNumber],[Date],[Reference],[Amount] FROM [Income] WHERE [Date]<? AND "
                             "[InvoiceNumber] IN (SELECT [InvoiceNumber] FROM [tblInvoiceDetails] WHERE "
                             "[AP-Account]=?) ORDER BY [Date],[ID];")
            : QStringLiteral("SELECT p.[ID],p.[Date],p.[Reference],p.[Amount] FROM [Payments] p WHERE p.[Date]<? "
                             "AND p.[ID] IN (SELECT [ID] FROM [Bill] WHERE [AP-Account]=?) ORDER BY p.[Date];");
    dao::Result<dao::Recordset> rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, {afterLast, account});
    if (!rs)
        return rs.error();
    PaymentsByKey payments;
    for (; !rs->eof(); (void)rs->moveNext()) {
        payments[rs->value(0).valueOr(QVariant()).toLongLong()].append(
            Payment{rs->value(1).valueOr(QVariant()).toDate(), textOf(*rs, 2).trimmed(),
                    Currency::fromVariant(rs->value(3).valueOr(QVariant()))});
    }
    return payments;
}

// Adds the lines of one entry and its payments to the section.
void post(LedgerSection& s, const Entry& e, const QList<Payment>& payments)
{
    Currency sameDay;
    bool anySameDay = false;
    for (const Payment& p : payments) {
        if (p.date == e.date) {
            sameDay += p.amount;
            anySameDay = true;
        }
    }
    LedgerLine line{e.date, e.reference, e.name, {}, {}, {}};
    if (e.credit) {
        s.creditTotal += e.amount;
        s.balance -= e.amount;
        line.credit = e.amount;
        line.balance = s.balance;
        s.lines << line;
        if (anySameDay) {
            s.creditTotal += sameDay;
            s.balance -= sameDay;
            s.lines << LedgerLine{e.date, {}, {}, {}, sameDay, s.balance};
        }
    } else {
        s.debitTotal += e.amount;
        s.balance += e.amount - sameDay;
        s.creditTotal += sameDay;
        line.debit = e.amount;
        line.credit = sameDay;
        line.balance = s.balance;
        s.lines << line;
    }
    for (const Payment& p : payments) {
        if (p.date == e.date)
            continue;
        s.creditTotal += p.amount;
        s.balance -= p.amount;
        s.lines << LedgerLine{p.date, p.reference, {}, {}, p.amount, s.balance};
    }
}

} // namespace

bool isSalesAccount(const QString& account)
{
    // "Sales" is where the invoice window books an ordinary invoice.
    return account == QLatin1String("Sales") || account == QLatin1String("Sales - Retail Sales") ||
           account == QLatin1String("Sales - Service and Repairs");
}

dao::Result<std::optional<LedgerSection>> readLedger(dao::Database& db, const QString& account, const Period& period,
                                                     QDate fiscalStart)
{
    const QDate afterLast = period.to.addDays(1);
    dao::Result<QList<Entry>> entries = readEntries(db, account, period.from, afterLast);
    if (!entries)
        return entries.error();
    if (entries->isEmpty())
        return std::optional<LedgerSection>();
    dao::Result<PaymentsByKey> payments = readPayments(db, account, afterLast);
    if (!payments)
        return payments.error();

    LedgerSection section;
    section.account = account;
    if (fiscalStart.isValid() && fiscalStart < period.from) {
        dao::Result<QList<Entry>> before = readEntries(db, account, fiscalStart, period.from);
        if (!before)
            return before.error();
        LedgerSection opening;
        for (const Entry& e : *before) {
            QList<Payment> paid;
            for (const Payment& p : payments->value(e.key))
                if (p.date < period.from)
                    paid << p;
            post(opening, e, paid);
        }
        section.opening = opening.balance;
    }
    section.balance = section.opening;
    for (const Entry& e : *entries)
        post(section, e, payments->value(e.key));
    return std::optional<LedgerSection>(std::move(section));
}

} // namespace accounts
