#pragma once

#include <string>

// Decimal digits of a double as the runtime prints it (15 significant digits), for rounding and Format.
namespace vb::detail {

struct Decimal
{
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    int pointPos = 0;   // value = 0.digits x 10^pointPos

    [[nodiscard]] bool isZero() const { return digits.empty(); }
    // Digits before the point ("" when the value is below 1) and exactly `decimals` after it.
    [[nodiscard]] std::string integerDigits() const;
    [[nodiscard]] std::string fractionDigits(int decimals) const;
    [[nodiscard]] double toDouble() const;
};

enum class Halves { ToEven, AwayFromZero };

// Non-finite values give zero.
[[nodiscard]] Decimal decompose(double value);
// Rounds to `decimals` places after the point (may be negative: tens, hundreds...).
[[nodiscard]] Decimal rounded(Decimal value, int decimals, Halves halves);

} // namespace vb::detail
