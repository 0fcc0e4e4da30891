/*
 * Checks the number side of the vb functions: reading a leading number with Val, rounding and
 * narrowing to the smaller types, and writing numbers through patterns, named formats and plain
 * text. Two rounding rules run through it. The conversions send halves to the even neighbour,
 * while Format sends them away from zero, so 2.5 becomes 2 with CInt but prints as 3 with "0".
 * Values that do not fit a type give an empty optional. The Currency format is compared with Qt's
 * own currency text for the same locale, and a last test covers Trim.
 */
#include "platform/VbRuntime.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

QLocale locale(const char* name)
{
    return QLocale(QString::fromLatin1(name));
}

TEST(VbNumber, ValReadsTheLeadingNumber)
{
    struct Case
    {
        const char16_t* text;
        double expected;
    };
    // Blanks inside the number are skipped, so "7 2" is 72. "D" marks an exponent just like "E",
    // and an exponent without digits is ignored, leaving 1 for "1e+". Hexadecimal and octal stop
    // at the first digit that does not belong: "&H1Az" is 1A, so 26, and "&O19" is 1. An
    // overflowing number such as "1e400" gives 0, not infinity.
    const Case cases[] = {
        {u"12.5 kg", 12.5}, {u"abc", 0},    {u"", 0},       {u"  1 2 3", 123}, {u"7 2", 72},    {u"\t\n12", 12},
        {u"\r12", 0}, // only blanks, tabs and line feeds are skipped
        {u"-12", -12},      {u"- 12", -12}, {u"+5", 5},     {u"--5", 0},       {u"1.2.3", 1.2}, {u".5", 0.5},
        {u"1e2", 100},      {u"1D2", 100},  {u"2E-1", 0.2}, {u"1 e +2", 100},  {u"1e", 1},      {u"1e+", 1},
        {u"12,345", 12}, // only "." is a decimal point
        {u"$5", 0},         {u"&HFF", 255}, {u"&hff", 255}, {u"&H1Az", 26},    {u"&O17", 15},   {u"&O19", 1},
        {u"&H", 0},         {u"&Z1", 0},    {u"1e400", 0},  {u"٣", 0}, // digits of other scripts are no digits here
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(vb::Val(c.text), c.expected) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(VbNumber, RoundingHalvesToEvenOrAway)
{
    struct Case
    {
        double value;
        std::optional<int> cint;
    };
    // The value is rounded first and the 16-bit range is checked afterwards. 32767.5 goes to the
    // even 32768 and no longer fits, while -32768.5 goes to the even -32768 and does.
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {1.5, 2},
        {0.5, 0},
        {2.4999, 2},
        {2.5001, 3},
        {32767.4, 32767},
        {32767.5, std::nullopt},
        {-32768.5, -32768},
        {-32769, std::nullopt},
        {NAN, std::nullopt},
        {INFINITY, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = vb::CInt(c.value);
        EXPECT_EQ(result.has_value(), c.cint.has_value()) << c.value;
        // Both sides must hold a value before they are dereferenced; the line above has already
        // reported a mismatch.
        if (result && c.cint) {
            EXPECT_EQ(*result, *c.cint) << c.value;
        }
    }
    // The same order applies at the 32-bit limit: 2147483646.5 falls back to its even neighbour,
    // while 2147483647.5 rises to 2147483648 and is out of range.
    EXPECT_EQ(vb::CLng(2147483646.5), 2147483646);
    EXPECT_FALSE(vb::CLng(2147483647.5).has_value());
    EXPECT_EQ(vb::CLng(-2.5), -2);
    EXPECT_EQ(vb::CByte(255.4), 255);
    EXPECT_FALSE(vb::CByte(255.5).has_value());
    EXPECT_FALSE(vb::CByte(-1).has_value());
    // -0.5 is negative but rounds to the even 0, so it is in range, unlike -1.
    EXPECT_EQ(vb::CByte(-0.5), 0);

    // On the decimal digits as printed, not on the binary value.
    EXPECT_DOUBLE_EQ(vb::roundHalfEven(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(vb::roundHalfAway(0.125, 2), 0.13);
    // 2.675 is stored slightly below its printed value, so rounding the binary number would give
    // 2.67. Taken as the digits 2.675 it is a true half, and the even neighbour is 2.68. The 1.005
    // cases work the same way.
    EXPECT_DOUBLE_EQ(vb::roundHalfEven(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(vb::roundHalfAway(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(vb::roundHalfAway(-1.005, 2), -1.01);
    EXPECT_DOUBLE_EQ(vb::roundHalfEven(9.995, 2), 10.0);
    // Negative places round to the left of the point: 1250 is 12.5 hundreds, which goes to the
    // even 12.
    EXPECT_DOUBLE_EQ(vb::roundHalfEven(1250, -2), 1200);
    EXPECT_DOUBLE_EQ(vb::roundHalfEven(0.1 + 0.2, 15), 0.3);
    // Currency keeps four decimals with halves to even: 1.00005 drops to 1.0000, while 1.00015
    // rises to 1.0002.
    EXPECT_EQ(vb::CCur(1.00005), 1.0);
    EXPECT_EQ(vb::CCur(1.00015), 1.0002);
    EXPECT_FALSE(vb::CCur(1.0e15).has_value());
}

TEST(VbNumber, FormatPatterns)
{
    struct Case
    {
        const char* locale;
        double value;
        const char16_t* pattern;
        const char16_t* expected;
    };
    // "0" forces a digit and "#" prints one only where needed, but a "0" further right forces the
    // places before it, so "#####.###0" shows 12.5000. The decimal point stays even with nothing
    // after it. Sections split by ";" serve positive, negative and zero; a negative section brings
    // its own sign, and an empty one falls back to the first with a minus. A value that rounds to
    // zero loses its minus. A comma after the last digit place divides by a thousand: 12345678
    // gives 12,346.
    const Case cases[] = {
        {"en_US", 1234.5, u"0", u"1235"},
        {"en_US", 2.5, u"0", u"3"},
        {"en_US", 1234.567, u"0.00", u"1234.57"},
        {"en_US", 2.675, u"0.00", u"2.68"},
        {"en_US", 1.005, u"0.00", u"1.01"},
        {"en_US", 1234.5, u"#,##0.00", u"1,234.50"},
        {"en_US", 1234567.891, u"#,##0.00", u"1,234,567.89"},
        {"en_US", 12.3, u"#,##0.00", u"12.30"},
        {"en_US", 0.5, u"######0.00", u"0.50"},
        {"en_US", 0, u"######0.00", u"0.00"},
        {"en_US", 12.5, u"#####.#0", u"12.50"},
        {"en_US", 12.5, u"#####.###0", u"12.5000"},
        {"en_US", 12.25, u"0.0#", u"12.25"},
        {"en_US", 12.2, u"0.0#", u"12.2"},
        {"en_US", 5, u"#.##", u"5."},
        {"en_US", 0.125, u"######.##", u".13"},
        {"en_US", 0.001, u"######.##", u"."},
        {"en_US", 0.4, u"###", u""},
        {"en_US", 7, u"000", u"007"},
        {"en_US", 1234, u"00", u"1234"},
        {"en_US", -5, u"0.00", u"-5.00"},
        {"en_US", -5, u"$0.00", u"-$5.00"},
        {"en_US", -0.001, u"0.00", u"0.00"},
        {"en_US", 1250, u"$#,##0.00;($#,##0.00)", u"$1,250.00"},
        {"en_US", -1250, u"$#,##0.00;($#,##0.00)", u"($1,250.00)"},
        {"en_US", 0, u"0.00;(0.00);\"nil\"", u"nil"},
        {"en_US", -3, u"0;;\"nil\"", u"-3"},
        {"en_US", 0.256, u"0%", u"26%"},
        {"en_US", 12345678, u"#,##0,", u"12,346"},
        {"en_US", 5, u"\"No. \"0\\#", u"No. 5#"},
        {"en_US", 5, u"", u"5"},
        {"en_US", 1234.5, u"Standard", u"1,234.50"},
        {"en_US", 1234.5, u"fixed", u"1234.50"},
        {"en_US", 0.5, u"Percent", u"50.00%"},
        {"en_US", 1234.5, u"Currency", u"$1,234.50"},
        {"en_US", 0, u"Yes/No", u"No"},
        {"en_US", -1, u"True/False", u"True"},
        {"de_DE", 1234.5, u"#,##0.00", u"1.234,50"},
        {"de_DE", 12.5, u"######0.00", u"12,50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::Format(c.value, c.pattern, locale(c.locale)).toStdString(),
                  QString::fromUtf16(c.expected).toStdString())
            << c.locale << " " << c.value << " " << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(VbNumber, CurrencyIsTheLocalesOwnCurrencyText)
{
    // Locales with the symbol after the number, other separators and digits, their own negative forms, Indian
    // grouping, and a locale told to leave out the grouping.
    QLocale plain = locale("en_US");
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QList<QLocale> locales = {locale("en_US"), locale("de_DE"), locale("fr_FR"), locale("de_CH"), locale("nl_NL"),
                                    locale("en_IN"), locale("ar_EG"), locale("fa_IR"), locale("sv_SE"), locale("ja_JP"),
                                    locale("es_ES"), locale("he_IL"), QLocale::c(),    plain,           QLocale()};
    // The small amounts lie on both sides of half a cent and have both signs, so some round to
    // zero. -999999.995 carries through all its digits to a million, and the end of the list goes
    // on to very large values, NaN and infinity.
    const double amounts[] = {0,
                              0.004,
                              -0.004,
                              0.005,
                              -0.005,
                              1.005,
                              7,
                              -7.1,
                              12.345,
                              123.45,
                              -1234.5,
                              1234567.891,
                              -98765432.1,
                              1000000,
                              -999999.995,
                              9999999999999.99,
                              -9999999999999.994,
                              99999999999999.5,
                              1e15,
                              -1e20,
                              1e-10,
                              std::nan(""),
                              HUGE_VAL};
    // Each amount in each locale, the locales taken in turn so each one's form is made again.
    for (const double amount : amounts) {
        for (const QLocale& l : locales) {
            // The expected text is rounded with roundHalfAway before Qt formats it, so 1.005
            // reaches toCurrencyString as 1.01.
            EXPECT_EQ(vb::Format(amount, u"Currency", l).toStdString(),
                      l.toCurrencyString(vb::roundHalfAway(amount, 2), QString(), 2).toStdString())
                << l.name().toStdString() << " " << amount;
        }
    }
    // One locale after another with the same amounts.
    for (const QLocale& l : locales) {
        // Negating the amounts also turns 0 into negative zero, whose text has to agree with Qt's
        // as well.
        for (const double amount : amounts) {
            EXPECT_EQ(vb::Format(-amount, u"cURRENCY", l).toStdString(),
                      l.toCurrencyString(vb::roundHalfAway(-amount, 2), QString(), 2).toStdString())
                << l.name().toStdString() << " " << -amount;
        }
    }
    // The program's locale changed while it runs: the amounts follow it.
    const QLocale before;
    for (const char* name : {"en_US", "fr_FR"}) {
        // Both sides use the default locale here, so a currency form kept from the previous
        // default would show as a difference.
        QLocale::setDefault(locale(name));
        EXPECT_EQ(vb::Format(-1234.5, u"Currency"), QLocale().toCurrencyString(-1234.5, QString(), 2)) << name;
    }
    QLocale::setDefault(before);
}

// The capital form of U+017F is a plain "S", so comparing names through upper case would wrongly
// take the lookalike for Standard.
TEST(VbNumber, NamedFormatsTakeAnyLetterCaseButNoLookalikes)
{
    EXPECT_EQ(vb::Format(1234.5, u"STANDARD", locale("en_US")), QStringLiteral("1,234.50"));
    EXPECT_EQ(vb::Format(1, u"yes/NO", locale("en_US")), QStringLiteral("Yes"));
    // A long s is its own lower case letter, no "s": the pattern is no name, its letters print as they are.
    EXPECT_EQ(vb::Format(5, u"\u017Ftandard", locale("en_US")), QString::fromUtf16(u"\u017Ftandard"));
}

TEST(VbNumber, PlainTextForm)
{
    struct Case
    {
        const char* locale;
        double value;
        const char* expected;
    };
    // Fifteen significant digits are kept, which hides the binary remainder of 0.1 + 0.2. The
    // exponent form has a sign and at least two digits; 0.00001 is still written out, while 1.5e-6
    // is not.
    const Case cases[] = {
        {"en_US", 12.5, "12.5"},      {"en_US", -3, "-3"},
        {"en_US", 0.1 + 0.2, "0.3"},  {"en_US", 0, "0"},
        {"en_US", 1e20, "1E+20"},     {"en_US", 0.00001, "0.00001"},
        {"en_US", 1.5e-6, "1.5E-06"}, {"en_US", 123456789012345.0, "123456789012345"},
        {"de_DE", 12.5, "12,5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::numberText(c.value, locale(c.locale)).toStdString(), c.expected) << c.value;
    }
}

} // namespace

namespace {

TEST(VbText, TrimTakesSpacesOnlyAsTheRuntimeDoes)
{
    EXPECT_EQ(vb::Trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // The blank before the line end is not at the edge of the text, so it stays: tabs and line
    // ends are not trimmed and shield what lies behind them.
    EXPECT_EQ(vb::Trim(QStringLiteral("\ta \r\n")), QStringLiteral("\ta \r\n"));
    // Qt treats a null and an empty QString as equal, so this asks for no text left, not for a
    // null string.
    EXPECT_EQ(vb::Trim(QStringLiteral("   ")), QString());
}

} // namespace
