/*
 * Checks how money amounts are read, formatted, added and taxed. Text, doubles and variants go in
 * through the conversion functions and come out as a Currency, whose units are ten-thousandths, so
 * 12.5 is 125000 units. Lenient readers keep the leading number of a text, while strict ones
 * refuse anything that is not wholly an amount. Two tests change the process-wide default locale
 * and must put it back before they end, since later tests in the same process would otherwise run
 * under it.
 */
#include "accounts/Money.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using accounts::Currency;
using accounts::TaxRate;

// Expected values are written as whole cents, so that no double or text parsing takes part in
// stating them.
Currency cents(std::int64_t c)
{
    return Currency::fromCents(c);
}

TEST(MoneyTest, PicturesRoundHalfAwayWithPointAndCommaWhateverTheLocale)
{
    // A default-constructed QLocale copies the current default, which lets the last line of the
    // test restore it. German writes the comma as decimal mark and the point as group mark, so a
    // formatter that followed the locale would fail on 1234.50.
    const QLocale pinned;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        const char* text;
        const char16_t* picture;
        const char* shown;
    };
    // 2.675 is held exactly as 26750 units, so the half cent is a true half and goes to 2.68, and
    // to -2.68 below zero. The pictures differ in the digit before the point: 0.5 is 0.50 with
    // kAmountPicture but .50 with kOwingPicture and kTotalPicture, and only the last groups
    // thousands.
    const Case cases[] = {
        {"0", accounts::kAmountPicture, "0.00"},
        {"1234.5", accounts::kAmountPicture, "1234.50"},
        {"-5", accounts::kAmountPicture, "-5.00"},
        {"0.5", accounts::kAmountPicture, "0.50"},
        {"2.675", accounts::kAmountPicture, "2.68"},
        {"-2.675", accounts::kAmountPicture, "-2.68"},
        {"0", accounts::kOwingPicture, ".00"},
        {"0.5", accounts::kOwingPicture, ".50"},
        {"1234.5", accounts::kOwingPicture, "1234.50"},
        {"2.675", accounts::kPayPicture, "2.68"},
        {"-5", accounts::kPayPicture, "-5.00"},
        {"1234.5", accounts::kTotalPicture, "1,234.50"},
        {"1234567.891", accounts::kTotalPicture, "1,234,567.89"},
        {"0.5", accounts::kTotalPicture, ".50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency::fromText(QString::fromLatin1(c.text)).format(c.picture), QString::fromLatin1(c.shown))
            << c.text << " " << QString::fromUtf16(c.picture).toStdString();
    QLocale::setDefault(pinned);
}

TEST(MoneyTest, TextsReadAsTheirLeadingNumberExactly)
{
    struct Case
    {
        const char* text;
        std::int64_t units;
    };
    // Reading stops at the first character that cannot continue the number: 1,234 gives 1, and $12
    // gives 0 because nothing numeric leads. The fifth decimal is rounded half to even, so 0.00005
    // (half a unit) falls to 0 and 0.00015 (one and a half) rises to 2.
    const Case cases[] = {
        {"12.5 kg", 125000}, {"  -3.25", -32500}, {"abc", 0},    {"", 0},          {".5", 5000}, {"1.2.3", 12000},
        {"0.00005", 0},      {"0.00015", 2},      {"+7", 70000}, {"1,234", 10000}, {"$12", 0},   {"100.10", 1001000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency::fromText(QString::fromLatin1(c.text)).units(), c.units) << c.text;
    // Unlike fromText, ParseAmount copes with the currency sign and group commas, and takes
    // parentheses as a minus sign.
    EXPECT_EQ(accounts::ParseAmount(QStringLiteral("($1,200.50)")), cents(-120050));
    EXPECT_EQ(accounts::ParseAmount(QStringLiteral("$ 1,234.56")), cents(123456));
    // Doubles take the database's four places, half to even, on their printed digits.
    const struct
    {
        double value;
        std::int64_t units;
    } doubles[] = {
        {0.1 + 0.2, 3000},
        {1.00005, 10000},
        {1.00015, 10002},
        {-2.5, -25000},
        {0.00005, 0},
        {0.00015, 2},
        {1e-20, 0},
        {123456789.12345, 1234567891234},
        {-98765.4321, -987654321},
        {9e14, 9000000000000000000},
        {-9e14, -9000000000000000000},
        // Past the largest amount, or no number, gives nothing.
        {922337203685477.5807, 0},
        {1e15, 0},
        {1e25, 0},
        {std::nan(""), 0},
        {HUGE_VAL, 0},
    };
    // 0.1 + 0.2 is slightly above 0.3 as a double, yet must give exactly 3000 units. The first
    // refused value looks like the largest 64-bit count of units, but doubles of that size lie
    // 0.125 apart, so it is really 922337203685477.625 and its units no longer fit.
    for (const auto& d : doubles)
        EXPECT_EQ(Currency::fromDouble(d.value).units(), d.units) << d.value;
    EXPECT_EQ(Currency::fromVariant(QVariant()).units(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("9.99"))), cents(999));
}

TEST(MoneyTest, SumsOfCentsNeverDrift)
{
    // 0.10 has no exact binary form, so a running double would gather error over a thousand
    // additions. Counted in units, each step adds exactly 1000 and the sum is exactly 100.
    Currency sum;
    for (int i = 0; i < 1000; ++i)
        sum += Currency::fromText(u"0.10");
    EXPECT_EQ(sum, cents(10000));
    // plainText drops trailing zeros, and the point too when no decimals are left.
    EXPECT_EQ(sum.plainText(), QStringLiteral("100"));
    EXPECT_EQ((cents(11550)).plainText(), QStringLiteral("115.5"));
    EXPECT_EQ((-cents(305)).plainText(), QStringLiteral("-3.05"));
}

TEST(MoneyTest, WholeAmountsAcceptOnlyPlainDecimals)
{
    // Outer spaces are allowed, but a third decimal, a group comma or a lone point means refusal,
    // so a caller can tell a bad entry from a zero.
    EXPECT_EQ(accounts::parseWholeAmount(u" 12.50 "), cents(1250));
    EXPECT_EQ(accounts::parseWholeAmount(u"-5"), cents(-500));
    EXPECT_EQ(accounts::parseWholeAmount(u".5"), cents(50));
    for (const char16_t* bad : {u"12abc", u"", u"1.234", u"1,000", u"--1", u"."})
        EXPECT_FALSE(accounts::parseWholeAmount(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    EXPECT_EQ(accounts::leadingWholeNumber(u"0012a"), 12);
    EXPECT_FALSE(accounts::leadingWholeNumber(u"x12").has_value());
}

TEST(MoneyTest, TypedAmountsReadWholeWithGroupSeparatorsOrAreRefused)
{
    const struct
    {
        const char16_t* text;
        // No value stands for a refusal. Empty text is not one: it reads as zero.
        std::optional<std::int64_t> cents;
    } cases[] = {
        {u"1,200", 120000},
        {u" 1,200.50 ", 120050},
        {u"1200", 120000},
        {u"$1,250.00", 125000},
        {u"(5)", -500},
        {u"-1,000,000", -100000000},
        {u".5", 50},
        {u"", 0},
        {u"12abc", std::nullopt},
        {u"1,2", std::nullopt},
        {u"1,20", std::nullopt},
        {u"1.2.3", std::nullopt},
        {u"12,00.5", std::nullopt},
        {u"(5", std::nullopt},
        {u"-", std::nullopt},
        {u"1/2", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Currency> read = accounts::readTypedAmount(c.text);
        // ASSERT leaves the test on a mismatch, so past this line both optionals are filled or
        // both are empty, and the check on read also covers c.cents.
        ASSERT_EQ(read.has_value(), c.cents.has_value()) << QString::fromUtf16(c.text).toStdString();
        if (read) {
            EXPECT_EQ(*read, cents(*c.cents)) << QString::fromUtf16(c.text).toStdString();
        }
    }
    EXPECT_EQ(accounts::typedAmountOrZero(u"12abc"), Currency());
}

TEST(MoneyTest, TypedAmountsTakeTheLocalesGroupSeparator)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    // The separator is asked of Qt, not written out, because it depends on the locale data in use.
    // Only the grouping follows the locale here; the decimal mark in the text stays a point.
    const QString group = QLocale().groupSeparator();
    const std::optional<Currency> read = accounts::readTypedAmount(QString(u'1' + group + QStringLiteral("200.50")));
    // The default goes back before the first ASSERT, which would return early and leave the Swiss
    // locale set.
    QLocale::setDefault(before);
    ASSERT_TRUE(read.has_value()) << group.toStdString();
    EXPECT_EQ(*read, cents(120050));
}

TEST(MoneyTest, TaxesGoToWholeCentsHalfAwayFromZero)
{
    struct Case
    {
        const char* amount;
        double rate;
        std::int64_t taxCents;
    };
    // The last case works out as 10% of 123456789 cents, which is 12345678.9 and rounds to
    // 12345679.
    const Case cases[] = {
        {"0.05", 10, 1},      // 0.005 rounds up, where a double 0.005 would round down
        {"26.75", 10, 268},   // 2.675
        {"33.33", 10, 333},   // 3.333
        {"100", 12.5, 1250},  // a rate with a fraction
        {"-26.75", 10, -268}, // credits round away from zero too
        {"1234567.89", 10, 12345679},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accounts::taxOn(Currency::fromText(QString::fromLatin1(c.amount)), TaxRate::fromPercent(c.rate)),
                  cents(c.taxCents))
            << c.amount << " at " << c.rate;
}

TEST(MoneyTest, TaxesSplitOutOfATotalThatIncludesThem)
{
    const TaxRate ten = TaxRate::fromPercent(10);
    const TaxRate five = TaxRate::fromPercent(5);
    const Currency total110 = cents(11000);
    // The tax inside a total is total * rate / (100 + rate): 110 * 10 / 110 = 10, leaving 100
    // before tax.
    EXPECT_EQ(accounts::taxIncluded(total110, ten), cents(1000));
    EXPECT_EQ(total110 - accounts::taxIncluded(total110, ten), cents(10000));
    const Currency total115 = cents(11500);
    // With two rates, the result is the share of the first one, while both count in the divisor:
    // 115 * 10 / 115 = 10, and with the rates swapped 115 * 5 / 115 = 5. Two empty rates give no
    // tax.
    EXPECT_EQ(accounts::taxIncluded(total115, ten, five), cents(1000));
    EXPECT_EQ(accounts::taxIncluded(total115, five, ten), cents(500));
    EXPECT_EQ(accounts::taxIncluded(total115, {}, {}), cents(0));
    EXPECT_EQ(TaxRate::fromText(u"12.5"), TaxRate::fromPercent(12.5));
    EXPECT_EQ(TaxRate::fromText(u""), TaxRate());
}

} // namespace
