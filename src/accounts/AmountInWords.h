#pragma once

#include "accounts/Money.h"

#include <QString>

namespace accounts {

// A sum in English words for a receipt: " One Thousand Two Hundred Thirty Four dollars and 56 cents". Every group
// word carries a leading blank; the cents stay in figures ("No" for none). Groups of " Million" and " Thousand"
// reach 999,999,999.99; a negative sum gets " Minus" before its words. The sum is rounded to whole cents.
[[nodiscard]] QString AmountInWords(Currency amount);

} // namespace accounts
