#pragma once

#include "accounts/Money.h"
#include "platform/dao/Error.h"

#include <QDate>
#include <QString>
#include <functional>

// Finalising an order into an invoice (or a finalised credit) and taking it back, as logic over ACCOUNTS.MDB
// with the questions of the invoice window's two buttons. The window lends what the handlers need of it through
// InvoiceFinaliseSeam, so the handlers are the same with or without it.
namespace accounts {

// The error numbers of a refused change: the document has payments, or no longer exists.
inline constexpr int kInvoiceHasPayments = 6101;
inline constexpr int kInvoiceMissing = 6102;

// Marks the document and every line of it finalised, in one transaction; a document without a date is dated
// `today`. kInvoiceMissing when no document has the number.
[[nodiscard]] dao::Status FinaliseInvoice(qint64 invoiceNumber, QDate today);
// Marks the document and its lines unfinalised and dates it `today`, in one transaction. Refused with
// kInvoiceHasPayments while any Income row bears the number: money received is never voided here.
[[nodiscard]] dao::Status UnfinaliseInvoice(qint64 invoiceNumber, QDate today);
// Whether any Income row bears the number.
[[nodiscard]] dao::Result<bool> InvoiceHasPayments(qint64 invoiceNumber);

// The "CANNOT FINALISE ... " message for the boxes as they stand, or an empty text when both are filled.
[[nodiscard]] QString finaliseProblems(const QString& accountNumber, const QString& invoiceNumber);

// What the two handlers use of the invoice window.
struct InvoiceFinaliseSeam
{
    QString caption;                             // the list shown: "Standard Order", "Standard Invoice", "Credit"
    std::function<QString()> invoiceNumber;      // TXT_InvoiceNumber
    std::function<QString()> accountNumber;      // TXT_AccountNumber
    std::function<Currency()> totalInvoice;      // recalculates the totals; the grand total as the box reads
    std::function<QString()> dateText;           // txtDate
    std::function<void(const QString&)> setDate; // writes txtDate
    std::function<bool()> saveShown;             // saves the document and its pending line; false when refused
    std::function<void(qint64)> showInvoices;    // the invoices list, standing on that document
    std::function<void(qint64)> showOrders;      // the orders list, standing on that document
    std::function<void()> calcOwing;             // the owing box again
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};

// cmdFinalise: the question, the zero-total question, today's date into an empty date box, the save, the two
// checks and the change; the owing follows in every case but No.
void FinaliseShownInvoice(const InvoiceFinaliseSeam& window);
// cmdUnfinalise: the question ("CANNOT UNFINALISE" on No), the save, then the change unless payments were
// received against the document.
void UnfinaliseShownInvoice(const InvoiceFinaliseSeam& window);

} // namespace accounts
