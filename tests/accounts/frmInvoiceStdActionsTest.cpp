/*
 * Drives the invoice window through the actions that change a document's state: finalising an
 * order, taking payments and unfinalising, and also the showing of its e-mail page. Message boxes
 * are answered from scripts and the payment dialog by a callback set up before the button is
 * clicked. The tests then compare the window's boxes and buttons with the rows stored in the
 * accounts database.
 */
#include "InvoiceFixture.h"
#include "accounts/basCreateAccountsDB.h"
#include "accounts/frmInvoicePayment.h"
#include "accounts/frmInvoiceStd.h"
#include "support/LaunchRecorder.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using dialogs::Answer;

class frmInvoiceStdActionsTest : public accountstest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        insert(m_accounts, QStringLiteral("Setup"),
               {{"TAXNAME1", QStringLiteral("GST")}, {"GST", true}, {"GSTDefault", 10.0}, {"PrintName", true}});
    }
    static void pay(accounts::frmInvoiceStd& w, const QString& amount, const QList<Answer>& answers)
    {
        // The payment dialog is modal, so the click below does not return until it closes. The
        // callback must therefore be registered first, and the script lives inside it because the
        // questions come up while its accept button is being clicked.
        testsupport::whenModalOpens<accounts::frmInvoicePayment>([amount, answers](accounts::frmInvoicePayment& d) {
            d.txtAmount->setText(amount);
            d.cboPaymentMethod->setEditText(QStringLiteral("CHEQUE"));
            d.txtChequeNum->setText(QStringLiteral("1207"));
            testsupport::ScriptedAnswers script;
            for (Answer a : answers)
                script.answer(a);
            d.cmdAccept->click();
        });
        w.cmdReceivePayment->click();
    }
};

TEST_F(frmInvoiceStdActionsTest, AnOrderFinalisedIsShownAmongTheInvoicesThenPaidInTwoParts)
{
    addDocument(6, {{"Total", 40.0}, {"InvoiceStatus", true}, {"Finalised", true}});
    addDocument(7, {{"Total", 120.0}});
    addLine(7, 1, {{"Quantity", 1.0}, {"ExTaxPrice", 109.09}, {"ItemGST", 10.91}, {"Amount", 120.0}});
    addDocument(8, {{"Total", 50.0}});
    accounts::frmInvoiceStd w;
    w.cmdOrders_Click();
    // Two orders are open, so 7 has to be made current first for the finalising to apply to it.
    ASSERT_TRUE(w.INVOICEDETAILS.findFirst(QStringLiteral("InvoiceNumber"),
                                           [](const QVariant& v) { return v.toLongLong() == 7; }));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        w.cmdFinalise->click();
    }
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Standard Invoice"));
    EXPECT_EQ(w.TXT_InvoiceNumber->text(), QStringLiteral("7"));
    EXPECT_TRUE(document(7).value("INVOICESTATUS").toBool());
    EXPECT_TRUE(lines(7).value(0).value("INVOICESTATUS").toBool());
    EXPECT_TRUE(w.chkStatus->isChecked());
    EXPECT_EQ(w.txtOwing->text(), QStringLiteral("120"));

    // 50 of 120 is a part payment and asks two questions, leaving 70 owing and the receive button
    // in place.
    pay(w, QStringLiteral("50"), {Answer::Yes, Answer::Yes});
    EXPECT_EQ(w.TXT_InvoiceNumber->text(), QStringLiteral("7"));
    EXPECT_EQ(w.txtOwing->text(), QStringLiteral("70"));
    EXPECT_TRUE(w.lblPaid->isHidden());
    EXPECT_FALSE(w.cmdReceivePayment->isHidden());
    EXPECT_FALSE(w.cmdUnfinalise->isEnabled()); // a payment stands

    // The 70 shown as owing is paid in full, so one question is asked, and the two payments of 50
    // and 70 settle the 120.
    pay(w, w.txtOwing->text(), {Answer::Yes});
    EXPECT_FALSE(w.lblPaid->isHidden());
    EXPECT_TRUE(w.cmdReceivePayment->isHidden());
    EXPECT_TRUE(document(7).value("PAID").toBool());
    EXPECT_EQ(payments(7).size(), 2);
}

TEST_F(frmInvoiceStdActionsTest, UnfinaliseReturnsAnUnpaidInvoiceToTheOrders)
{
    addDocument(7, {{"Total", 120.0}, {"InvoiceStatus", true}, {"Finalised", true}});
    accounts::frmInvoiceStd w;
    ASSERT_EQ(w.TXT_InvoiceNumber->text(), QStringLiteral("7"));
    ASSERT_TRUE(w.cmdUnfinalise->isEnabled());
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes);
    w.cmdUnfinalise->click();
    // Unfinalising moves the window to the orders list with the same document still current,
    // besides clearing the stored status.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Standard Order"));
    EXPECT_EQ(w.TXT_InvoiceNumber->text(), QStringLiteral("7"));
    EXPECT_FALSE(document(7).value("INVOICESTATUS").toBool());
}

TEST_F(frmInvoiceStdActionsTest, EmailShowsThePageOfTheDocumentInTheBrowser)
{
    addDocument(7, {{"Total", 120.0}, {"InvoiceStatus", true}, {"Finalised", true}});
    accounts::frmInvoiceStd w;
    // The recorder has to exist before the click so that the page opened is noted in it and its
    // path can be compared.
    testsupport::LaunchRecorder launcher;
    w.cmdEmail->click();
    EXPECT_EQ(launcher.opened(), QStringList{homeFile(QStringLiteral("Invoice.HTML"))});
    EXPECT_TRUE(readHomeFile(QStringLiteral("Invoice.HTML")).contains(">Ferro Tiling<"));
}

} // namespace
