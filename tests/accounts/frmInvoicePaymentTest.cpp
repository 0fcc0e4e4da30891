/*
 * Drives the dialog that takes a payment for an invoice, from filling its boxes to the rows stored
 * afterwards. The fixture stores one finalised invoice, number 7 for 250.00, and the tests put
 * text into the dialog's own widgets and click its accept button. Since the messages are answered
 * from a script, a script has to be set up before the click that raises them. What was recorded is
 * then checked in the dialog's result and in the accounts database.
 */
#include "accounts/frmInvoicePayment.h"

#include "InvoiceFixture.h"
#include "accounts/basCreateAccountsDB.h"
#include "support/ScriptedDialogs.h"
#include "support/UserTyping.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using accounts::Currency;
using dialogs::Answer;

class frmInvoicePaymentTest : public accountstest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        addDocument(7, {{"Total", 250.0}, {"InvoiceStatus", true}, {"Finalised", true}});
        // Two spellings of cash and a blank go in beside Cheque: the list is expected to fold
        // these four rows into a blank, CASH and CHEQUE, sorted and without the duplicate.
        for (const char* method : {"Cheque", "cash", "", "Cash"})
            insert(m_accounts, QStringLiteral("Payments"), {{"PaymentMethod", QString::fromLatin1(method)}});
    }
    // Number, contact and contact ID stay the same for the tests that use this, so only the owing
    // text decides what amount is offered. It is passed as plain text, 250 rather than 250.00, and
    // the dialog does the formatting.
    static void fill(accounts::frmInvoicePayment& w, const QString& owing)
    {
        w.fill(QStringLiteral("7"), QStringLiteral("Ferro Tiling"), QStringLiteral("70000"), owing);
    }
};

TEST_F(frmInvoicePaymentTest, OpensFilledWithTheMethodsInCapitals)
{
    accounts::frmInvoicePayment w;
    fill(w, QStringLiteral("250"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Invoice Payment"));
    EXPECT_EQ(w.lblInvoiceNum->text(), QStringLiteral("7"));
    EXPECT_EQ(w.lblContact->text(), QStringLiteral("Ferro Tiling"));
    EXPECT_EQ(w.lblContactID->text(), QStringLiteral("70000"));
    EXPECT_EQ(w.lblOwing->text(), QStringLiteral("250.00"));
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("250.00"));
    EXPECT_EQ(w.txtDate->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QStringList methods;
    for (int i = 0; i < w.cboPaymentMethod->count(); ++i)
        methods << w.cboPaymentMethod->itemText(i);
    EXPECT_EQ(methods, (QStringList{QString(), QStringLiteral("CASH"), QStringLiteral("CHEQUE")}));
    EXPECT_TRUE(w.txtChequeNum->isEnabled());
    EXPECT_EQ(w.cmdAccept->toolTip(), QStringLiteral(" Accept Payment for the current Bill/s "));

    // Empty input has to leave the owing and amount boxes blank: a 0.00 there would look like a
    // real amount.
    w.fill(QString(), QString(), QString(), QString());
    EXPECT_TRUE(w.lblOwing->text().isEmpty());
    EXPECT_TRUE(w.txtAmount->text().isEmpty());
}

TEST_F(frmInvoicePaymentTest, TypingAMethodEnablesTheChequeBoxOnlyForCheAndMovesNoRow)
{
    accounts::frmInvoicePayment w;
    fill(w, QStringLiteral("250"));
    w.show();
    // The position is noted after show(), when the layout has been applied, so a row that closed
    // up over a hidden cheque box would move the date and be noticed.
    const QPoint date = w.txtDate->pos();
    w.txtChequeNum->setText(QStringLiteral("55"));
    QTest::keyClicks(w.cboPaymentMethod->lineEdit(), QStringLiteral("cash"));
    EXPECT_FALSE(w.txtChequeNum->isEnabled());
    EXPECT_FALSE(w.lblCheque->isEnabled());
    EXPECT_FALSE(w.txtChequeNum->isHidden());
    EXPECT_EQ(w.txtDate->pos(), date);
    EXPECT_EQ(w.txtChequeNum->text(), QStringLiteral("55")); // disabled, not emptied
    w.cboPaymentMethod->lineEdit()->clear();
    // Typing che is enough to bring the cheque box back, without the full word, and by then the 55
    // left from before is gone.
    QTest::keyClicks(w.cboPaymentMethod->lineEdit(), QStringLiteral("che"));
    EXPECT_TRUE(w.txtChequeNum->isEnabled());
    EXPECT_TRUE(w.txtChequeNum->text().isEmpty());
}

TEST_F(frmInvoicePaymentTest, AcceptAsksThenRecordsAPartPaymentAndCloses)
{
    accounts::frmInvoicePayment w;
    fill(w, QStringLiteral("250"));
    w.txtAmount->setText(QStringLiteral("50"));
    w.cboPaymentMethod->setEditText(QStringLiteral("CHEQUE"));
    w.txtChequeNum->setText(QStringLiteral("1207"));
    testsupport::ScriptedAnswers script;
    // Paying 50 of 250 raises two questions, so two answers are queued in the order they are
    // asked: first the payment itself, then the shortfall.
    script.answer(Answer::Yes).answer(Answer::Yes);
    w.cmdAccept->click();
    ASSERT_EQ(script.calls().size(), 2u);
    EXPECT_EQ(script.calls()[0].text, QStringLiteral("Accept Payment for this Invoice?"));
    EXPECT_EQ(script.calls()[0].style.icon(), dialogs::Icon::Question);
    EXPECT_EQ(script.calls()[1].text, QStringLiteral("The amount entered is less than amount owing!\r\nContinue?"));
    EXPECT_TRUE(w.recorded());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // 25000 cents less the 5000 received leaves 20000, so the invoice must not be marked paid.
    EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("7")).value(), Currency::fromCents(20000));
    EXPECT_FALSE(document(7).value("PAID").toBool());
    EXPECT_DOUBLE_EQ(payments(7).value(0).value("CHEQUENUMBER").toDouble(), 1207);
}

// A cheque number the stored number cannot give back as typed is refused in words before anything is asked.
TEST_F(frmInvoicePaymentTest, AChequeNumberIsStoredAsTypedOrRefusedInWords)
{
    accounts::frmInvoicePayment w;
    fill(w, QStringLiteral("250"));
    w.show();
    w.cboPaymentMethod->setEditText(QStringLiteral("CHEQUE"));
    // As a number, 004712 would come back as 4712, and 12abc has no full numeric reading, so both
    // are turned away with the typed text quoted in the message.
    for (const char* typed : {"12abc", "004712"}) {
        w.txtChequeNum->clear();
        testsupport::clickAndType(*w.txtChequeNum, QString::fromLatin1(typed));
        testsupport::ScriptedAnswers script;
        script.answer(Answer::OK);
        w.cmdAccept->click();
        ASSERT_EQ(script.calls().size(), 1u) << typed;
        EXPECT_TRUE(script.lastMessage().contains(QString::fromLatin1(typed))) << script.lastMessage().toStdString();
        EXPECT_EQ(w.txtChequeNum->text(), QString::fromLatin1(typed));
        EXPECT_FALSE(w.recorded());
    }
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 0);
    w.txtChequeNum->clear();
    testsupport::clickAndType(*w.txtChequeNum, QStringLiteral("4712"));
    testsupport::ScriptedAnswers script;
    // The full 250 is still offered as the amount, so there is no shortfall question and one Yes
    // is enough.
    script.answer(Answer::Yes);
    w.cmdAccept->click();
    EXPECT_TRUE(w.recorded());
    EXPECT_DOUBLE_EQ(payments(7).value(0).value("CHEQUENUMBER").toDouble(), 4712);
}

TEST_F(frmInvoicePaymentTest, ARefusalKeepsTheDialogOpenAndAHiddenChequeNumberIsNotStored)
{
    accounts::frmInvoicePayment w;
    fill(w, QStringLiteral("250"));
    w.show();
    {
        // An overpayment is refused before "Accept Payment for this Invoice?" is asked.
        testsupport::ScriptedAnswers script;
        script.answer(Answer::OK);
        w.txtAmount->setText(QStringLiteral("300"));
        w.cboPaymentMethod->setEditText(QStringLiteral("CASH"));
        w.cmdAccept->click();
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_EQ(script.lastMessage(), QStringLiteral("The value you have entered exceeds the amount owing!"));
    }
    EXPECT_FALSE(w.recorded());
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 0);
    w.txtAmount->setText(QStringLiteral("250"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::No);
        w.cmdAccept->click(); // No to the first question ends the click
        EXPECT_EQ(script.lastMessage(), QStringLiteral("Accept Payment for this Invoice?"));
    }
    EXPECT_FALSE(w.recorded());
    w.txtChequeNum->setText(QStringLiteral("99"));
    // A key typed into the method makes it differ from a cheque, which disables the box while 99
    // is still in it. The stored number must then be 0, because a disabled box does not count.
    QTest::keyClicks(w.cboPaymentMethod->lineEdit(), QStringLiteral("x"));
    ASSERT_FALSE(w.txtChequeNum->isEnabled());
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes);
    w.cmdAccept->click();
    EXPECT_TRUE(w.recorded());
    EXPECT_TRUE(document(7).value("PAID").toBool());
    EXPECT_DOUBLE_EQ(payments(7).value(0).value("CHEQUENUMBER").toDouble(), 0);
}

TEST_F(frmInvoicePaymentTest, TheAmountIsReplacedByAClickAndTypingAndReadByTheTypedAmountRule)
{
    const struct
    {
        const char* typed;
        qint64 owingCentsAfter; // 25000: nothing received
        const char* refusal;    // nullptr: received
    } cases[] = {
        {"1,00.00", 25000, "\"1,00.00\" is not an amount.\nPlease type a number such as 1,200.50."},
        {"1.000,00", 25000, "\"1.000,00\" is not an amount.\nPlease type a number such as 1,200.50."},
        {"1,000.00", 25000, "The value you have entered exceeds the amount owing!"},
        {"50", 20000, nullptr},
    };
    // Each round opens a new dialog on the same stored invoice, so the refused amounts must leave
    // 25000 cents owing for the next. The accepted 50 comes last because it brings the balance
    // down to 20000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        accounts::frmInvoicePayment w;
        fill(w, QStringLiteral("250"));
        testsupport::clickAndType(*w.txtAmount, QString::fromLatin1(c.typed));
        EXPECT_EQ(w.txtAmount->text(), QString::fromLatin1(c.typed)) << "the click selected the amount";
        w.cboPaymentMethod->setEditText(QStringLiteral("CASH"));
        testsupport::ScriptedAnswers script;
        if (c.refusal)
            script.answer(Answer::OK);
        else
            script.answer(Answer::Yes).answer(Answer::Yes);
        w.cmdAccept->click();
        EXPECT_EQ(w.recorded(), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(script.lastMessage(), QString::fromUtf8(c.refusal));
        }
        EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("7")).value(), Currency::fromCents(c.owingCentsAfter));
    }
}

// The amount is the dialog's first box and holds the focus as it opens: the first click into it still selects what
// it shows, so typing 50 pays 50, not "5068.00"; once the user has typed, a click only places the cursor.
TEST_F(frmInvoicePaymentTest, TheFirstClickIntoTheAmountTheDialogOpensOnSelectsIt)
{
    accounts::frmInvoicePayment w;
    fill(w, QStringLiteral("68"));
    w.show();
    w.activateWindow();
    // Focus is only reported for an active window, so the test waits for activation before asking
    // which widget has it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(QApplication::focusWidget(), w.txtAmount) << "the dialog opens on its amount";
    QTest::mouseClick(w.txtAmount, Qt::LeftButton, {}, QPoint(w.txtAmount->width() / 2, w.txtAmount->height() / 2));
    QTest::keyClicks(w.txtAmount, QStringLiteral("50"));
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("50"));
    // This click lands near the left edge after 50 was typed; selecting again here would make the
    // next key wipe the user's own entry.
    QTest::mouseClick(w.txtAmount, Qt::LeftButton, {}, QPoint(2, w.txtAmount->height() / 2));
    EXPECT_FALSE(w.txtAmount->hasSelectedText()) << "a later click places the cursor";
}

TEST_F(frmInvoicePaymentTest, AnUnfinalisedInvoiceOpensNothing)
{
    // Invoice 7 is stored as finalised, so it is the false passed here that turns the payment
    // away. No answers are scripted, and the call must return false with no income row.
    EXPECT_FALSE(accounts::ReceiveInvoicePayment(nullptr, false, QStringLiteral("7"), QStringLiteral("Ferro Tiling"),
                                                 QStringLiteral("70000"), QStringLiteral("250")));
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 0);
}

} // namespace
