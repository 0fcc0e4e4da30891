/*
 * Switches a document between finalised and unfinalised, both in the database and behind the
 * window's two buttons. FinaliseInvoice and UnfinaliseInvoice run setState inside a write
 * transaction and differ in the flag, the date expression and the check for payments. The two
 * window handlers ask first, have the window save what it shows, read the number, and only then
 * make the change and refresh the window. They call the seam's functions without testing them, so
 * each one they use must be set, as calling an empty std::function throws.
 */
#include "accounts/InvoiceFinalise.h"

#include "common/DisplayDate.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"

namespace accounts {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

dao::Error refused(int number, const QString& description)
{
    return dao::Error{number, QStringLiteral("Invoice"), description};
}

// The query must have exactly one placeholder, for the number, and give its count in the first
// column.
dao::Result<qint64> countOf(dao::Database& db, const QString& sql, qint64 number)
{
    dao::Result<dao::Recordset> rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, {number});
    if (!rs)
        return rs.error();
    return rs->value(0).valueOr(QVariant()).toLongLong();
}

const QString kCountPayments = QStringLiteral("SELECT COUNT(*) FROM [Income] WHERE [InvoiceNumber]=?;");
const QString kCountDocuments = QStringLiteral("SELECT COUNT(*) FROM [tblInvoiceDetails] WHERE [InvoiceNumber]=?;");

// Both states are written together on the document and on its lines.
dao::Status setState(dao::Database& db, qint64 number, bool finalised, const QString& dateSql, const QDate& today)
{
    // An UPDATE that matches no row is not an error in SQL, so this count is what turns an unknown
    // number into kInvoiceMissing.
    const dao::Result<qint64> documents = countOf(db, kCountDocuments, number);
    if (!documents)
        return documents.error();
    if (*documents == 0)
        return refused(kInvoiceMissing, QStringLiteral("No document has the number %1.").arg(number));
    // dateSql goes into the statement as SQL text and must hold exactly one placeholder, because
    // four values are bound by position: the two flags, the date and the number. It must come from
    // the code, never from user input.
    if (dao::Status s = db.execute(QStringLiteral("UPDATE [tblInvoiceDetails] SET [InvoiceStatus]=?, [Finalised]=?, "
                                                  "[Date]=%1 WHERE [InvoiceNumber]=?;")
                                       .arg(dateSql),
                                   {finalised, finalised, vb::makeDate(today), number});
        !s)
        return s;
    // The result of this second update is returned as the result of the whole change, so a failure
    // on the lines also reaches the surrounding transaction.
    return db.execute(QStringLiteral("UPDATE [tblInvoiceTransactions] SET [InvoiceStatus]=? WHERE [InvoiceNumber]=?;"),
                      {finalised, double(number)});
}

qint64 numberOf(const QString& text)
{
    // Zero stands for "no usable number"; both handlers accept only numbers above it.
    return leadingWholeNumber(text).value_or(0);
}

void report(const QString& what, const dao::Error& error)
{
    dialogs::message(what + kCrLf + error.description, dialogs::Icon::Exclamation);
}

} // namespace

dao::Status FinaliseInvoice(qint64 invoiceNumber, QDate today)
{
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    // COALESCE keeps a date already stored and takes today only where the field is Null.
    // Unfinalising passes a bare placeholder instead, which overwrites whatever date is there.
    return data::inWriteTransaction(
        *db, [&] { return setState(*db, invoiceNumber, true, QStringLiteral("COALESCE([Date],?)"), today); });
}

dao::Status UnfinaliseInvoice(qint64 invoiceNumber, QDate today)
{
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    return data::inWriteTransaction(*db, [&]() -> dao::Status {
        // Counted inside the transaction, so a payment taken meanwhile on another machine is seen.
        const dao::Result<qint64> payments = countOf(*db, kCountPayments, invoiceNumber);
        if (!payments)
            return payments.error();
        if (*payments > 0)
            return refused(kInvoiceHasPayments,
                           QStringLiteral("Payments were received against document %1.").arg(invoiceNumber));
        return setState(*db, invoiceNumber, false, QStringLiteral("?"), today);
    });
}

dao::Result<bool> InvoiceHasPayments(qint64 invoiceNumber)
{
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    // Counted outside a transaction, so the answer may be out of date by the time it is used;
    // UnfinaliseInvoice makes its own count and does not rely on this one.
    const dao::Result<qint64> payments = countOf(*db, kCountPayments, invoiceNumber);
    if (!payments)
        return payments.error();
    return *payments > 0;
}

QString finaliseProblems(const QString& accountNumber, const QString& invoiceNumber)
{
    QString lines;
    if (accountNumber.isEmpty())
        lines += QStringLiteral("* No Account Number Entered") + kCrLf;
    if (invoiceNumber.isEmpty())
        lines += QStringLiteral("* No Invoice Number Entered") + kCrLf;
    return lines.isEmpty() ? QString() : QStringLiteral("CANNOT FINALISE ... ") + kCrLf + lines;
}

void FinaliseShownInvoice(const InvoiceFinaliseSeam& window)
{
    const QString caption = window.caption;
    if (dialogs::message(QStringLiteral("Are you sure that you want to Finalise this ") + caption + u'?',
                         dialogs::Buttons::YesNo, QStringLiteral("Finalise ") + caption) != dialogs::Answer::Yes)
        return;
    // totalInvoice also recalculates the totals, so it runs whether or not the second question is
    // then asked.
    if (window.totalInvoice().isZero() &&
        dialogs::message(QStringLiteral("Grand Total is Zero ... Do you wish to Continue?"), dialogs::Buttons::YesNo,
                         QStringLiteral("Finalise  ") + caption) != dialogs::Answer::Yes)
        return;
    // Done before the save, so that the saved document carries the date. The test is whether the
    // text reads as a date, not merely whether the box is empty.
    if (!common::readDisplayDate(window.dateText().trimmed(), data::appGlobals().DateDisplay))
        window.setDate(common::displayDate(window.today(), data::appGlobals().ShortDateFormat));
    if (!window.saveShown())
        return;
    // Read after the save, so the change applies to the number the window shows once its document
    // is stored.
    const QString numberText = window.invoiceNumber();
    const qint64 number = numberOf(numberText);
    // A number of zero or less is handed over as empty text, so a box holding "0" is reported as
    // having no invoice number.
    const QString problems = finaliseProblems(window.accountNumber(), number > 0 ? numberText : QString());
    if (!problems.isEmpty()) {
        dialogs::message(problems, dialogs::Buttons::OK);
    } else if (const dao::Status s = FinaliseInvoice(number, window.today()); !s) {
        report(QStringLiteral("The document was not finalised."), s.error());
    } else {
        window.showInvoices(number);
    }
    // Reached after a reported problem, a failed change and a successful one alike.
    window.calcOwing();
}

void UnfinaliseShownInvoice(const InvoiceFinaliseSeam& window)
{
    const QString caption = window.caption;
    if (dialogs::message(QStringLiteral("Are you sure that you want to UnFinalise this ") + caption + u'?',
                         dialogs::Buttons::YesNo, QStringLiteral("UnFinalise ") + caption) != dialogs::Answer::Yes) {
        dialogs::message(QStringLiteral("CANNOT UNFINALISE"), dialogs::Buttons::OK);
        window.calcOwing();
        return;
    }
    if (!window.saveShown())
        return;
    const qint64 number = numberOf(window.invoiceNumber());
    // Without a usable number there is nothing to change, and the handler ends without a message.
    if (number <= 0)
        return;
    const dao::Status s = UnfinaliseInvoice(number, window.today());
    if (!s) {
        // Only the refusal over payments has its own wording; any other error, kInvoiceMissing
        // included, is shown with its description.
        if (s.number() == kInvoiceHasPayments)
            dialogs::message(QStringLiteral("CANNOT UNFINALISE") + kCrLf + QStringLiteral("* Payments Received"),
                             dialogs::Buttons::OK);
        else
            report(QStringLiteral("The document was not unfinalised."), s.error());
        window.calcOwing();
        return;
    }
    // Only a successful change gets this far, so the window moves to the orders list only when the
    // document has become an order again.
    window.calcOwing();
    window.showOrders(number);
}

} // namespace accounts
