/*
 * Exercises the rules behind bill entry and payment without a window or a database. The first test
 * follows amounts, taxes and totals as one value changes, and the next feeds typed payment fields
 * to checkPayment() and compares the message and the field to focus. The last two cover text
 * lengths and cheque numbers, which are refused before they could be stored differently from how
 * they were typed.
 */
#include "accounts/BillEntryRules.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using accounts::BillAmounts;
using accounts::Currency;
using accounts::PaymentFocus;

// Amounts are given as text, so no binary fraction such as that of 26.75 * 0.1 enters the expected
// values.
Currency c(const char* text)
{
    return Currency::fromText(QString::fromLatin1(text));
}

accounts::TaxRates tenAndFive()
{
    accounts::TaxRates r;
    r.rate1 = accounts::TaxRate::fromPercent(10);
    r.rate2 = accounts::TaxRate::fromPercent(5);
    return r;
}

TEST(BillEntryRulesTest, TaxesAndTotalFollowWhatIsTyped)
{
    const accounts::TaxRates rates = tenAndFive();
    EXPECT_EQ(accounts::fromAmount(c("100"), true, true, rates), (BillAmounts{c("100"), c("10"), c("5"), c("115")}));
    // 10% of 26.75 is 2.675, which rounds to 2.68; the total adds the rounded tax, 26.75 + 2.68 =
    // 29.43.
    EXPECT_EQ(accounts::fromAmount(c("26.75"), true, false, rates),
              (BillAmounts{c("26.75"), c("2.68"), c("0"), c("29.43")}));
    EXPECT_EQ(accounts::fromTotal(c("110"), true, false, rates), (BillAmounts{c("100"), c("10"), c("0"), c("110")}));
    // Working back from a total divides by both rates together: 115 / 1.15 = 100, then 10 and 5.
    EXPECT_EQ(accounts::fromTotal(c("115"), true, true, rates), (BillAmounts{c("100"), c("10"), c("5"), c("115")}));
    // Cents that do not split evenly go to the amount, so the parts always add up to the typed total.
    const BillAmounts odd = accounts::fromTotal(c("10"), true, true, rates);
    EXPECT_EQ(odd.amount + odd.gst + odd.otherTax, c("10"));
    // 10 / 1.15 is about 8.6957, and 10% of that rounds to 0.87.
    EXPECT_EQ(odd.gst, c("0.87"));

    // A typed tax stays; only the total follows.
    EXPECT_EQ(accounts::withTypedTax(c("100"), c("7.5"), c("0")),
              (BillAmounts{c("100"), c("7.5"), c("0"), c("107.5")}));
    // A tick taxes the amount before tax, not the total.
    const BillAmounts plain{c("100"), c("0"), c("0"), c("100")};
    const BillAmounts ticked = accounts::withFirstTax(plain, true, rates);
    EXPECT_EQ(ticked, (BillAmounts{c("100"), c("10"), c("0"), c("110")}));
    // The second tax is 5% of the 100 before tax, so the total is 115; 5% of the 110 would have
    // given 115.50.
    EXPECT_EQ(accounts::withSecondTax(ticked, true, rates).total, c("115"));
    // Taking the tick away removes the tax from the total again and gives back the starting
    // values.
    EXPECT_EQ(accounts::withFirstTax(ticked, false, rates), plain);
}

TEST(BillEntryRulesTest, AcceptChecksRunInOrderWithTheirTexts)
{
    // Typed dates and amounts are read by the default locale: day before month, a comma between
    // thousands and a point before the cents.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    const QString zero = QStringLiteral("You have a zero value!");
    const QString exceeds = QStringLiteral("The value you have entered exceeds the amount owing!");
    const QString cheque = QStringLiteral("You have omitted the Cheque Number!");
    const QString method = QStringLiteral("You have NOT selected a Payment Method!");
    struct Case
    {
        bool several;
        const char* amount;
        const char* owing;
        const char* method;
        const char* cheque;
        const char* date;
        QString message; // empty: accepted
        PaymentFocus focus;
    };
    // Rows with several faults pin the order of the checks. 50.01 against 50 owing reports the
    // excess although method and date are empty too; "Cheque" without a number reports the number
    // before the empty date, and an empty method also comes before the date. An empty or negative
    // amount counts as zero, while a third decimal is refused. A cheque number that is typed must
    // be valid even for "Cash", but only some methods require one: "Check" passes without it.
    const Case cases[] = {
        {false, "0", "50", "", "", "", zero, PaymentFocus::Amount},
        {false, "12abc", "50", "Cash", "", "1/3/2026", accounts::amountRefusal("12abc"), PaymentFocus::Amount},
        {false, "1.000,00", "1500", "Cash", "", "1/3/2026", accounts::amountRefusal("1.000,00"), PaymentFocus::Amount},
        {false, "1,000.00", "1500", "Cash", "", "1/3/2026", {}, PaymentFocus::Amount},
        {false, "", "50", "Cash", "", "1/3/2026", zero, PaymentFocus::Amount},
        {false, "-5", "50", "Cash", "", "1/3/2026", zero, PaymentFocus::Amount},
        {false, "1.005", "50", "Cash", "", "1/3/2026", accounts::amountRefusal("1.005"), PaymentFocus::Amount},
        {false, "50.01", "50", "", "", "", exceeds, PaymentFocus::Amount},
        {false, "50", "50", "Cheque", "", "", cheque, PaymentFocus::ChequeNumber},
        {false, "50", "50", "cheque account", "abc", "", *accounts::chequeNumberRefusal("abc"),
         PaymentFocus::ChequeNumber},
        {false, "50", "50", "Cash", "0047", "1/3/2026", *accounts::chequeNumberRefusal("0047"),
         PaymentFocus::ChequeNumber},
        {false, "50", "50", "", "", "", method, PaymentFocus::Method},
        {false, "50", "50", "Cash", "", "someday", QStringLiteral("You have NOT entered a valid Payment Date!"),
         PaymentFocus::Date},
        {false, "50", "50", "Check", "", "1/3/2026", {}, PaymentFocus::Amount},
        {false, "50", "50", "Cheque", "17", "1/3/2026", {}, PaymentFocus::Amount},
        // Several bills: the amount box is not read.
        {true, "", "0", "Cheque", "", "1/3/2026", cheque, PaymentFocus::ChequeNumber},
        {true, "", "0", "BPay", "", "1/3/2026", {}, PaymentFocus::Amount},
    };
    for (const Case& k : cases) {
        const auto problem =
            accounts::checkPayment(k.several, QString::fromLatin1(k.amount), c(k.owing), QString::fromLatin1(k.method),
                                   QString::fromLatin1(k.cheque), QString::fromLatin1(k.date));
        SCOPED_TRACE(std::string(k.amount) + " " + k.method);
        // The focus in an accepted row is only a filler and isn't compared.
        if (k.message.isEmpty()) {
            EXPECT_FALSE(problem.has_value());
        } else {
            // Fatal, because the lines below read through the optional.
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(problem->message, k.message);
            EXPECT_EQ(problem->focus, k.focus);
        }
    }
    // The default locale is process-wide, so the C locale is put back for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

TEST(BillEntryRulesTest, TooLongTextsAreNamedBeforeAnythingIsWritten)
{
    // 51 characters is one too many for the vendor; the 50 set below are accepted, which fixes the
    // limit exactly.
    accounts::BillTexts texts{QString(51, u'x'), QStringLiteral("Expense"), QStringLiteral("Power"), {}, {}};
    const auto message = accounts::checkBillLengths(texts);
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->contains(QStringLiteral("Vendor")));
    texts.vendor = QString(50, u'x');
    EXPECT_FALSE(accounts::checkBillLengths(texts).has_value());
    // These 16 characters exceed the due date's limit; the message must name that field, now that
    // the vendor fits.
    texts.dueDate = QStringLiteral("31 December 2026");
    EXPECT_TRUE(accounts::checkBillLengths(texts)->contains(QStringLiteral("Bill Due")));
}

} // namespace

namespace {

// A number is accepted only if storing it as a number loses nothing but surrounding blanks.
// "004712" would come back as 4712 and "0000" as 0, so both are refused, while a single "0" is
// taken. Fifteen digits pass and sixteen don't. An empty or blank field is no fault here; whether
// a number is required is for checkPayment() to decide.
TEST(ChequeNumberRuleTest, TakesOnlyWhatTheStoredNumberGivesBackAsTyped)
{
    for (const char* taken : {"", "  ", "0", "4712", " 4712 ", "123456789012345"})
        EXPECT_FALSE(accounts::chequeNumberRefusal(QString::fromLatin1(taken))) << taken;
    for (const char* refused : {"12abc", "004712", "0000", "12 34", "-12", "1.5", "1234567890123456", "#12"})
        EXPECT_TRUE(accounts::chequeNumberRefusal(QString::fromLatin1(refused))) << refused;
}

} // namespace
