#pragma once

#include "accounts/Money.h"

#include <QString>
#include <optional>

// The rules of the bill and payment windows that need no window: how the taxes and the total follow what the user
// types, and which payment may be accepted.
namespace accounts {

// The four amount boxes of a bill.
struct BillAmounts
{
    Currency amount; // before tax
    Currency gst;
    Currency otherTax;
    Currency total;

    bool operator==(const BillAmounts&) const = default;
};

// Typing the amount: each ticked tax is taken on it, an unticked tax is 0, the total is their sum.
[[nodiscard]] BillAmounts fromAmount(Currency amount, bool gstTicked, bool otherTicked, const TaxRates& rates);
// Typing the total: each ticked tax is its share of a total that includes the ticked taxes, and the amount is what
// is left; 110 at 10 % gives 10.00 and 100.00.
[[nodiscard]] BillAmounts fromTotal(Currency total, bool gstTicked, bool otherTicked, const TaxRates& rates);
// Typing a tax: the typed taxes stay and only the total follows.
[[nodiscard]] BillAmounts withTypedTax(Currency amount, Currency gst, Currency otherTax);
// Ticking or clearing a tax box: that tax is taken on the amount before tax, or cleared; the total follows.
[[nodiscard]] BillAmounts withFirstTax(BillAmounts amounts, bool ticked, const TaxRates& rates);
[[nodiscard]] BillAmounts withSecondTax(BillAmounts amounts, bool ticked, const TaxRates& rates);

// The control a refused payment sends the user back to.
enum class PaymentFocus { Amount, ChequeNumber, Method, Date };

struct PaymentProblem
{
    QString message;
    PaymentFocus focus;
};

// A cheque number is kept as a number: a typed text is taken only when that number gives it back as typed. The
// message that refuses "12abc", "004712" (kept as 4712) or a number past the 15 digits a number holds exactly; no value
// for an empty text or one taken as typed.
[[nodiscard]] std::optional<QString> chequeNumberRefusal(const QString& typed);

// The checks of Accept, in order, each with its message: in single-bill mode the amount must be a typed amount
// (readTypedAmount, two places) above 0 ("You have a zero value!") and no more than what is owed; a cheque number
// must be kept as typed (chequeNumberRefusal); a cheque method needs a cheque number; a method must be chosen; the
// date must be a date. No value when the payment may go ahead.
[[nodiscard]] std::optional<PaymentProblem> checkPayment(bool severalBills, const QString& amountText, Currency owing,
                                                         const QString& method, const QString& chequeNumber,
                                                         const QString& dateText);

// The texts of a bill that must fit their fields, checked before the row is written: a message naming the first
// field that is too long, or none.
struct BillTexts
{
    QString vendor;
    QString accountType;
    QString account;
    QString reference;
    QString dueDate;
};
[[nodiscard]] std::optional<QString> checkBillLengths(const BillTexts& texts);

} // namespace accounts
