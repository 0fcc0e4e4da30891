/*
 * Spells a currency amount in English words, with the cents in figures. The amount is rounded to
 * cents, its sign is set aside, and the whole dollars are cut into groups of three digits that one
 * helper spells in turn, largest first, onto a single growing string.
 */
#include "accounts/AmountInWords.h"

#include <array>
#include <cstdint>

namespace accounts {

namespace {

constexpr std::array<const char*, 20> kUnits = {
    "",    "One",    "Two",    "Three",    "Four",     "Five",    "Six",     "Seven",     "Eight",    "Nine",
    "Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
constexpr std::array<const char*, 10> kTens = {"",      "Ten",   "Twenty",  "Thirty", "Forty",
                                               "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// Spells 1 to 999 and adds nothing for 0. Callers pass a remainder of 1000, which keeps the table
// lookups in range: 342 gives 3 hundreds and a rest of 42, so " Three Hundred Forty Two".
void appendGroup(QString& words, int group)
{
    const int hundreds = group / 100;
    const int rest = group % 100;
    if (hundreds > 0)
        words += QLatin1Char(' ') + QLatin1String(kUnits[hundreds]) + QLatin1String(" Hundred");
    if (rest <= 19) {
        if (rest > 0)
            words += QLatin1Char(' ') + QLatin1String(kUnits[rest]);
        return;
    }
    words += QLatin1Char(' ') + QLatin1String(kTens[rest / 10]);
    if (rest % 10 > 0)
        words += QLatin1Char(' ') + QLatin1String(kUnits[rest % 10]);
}

} // namespace

QString AmountInWords(Currency amount)
{
    // Dividing by 100 turns units of a ten-thousandth into cents: 1,234.56 is 12,345,600 units and
    // 123,456 cents. The sign is read after rounding, so a sum that rounds to nothing gets no "
    // Minus".
    std::int64_t cents = amount.roundedToCents().units() / 100;
    const bool negative = cents < 0;
    if (negative)
        cents = -cents;
    const std::int64_t dollars = cents / 100;
    const int centsPart = static_cast<int>(cents % 100);

    QString words;
    if (negative)
        words = QStringLiteral(" Minus");
    if (dollars == 0) {
        words += negative ? QStringLiteral(" Zero") : QStringLiteral("Zero");
    } else {
        // Above the million groups the words would not describe the sum; the figures on the receipt still do.
        const auto millions = static_cast<int>((dollars / 1000000) % 1000);
        const auto thousands = static_cast<int>((dollars / 1000) % 1000);
        const auto units = static_cast<int>(dollars % 1000);
        if (millions > 0) {
            appendGroup(words, millions);
            words += QStringLiteral(" Million");
        }
        if (thousands > 0) {
            appendGroup(words, thousands);
            words += QStringLiteral(" Thousand");
        }
        if (units > 0)
            appendGroup(words, units);
    }
    const QString centsText =
        centsPart == 0 ? QStringLiteral("No") : QStringLiteral("%1").arg(centsPart, 2, 10, QLatin1Char('0'));
    // The whole text is compared, so 1,001 dollars, which also ends in " One", keeps the plural.
    const bool single = words == QLatin1String(" One");
    return words + (single ? QStringLiteral(" dollar and ") : QStringLiteral(" dollars and ")) + centsText +
           QStringLiteral(" cents");
}

} // namespace accounts
