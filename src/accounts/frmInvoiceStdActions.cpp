// The invoice window's Finalise, Unfinalise, Receive Payment, Print and Email buttons.
#include "accounts/EntryFormParts.h"
#include "accounts/InvoiceFinalise.h"
#include "accounts/InvoicePage.h"
#include "accounts/InvoicePrint.h"
#include "accounts/frmInvoicePayment.h"
#include "accounts/frmInvoiceStd.h"
#include "common/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace accounts {

namespace {

// Saves the document shown and the line being typed, so what is changed, printed or paid is what the window
// shows. False when there is no document, or a line or the row could not be written (reported).
bool saveShown(frmInvoiceStd& w)
{
    // With no current row there is nothing to write, so callers stop here without a message.
    if (!w.INVOICEDETAILS.hasRow())
        return false;
    // The grid goes first: a line it refuses ends the save before the document's own row is
    // written, and the open edit stays for the user to correct.
    if (!w.INVOICEGRID->commitPendingEdit())
        return false; // the grid kept a line it could not write, and said so
    if (const dao::Status s = w.INVOICEDETAILS.updateRecord(); !s) {
        entry::reportFailure(QStringLiteral("The document could not be saved."), s.error());
        return false;
    }
    return true;
}

// The list shown stands on the document of that number (the first when the list lacks it).
void standOn(frmInvoiceStd& w, qint64 number)
{
    (void)w.INVOICEDETAILS.findFirst(QStringLiteral("InvoiceNumber"),
                                     [number](const QVariant& v) { return v.toLongLong() == number; });
}

// Wraps the window in callbacks for the finalise and unfinalise procedures. The lambdas hold the
// window by reference and read its boxes when called, so text changed part-way is seen, and the
// window must outlive the seam. The caption alone is copied here, so it keeps naming the list the
// work started from, even after showInvoices or showOrders has switched lists.
InvoiceFinaliseSeam seamOf(frmInvoiceStd& w)
{
    return {.caption = w.windowTitle(),
            .invoiceNumber = [&w] { return w.TXT_InvoiceNumber->text(); },
            .accountNumber = [&w] { return w.TXT_AccountNumber->text(); },
            .totalInvoice =
                [&w] {
                    // The total is recomputed before the box is read; otherwise the figure could
                    // predate the last line saved. For a finalised document TotalInvoice does
                    // nothing, and the box is read as it stands.
                    w.TotalInvoice();
                    return invoice::readAmountBox(w.txtGrandTotal->text());
                },
            .dateText = [&w] { return w.txtDate->text(); },
            .setDate = [&w](const QString& date) { w.txtDate->setText(date); },
            .saveShown = [&w] { return saveShown(w); },
            .showInvoices =
                [&w](qint64 number) {
                    // The list is switched first because standOn searches only the list now shown;
                    // the other way round it would look for the number among the old rows.
                    w.cmdInvoices_Click();
                    standOn(w, number);
                },
            .showOrders =
                [&w](qint64 number) {
                    // Same order as for the invoices: switch the list, then find the document in
                    // it.
                    w.cmdOrders_Click();
                    standOn(w, number);
                },
            .calcOwing = [&w] { w.CalcOwing(); }};
}

} // namespace

void frmInvoiceStd::cmdFinalise_Click()
{
    FinaliseShownInvoice(seamOf(*this));
}

void frmInvoiceStd::cmdUnfinalise_Click()
{
    UnfinaliseShownInvoice(seamOf(*this));
}

void frmInvoiceStd::cmdReceivePayment_Click()
{
    if (!chkStatus->isChecked())
        return;
    // Noted before the payment window opens, because the refresh below reads the rows again and
    // the position has to be found afresh by number.
    const qint64 number = invoiceNumber();
    if (ReceiveInvoicePayment(this, true, TXT_InvoiceNumber->text(), COM_NAME->currentText(), TXT_AccountNumber->text(),
                              txtOwing->text())) {
        // The stored row changed under the window: read it again, standing on the same document.
        (void)INVOICEDETAILS.refresh();
        standOn(*this, number);
    }
    // These run whether or not a payment was taken. They come after the refresh because CheckPaid
    // works from the stored row, and the entry lock in turn depends on the paid state.
    CheckPaid();
    CalcOwing();
    LockDocumentEntry();
}

void frmInvoiceStd::cmdPrint_Click()
{
    // Saved first, because PrintInvoice is given only the document's number and none of the text
    // in the boxes.
    if (!saveShown(*this))
        return;
    // The second argument is false only while the invoices list is shown; from the orders or
    // credits list it is true.
    PrintInvoice(invoiceNumber(), windowTitle() != QString::fromUtf16(invoice::kInvoicesCaption));
}

void frmInvoiceStd::EmailInvoice()
{
    // The number is tested before saving, so a window showing no document neither saves nor builds
    // a page.
    if (invoiceNumber() == 0 || !saveShown(*this))
        return;
    // The boxes are read after the save, so the page carries what was just stored. The labour text
    // is the one value altered: a plain text edit separates lines with a lone line feed, so "a\nb"
    // is passed as "a\r\nb". Terms is taken from the current row instead of a box.
    const InvoicePageBoxes boxes{.invoiceNumber = TXT_InvoiceNumber->text(),
                                 .accountNumber = TXT_AccountNumber->text(),
                                 .date = txtDate->text(),
                                 .attention = TXT_Attention->text(),
                                 .name = COM_NAME->currentText(),
                                 .street = TXT_CustomerStreet->text(),
                                 .suburb = TXT_CustomerSuburb->text(),
                                 .postcode = TXT_CustomerPostCode->text(),
                                 .labourDescription = TXT_Labour->toPlainText().replace(u'\n', QStringLiteral("\r\n")),
                                 .labourAmount = txtLabourAmount->text(),
                                 .otherGst = txtGST->text(),
                                 .itemGst = txtItemGST->text(),
                                 .otherTax = txtTax->text(),
                                 .itemTax = txtItemTax->text(),
                                 .grandTotal = txtGrandTotal->text(),
                                 .message = cboMessage->currentText(),
                                 .salesPerson = txtArrangedBy->text(),
                                 .dateShipped = TXT_ShipDate->text(),
                                 .custOrderNum = txtCustOrderNum->text(),
                                 .carrier = cboShippedVia->currentText(),
                                 .terms = INVOICEDETAILS.value(QStringLiteral("Terms")).toString(),
                                 .taxSystem = lblTaxSystem->text()};
    const InvoicePageTaxes taxes{.firstInUse = settings().gstInUse,
                                 .secondInUse = settings().pstInUse,
                                 .name1 = settings().firstTaxName,
                                 .name2 = settings().secondTaxName};
    // The namespace must be spelled out: inside this method the bare name finds the member
    // EmailInvoice, which takes no arguments.
    if (const dao::Status s = accounts::EmailInvoice(boxes, taxes); !s)
        entry::reportFailure(QStringLiteral("The invoice page could not be shown."), s.error());
}

} // namespace accounts
