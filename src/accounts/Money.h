#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <optional>

// Amounts of money as the accounts windows keep them: a fixed-point count of ten-thousandths (the database's
// Currency), read from the texts of boxes and list cells and written back through picture formats. No binary
// floating point is used in the arithmetic, so sums and taxes come out to the exact cent.
namespace accounts {

class Currency
{
public:
    static constexpr std::int64_t kScale = 10000; // units per whole amount

    constexpr Currency() = default;
    [[nodiscard]] static constexpr Currency fromUnits(std::int64_t units) { return Currency(units); }
    [[nodiscard]] static constexpr Currency fromCents(std::int64_t cents) { return Currency(cents * 100); }
    // A double rounded half to even to four places on its printed decimal digits (the database's rule).
    [[nodiscard]] static Currency fromDouble(double value);
    // The leading plain number of a text, read exactly: blanks are skipped, then a sign, digits and one "."
    // are taken and the first other character ends it; "12.5 kg" gives 12.5 and a text without a number 0.
    // More than four places round half to even.
    [[nodiscard]] static Currency fromText(QStringView text);
    // A stored field value: Null 0, numbers as fromDouble, texts as fromText.
    [[nodiscard]] static Currency fromVariant(const QVariant& value);

    [[nodiscard]] constexpr std::int64_t units() const { return m_units; }
    [[nodiscard]] double toDouble() const { return static_cast<double>(m_units) / kScale; }
    [[nodiscard]] constexpr bool isZero() const { return m_units == 0; }

    // Rounded to whole cents, half away from zero.
    [[nodiscard]] Currency roundedToCents() const;

    // The value through a picture: "0" a digit always shown, "#" a digit shown when significant, "," thousands
    // separators and "." the decimal point; rounded half away from zero to the places after the point. The
    // point is always "." and the separator ",", whatever the locale: boxes are read back the same way.
    [[nodiscard]] QString format(QStringView picture) const;
    // Plain number text without fixed places: "115.5", "-3", "0".
    [[nodiscard]] QString plainText() const;

    friend constexpr Currency operator+(Currency a, Currency b) { return Currency(a.m_units + b.m_units); }
    friend constexpr Currency operator-(Currency a, Currency b) { return Currency(a.m_units - b.m_units); }
    friend constexpr Currency operator-(Currency a) { return Currency(-a.m_units); }
    constexpr Currency& operator+=(Currency b)
    {
        m_units += b.m_units;
        return *this;
    }
    constexpr Currency& operator-=(Currency b)
    {
        m_units -= b.m_units;
        return *this;
    }
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    explicit constexpr Currency(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};

// The pictures of the accounts windows.
inline constexpr char16_t kAmountPicture[] = u"######0.00"; // the amount boxes of the entry windows
inline constexpr char16_t kOwingPicture[] = u"#######.#0";  // what is owed on a bill being paid
inline constexpr char16_t kPayPicture[] = u"#####.#0";      // the amount offered for a bill
inline constexpr char16_t kTotalPicture[] = u"###,###.#0";  // the total of several bills

// The numeric value of a text as a number of the runtime (the leading number; "abc" 0), exactly.
[[nodiscard]] inline Currency Val(QStringView text)
{
    return Currency::fromText(text);
}

// A typed amount read leniently: only "0123456789.-" are kept, in order, and read as above; a text in
// brackets is negative, "($1,200.50)" gives -1200.50. A text holding "/" that reads as a date gives its
// serial day, as the shared ParseAmount does.
[[nodiscard]] Currency ParseAmount(const QString& text);

// A typed amount read whole: an optional sign, digits with at most one "." and at most `maxPlaces` digits after
// it, blanks around it allowed; anything else gives no value ("12abc", "1.234" with two places, "").
[[nodiscard]] std::optional<Currency> parseWholeAmount(QStringView text, int maxPlaces = 2);

// An amount typed into a box, read by the one rule of every window's number boxes (common::typedNumberText) with
// at most `maxPlaces` digits after the point, exactly. A blank text is 0. Anything else is no amount and gives no
// value: "12abc", "1,2", "1.2.3" are refused, never cut to their first digits.
[[nodiscard]] std::optional<Currency> readTypedAmount(QStringView text, int maxPlaces = 4);
// The same, 0 for a text that is no amount: for the figures worked out while the user is still typing.
[[nodiscard]] Currency typedAmountOrZero(QStringView text);
// The message for a typed text that readTypedAmount refuses.
[[nodiscard]] QString amountRefusal(const QString& typed);

// A whole number read from a text as the runtime's leading number, cut to its whole part; no value when the
// text has no leading number or the number does not fit.
[[nodiscard]] std::optional<qint64> leadingWholeNumber(QStringView text);

// --- Taxes ---

// A tax rate in percent, held exactly to six places (the Setup rates are doubles such as 10 or 12.5).
class TaxRate
{
public:
    constexpr TaxRate() = default;
    [[nodiscard]] static TaxRate fromPercent(double percent);
    // The number at the start of a text ("10", "12.5"); blank or no number gives 0.
    [[nodiscard]] static TaxRate fromText(QStringView text);
    [[nodiscard]] constexpr std::int64_t micro() const { return m_micro; } // millionths of a percent
    [[nodiscard]] double percent() const { return static_cast<double>(m_micro) / 1e6; }
    friend constexpr auto operator<=>(TaxRate, TaxRate) = default;

private:
    explicit constexpr TaxRate(std::int64_t micro) : m_micro(micro) {}
    std::int64_t m_micro = 0;
};

// The tax on an amount before tax: base x rate / 100, to whole cents, half away from zero.
[[nodiscard]] Currency taxOn(Currency base, TaxRate rate);
// The share of a total that includes taxes at `rate` and `otherRate` (0 when that tax does not apply):
// total x rate / (100 + rate + otherRate), to whole cents, half away from zero.
[[nodiscard]] Currency taxIncluded(Currency total, TaxRate rate, TaxRate otherRate = {});

// The first and second sales tax of the accounts: names and rates from the accounts Setup row. One value for the
// bill, income and invoice windows, read when each loads.
struct TaxRates
{
    QString name1 = QStringLiteral("GST");
    QString name2 = QStringLiteral("PST");
    TaxRate rate1;
    TaxRate rate2;
};

} // namespace accounts
