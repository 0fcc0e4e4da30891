#include "accounts/FinancialSums.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <array>

namespace accounts {

namespace {

QVariant valueAt(const dao::Recordset& rs, int column)
{
    return rs.value(column).valueOr(QVariant());
}

Currency moneyAt(const dao::Recordset& rs, int column)
{
    return Currency::fromVariant(valueAt(rs, column));
}

// Account names match as the engine compares them.
QString nameKey(const QString& name)
{
    return name.toLower();
}

std::optional<Currency> aboveZero(Currency amount)
{
    return amount > Currency() ? std::optional<Currency>(amount) : std::nullopt;
}

// A line with the amounts above zero, none when neither is; the printed amounts go into `totals`.
std::optional<ReportLine> positiveLine(const QString& label, const QString& type, Currency period, Currency year,
                                       Amounts& totals)
{
    ReportLine line{label, type, aboveZero(period), aboveZero(year)};
    if (!line.period && !line.year)
        return std::nullopt;
    totals.period += line.period.value_or(Currency());
    totals.year += line.year.value_or(Currency());
    return line;
}

// Money paid on the bills of the fiscal year to the period's end by account, on the day it was paid.
struct BillSums
{
    Amounts amount;
    Amounts firstTax;
    Amounts secondTax;
};
using BillSumsByAccount = QHash<QString, BillSums>;

// `part` of `whole` times `amount`, to whole cents, half away from zero.
Currency shareOf(Currency amount, Currency part, Currency whole)
{
    if (whole.isZero())
        return Currency();
    const __int128 product = static_cast<__int128>(amount.units()) * part.units();
    const __int128 cents = static_cast<__int128>(whole.units()) * 100;
    __int128 q = product / cents;
    const __int128 r = product % cents;
    if (r != 0 && (r < 0 ? -r : r) * 2 >= (cents < 0 ? -cents : cents))
        q += ((product < 0) != (cents < 0)) ? -1 : 1;
    return Currency::fromCents(static_cast<std::int64_t>(q));
}

// Each payment on a bill counts on its day with its share of the bill's amount and taxes: the shares of what was
// paid up to and before it, so they add up to the bill's own figures once its total is paid, and never more (a
// vehicle bill lowered below what was paid on it). What the payments leave of a bill marked paid is paid on the
// day it was marked (a bill marked paid with no payment rows). A credit, and a bill of no total above zero, count
// whole on the day they were marked paid, as a bill without payments does.
dao::Result<BillSumsByAccount> paidBillSums(dao::Database& db, const Period& period, QDate yearStart)
{
    const QDate afterLast = period.to.addDays(1);
    dao::Result<dao::Recordset> bills = db.openRecordset(
        QStringLiteral("SELECT [ID],[AP-Account],COALESCE([Type],0),[Paid],[DatePaid],[Amount],[GST],[OtherTax],"
                       "[TotalAmount] FROM [Bill] WHERE ([Paid]<>0 AND [DatePaid]>=? AND [DatePaid]<?) OR "
                       "(COALESCE([Type],0)=0 AND [TotalAmount]>0 AND [ID] IN (SELECT [ID] FROM [Payments] WHERE "
                       "[Date]>=? AND [Date]<?));"),
        dao::RecordsetType::Snapshot, {yearStart, afterLast, yearStart, afterLast});
    if (!bills)
        return bills.error();
    struct Bill
    {
        QString account;
        bool byPayments = false;
        bool paid = false;
        QVariant datePaid;
        std::array<Currency, 3> parts; // amount, first tax, second tax
        Currency total;
    };
    QHash<qint64, Bill> byId;
    QList<qint64> order;
    for (; !bills->eof(); (void)bills->moveNext()) {
        Bill b;
        const bool credit = valueAt(*bills, 2).toInt() != 0;
        b.account = nameKey(valueAt(*bills, 1).toString());
        b.paid = valueAt(*bills, 3).toBool();
        b.datePaid = valueAt(*bills, 4);
        for (int i = 0; i < 3; ++i) {
            const Currency amount = moneyAt(*bills, 5 + i);
            b.parts[static_cast<std::size_t>(i)] = credit && amount > Currency() ? -amount : amount;
        }
        b.total = moneyAt(*bills, 8);
        b.byPayments = !credit && b.total > Currency();
        const qint64 id = valueAt(*bills, 0).toLongLong();
        byId.insert(id, b);
        order << id;
    }
    QHash<qint64, QList<std::pair<QDate, Currency>>> payments;
    if (std::any_of(byId.cbegin(), byId.cend(), [](const Bill& b) { return b.byPayments; })) {
        // Every payment of those bills, those before the year too: a payment's shares follow what was paid
        // before it.
        dao::Result<dao::Recordset> rs =
            db.openRecordset(QStringLiteral("SELECT [ID],[Date],[Amount] FROM [Payments] WHERE [Date]<? ORDER BY "
                                            "[Date];"),
                             dao::RecordsetType::Snapshot, {afterLast});
        if (!rs)
            return rs.error();
        for (; !rs->eof(); (void)rs->moveNext()) {
            const qint64 id = valueAt(*rs, 0).toLongLong();
            if (const auto it = byId.constFind(id); it != byId.cend() && it->byPayments)
                payments[id].append({valueAt(*rs, 1).toDate(), moneyAt(*rs, 2)});
        }
    }
    BillSumsByAccount sums;
    const auto add = [&](const QString& account, QDate date, const std::array<Currency, 3>& parts) {
        if (date < yearStart || date >= afterLast)
            return;
        BillSums& s = sums[account];
        Amounts* const to[] = {&s.amount, &s.firstTax, &s.secondTax};
        for (std::size_t i = 0; i < 3; ++i) {
            to[i]->year += parts[i];
            if (date >= period.from)
                to[i]->period += parts[i];
        }
    };
    for (const qint64 id : std::as_const(order)) {
        const Bill& b = byId[id];
        const bool marked = b.paid && !b.datePaid.isNull();
        if (!b.byPayments) {
            if (marked)
                add(b.account, b.datePaid.toDate(), b.parts);
            continue;
        }
        QList<std::pair<QDate, Currency>> paid = payments.value(id);
        Currency sum;
        for (const auto& p : std::as_const(paid))
            sum += p.second;
        if (marked && sum < b.total)
            paid << std::pair{b.datePaid.toDate(), b.total - sum};
        Currency paidSoFar;
        Currency before;
        for (const auto& [date, amount] : std::as_const(paid)) {
            paidSoFar += amount;
            const Currency after = std::min(paidSoFar, b.total);
            std::array<Currency, 3> parts;
            for (std::size_t i = 0; i < 3; ++i)
                parts[i] = shareOf(b.parts[i], after, b.total) - shareOf(b.parts[i], before, b.total);
            before = after;
            add(b.account, date, parts);
        }
    }
    return sums;
}

// Accounts other than expenses count only rows dated 1 January 1900, the date that stands for none: per account
// the paid bills, every bill (both without credits) and the income rows of that day.
struct NoDateSums
{
    Currency paidBills;
    Currency bills;
    Currency income;
};

dao::Result<QHash<QString, NoDateSums>> noDateSums(dao::Database& db)
{
    const QDate day(1900, 1, 1);
    const QVariantList range{day, day.addDays(1)};
    QHash<QString, NoDateSums> sums;
    dao::Result<dao::Recordset> bills = db.openRecordset(
        QStringLiteral("SELECT [AP-Account],SUM(CASE WHEN [Paid]<>0 THEN [Amount] ELSE 0 END),SUM([Amount]) "
                       "FROM [Bill] WHERE COALESCE([Type],0)=0 AND [Date]>=? AND [Date]<? GROUP BY [AP-Account];"),
        dao::RecordsetType::Snapshot, range);
    if (!bills)
        return bills.error();
    for (; !bills->eof(); (void)bills->moveNext()) {
        NoDateSums& s = sums[nameKey(valueAt(*bills, 0).toString())];
        s.paidBills += moneyAt(*bills, 1);
        s.bills += moneyAt(*bills, 2);
    }
    dao::Result<dao::Recordset> income =
        db.openRecordset(QStringLiteral("SELECT [AP-Account],SUM([Amount]) FROM [Income] WHERE [Date]>=? AND "
                                        "[Date]<? GROUP BY [AP-Account];"),
                         dao::RecordsetType::Snapshot, range);
    if (!income)
        return income.error();
    for (; !income->eof(); (void)income->moveNext())
        sums[nameKey(valueAt(*income, 0).toString())].income += moneyAt(*income, 1);
    return sums;
}

// The petty cash book, a table the user may have made: the period's payments and the year's deposits and
// payments, each negated; zero without the table.
struct PettyCash
{
    Currency periodPayments;
    Currency yearDeposits;
    Currency yearPayments;
};

dao::Result<PettyCash> pettyCash(dao::Database& db, const Period& period, QDate yearStart)
{
    const QString table = QStringLiteral("tblPettyCashAccount");
    if (!db.fieldNames(table))
        return PettyCash{};
    dao::Result<dao::Recordset> rs = db.openRecordset(
        QStringLiteral("SELECT SUM(CASE WHEN [Date]>=? THEN [Payment] ELSE 0 END)*-1,SUM([Deposit])*-1,"
                       "SUM([Payment])*-1 FROM [tblPettyCashAccount] WHERE [Date]>=? AND [Date]<?;"),
        dao::RecordsetType::Snapshot, {period.from, yearStart, period.to.addDays(1)});
    if (!rs)
        return rs.error();
    if (rs->eof())
        return PettyCash{};
    return PettyCash{moneyAt(*rs, 0), moneyAt(*rs, 1), moneyAt(*rs, 2)};
}

// Money received on an invoice in the fiscal year to the period's end: one receipt a payment (an Income row
// bearing its number), with the share of the invoice's taxes it carries. What a paid invoice's payments leave
// of its Total (one marked paid with no payment rows) is received on the day it was marked paid; a credit is
// one receipt of its whole Total on that day. Amounts of a credit are sizes; the caller takes them off.
struct SalesReceipt
{
    QDate date;
    Currency amount;
    Currency firstTax;
    Currency secondTax;
    bool credit = false;
    bool service = false;
};

dao::Result<QList<SalesReceipt>> salesReceipts(dao::Database& db, QDate yearStart, QDate afterLast)
{
    // The documents that took money in the year, by a payment or by being marked paid.
    dao::Result<dao::Recordset> docs = db.openRecordset(
        QStringLiteral("SELECT [InvoiceNumber],[DatePaid],[Total],[ItemGST],[OtherGST],[ItemProvTax],[OtherTax],"
                       "[TaxSystem],[Credit],[ServiceInvoice],[Paid] FROM [tblInvoiceDetails] WHERE [Include]<>0 AND "
                       "[Invisible]=0 AND [InvoiceStatus]<>0 AND (([Paid]<>0 AND [DatePaid]>=? AND [DatePaid]<?) OR "
                       "([Credit]=0 AND [InvoiceNumber]<>0 AND [InvoiceNumber] IN (SELECT [InvoiceNumber] FROM "
                       "[Income] WHERE [Date]>=? AND [Date]<?))) ORDER BY [ID];"),
        dao::RecordsetType::Snapshot, {yearStart, afterLast, yearStart, afterLast});
    if (!docs)
        return docs.error();
    struct Doc
    {
        qint64 number = 0;
        QVariant datePaid;
        Currency total;
        Currency first;
        Currency second;
        bool credit = false;
        bool service = false;
        bool paid = false;
    };
    QList<Doc> list;
    QHash<qint64, QList<std::pair<QDate, Currency>>> payments;
    for (; !docs->eof(); (void)docs->moveNext()) {
        Doc d;
        d.number = valueAt(*docs, 0).toLongLong();
        d.datePaid = valueAt(*docs, 1);
        d.credit = valueAt(*docs, 8).toBool();
        const auto size = [&](int column) {
            const Currency amount = moneyAt(*docs, column);
            return d.credit && amount < Currency() ? -amount : amount;
        };
        const bool taxed = valueAt(*docs, 7).toString().trimmed().compare(QLatin1String("G"), Qt::CaseInsensitive) == 0;
        d.total = size(2);
        d.first = taxed ? size(3) + size(4) : Currency();
        d.second = taxed ? size(5) + size(6) : Currency();
        d.service = valueAt(*docs, 9).toBool();
        d.paid = valueAt(*docs, 10).toBool();
        if (!d.credit)
            payments.insert(d.number, {});
        list << d;
    }
    if (!payments.isEmpty()) {
        // Every payment of those documents, those before the year too: a receipt's share of the taxes follows
        // what was received before it.
        dao::Result<dao::Recordset> rs = db.openRecordset(
            QStringLiteral("SELECT [InvoiceNumber],[Date],[Amount] FROM [Income] WHERE [InvoiceNumber]<>0 AND "
                           "[Date]<? ORDER BY [Date],[ID];"),
            dao::RecordsetType::Snapshot, {afterLast});
        if (!rs)
            return rs.error();
        for (; !rs->eof(); (void)rs->moveNext()) {
            const auto it = payments.find(valueAt(*rs, 0).toLongLong());
            if (it != payments.end())
                it->append({valueAt(*rs, 1).toDate(), moneyAt(*rs, 2)});
        }
    }
    QList<SalesReceipt> receipts;
    for (const Doc& d : list) {
        const bool paidInYear =
            d.paid && !d.datePaid.isNull() && d.datePaid.toDate() >= yearStart && d.datePaid.toDate() < afterLast;
        if (d.credit) {
            if (paidInYear)
                receipts << SalesReceipt{d.datePaid.toDate(), d.total, d.first, d.second, true, d.service};
            continue;
        }
        QList<std::pair<QDate, Currency>> received = payments.value(d.number);
        Currency sum;
        for (const auto& p : received)
            sum += p.second;
        if (d.paid && !d.datePaid.isNull() && sum < d.total)
            received << std::pair{d.datePaid.toDate(), d.total - sum};
        Currency before;
        for (const auto& [date, amount] : received) {
            const Currency after = before + amount;
            // The shares of what was received up to and before this payment: the shares of all the payments
            // add up to the taxes exactly once the whole Total is in.
            const Currency first = shareOf(d.first, after, d.total) - shareOf(d.first, before, d.total);
            const Currency second = shareOf(d.second, after, d.total) - shareOf(d.second, before, d.total);
            before = after;
            if (date >= yearStart && date < afterLast)
                receipts << SalesReceipt{date, amount, first, second, false, d.service};
        }
    }
    return receipts;
}

struct AccountRow
{
    QString name;
    QString type;
};

dao::Result<QList<AccountRow>> readAccounts(dao::Database& db, const QString& sql, const QVariantList& params = {})
{
    dao::Result<dao::Recordset> rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs)
        return rs.error();
    QList<AccountRow> rows;
    for (; !rs->eof(); (void)rs->moveNext())
        rows << AccountRow{valueAt(*rs, 0).toString(), valueAt(*rs, 1).toString()};
    return rows;
}

dao::Result<IncomeExpenseSums> sumIncome(dao::Database& db, const Period& period, QDate yearStart)
{
    dao::Result<dao::Recordset> rs = db.openRecordset(
        QStringLiteral("SELECT SUM(CASE WHEN [Date]>=? THEN [Amount] ELSE 0 END),SUM([Amount]) FROM [Income] "
                       "WHERE [Date]>=? AND [Date]<?;"),
        dao::RecordsetType::Snapshot, {period.from, yearStart, period.to.addDays(1)});
    if (!rs)
        return rs.error();
    IncomeExpenseSums sums;
    if (!rs->eof()) {
        if (std::optional<ReportLine> line =
                positiveLine(QStringLiteral("Income"), {}, moneyAt(*rs, 0), moneyAt(*rs, 1), sums.totals))
            sums.lines << *line;
    }
    return sums;
}

} // namespace

QDate fiscalYearStart(QDate from, const QString& fiscalMonth)
{
    const QDate start(from.year(), FiscalCalendar(fiscalMonth).startMonth(), 1);
    return start > from ? start.addYears(-1) : start;
}

dao::Result<ReportSetup> readReportSetup(dao::Database& db)
{
    dao::Result<dao::Recordset> rs =
        db.openRecordset(QStringLiteral("SELECT [GST],[PST],[TAXNAME1],[TAXNAME2],[FiscalMonth] FROM [Setup];"),
                         dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.error();
    ReportSetup setup;
    if (!rs->eof()) {
        setup.firstTax = valueAt(*rs, 0).toBool();
        setup.secondTax = valueAt(*rs, 1).toBool();
        setup.firstTaxName = valueAt(*rs, 2).toString();
        setup.secondTaxName = valueAt(*rs, 3).toString();
        setup.fiscalMonth = valueAt(*rs, 4).toString();
    }
    return setup;
}

dao::Result<IncomeExpenseSums> sumIncomeExpense(dao::Database& db, bool expenseReport, const Period& period,
                                                QDate yearStart)
{
    if (!expenseReport)
        return sumIncome(db, period, yearStart);
    dao::Result<QList<AccountRow>> accounts =
        readAccounts(db, QStringLiteral("SELECT [Name],[Type] FROM [Accounts] ORDER BY [Name];"));
    if (!accounts)
        return accounts.error();
    dao::Result<BillSumsByAccount> paid = paidBillSums(db, period, yearStart);
    if (!paid)
        return paid.error();
    dao::Result<QHash<QString, NoDateSums>> noDate = noDateSums(db);
    if (!noDate)
        return noDate.error();
    std::optional<PettyCash> petty;

    IncomeExpenseSums sums;
    for (const AccountRow& account : *accounts) {
        const QString key = nameKey(account.name);
        const NoDateSums none = noDate->value(key);
        Currency periodSum;
        Currency yearSum;
        Currency yearAmount;
        if (account.type == QLatin1String("Expense") && account.name == QLatin1String("Petty Cash Account")) {
            if (!petty) {
                dao::Result<PettyCash> read = pettyCash(db, period, yearStart);
                if (!read)
                    return read.error();
                petty = *read;
            }
            periodSum = petty->periodPayments;
            yearSum = petty->yearPayments;
            yearAmount = petty->yearDeposits - petty->yearPayments;
        } else {
            if (account.type == QLatin1String("Expense")) {
                const Amounts amount = paid->value(key).amount;
                periodSum = amount.period;
                yearSum = amount.year;
            } else if (account.type == QLatin1String("Income")) {
                periodSum = yearSum = none.income;
            } else if (account.type == QLatin1String("Liability")) {
                periodSum = none.paidBills;
                yearSum = none.bills;
            } else {
                periodSum = yearSum = none.paidBills;
            }
            yearAmount = yearSum;
        }
        ReportLine line{account.name, account.type, std::nullopt, std::nullopt};
        if (periodSum <= Currency() && yearSum <= Currency())
            continue;
        if (periodSum > Currency()) {
            line.period = periodSum;
            sums.totals.period += periodSum;
        }
        if (yearSum > Currency()) {
            line.year = yearAmount;
            sums.totals.year += yearAmount;
        }
        sums.lines << line;
    }
    return sums;
}

dao::Result<ProfitAndLossSums> sumProfitAndLoss(dao::Database& db, const Period& period, QDate yearStart,
                                                const ReportSetup& setup)
{
    const QDate afterLast = period.to.addDays(1);
    ProfitAndLossSums sums;

    // Sales: the money received on each finalised, included, visible invoice, on the day it was received, so a
    // part payment counts in the period it came in, as in the income report and the ledger. Each receipt carries
    // its share of the invoice's taxes to the receivable lines while they are in use, so the sales lines and the
    // receivables together make up what was received; a credit counts against them, whole, on the day it was
    // marked paid.
    dao::Result<QList<SalesReceipt>> receipts = salesReceipts(db, yearStart, afterLast);
    if (!receipts)
        return receipts.error();
    Amounts firstReceivable;
    Amounts secondReceivable;
    for (const SalesReceipt& r : *receipts) {
        const bool inPeriod = r.date >= period.from;
        const Currency first = setup.firstTax ? r.firstTax : Currency();
        const Currency second = setup.secondTax ? r.secondTax : Currency();
        const auto add = [&](Amounts& to, Currency amount) {
            const Currency value = r.credit ? -amount : amount;
            to.year += value;
            if (inPeriod)
                to.period += value;
        };
        add(r.service ? sums.serviceSales : sums.sales, r.amount - first - second);
        add(firstReceivable, first);
        add(secondReceivable, second);
    }
    if (setup.firstTax)
        sums.firstReceivable = firstReceivable;
    if (setup.secondTax)
        sums.secondReceivable = secondReceivable;
    for (const Amounts& a : {sums.sales, sums.serviceSales, firstReceivable, secondReceivable}) {
        sums.totalSales.period += a.period;
        sums.totalSales.year += a.year;
    }

    // Other income: the income accounts' own rows, not invoice payments (those are in sales), by account over
    // the year, so an account with rows only before the period still shows its year amount.
    dao::Result<dao::Recordset> other = db.openRecordset(
        QStringLiteral("SELECT [AP-Account],SUM(CASE WHEN [Date]>=? THEN [Amount] ELSE 0 END),SUM([Amount]) "
                       "FROM [Income] WHERE [AccountType]=? AND COALESCE([InvoiceNumber],0)=0 AND [Date]>=? AND "
                       "[Date]<? GROUP BY [AP-Account] ORDER BY [AP-Account];"),
        dao::RecordsetType::Snapshot, {period.from, QStringLiteral("Income"), yearStart, afterLast});
    if (!other)
        return other.error();
    sums.totalIncome = sums.totalSales;
    for (; !other->eof(); (void)other->moveNext()) {
        const Currency p = moneyAt(*other, 1);
        const Currency y = moneyAt(*other, 2);
        sums.otherIncome << ReportLine{valueAt(*other, 0).toString(), {}, p, y};
        sums.totalIncome.period += p;
        sums.totalIncome.year += y;
    }

    dao::Result<BillSumsByAccount> paid = paidBillSums(db, period, yearStart);
    if (!paid)
        return paid.error();
    sums.costOfGoods = paid->value(nameKey(QStringLiteral("Purchases"))).amount;
    sums.profit = {sums.totalIncome.period - sums.costOfGoods.period, sums.totalIncome.year - sums.costOfGoods.year};

    dao::Result<QList<AccountRow>> accounts =
        readAccounts(db, QStringLiteral("SELECT [Name],[Type] FROM [Accounts] WHERE [Type]=? ORDER BY [Name];"),
                     {QStringLiteral("Expense")});
    if (!accounts)
        return accounts.error();
    // Both variants count a bill's payments on the days they were made, as the invoices count theirs and as the
    // expense report and the tax payable lines count bills: by the bill's own date, an unpaid bill would count and
    // a bill paid across a year end would stand in the year it was dated in one report and split in another.
    for (const AccountRow& account : *accounts) {
        const Amounts a = paid->value(nameKey(account.name)).amount;
        if (std::optional<ReportLine> line = positiveLine(account.name, {}, a.period, a.year, sums.totalExpenses))
            sums.expenses << *line;
    }
    Amounts firstPayable;
    Amounts secondPayable;
    for (const BillSums& s : *paid) {
        firstPayable.period += s.firstTax.period;
        firstPayable.year += s.firstTax.year;
        secondPayable.period += s.secondTax.period;
        secondPayable.year += s.secondTax.year;
    }
    if (setup.firstTax)
        sums.firstPayable = positiveLine(setup.firstTaxName + QStringLiteral(" - Payable"), {}, firstPayable.period,
                                         firstPayable.year, sums.totalExpenses);
    if (setup.secondTax)
        sums.secondPayable = positiveLine(setup.secondTaxName + QStringLiteral(" - Payable"), {}, secondPayable.period,
                                          secondPayable.year, sums.totalExpenses);
    sums.net = {sums.profit.period - sums.totalExpenses.period, sums.profit.year - sums.totalExpenses.year};
    return sums;
}

dao::Result<DeductionSums> sumDeductions(dao::Database& db, const Period& period)
{
    DeductionSums sums;
    if (period.from > period.to)
        return sums;
    QString columns;
    for (int slot = 1; slot <= 10; ++slot)
        columns += QStringLiteral(",[DeductionName%1],[DeductionAmt%1]").arg(slot);
    dao::Result<dao::Recordset> rs = db.openRecordset(
        QStringLiteral("SELECT [Date]%1 FROM [Income] WHERE [Date]>=? AND [Date]<? ORDER BY [Date],[ID];").arg(columns),
        dao::RecordsetType::Snapshot, {period.from, period.to.addDays(1)});
    if (!rs)
        return rs.error();

    struct Gathered
    {
        QString name;
        std::array<QList<DeductionRow>, 10> slots;
    };
    QMap<QString, Gathered> byKey; // ascending by the compared form
    for (; !rs->eof(); (void)rs->moveNext()) {
        const QDate date = valueAt(*rs, 0).toDate();
        for (int slot = 0; slot < 10; ++slot) {
            QString name = valueAt(*rs, 1 + 2 * slot).toString();
            while (name.endsWith(QLatin1Char(' ')))
                name.chop(1);
            if (name.trimmed().isEmpty())
                continue;
            Gathered& g = byKey[name.toLower()];
            if (g.name.isEmpty())
                g.name = name;
            g.slots[static_cast<std::size_t>(slot)] << DeductionRow{date, moneyAt(*rs, 2 + 2 * slot)};
        }
    }
    for (const Gathered& g : std::as_const(byKey)) {
        DeductionName name{g.name, {}, {}};
        for (int slot = 0; slot < 10; ++slot) {
            const QList<DeductionRow>& rows = g.slots[static_cast<std::size_t>(slot)];
            if (rows.isEmpty())
                continue;
            for (const DeductionRow& row : rows)
                name.total += row.amount;
            name.slots << DeductionSlot{slot + 1, rows, name.total};
        }
        sums.grandTotal += name.total;
        sums.names << name;
    }
    return sums;
}

} // namespace accounts
