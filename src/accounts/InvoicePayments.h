#pragma once

#include "accounts/BillEntryRules.h"
#include "accounts/Money.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Error.h"

#include <QString>
#include <functional>
#include <optional>

// Payments received against an invoice: which payment the payment dialog may accept, and how it is recorded. A
// payment is an Income row bearing the invoice's number; the invoice is paid once those rows' Amounts reach its
// Total, and stays open with the rest owing before that.
namespace accounts {

// The dialog's boxes as they stand when Accept is pressed.
struct InvoicePaymentEntry
{
    QString dateText;   // in the user's display format
    QString amountText; // the amount received
    Currency owing;     // what the dialog was opened with
    QString method;
    QString chequeNumber;
};

// The outcome of Accept's checks: a refusal with its message and the box to go back to, or a question the user
// answered No; no value when the payment may be recorded.
struct InvoicePaymentRefusal
{
    QString message; // empty when the user answered No to a question
    PaymentFocus focus = PaymentFocus::Amount;
};

// The checks of Accept, in order: the date, a typed amount (readTypedAmount, two places) above 0, not above what is
// owed, a cheque number for "CHEQUE" or "CHECK", and a method; only then the questions: `acceptPayment` ("Accept
// Payment for this Invoice?") and, for an amount under the owing, `continuePart` ("The amount entered is less than
// amount owing!" and "Continue?").
[[nodiscard]] std::optional<InvoicePaymentRefusal> checkInvoicePayment(const InvoicePaymentEntry& entry,
                                                                       const std::function<bool()>& acceptPayment,
                                                                       const std::function<bool()>& continuePart);

// The error number of a payment above what the invoice owes when it is recorded.
inline constexpr int kPaymentExceedsOwing = 6103;

// One accepted payment.
struct InvoicePayment
{
    qint64 invoiceNumber = 0;
    QString accountNumber; // the invoice's account number
    QString customer;      // the invoice's Name
    QString dateText;      // in the user's display format
    Currency amount;
    QString method;
    QString chequeNumber; // its leading number is stored, 0 for none
};

// Records the payment in one immediate transaction: the Income row (AccountType "Income", AP-Account "Sales",
// Reference the number, Vendor the first 50 characters of the customer, the method's first 15), then Paid and
// DatePaid on the invoice once it owes 0 or less. What is owed is counted again inside the transaction:
// kPaymentExceedsOwing when the amount is above it (another payment came first), kInvoiceMissing when the invoice
// is gone. Nothing is kept of a payment that fails.
[[nodiscard]] dao::Status RecordInvoicePayment(const InvoicePayment& payment);

// Re-opens an invoice whose payment, the Income row `paymentId`, is being removed (run inside the removal's
// transaction, before the row goes): while the other payments no longer reach the Total, Paid is cleared and
// DatePaid emptied, so the invoice owes the difference again and no longer counts as a paid sale. Nothing for an
// invoice number of 0 or one without a document.
[[nodiscard]] dao::Status ReopenInvoiceForRemovedPayment(dao::Database& db, qint64 invoiceNumber, qint64 paymentId);

} // namespace accounts
