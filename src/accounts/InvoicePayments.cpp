/*
 * Decides whether a payment typed in the dialog can be accepted, records it as an Income row, and
 * re-opens a paid invoice when one of its payments is removed. What is owed is not stored: it is
 * the invoice's Total less the sum of its Income rows, worked out anew in both database functions.
 * checkInvoicePayment touches no database and compares with the owing the dialog was opened with,
 * so RecordInvoicePayment repeats that comparison inside its transaction. The Paid flag and
 * DatePaid follow from the sum and must change together with the rows.
 */
#include "accounts/InvoicePayments.h"

#include "accounts/InvoiceFinalise.h"
#include "common/DisplayDate.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/TextCut.h"
#include "platform/VbRuntime.h"

namespace accounts {

namespace {

// Reads a date in the user's display format, with no value for other text. The check and the
// recording both use it, so they agree on which dates are valid.
std::optional<QDateTime> dayOf(const QString& text)
{
    const std::optional<QDate> d = common::readDisplayDate(text.trimmed(), data::appGlobals().DateDisplay);
    if (!d)
        return std::nullopt;
    return vb::makeDate(*d);
}

constexpr int kInvalidPaymentDate = 5;

dao::Error error(int number, const QString& description)
{
    return dao::Error{number, QStringLiteral("Invoice Payment"), description};
}

} // namespace

// Returns the first refusal found, so a later check can rely on the earlier ones having passed.
// The two callbacks ask the user and are called only when each field has been accepted.
std::optional<InvoicePaymentRefusal> checkInvoicePayment(const InvoicePaymentEntry& entry,
                                                         const std::function<bool()>& acceptPayment,
                                                         const std::function<bool()>& continuePart)
{
    if (!dayOf(entry.dateText))
        return InvoicePaymentRefusal{QStringLiteral("Invalid Date"), PaymentFocus::Date};
    const std::optional<Currency> amount = readTypedAmount(entry.amountText, 2);
    if (!amount)
        return InvoicePaymentRefusal{amountRefusal(entry.amountText), PaymentFocus::Amount};
    // Refuses negative amounts too, not only zero.
    if (*amount <= Currency())
        return InvoicePaymentRefusal{QStringLiteral("You have a zero value!"), PaymentFocus::Amount};
    // An amount equal to the owing passes and settles the invoice.
    if (entry.owing < *amount)
        return InvoicePaymentRefusal{QStringLiteral("The value you have entered exceeds the amount owing!"),
                                     PaymentFocus::Amount};
    // Runs for every payment method, so a bad cheque number is refused even with cash.
    if (const std::optional<QString> refused = chequeNumberRefusal(entry.chequeNumber))
        return InvoicePaymentRefusal{*refused, PaymentFocus::ChequeNumber};
    // The method is compared without regard to case, and a number that reads as 0 counts as
    // omitted. An empty method passes this test and is refused by the next one.
    const QString method = entry.method.toUpper();
    if ((method == QLatin1String("CHEQUE") || method == QLatin1String("CHECK")) && Val(entry.chequeNumber).isZero())
        return InvoicePaymentRefusal{QStringLiteral("You have omitted the Cheque Number!"), PaymentFocus::ChequeNumber};
    if (entry.method.isEmpty())
        return InvoicePaymentRefusal{QStringLiteral("You have NOT selected a Payment Method!"), PaymentFocus::Method};
    // The questions come last: a Yes must not be followed by a refusal.
    if (!acceptPayment())
        return InvoicePaymentRefusal{QString(), PaymentFocus::Amount};
    // Asked only for a part payment and only after the first Yes: with 100.00 owing, 60.00 brings
    // this question and 100.00 does not.
    if (entry.owing > *amount && !continuePart())
        return InvoicePaymentRefusal{QString(), PaymentFocus::Amount};
    return std::nullopt;
}

dao::Status RecordInvoicePayment(const InvoicePayment& payment)
{
    // The date is read again before the database is opened, since the caller hands over text and
    // not a date.
    const std::optional<QDateTime> date = dayOf(payment.dateText);
    if (!date)
        return error(kInvalidPaymentDate,
                     QStringLiteral("\"%1\" is not a date; nothing was recorded.").arg(payment.dateText));
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    // Income's InvoiceNumber is matched and stored as a double; the same value serves the sum and
    // the new row, so later sums find this payment.
    const double number = double(payment.invoiceNumber);
    // The read of what is owed and the writes share one transaction, so a second payment cannot
    // slip in between them. An error returned from the lambda leaves nothing recorded.
    return data::inWriteTransaction(*db, [&]() -> dao::Status {
        dao::Result<dao::Recordset> invoice =
            db->openRecordset(QStringLiteral("SELECT * FROM [tblInvoiceDetails] WHERE [InvoiceNumber]=?;"),
                              dao::RecordsetType::Dynaset, {payment.invoiceNumber});
        if (!invoice)
            return invoice.error();
        if (invoice->recordCount() == 0)
            return error(
                kInvoiceMissing,
                QStringLiteral("Invoice %1 no longer exists; nothing was recorded.").arg(payment.invoiceNumber));
        dao::Result<dao::Recordset> paid =
            db->openRecordset(QStringLiteral("SELECT SUM([Amount]) FROM [Income] WHERE [InvoiceNumber]=?;"),
                              dao::RecordsetType::Snapshot, {number});
        if (!paid)
            return paid.error();
        // SUM over no rows gives Null, which stands for nothing paid yet. With a Total of 110.00
        // and 40.00 already paid, 70.00 is owing.
        const Currency owing =
            Currency::fromVariant(invoice->get("Total")) - Currency::fromVariant(paid->value(0).valueOr(QVariant()));
        if (payment.amount > owing)
            return error(kPaymentExceedsOwing, QStringLiteral("The value you have entered exceeds the amount owing!"));

        // The condition selects no rows: the recordset is opened only to add one.
        dao::Result<dao::Recordset> income =
            db->openRecordset(QStringLiteral("SELECT * FROM [Income] WHERE 0;"), dao::RecordsetType::Dynaset);
        if (!income)
            return income.error();
        if (dao::Status s = data::addRow(*income, {{"Date", *date},
                                                   {"AccountType", QStringLiteral("Income")},
                                                   {"AP-Account", QStringLiteral("Sales")},
                                                   {"AccountNumber", platform::cutToWidth(payment.accountNumber, 12)},
                                                   {"Vendor", platform::cutToWidth(payment.customer, 50)},
                                                   {"Reference", QString::number(payment.invoiceNumber)},
                                                   {"Amount", payment.amount.toDouble()},
                                                   {"PaymentMethod", platform::cutToWidth(payment.method, 15)},
                                                   {"ChequeNumber", Val(payment.chequeNumber).toDouble()},
                                                   {"InvoiceNumber", number}});
            !s)
            return s;
        // A part payment ends here with the invoice still open. Paying 30.00 of 70.00 adds only
        // the Income row; paying 70.00 goes on to mark the invoice paid.
        if (payment.amount < owing)
            return {};
        if (dao::Status s = invoice->edit(); !s)
            return s;
        if (dao::Status s = invoice->setValue("Paid", true); !s)
            return s;
        // DatePaid takes the date of the payment that settles the invoice, not today's date.
        if (dao::Status s = invoice->setValue("DatePaid", *date); !s)
            return s;
        return invoice->update();
    });
}

// Works on the caller's open database and starts no transaction of its own, so its change stands
// or falls with the removal.
dao::Status ReopenInvoiceForRemovedPayment(dao::Database& db, qint64 invoiceNumber, qint64 paymentId)
{
    if (invoiceNumber == 0)
        return {};
    dao::Result<dao::Recordset> invoice =
        db.openRecordset(QStringLiteral("SELECT * FROM [tblInvoiceDetails] WHERE [InvoiceNumber]=?;"),
                         dao::RecordsetType::Dynaset, {invoiceNumber});
    if (!invoice)
        return invoice.error();
    if (invoice->recordCount() == 0)
        return {};
    // The row being removed is still in the table, so it is left out of the sum by its ID.
    dao::Result<dao::Recordset> others =
        db.openRecordset(QStringLiteral("SELECT SUM([Amount]) FROM [Income] WHERE [InvoiceNumber]=? AND [ID]<>?;"),
                         dao::RecordsetType::Snapshot, {double(invoiceNumber), paymentId});
    if (!others)
        return others.error();
    const Currency owing =
        Currency::fromVariant(invoice->get("Total")) - Currency::fromVariant(others->value(0).valueOr(QVariant()));
    // With a Total of 110.00 and payments of 60.00 and 50.00, removing the 50.00 leaves 50.00
    // owing and the invoice is re-opened. If the other payments still cover the Total, or the
    // invoice was not marked paid, nothing is written.
    if (owing <= Currency() || !invoice->get("Paid").toBool())
        return {};
    if (dao::Status s = invoice->edit(); !s)
        return s;
    if (dao::Status s = invoice->setValue("Paid", false); !s)
        return s;
    if (dao::Status s = invoice->setValue("DatePaid", QVariant()); !s)
        return s;
    return invoice->update();
}

} // namespace accounts
