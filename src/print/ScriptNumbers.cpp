#include "print/ScriptNumbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace printing {

namespace {

// Scientific digits from to_chars (locale-free) turned into plain notation without trailing zeros.
QByteArray plainText(double value, int significantDigits)
{
    if (!std::isfinite(value) || value == 0.0)
        return QByteArrayLiteral("0");
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significantDigits - 1);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (digits == "0")
        return QByteArrayLiteral("0");
    const int exponent = std::stoi(text.substr(e + 1));
    // digits = d1 d2 d3 ..., value = d1.d2d3... x 10^exponent
    std::string out;
    if (exponent < 0) {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        out = digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        const std::size_t point = static_cast<std::size_t>(exponent) + 1;
        out = digits.substr(0, point) + "." + digits.substr(point);
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QByteArray::fromStdString(out);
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
