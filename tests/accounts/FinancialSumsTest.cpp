#include "accounts/FinancialSums.h"

#include "AccountsFixture.h"
#include "accounts/AccountsPostings.h"
#include "accounts/GeneralLedger.h"
#include "accounts/InvoicePayments.h"
#include "accounts/basCreateAccountsDB.h"
#include "common/SettingsFile.h"
#include "data/SeedSupport.h"

#include <gtest/gtest.h>

namespace {

using accounts::Amounts;
using accounts::Currency;
using accounts::Period;
using accounts::ReportLine;

Currency money(double amount)
{
    return Currency::fromDouble(amount);
}

Amounts both(double period, double year)
{
    return {money(period), money(year)};
}

ReportLine line(const char* label, std::optional<double> period, std::optional<double> year, const char* type = "")
{
    return ReportLine{QString::fromUtf8(label), QString::fromUtf8(type),
                      period ? std::optional<Currency>(money(*period)) : std::nullopt,
                      year ? std::optional<Currency>(money(*year)) : std::nullopt};
}

QDateTime at(QDate date, QTime time = QTime(0, 0))
{
    return QDateTime(date, time, Qt::UTC);
}

// A quarter of a July year: 1 October to 31 December 2025, the year from 1 July 2025.
class FinancialSumsTest : public accountstest::AccountsFixture
{
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        auto db = data::openShared(m_accounts);
        ASSERT_TRUE(db);
        m_db.emplace(std::move(*db));
    }
    void account(const QString& name, const QString& type)
    {
        insert(m_accounts, QStringLiteral("Accounts"), {{"Name", name}, {"Type", type}});
    }
    // A bill; a null `paidOn` leaves it unpaid.
    void bill(const QString& account, QDateTime date, double amount, QDateTime paidOn = {}, int type = 0,
              double gst = 0, double otherTax = 0)
    {
        testdb::Row row{{"AP-Account", account}, {"Date", date}, {"Amount", amount},        {"GST", gst},
                        {"OtherTax", otherTax},  {"Type", type}, {"Paid", paidOn.isValid()}};
        if (paidOn.isValid())
            row.append({"DatePaid", paidOn});
        insert(m_accounts, QStringLiteral("Bill"), row);
    }
    struct Invoice
    {
        int number;
        double total;
        const char* taxSystem;
        QDate paidOn; // null: not paid
        double firstTax = 0;
        double otherFirstTax = 0;
        double secondTax = 0;
        double otherSecondTax = 0;
        bool service = false;
        bool credit = false;
    };
    void invoice(const Invoice& i)
    {
        testdb::Row row{{"InvoiceNumber", i.number},
                        {"Total", i.total},
                        {"TaxSystem", QString::fromLatin1(i.taxSystem)},
                        {"ItemGST", i.firstTax},
                        {"OtherGST", i.otherFirstTax},
                        {"ItemProvTax", i.secondTax},
                        {"OtherTax", i.otherSecondTax},
                        {"ServiceInvoice", i.service},
                        {"Credit", i.credit},
                        {"Include", true},
                        {"Invisible", false},
                        {"InvoiceStatus", true},
                        {"Paid", i.paidOn.isValid()}};
        if (i.paidOn.isValid())
            row.append({"DatePaid", at(i.paidOn)});
        insert(m_accounts, QStringLiteral("tblInvoiceDetails"), row);
    }
    void income(const QString& account, QDateTime date, double amount, int invoiceNumber = 0)
    {
        insert(m_accounts, QStringLiteral("Income"),
               {{"AP-Account", account},
                {"AccountType", QStringLiteral("Income")},
                {"Date", date},
                {"Amount", amount},
                {"InvoiceNumber", invoiceNumber}});
    }

    // Bills of the expense accounts, purchases and taxes for both reports.
    void bills()
    {
        const QString power = QStringLiteral("Electricity");
        for (const char* name : {"Electricity", "Bob's Supplies", "Rent", "Petty Cash Account"})
            account(QString::fromUtf8(name), QStringLiteral("Expense"));
        account(QStringLiteral("Purchases"), QStringLiteral("Cost Of Goods"));
        account(QStringLiteral("Office Desk"), QStringLiteral("Asset"));
        account(QStringLiteral("Heating"), QStringLiteral("expense")); // not "Expense" in the expense report
        // Dated before the period, paid in it.
        bill(power, at(QDate(2025, 9, 20)), 100, at(QDate(2025, 10, 5)), 0, 10, 5);
        // Unpaid, in the period.
        bill(power, at(QDate(2025, 11, 10)), 40);
        // A credit, paid in the period.
        bill(power, at(QDate(2025, 11, 15)), 30, at(QDate(2025, 11, 15)), 1);
        // Paid in the year before the period.
        bill(power, at(QDate(2025, 8, 1)), 50, at(QDate(2025, 8, 1)), 0, 5);
        // Paid late on the period's last day.
        bill(power, at(QDate(2025, 12, 31), QTime(23, 30)), 7, at(QDate(2025, 12, 31), QTime(23, 30)));
        // Paid before the fiscal year.
        bill(power, at(QDate(2025, 6, 30)), 1000, at(QDate(2025, 6, 30)), 0, 100);
        bill(QStringLiteral("Bob's Supplies"), at(QDate(2025, 10, 20)), 25, at(QDate(2025, 10, 20)));
        bill(QStringLiteral("Rent"), at(QDate(2025, 10, 20)), 50, at(QDate(2025, 10, 20)), 1);
        bill(QStringLiteral("Heating"), at(QDate(2025, 10, 20)), 60, at(QDate(2025, 10, 20)));
        bill(QStringLiteral("Purchases"), at(QDate(2025, 11, 1)), 200, at(QDate(2025, 11, 1)), 0, 20);
        bill(QStringLiteral("Purchases"), at(QDate(2025, 11, 2)), 20, at(QDate(2025, 11, 2)), 2, 2);
        // The date that stands for none counts for the other account types.
        bill(QStringLiteral("Office Desk"), at(QDate(1900, 1, 1)), 12, at(QDate(1900, 1, 1)));
    }

    const Period m_quarter{QDate(2025, 10, 1), QDate(2025, 12, 31)};
    const QDate m_yearStart{2025, 7, 1};
    std::optional<dao::Database> m_db;
};

TEST_F(FinancialSumsTest, FiscalYearStartFollowsTheReportSelectionsMonth)
{
    struct Case
    {
        const char* month;
        QDate from;
        QDate start;
    };
    const Case cases[] = {
        {"July", QDate(2025, 3, 15), QDate(2024, 7, 1)}, {"July", QDate(2025, 7, 1), QDate(2025, 7, 1)},
        {"July", QDate(2025, 6, 30), QDate(2024, 7, 1)}, {"JULY", QDate(2025, 3, 15), QDate(2024, 7, 1)},
        {"", QDate(2025, 3, 15), QDate(2025, 1, 1)},     {"January", QDate(2025, 12, 31), QDate(2025, 1, 1)},
        {"Oct", QDate(2025, 3, 15), QDate(2024, 10, 1)}, {"Smarch", QDate(2025, 3, 15), QDate(2025, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accounts::fiscalYearStart(c.from, QString::fromUtf8(c.month)), c.start)
            << c.month << " " << c.from.toString().toStdString();
}

TEST_F(FinancialSumsTest, ExpenseReportCountsPaidBillsByPaymentDayWithCreditsTakenOff)
{
    bills();
    const auto sums = accounts::sumIncomeExpense(*m_db, true, m_quarter, m_yearStart);
    ASSERT_TRUE(sums) << sums.error().description.toStdString();
    // By name; the unpaid bill never counts; the credit only Rent has leaves it out; Petty Cash has no book;
    // "expense" is not "Expense"; the asset counts its bill of the no-date day.
    const QList<ReportLine> expected{
        line("Bob's Supplies", 25, 25, "Expense"),
        line("Electricity", 77, 127, "Expense"),
        line("Office Desk", 12, 12, "Asset"),
    };
    EXPECT_EQ(sums->lines, expected);
    EXPECT_EQ(sums->totals, both(114, 164));

    // The income report: one line of every income row, invoice payments included.
    income(QStringLiteral("Interest"), at(QDate(2025, 10, 3)), 100);
    income(QStringLiteral("Sales - Retail Sales"), at(QDate(2025, 12, 31), QTime(16, 0)), 60, 7);
    income(QStringLiteral("Interest"), at(QDate(2025, 8, 3)), 40);
    income(QStringLiteral("Interest"), at(QDate(2026, 1, 1)), 1000);
    const auto incomeSums = accounts::sumIncomeExpense(*m_db, false, m_quarter, m_yearStart);
    ASSERT_TRUE(incomeSums);
    EXPECT_EQ(incomeSums->lines, QList<ReportLine>{line("Income", 160, 200)});
    EXPECT_EQ(incomeSums->totals, both(160, 200));
}

// A vehicle expense of 440.00 (400.00 and 40.00 GST) paid in the quarter, then raised to 495.00: the quarter keeps
// the 440.00 paid in it, and the 55.00 owed counts in the quarter it is paid in.
TEST_F(FinancialSumsTest, ARaisedVehicleExpenseKeepsWhatWasPaidInTheQuarterItWasPaid)
{
    account(QStringLiteral("Motor Vehicle - Repairs"), QStringLiteral("Expense"));
    accounts::VehicleBill expense;
    expense.key = 5;
    expense.date = QStringLiteral("20/10/2025");
    expense.vendor = QStringLiteral("Garage");
    expense.amount = money(400);
    expense.gst = money(40);
    expense.total = money(440);
    ASSERT_TRUE(accounts::SaveVehicleBill(expense));
    const auto pay = [this](double amount, const char* day) {
        const auto unpaid = accounts::ListUnpaidBills();
        ASSERT_TRUE(unpaid);
        ASSERT_EQ(unpaid->bills.size(), 1);
        accounts::BillPayment payment;
        payment.billId = QString::number(unpaid->bills[0].id);
        payment.amount = money(amount);
        payment.paymentMethod = QStringLiteral("CASH");
        payment.date = QString::fromLatin1(day);
        ASSERT_TRUE(accounts::RecordBillPayment(payment));
    };
    pay(440, "25/10/2025");
    expense.amount = money(450);
    expense.gst = money(45);
    expense.total = money(495);
    ASSERT_TRUE(accounts::SaveVehicleBill(expense));

    const Period next{QDate(2026, 1, 1), QDate(2026, 3, 31)};
    accounts::ReportSetup setup;
    setup.firstTax = true;
    setup.firstTaxName = QStringLiteral("GST");
    const auto checkQuarter = [&] {
        const auto expenses = accounts::sumIncomeExpense(*m_db, true, m_quarter, m_yearStart);
        ASSERT_TRUE(expenses);
        EXPECT_EQ(expenses->lines, QList<ReportLine>{line("Motor Vehicle - Repairs", 400, 400, "Expense")});
        const auto sums = accounts::sumProfitAndLoss(*m_db, m_quarter, m_yearStart, setup);
        ASSERT_TRUE(sums && sums->firstPayable);
        EXPECT_EQ(sums->firstPayable->period, money(40));
    };
    checkQuarter();
    // The raised part paid in two: its first payment counts in the next quarter before the part is paid off.
    pay(22, "05/01/2026");
    checkQuarter();
    const auto partPaid = accounts::sumIncomeExpense(*m_db, true, next, m_yearStart);
    ASSERT_TRUE(partPaid);
    EXPECT_EQ(partPaid->lines, QList<ReportLine>{line("Motor Vehicle - Repairs", 20, 420, "Expense")});
    pay(33, "06/01/2026");
    checkQuarter();
    const auto nextQuarter = accounts::sumIncomeExpense(*m_db, true, next, m_yearStart);
    ASSERT_TRUE(nextQuarter);
    ASSERT_EQ(nextQuarter->lines.size(), 1);
    EXPECT_EQ(nextQuarter->lines[0].period, money(50));
    EXPECT_EQ(nextQuarter->lines[0].year, money(450));
    const auto nextTax = accounts::sumProfitAndLoss(*m_db, next, m_yearStart, setup);
    ASSERT_TRUE(nextTax && nextTax->firstPayable);
    EXPECT_EQ(nextTax->firstPayable->period, money(5));
}

// Vehicle expenses posted before their bills went to the expense account sit on the asset "Motor Vehicle": the
// first start of this version moves them once and tells how many; the profit and loss then counts them.
TEST_F(FinancialSumsTest, VehicleBillsPostedBeforeMoveOnceToTheExpenseAccount)
{
    account(QStringLiteral("Motor Vehicle"), QStringLiteral("Asset"));
    const auto oldBill = [this](int key, double amount) {
        insert(m_accounts, QStringLiteral("Bill"),
               {{"VEHICLEID", key},
                {"AP-Account", QStringLiteral("Motor Vehicle")},
                {"AccountType", QStringLiteral("Expense")},
                {"Date", at(QDate(2025, 10, 20))},
                {"Amount", amount},
                {"TotalAmount", amount},
                {"Paid", true},
                {"DatePaid", at(QDate(2025, 10, 21))}});
    };
    oldBill(3, 120);
    oldBill(4, 80);
    bill(QStringLiteral("Motor Vehicle"), at(QDate(2025, 10, 2)), 9000, at(QDate(2025, 10, 2))); // the car itself
    const auto repairs = [this]() -> std::optional<Currency> {
        const auto sums = accounts::sumProfitAndLoss(*m_db, m_quarter, m_yearStart, {});
        if (!sums)
            return std::nullopt;
        for (const ReportLine& l : sums->expenses) {
            if (l.label == QLatin1String("Motor Vehicle - Repairs"))
                return l.period;
        }
        return std::nullopt;
    };
    ASSERT_FALSE(repairs());

    const QString ini = homeFile(QStringLiteral("zeltoreminder.ini"));
    const std::optional<QString> told = accounts::MoveOldVehicleBillsOnce(ini);
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->startsWith(QStringLiteral("2 vehicle expenses "))) << told->toStdString();
    EXPECT_EQ(repairs(), money(200));
    EXPECT_EQ(rows(m_accounts, QStringLiteral("SELECT [ID] FROM [Bill] WHERE [AP-Account]='Motor Vehicle'")).size(), 1);
    EXPECT_EQ(common::ReadIniSetting(ini, QStringLiteral("Settings"), QStringLiteral("VehicleBillsMoved"), {}),
              QStringLiteral("TRUE"));

    // Recorded: a later start moves nothing and says nothing.
    oldBill(5, 50);
    EXPECT_FALSE(accounts::MoveOldVehicleBillsOnce(ini));
    EXPECT_EQ(repairs(), money(200));
}

TEST_F(FinancialSumsTest, PettyCashTakesItsSumsFromItsOwnBookWhenTheFileHasOne)
{
    account(QStringLiteral("Petty Cash Account"), QStringLiteral("Expense"));
    {
        dao::Result<dao::TableDefs> defs = m_db->tableDefs();
        ASSERT_TRUE(defs);
        dao::TableDef book(QStringLiteral("tblPettyCashAccount"));
        ASSERT_TRUE(book.appendField(dao::Field(QStringLiteral("Date"), dao::DataType::Date)));
        ASSERT_TRUE(book.appendField(dao::Field(QStringLiteral("Payment"), dao::DataType::Currency)));
        ASSERT_TRUE(book.appendField(dao::Field(QStringLiteral("Deposit"), dao::DataType::Currency)));
        ASSERT_TRUE(defs->append(book));
    }
    const auto entry = [&](QDate date, double payment, double deposit) {
        insert(m_accounts, QStringLiteral("tblPettyCashAccount"),
               {{"Date", at(date)}, {"Payment", payment}, {"Deposit", deposit}});
    };
    entry(QDate(2025, 10, 10), -30, 0);
    entry(QDate(2025, 8, 1), 0, 100);
    entry(QDate(2025, 6, 1), -999, 999); // before the year
    const auto sums = accounts::sumIncomeExpense(*m_db, true, m_quarter, m_yearStart);
    ASSERT_TRUE(sums) << sums.error().description.toStdString();
    // The period's payments negated; the year amount is the deposits less the payments, each negated.
    EXPECT_EQ(sums->lines, QList<ReportLine>{line("Petty Cash Account", 30, -130, "Expense")});
    EXPECT_EQ(sums->totals, both(30, -130));
}

TEST_F(FinancialSumsTest, ProfitAndLossCountsEachInvoiceOnceAndSplitsItsTaxes)
{
    bills();
    using I = Invoice;
    const QDate inPeriod(2025, 10, 10);
    // Both taxes under G; a service invoice; one under S; one paid 100 then 150; a credit; one unpaid; one paid
    // earlier in the year.
    invoice(I{1, 120, "G", inPeriod, 8, 2, 4, 1});
    invoice(I{2, 220, "G", QDate(2025, 11, 11), 20, 0, 0, 0, true});
    invoice(I{3, 55, "S", QDate(2025, 12, 1), 5});
    invoice(I{5, 250, "S", QDate(2025, 11, 20)});
    income(QStringLiteral("Sales - Retail Sales"), at(QDate(2025, 11, 1)), 100, 5);
    income(QStringLiteral("Sales - Retail Sales"), at(QDate(2025, 11, 20)), 150, 5);
    invoice(I{6, 33, "G", QDate(2025, 12, 5), 3, 0, 0, 0, false, true});
    invoice(I{7, 999, "G", QDate(), 90});
    invoice(I{8, 40, "S", QDate(2025, 8, 15)});
    // Other income: two rows in the period (one late on its last day), an account with rows only before the
    // period, one before the year.
    income(QStringLiteral("Interest"), at(QDate(2025, 10, 3)), 100);
    income(QStringLiteral("Interest"), at(QDate(2025, 12, 31), QTime(12, 0)), 50);
    income(QStringLiteral("Rental Income"), at(QDate(2025, 8, 1)), 80);
    income(QStringLiteral("Rental Income"), at(QDate(2025, 6, 30)), 999);

    accounts::ReportSetup setup{true, true, QStringLiteral("GST"), QStringLiteral("PST"), QStringLiteral("July")};
    auto s = accounts::sumProfitAndLoss(*m_db, m_quarter, m_yearStart, setup);
    ASSERT_TRUE(s) << s.error().description.toStdString();
    EXPECT_EQ(s->sales, both(105 + 55 + 250 - 30, 420));
    EXPECT_EQ(s->serviceSales, both(200, 200));
    EXPECT_EQ(s->firstReceivable, both(10 + 20 - 3, 27));
    EXPECT_EQ(s->secondReceivable, both(5, 5));
    EXPECT_EQ(s->totalSales, both(120 + 220 + 55 + 250 - 33, 652)); // the documents' totals
    EXPECT_EQ(s->otherIncome, (QList<ReportLine>{line("Interest", 150, 150), line("Rental Income", 0, 80)}));
    EXPECT_EQ(s->totalIncome, both(762, 882));
    EXPECT_EQ(s->costOfGoods, both(180, 180));
    EXPECT_EQ(s->profit, both(582, 702));
    // Expense bills on the day paid, as in the expense report (an unpaid bill not at all); "expense" is an expense
    // here.
    EXPECT_EQ(s->expenses, (QList<ReportLine>{line("Bob's Supplies", 25, 25), line("Electricity", 77, 127),
                                              line("Heating", 60, 60)}));
    EXPECT_EQ(s->firstPayable, line("GST - Payable", 28, 33));
    EXPECT_EQ(s->secondPayable, line("PST - Payable", 5, 5));
    EXPECT_EQ(s->totalExpenses, both(25 + 77 + 60 + 28 + 5, 25 + 127 + 60 + 33 + 5));
    EXPECT_EQ(s->net, both(582 - 195, 702 - 250));

    // Each tax line follows its own switch; the sales lines keep what no receivable line shows.
    struct Switches
    {
        bool first;
        bool second;
        double sales;
    };
    for (const Switches sw : {Switches{true, false, 385}, Switches{false, true, 387}, Switches{false, false, 392}}) {
        setup.firstTax = sw.first;
        setup.secondTax = sw.second;
        s = accounts::sumProfitAndLoss(*m_db, m_quarter, m_yearStart, setup);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->firstReceivable.has_value(), sw.first);
        EXPECT_EQ(s->firstPayable.has_value(), sw.first);
        EXPECT_EQ(s->secondReceivable.has_value(), sw.second);
        EXPECT_EQ(s->secondPayable.has_value(), sw.second);
        EXPECT_EQ(s->sales.period, money(sw.sales)) << sw.first << sw.second;
        EXPECT_EQ(s->totalSales.period, money(612));
    }
}

// An invoice of 300.00 (27.27 of it the first tax) part-paid 120.00 on 28/12/2027 and the rest in January
// 2028, and a bill of 220.00 (200.00 and 20.00 of the first tax) part-paid 88.00 on 20/12/2027 and the rest in
// January 2028, each through its payment window's own recording: each year's statement and expense report count
// what came in and went out that year, as the income report does, the taxes split with the payments, and the
// ledger of each year alone shows that year's payments, those on the other year's documents too.
TEST_F(FinancialSumsTest, APartPaymentCountsInTheYearItWasReceivedInEveryReport)
{
    insert(m_accounts, QStringLiteral("tblInvoiceDetails"),
           {{"InvoiceNumber", 41},
            {"Name", QStringLiteral("Ferro Tiling")},
            {"AP-Account", QStringLiteral("Sales")},
            {"Date", at(QDate(2027, 12, 10))},
            {"Total", 300.0},
            {"ItemGST", 27.27},
            {"TaxSystem", QStringLiteral("G")},
            {"Include", true},
            {"Invisible", false},
            {"InvoiceStatus", true}});
    income(QStringLiteral("Interest"), at(QDate(2027, 6, 1)), 4549.50);
    income(QStringLiteral("Interest"), at(QDate(2028, 2, 1)), 450.00);
    const auto pay = [](const char* amount, const char* date) {
        return accounts::RecordInvoicePayment({.invoiceNumber = 41,
                                               .accountNumber = QStringLiteral("70000"),
                                               .customer = QStringLiteral("Ferro Tiling"),
                                               .dateText = QString::fromLatin1(date),
                                               .amount = *accounts::parseWholeAmount(QString::fromLatin1(amount)),
                                               .method = QStringLiteral("CASH"),
                                               .chequeNumber = {}});
    };
    ASSERT_TRUE(pay("120.00", "28/12/2027"));
    ASSERT_TRUE(pay("180.00", "15/01/2028"));

    const QString power = QStringLiteral("Electricity");
    account(power, QStringLiteral("Expense"));
    const qint64 billId = insert(m_accounts, QStringLiteral("Bill"),
                                 {{"AP-Account", power},
                                  {"Vendor", QStringLiteral("Stromwerk")},
                                  {"Reference", QStringLiteral("E-12")},
                                  {"Date", at(QDate(2027, 12, 10))},
                                  {"Amount", 200.0},
                                  {"GST", 20.0},
                                  {"TotalAmount", 220.0},
                                  {"Type", 0}});
    const auto payBill = [billId](const char* amount, const char* date) {
        return accounts::RecordBillPayment({.billId = QString::number(billId),
                                            .accountNumber = {},
                                            .reference = QStringLiteral("E-12"),
                                            .vendor = QStringLiteral("Stromwerk"),
                                            .amount = *accounts::parseWholeAmount(QString::fromLatin1(amount)),
                                            .paymentMethod = QStringLiteral("CASH"),
                                            .chequeNumber = {},
                                            .date = QString::fromLatin1(date)});
    };
    ASSERT_TRUE(payBill("88.00", "20/12/2027"));
    ASSERT_TRUE(payBill("132.00", "10/01/2028"));

    const accounts::ReportSetup setup{true, false, QStringLiteral("GST"), {}, {}};
    struct Year
    {
        Period period;
        double received; // the invoice's money that came in that year
        double firstTax;
        double otherIncome;
        double billPaid; // the bill's amount, without its tax, that was paid that year
        double billTax;
        double ledgerReceipt;
        double ledgerPayment;
        double salesOwed;
        double billOwed;
    };
    for (const Year& y : {Year{{QDate(2027, 1, 1), QDate(2027, 12, 31)},
                               120.00,
                               10.91,
                               4549.50,
                               80.00,
                               8.00,
                               120.00,
                               88.00,
                               180.00,
                               132.00},
                          Year{{QDate(2028, 1, 1), QDate(2028, 12, 31)},
                               180.00,
                               16.36,
                               450.00,
                               120.00,
                               12.00,
                               180.00,
                               132.00,
                               0.00,
                               0.00}}) {
        SCOPED_TRACE(y.period.from.year());
        const auto statement = accounts::sumProfitAndLoss(*m_db, y.period, y.period.from, setup);
        ASSERT_TRUE(statement);
        EXPECT_EQ(statement->sales, both(y.received - y.firstTax, y.received - y.firstTax));
        EXPECT_EQ(statement->firstReceivable, both(y.firstTax, y.firstTax));
        EXPECT_EQ(statement->totalSales, both(y.received, y.received));
        EXPECT_EQ(statement->totalIncome, both(y.received + y.otherIncome, y.received + y.otherIncome));
        EXPECT_EQ(statement->firstPayable, line("GST - Payable", y.billTax, y.billTax));
        EXPECT_EQ(statement->expenses, QList<ReportLine>{line("Electricity", y.billPaid, y.billPaid)})
            << "the bill's payments, each in its year, as the invoice's";
        EXPECT_EQ(statement->totalExpenses, both(y.billPaid + y.billTax, y.billPaid + y.billTax));

        const auto report = accounts::sumIncomeExpense(*m_db, false, y.period, y.period.from);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->totals, statement->totalIncome) << "the income report and the statement agree";
        const auto expenses = accounts::sumIncomeExpense(*m_db, true, y.period, y.period.from);
        ASSERT_TRUE(expenses);
        EXPECT_EQ(expenses->lines, QList<ReportLine>{line("Electricity", y.billPaid, y.billPaid, "Expense")});

        // The ledgers of the year alone: the money that came in and went out on the days it did, also on the
        // other year's documents, with what those still owed carried in, so each closes at what is owed.
        struct Ledger
        {
            QString account;
            double moved; // the credits: receipts or payments
            double owed;  // the balance at the year's end
        };
        for (const Ledger& l : {Ledger{QStringLiteral("Sales"), y.ledgerReceipt, y.salesOwed},
                                Ledger{power, y.ledgerPayment, y.billOwed}}) {
            SCOPED_TRACE(l.account.toStdString());
            const auto ledger = accounts::readLedger(*m_db, l.account, y.period, y.period.from);
            ASSERT_TRUE(ledger && *ledger);
            Currency credits;
            for (const accounts::LedgerLine& row : (*ledger)->lines) {
                if (row.credit)
                    credits += *row.credit;
            }
            EXPECT_EQ(credits, money(l.moved));
            EXPECT_EQ((*ledger)->creditTotal, money(l.moved));
            EXPECT_EQ((*ledger)->balance, money(l.owed));
        }
    }
    // The bill's payment in January stands in the 2028 ledger under its vendor's name, what the bill still owed at
    // the year's start carried in.
    const auto january =
        accounts::readLedger(*m_db, power, {QDate(2028, 1, 1), QDate(2028, 12, 31)}, QDate(2028, 1, 1));
    ASSERT_TRUE(january && *january);
    EXPECT_EQ((*january)->opening, money(132));
    ASSERT_EQ((*january)->lines.size(), 1);
    const accounts::LedgerLine& paid = (*january)->lines.first();
    EXPECT_EQ(std::tuple(paid.date, paid.reference, paid.name, paid.debit, paid.credit, paid.balance),
              std::tuple(QDate(2028, 1, 10), QStringLiteral("E-12"), QStringLiteral("Stromwerk"),
                         std::optional<Currency>(), std::optional<Currency>(money(132)), Currency()));
    EXPECT_EQ((*january)->debitTotal, Currency());

    // The ledger over the year end: the invoice with its receipts on the days they came in.
    const auto ledger = accounts::readLedger(*m_db, QStringLiteral("Sales"), {QDate(2027, 12, 1), QDate(2028, 1, 31)},
                                             QDate(2027, 1, 1));
    ASSERT_TRUE(ledger && *ledger);
    QList<std::pair<QDate, Currency>> credits;
    for (const accounts::LedgerLine& l : (*ledger)->lines) {
        if (l.credit && !l.credit->isZero())
            credits << std::pair{l.date, *l.credit};
    }
    EXPECT_EQ(credits,
              (QList<std::pair<QDate, Currency>>{{QDate(2027, 12, 28), money(120)}, {QDate(2028, 1, 15), money(180)}}));
    EXPECT_EQ((*ledger)->balance, Currency());
}

TEST_F(FinancialSumsTest, AnEmptyFileGivesZerosAndTheDefaultSetup)
{
    const auto setup = accounts::readReportSetup(*m_db);
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup->firstTax);
    EXPECT_FALSE(setup->secondTax);
    EXPECT_EQ(accounts::fiscalYearStart(QDate(2025, 3, 15), setup->fiscalMonth), QDate(2025, 1, 1));

    const auto expenses = accounts::sumIncomeExpense(*m_db, true, m_quarter, m_yearStart);
    ASSERT_TRUE(expenses);
    EXPECT_TRUE(expenses->lines.isEmpty());
    EXPECT_EQ(expenses->totals, Amounts{});
    const auto statement = accounts::sumProfitAndLoss(*m_db, m_quarter, m_yearStart,
                                                      {true, true, QStringLiteral("GST"), QStringLiteral("PST"), {}});
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->firstReceivable, Amounts{});
    EXPECT_FALSE(statement->firstPayable);
    EXPECT_TRUE(statement->otherIncome.isEmpty());
    EXPECT_TRUE(statement->expenses.isEmpty());
    EXPECT_EQ(statement->net, Amounts{});
    const auto deductions = accounts::sumDeductions(*m_db, m_quarter);
    ASSERT_TRUE(deductions);
    EXPECT_TRUE(deductions->names.isEmpty());
}

class DeductionSumsTest : public FinancialSumsTest
{
protected:
    void record(QDateTime date, const QList<std::tuple<int, QString, QVariant>>& slots)
    {
        testdb::Row row{{"Date", date}, {"AP-Account", QStringLiteral("Payroll Income")}};
        for (const auto& [slot, name, amount] : slots) {
            row.append({QStringLiteral("DeductionName%1").arg(slot), name});
            row.append({QStringLiteral("DeductionAmt%1").arg(slot), amount});
        }
        insert(m_accounts, QStringLiteral("Income"), row);
    }
};

TEST_F(DeductionSumsTest, NamesMatchIgnoringCaseAndTrailingBlanksSlotBySlot)
{
    const QString union_ = QStringLiteral("Union Dues");
    record(at(QDate(2025, 10, 12)), {{5, union_, 12}, {2, QStringLiteral("union dues "), 8}});
    record(at(QDate(2025, 10, 5)), {{2, union_, 10}, {5, QStringLiteral("Tax"), 100}});
    record(at(QDate(2025, 11, 1)), {{2, union_, 10}});
    record(at(QDate(2025, 10, 20)), {{1, QStringLiteral("Refund"), -30}});
    record(at(QDate(2025, 9, 30)), {{1, QStringLiteral("Old"), 5}});
    record(at(QDate(2025, 12, 31), QTime(14, 0)),
           {{3, QStringLiteral("Tax"), 50}, {4, QStringLiteral("   "), 9}, {6, QStringLiteral("Levy"), QVariant()}});

    const auto sums = accounts::sumDeductions(*m_db, m_quarter);
    ASSERT_TRUE(sums) << sums.error().description.toStdString();
    const auto rows = [](const accounts::DeductionSlot& slot) {
        QList<std::pair<QDate, Currency>> out;
        for (const accounts::DeductionRow& r : slot.rows)
            out << std::pair{r.date, r.amount};
        return out;
    };
    ASSERT_EQ(sums->names.size(), 4);
    const accounts::DeductionName& levy = sums->names[0];
    EXPECT_EQ(levy.name, QStringLiteral("Levy"));
    EXPECT_EQ(levy.total, Currency());
    const accounts::DeductionName& refund = sums->names[1];
    EXPECT_EQ(refund.name, QStringLiteral("Refund"));
    EXPECT_EQ(refund.total, money(-30));
    ASSERT_EQ(refund.slots.size(), 1);
    EXPECT_EQ(refund.slots[0].runningTotal, money(-30));

    const accounts::DeductionName& tax = sums->names[2];
    ASSERT_EQ(tax.slots.size(), 2);
    EXPECT_EQ(tax.slots[0].slot, 3);
    EXPECT_EQ(rows(tax.slots[0]), (QList<std::pair<QDate, Currency>>{{QDate(2025, 12, 31), money(50)}}));
    EXPECT_EQ(tax.slots[1].slot, 5);
    EXPECT_EQ(tax.slots[1].runningTotal, money(150));

    // One name in slots 2 and 5, twice on one record under two spellings; the first spelling read is shown.
    const accounts::DeductionName& dues = sums->names[3];
    EXPECT_EQ(dues.name, union_);
    ASSERT_EQ(dues.slots.size(), 2);
    EXPECT_EQ(dues.slots[0].slot, 2);
    EXPECT_EQ(rows(dues.slots[0]),
              (QList<std::pair<QDate, Currency>>{
                  {QDate(2025, 10, 5), money(10)}, {QDate(2025, 10, 12), money(8)}, {QDate(2025, 11, 1), money(10)}}));
    EXPECT_EQ(dues.slots[0].runningTotal, money(28));
    EXPECT_EQ(dues.slots[1].slot, 5);
    EXPECT_EQ(rows(dues.slots[1]), (QList<std::pair<QDate, Currency>>{{QDate(2025, 10, 12), money(12)}}));
    EXPECT_EQ(dues.slots[1].runningTotal, money(40));
    EXPECT_EQ(dues.total, money(40));
    EXPECT_EQ(sums->grandTotal, money(160)); // the negative total counts

    // A period whose first day is after its last selects nothing.
    const auto reversed = accounts::sumDeductions(*m_db, Period{m_quarter.to, m_quarter.from});
    ASSERT_TRUE(reversed);
    EXPECT_TRUE(reversed->names.isEmpty());
    EXPECT_EQ(reversed->grandTotal, Currency());
}

} // namespace
