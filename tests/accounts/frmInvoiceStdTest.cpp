/*
 * Exercises the invoice window as a whole: its separate lists of invoices, orders and credits, the
 * line grid, the totals, the customer box, deletion and the layout. Many tests store documents
 * first, then build the window on them and make one document current before working on it.
 * Handlers named with _Click or _LostFocus are often called directly, while other tests send real
 * keys and mouse clicks. Edits to the document's own boxes are looked for in the database after
 * the document is left or the window is done.
 */
#include "accounts/frmInvoiceStd.h"

#include "AccountsFixture.h"
#include "accounts/frmNewContact.h"
#include "common/DataGrid.h"
#include "common/NavigatorBar.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using accounts::frmInvoiceStd;

// Column positions in the line grid, counted from the line's code at 0. The second tax, the rate
// and the amount follow the first tax, so they are reached as ColFirstTax + 1, + 2 and + 3.
enum { ColDescription = 1, ColQuantity = 3, ColExTax = 4, ColFirstTax = 5 };

class frmInvoiceStdTest : public accountstest::AccountsFixture
{
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        // Two taxes are in use at 10 and 8 per cent, which is where the expected figures below
        // come from: a price of 10.00 carries 1.00 and 0.80.
        insert(m_accounts, QStringLiteral("Setup"),
               {{"TAXNAME1", QStringLiteral("GST")},
                {"TAXNAME2", QStringLiteral("PST")},
                {"GST", true},
                {"PST", true},
                {"GSTDefault", 10.0},
                {"ProvDefault", 8.0}});
    }
    // Only the number is filled in unless more is given, so columns left out stay as the table
    // creates them, and a document without a status, quote or credit flag counts as an open order.
    qint64 document(qint64 number, const accountstest::Row& more = {})
    {
        accountstest::Row row{{"InvoiceNumber", number}};
        row.append(more);
        return insert(m_accounts, QStringLiteral("tblInvoiceDetails"), row);
    }
    // An open order, an open quote, a finalised invoice partly paid, a paid invoice, an open and a finalised
    // credit: numbers 10 to 15.
    void sixDocuments()
    {
        const QVariant name = QStringLiteral("Harlow Mills");
        document(10, {{"Name", name}, {"Total", 23.6}});
        // Order 10 gets one stored line with an amount of 23.60 but no tax columns. Later tests
        // rely on this: the line adds to the grand total and nothing to the tax totals.
        insert(
            m_accounts, QStringLiteral("tblInvoiceTransactions"),
            {{"InvoiceNumber", 10.0}, {"RecordNumber", 1}, {"Quantity", 2.0}, {"ExTaxPrice", 10.0}, {"Amount", 23.6}});
        document(11, {{"Quote", true}, {"Name", name}});
        document(12, {{"InvoiceStatus", true}, {"Finalised", true}, {"Name", name}, {"Total", 100.0}});
        // 40 received against 100 leaves 60 owing, and the payment also blocks unfinalising.
        insert(m_accounts, QStringLiteral("Income"),
               {{"InvoiceNumber", 12.0}, {"Amount", 40.0}, {"TotalAmount", 40.0}});
        document(13, {{"InvoiceStatus", true},
                      {"Finalised", true},
                      {"Paid", true},
                      {"Name", name},
                      {"Total", 50.0},
                      {"DatePaid", QDateTime(QDate(2026, 4, 2), QTime(0, 0), Qt::UTC)}});
        document(14, {{"Credit", true}});
        document(15, {{"Credit", true}, {"InvoiceStatus", true}, {"Finalised", true}, {"Name", name}, {"Total", 5.0}});
    }
    // Walks the list by moving the window's own recordset, so each document becomes current in
    // turn and the last one is left so. A test that needs another document current must move there
    // again.
    static QList<qint64> numbers(frmInvoiceStd& w)
    {
        QList<qint64> shown;
        for (int i = 0; i < w.INVOICEDETAILS.recordCount(); ++i) {
            w.INVOICEDETAILS.moveTo(i);
            shown << w.invoiceNumber();
        }
        return shown;
    }
    // Reads the stored row afresh rather than through the window, so an edit that is shown but not
    // yet saved does not appear. A number that is not stored gives an empty map.
    QVariantMap documentRow(qint64 number)
    {
        const QList<QVariantMap> found =
            rows(m_accounts, QStringLiteral("SELECT * FROM [tblInvoiceDetails] WHERE [InvoiceNumber]=?"), {number});
        return found.isEmpty() ? QVariantMap() : found.first();
    }
    // Searches the list now open, so the result is false for a document that belongs to another
    // list, and callers assert it before relying on the current document.
    static bool goTo(frmInvoiceStd& w, qint64 number)
    {
        return w.INVOICEDETAILS.findFirst(QStringLiteral("InvoiceNumber"),
                                          [number](const QVariant& v) { return v.toLongLong() == number; });
    }
};

TEST_F(frmInvoiceStdTest, TheThreeListsAndTheSearchKeepToTheirOwnDocuments)
{
    sixDocuments();
    frmInvoiceStd w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Standard Invoice"));
    EXPECT_FALSE(w.cmdInvoices->isEnabled());
    EXPECT_EQ(w.invoiceNumber(), 13) << "the last document is current";
    EXPECT_EQ(numbers(w), (QList<qint64>{12, 13}));

    // The search takes the leading digits, so 12abc finds 12. Document 13 was current before this,
    // left there by numbers().
    w.txtSearch->setText(QStringLiteral("12abc"));
    EXPECT_EQ(w.invoiceNumber(), 12);
    w.txtSearch->setText(QString());
    EXPECT_EQ(w.invoiceNumber(), 12) << "an empty text looks for 0 and stays";
    w.txtSearch->setText(QStringLiteral("10"));
    EXPECT_EQ(w.invoiceNumber(), 12) << "an order is not found among the invoices";

    w.cmdOrders_Click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Standard Order"));
    EXPECT_FALSE(w.cmdOrders->isEnabled());
    EXPECT_TRUE(w.cmdInvoices->isEnabled());
    EXPECT_EQ(numbers(w), (QList<qint64>{10})) << "no quote, credit or finalised document";
    EXPECT_TRUE(w.txtOwing->isHidden());

    w.cmdCredits_Click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Credit"));
    EXPECT_EQ(numbers(w), (QList<qint64>{14, 15}));
    EXPECT_TRUE(w.cmdReceivePayment->isHidden());
}

TEST_F(frmInvoiceStdTest, OpeningAListShowsItsLastDocumentAndWritesNothingToTheOthers)
{
    sixDocuments();
    const QVariantMap first = documentRow(12);
    ASSERT_TRUE(first.value(QStringLiteral("OtherGST")).isNull());
    frmInvoiceStd w;
    EXPECT_EQ(w.invoiceNumber(), 13);
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("50.00"));
    w.cmdCredits_Click();
    EXPECT_EQ(w.invoiceNumber(), 15);
    w.cmdInvoices_Click();
    EXPECT_EQ(w.invoiceNumber(), 13);
    EXPECT_EQ(documentRow(12), first) << "the first invoice was never shown";
    EXPECT_TRUE(documentRow(14).value(QStringLiteral("OtherGST")).isNull()) << "nor the first credit";
}

TEST_F(frmInvoiceStdTest, EachDocumentShowsItsPaidStateOwingButtonsAndLock)
{
    sixDocuments();
    frmInvoiceStd w;
    // The paid invoice: receipt offered, no delete, PAID shown with its date, nothing editable, no new lines.
    ASSERT_EQ(w.invoiceNumber(), 13);
    EXPECT_FALSE(w.cmdReceipt->isHidden());
    EXPECT_FALSE(w.cmdDelete->isEnabled());
    EXPECT_FALSE(w.lblPaid->isHidden());
    EXPECT_EQ(w.lblDatePaid[1]->text(), QStringLiteral("02/04/2026"));
    EXPECT_TRUE(w.cmdReceivePayment->isHidden());
    EXPECT_FALSE(w.txtDate->isEnabled());
    EXPECT_FALSE(w.INVOICEGRID->model().allowAddNew());

    // The finalised invoice with 40 paid of 100.
    ASSERT_TRUE(goTo(w, 12));
    EXPECT_TRUE(w.cmdReceipt->isHidden());
    // A partly paid invoice can still be deleted, unlike a paid one, and its payments go with it,
    // as the deletion test checks.
    EXPECT_TRUE(w.cmdDelete->isEnabled());
    EXPECT_TRUE(w.lblPaid->isHidden());
    EXPECT_EQ(w.txtOwing->text(), QStringLiteral("60.00"));
    EXPECT_FALSE(w.cmdReceivePayment->isHidden());
    EXPECT_FALSE(w.cmdFinalise->isEnabled());
    EXPECT_FALSE(w.cmdUnfinalise->isEnabled()); // a payment stands against it

    // Paid beyond the total: nothing is owed.
    insert(m_accounts, QStringLiteral("Income"), {{"InvoiceNumber", 12.0}, {"Amount", 70.0}, {"TotalAmount", 70.0}});
    // The extra payment was written behind the window's back, so moving away and returning makes
    // it work out the balance again. 40 and 70 make 110 against 100, shown as 0.00 rather than
    // -10.00.
    ASSERT_TRUE(goTo(w, 13));
    ASSERT_TRUE(goTo(w, 12));
    EXPECT_EQ(w.txtOwing->text(), QStringLiteral("0.00"));
    EXPECT_EQ(documentRow(12).value(QStringLiteral("OWING")).toDouble(), 0.0) << "browsing writes nothing";

    // The open order with a customer and a total: Finalise on, Unfinalise off, entry open.
    w.cmdOrders_Click();
    EXPECT_TRUE(w.cmdFinalise->isEnabled());
    EXPECT_FALSE(w.cmdUnfinalise->isEnabled());
    EXPECT_TRUE(w.txtDate->isEnabled());
    EXPECT_TRUE(w.INVOICEGRID->model().allowAddNew());
    EXPECT_EQ(w.INVOICEGRID->model().recordCount(), 1);
    // A name of nothing but blanks counts as no customer, and an order without one may not be
    // finalised.
    w.COM_NAME->setEditText(QStringLiteral("  "));
    w.ClearToFinalise();
    EXPECT_FALSE(w.cmdFinalise->isEnabled());
}

TEST_F(frmInvoiceStdTest, TypedLinesAreWorkedOutStoredInPlaceAndTotalled)
{
    sixDocuments();
    frmInvoiceStd w;
    w.cmdOrders_Click();
    common::RecordsetModel& grid = w.INVOICEGRID->model();
    ASSERT_EQ(grid.recordCount(), 1);
    // Typed into the add row: the new line stays current for its next cell.
    QTableView& view = w.INVOICEGRID->view();
    // The order has one line, so row 1 is the empty add row, one past the last record. Writing a
    // value there creates the line and gives it the next record number and the document's number.
    view.setCurrentIndex(grid.index(1, ColQuantity));
    ASSERT_TRUE(grid.setData(grid.index(1, ColQuantity), QStringLiteral("2")));
    EXPECT_EQ(view.currentIndex().row(), 1);
    ASSERT_EQ(grid.recordCount(), 2);
    // Two at 10.00 with 1.00 and 0.80 tax each make 2 x 11.80 = 23.60. ItemGST and ItemProvTax
    // hold the tax on one item, not on the line, and the second tax is taken on the bare price: on
    // 11.00 it would be 0.88.
    ASSERT_TRUE(grid.writeCell(1, ColExTax, 10.0));
    EXPECT_EQ(grid.value(1, QStringLiteral("Amount")).toDouble(), 23.6);
    EXPECT_EQ(grid.value(1, QStringLiteral("ItemGST")).toDouble(), 1.0);
    EXPECT_EQ(grid.value(1, QStringLiteral("ItemProvTax")).toDouble(), 0.8);
    EXPECT_EQ(grid.value(1, QStringLiteral("RecordNumber")).toInt(), 2);
    EXPECT_EQ(grid.value(1, QStringLiteral("InvoiceNumber")).toLongLong(), 10);
    // The new 23.60 joins the stored 23.60, and the tax boxes show twice the item taxes, 2 x 1.00
    // and 2 x 0.80, from the new line alone.
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("47.20"));
    EXPECT_EQ(w.txtItemGST->text(), QStringLiteral("2.00")) << "the stored first line had no tax";
    EXPECT_EQ(w.txtItemTax->text(), QStringLiteral("1.60"));

    // A quantity of 0 is written without a rate.
    ASSERT_TRUE(grid.writeCell(1, ColQuantity, 0.0));
    EXPECT_TRUE(grid.value(1, QStringLiteral("Rate")).isNull());
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("23.60"));

    // Labour typed with a dollar sign and a thousands separator counts whole.
    w.txtLabourAmount->setText(QStringLiteral("$1,250.00"));
    // TotalInvoice() also rewrites the box in plain form, so $1,250.00 becomes 1250.00, and
    // 1250.00 + 23.60 makes 1273.60.
    w.TotalInvoice();
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("1273.60"));
    EXPECT_EQ(w.txtLabourAmount->text(), QStringLiteral("1250.00"));
    // Brackets mean a negative number. Prepaid is taken off the total, so taking off -5 raises
    // 1273.60 to 1278.60.
    w.txtPrePaid->setText(QStringLiteral("(5)"));
    w.TotalInvoice();
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("1278.60")) << "a negative prepaid adds";

    // Stored with the document when it is left.
    w.cmdInvoices_Click();
    EXPECT_EQ(documentRow(10).value(QStringLiteral("TOTAL")).toDouble(), 1278.6);
    EXPECT_EQ(documentRow(10).value(QStringLiteral("LABOURAMOUNT")).toDouble(), 1250.0);
}

// The line works out its taxes (both in use here), its rate and its amount: those cells take no typing, Tab from
// the price goes to the next line's code, and a key typed into the rate says why instead of being dropped.
TEST_F(frmInvoiceStdTest, TheCellsALineWorksOutTakeNoTypingAndSayWhy)
{
    sixDocuments();
    frmInvoiceStd w;
    w.cmdOrders_Click();
    ASSERT_TRUE(goTo(w, 10));
    w.show();
    common::RecordsetModel& grid = w.INVOICEGRID->model();
    // Four columns are checked, positions 5 to 8: the two taxes, the rate and the amount. Both the
    // column's own mark and the flag that Qt asks for before editing have to agree.
    for (int column = ColFirstTax; column <= ColFirstTax + 3; ++column) {
        EXPECT_TRUE(grid.columns().at(column).readOnly) << column;
        EXPECT_FALSE(grid.flags(grid.index(0, column)).testFlag(Qt::ItemIsEditable)) << column;
    }
    EXPECT_FALSE(grid.columns().at(ColExTax).readOnly);
    QTableView& view = w.INVOICEGRID->view();
    view.setFocus();
    view.setCurrentIndex(grid.index(0, ColFirstTax + 2)); // RATE, as a click leaves it
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    // The key goes to the view itself, as no editor opens on a read-only cell; the answer must be
    // scripted first because the explanation appears while the key is handled.
    QTest::keyClick(&view, Qt::Key_1, Qt::NoModifier);
    EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("The RATE is worked out")))
        << script.lastMessage().toStdString();
    EXPECT_FALSE(w.INVOICEGRID->isEditing());
    EXPECT_EQ(rows(m_accounts, QStringLiteral("SELECT [Rate] FROM [tblInvoiceTransactions] WHERE [InvoiceNumber]=10"))
                  .value(0)
                  .value(QStringLiteral("RATE"))
                  .toDouble(),
              0.0)
        << "nothing written";

    view.setCurrentIndex(grid.index(0, ColExTax));
    view.edit(grid.index(0, ColExTax));
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(grid.index(0, ColExTax)));
    ASSERT_NE(editor, nullptr);
    // Row 0 is the order's only line, so the next stop after its price is column 0 of the add row,
    // row 1.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(view.currentIndex().row(), 1) << "Tab from the price passes over the worked-out cells";
    EXPECT_EQ(view.currentIndex().column(), 0);
}

// A price cell takes what an amount box takes and stores it as typed; more places than a Currency keeps, or more
// than it holds, is refused in words with the line unchanged, never stored as 0.
TEST_F(frmInvoiceStdTest, APriceCellStoresTheAmountTypedOrRefusesIt)
{
    sixDocuments();
    frmInvoiceStd w;
    w.cmdOrders_Click();
    ASSERT_TRUE(goTo(w, 10));
    common::RecordsetModel& grid = w.INVOICEGRID->model();
    const auto storedPrice = [this] {
        return rows(m_accounts, QStringLiteral("SELECT [ExTaxPrice] FROM [tblInvoiceTransactions] "
                                               "WHERE [InvoiceNumber]=10"))
            .value(0)
            .value(QStringLiteral("EXTAXPRICE"));
    };
    // The first has five decimal places where a Currency keeps four, the second is more than it
    // holds, and the third ends in a letter o. Each gets one message, setData() returns false and
    // the stored 10.0 stays.
    for (const char* refused : {"12.34567", "1000000000000000", "12o"}) {
        SCOPED_TRACE(refused);
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        EXPECT_FALSE(grid.setData(grid.index(0, ColExTax), QString::fromLatin1(refused)));
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("\"%1\" is not a number.").arg(refused)))
            << script.lastMessage().toStdString();
        EXPECT_DOUBLE_EQ(storedPrice().toDouble(), 10.0);
    }
    const struct
    {
        const char* typed;
        double stored;
    } taken[] = {{"12.3456", 12.3456}, {"1,299.50", 1299.5}, {"(2.25)", -2.25}};
    // No answer is scripted for accepted amounts, and the empty call list shows that no message
    // came up. The bracketed (2.25) is stored as -2.25.
    for (const auto& t : taken) {
        SCOPED_TRACE(t.typed);
        testsupport::ScriptedAnswers script;
        EXPECT_TRUE(grid.setData(grid.index(0, ColExTax), QString::fromLatin1(t.typed)));
        EXPECT_TRUE(script.calls().empty());
        EXPECT_DOUBLE_EQ(storedPrice().toDouble(), t.stored);
    }
}

TEST_F(frmInvoiceStdTest, AnUntickedLabourTaxIsAskedAboutOncePerDocumentShown)
{
    sixDocuments();
    frmInvoiceStd w;
    w.cmdOrders_Click();
    // A labour tax of 5 with its box unticked is the contradiction the question is about. No
    // leaves the tax out, so the total stays at the line's 23.60.
    w.txtGST->setText(QStringLiteral("5"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        w.TotalInvoice();
        w.TotalInvoice(); // not asked again
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_EQ(script.calls()[0].title, QStringLiteral("Irregular Entry"));
    }
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("23.60"));
    EXPECT_FALSE(w.chkGST->isChecked());
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        w.txtGST->setText(QStringLiteral("0"));
        // Showing the list anew lets the question be asked again. Yes ticks the box and brings the
        // 5 into the total: 23.60 + 5.00 = 28.60.
        w.cmdOrders_Click(); // shown anew, then the amount is typed again
        w.txtGST->setText(QStringLiteral("5"));
        w.TotalInvoice();
    }
    EXPECT_TRUE(w.chkGST->isChecked());
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("28.60"));
}

TEST_F(frmInvoiceStdTest, TheLabourTaxBoxesWorkOutTheTaxOnTheLabour)
{
    sixDocuments();
    frmInvoiceStd w;
    w.cmdOrders_Click();
    w.txtLabourAmount->setText(QStringLiteral("100"));
    // setChecked() sends no clicked signal, so the handler is called by hand. 10 per cent of 100
    // is 10.00, and 23.60 + 100 + 10 makes 133.60.
    w.chkGST->setChecked(true);
    w.chkGST_Click();
    EXPECT_EQ(w.txtGST->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("133.60"));
    w.chkGST->setChecked(false);
    w.chkGST_Click();
    EXPECT_EQ(w.txtGST->text(), QStringLiteral("0.00"));
    // With the first tax off, the second adds 8 per cent of the labour: 23.60 + 100 + 8 = 131.60.
    w.chkTax->setChecked(true);
    w.chkTax_Click();
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("131.60"));
    w.chkService->setChecked(true);
    w.chkService_Click();
    EXPECT_EQ(w.lblAccount->text(), QStringLiteral("Sales - Service and Repairs"));
}

TEST_F(frmInvoiceStdTest, NewLinesStopAtTheCapAndALockedDocumentTakesNone)
{
    document(20, {{"Name", QStringLiteral("Harlow Mills")}});
    for (int i = 1; i <= 19; ++i)
        insert(m_accounts, QStringLiteral("tblInvoiceTransactions"), {{"InvoiceNumber", 20.0}, {"RecordNumber", i}});
    frmInvoiceStd w;
    w.cmdOrders_Click();
    common::RecordsetModel& grid = w.INVOICEGRID->model();
    ASSERT_EQ(grid.recordCount(), 19);
    ASSERT_TRUE(grid.allowAddNew());
    ASSERT_TRUE(grid.writeCell(19, ColQuantity, 1.0));
    EXPECT_EQ(grid.recordCount(), 20);
    EXPECT_FALSE(grid.allowAddNew()) << "twenty lines are the most";
    EXPECT_EQ(grid.value(19, QStringLiteral("RecordNumber")).toInt(), 20);
}

TEST_F(frmInvoiceStdTest, NewStoresNumberedOrdersFromAnEmptyTable)
{
    frmInvoiceStd w;
    // The empty invoices list: nothing to print, finalise or delete, nothing to type into.
    EXPECT_FALSE(w.cmdPrint->isEnabled());
    EXPECT_FALSE(w.cmdFinalise->isEnabled());
    EXPECT_FALSE(w.cmdDelete->isEnabled());
    EXPECT_FALSE(w.COM_NAME->isEnabled());
    EXPECT_TRUE(w.lblPaid->isHidden());
    EXPECT_FALSE(w.txtGST->isHidden()) << "the GST layout unless the sales-tax system is set";

    // The window opened on the invoices, but a new document is an order, so the list changes with
    // it. Numbering starts at 1 in an empty table, and the second order gets 2.
    w.cmdNew_Click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Standard Order"));
    EXPECT_EQ(w.invoiceNumber(), 1);
    EXPECT_TRUE(w.COM_NAME->isEnabled());
    EXPECT_TRUE(w.TXT_InvoiceNumber->isReadOnly());
    w.cmdNew_Click();
    EXPECT_EQ(w.invoiceNumber(), 2);
    EXPECT_EQ(w.INVOICEDETAILS.recordCount(), 2);
    const QVariantMap first = documentRow(1);
    EXPECT_TRUE(first.value(QStringLiteral("INCLUDE")).toBool());
    EXPECT_EQ(first.value(QStringLiteral("AP-ACCOUNT")).toString(), QStringLiteral("Sales"));
    EXPECT_EQ(first.value(QStringLiteral("TAXSYSTEM")).toString(), QStringLiteral("G"));
}

TEST_F(frmInvoiceStdTest, ChoosingACustomerFillsBillToAndDeliverTo)
{
    // The contact line is 61 characters long and the street has blanks around it, to test the cut
    // to 50 and the trimming.
    insert(m_contacts, QStringLiteral("Contacts"),
           {{"ID", 70000},
            {"SORTNAME", QStringLiteral("Mills, Harlow")},
            {"Contact", QStringLiteral("Accounts Department of Harlow Mills and Sons Pty Ltd, Level 4")},
            {"MailingAddressStreet", QStringLiteral(" 4 Elm St ")},
            {"MailingAddressCity", QStringLiteral("Ashby")},
            {"MailingAddressState", QStringLiteral("VIC")},
            {"MailingAddressPostalCode", QStringLiteral("3000")},
            {"Email1Address", QStringLiteral("harlow@example.org")},
            {"BusinessTelephoneNumber", QStringLiteral("03 5555 0100")}});
    insert(m_contacts, QStringLiteral("Contacts"), {{"ID", 70001}, {"SORTNAME", QStringLiteral("Nash, Ada")}});
    frmInvoiceStd w;
    w.cmdNew_Click();
    ASSERT_EQ(w.COM_NAME->count(), 2);
    // setCurrentIndex() from code sends no activated signal, which Qt keeps for a choice by the
    // user, so the handler is called as well.
    w.COM_NAME->setCurrentIndex(0);
    w.COM_NAME_Click(0);
    EXPECT_EQ(w.TXT_AccountNumber->text(), QStringLiteral("70000"));
    EXPECT_EQ(w.txtEmail->text(), QStringLiteral("harlow@example.org"));
    EXPECT_EQ(w.txtPhone->text(), QStringLiteral("03 5555 0100"));
    EXPECT_EQ(w.TXT_Attention->text().size(), 50) << "the contact line is cut to the field";
    EXPECT_TRUE(w.txtDeliverTo->toPlainText().startsWith(w.TXT_Attention->text() + u'\n'));
    EXPECT_TRUE(w.txtDeliverTo->toPlainText().contains(QStringLiteral("\n4 Elm St\nAshby VIC 3000")));

    // The second contact has neither a contact line nor an address: its sort name takes the first
    // place, and the first customer's e-mail must not be left behind.
    w.COM_NAME->setCurrentIndex(1);
    w.COM_NAME_Click(1);
    EXPECT_TRUE(w.txtDeliverTo->toPlainText().startsWith(QStringLiteral("Nash, Ada\n")));
    EXPECT_EQ(w.txtEmail->text(), QString());

    // done() is what stores the document here, so the row is read only after it. Two line breaks
    // in DELIVERTO mean three lines are kept even with no address.
    w.done(QDialog::Accepted);
    const QVariantMap stored = documentRow(1);
    EXPECT_EQ(stored.value(QStringLiteral("NAME")).toString(), QStringLiteral("Nash, Ada"));
    EXPECT_EQ(stored.value(QStringLiteral("ACCOUNTNUMBER")).toString(), QStringLiteral("70001"));
    EXPECT_EQ(stored.value(QStringLiteral("DELIVERTO")).toString().count(QStringLiteral("\n")), 2);
}

TEST_F(frmInvoiceStdTest, TheCustomerListIsReadAtTheNameBoxsFirstUseAndKeepsTheNameShown)
{
    insert(m_contacts, QStringLiteral("Contacts"), {{"ID", 70001}, {"SORTNAME", QStringLiteral("Nash, Ada")}});
    insert(m_contacts, QStringLiteral("Contacts"), {{"ID", 70002}, {"SORTNAME", QStringLiteral("Orr, Bo")}});
    // A name the book lacks and one it holds in another case.
    document(10, {{"Name", QStringLiteral("Walk-in Buyer")}, {"InvoiceStatus", true}});
    document(11, {{"Name", QStringLiteral("orr, bo")}, {"InvoiceStatus", true}});
    // Document 10 has a name the list cannot match, index -1, and 11 matches entry 1 apart from
    // case. Neither name may be changed to the list's spelling, on screen or in the stored row.
    for (const qint64 shown : {10, 11}) {
        frmInvoiceStd w;
        ASSERT_TRUE(goTo(w, shown));
        const QString name = w.COM_NAME->currentText();
        // A focus event sent directly stands for the first use of the box without needing an
        // active window, and processEvents() lets any queued work finish before the list is
        // counted.
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(w.COM_NAME, &focus);
        QCoreApplication::processEvents();
        ASSERT_EQ(w.COM_NAME->count(), 2) << shown;
        EXPECT_EQ(w.COM_NAME->itemText(1), QStringLiteral("Orr, Bo"));
        EXPECT_EQ(w.COM_NAME->currentText(), name) << shown;
        EXPECT_EQ(w.COM_NAME->currentIndex(), shown == 11 ? 1 : -1) << "as the binder shows a name";
        w.done(QDialog::Accepted);
        EXPECT_EQ(documentRow(shown).value(QStringLiteral("NAME")).toString(), name)
            << "the name written back as stored";
    }
}

TEST_F(frmInvoiceStdTest, ACustomerAddedFromTheNameBoxIsChosenAtOnce)
{
    data::appGlobals().ContactsUpperCase = false;
    insert(m_contacts, QStringLiteral("Contacts"), {{"ID", 70001}, {"SORTNAME", QStringLiteral("Nash, Ada")}});
    frmInvoiceStd w;
    w.cmdNew_Click();
    ASSERT_TRUE(w.editable());
    w.COM_NAME->setEditText(QStringLiteral("kestrel glazing"));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    // COM_NAME_LostFocus() does not return while the new contact dialog is open, so the step that
    // saves and closes it has to be queued beforehand; it runs once the dialog's own event loop
    // starts.
    QTimer::singleShot(0, qApp, [] {
        auto* dialog = qobject_cast<accounts::frmNewContact*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->cmdSave->click();
        dialog->close();
    });
    w.COM_NAME_LostFocus();
    const QList<QVariantMap> added = rows(m_contacts, QStringLiteral("SELECT * FROM [Contacts] WHERE [SORTNAME]=?"),
                                          {QStringLiteral("Kestrel Glazing")});
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(w.COM_NAME->currentText(), QStringLiteral("Kestrel Glazing"));
    EXPECT_EQ(w.TXT_AccountNumber->text(), added[0].value("ID").toString());
    EXPECT_EQ(w.COM_NAME->count(), 2);
}

// The question comes when the user leaves the customer box for another box with the mouse, as the combo box's
// own focus leaves it: a name not in the contact book is offered for adding, and No goes on into the box clicked.
TEST_F(frmInvoiceStdTest, LeavingTheNameBoxWithANewCustomerAsksToAddIt)
{
    frmInvoiceStd w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cmdNew_Click();
    ASSERT_TRUE(w.editable());
    QLineEdit* name = w.COM_NAME->lineEdit();
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    QTest::keyClicks(name, QStringLiteral("Newcustomer"));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);
    QTest::mouseClick(w.txtLabourAmount, Qt::LeftButton, {}, w.txtLabourAmount->rect().center());
    EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("This Contact DOES NOT appear in the Contacts List!")));
    EXPECT_EQ(QApplication::focusWidget(), w.txtLabourAmount);
}

TEST_F(frmInvoiceStdTest, DeleteAsksThenRemovesTheDocumentWithItsLinesAndPayments)
{
    sixDocuments();
    frmInvoiceStd w;
    w.cmdOrders_Click();
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        w.cmdDelete_Click();
        EXPECT_EQ(script.lastMessage(), QStringLiteral("Do you want to Delete this Standard Order?"));
        EXPECT_EQ(script.calls().back().title, QStringLiteral("Delete Standard Order"));
    }
    EXPECT_EQ(w.INVOICEDETAILS.recordCount(), 1);
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        w.cmdDelete_Click();
    }
    EXPECT_EQ(w.INVOICEDETAILS.recordCount(), 0);
    EXPECT_FALSE(w.cmdDelete->isEnabled());
    EXPECT_TRUE(documentRow(10).isEmpty());
    EXPECT_TRUE(
        rows(m_accounts, QStringLiteral("SELECT * FROM [tblInvoiceTransactions] WHERE [InvoiceNumber]=10")).isEmpty());

    w.cmdInvoices_Click();
    // Invoice 12 has the 40 payment against it, so its deletion also has to clear the Income row.
    // Document 13 is then the only invoice left and becomes current.
    ASSERT_TRUE(goTo(w, 12));
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        w.cmdDelete_Click();
    }
    EXPECT_TRUE(rows(m_accounts, QStringLiteral("SELECT * FROM [Income] WHERE [InvoiceNumber]=12")).isEmpty());
    EXPECT_EQ(w.invoiceNumber(), 13);
}

TEST_F(frmInvoiceStdTest, ASalesTaxDocumentSwitchesTheLayoutAndTheFirstTaxColumn)
{
    // Only document 30 carries the sales-tax mark, S; 31 has none and keeps the GST layout. Moving
    // from one to the other must switch the headings and also the field the column writes to,
    // SalesTax, with 10 per cent of 10.00 giving 1.00.
    document(30, {{"TaxSystem", QStringLiteral("S")}});
    document(31);
    frmInvoiceStd w;
    w.cmdOrders_Click();
    ASSERT_EQ(w.invoiceNumber(), 31);
    const auto heading = [&w](int column) {
        return w.INVOICEGRID->model().headerData(column, Qt::Horizontal).toString();
    };
    EXPECT_EQ(heading(ColFirstTax), QStringLiteral("GST"));
    EXPECT_FALSE(w.txtGST->isHidden());
    ASSERT_TRUE(goTo(w, 30));
    EXPECT_EQ(heading(ColExTax), QStringLiteral("E/TAX"));
    EXPECT_EQ(heading(ColFirstTax), QStringLiteral("S/TAX"));
    EXPECT_EQ(w.INVOICEGRID->model().columns()[ColFirstTax].field, QStringLiteral("SalesTax"));
    EXPECT_TRUE(w.txtGST->isHidden());
    ASSERT_TRUE(w.INVOICEGRID->model().writeCell(0, ColExTax, 10.0));
    EXPECT_EQ(w.INVOICEGRID->model().value(0, QStringLiteral("SalesTax")).toDouble(), 1.0);
}

TEST_F(frmInvoiceStdTest, AWiderWindowWidensTheSheetMessageAndNavigatorOnly)
{
    frmInvoiceStd w;
    w.show();
    EXPECT_FALSE(w.windowIcon().isNull());
    const auto width = [](const QWidget* c) { return c->geometry().width(); };
    const auto left = [](const QWidget* c) { return c->geometry().left(); };
    const int wide = w.minimumWidth() + 300;
    w.resize(wide, w.height());
    const int sheet = width(w.Picture2);
    const int grid = width(w.INVOICEGRID);
    const int message = width(w.cboMessage);
    const int navigator = width(w.INVOICEDETAILSBar);
    const int info = left(w.panInfo);
    const int search = left(w.panSearch);
    const int customer = width(w.COM_NAME);
    const int sheetHeight = w.Picture2->height();
    // QRect::right() is the last pixel inside, hence the + 1 for the edge. 50 twips at 15 to the
    // pixel come to 3 whole pixels.
    EXPECT_EQ(w.panInfo->geometry().right() + 1, wide - 3) << "50 twips in from the right";
    EXPECT_EQ(grid, sheet);
    EXPECT_EQ(w.TXT_Labour->height(), sheetHeight);

    w.resize(wide + 120, w.height() + 200);
    EXPECT_EQ(w.height(), w.minimumHeight()) << "the design's height holds everything";
    EXPECT_EQ(width(w.Picture2), sheet + 120);
    EXPECT_EQ(width(w.INVOICEGRID), grid + 120);
    EXPECT_EQ(width(w.TXT_Labour), grid + 120);
    EXPECT_EQ(width(w.cboMessage), message + 120);
    EXPECT_EQ(width(w.INVOICEDETAILSBar), navigator + 120);
    EXPECT_EQ(left(w.panInfo), info + 120);
    // + 2 from the last pixel inside leaves one pixel free between the sheet and the scroll bar.
    EXPECT_EQ(left(w.VScroll1), w.Picture2->geometry().right() + 2) << "the scroll bar right of the sheet";
    EXPECT_EQ(left(w.panSearch), search) << "after the buttons, which keep their places";
    EXPECT_EQ(width(w.COM_NAME), customer);
    EXPECT_EQ(w.Picture2->height(), sheetHeight);
    EXPECT_GE(left(w.INVOICEDETAILSBar), w.panSearch->geometry().right());
}

TEST_F(frmInvoiceStdTest, ALineThatCannotBeWrittenKeepsTheDocumentAndItsEdit)
{
    sixDocuments();
    document(16); // a second open order
    {
        dao::Result<dao::Database> db = data::openShared(m_accounts);
        ASSERT_TRUE(db);
        // The trigger makes the database itself refuse the line, so the window meets a real write
        // failure. It acts on this one product name, and other updates go through.
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER [Refuse] BEFORE UPDATE ON [tblInvoiceTransactions] "
                                               "WHEN NEW.[ProductName] = 'refused' "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    }
    frmInvoiceStd w;
    w.show();
    w.cmdOrders_Click();
    ASSERT_TRUE(goTo(w, 10));
    QTableView& view = w.INVOICEGRID->view();
    const QModelIndex cell = w.INVOICEGRID->model().index(0, ColDescription);
    view.setCurrentIndex(cell);
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("refused"));
    // QLineEdit::setText() clears the modified flag, which typing would set, so it is set by hand
    // to make the edit count as the user's.
    editor->setModified(true); // as typed

    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    // Moving on, changing the list and adding a document each have to save the open line first.
    // All three fail, so each brings one message and leaves order 10 current in the orders list.
    EXPECT_FALSE(w.INVOICEDETAILS.moveNext());
    w.cmdInvoices_Click();
    w.cmdNew_Click();
    EXPECT_EQ(script.calls().size(), 3u) << "each refusal reported once";
    EXPECT_EQ(w.invoiceNumber(), 10);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Standard Order"));
    // Six documents and number 16 make seven; an eighth would mean the new order was stored
    // although the line before it could not be.
    EXPECT_EQ(count(m_accounts, QStringLiteral("tblInvoiceDetails")), 7) << "no new document";
    ASSERT_EQ(view.indexWidget(cell), editor) << "the edit stays open";
    EXPECT_EQ(editor->text(), QStringLiteral("refused"));

    // Once the line can be written it is, and the move goes on.
    {
        dao::Result<dao::Database> db = data::openShared(m_accounts);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute(QStringLiteral("DROP TRIGGER [Refuse];")));
    }
    EXPECT_TRUE(w.INVOICEDETAILS.moveNext());
    EXPECT_EQ(w.invoiceNumber(), 16);
    const QList<QVariantMap> line =
        rows(m_accounts, QStringLiteral("SELECT [ProductName] FROM [tblInvoiceTransactions] WHERE [InvoiceNumber]=10"));
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(line.first().first().toString(), QStringLiteral("refused"));
}

TEST_F(frmInvoiceStdTest, TheOtherButtonFirstKeepsTheGridThenShowsTheOtherDetails)
{
    frmInvoiceStd w;
    w.cmdOther_Click();
    EXPECT_EQ(w.VScroll1->value(), 0);
    // The first click finds the grid in view and stays at 0, the second scrolls to 300, which
    // moves the picture up by the same number of pixels.
    w.cmdOther_Click();
    EXPECT_EQ(w.VScroll1->value(), 300);
    EXPECT_EQ(w.Picture1->y(), -300);
    // A widget that is not shown yet gets its resize event only when it is, so one resize comes
    // before show() and one after. Resizing brings the scroll back to the top.
    w.resize(w.width() + 40, w.height());
    w.show();
    w.resize(w.width() + 40, w.height());
    EXPECT_EQ(w.VScroll1->value(), 0);
}

} // namespace

// The line grid's rows hold a capital with its caron whole and its number columns four-digit money, in the font the
// grid is shown in.
TEST_F(frmInvoiceStdTest, TheLineGridsRowsAndNumberColumnsFitTheirFont)
{
    frmInvoiceStd w;
    QTableView& view = w.INVOICEGRID->view();
    const QFontMetrics metrics(view.font());
    EXPECT_GE(view.verticalHeader()->defaultSectionSize(), metrics.boundingRect(QStringLiteral("Škoda")).height() + 2);
    const QList<common::GridColumn> columns = w.INVOICEGRID->model().columns();
    int numbers = 0;
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].visible || !columns[c].alignment.testFlag(Qt::AlignRight))
            continue;
        ++numbers;
        EXPECT_GE(view.columnWidth(c), metrics.horizontalAdvance(QStringLiteral("3117.60")) + 6)
            << columns[c].heading.toStdString();
    }
    // Without this count the loop could pass by finding no right-aligned column to measure.
    EXPECT_GE(numbers, 5);
}
