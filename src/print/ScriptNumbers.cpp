#include "print/ScriptNumbers.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace printing {

namespace {

// Scientific digits from to_chars (locale-free) turned into plain notation without trailing zeros. Built in
// buffers on the stack: a long report writes hundreds of thousands of numbers.
QByteArray plainText(double value, int significantDigits)
{
    if (!std::isfinite(value) || value == 0.0)
        return QByteArrayLiteral("0");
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
    if (count == 1 && digits[0] == '0')
        return QByteArrayLiteral("0");
    int exponent = 0;
    const char* exponentStart = scientific.data() + e + 1;
    if (*exponentStart == '+')
        ++exponentStart;
    std::from_chars(exponentStart, scientific.data() + scientific.size(), exponent);
    // digits = d1 d2 d3 ..., value = d1.d2d3... x 10^exponent
    QByteArray out;
    out.reserve(static_cast<qsizetype>(count) + std::abs(exponent) + 3);
    if (negative)
        out += '-';
    const QByteArrayView all(digits, static_cast<qsizetype>(count));
    if (exponent < 0) {
        out += "0.";
        out.append(-exponent - 1, '0');
        out += all;
    } else if (static_cast<std::size_t>(exponent) + 1 >= count) {
        out += all;
        out.append(exponent + 1 - static_cast<int>(count), '0');
    } else {
        const qsizetype point = exponent + 1;
        out += all.first(point);
        out += '.';
        out += all.sliced(point);
    }
    return out;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

QByteArray singleText(double value)
{
    return plainText(static_cast<double>(static_cast<float>(value)), 7);
}

QByteArray doubleText(double value)
{
    return plainText(value, 15);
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
