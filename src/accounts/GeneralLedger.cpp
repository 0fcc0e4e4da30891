#include "accounts/GeneralLedger.h"

#include <QHash>
#include <algorithm>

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
    bool inPeriod = false;
};

QString textOf(const dao::Recordset& rs, int column)
{
    return rs.value(column).valueOr(QVariant()).toString();
}

// The account's rows from `from` up to `afterLast`, and the rows before `from` with a payment in the period;
// those from `periodFrom` on are marked as in the period, by the comparison the query itself makes, so a row falls
// on the same side as in a query of its own.
dao::Result<QList<Entry>> readEntries(dao::Database& db, const QString& account, QDate from, QDate periodFrom,
                                      QDate afterLast)
{
    const bool sales = isSalesAccount(account);
    const QString sql =
        sales ? QStringLiteral("SELECT [InvoiceNumber],[Date],[InvoiceNumber],[Name],[Total],0,[Date]>=? FROM "
                               "[tblInvoiceDetails] WHERE [Invisible]=? AND [AP-Account]=? AND [InvoiceStatus]=? "
                               "AND (([Date]>=? AND [Date]<?) OR ([Date]<? AND [InvoiceNumber]<>0 AND "
                               "[InvoiceNumber] IN (SELECT [InvoiceNumber] FROM [Income] WHERE [Date]>=? AND "
                               "[Date]<?))) ORDER BY [Date],[ID];")
              : QStringLiteral("SELECT [ID],[Date],[Reference],[Vendor],[TotalAmount],[Type],[Date]>=? FROM [Bill] "
                               "WHERE [AP-Account]=? AND (([Date]>=? AND [Date]<?) OR ([Date]<? AND [ID] IN (SELECT "
                               "[ID] FROM [Payments] WHERE [Date]>=? AND [Date]<?))) ORDER BY [Date],[ID];");
    const QVariantList params =
        sales ? QVariantList{periodFrom, false, account, true, from, afterLast, from, periodFrom, afterLast}
              : QVariantList{periodFrom, account, from, afterLast, from, periodFrom, afterLast};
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
        e.inPeriod = rs->value(6).valueOr(QVariant()).toInt() != 0;
        entries << e;
    }
    return entries;
}

// Adds the lines of one entry and its payments to the section.
void post(LedgerSection& s, const Entry& e, const QList<LedgerPayment>& payments)
{
    Currency sameDay;
    bool anySameDay = false;
    for (const LedgerPayment& p : payments) {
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
    for (const LedgerPayment& p : payments) {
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

LedgerReader::LedgerReader(dao::Database& db, const Period& period, QDate fiscalStart)
    : m_db(db), m_period(period), m_fiscalStart(fiscalStart)
{
}

dao::Result<const LedgerReader::PaymentsByKey*> LedgerReader::payments(bool sales)
{
    std::optional<PaymentsByKey>& read = sales ? m_invoiceReceipts : m_billPayments;
    if (read)
        return &*read;
    // Every payment up to the period's end; an account's rows take those of their own keys.
    const QString sql =
        sales ? QStringLiteral("SELECT [InvoiceNumber],[Date],[Reference],[Amount] FROM [Income] WHERE [Date]<? AND "
                               "[InvoiceNumber] IN (SELECT [InvoiceNumber] FROM [tblInvoiceDetails]) "
                               "ORDER BY [Date],[ID];")
              : QStringLiteral("SELECT p.[ID],p.[Date],p.[Reference],p.[Amount] FROM [Payments] p WHERE p.[Date]<? "
                               "AND p.[ID] IN (SELECT [ID] FROM [Bill]) ORDER BY p.[Date];");
    dao::Result<dao::Recordset> rs = m_db.openRecordset(sql, dao::RecordsetType::Snapshot, {m_period.to.addDays(1)});
    if (!rs)
        return rs.error();
    PaymentsByKey payments;
    for (; !rs->eof(); (void)rs->moveNext()) {
        payments[rs->value(0).valueOr(QVariant()).toLongLong()].append(
            LedgerPayment{rs->value(1).valueOr(QVariant()).toDate(), textOf(*rs, 2).trimmed(),
                          Currency::fromVariant(rs->value(3).valueOr(QVariant()))});
    }
    read = std::move(payments);
    return &*read;
}

dao::Result<std::optional<LedgerSection>> LedgerReader::read(const QString& account)
{
    // The rows from the fiscal year's start to the period make the opening balance; they come in the same query,
    // with the earlier rows paid on in the period.
    const bool opening = m_fiscalStart.isValid() && m_fiscalStart < m_period.from;
    dao::Result<QList<Entry>> entries =
        readEntries(m_db, account, opening ? m_fiscalStart : m_period.from, m_period.from, m_period.to.addDays(1));
    if (!entries)
        return entries.error();
    if (entries->isEmpty())
        return std::optional<LedgerSection>();
    dao::Result<const PaymentsByKey*> payments = this->payments(isSalesAccount(account));
    if (!payments)
        return payments.error();
    const PaymentsByKey& paid = **payments;

    // A row before the period adds what it still owed at the period's start to the opening balance, and its
    // payments in the period come among the period's rows by their dates, named by the row: the money paid or
    // received in the period is in its ledger whatever the date of its bill or invoice, as in the reports.
    LedgerSection early;
    QList<std::pair<LedgerPayment, QString>> earlierRowsPaid;
    for (const Entry& e : *entries) {
        if (e.inPeriod)
            continue;
        QList<LedgerPayment> before;
        for (const LedgerPayment& p : paid.value(e.key)) {
            if (p.date < m_period.from)
                before << p;
            else
                earlierRowsPaid << std::pair{p, e.name};
        }
        post(early, e, before);
    }
    std::stable_sort(earlierRowsPaid.begin(), earlierRowsPaid.end(),
                     [](const auto& a, const auto& b) { return a.first.date < b.first.date; });
    if (earlierRowsPaid.isEmpty() &&
        std::none_of(entries->cbegin(), entries->cend(), [](const Entry& e) { return e.inPeriod; }))
        return std::optional<LedgerSection>();

    LedgerSection section;
    section.account = account;
    section.opening = early.balance;
    section.balance = section.opening;
    auto next = earlierRowsPaid.cbegin();
    const auto postEarlierUntil = [&](std::optional<QDate> date) {
        for (; next != earlierRowsPaid.cend() && (!date || next->first.date < *date); ++next) {
            const LedgerPayment& p = next->first;
            section.creditTotal += p.amount;
            section.balance -= p.amount;
            section.lines << LedgerLine{p.date, p.reference, next->second, {}, p.amount, section.balance};
        }
    };
    for (const Entry& e : *entries) {
        if (!e.inPeriod)
            continue;
        postEarlierUntil(e.date);
        post(section, e, paid.value(e.key));
    }
    postEarlierUntil(std::nullopt);
    return std::optional<LedgerSection>(std::move(section));
}

dao::Result<std::optional<LedgerSection>> readLedger(dao::Database& db, const QString& account, const Period& period,
                                                     QDate fiscalStart)
{
    return LedgerReader(db, period, fiscalStart).read(account);
}

} // namespace accounts
