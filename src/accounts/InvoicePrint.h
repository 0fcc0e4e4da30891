#pragma once

#include "print/reports/ReportEnv.h"

#include <QString>
#include <functional>

// The printed invoice: one document of the invoice window drawn through the print facade in twips and shown in the
// preview, with the page mail preset to the customer.
namespace accounts {

// What mailing the printed page from the preview starts with.
struct InvoiceMail
{
    QString to;      // the document's Email
    QString from;    // the Setup Email
    QString subject; // TradingName + " - Invoice #" + number
};

// Where the mail preset goes: the preview's page mail window unless given.
using InvoiceMailPreset = std::function<void(const InvoiceMail&)>;
void presetPageMail(const InvoiceMail& mail);

// Prints the stored document of that number. `omitSerialNumbers` leaves out the "S/N " line under each item.
// Items that do not fit the item area continue on further pages under the document heading, the shipping strip
// and the column headings; the other details and the totals are on the last page. No printer, or a document that
// cannot be read (reported), prints nothing.
void PrintInvoice(qint64 invoiceNumber, bool omitSerialNumbers,
                  const printing::ReportEnv& env = printing::defaultReportEnv(),
                  const InvoiceMailPreset& presetMail = presetPageMail);

} // namespace accounts
