#pragma once

#include "platform/dao/DaoTypes.h"

#include <cstdint>
#include <string_view>

namespace data {

// The nine ways a table field is made. Every field of every table is made by one of them, or made directly
// with exactly the same properties, so a field's kind fixes everything the rebuild compares.
enum class FieldAdder : std::uint8_t {
    AddTextField,
    AddMemoField,
    AddIntegerField,
    AddDoubleField,
    AddCurrencyField,
    AddBooleanField,
    AddCounterField,
    AddLongField,
    AddDateField,
};

// The properties a field is created with. A value the adder leaves alone reads as the engine's value for a
// new field: size 0 (the type's fixed width), AllowZeroLength false, no default text, no attribute bits.
struct FieldProperties
{
    dao::DataType type;
    std::int16_t size;
    bool allowZeroLength;
    bool required;
    std::string_view defaultValue;
    std::int32_t attributes;

    friend constexpr bool operator==(const FieldProperties&, const FieldProperties&) = default;
};

// What the adder sets on the field it makes. Only a Text field is given a size; it is ignored otherwise.
[[nodiscard]] FieldProperties fieldProperties(FieldAdder adder, std::int16_t textSize = 0);

} // namespace data
