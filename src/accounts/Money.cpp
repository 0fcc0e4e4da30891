/*
 * Turns doubles, stored field values and typed texts into whole counts of ten-thousandths, and
 * works out taxes on those counts in 128-bit integers. A text is first split into its sign and
 * digit strings and then scaled to a count; the public readers differ in what they let through
 * before that and in what they make of a failure. Some give 0 for a text they cannot read or a
 * number that does not fit, while those returning an optional give no value. Doubles go through
 * their decimal digits, so the rounding works on the printed number and not on its binary form.
 */
#include "accounts/Money.h"

#include "common/EntryRules.h"
#include "common/TextHelpers.h"
#include "platform/VbDecimal.h"
#include "platform/VbRuntime.h"

#include <QLocale>
#include <QRegularExpression>
#include <limits>

namespace accounts {

namespace {

using Wide = __int128;

// Quotient rounded half away from zero; the divisor is positive.
Wide divideHalfAway(Wide numerator, Wide divisor)
{
    // The magnitude is divided and the sign put back last, because integer division cuts toward
    // zero; -250 by 100 gives 2 remainder 50, which goes up to 3 and comes back as -3.
    const bool negative = numerator < 0;
    const Wide n = negative ? -numerator : numerator;
    Wide q = n / divisor;
    if ((n % divisor) * 2 >= divisor)
        ++q;
    return negative ? -q : q;
}

// Quotient rounded half to even; the divisor is positive.
Wide divideHalfEven(Wide numerator, Wide divisor)
{
    const bool negative = numerator < 0;
    const Wide n = negative ? -numerator : numerator;
    Wide q = n / divisor;
    const Wide twice = (n % divisor) * 2;
    // An exact half goes up only from an odd quotient: 25 by 10 gives 2, 35 by 10 gives 4.
    if (twice > divisor || (twice == divisor && q % 2 != 0))
        ++q;
    return negative ? -q : q;
}

constexpr Wide kMaxUnits = std::numeric_limits<std::int64_t>::max();

// The leading plain number of a text as a decimal: digits before and after the point, and its sign. Blanks,
// tabs and line feeds are skipped anywhere before and inside it, as the runtime's reading does.
struct LeadingNumber
{
    // Set by the first digit, so a lone sign or point does not count as a number.
    bool found = false;
    bool negative = false;
    QString whole;
    QString fraction;
};

bool skipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// "1 250.5.3" gives whole "1250" and fraction "5": the blank is passed over and the second point
// ends the reading.
LeadingNumber leadingNumber(QStringView text)
{
    LeadingNumber n;
    qsizetype i = 0;
    while (i < text.size() && skipped(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        n.negative = text[i] == u'-';
        ++i;
    }
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (skipped(c))
            continue;
        if (c >= u'0' && c <= u'9') {
            (point ? n.fraction : n.whole) += c;
            n.found = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return n;
}

// Digits as a wide number; no value when they are too many for any amount.
std::optional<Wide> digitsValue(const QString& digits)
{
    // The bound is tested after each digit, so the next multiplication by ten stays well inside
    // 128 bits. No digits at all give 0, which lets ".5" and "5." be scaled.
    Wide v = 0;
    for (const QChar c : digits) {
        v = v * 10 + (c.unicode() - u'0');
        if (v > kMaxUnits)
            return std::nullopt;
    }
    return v;
}

Wide pow10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The decimal as a count of 10^-places, rounded half to even; no value when it does not fit.
std::optional<Wide> scaled(const LeadingNumber& n, int places)
{
    QString whole = n.whole;
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    QString fraction = n.fraction;
    if (fraction.size() > 30)
        fraction.truncate(30);
    const std::optional<Wide> w = digitsValue(whole);
    if (!w)
        return std::nullopt;
    Wide value = *w * pow10(places);
    if (fraction.size() <= places) {
        // At most `places` digits remain here, too few to pass the bound, so the result is used
        // unchecked. ".5" at four places gives 5 x 1000 = 5000.
        const std::optional<Wide> f = digitsValue(fraction);
        value += *f * pow10(places - static_cast<int>(fraction.size()));
    } else {
        // Up to 30 fraction digits do not fit 64 bits; split them.
        const QString kept = fraction.left(places);
        const QString rest = fraction.mid(places);
        Wide keptValue = 0;
        for (QChar c : kept)
            keptValue = keptValue * 10 + (c.unicode() - u'0');
        Wide restValue = 0;
        for (QChar c : rest)
            restValue = restValue * 10 + (c.unicode() - u'0');
        const Wide restScale = pow10(static_cast<int>(rest.size()));
        // Whole part and fraction are rounded as one number so that a carry can reach the whole
        // part: "0.99995" at four places is 99995 over 10, a tie above the odd 9999, and becomes
        // 10000, that is 1.
        const Wide total = (value + keptValue) * restScale + restValue;
        value = divideHalfEven(total, restScale);
    }
    // The limit holds for the scaled count, so at four places an amount above roughly 922 trillion
    // gives no value.
    if (value > kMaxUnits)
        return std::nullopt;
    return n.negative ? -value : value;
}

} // namespace

Currency Currency::fromDouble(double value)
{
    const vb::detail::Decimal d = vb::detail::rounded(vb::detail::decompose(value), 4, vb::detail::Halves::ToEven);
    if (d.isZero())
        return {};
    // The digits, at most four of them after the point, are the units scaled by a power of ten. Reports read
    // thousands of amounts: no text is made of them.
    constexpr int kMostWholeDigits = 19;
    if (d.pointPos > kMostWholeDigits)
        return {};
    Wide units = 0;
    for (const char digit : d.digits)
        units = units * 10 + (digit - '0');
    // 12.5 has the digits 125 with two before the point, so it is 125 x 10^(2 + 4 - 3) = 125000
    // units.
    units *= pow10(d.pointPos + 4 - static_cast<int>(d.digits.size()));
    if (units > kMaxUnits)
        return {};
    return Currency(static_cast<std::int64_t>(d.negative ? -units : units));
}

Currency Currency::fromText(QStringView text)
{
    const LeadingNumber n = leadingNumber(text);
    if (!n.found)
        return {};
    const std::optional<Wide> units = scaled(n, 4);
    // A number too large reads as 0, just like a text without a number.
    return units ? Currency(static_cast<std::int64_t>(*units)) : Currency();
}

Currency Currency::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return fromUnits(value.toLongLong() * kScale);
    case QMetaType::Bool:
        // True counts as -1, as in Visual Basic.
        return fromUnits(value.toBool() ? -kScale : 0);
    default:
        return fromText(value.toString());
    }
}

Currency Currency::roundedToCents() const
{
    // 12.345 is 123450 units, or 1234.5 cents, which rounds to 1235 and is scaled back to 123500.
    return Currency(static_cast<std::int64_t>(divideHalfAway(m_units, 100) * 100));
}

QString Currency::format(QStringView picture) const
{
    // Below 10^11 the double of a four-place amount prints back its exact digits, and Format rounds those.
    return vb::Format(toDouble(), picture, QLocale::c());
}

QString Currency::plainText() const
{
    const bool negative = m_units < 0;
    // One is added before the negation and again afterwards in unsigned form, because the lowest
    // 64-bit value has no positive counterpart.
    const std::uint64_t abs =
        negative ? static_cast<std::uint64_t>(-(m_units + 1)) + 1 : static_cast<std::uint64_t>(m_units);
    QString text = QString::number(abs / kScale);
    // Padding to four digits keeps the zeros after the point: 500 units give "0500", then "05", so
    // the text is "0.05".
    QString fraction = QStringLiteral("%1").arg(abs % kScale, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return negative ? u'-' + text : text;
}

Currency ParseAmount(const QString& text)
{
    // This must come before the filter below, which would drop the slash and join the digits,
    // reading "1/2" as 12.
    if (text.contains(u'/'))
        return Currency::fromDouble(common::ParseAmount(QVariant(text)));
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')
            kept += c;
    }
    const Currency amount = Currency::fromText(kept);
    return text.startsWith(u'(') && text.endsWith(u')') ? -amount : amount;
}

std::optional<Currency> parseWholeAmount(QStringView text, int maxPlaces)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString trimmed = text.trimmed().toString();
    if (!plain.match(trimmed).hasMatch())
        return std::nullopt;
    const qsizetype point = trimmed.indexOf(u'.');
    // Typed digits are counted, not the value, so "1.500" is refused at two places.
    if (point >= 0 && trimmed.size() - point - 1 > maxPlaces)
        return std::nullopt;
    const LeadingNumber n = leadingNumber(trimmed);
    const std::optional<Wide> units = scaled(n, 4);
    if (!units)
        return std::nullopt;
    return Currency::fromUnits(static_cast<std::int64_t>(*units));
}

std::optional<Currency> readTypedAmount(QStringView text, int maxPlaces)
{
    // parseWholeAmount has no value for an empty text, so a blank box is settled as 0 first.
    if (text.trimmed().isEmpty())
        return Currency();
    const std::optional<QString> plain = common::typedNumberText(text);
    return plain ? parseWholeAmount(*plain, maxPlaces) : std::nullopt;
}

Currency typedAmountOrZero(QStringView text)
{
    return readTypedAmount(text).value_or(Currency());
}

QString amountRefusal(const QString& typed)
{
    return QStringLiteral("\"%1\" is not an amount.\nPlease type a number such as 1,200.50.").arg(typed.trimmed());
}

std::optional<qint64> leadingWholeNumber(QStringView text)
{
    LeadingNumber n = leadingNumber(text);
    if (!n.found)
        return std::nullopt;
    // Dropping the fraction cuts instead of rounding: "12.9" gives 12, "-12.9" gives -12 and ".5"
    // gives 0.
    n.fraction.clear();
    const std::optional<Wide> v = scaled(n, 0);
    if (!v)
        return std::nullopt;
    return static_cast<qint64>(*v);
}

TaxRate TaxRate::fromPercent(double percent)
{
    const vb::detail::Decimal d = vb::detail::rounded(vb::detail::decompose(percent), 6, vb::detail::Halves::ToEven);
    LeadingNumber n;
    n.found = true;
    n.negative = d.negative;
    n.whole = QString::fromStdString(d.integerDigits());
    n.fraction = QString::fromStdString(d.fractionDigits(6));
    // The digits are already rounded to six places, so this only shifts them: 12.5 percent becomes
    // 12500000. A rate that does not fit ends as 0.
    const std::optional<Wide> micro = d.isZero() ? Wide(0) : scaled(n, 6);
    return TaxRate(micro ? static_cast<std::int64_t>(*micro) : 0);
}

TaxRate TaxRate::fromText(QStringView text)
{
    const LeadingNumber n = leadingNumber(text);
    if (!n.found)
        return {};
    const std::optional<Wide> micro = scaled(n, 6);
    return TaxRate(micro ? static_cast<std::int64_t>(*micro) : 0);
}

// 10.05 at 10 percent is 100500 x 10000000 / 10^10 = 100.5 cents, rounded to 1.01. The product
// needs the wide type: a base of 100 million at that rate already reaches 10^19, past 64 bits.
Currency taxOn(Currency base, TaxRate rate)
{
    // units x millionths of a percent / (10^6 x 100) are units; a cent is 100 units.
    const Wide cents = divideHalfAway(Wide(base.units()) * rate.micro(), Wide(100'000'000) * 100);
    return Currency::fromCents(static_cast<std::int64_t>(cents));
}

Currency taxIncluded(Currency total, TaxRate rate, TaxRate otherRate)
{
    // 10^8 stands for 100 percent. A total of 110 at 10 percent gives 1100000 x 10^7 / (1.1 x 10^8
    // x 100) = 1000 cents, so 10.00 of it is tax.
    const Wide divisor = Wide(100'000'000) + rate.micro() + otherRate.micro();
    // Rates adding up to -100 percent or less leave no positive divisor, which the rounding
    // requires, so the share is 0.
    if (divisor <= 0)
        return {};
    const Wide cents = divideHalfAway(Wide(total.units()) * rate.micro(), divisor * 100);
    return Currency::fromCents(static_cast<std::int64_t>(cents));
}

} // namespace accounts
