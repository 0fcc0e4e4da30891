/*
 * Checks how a payment against an invoice is vetted and then recorded. checkInvoicePayment works
 * on the typed text and asks its questions through two callbacks, so its cases need no database.
 * RecordInvoicePayment writes an Income row and, once nothing is owing, marks the document paid;
 * the fixture's invoice 7 over 250.00 serves those tests. They also cover two users paying at once
 * and a failure halfway, where both tables have to stay in step.
 */
#include "accounts/InvoicePayments.h"

#include "InvoiceFixture.h"
#include "accounts/InvoiceFinalise.h"
#include "accounts/basCreateAccountsDB.h"
#include "data/Globals.h"
#include "platform/dao/Dao.h"

#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

using accounts::Currency;
using accounts::PaymentFocus;

// Each case gives one entry and the single answer expected for it. A bad date wins over a zero
// amount and a missing method, and a missing method is reported before "Continue?" is asked. A
// cheque number is required for "CHEQUE" and "Check", where "0" counts as missing, but not for
// "CHEQUE ACCOUNT".
TEST(InvoicePaymentChecks, RefuseInOrder)
{
    // The dates in the table are written day first, so the display format is set to match before
    // any of them is checked.
    data::appGlobals().DateDisplay = QStringLiteral("dd/mm/yyyy");
    struct Case
    {
        const char* date;
        const char* amount;
        const char* method;
        const char* cheque;
        bool continuePart;   // the answer to "Continue?"
        const char* message; // nullptr: accepted; "": declined
        PaymentFocus focus;
        bool asked; // whether "Continue?" was asked
    };
    // Owing 250.00 throughout.
    const Case cases[] = {
        {"15/03/2026", "250", "CASH", "", true, nullptr, PaymentFocus::Amount, false},
        {"15/03/2026", "0", "CASH", "", true, "You have a zero value!", PaymentFocus::Amount, false},
        {"15/03/2026", "-5", "CASH", "", true, "You have a zero value!", PaymentFocus::Amount, false},
        {"15/03/2026", "12abc", "CASH", "", true, "\"12abc\" is not an amount.\nPlease type a number such as 1,200.50.",
         PaymentFocus::Amount, false},
        {"15/03/2026", "1.234", "CASH", "", true, "\"1.234\" is not an amount.\nPlease type a number such as 1,200.50.",
         PaymentFocus::Amount, false},
        {"15/03/2026", "1.000,00", "CASH", "", true,
         "\"1.000,00\" is not an amount.\nPlease type a number such as 1,200.50.", PaymentFocus::Amount, false},
        {"15/03/2026", "$1,000.00", "CASH", "", true, "The value you have entered exceeds the amount owing!",
         PaymentFocus::Amount, false},
        {"15/03/2026", "", "CASH", "", true, "You have a zero value!", PaymentFocus::Amount, false},
        {"15/03/2026", "250.01", "CASH", "", true, "The value you have entered exceeds the amount owing!",
         PaymentFocus::Amount, false},
        {"15/03/2026", "100", "CASH", "", true, nullptr, PaymentFocus::Amount, true},
        {"15/03/2026", "100", "CASH", "", false, "", PaymentFocus::Amount, true},
        {"15/03/2026", "250", "CHEQUE", "", true, "You have omitted the Cheque Number!", PaymentFocus::ChequeNumber,
         false},
        {"15/03/2026", "250", "Check", "0", true, "You have omitted the Cheque Number!", PaymentFocus::ChequeNumber,
         false},
        {"15/03/2026", "250", "CHEQUE", "1207", true, nullptr, PaymentFocus::Amount, false},
        {"15/03/2026", "250", "CHEQUE ACCOUNT", "", true, nullptr, PaymentFocus::Amount, false},
        {"15/03/2026", "250", "", "", true, "You have NOT selected a Payment Method!", PaymentFocus::Method, false},
        {"31/02/2025", "0", "", "", true, "Invalid Date", PaymentFocus::Date, false},
        // Under the owing without a method: refused before any question.
        {"15/03/2026", "10", "", "", false, "You have NOT selected a Payment Method!", PaymentFocus::Method, false},
    };
    for (const Case& c : cases) {
        bool accepted = false;
        bool asked = false;
        // With 25000 cents owing, 250 is accepted without a further question, 250.01 is refused as
        // too much, and 100 leads to "Continue?" because it would leave 150.00 open.
        const std::optional<accounts::InvoicePaymentRefusal> refusal = accounts::checkInvoicePayment(
            {.dateText = QString::fromLatin1(c.date),
             .amountText = QString::fromLatin1(c.amount),
             .owing = Currency::fromCents(25000),
             .method = QString::fromLatin1(c.method),
             .chequeNumber = QString::fromLatin1(c.cheque)},
            [&] {
                // Accepting is noted even in the case where "Continue?" is then declined, so this
                // question does not depend on the answer to the other.
                accepted = true;
                return true;
            },
            [&] {
                asked = true;
                return c.continuePart;
            });
        SCOPED_TRACE(std::string(c.amount) + " " + c.method + " " + c.date);
        // Only the two entries of 100 that pass the other checks expect this question.
        EXPECT_EQ(asked, c.asked);
        // "Accept Payment for this Invoice?" is asked only of an entry no check refuses.
        EXPECT_EQ(accepted, !c.message || !*c.message);
        // A null message means no refusal at all, while an empty one means a refusal without text,
        // which is how a declined "Continue?" is returned. The streamed message is evaluated only
        // if the expectation fails, and then the refusal does hold a value.
        if (!c.message) {
            EXPECT_FALSE(refusal.has_value()) << refusal->message.toStdString();
            continue;
        }
        // The lines below read the refusal, so a missing one must stop here. That ends the whole
        // test, and the cases after it are not run.
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message, QString::fromLatin1(c.message));
        EXPECT_EQ(refusal->focus, c.focus);
    }
}

// Invoice 7 starts out finalised, with 250.00 owing and no payments, so the amounts in each test
// count down from there.
class InvoicePaymentsTest : public accountstest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        addDocument(7, {{"Total", 250.0}, {"InvoiceStatus", true}, {"Finalised", true}});
    }
    // The parsed amount is dereferenced without a check, so pass only text that parseWholeAmount
    // accepts. The date stays text, which lets a test hand over one that does not exist.
    accounts::InvoicePayment payment(const QString& amount, const QString& date) const
    {
        return {.invoiceNumber = 7,
                .accountNumber = QStringLiteral("70000"),
                .customer = QStringLiteral("Ferro Tiling"),
                .dateText = date,
                .amount = *accounts::parseWholeAmount(amount),
                .method = QStringLiteral("CHEQUE"),
                .chequeNumber = QStringLiteral("1207")};
    }
};

TEST_F(InvoicePaymentsTest, APartPaymentLeavesTheRestOwingAndTheLastMarksItPaidOnItsDate)
{
    ASSERT_TRUE(accounts::RecordInvoicePayment(payment(QStringLiteral("100"), QStringLiteral("10/03/2026"))));
    EXPECT_FALSE(document(7).value("PAID").toBool());
    // 250.00 less 100.00 leaves 15000 cents, so the document must not be marked paid yet.
    EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("7")).value(), Currency::fromCents(15000));
    // Values are looked up by upper-case column names whatever the case in the table. The map
    // tells cases apart, so "Date" would find nothing here.
    const QVariantMap first = payments(7).value(0);
    EXPECT_EQ(first.value("DATE").toDateTime().date(), QDate(2026, 3, 10));
    EXPECT_EQ(first.value("ACCOUNTTYPE").toString(), QStringLiteral("Income"));
    EXPECT_EQ(first.value("AP-ACCOUNT").toString(), QStringLiteral("Sales"));
    EXPECT_EQ(first.value("ACCOUNTNUMBER").toString(), QStringLiteral("70000"));
    EXPECT_EQ(first.value("VENDOR").toString(), QStringLiteral("Ferro Tiling"));
    EXPECT_EQ(first.value("REFERENCE").toString(), QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(first.value("AMOUNT").toDouble(), 100);
    EXPECT_DOUBLE_EQ(first.value("TOTALAMOUNT").toDouble(), 0);
    EXPECT_EQ(first.value("PAYMENTMETHOD").toString(), QStringLiteral("CHEQUE"));
    EXPECT_DOUBLE_EQ(first.value("CHEQUENUMBER").toDouble(), 1207);
    EXPECT_DOUBLE_EQ(first.value("INVOICENUMBER").toDouble(), 7);

    ASSERT_TRUE(accounts::RecordInvoicePayment(payment(QStringLiteral("150"), QStringLiteral("24/03/2026"))));
    EXPECT_TRUE(document(7).value("PAID").toBool());
    // The date paid is that of the payment that cleared the invoice, 24 March, and not that of the
    // first one.
    EXPECT_EQ(document(7).value("DATEPAID").toDateTime().date(), QDate(2026, 3, 24));
    EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("7")).value(), Currency());
    EXPECT_EQ(payments(7).size(), 2);
}

// The customer is cut from 60 to 50 characters and the method to 15. The fifteenth character of
// "DIRECT DEPOSIT TRANSFER" is the blank after DEPOSIT, and it is kept. A cheque number left empty
// is stored as 0.
TEST_F(InvoicePaymentsTest, LongTextsAreCutToTheirFields)
{
    accounts::InvoicePayment p = payment(QStringLiteral("250"), QStringLiteral("10/03/2026"));
    p.customer = QString(60, u'N');
    p.method = QStringLiteral("DIRECT DEPOSIT TRANSFER");
    p.chequeNumber.clear();
    ASSERT_TRUE(accounts::RecordInvoicePayment(p));
    const QVariantMap row = payments(7).value(0);
    EXPECT_EQ(row.value("VENDOR").toString(), QString(50, u'N'));
    EXPECT_EQ(row.value("PAYMENTMETHOD").toString(), QStringLiteral("DIRECT DEPOSIT "));
    EXPECT_DOUBLE_EQ(row.value("CHEQUENUMBER").toDouble(), 0);
}

TEST_F(InvoicePaymentsTest, TwoConnectionsPayingTheLastHundredAtOnceOneIsRefused)
{
    // This leaves 100.00 owing, enough for one of the two payments that follow but not for both.
    ASSERT_TRUE(accounts::RecordInvoicePayment(payment(QStringLiteral("150"), QStringLiteral("10/03/2026"))));
    // The two connections compete for the same file, so the one that finds it locked has to wait
    // for its turn rather than fail with a lock error, which would give another number than the
    // one expected.
    dao::Engine::instance().setBusyTimeout(10000);
    std::latch start(2);
    // Each thread writes only its own element, so no lock is needed. The starting -1 shows up if a
    // thread never stored a result.
    std::vector<int> results(2, -1);
    std::vector<std::thread> users;
    for (int i = 0; i < 2; ++i) {
        users.emplace_back([&, i] {
            const accounts::InvoicePayment p = payment(QStringLiteral("100"), QStringLiteral("11/03/2026"));
            // The payment is built before this point, so both threads go straight from the latch
            // into the recording.
            start.arrive_and_wait();
            results[i] = accounts::RecordInvoicePayment(p).number();
        });
    }
    // Joining makes the results complete before they are read. A std::thread destroyed while still
    // joinable would end the program.
    for (std::thread& t : users)
        t.join();
    // Either thread may win, so the results are sorted before they are compared.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{0, accounts::kPaymentExceedsOwing}));
    // The rows are the earlier 150.00 and one payment of 100.00; the refused one left none.
    EXPECT_EQ(payments(7).size(), 2);
    EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("7")).value(), Currency());
    EXPECT_TRUE(document(7).value("PAID").toBool());
}

TEST_F(InvoicePaymentsTest, AFailureAfterTheIncomeRowLeavesBothTablesAsBefore)
{
    {
        // The inner block lets go of this connection before the payment is recorded.
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(m_accounts);
        ASSERT_TRUE(db);
        // The invoice cannot be marked paid: the step after the Income row fails.
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER refuse_paid BEFORE UPDATE ON [tblInvoiceDetails] "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    }
    // The payment covers the full 250.00, so recording it has to update the document, and that is
    // where the trigger strikes.
    const dao::Status s = accounts::RecordInvoicePayment(payment(QStringLiteral("250"), QStringLiteral("10/03/2026")));
    EXPECT_FALSE(s);
    // The Income row was written before the failing step, so finding none shows that both steps
    // are undone together.
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 0);
    EXPECT_FALSE(document(7).value("PAID").toBool());
    EXPECT_TRUE(document(7).value("DATEPAID").isNull());
}

TEST_F(InvoicePaymentsTest, AnInvoiceGoneOrABadDateRecordsNothing)
{
    accounts::InvoicePayment gone = payment(QStringLiteral("10"), QStringLiteral("10/03/2026"));
    gone.invoiceNumber = 99;
    // The missing invoice has an error number of its own, which a caller can tell from other
    // failures. For the impossible date only the failure itself is checked.
    EXPECT_EQ(accounts::RecordInvoicePayment(gone).number(), accounts::kInvoiceMissing);
    EXPECT_FALSE(accounts::RecordInvoicePayment(payment(QStringLiteral("10"), QStringLiteral("31/02/2025"))));
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 0);
}

} // namespace
