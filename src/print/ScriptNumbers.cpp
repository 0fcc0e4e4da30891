#include "print/ScriptNumbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace printing {

namespace {

constexpr std::array<double, 17> kPowersOfTen{1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                              1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

// Scientific digits from to_chars (locale-free) turned into plain notation without trailing zeros, written to
// `out` (room for 400 characters: a double's widest plain form). Returns the length. Built on the stack: a long
// report writes hundreds of thousands of numbers.
qsizetype plainText(char* out, double value, int significantDigits)
{
    if (!std::isfinite(value) || value == 0.0) {
        out[0] = '0';
        return 1;
    }
    // Most positions are whole numbers within the digits kept: those read as they are.
    if (const double limit = kPowersOfTen[significantDigits]; std::abs(value) < limit && std::trunc(value) == value)
        return std::to_chars(out, out + 32, static_cast<std::int64_t>(value)).ptr - out;
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, significantDigits - 1);
    const std::string_view scientific(text, static_cast<std::size_t>(result.ptr - text));
    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    char digits[64];
    std::size_t count = 0;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.')
            digits[count++] = scientific[i];
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    if (count == 1 && digits[0] == '0') {
        out[0] = '0';
        return 1;
    }
    int exponent = 0;
    const char* exponentStart = scientific.data() + e + 1;
    if (*exponentStart == '+')
        ++exponentStart;
    std::from_chars(exponentStart, scientific.data() + scientific.size(), exponent);
    // digits = d1 d2 d3 ..., value = d1.d2d3... x 10^exponent
    char* at = out;
    if (negative)
        *at++ = '-';
    if (exponent < 0) {
        *at++ = '0';
        *at++ = '.';
        at = std::fill_n(at, -exponent - 1, '0');
        at = std::copy_n(digits, count, at);
    } else if (static_cast<std::size_t>(exponent) + 1 >= count) {
        at = std::copy_n(digits, count, at);
        at = std::fill_n(at, exponent + 1 - static_cast<int>(count), '0');
    } else {
        const auto point = static_cast<std::size_t>(exponent) + 1;
        at = std::copy_n(digits, point, at);
        *at++ = '.';
        at = std::copy_n(digits + point, count - point, at);
    }
    return at - out;
}

// The widest plain number: a sign, "0." and 323 zeros before 17 digits, or 309 digits.
constexpr std::size_t kPlainRoom = 400;

QByteArray plainBytes(double value, int significantDigits)
{
    char text[kPlainRoom];
    return QByteArray(text, plainText(text, value, significantDigits));
}

// The last number written and its text: the cells of a report line share their height, so it is made once a line.
struct LastPlain
{
    std::uint64_t bits = 0;
    int significantDigits = 0;
    qsizetype length = 0;
    std::array<char, 32> text{};
};

void appendPlain(QByteArray& out, double value, int significantDigits)
{
    thread_local LastPlain last;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (last.length > 0 && last.bits == bits && last.significantDigits == significantDigits) {
        out.append(last.text.data(), last.length);
        return;
    }
    char text[kPlainRoom];
    const qsizetype length = plainText(text, value, significantDigits);
    out.append(text, length);
    if (length <= static_cast<qsizetype>(last.text.size())) {
        last.bits = bits;
        last.significantDigits = significantDigits;
        last.length = length;
        std::copy_n(text, length, last.text.data());
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

QByteArray singleText(double value)
{
    return plainBytes(static_cast<double>(static_cast<float>(value)), 7);
}

QByteArray doubleText(double value)
{
    return plainBytes(value, 15);
}

void appendSingleText(QByteArray& out, double value)
{
    appendPlain(out, static_cast<double>(static_cast<float>(value)), 7);
}

void appendDoubleText(QByteArray& out, double value)
{
    appendPlain(out, value, 15);
}

double readNumber(QByteArrayView field)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    const qsizetype start = i;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < field.size() && isDigit(field[i]))
        ++i;
    bool anyDigit = i > digitsStart;
    if (i < field.size() && field[i] == '.') {
        const qsizetype fractionStart = ++i;
        while (i < field.size() && isDigit(field[i]))
            ++i;
        anyDigit = anyDigit || i > fractionStart;
    }
    if (!anyDigit)
        return 0.0;
    std::string text(field.data() + start, static_cast<std::size_t>(i - start));
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc())
        return 0.0;
    return value;
}

int readWholeNumber(QByteArrayView field)
{
    const double rounded = std::nearbyint(readNumber(field)); // the default rounding mode is to even
    if (rounded > 2147483647.0 || rounded < -2147483648.0)
        return 0;
    return static_cast<int>(rounded);
}

} // namespace printing
