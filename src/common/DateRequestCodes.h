#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The codes by which a window asks the date picker for a date (DateRequestCode), and where the picker opens for
// each. The requesting window itself says which of its fields receives the date.
namespace common {

// Stored codes are three characters, padded with blanks.
[[nodiscard]] QString paddedDateRequestCode(const QString& code);
// Whether the code (blanks trimmed, letter case counts) is one the picker serves; Apply and Cancel write nothing
// for any other.
[[nodiscard]] bool isDateRequestCode(QStringView code);
// The code "X" (notes): Apply writes the date with the current time of day, Cancel writes nothing.
[[nodiscard]] bool isDateTimeRequestCode(QStringView code);

// Where the picker opens, in screen twips. `topFromAnchor`: Top is the requester's anchor (its window's Top plus
// its control's Top) plus `top`; otherwise Top is `top` itself. Left never follows the requester.
struct DatePickerPlacement
{
    int top = 0;
    int left = 0;
    bool topFromAnchor = false;
    bool operator==(const DatePickerPlacement&) const = default;
};

// None for codes that leave the picker where it starts (A, B, E, X and unknown codes).
[[nodiscard]] std::optional<DatePickerPlacement> datePickerPlacement(QStringView code);

} // namespace common
