/*
 * Works out a bill's taxes and total from whichever figure changed, and decides whether a typed
 * payment or a bill's texts can be accepted. The figure functions take and return values, so a
 * window passes in what its boxes hold and shows the result. The checks stop at the first problem
 * and return its message; an empty result means that none was found.
 */
#include "accounts/BillEntryRules.h"

#include "accounts/basCreateAccountsDB.h"
#include "common/DisplayDate.h"
#include "data/Globals.h"
#include "platform/VbRuntime.h"

#include <QRegularExpression>

namespace accounts {

BillAmounts fromAmount(Currency amount, bool gstTicked, bool otherTicked, const TaxRates& rates)
{
    BillAmounts a;
    a.amount = amount;
    a.gst = gstTicked ? taxOn(amount, rates.rate1) : Currency();
    a.otherTax = otherTicked ? taxOn(amount, rates.rate2) : Currency();
    a.total = a.amount + a.gst + a.otherTax;
    return a;
}

BillAmounts fromTotal(Currency total, bool gstTicked, bool otherTicked, const TaxRates& rates)
{
    const TaxRate first = gstTicked ? rates.rate1 : TaxRate();
    const TaxRate second = otherTicked ? rates.rate2 : TaxRate();
    BillAmounts a;
    a.total = total;
    // The first rate passed is the tax being worked out and the second is the other tax inside the
    // same total, so the two calls swap them. An unticked tax goes in as a default TaxRate.
    a.gst = taxIncluded(total, first, second);
    a.otherTax = taxIncluded(total, second, first);
    // Taking what is left, instead of working the amount out separately, makes the three parts add
    // up to the typed total even when the taxes were rounded.
    a.amount = total - a.gst - a.otherTax;
    return a;
}

BillAmounts withTypedTax(Currency amount, Currency gst, Currency otherTax)
{
    return BillAmounts{amount, gst, otherTax, amount + gst + otherTax};
}

// The other tax is kept as it stands, even if it was typed by hand, and enters the new total.
BillAmounts withFirstTax(BillAmounts a, bool ticked, const TaxRates& rates)
{
    a.gst = ticked ? taxOn(a.amount, rates.rate1) : Currency();
    a.total = a.amount + a.gst + a.otherTax;
    return a;
}

BillAmounts withSecondTax(BillAmounts a, bool ticked, const TaxRates& rates)
{
    a.otherTax = ticked ? taxOn(a.amount, rates.rate2) : Currency();
    a.total = a.amount + a.gst + a.otherTax;
    return a;
}

std::optional<QString> chequeNumberRefusal(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return QStringLiteral("\"%1\" is not a cheque number.\nPlease type the cheque number in digits only.")
            .arg(text);
    if (text.size() > 15)
        return QStringLiteral("The cheque number \"%1\" is too long: a cheque number holds at most 15 digits.")
            .arg(text);
    QString kept = text;
    // At least one digit stays, so "0" is taken as typed, while "000" becomes "0" and is refused.
    while (kept.size() > 1 && kept.front() == u'0')
        kept.remove(0, 1);
    if (kept != text)
        return QStringLiteral("The cheque number \"%1\" would be kept as %2: cheque numbers are kept as numbers, "
                              "without leading zeros.\nPlease type it as %2.")
            .arg(text, kept);
    return std::nullopt;
}

std::optional<PaymentProblem> checkPayment(bool severalBills, const QString& amountText, Currency owing,
                                           const QString& method, const QString& chequeNumber, const QString& dateText)
{
    // With several bills neither the amount text nor the sum owing is looked at.
    if (!severalBills) {
        const std::optional<Currency> amount = readTypedAmount(amountText, 2);
        if (!amount)
            return PaymentProblem{amountRefusal(amountText), PaymentFocus::Amount};
        if (*amount <= Currency())
            return PaymentProblem{QStringLiteral("You have a zero value!"), PaymentFocus::Amount};
        // Paying exactly what is owed passes.
        if (owing < *amount)
            return PaymentProblem{QStringLiteral("The value you have entered exceeds the amount owing!"),
                                  PaymentFocus::Amount};
    }
    if (const std::optional<QString> refused = chequeNumberRefusal(chequeNumber))
        return PaymentProblem{*refused, PaymentFocus::ChequeNumber};
    // An empty text and "0" both get past the check above, so a cheque method needs this one as
    // well.
    if (isChequeMethod(method) && vb::Val(chequeNumber) == 0)
        return PaymentProblem{QStringLiteral("You have omitted the Cheque Number!"), PaymentFocus::ChequeNumber};
    if (method.isEmpty())
        return PaymentProblem{QStringLiteral("You have NOT selected a Payment Method!"), PaymentFocus::Method};
    if (!common::readDisplayDate(dateText.trimmed(), data::appGlobals().DateDisplay))
        return PaymentProblem{QStringLiteral("You have NOT entered a valid Payment Date!"), PaymentFocus::Date};
    return std::nullopt;
}

std::optional<QString> checkBillLengths(const BillTexts& t)
{
    const struct
    {
        // Holding the texts by reference is enough, because the caller's BillTexts outlives this
        // table.
        const QString& text;
        const char* name;
        int size;
    } fields[] = {
        {t.vendor, "Vendor", 50},       {t.accountType, "Account Type", 50}, {t.account, "Account", 50},
        {t.reference, "Reference", 50}, {t.dueDate, "Bill Due", 11},
    };
    for (const auto& f : fields) {
        // A text of exactly the limit passes: 50 characters fit the Vendor, 51 do not.
        if (f.text.size() > f.size)
            return QStringLiteral("The %1 may hold at most %2 characters; it has %3.")
                .arg(QString::fromLatin1(f.name))
                .arg(f.size)
                .arg(f.text.size());
    }
    return std::nullopt;
}

} // namespace accounts
