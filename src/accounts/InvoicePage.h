#pragma once

#include "accounts/Money.h"
#include "platform/dao/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

// The invoice page: the document on show in the invoice window written as Invoice.HTML in the app home and opened
// in the desktop's browser, from where the user prints or forwards it.
namespace accounts {

// The invoice window's boxes as they stand (edits not yet saved included).
struct InvoicePageBoxes
{
    QString invoiceNumber;
    QString accountNumber;
    QString date;
    QString attention;
    QString name;
    QString street;
    QString suburb;
    QString postcode;
    QString labourDescription; // lines separated by CR LF
    QString labourAmount;
    QString otherGst; // txtGST
    QString itemGst;  // txtItemGST
    QString otherTax; // txtTax
    QString itemTax;  // txtItemTax
    QString grandTotal;
    QString message;
    QString salesPerson;
    QString dateShipped;
    QString custOrderNum;
    QString carrier;
    QString terms;
    QString taxSystem;   // "S" or "G"
    Currency received{}; // the payments received on the document, read from the file
};

// The window's tax settings: which of the two sales taxes are in use, and their names.
struct InvoicePageTaxes
{
    bool firstInUse = false;
    bool secondInUse = false;
    QString name1 = QStringLiteral("GST");
    QString name2 = QStringLiteral("PST");
};

// The business heading, from the accounts Setup row.
struct InvoicePageBusiness
{
    QString tradingName;
    QString street;
    QString suburb;
    QString postcode;
    QString phone;
    QString email;
    QString abn;
    [[nodiscard]] static InvoicePageBusiness read();
};

// The page's bytes: Windows-1252 with numeric references for what it lacks, values HTML-escaped, lines ending in
// CR LF. `lines` are the document's stored lines in RecordNumber order.
[[nodiscard]] QByteArray invoicePageBytes(const InvoicePageBoxes& boxes, const InvoicePageTaxes& taxes,
                                          const InvoicePageBusiness& business, const QList<QVariantMap>& lines);

// Where the page is written: Invoice.HTML in the app home.
[[nodiscard]] QString invoicePagePath();

// EmailInvoice: writes the page of the document whose number the boxes hold (its lines read from the file), whole or
// not at all, and opens it in the desktop's program for web pages. A number box without a number does nothing. A page
// that cannot be written, or a desktop that refuses to open it, is reported through the error.
[[nodiscard]] dao::Status EmailInvoice(const InvoicePageBoxes& boxes, const InvoicePageTaxes& taxes);

} // namespace accounts
