/*
 * Turns an adder into the full property set of a new field through one stateless switch, so equal
 * arguments give results that compare equal.
 */
#include "data/FieldAdders.h"

namespace data {

FieldProperties fieldProperties(FieldAdder adder, std::int16_t textSize)
{
    using dao::DataType;
    switch (adder) {
    case FieldAdder::AddTextField:
        // The size passes through unchecked: 50 gives 50, and an omitted argument gives 0.
        return {DataType::Text, textSize, true, false, {}, 0};
    case FieldAdder::AddMemoField:
        return {DataType::Memo, 0, true, false, {}, 0};
    case FieldAdder::AddIntegerField:
        // The default is text, not a number; Integer, Double, Currency and Long share it, while
        // Boolean and Date have none.
        return {DataType::Integer, 0, false, false, "0", 0};
    case FieldAdder::AddDoubleField:
        return {DataType::Double, 0, false, false, "0", 0};
    case FieldAdder::AddCurrencyField:
        return {DataType::Currency, 0, false, false, "0", 0};
    case FieldAdder::AddBooleanField:
        return {DataType::Boolean, 0, false, false, {}, 0};
    case FieldAdder::AddCounterField:
        // A counter numbers its rows itself, so it has no default.
        return {DataType::Long, 0, false, false, {}, dao::FieldAttr::AutoIncrField};
    case FieldAdder::AddLongField:
        return {DataType::Long, 0, false, false, "0", 0};
    case FieldAdder::AddDateField:
        return {DataType::Date, 0, false, false, {}, 0};
    }
    return {DataType::Text, 0, false, false, {}, 0}; // not reached for a valid enumerator
}

} // namespace data
