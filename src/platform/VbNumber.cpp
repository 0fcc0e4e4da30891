#include "platform/VbDecimal.h"
#include "platform/VbRuntime.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace vb {

namespace detail {

// Prints in scientific form and takes the text apart: 1234.5 becomes 1.23450000000000e+03, giving
// the digits 12345 and pointPos 3 + 1 = 4. Stopping at 15 digits hides binary noise: 2.675 is
// stored slightly off but yields the digits 2675, an exact half for rounded.
Decimal decompose(double value)
{
    Decimal result;
    if (!std::isfinite(value) || value == 0.0) {
        return result;
    }
    // "d.dddddddddddddde+XX": 15 significant digits.
    std::array<char, 32> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 14);
    if (ec != std::errc()) {
        return result;
    }
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    std::size_t pos = 0;
    if (text[pos] == '-') {
        result.negative = true;
        ++pos;
    }
    const std::size_t e = text.find('e');
    for (std::size_t i = pos; i < e; ++i) {
        if (text[i] != '.') {
            result.digits.push_back(text[i]);
        }
    }
    int exponent = 0;
    // from_chars does not accept a leading plus, so it is skipped; a minus is left for it to read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    result.pointPos = exponent + 1;
    while (!result.digits.empty() && result.digits.back() == '0') {
        result.digits.pop_back();
    }
    return result;
}

Decimal rounded(Decimal value, int decimals, Halves halves)
{
    // The number of digits that survive. Below zero the value is under a tenth of the last place
    // and cannot round up; at zero its first digit still can.
    const int keep = value.pointPos + decimals;
    if (keep < 0 || value.isZero()) {
        value.digits.clear();
        return value;
    }
    if (keep >= static_cast<int>(value.digits.size())) {
        return value;
    }
    const char first = value.digits[static_cast<std::size_t>(keep)];
    const bool restNonZero =
        value.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
    bool up = first > '5' || (first == '5' && restNonZero);
    if (first == '5' && !restNonZero) {
        // With no digit kept, the one before the half counts as an even 0: rounding 0.5 to a whole
        // number gives 0 under ToEven and 1 under AwayFromZero.
        const bool previousOdd = keep > 0 && (value.digits[static_cast<std::size_t>(keep) - 1] - '0') % 2 == 1;
        up = halves == Halves::AwayFromZero || previousOdd;
    }
    value.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        // Carries through nines. If no other digit stops the carry, a 1 goes in front and the
        // point moves: 9.96 to one place keeps 99, becomes 100 with pointPos 2, and is trimmed to
        // the single digit 1, which means 10.
        while (i >= 0 && value.digits[static_cast<std::size_t>(i)] == '9') {
            value.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            value.digits.insert(value.digits.begin(), '1');
            ++value.pointPos;
        } else {
            ++value.digits[static_cast<std::size_t>(i)];
        }
    }
    // Restores the rule that digits has no trailing zeros, which the cut or the carry may have
    // broken.
    while (!value.digits.empty() && value.digits.back() == '0') {
        value.digits.pop_back();
    }
    return value;
}

std::string Decimal::integerDigits() const
{
    if (pointPos <= 0) {
        return {};
    }
    std::string result = digits.substr(0, static_cast<std::size_t>(pointPos));
    // Refills the zeros that digits leaves out: 12 with pointPos 4 gives 1200.
    result.append(static_cast<std::size_t>(pointPos) - result.size(), '0');
    return result;
}

std::string Decimal::fractionDigits(int decimals) const
{
    std::string result;
    for (int i = 0; i < decimals; ++i) {
        // Negative for zeros that follow the point: 0.05 has the digit 5 and pointPos -1, so
        // indexes -1 and 0 give 05.
        const int index = pointPos + i;
        const bool inDigits = index >= 0 && index < static_cast<int>(digits.size());
        result.push_back(inDigits ? digits[static_cast<std::size_t>(index)] : '0');
    }
    return result;
}

double Decimal::toDouble() const
{
    if (digits.empty()) {
        return 0.0;
    }
    std::string text = negative ? "-0." : "0.";
    text += digits;
    text += 'e';
    text += std::to_string(pointPos);
    double result = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

} // namespace detail

namespace {

bool isNumberBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    // Starting at base marks the character as no digit, since the test at the end rejects it. The
    // same test turns down 8 in octal.
    int value = base;
    if (u >= u'0' && u <= u'9') {
        value = u - u'0';
    } else if (u >= u'a' && u <= u'f') {
        value = u - u'a' + 10;
    } else if (u >= u'A' && u <= u'F') {
        value = u - u'A' + 10;
    }
    return value < base ? value : -1;
}

// Stops at the first character that is no digit in the base. Gives 0 when there is none or when
// the value overflows to infinity.
double readWholeNumber(const QString& text, qsizetype pos, int base)
{
    double value = 0.0;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos], base);
        if (digit < 0) {
            break;
        }
        value = value * base + digit;
    }
    return std::isfinite(value) ? value : 0.0;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Gives nullopt for NaN, infinity and results outside the bounds. Rounding comes before the
// comparison, so the bounds apply to the number that is returned.
std::optional<std::int64_t> roundedInRange(double value, double low, double high)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double whole = roundHalfEven(value);
    if (whole < low || whole > high) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(whole);
}

} // namespace

// Removes the space character only; tabs and line ends stay.
QString Trim(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

// Drops blanks wherever they stand, then reads as much of the start as forms a number and ignores
// the rest: 1 2ab gives 12. Text that does not start with a number gives 0.
double Val(QStringView text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!isNumberBlank(c)) {
            compact.append(c);
        }
    }
    if (compact.size() >= 2 && compact[0] == u'&') {
        const QChar kind = compact[1].toUpper();
        if (kind == u'H') {
            return readWholeNumber(compact, 2, 16);
        }
        if (kind == u'O') {
            return readWholeNumber(compact, 2, 8);
        }
        return 0.0;
    }

    std::string number;
    qsizetype pos = 0;
    if (pos < compact.size() && (compact[pos] == u'-' || compact[pos] == u'+')) {
        // A plus is not copied, because from_chars would reject it.
        if (compact[pos] == u'-') {
            number.push_back('-');
        }
        ++pos;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    for (; pos < compact.size(); ++pos) {
        const QChar c = compact[pos];
        if (isAsciiDigit(c)) {
            number.push_back(static_cast<char>(c.unicode()));
            anyDigit = true;
        } else if (c == u'.' && !seenPoint) {
            number.push_back('.');
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    // D marks an exponent as well and is rewritten as e. Without a digit after it the mark is
    // ignored, so 5e+ gives 5.
    if (pos < compact.size() && QStringLiteral("EeDd").contains(compact[pos])) {
        std::string exponent = "e";
        qsizetype e = pos + 1;
        if (e < compact.size() && (compact[e] == u'-' || compact[e] == u'+')) {
            exponent.push_back(static_cast<char>(compact[e].unicode()));
            ++e;
        }
        const qsizetype firstExponentDigit = e;
        while (e < compact.size() && isAsciiDigit(compact[e])) {
            exponent.push_back(static_cast<char>(compact[e].unicode()));
            ++e;
        }
        if (e > firstExponentDigit) {
            number += exponent;
        }
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    return ec == std::errc() ? value : 0.0;
}

double roundHalfEven(double value, int decimals)
{
    return detail::rounded(detail::decompose(value), decimals, detail::Halves::ToEven).toDouble();
}

double roundHalfAway(double value, int decimals)
{
    return detail::rounded(detail::decompose(value), decimals, detail::Halves::AwayFromZero).toDouble();
}

std::optional<std::int16_t> CInt(double value)
{
    const auto whole =
        roundedInRange(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    return whole ? std::optional<std::int16_t>(static_cast<std::int16_t>(*whole)) : std::nullopt;
}

std::optional<std::int32_t> CLng(double value)
{
    const auto whole =
        roundedInRange(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    return whole ? std::optional<std::int32_t>(static_cast<std::int32_t>(*whole)) : std::nullopt;
}

std::optional<std::uint8_t> CByte(double value)
{
    const auto whole = roundedInRange(value, 0, 255);
    return whole ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*whole)) : std::nullopt;
}

std::optional<double> CCur(double value)
{
    // The range of a signed 64-bit count of ten-thousandths.
    constexpr double limit = 922337203685477.5807;
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // Rounds to the four places in which the range is counted, before the limit is checked.
    const double result = roundHalfEven(value, 4);
    if (result < -limit || result > limit) {
        return std::nullopt;
    }
    return result;
}

QString numberText(double value, const QLocale& locale)
{
    const detail::Decimal d = detail::decompose(value);
    // Catches NaN and infinity too, since decompose gives zero for them.
    if (d.isZero()) {
        return QStringLiteral("0");
    }
    QString result = d.negative ? QStringLiteral("-") : QString();
    // Plain digits from 1E-5 up to 1E15; an exponent outside.
    if (d.pointPos > 15 || d.pointPos < -4) {
        result += QChar(d.digits[0]);
        if (d.digits.size() > 1) {
            result += locale.decimalPoint() + QString::fromStdString(d.digits.substr(1));
        }
        // One digit stands before the point here, so the exponent is one less than pointPos:
        // 1.5E16 has pointPos 17 and ends in E+16, and 1E-6 has -5 and prints as 1E-06.
        const int exponent = d.pointPos - 1;
        result += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        result += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
        return result;
    }
    const std::string whole = d.integerDigits();
    result += whole.empty() ? QStringLiteral("0") : QString::fromStdString(whole);
    // The digits right of the point: 0.05 has 1 - (-1) = 2 and prints 05 there, while 1200 has 2 -
    // 4 = -2 and prints no point.
    const int decimals = static_cast<int>(d.digits.size()) - d.pointPos;
    if (decimals > 0) {
        result += locale.decimalPoint() + QString::fromStdString(d.fractionDigits(decimals));
    }
    return result;
}

} // namespace vb
