/*
 * Looks up date request codes in one fixed table that says which codes count and where the picker
 * opens for them. The lookups trim blanks first, so a stored "X  " and a plain "X" are the same
 * code. The padding function only makes the stored form and does not check the code against the
 * table.
 */
#include "common/DateRequestCodes.h"

#include <array>

namespace common {

namespace {

struct CodePlace
{
    const char16_t* code;
    std::optional<DatePickerPlacement> place;
};

constexpr DatePickerPlacement at(int top, int left)
{
    return {top, left, false};
}
// With an anchor at 2000, B0 gives Top 2900 and Left 4750.
constexpr DatePickerPlacement below(int offset, int left)
{
    return {offset, left, true};
}

// The array size must equal the number of rows. A spare row at the end would have a null code,
// which reads as empty text, and an empty request code would then count as known.
const std::array<CodePlace, 46> kCodes{{
    {u"A", std::nullopt},       {u"B", std::nullopt},       {u"E", std::nullopt},       {u"X", std::nullopt},
    {u"P", at(3570, 6000)},     {u"D", at(3570, 6000)},     {u"R1", at(2850, 4050)},    {u"R2", at(3450, 4050)},
    {u"R3", at(3450, 4050)},    {u"R4", at(3450, 4050)},    {u"U", at(3400, 3800)},     {u"H", at(3400, 3800)},
    {u"H2", at(3400, 3800)},    {u"HV", at(3400, 3800)},    {u"S1", at(3400, 3800)},    {u"S2", at(3400, 3800)},
    {u"J", at(3400, 3800)},     {u"N", at(3400, 3800)},     {u"O", at(3400, 3800)},     {u"ME", at(3400, 3800)},
    {u"ML", at(3400, 3800)},    {u"M1", at(3400, 3800)},    {u"M2", at(3400, 3800)},    {u"M3", at(3400, 3800)},
    {u"M4", at(3400, 3800)},    {u"B0", below(900, 4750)},  {u"B1", below(1150, 4750)}, {u"B2", below(1410, 4750)},
    {u"B3", below(1700, 4750)}, {u"B4", below(1950, 4750)}, {u"B5", below(2230, 4750)}, {u"A0", below(1100, 7250)},
    {u"A1", below(1380, 7250)}, {u"A2", below(1660, 7250)}, {u"A3", below(1920, 7250)}, {u"A4", below(2180, 7250)},
    {u"A5", below(2440, 7250)}, {u"Y", below(1450, 6200)},  {u"MP", below(1050, 5400)}, {u"MS", below(1050, 7200)},
    {u"AB1", below(740, 2000)}, {u"AB2", below(740, 2000)}, {u"AB3", below(740, 2000)}, {u"AI1", below(740, 2000)},
    {u"AI2", below(940, 6500)}, {u"AI3", below(940, 6500)},
}};

const CodePlace* find(QStringView code)
{
    const QStringView trimmed = code.trimmed();
    for (const CodePlace& entry : kCodes) {
        if (trimmed == QStringView(entry.code))
            return &entry;
    }
    return nullptr;
}

} // namespace

QString paddedDateRequestCode(const QString& code)
{
    // Pads but never cuts: "R1" becomes "R1 ", and a code longer than three characters comes back
    // whole.
    return code.leftJustified(3, u' ');
}

bool isDateRequestCode(QStringView code)
{
    return find(code) != nullptr;
}

bool isDateTimeRequestCode(QStringView code)
{
    return code.trimmed() == u"X";
}

std::optional<DatePickerPlacement> datePickerPlacement(QStringView code)
{
    const CodePlace* entry = find(code);
    // No value can mean an unknown code or a known one without a place; isDateRequestCode tells
    // them apart.
    return entry ? entry->place : std::nullopt;
}

} // namespace common
