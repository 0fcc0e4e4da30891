/*
 * Drives the income window through its own widgets and compares what it shows with the Income rows
 * read straight from the accounts database. Rows are normally inserted before the window is built,
 * because it opens on the first stored row, locked; edits to the row then need the lock box
 * cleared, and Update writes them back and locks again. Scripted answers stand in for the user at
 * message boxes, so they are queued before the action that asks. Several windows live in an inner
 * block so that whatever they write or ask while being destroyed has happened before the final
 * checks.
 */
#include "accounts/frmIncome.h"

#include "AccountsFixture.h"
#include "WindowPixels.h"
#include "accounts/basCreateAccountsDB.h"
#include "accounts/frmEnterBill.h"
#include "accounts/frmReport.h"
#include "common/NavigatorBar.h"
#include "common/RecordForms.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Gives the cases below a database with known tax rates, a short way to add an income row, a way
// to read the rows back, and typing that reaches a box as keystrokes.
class frmIncomeTest : public accountstest::AccountsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the insert that follows needs the accounts database
        // to be there.
        AccountsFixture::SetUp();
        // The worked tax figures below rest on these rates: GST at 10 % and PST at 5 %, so an
        // amount of 100 carries 10 and 5 and totals 115. Changing a rate here changes the expected
        // figures in the tax cases.
        insert(m_accounts, QStringLiteral("Setup"),
               {{"TAXNAME1", QStringLiteral("GST")},
                {"GSTDefault", 10.0},
                {"TAXNAME2", QStringLiteral("PST")},
                {"ProvDefault", 5.0}});
    }
    // Adds one income dated 1 March 2026 with no tax and returns its key. A negative total means
    // "same as the amount"; zero is kept as a real total, which is how an invoice's payment is set
    // up with 100 as its amount and 0 as its total.
    qint64 addIncome(const QString& payer, const QString& account, double amount, const QString& reference = {},
                     double total = -1)
    {
        return insert(m_accounts, QStringLiteral("Income"),
                      {{"Vendor", payer},
                       {"AP-Account", account},
                       {"AccountType", QStringLiteral("Income")},
                       {"Amount", amount},
                       {"GST", 0.0},
                       {"OtherTax", 0.0},
                       {"TotalAmount", total < 0 ? amount : total},
                       {"Reference", reference},
                       {"Date", QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)}});
    }
    // Ordered by ID, so first() is the oldest row and last() the one added latest. The lookups on
    // these maps use upper-case column names, and a QVariantMap key is case sensitive, so "Vendor"
    // would find nothing where "VENDOR" does.
    QList<QVariantMap> allIncome() { return rows(m_accounts, QStringLiteral("SELECT * FROM [Income] ORDER BY [ID]")); }
    static void typeInto(QLineEdit* box, const QString& text)
    {
        // Clearing first makes the keys replace the old text instead of joining it. Real key
        // events also make the line edit emit textEdited, which setText does not do.
        box->clear();
        QTest::keyClicks(box, text);
    }
};

TEST_F(frmIncomeTest, AnEmptyTableOpensWithOnlyTheCommandsEnabled)
{
    accounts::frmIncome w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Income"));
    // The casts bring the different widget classes to one pointer type, without which the braced
    // list has no common element type to loop over.
    for (QWidget* off :
         {static_cast<QWidget*>(w.txtAmount), static_cast<QWidget*>(w.cboSource), static_cast<QWidget*>(w.txtDate),
          static_cast<QWidget*>(w.TXT_Memo), static_cast<QWidget*>(w.txtDeductionAmt[0])})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    for (QWidget* on : {static_cast<QWidget*>(w.cmdNew), static_cast<QWidget*>(w.cmdUpdate),
                        static_cast<QWidget*>(w.cmdDelete), static_cast<QWidget*>(w.cmdReplicate),
                        static_cast<QWidget*>(w.cmdReport), static_cast<QWidget*>(w.cmdReceipt),
                        static_cast<QWidget*>(w.CHK_Lock), static_cast<QWidget*>(w.INCOMEDATABar)})
        EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
    EXPECT_EQ(w.lblGST->text(), QStringLiteral("GST"));
    EXPECT_EQ(w.cboAccountType->itemText(0), QStringLiteral("Income"));
    // The default chart's income accounts are offered.
    EXPECT_GE(w.cboAccount->findText(QStringLiteral("Payroll Income")), 0);
    // No income row exists, so there are no deduction names to offer and one entry is left. The
    // payroll case below shows a blank entry standing ahead of the names once there are some.
    EXPECT_EQ(w.lstDeductions->count(), 1);
    EXPECT_TRUE(w.lstDeductions->isHidden());
}

TEST_F(frmIncomeTest, ShowsItsPictureOverItsColour)
{
    {
        // This window is gone before the picture file is written, and the second one is built
        // after it, so each is checked against one state of the picture folder.
        accounts::frmIncome w;
        EXPECT_TRUE(accountstest::sameColour(accountstest::freeSpotColour(w), QColor(0xC0, 0xFF, 0xFF)))
            << "no picture: the plain colour";
    }
    writePicture(QStringLiteral("defaultscreen3.jpg"), Qt::red);
    accounts::frmIncome w;
    EXPECT_TRUE(accountstest::sameColour(accountstest::freeSpotColour(w), Qt::red));
}

TEST_F(frmIncomeTest, APayrollIncomeIsEnteredWithDeductionsAndLockedOnUpdate)
{
    const qint64 payerId = addContact(QStringLiteral("Harlow Mills"));
    // An older row supplies the deduction names the window will offer. They sit in columns 1 and
    // 4, so the list has to gather names from more than the first column.
    insert(m_accounts, QStringLiteral("Income"),
           {{"Vendor", QStringLiteral("Old")},
            {"DeductionName1", QStringLiteral("Tax")},
            {"DeductionName4", QStringLiteral("Union")},
            {"Date", QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC)}});
    accounts::frmIncome w;
    // New stores a row at once instead of waiting for Update, which is why the table already holds
    // two rows on the next line.
    w.cmdNew->click();
    ASSERT_EQ(allIncome().size(), 2);
    const QVariantMap created = allIncome().last();
    // The new row carries its own key a second time in INCOMEID, so the two must agree from the
    // moment it is created.
    EXPECT_EQ(created.value("INCOMEID").toLongLong(), created.value("ID").toLongLong());
    EXPECT_EQ(created.value("ACCOUNTTYPE").toString(), QStringLiteral("Income"));
    EXPECT_FALSE(w.locked());
    EXPECT_TRUE(w.txtAmount->isEnabled());

    w.cboSource->setCurrentIndex(w.cboSource->findText(QStringLiteral("Harlow Mills")));
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user. It is emitted by hand so that the window reacts as it would to a pick from the list,
    // here by filling in the contact's number.
    Q_EMIT w.cboSource->activated(w.cboSource->currentIndex());
    EXPECT_EQ(w.lblAccountNumber->text(), QString::number(payerId));
    w.cboAccount->setEditText(QStringLiteral("Salary"));
    Q_EMIT w.cboAccount->activated(0);
    // The payroll panel follows the account: hidden for Salary, shown once Payroll Income is
    // chosen.
    EXPECT_TRUE(w.panPayroll->isHidden());
    w.cboAccount->setCurrentIndex(w.cboAccount->findText(QStringLiteral("Payroll Income")));
    Q_EMIT w.cboAccount->activated(w.cboAccount->currentIndex());
    EXPECT_FALSE(w.panPayroll->isHidden());

    // With PST off, 10 % alone applies: 1000 gives 100 of GST, no other tax and 1100 due.
    w.chkPST->setChecked(false);
    typeInto(w.txtAmount, QStringLiteral("1000"));
    EXPECT_EQ(w.txtGST->text(), QStringLiteral("100.00"));
    EXPECT_EQ(w.txtOtherTax->text(), QStringLiteral("0"));
    // While the amount is being typed the total is shown without padding, as 1100; Update later
    // rewrites it as 1100.00.
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("1100"));

    // A typed name in another case takes the listed spelling; the blank entry clears a box.
    w.txtDeductionName[0]->setText(QStringLiteral("tax"));
    w.txtDeductionName_DblClick(0);
    EXPECT_EQ(w.txtDeductionName[0]->text(), QStringLiteral("Tax"));
    EXPECT_FALSE(w.lstDeductions->isHidden());
    // The double-click remembers which row asked for the list. The list's own click handler takes
    // no argument, so this remembered row is what tells it which box to fill.
    EXPECT_EQ(w.SelectedDeductionRow, 0);
    w.txtDeductionName_DblClick(1);
    // The names are sorted after the blank, so the last entry is Union.
    w.lstDeductions->setCurrentRow(w.lstDeductions->count() - 1);
    w.lstDeductions_Click();
    EXPECT_EQ(w.txtDeductionName[1]->text(), QStringLiteral("Union"));
    EXPECT_TRUE(w.lstDeductions->isHidden());
    w.txtDeductionAmt[0]->setText(QStringLiteral("250"));
    w.txtDeductionAmt[1]->setText(QStringLiteral("12.5"));
    // Typed straight into the box without opening the list, and not a name any stored row has yet.
    w.txtDeductionName[2]->setText(QStringLiteral("Super"));
    w.TXT_Memo->setPlainText(QStringLiteral("March pay"));

    w.cmdUpdate->click();
    EXPECT_TRUE(w.locked());
    EXPECT_FALSE(w.txtAmount->isEnabled());
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("1100.00"));
    EXPECT_EQ(w.txtDeductionAmt[1]->text(), QStringLiteral("12.50"));
    const QVariantMap saved = allIncome().last();
    EXPECT_EQ(saved.value("VENDOR").toString(), QStringLiteral("Harlow Mills"));
    EXPECT_EQ(saved.value("ACCOUNTNUMBER").toString(), QString::number(payerId));
    EXPECT_EQ(saved.value("AP-ACCOUNT").toString(), QStringLiteral("Payroll Income"));
    EXPECT_DOUBLE_EQ(saved.value("AMOUNT").toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(saved.value("GST").toDouble(), 100.0);
    // Deductions do not lower the stored total: 1000 plus 100 of GST is 1100, although 262.50 of
    // deductions were entered.
    EXPECT_DOUBLE_EQ(saved.value("TOTALAMOUNT").toDouble(), 1100.0);
    EXPECT_EQ(saved.value("DEDUCTIONNAME1").toString(), QStringLiteral("Tax"));
    EXPECT_DOUBLE_EQ(saved.value("DEDUCTIONAMT2").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(saved.value("DEDUCTIONAMT1").toDouble(), 250.0);
    EXPECT_EQ(saved.value("MEMO").toString(), QStringLiteral("March pay"));
    // Update read the names again: the new one is offered.
    QStringList listed;
    // The names come back sorted with the blank first. Tax is now on both the old row and the new
    // one, yet it is listed once.
    for (int i = 0; i < w.lstDeductions->count(); ++i)
        listed << w.lstDeductions->item(i)->text();
    EXPECT_EQ(listed, (QStringList{QStringLiteral(" "), QStringLiteral("Super"), QStringLiteral("Tax"),
                                   QStringLiteral("Union")}));
}

TEST_F(frmIncomeTest, BrowsingChangesNoRowNotEvenAnInvoicePayment)
{
    // The third decimal is deliberate bait: the box shows 10.12, so a window that wrote its boxes
    // back while browsing would turn 10.123 into 10.12 and fail the comparison at the end.
    addIncome(QStringLiteral("A"), QStringLiteral("Salary"), 10.123);
    // An invoice's payment: its total is 0 and must stay so.
    addIncome(QStringLiteral("B"), QStringLiteral("Sales - General"), 100.0, QStringLiteral("7"), 0.0);
    addIncome(QStringLiteral("C"), QStringLiteral("Payroll Income"), 5.0);
    const QList<QVariantMap> before = allIncome();
    {
        // The block destroys the window before the rows are compared, so a write made on the way
        // out would be caught as well as one made while moving.
        accounts::frmIncome w;
        EXPECT_EQ(w.txtAmount->text(), QStringLiteral("10.12"));
        EXPECT_TRUE(w.panPayroll->isHidden());
        w.INCOMEDATA.moveNext();
        EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("100.00")); // shown worked out, not stored
        w.INCOMEDATA.moveNext();
        EXPECT_FALSE(w.panPayroll->isHidden());
        w.INCOMEDATA.moveFirst();
        // The moves leave rows in both directions: A to B to C, back to A, then to C again.
        w.INCOMEDATA.moveLast();
    }
    // Whole rows are compared, so a change to any column counts, including the zero total that was
    // shown as 100.00.
    EXPECT_EQ(allIncome(), before);
}

TEST_F(frmIncomeTest, UpdateRefusesABlankPayerAndUnlocksAZeroTotal)
{
    // This row has two things to object to, a blank payer and a zero total. The payer is checked
    // first, so that is the message expected from the first Update.
    addIncome(QString(), QStringLiteral("Salary"), 0.0);
    accounts::frmIncome w;
    w.CHK_Lock->setChecked(false);
    w.TXT_Reference->setText(QStringLiteral("R1"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        w.cmdUpdate->click();
        EXPECT_EQ(script.lastMessage(), QStringLiteral("Source Contact Not Selected"));
    }
    // A blank payer stops Update before it writes: even the reference, which is valid in itself,
    // stays out of the row.
    EXPECT_TRUE(allIncome().first().value("REFERENCE").toString().isEmpty());
    w.cboSource->setEditText(QStringLiteral("Someone"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        w.cmdUpdate->click();
        EXPECT_EQ(script.lastMessage(), QStringLiteral("Zero Amount Entered"));
    }
    // A zero total is treated differently from a blank payer. The user is told, but the row is
    // stored; the window then stays unlocked with the total box enabled and coloured, ready for a
    // figure.
    EXPECT_EQ(allIncome().first().value("REFERENCE").toString(), QStringLiteral("R1"));
    EXPECT_FALSE(w.locked());
    EXPECT_TRUE(w.txtAmountDue->isEnabled());
    EXPECT_TRUE(w.txtAmountDue->styleSheet().contains(QStringLiteral("#00FF00")));
}

// An income booked to no account is refused with a word, as a bill is; booked to one it is stored.
TEST_F(frmIncomeTest, UpdateRefusesAnIncomeBookedToNoAccount)
{
    // The payer is given, so the account is what Update objects to. The total is zero too, but the
    // account message comes before the zero one.
    addIncome(QStringLiteral("Ferro Tiling"), QString(), 0.0);
    accounts::frmIncome w;
    w.CHK_Lock->setChecked(false);
    w.TXT_Reference->setText(QStringLiteral("R7"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        w.cmdUpdate->click();
        EXPECT_EQ(script.lastMessage(), QStringLiteral("Account Not Selected"));
    }
    EXPECT_TRUE(allIncome().first().value("REFERENCE").toString().isEmpty()) << "nothing stored";
    w.cboAccount->setEditText(QStringLiteral("Salary"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK); // its total is still 0
        // Once an account is given the row goes through, with the zero total announced and not
        // refused.
        w.cmdUpdate->click();
    }
    EXPECT_EQ(allIncome().first().value("REFERENCE").toString(), QStringLiteral("R7"));
    EXPECT_EQ(allIncome().first().value("AP-ACCOUNT").toString(), QStringLiteral("Salary"));
}

TEST_F(frmIncomeTest, TheLockGuardsTheRowButNotMemoTaxBoxesOrDeductions)
{
    addIncome(QStringLiteral("A"), QStringLiteral("Payroll Income"), 10.0);
    accounts::frmIncome w;
    ASSERT_TRUE(w.locked());
    // The lock works in two ways. These boxes turn read-only, while the money boxes in the next
    // loop are disabled outright, so each group needs its own check.
    for (QLineEdit* b :
         {w.txtDate, w.TXT_Reference, w.cboSource->lineEdit(), w.cboAccount->lineEdit(), w.cboAccountType->lineEdit()})
        EXPECT_TRUE(b->isReadOnly()) << b->objectName().toStdString();
    for (QLineEdit* b : {w.txtAmount, w.txtGST, w.txtOtherTax, w.txtAmountDue})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Memo, tax boxes and deductions stay open to the user on a locked row, so code that extends
    // the lock must leave them out.
    EXPECT_FALSE(w.TXT_Memo->isReadOnly());
    EXPECT_TRUE(w.chkGST->isEnabled());
    EXPECT_TRUE(w.txtDeductionAmt[0]->isEnabled());
    EXPECT_FALSE(w.txtDeductionName[0]->isReadOnly());
    w.CHK_Lock->click();
    EXPECT_FALSE(w.txtDate->isReadOnly());
    EXPECT_TRUE(w.txtAmount->isEnabled());
    // Moving to a row locks it again.
    w.INCOMEDATA.moveFirst();
    // The table has a single row, so the move lands on the record already shown, and it is locked
    // again all the same.
    EXPECT_TRUE(w.locked());
}

TEST_F(frmIncomeTest, TaxesFollowTheTotalAClickButNotTheKeyboard)
{
    addIncome(QStringLiteral("A"), QStringLiteral("Salary"), 100.0);
    accounts::frmIncome w;
    w.CHK_Lock->setChecked(false);
    // Typing a total works backwards to the amount, where typing an amount works forwards to the
    // total.
    typeInto(w.txtAmountDue, QStringLiteral("110"));
    EXPECT_EQ(w.txtGST->text(), QStringLiteral("9.57")); // 110 holds both taxes: 10 % and 5 % of 95.65
    EXPECT_EQ(w.txtOtherTax->text(), QStringLiteral("4.78"));
    // 110 / 1.15 is 95.652, shown as 95.65. The three rounded parts still add up to the total
    // typed: 95.65 + 9.57 + 4.78 = 110.00.
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("95.65"));
    typeInto(w.txtAmount, QStringLiteral("100"));
    ASSERT_EQ(w.txtAmountDue->text(), QStringLiteral("115"));

    // A click on the checked box takes GST off: 100 + 0 + 5 = 105. The next click puts its 10
    // back, for 115.
    w.chkGST->click();
    EXPECT_EQ(w.txtGST->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("105.00"));
    w.chkGST->click();
    EXPECT_EQ(w.txtGST->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("115.00"));

    w.chkPST->setFocus();
    // The space bar toggles the box but leaves the figures alone, so the box is now unchecked
    // while its 5.00 still stands in the total.
    QTest::keyClick(w.chkPST, Qt::Key_Space);
    EXPECT_FALSE(w.chkPST->isChecked());
    EXPECT_EQ(w.txtOtherTax->text(), QStringLiteral("5.00"));
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("115.00"));
    w.chkPST->click(); // a click after the keyboard recomputes again
    EXPECT_EQ(w.txtOtherTax->text(), QStringLiteral("5.00"));
    // The previous click checked the box again and gave 5.00, the same figure that was already
    // there. Unchecking it by a click is what shows a change, from 5.00 to 0.00.
    w.chkPST->click();
    EXPECT_EQ(w.txtOtherTax->text(), QStringLiteral("0.00"));
}

TEST_F(frmIncomeTest, ReplicateCopiesTheRowWithBothTaxesAsANewUnlockedRow)
{
    // The row fills both the fields that a copy keeps, such as account number, memo and taxes, and
    // those it starts afresh: reference, deductions and date.
    insert(m_accounts, QStringLiteral("Income"),
           {{"Vendor", QStringLiteral("Harlow Mills")},
            {"AccountNumber", QStringLiteral("12")},
            {"AP-Account", QStringLiteral("Payroll Income")},
            {"AccountType", QStringLiteral("Income")},
            {"Amount", 100.0},
            {"GST", 10.0},
            {"OtherTax", 5.0},
            {"TotalAmount", 115.0},
            {"Reference", QStringLiteral("44")},
            {"DeductionName1", QStringLiteral("Tax")},
            {"Memo", QStringLiteral("weekly")},
            {"Date", QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)}});
    accounts::frmIncome w;
    testsupport::ScriptedAnswers script;
    // One answer is enough: it meets the question Replicate asks, and the later Update has a
    // payer, an account and a total of 115, so none of its objections apply.
    script.answer(dialogs::Answer::Yes);
    w.cmdReplicate->click();
    EXPECT_FALSE(w.locked());
    EXPECT_EQ(w.cboSource->currentText(), QStringLiteral("Harlow Mills"));
    EXPECT_EQ(w.txtOtherTax->text(), QStringLiteral("5.00"));
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("115.00"));
    EXPECT_TRUE(w.TXT_Reference->text().isEmpty());
    EXPECT_TRUE(w.txtDeductionName[0]->text().isEmpty());
    w.cmdUpdate->click();
    const QList<QVariantMap> all = allIncome();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].value("ACCOUNTNUMBER").toString(), QStringLiteral("12"));
    EXPECT_EQ(all[1].value("MEMO").toString(), QStringLiteral("weekly"));
    EXPECT_DOUBLE_EQ(all[1].value("OTHERTAX").toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(all[1].value("TOTALAMOUNT").toDouble(), 115.0);
    // The copy is dated today, not 1 March 2026 like the row it came from.
    EXPECT_EQ(all[1].value("DATE").toDateTime().date(), QDate::currentDate());
}

TEST_F(frmIncomeTest, SearchFindsWholeNumericReferencesAndDeleteAsksFirst)
{
    addIncome(QStringLiteral("A"), QStringLiteral("Salary"), 1.0, QStringLiteral("A12"));
    addIncome(QStringLiteral("B"), QStringLiteral("Salary"), 2.0, QStringLiteral("12A"));
    const qint64 twelve = addIncome(QStringLiteral("C"), QStringLiteral("Salary"), 3.0, QStringLiteral("12"));
    accounts::frmIncome w;
    // Setting the text is enough to start the search. 012 finds the reference 12, so the two match
    // as numbers and not as text, and the earlier rows A12 and 12A are passed over although they
    // contain the digits.
    w.txtSearch->setText(QStringLiteral("012"));
    EXPECT_EQ(w.INCOMEDATA.currentKey(), twelve);
    w.txtSearch->setText(QStringLiteral("99"));
    // A search that finds nothing stays on the current row, so the delete below still acts on
    // reference 12.
    EXPECT_EQ(w.INCOMEDATA.currentKey(), twelve);
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        w.cmdDelete->click();
    }
    // Answering No leaves all three rows in place.
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 3);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_EQ(script.calls().front().title, QStringLiteral("Delete Record"));
    EXPECT_TRUE(rows(m_accounts, QStringLiteral("SELECT * FROM [Income] WHERE [ID]=?"), {twelve}).isEmpty());
}

TEST_F(frmIncomeTest, DeletingAnInvoicesPaymentReopensTheInvoice)
{
    const QDateTime paidOn(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    // The invoice starts out settled: its total of 100 is covered by the payments of 60 and 40
    // added below.
    insert(m_accounts, QStringLiteral("tblInvoiceDetails"),
           {{"InvoiceNumber", 9}, {"Total", 100.0}, {"Paid", true}, {"DatePaid", paidOn}, {"InvoiceStatus", true}});
    const auto payment = [&](double amount) {
        return insert(m_accounts, QStringLiteral("Income"),
                      {{"Vendor", QStringLiteral("Ferro Tiling")},
                       {"AP-Account", QStringLiteral("Sales")},
                       {"AccountType", QStringLiteral("Income")},
                       {"Amount", amount},
                       {"InvoiceNumber", 9.0},
                       {"Reference", QStringLiteral("9")},
                       {"Date", paidOn}});
    };
    payment(60.0);
    const qint64 last = payment(40.0);
    accounts::frmIncome w;
    // The window opens on the first payment, so it has to be moved to the second one before
    // Delete.
    ASSERT_TRUE(w.INCOMEDATA.moveToKey(last));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    w.cmdDelete->click();
    const QVariantMap invoice = rows(m_accounts, QStringLiteral("SELECT * FROM [tblInvoiceDetails]")).value(0);
    EXPECT_FALSE(invoice.value("PAID").toBool());
    EXPECT_TRUE(invoice.value("DATEPAID").isNull());
    // With the payment of 40 gone, 60 of the 100 remains paid and 40 is owing, which is 4000
    // cents. The paid flag and the paid date have to be cleared along with it.
    EXPECT_EQ(*accounts::GetInvoiceOwing(QStringLiteral("9")), accounts::Currency::fromCents(4000));
}

TEST_F(frmIncomeTest, AmountsReadWithGroupSeparatorsAndATextThatIsNoAmountIsRefused)
{
    addIncome(QStringLiteral("A"), QStringLiteral("Salary"), 5.0);
    // Told at Update, and again when the window closes with the text still there: it is never stored.
    testsupport::ScriptedAnswers script;
    // The script is declared outside the window's block because the second answer is used while
    // the window is being destroyed.
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    {
        accounts::frmIncome w;
        w.CHK_Lock->setChecked(false);
        // Both taxes are off so that the total equals the amount and can be checked as 1200 as
        // well.
        w.chkGST->setChecked(false);
        w.chkPST->setChecked(false);
        typeInto(w.txtAmount, QStringLiteral("1,200"));
        // Keys sent to a box do not finish the edit by themselves, as leaving it would. The signal
        // is emitted by hand to trigger the tidying of 1,200 into 1200.00.
        Q_EMIT w.txtAmount->editingFinished();
        EXPECT_EQ(w.txtAmount->text(), QStringLiteral("1200.00"));
        w.cmdUpdate->click();
        EXPECT_DOUBLE_EQ(allIncome().first().value("AMOUNT").toDouble(), 1200.0);
        EXPECT_DOUBLE_EQ(allIncome().first().value("TOTALAMOUNT").toDouble(), 1200.0);
        // Nothing has been asked so far, so both queued answers are still there for the bad
        // amount.
        EXPECT_TRUE(script.calls().empty());

        // The successful Update locked the row, so it has to be unlocked again before the amount
        // can be typed over.
        w.CHK_Lock->setChecked(false);
        typeInto(w.txtAmount, QStringLiteral("12abc"));
        Q_EMIT w.txtAmount->editingFinished();
        EXPECT_EQ(w.txtAmount->text(), QStringLiteral("12abc")); // left as typed, not cut to 12.00
        w.cmdUpdate->click();
        EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("\"12abc\" is not an amount.")));
        EXPECT_DOUBLE_EQ(allIncome().first().value("AMOUNT").toDouble(), 1200.0);
    }
    // Read after the window is gone: the last good amount outlives both the refused Update and the
    // closing.
    EXPECT_DOUBLE_EQ(allIncome().first().value("AMOUNT").toDouble(), 1200.0);
}

// A payer not in the contact book, then a click into Amount: the question "add this contact?" comes up as the
// focus moves, and takes the window's activation before the amount box has it. After No, what is typed into the
// amount replaces the 0.00 shown and is what is stored: 100, not "1000.00".
TEST_F(frmIncomeTest, AnAmountTypedAfterTheNewContactQuestionIsStoredAsTyped)
{
    accounts::frmIncome w;
    w.show();
    w.activateWindow();
    // Focus changes and activation need a window that is really active, so the rest of this case
    // is pointless without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cmdNew->click();
    w.cboAccount->setEditText(QStringLiteral("Salary"));
    w.chkGST->setChecked(false);
    w.chkPST->setChecked(false);
    QLineEdit* payer = w.cboSource->lineEdit();
    QTest::mouseClick(payer, Qt::LeftButton, {}, payer->rect().center());
    QTest::keyClicks(payer, QStringLiteral("Newpayer"));
    ASSERT_EQ(w.txtAmount->text(), QStringLiteral("0.00"));
    testsupport::WindowedQuestions questions;
    questions.answer(dialogs::Answer::No);
    // The mouse click moves the focus off the payer box, and that brings up the question in the
    // middle of the move.
    QTest::mouseClick(w.txtAmount, Qt::LeftButton, {}, w.txtAmount->rect().center());
    ASSERT_EQ(questions.asked().size(), 1);
    EXPECT_TRUE(questions.asked().first().startsWith(QStringLiteral("This Contact DOES NOT appear")));
    // Lets events queued during the interrupted focus change run before the window is expected to
    // be active again.
    QTest::qWait(0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The keys go to whichever widget has the focus, not to the amount box by name, so this also
    // checks where the focus came to rest. Were the old text not replaced, 100 typed ahead of 0.00
    // would read 1000.00.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("100"));
    w.cmdUpdate->click();
    EXPECT_DOUBLE_EQ(allIncome().last().value("AMOUNT").toDouble(), 100.0);
    EXPECT_EQ(allIncome().last().value("VENDOR").toString(), QStringLiteral("Newpayer"));
}

TEST_F(frmIncomeTest, TheMenusHandOverBetweenIncomeAndExpenses)
{
    const qint64 id = addIncome(QStringLiteral("A"), QStringLiteral("Salary"), 1.0);
    const common::ScopedRecordForm keepIn(QStringLiteral("IN"), {});
    const common::ScopedRecordForm keepEx(QStringLiteral("EX"), {});
    accounts::registerRecordForms();
    const common::RecordFormOpener* income = common::RecordForms::instance().registered(QStringLiteral("IN"));
    ASSERT_NE(income, nullptr);
    QStringList shown;
    // Takes the place of showing each form modally: it notes the title and, for the first two
    // forms, triggers the menu that leads to the other one. The title is added before the size is
    // tested, so size 1 means the first form. Without those size tests, income and bills would
    // hand over to each other without end; the third form triggers nothing, and the chain stops.
    const auto modal = [&](QDialog& form) {
        shown << form.windowTitle();
        if (auto* in = qobject_cast<accounts::frmIncome*>(&form); in && shown.size() == 1)
            in->mnuExpenses->trigger();
        else if (auto* bills = qobject_cast<accounts::frmEnterBill*>(&form); bills && shown.size() == 2)
            bills->mnuIncome->trigger();
    };
    // After passing through the bill form and back, the opener still returns the income it was
    // given.
    EXPECT_EQ((*income)(common::RecordFormContext{.showModal = modal}, id), id);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Income"), QStringLiteral("Enter Bill or Expense "),
                                  QStringLiteral("Income")}));
}

// A new income left before its amount is stored leaves no half-filled row behind: an untouched one is dropped; one
// typed into is saved through Update's checks, dropped, or kept open, as the user answers, as a new bill is.
TEST_F(frmIncomeTest, ANewIncomeLeftBeforeItsAmountIsStoredIsSavedOrDropped)
{
    const QString question = QStringLiteral("This new income is not saved yet. Do you want to save it?");
    {
        accounts::frmIncome w;
        w.show();
        w.cmdNew->click();
        // New has already stored a row, so leaving has to remove it again; the empty table below
        // confirms that.
        QTest::keyClick(&w, Qt::Key_Escape); // nothing typed: dropped without a question
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(allIncome().isEmpty());
    }
    {
        accounts::frmIncome w;
        w.show();
        w.cmdNew->click();
        w.TXT_Memo->setPlainText(QStringLiteral("June wages"));
        testsupport::ScriptedAnswers script;
        // Dismissing the question counts as neither Yes nor No: the window stays open with the new
        // income still in it.
        script.cancel(testsupport::DialogKind::Message);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(script.lastMessage(), question);
        // Yes runs Update: no payer, so the user stays on the income and nothing is stored of it.
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(script.lastMessage(), QStringLiteral("Source Contact Not Selected"));
        EXPECT_TRUE(w.isVisible());
        // The single row is the one New created. Its memo is still empty, so the refused save put
        // none of the typed text into it.
        ASSERT_EQ(allIncome().size(), 1);
        EXPECT_TRUE(allIncome().first().value("MEMO").toString().isEmpty());
        // No drops it, and the window closes.
        script.answer(dialogs::Answer::No);
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(allIncome().isEmpty());
    }
    {
        // Moving away from it asks too; No drops it and the row before it is shown.
        addIncome(QStringLiteral("Harlow Mills"), QStringLiteral("Salary"), 900.0);
        accounts::frmIncome w;
        w.show();
        w.cmdNew->click();
        w.TXT_Memo->setPlainText(QStringLiteral("half typed"));
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        // Uses the navigator's own button, found by object name, so that the move takes the route
        // a user's click would.
        w.findChild<QToolButton*>(QStringLiteral("INCOMEDATAPrevious"))->click();
        EXPECT_EQ(script.lastMessage(), question);
        ASSERT_EQ(allIncome().size(), 1);
        EXPECT_EQ(w.cboSource->currentText(), QStringLiteral("Harlow Mills"));
    }
    {
        // The row of 900 from the block above is still in the table, so the saved income is the
        // second row, all[1].
        accounts::frmIncome w;
        w.show();
        w.cmdNew->click();
        w.cboSource->setEditText(QStringLiteral("Harlow Mills"));
        w.cboAccount->setEditText(QStringLiteral("Salary"));
        w.chkGST->setChecked(false);
        w.chkPST->setChecked(false);
        typeInto(w.txtAmount, QStringLiteral("1,250.00"));
        testsupport::ScriptedAnswers script;
        // A single Yes suffices, because payer, account and amount pass Update's checks and the
        // window can close without another message.
        script.answer(dialogs::Answer::Yes);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        const QList<QVariantMap> all = allIncome();
        ASSERT_EQ(all.size(), 2);
        EXPECT_EQ(all[1].value("VENDOR").toString(), QStringLiteral("Harlow Mills"));
        EXPECT_DOUBLE_EQ(all[1].value("TOTALAMOUNT").toDouble(), 1250.0);
    }
}

// Leaving by the Expenses menu, Escape or the close box writes the income row first; an amount box holding what
// the row cannot take keeps the window open on it, told once, with nothing of the row stored, until it is mended.
TEST_F(frmIncomeTest, LeavingStaysOnAnAmountTheRowCannotTakeUntilItIsMended)
{
    addIncome(QStringLiteral("A"), QStringLiteral("Salary"), 5.0);
    // Pairs a label with a way of leaving. The label also goes into the failure trace and the
    // reference text, so every round stores a value of its own.
    const std::pair<const char*, std::function<void(accounts::frmIncome&)>> exits[] = {
        {"menu", [](accounts::frmIncome& w) { w.mnuExpenses->trigger(); }},
        {"Escape", [](accounts::frmIncome& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box", [](accounts::frmIncome& w) { w.close(); }},
    };
    for (const auto& [exit, leave] : exits) {
        SCOPED_TRACE(exit);
        // Read anew in each round, since the round before has stored an amount of 100 and its own
        // reference in the same row.
        const QVariantMap before = allIncome().first();
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        // Escape and the close box then ask whether to close anyway; No keeps the window with the edits.
        const bool asks = QLatin1String(exit) != QLatin1String("menu");
        if (asks)
            script.answer(dialogs::Answer::No);
        // The menu gives one message, about the amount. Escape and the close box give that one and
        // then the question about closing anyway, so two.
        const std::size_t told = asks ? 2u : 1u;
        {
            accounts::frmIncome w;
            w.show();
            w.CHK_Lock->setChecked(false);
            w.TXT_Reference->setText(QStringLiteral("R-%1").arg(QLatin1String(exit)));
            // The middle character is the letter o, which makes the text no number although it
            // looks like 100.
            typeInto(w.txtAmount, QStringLiteral("1o0"));
            leave(w);
            ASSERT_EQ(script.calls().size(), told);
            if (asks) {
                EXPECT_TRUE(script.lastMessage().contains("Close anyway? Your changes to this record will be lost."));
            }
            EXPECT_EQ(script.calls()[0].text,
                      QStringLiteral("\"1o0\" is not an amount.\nPlease type a number such as 1,200.50."));
            EXPECT_TRUE(w.isVisible());
            // A refused exit by the menu must not leave a switch to the expenses recorded, or the
            // caller could act on it later.
            EXPECT_EQ(w.switchTo(), accounts::AccountsSwitch::None);
            EXPECT_EQ(w.txtAmount->text(), QStringLiteral("1o0"));
            EXPECT_EQ(allIncome().first(), before) << "neither the amount nor the other edits are stored";

            // Mended, the same way out stores the row and leaves.
            typeInto(w.txtAmount, QStringLiteral("100"));
            leave(w);
            EXPECT_FALSE(w.isVisible());
        }
        // Checked after the window's block has ended, so a message raised during its destruction
        // would be counted too.
        EXPECT_EQ(script.calls().size(), told) << "told once, not again as the window goes";
        const QVariantMap after = allIncome().first();
        EXPECT_DOUBLE_EQ(after.value("AMOUNT").toDouble(), 100.0);
        EXPECT_EQ(after.value("REFERENCE").toString(), QStringLiteral("R-%1").arg(QLatin1String(exit)));
    }
}

// Report shows the rows as stored: an amount box holding what the row cannot take is told once and mended first,
// and no report window opens meanwhile.
TEST_F(frmIncomeTest, ReportWaitsForAnAmountTheRowCannotTake)
{
    addIncome(QStringLiteral("A"), QStringLiteral("Salary"), 5.0);
    const QVariantMap before = allIncome().first();
    accounts::frmIncome w;
    w.show();
    w.CHK_Lock->setChecked(false);
    const QString shown = w.txtAmount->text();
    typeInto(w.txtAmount, QStringLiteral("1o0"));
    bool reportOpened = false;
    // Queued before the click. If a report did open modally, its event loop would run this, note
    // the report and close it, so the click could return instead of waiting for a user.
    QTimer::singleShot(0, &w, [&reportOpened] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* report = qobject_cast<accounts::frmReport*>(top); report && report->isVisible()) {
                reportOpened = true;
                report->done(QDialog::Rejected);
            }
        }
    });
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    w.cmdReport->click();
    // With no report open the timer has had no event loop to run in. This lets it fire, so the
    // check below rests on an actual look at the open windows.
    QCoreApplication::processEvents();
    EXPECT_FALSE(reportOpened);
    EXPECT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("1o0"));
    EXPECT_EQ(allIncome().first(), before);
    w.txtAmount->setText(shown); // put back, so the window goes without a word
}

} // namespace
