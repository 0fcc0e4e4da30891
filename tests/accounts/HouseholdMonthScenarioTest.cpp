// One household month in the accounts, from entry to reports: pay with deductions, bills paid in parts, an
// invoice with a labour charge paid in two parts after a refused double payment, and a vehicle expense added,
// paid, raised and deleted. Every figure the reports give is worked out by hand in the comments.
#include "AccountsReportFixture.h"
#include "InvoiceFixture.h"
#include "accounts/FinancialSums.h"
#include "accounts/GeneralLedger.h"
#include "accounts/InvoiceFinalise.h"
#include "accounts/InvoicePayments.h"
#include "accounts/InvoicePrint.h"
#include "accounts/basCreateAccountsDB.h"
#include "data/DefaultAccounts.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using accounts::Currency;

Currency cents(std::int64_t c)
{
    return Currency::fromCents(c);
}

QDateTime day(int d)
{
    return QDateTime(QDate(2026, 3, d), QTime(0, 0), Qt::UTC);
}

class HouseholdMonthScenarioTest : public testreports::ReportRunTest<accountstest::InvoiceFixture>
{
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        data::appGlobals().DateDisplay = QStringLiteral("dd/mm/yyyy");
        data::appGlobals().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        ASSERT_TRUE(data::FillDefaultAccounts(m_accounts));
        insert(m_accounts, QStringLiteral("Setup"),
               {{"TAXNAME1", QStringLiteral("GST")},
                {"TAXNAME2", QStringLiteral("PST")},
                {"GST", true},
                {"PST", false},
                {"GSTDEFAULT", 10.0},
                {"FiscalMonth", QStringLiteral("July")},
                {"PrintName", true},
                {"TradingName", QStringLiteral("Harlow Household")}});
    }

    void pay(int d, double amount, double tax, double super)
    {
        insert(m_accounts, QStringLiteral("Income"),
               {{"Date", day(d)},
                {"Vendor", QStringLiteral("Ferro Tiling")},
                {"AccountType", QStringLiteral("Income")},
                {"AP-Account", QStringLiteral("Payroll Income")},
                {"Amount", amount},
                {"TotalAmount", amount},
                {"DeductionName1", QStringLiteral("Tax")},
                {"DeductionAmt1", tax},
                {"DeductionName2", QStringLiteral("Super")},
                {"DeductionAmt2", super}});
    }
    qint32 bill(int d, const QString& vendor, const QString& account, double amount, double gst)
    {
        return qint32(insert(m_accounts, QStringLiteral("Bill"),
                             {{"Date", day(d)},
                              {"Vendor", vendor},
                              {"AccountType", QStringLiteral("Expense")},
                              {"AP-Account", account},
                              {"Amount", amount},
                              {"GST", gst},
                              {"OtherTax", 0.0},
                              {"TotalAmount", amount + gst},
                              {"Type", 0}}));
    }
    static dao::Status payBill(qint32 id, double amount, const QString& date)
    {
        accounts::BillPayment payment;
        payment.billId = QString::number(id);
        payment.amount = Currency::fromDouble(amount);
        payment.paymentMethod = QStringLiteral("CHEQUE");
        payment.chequeNumber = QStringLiteral("301");
        payment.date = date;
        return accounts::RecordBillPayment(payment);
    }
    static dao::Status payInvoice(qint64 number, std::int64_t amountCents, const QString& date)
    {
        accounts::InvoicePayment payment;
        payment.invoiceNumber = number;
        payment.accountNumber = QStringLiteral("70000");
        payment.customer = QStringLiteral("Ferro Tiling");
        payment.dateText = date;
        payment.amount = cents(amountCents);
        payment.method = QStringLiteral("CASH");
        return accounts::RecordInvoicePayment(payment);
    }
    std::optional<accounts::LedgerSection> ledger(dao::Database& db, const QString& account)
    {
        const auto read = accounts::readLedger(db, account, m_march, m_yearStart);
        EXPECT_TRUE(read.ok());
        return read.ok() ? *read : std::nullopt;
    }
    static Currency lineOf(const QList<accounts::ReportLine>& lines, const QString& label, bool year = false)
    {
        for (const accounts::ReportLine& l : lines) {
            if (l.label == label)
                return (year ? l.year : l.period).value_or(Currency());
        }
        return Currency();
    }

    const accounts::Period m_march{QDate(2026, 3, 1), QDate(2026, 3, 31)};
    const QDate m_yearStart{2025, 7, 1};
};

TEST_F(HouseholdMonthScenarioTest, TheReportsAddUpToTheMonthAsWorkedOutByHand)
{
    // Pay: 2,000.00 on the 5th and on the 19th, each less Tax 400.00 and Super 100.00.
    pay(5, 2000.0, 400.0, 100.0);
    pay(19, 2000.0, 400.0, 100.0);

    // Bills: power 300.00 + GST 30.00 = 330.00 paid 130.00 on the 10th and 200.00 on the 20th; the phone 80.00 +
    // 8.00 = 88.00 paid in full on the 6th, a second "pay in full" finding nothing owing; stationery 50.00 + 5.00
    // left unpaid.
    const qint32 power = bill(2, QStringLiteral("Harbour Power"), QStringLiteral("Electricity/Hydro"), 300.0, 30.0);
    const qint32 phone = bill(4, QStringLiteral("Telco"), QStringLiteral("Telephone"), 80.0, 8.0);
    bill(15, QStringLiteral("Quill Books"), QStringLiteral("Printing and Stationary"), 50.0, 5.0);
    ASSERT_TRUE(payBill(power, 130.0, QStringLiteral("10/03/2026")));
    EXPECT_EQ(*accounts::GetBillOwing(power), cents(20000));
    ASSERT_TRUE(payBill(power, 200.0, QStringLiteral("20/03/2026")));
    ASSERT_TRUE(accounts::PayBillsInFull({phone}, QStringLiteral("CASH"), {}, QStringLiteral("06/03/2026")));
    ASSERT_TRUE(accounts::PayBillsInFull({phone}, QStringLiteral("CASH"), {}, QStringLiteral("07/03/2026")));
    EXPECT_EQ(count(m_accounts, QStringLiteral("Payments")), 3);

    // The invoice: 2 x 45.00 (GST 4.50 each) + 37.50 (GST 3.75) + labour 60.00 (GST 6.00) with no description.
    // GST 9.00 + 3.75 + 6.00 = 18.75; total 90.00 + 37.50 + 60.00 + 18.75 = 206.25.
    addDocument(41, {{"Total", 206.25},
                     {"Date", day(8)},
                     {"ItemGST", 12.75},
                     {"OtherGST", 6.0},
                     {"LabourAmount", 60.0},
                     {"Invisible", false}});
    addLine(41, 1,
            {{"ProductName", QStringLiteral("Tiles")}, {"Quantity", 2.0}, {"ExTaxPrice", 45.0}, {"ItemGST", 4.5}});
    addLine(41, 2,
            {{"ProductName", QStringLiteral("Grout")}, {"Quantity", 1.0}, {"ExTaxPrice", 37.5}, {"ItemGST", 3.75}});
    ASSERT_TRUE(accounts::FinaliseInvoice(41, QDate(2026, 3, 8)));
    // 100.00 on the 12th leaves 106.25; paying the whole 206.25 again is refused; 106.25 on the 25th pays it.
    ASSERT_TRUE(payInvoice(41, 10000, QStringLiteral("12/03/2026")));
    const dao::Status twice = payInvoice(41, 20625, QStringLiteral("13/03/2026"));
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.error().number, accounts::kPaymentExceedsOwing);
    EXPECT_EQ(*accounts::GetInvoiceOwing(QStringLiteral("41")), cents(10625));
    ASSERT_TRUE(payInvoice(41, 10625, QStringLiteral("25/03/2026")));
    EXPECT_TRUE(document(41).value("PAID").toBool());

    // The vehicle: tyres 175.00 on the 18th, paid in full on the 19th, then raised to 195.00 (the paid bill stays
    // paid and a second bill owes the 20.00), then deleted: the paid bill stays as history, the 20.00 goes. A
    // second expense of 88.00, never paid, is deleted with its bill.
    accounts::VehicleBill tyres;
    tyres.key = 501;
    tyres.date = QStringLiteral("18/03/2026");
    tyres.vendor = QStringLiteral("Tyre Shop");
    tyres.amount = tyres.total = cents(17500);
    tyres.memo = QStringLiteral("Tyres");
    ASSERT_TRUE(accounts::SaveVehicleBill(tyres));
    const qint32 tyreBill =
        rows(m_accounts, QStringLiteral("SELECT [ID] FROM [Bill] WHERE [VEHICLEID]=501")).value(0).value("ID").toInt();
    ASSERT_TRUE(payBill(tyreBill, 175.0, QStringLiteral("19/03/2026")));
    tyres.amount = tyres.total = cents(19500);
    ASSERT_TRUE(accounts::SaveVehicleBill(tyres));
    EXPECT_EQ(*accounts::GetBillOwing(tyreBill), Currency());
    const qint32 rest =
        rows(m_accounts, QStringLiteral("SELECT [ID] FROM [Bill] WHERE [VEHICLEID]=501 AND [ID]<>?"), {tyreBill})
            .value(0)
            .value("ID")
            .toInt();
    EXPECT_EQ(*accounts::GetBillOwing(rest), cents(2000));
    accounts::VehicleBill garage;
    garage.key = 502;
    garage.date = QStringLiteral("21/03/2026");
    garage.vendor = QStringLiteral("Garage");
    garage.amount = garage.total = cents(8800);
    ASSERT_TRUE(accounts::SaveVehicleBill(garage));
    const auto removed = accounts::DeleteVehicleBills({501, 502});
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->deleted, 2);
    EXPECT_EQ(removed->kept, 1);
    EXPECT_EQ(removed->keptOwing, Currency());

    dao::Result<dao::Database> db = data::openShared(m_accounts);
    ASSERT_TRUE(db);
    const auto setup = accounts::readReportSetup(*db);
    ASSERT_TRUE(setup);

    // Profit and loss (bills and invoices on the days they were paid, as in the expense and income reports):
    //   sales 206.25 - GST 18.75 = 187.50, GST receivable 18.75, total sales 206.25;
    //   other income: Payroll Income 4,000.00; total income 4,206.25;
    //   expenses (ex tax): Electricity/Hydro 300.00, Telephone 80.00, Motor Vehicle - Repairs 175.00 = 555.00
    //   (the unpaid stationery bill not yet); GST payable on the paid bills 30.00 + 8.00 = 38.00 (the tyres carry
    //   no GST); total expenses 593.00; net 4,206.25 - 593.00 = 3,613.25.
    const auto pl = accounts::sumProfitAndLoss(*db, m_march, m_yearStart, *setup);
    ASSERT_TRUE(pl);
    EXPECT_EQ(pl->sales.period, cents(18750));
    ASSERT_TRUE(pl->firstReceivable);
    EXPECT_EQ(pl->firstReceivable->period, cents(1875));
    EXPECT_EQ(pl->totalSales.period, cents(20625));
    EXPECT_EQ(lineOf(pl->otherIncome, QStringLiteral("Payroll Income")), cents(400000));
    EXPECT_EQ(pl->totalIncome.period, cents(420625));
    EXPECT_EQ(lineOf(pl->expenses, QStringLiteral("Electricity/Hydro")), cents(30000));
    EXPECT_EQ(lineOf(pl->expenses, QStringLiteral("Telephone")), cents(8000));
    EXPECT_EQ(lineOf(pl->expenses, QStringLiteral("Printing and Stationary")), cents(0));
    EXPECT_EQ(lineOf(pl->expenses, QStringLiteral("Motor Vehicle - Repairs")), cents(17500));
    ASSERT_TRUE(pl->firstPayable);
    EXPECT_EQ(pl->firstPayable->period, cents(3800));
    EXPECT_EQ(pl->totalExpenses.period, cents(59300));
    EXPECT_EQ(pl->net.period, cents(361325));
    // The year so far is the month: nothing came before March.
    EXPECT_EQ(pl->net.year, cents(361325));

    // Expense report (paid bills, ex tax, on the day paid): power 300.00 + phone 80.00 + tyres 175.00 = 555.00.
    const auto expenses = accounts::sumIncomeExpense(*db, true, m_march, m_yearStart);
    ASSERT_TRUE(expenses);
    EXPECT_EQ(expenses->totals.period, cents(55500));
    EXPECT_EQ(lineOf(expenses->lines, QStringLiteral("Motor Vehicle - Repairs")), cents(17500));

    // Income report: pay 4,000.00 + invoice payments 100.00 + 106.25 = 4,206.25.
    const auto income = accounts::sumIncomeExpense(*db, false, m_march, m_yearStart);
    ASSERT_TRUE(income);
    EXPECT_EQ(income->totals.period, cents(420625));

    // Deductions: Tax 2 x 400.00 = 800.00, Super 2 x 100.00 = 200.00, together 1,000.00.
    const auto deductions = accounts::sumDeductions(*db, m_march);
    ASSERT_TRUE(deductions);
    ASSERT_EQ(deductions->names.size(), 2);
    EXPECT_EQ(deductions->names[0].name, QStringLiteral("Super"));
    EXPECT_EQ(deductions->names[0].total, cents(20000));
    EXPECT_EQ(deductions->names[1].total, cents(80000));
    EXPECT_EQ(deductions->grandTotal, cents(100000));

    // Ledgers. Power: 330.00 charged, 130.00 + 200.00 paid, nothing left. Tyres: 175.00 charged and paid (the
    // 20.00 went with the deleted expense). Sales: the invoice's 206.25 charged and paid in its two parts.
    const auto powerLedger = ledger(*db, QStringLiteral("Electricity/Hydro"));
    ASSERT_TRUE(powerLedger);
    EXPECT_EQ(powerLedger->debitTotal, cents(33000));
    EXPECT_EQ(powerLedger->creditTotal, cents(33000));
    EXPECT_EQ(powerLedger->balance, Currency());
    const auto tyreLedger = ledger(*db, QStringLiteral("Motor Vehicle - Repairs"));
    ASSERT_TRUE(tyreLedger);
    EXPECT_EQ(tyreLedger->debitTotal, cents(17500));
    EXPECT_EQ(tyreLedger->creditTotal, cents(17500));
    EXPECT_EQ(tyreLedger->balance, Currency());
    const auto salesLedger = ledger(*db, QStringLiteral("Sales"));
    ASSERT_TRUE(salesLedger);
    EXPECT_EQ(salesLedger->debitTotal, cents(20625));
    EXPECT_EQ(salesLedger->creditTotal, cents(20625));
    EXPECT_EQ(salesLedger->balance, Currency());

    // Pay Bill lists what is still owed: stationery 55.00.
    const auto unpaid = accounts::ListUnpaidBills();
    ASSERT_TRUE(unpaid);
    Currency owed;
    for (const accounts::UnpaidBill& b : unpaid->bills)
        owed += b.owing;
    EXPECT_EQ(unpaid->bills.size(), 1);
    EXPECT_EQ(owed, cents(5500));

    // The printed invoice, paid in full: 90.00, 37.50 and the labour 60.00 ("Labour") on their lines, GST 18.75,
    // the 206.25 received on the PREPAID line, freight 0.00, and an Amount Due of 0.00 that the lines above it add
    // up to.
    accounts::PrintInvoice(41, false, env);
    const QString script = QString::fromUtf8(this->script());
    EXPECT_TRUE(script.contains(QStringLiteral("\"Labour\"")));
    static const QRegularExpression cell(QStringLiteral(R"(^RPRINT 10850,\d+, "\$([0-9,.\-]+)\")"),
                                         QRegularExpression::MultilineOption);
    QList<Currency> column;
    for (auto it = cell.globalMatch(script); it.hasNext();)
        column << Currency::fromText(it.next().captured(1).remove(u','));
    ASSERT_EQ(column.size(), 7);
    EXPECT_EQ(column[0], cents(9000));
    EXPECT_EQ(column[1], cents(3750));
    EXPECT_EQ(column[2], cents(6000));
    EXPECT_EQ(column[3], cents(1875));
    EXPECT_EQ(column[4], cents(20625));
    EXPECT_EQ(column[0] + column[1] + column[2] + column[3] - column[4] + column[5], column[6]);
    EXPECT_EQ(column[6], cents(0));
}

} // namespace
