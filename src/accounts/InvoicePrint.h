#pragma once

#include "print/reports/ReportEnv.h"

#include <QString>

// The printed invoice: one document of the invoice window drawn through the print facade in twips and shown in the
// preview, with the page mail preset to the customer (to the document's Email, from the Setup Email, subject
// TradingName + " - Invoice #" + number).
namespace accounts {

// Prints the stored document of that number. `omitSerialNumbers` leaves out the "S/N " line under each item.
// Items that do not fit the item area continue on further pages under the document heading, the shipping strip
// and the column headings; the other details and the totals are on the last page. No printer, or a document that
// cannot be read (reported), prints nothing.
void PrintInvoice(qint64 invoiceNumber, bool omitSerialNumbers,
                  const printing::ReportEnv& env = printing::defaultReportEnv());

} // namespace accounts
