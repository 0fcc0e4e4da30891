/*
 * Exercises bill payment through the form and checks the outcome in the accounts database. Bills
 * are added before the form is built; a test then chooses one with selectBill, or gathers several
 * in the second list, fills in amount, method and cheque number, and clicks Accept. A successful
 * payment clears the choice, so paying again needs a new selection, while a refusal leaves the
 * bill chosen and stores nothing. Refusals appear as message boxes, whose answers must be queued
 * before the click.
 */
#include "accounts/frmPayBill.h"

#include "AccountsFixture.h"
#include "accounts/basCreateAccountsDB.h"
#include "common/FormHelpers.h"
#include "support/ScriptedDialogs.h"
#include "support/UserTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using accounts::Currency;

class frmPayBillTest : public accountstest::AccountsFixture
{
protected:
    // Reads the row afresh on each call, so it sees what the last Accept stored. With no such row
    // it gives an empty map, whose PAID value reads as false, just like an unpaid bill.
    QVariantMap bill(qint64 id)
    {
        return rows(m_accounts, QStringLiteral("SELECT * FROM [Bill] WHERE [ID]=?"), {id}).value(0);
    }
    // Takes column 0 of each row from top to bottom, so comparisons check the order of the list as
    // well as its content.
    static QStringList listedIds(const QTreeWidget* list)
    {
        QStringList ids;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            ids << list->topLevelItem(i)->text(0);
        return ids;
    }
    // Sets the boxes from code, which works even where a box is disabled or read-only, and takes
    // methods that are not in the drop-down list. The click does nothing while Accept is disabled,
    // so a bill must be chosen first.
    static void pay(accounts::frmPayBill& w, const QString& amount, const QString& method, const QString& cheque)
    {
        w.txtAmount->setText(amount);
        w.cboPaymentMethod->setEditText(method);
        w.txtChequeNum->setText(cheque);
        w.cmdAccept->click();
    }
};

TEST_F(frmPayBillTest, ABillPaidInTwoPartsLeavesTheListWhenItsRestIsPaid)
{
    const qint64 id = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("100"));
    const qint64 other = addBill(QStringLiteral("Quill Books"), QStringLiteral("12.5"));
    accounts::frmPayBill w;
    EXPECT_TRUE(w.lblBills->isHidden());
    QStringList offered;
    for (int i = 0; i < w.cboPaymentMethod->count(); ++i)
        offered << w.cboPaymentMethod->itemText(i);
    EXPECT_EQ(offered, (QStringList{"BPay", "Cheque Account", "Credit Card", "Direct Debit", "Cash"}))
        << "before the first payment, the methods the box was designed with";
    EXPECT_TRUE(w.cboPaymentMethod->currentText().isEmpty());
    EXPECT_EQ(listedIds(w.lvBills), (QStringList{QString::number(id), QString::number(other)}));
    // Column 4 shows the amount with two decimals, though the bill was added as 12.5.
    EXPECT_EQ(w.lvBills->topLevelItem(1)->text(4), QStringLiteral("12.50"));
    EXPECT_FALSE(w.cmdAccept->isEnabled());
    EXPECT_TRUE(w.txtAmount->isReadOnly());

    ASSERT_TRUE(w.selectBill(id));
    EXPECT_EQ(w.lblVendor->text(), QStringLiteral("Ferro Tiling"));
    EXPECT_EQ(w.lblOwing->text(), QStringLiteral("100.00"));
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("100.00"));
    EXPECT_TRUE(w.cmdAccept->isEnabled());
    // Half of the 100 owing: the payment is stored, but the bill stays unpaid and on the list
    // until the other 50 follows.
    pay(w, QStringLiteral("50"), QStringLiteral("Cheque"), QStringLiteral("1207"));
    EXPECT_FALSE(bill(id).value("PAID").toBool());
    EXPECT_DOUBLE_EQ(bill(id).value("CHEQUENUMBER").toDouble(), 1207);
    // Back to no bill chosen; the method used is offered in capitals.
    EXPECT_TRUE(w.lblID->text().isEmpty());
    EXPECT_FALSE(w.cmdAccept->isEnabled());
    EXPECT_EQ(w.cboPaymentMethod->itemText(0), QStringLiteral("CHEQUE"));
    EXPECT_EQ(w.cboPaymentMethod->count(), 1) << "from then on, only the methods used";

    // Accept cleared the choice, so the bill is chosen again; the form now works from 100 less the
    // 50 already paid.
    ASSERT_TRUE(w.selectBill(id));
    EXPECT_EQ(w.lblOwing->text(), QStringLiteral("50.00"));
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("50.00"));
    // Pays the amount the form itself proposes, which must be exactly the rest for the bill to
    // become paid.
    pay(w, w.txtAmount->text(), QStringLiteral("CHEQUE"), QStringLiteral("1208"));
    EXPECT_TRUE(bill(id).value("PAID").toBool());
    EXPECT_EQ(listedIds(w.lvBills), QStringList{QString::number(other)});
}

TEST_F(frmPayBillTest, AcceptRefusesWhatTheChecksRefuseAndPaysNothing)
{
    const qint64 id = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("100"));
    accounts::frmPayBill w;
    ASSERT_TRUE(w.selectBill(id));
    testsupport::ScriptedAnswers script;
    // One answer for each of the four refusals below. The bill stays chosen throughout, so it is
    // selected just once.
    script.answer(dialogs::Answer::OK)
        .answer(dialogs::Answer::OK)
        .answer(dialogs::Answer::OK)
        .answer(dialogs::Answer::OK);
    pay(w, QStringLiteral("12abc"), QStringLiteral("Cash"), {});
    EXPECT_EQ(script.lastMessage(), accounts::amountRefusal(QStringLiteral("12abc")));
    // One cent over the 100.00 owing, the smallest excess there can be.
    pay(w, QStringLiteral("100.01"), QStringLiteral("Cash"), {});
    EXPECT_EQ(script.lastMessage(), QStringLiteral("The value you have entered exceeds the amount owing!"));
    // The amount is acceptable here, so the check on the missing cheque number is the one that
    // answers.
    pay(w, QStringLiteral("10"), QStringLiteral("Cheque Account"), {});
    EXPECT_EQ(script.lastMessage(), QStringLiteral("You have omitted the Cheque Number!"));
    pay(w, QStringLiteral("10"), QString(), {});
    EXPECT_EQ(script.lastMessage(), QStringLiteral("You have NOT selected a Payment Method!"));
    EXPECT_EQ(count(m_accounts, QStringLiteral("Payments")), 0);
    EXPECT_EQ(common::characterLimit(*w.cboPaymentMethod->lineEdit()), 15);
}

TEST_F(frmPayBillTest, TheAmountIsReplacedByAClickAndTypingAndReadByTheTypedAmountRule)
{
    // Commas may group thousands, so "1,000.00" is 100000 cents, while "1.000,00" is not read as
    // an amount at all. "0" is a readable amount but is refused with a message of its own.
    const struct
    {
        const char* typed;
        qint64 paidCents; // 0: refused
        bool refusedAsNoAmount;
    } cases[] = {
        {"1000", 100000, false},
        {"1,000.00", 100000, false},
        {"1.000,00", 0, true},
        {"0", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case has its own bill and form, so payments found under this ID come from this case
        // alone. The 1428.90 owing is above the 1000 typed, which keeps the excess check out of
        // the way.
        const qint64 id = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("1428.90"));
        accounts::frmPayBill w;
        ASSERT_TRUE(w.selectBill(id));
        ASSERT_EQ(w.txtAmount->text(), QStringLiteral("1428.90"));
        // Real clicks and keys matter here: if the click did not select the old amount, the typed
        // text would be mixed into 1428.90 instead of replacing it.
        testsupport::clickAndType(*w.txtAmount, QString::fromLatin1(c.typed));
        EXPECT_EQ(w.txtAmount->text(), QString::fromLatin1(c.typed)) << "the click selected the amount";
        w.cboPaymentMethod->setEditText(QStringLiteral("Cash"));
        // For an amount that should be paid no answer is queued, and the empty call list
        // afterwards shows that no message box came up.
        testsupport::ScriptedAnswers script;
        if (c.paidCents == 0)
            script.answer(dialogs::Answer::OK);
        w.cmdAccept->click();
        const QList<QVariantMap> paid =
            rows(m_accounts, QStringLiteral("SELECT [Amount] FROM [Payments] WHERE [ID]=?"), {id});
        if (c.paidCents != 0) {
            EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
            ASSERT_EQ(paid.size(), 1);
            EXPECT_EQ(Currency::fromVariant(paid.first().value("AMOUNT")), Currency::fromCents(c.paidCents));
        } else {
            EXPECT_TRUE(paid.isEmpty());
            EXPECT_EQ(script.lastMessage(), c.refusedAsNoAmount ? accounts::amountRefusal(QString::fromLatin1(c.typed))
                                                                : QStringLiteral("You have a zero value!"));
        }
    }
}

// The cheque number is stored as a number: the box keeps what is typed, and what the number cannot give back as
// typed is refused in words, with nothing stored, never kept as some other number ("12abc" as 12, "004712" as 4712).
TEST_F(frmPayBillTest, AChequeNumberIsStoredAsTypedOrRefusedInWords)
{
    const qint64 id = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("50.00"));
    accounts::frmPayBill w;
    ASSERT_TRUE(w.selectBill(id));
    w.cboPaymentMethod->setEditText(QStringLiteral("Cheque"));
    w.txtChequeNum->setEnabled(true); // as a cheque chosen as the method leaves it
    // All cases share one bill and one form, which works because refusals store nothing. The
    // accepted number must stay last: its payment clears the chosen bill, and Accept would then be
    // disabled for a later case.
    const struct
    {
        const char* typed;
        const char* told; // the start of the refusal; empty when the number is stored
    } cases[] = {{"12abc", "\"12abc\" is not a cheque number."},
                 {"004712", "The cheque number \"004712\" would be kept as 4712"},
                 {"1234567890123456", "The cheque number \"1234567890123456\" is too long"},
                 {"4712", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // 20 is below the 50.00 owing, so only the cheque number can cause a refusal.
        w.txtAmount->setText(QStringLiteral("20"));
        // The refused text of the previous case is still in the box and has to go before the next
        // is typed.
        w.txtChequeNum->clear();
        testsupport::clickAndType(*w.txtChequeNum, QString::fromLatin1(c.typed));
        EXPECT_EQ(w.txtChequeNum->text(), QString::fromLatin1(c.typed)) << "the box keeps what is typed";
        testsupport::ScriptedAnswers script;
        if (*c.told)
            script.answer(dialogs::Answer::OK);
        w.cmdAccept->click();
        const QList<QVariantMap> paid =
            rows(m_accounts, QStringLiteral("SELECT [ChequeNumber] FROM [Payments] WHERE [ID]=?"), {id});
        if (*c.told) {
            EXPECT_TRUE(script.lastMessage().startsWith(QString::fromLatin1(c.told)))
                << script.lastMessage().toStdString();
            EXPECT_TRUE(paid.isEmpty()) << "nothing stored";
            EXPECT_EQ(w.txtChequeNum->text(), QString::fromLatin1(c.typed));
        } else {
            ASSERT_EQ(paid.size(), 1);
            EXPECT_DOUBLE_EQ(paid[0].value(QStringLiteral("CHEQUENUMBER")).toDouble(), 4712);
            EXPECT_DOUBLE_EQ(bill(id).value(QStringLiteral("CHEQUENUMBER")).toDouble(), 4712);
        }
    }
}

TEST_F(frmPayBillTest, SeveralBillsArePaidTheirOwingsTogether)
{
    const qint64 part = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("100"));
    const qint64 whole = addBill(QStringLiteral("Quill Books"), QStringLiteral("45.5"));
    const qint64 left = addBill(QStringLiteral("Harlow Fuel"), QStringLiteral("9"));
    // A part payment of 3000 cents made without the form, so that the first bill owes 70.00 of its
    // 100 when the form opens.
    accounts::BillPayment earlier;
    earlier.billId = QString::number(part);
    earlier.amount = Currency::fromCents(3000);
    earlier.paymentMethod = QStringLiteral("Cash");
    earlier.date = QStringLiteral("01/03/2026");
    ASSERT_TRUE(accounts::RecordBillPayment(earlier));
    accounts::frmPayBill w;
    w.cmdMultiple->click();
    EXPECT_TRUE(w.severalBillsMode());
    EXPECT_FALSE(w.cmdAccept->isEnabled());
    for (const qint64 id : {part, whole}) {
        // The double-click handler is called directly and works on the current row, so the row
        // must be made current first.
        w.lvBills->setCurrentItem(w.lvBills->findItems(QString::number(id), Qt::MatchExactly).value(0));
        w.lvBills_DblClick();
    }
    EXPECT_EQ(listedIds(w.lvMultiple), (QStringList{QString::number(part), QString::number(whole)}));
    EXPECT_EQ(w.lblBillTotal->text(), QStringLiteral("115.50")); // 70 still owing and 45.50
    EXPECT_TRUE(w.cmdAccept->isEnabled());

    // A bill taken back leaves the total.
    w.lvMultiple->setCurrentItem(w.lvMultiple->topLevelItem(1));
    // Double-clicking in the second list moves the bill back: 115.50 less 45.50 leaves 70.00. It
    // is then added again so that both bills get paid.
    w.lvMultiple_DblClick();
    EXPECT_EQ(w.lblBillTotal->text(), QStringLiteral("70.00"));
    w.lvBills->setCurrentItem(w.lvBills->findItems(QString::number(whole), Qt::MatchExactly).value(0));
    w.lvBills_DblClick();

    // No amount is entered in this mode; each bill is paid what it still owes, 70.00 and 45.50.
    // BPay needs no cheque number.
    w.cboPaymentMethod->setEditText(QStringLiteral("BPay"));
    w.cmdAccept->click();
    EXPECT_TRUE(bill(part).value("PAID").toBool());
    EXPECT_TRUE(bill(whole).value("PAID").toBool());
    EXPECT_EQ(accounts::GetBillOwing(qint32(part)).value(), Currency());
    EXPECT_EQ(listedIds(w.lvBills), QStringList{QString::number(left)});
    // A successful Accept also ends the mode, so the form is back to paying single bills.
    EXPECT_FALSE(w.severalBillsMode());
}

TEST_F(frmPayBillTest, LeavingSeveralBillsModeReturnsTheChosenBillsToTheEnd)
{
    const qint64 a = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("10"));
    const qint64 b = addBill(QStringLiteral("Quill Books"), QStringLiteral("20"));
    accounts::frmPayBill w;
    w.cmdMultiple->click();
    w.lvBills->setCurrentItem(w.lvBills->topLevelItem(0));
    w.lvBills_DblClick();
    w.cmdMultiple->click();
    // The first bill was moved out and comes back after the second, so the order is now reversed.
    EXPECT_EQ(listedIds(w.lvBills), (QStringList{QString::number(b), QString::number(a)}));
    EXPECT_EQ(w.lvMultiple->topLevelItemCount(), 0);
    EXPECT_TRUE(w.lblBillTotal->isHidden());
    EXPECT_FALSE(w.cmdAccept->isEnabled()); // no bill chosen
}

TEST_F(frmPayBillTest, NoUnpaidBillsShowsTheLabel)
{
    // The only bill is added as already paid, which leaves nothing to list.
    addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("10"), true);
    accounts::frmPayBill w;
    EXPECT_FALSE(w.lblBills->isHidden());
    EXPECT_EQ(w.lvBills->topLevelItemCount(), 0);
    // An ID that is not on the list is refused with false, and no bill becomes chosen.
    EXPECT_FALSE(w.selectBill(1));
}

TEST_F(frmPayBillTest, TheDateBoxStaysUnderTheMouseWhenTheMethodChanges)
{
    const qint64 id = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("100"));
    accounts::frmPayBill w;
    // Widget positions mean something only once the window is shown and laid out, hence also the
    // processEvents calls before each measurement.
    w.show();
    ASSERT_TRUE(w.selectBill(id));
    // The method is typed key by key, as a user would, and it is this typing that must enable the
    // cheque box.
    QTest::keyClicks(w.cboPaymentMethod->lineEdit(), QStringLiteral("Cheque"));
    QApplication::processEvents();
    const QPoint date = w.txtDate->mapTo(&w, QPoint());
    const QPoint paid = w.chkPaid->mapTo(&w, QPoint());
    EXPECT_TRUE(w.txtChequeNum->isEnabled());
    w.cboPaymentMethod->lineEdit()->clear();
    QTest::keyClicks(w.cboPaymentMethod->lineEdit(), QStringLiteral("Cash"));
    QApplication::processEvents();
    EXPECT_FALSE(w.txtChequeNum->isEnabled());
    // The box is disabled but keeps its place; hiding it would let the layout close the gap and
    // shift the fields beside or below it.
    EXPECT_FALSE(w.txtChequeNum->isHidden());
    EXPECT_EQ(w.txtDate->mapTo(&w, QPoint()), date);
    EXPECT_EQ(w.chkPaid->mapTo(&w, QPoint()), paid);
}

} // namespace
