/*
 * Checks the posting of bill payments and the figures drawn from them. A payment adds a row to
 * Payments and updates its row in Bill; what a bill owes is its total less the Payments rows with
 * its ID, and the bill is marked paid once nothing is left. The tests write through the accounts
 * functions, or straight into the tables to set up states those functions would not leave, and
 * then read the rows back. Both writes of one posting must succeed or fail together.
 */
#include "AccountsFixture.h"
#include "accounts/basCreateAccountsDB.h"
#include "platform/dao/Dao.h"

#include <gtest/gtest.h>

namespace {

using accounts::Currency;

class PaymentsTest : public accountstest::AccountsFixture
{
protected:
    // Builds a payment in which only the bill and amount must be given. The cheque number is
    // filled in even for cash, so a test can see whether it reaches the bill. The date is read day
    // first: 10/03/2026 is 10 March.
    accounts::BillPayment payment(qint64 billId, const char* amount, const QString& method = QStringLiteral("Cash"),
                                  const QString& date = QStringLiteral("10/03/2026"))
    {
        return {.billId = QString::number(billId),
                .accountNumber = QStringLiteral("4"),
                .reference = QStringLiteral("R1"),
                .vendor = QStringLiteral("Ferro Tiling"),
                .amount = Currency::fromText(QString::fromLatin1(amount)),
                .paymentMethod = method,
                .chequeNumber = QStringLiteral("501"),
                .date = date};
    }
    // value(0) on an empty list gives an empty map, so a missing bill reads as false, zero or
    // empty text and does not crash. Row keys are the column names in capitals, however the query
    // spells them.
    QVariantMap bill(qint64 id)
    {
        return rows(m_accounts, QStringLiteral("SELECT * FROM [Bill] WHERE [ID]=?"), {id}).value(0);
    }
};

TEST_F(PaymentsTest, OwingIsTheTotalLessThePayments)
{
    const qint64 id = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("100"));
    EXPECT_EQ(accounts::GetBillOwing(qint32(id)).value(), Currency::fromCents(10000));
    insert(m_accounts, QStringLiteral("Payments"), {{"ID", id}, {"Amount", 30.0}});
    insert(m_accounts, QStringLiteral("Payments"), {{"ID", id}, {"Amount", 20.0}});
    // Belongs to a bill ID that was not created here. It must not lower what the first bill owes:
    // 100 - 30 - 20 = 50.
    insert(m_accounts, QStringLiteral("Payments"), {{"ID", 77}, {"Amount", 5.0}});
    EXPECT_EQ(accounts::GetBillOwing(qint32(id)).value(), Currency::fromCents(5000));
    // With no bill the total counts as zero, so the lone payment of 5 leaves -5, and no error is
    // returned.
    EXPECT_EQ(accounts::GetBillOwing(77).value(), Currency::fromCents(-500));
    EXPECT_EQ(accounts::GetBillOwing(0).value(), Currency());
}

TEST_F(PaymentsTest, AFullPaymentMarksTheBillPaidWithItsDate)
{
    const qint64 id = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("100"));
    // This method name carries the cheque number 501 onto the bill, in contrast to the cash
    // payment in the next test.
    ASSERT_TRUE(accounts::RecordBillPayment(payment(id, "100", QStringLiteral("Cheque Account"))));
    const QVariantMap b = bill(id);
    EXPECT_TRUE(b.value("PAID").toBool());
    EXPECT_EQ(b.value("DATEPAID").toDateTime().date(), QDate(2026, 3, 10));
    EXPECT_EQ(b.value("PAYMENTMETHOD").toString(), QStringLiteral("Cheque Account"));
    EXPECT_DOUBLE_EQ(b.value("CHEQUENUMBER").toDouble(), 501);

    const QList<QVariantMap> paid = rows(m_accounts, QStringLiteral("SELECT * FROM [Payments]"));
    // The count must be right before paid[0] is used, and it also shows that one posting writes
    // one row.
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid[0].value("ID").toLongLong(), id);
    EXPECT_DOUBLE_EQ(paid[0].value("AMOUNT").toDouble(), 100);
    EXPECT_EQ(paid[0].value("ACCOUNTNUMBER").toString(), QStringLiteral("4"));
    EXPECT_EQ(paid[0].value("VENDOR").toString(), QStringLiteral("Ferro Tiling"));
    EXPECT_EQ(paid[0].value("DATE").toDateTime().date(), QDate(2026, 3, 10));
}

TEST_F(PaymentsTest, PartsThatAddUpToTheTotalMarkTheBillPaidByTheLastOne)
{
    const qint64 id = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("100"));
    // Half of the total: the payment is stored, but the bill stays unpaid and is still listed with
    // the other 50 owing.
    ASSERT_TRUE(accounts::RecordBillPayment(payment(id, "50")));
    EXPECT_FALSE(bill(id).value("PAID").toBool());
    // Cash carries no cheque number onto the bill.
    EXPECT_DOUBLE_EQ(bill(id).value("CHEQUENUMBER").toDouble(), 0);
    ASSERT_EQ(accounts::ListUnpaidBills()->bills.size(), 1);
    EXPECT_EQ(accounts::ListUnpaidBills()->bills[0].owing, Currency::fromCents(5000));

    // The second half brings the sum to 100. DATEPAID takes the date of this payment, 20 March,
    // since it is the one that settled the bill.
    ASSERT_TRUE(accounts::RecordBillPayment(payment(id, "50", QStringLiteral("Cash"), QStringLiteral("20/03/2026"))));
    EXPECT_TRUE(bill(id).value("PAID").toBool());
    EXPECT_EQ(bill(id).value("DATEPAID").toDateTime().date(), QDate(2026, 3, 20));
    EXPECT_EQ(accounts::GetBillOwing(qint32(id)).value(), Currency());
    EXPECT_TRUE(accounts::ListUnpaidBills()->bills.isEmpty());
}

TEST_F(PaymentsTest, SeveralBillsAreEachPaidWhatTheyStillOwe)
{
    // Three states side by side: one bill partly paid, one untouched, and one whose payments
    // already cover it while its paid mark is still off.
    const qint64 part = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("100"));
    const qint64 whole = addBill(QStringLiteral("Harlow, Tessa"), QStringLiteral("45.50"));
    const qint64 settled = addBill(QStringLiteral("Quill Books"), QStringLiteral("10"));
    ASSERT_TRUE(accounts::RecordBillPayment(payment(part, "30")));
    insert(m_accounts, QStringLiteral("Payments"), {{"ID", settled}, {"Amount", 10.0}}); // owes nothing, not marked
    ASSERT_TRUE(accounts::PayBillsInFull({qint32(part), qint32(whole), qint32(settled)}, QStringLiteral("BPAY"),
                                         QString(), QStringLiteral("11/03/2026")));
    // Filtering on BPAY leaves out the earlier cash payment and the row inserted by hand. What
    // remains is 100 - 30 = 70 for the first bill and 45.50 for the second; the settled bill gets
    // no zero payment.
    const QList<QVariantMap> paid = rows(
        m_accounts, QStringLiteral("SELECT [ID],[Amount] FROM [Payments] WHERE [PaymentMethod]='BPAY' ORDER BY [ID]"));
    ASSERT_EQ(paid.size(), 2);
    EXPECT_DOUBLE_EQ(paid[0].value("AMOUNT").toDouble(), 70);
    EXPECT_DOUBLE_EQ(paid[1].value("AMOUNT").toDouble(), 45.5);
    EXPECT_TRUE(bill(part).value("PAID").toBool());
    EXPECT_TRUE(bill(whole).value("PAID").toBool());
    EXPECT_EQ(accounts::GetBillOwing(qint32(part)).value(), Currency());
}

TEST_F(PaymentsTest, AFailedPostingChangesNeitherTable)
{
    const qint64 id = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("100"));
    // No payment without a bill, nor with a date that is no date.
    EXPECT_FALSE(accounts::RecordBillPayment(payment(id + 1, "10")).ok());
    EXPECT_FALSE(accounts::RecordBillPayment(payment(id, "10", QStringLiteral("Cash"), QStringLiteral("soon"))).ok());
    // A bill ID of zero is refused as well. The count that follows covers all three attempts, so
    // none may leave a row behind.
    EXPECT_FALSE(accounts::RecordBillPayment(payment(0, "10")).ok());
    EXPECT_EQ(count(m_accounts, QStringLiteral("Payments")), 0);

    // The bill's update fails after the payment row went in: the payment goes too.
    {
        // The trigger is stored in the database file, so it also acts on the connection the
        // posting uses. RAISE(ABORT) makes any update of Bill fail, while inserts into Payments
        // still work.
        auto db = dao::Engine::instance().openDatabase(m_accounts);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(QStringLiteral(
            "CREATE TRIGGER [refuse] BEFORE UPDATE ON [Bill] BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    EXPECT_FALSE(accounts::RecordBillPayment(payment(id, "100")).ok());
    // The insert had nothing to stop it, so an empty table means it was rolled back with the
    // refused update. Otherwise the payment would lower the amount owing on a bill that was not
    // updated.
    EXPECT_EQ(count(m_accounts, QStringLiteral("Payments")), 0);
    EXPECT_FALSE(bill(id).value("PAID").toBool());
    EXPECT_TRUE(bill(id).value("PAYMENTMETHOD").toString().isEmpty());
}

TEST_F(PaymentsTest, OnlyUnpaidBillsOfOrdinaryAccountsAreListed)
{
    // The two account types tell the bills below apart: a bill on a cost of goods account is left
    // out, one on an expense account is listed.
    insert(m_accounts, QStringLiteral("Accounts"),
           {{"Name", QStringLiteral("Stock")}, {"Type", QStringLiteral("Cost Of Goods Sold")}});
    insert(m_accounts, QStringLiteral("Accounts"),
           {{"Name", QStringLiteral("Power")}, {"Type", QStringLiteral("Expense")}});
    // The one bill that passes every condition. Each row after it breaks a single one, so a
    // condition that stopped working would raise the count above 1. The account written as stock
    // must still match Stock, whatever the letter case.
    const qint64 listed = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("20"), false, QStringLiteral("Power"));
    addBill(QString(), QStringLiteral("20"));                                                      // no vendor
    addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("0"));                                  // nothing to pay
    addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("20"), true);                           // paid
    addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("20"), false, QStringLiteral("stock")); // cost of goods
    // Inserted directly to set the Type column; it has a vendor and an amount, so Type 1 is what
    // keeps it off the list.
    insert(m_accounts, QStringLiteral("Bill"), {{"Vendor", QStringLiteral("X")}, {"TotalAmount", 5.0}, {"Type", 1}});

    const accounts::UnpaidBills unpaid = accounts::ListUnpaidBills().value();
    ASSERT_EQ(unpaid.bills.size(), 1);
    EXPECT_EQ(unpaid.bills[0].id, listed);
    EXPECT_EQ(unpaid.bills[0].total, Currency::fromCents(2000));
    EXPECT_TRUE(unpaid.anyUnpaid);

    // A part payment is enough to make its method known, and the list gives the name in capitals.
    ASSERT_TRUE(accounts::RecordBillPayment(payment(listed, "5", QStringLiteral("Cheque"))));
    EXPECT_EQ(accounts::ListPaymentMethods().value(), QStringList{QStringLiteral("CHEQUE")});
}

} // namespace
