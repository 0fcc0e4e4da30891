#include "data/FieldAdders.h"

#include <gtest/gtest.h>

namespace {

using data::FieldAdder;

// Only a Text field carries a size; a size handed to another adder must not reach the field, or the rebuild
// would see a difference from the stored table.
TEST(FieldAdders, OnlyTextTakesTheSize)
{
    EXPECT_EQ(data::fieldProperties(FieldAdder::AddTextField, 50).size, 50);
    for (const FieldAdder adder : {FieldAdder::AddMemoField, FieldAdder::AddIntegerField, FieldAdder::AddDoubleField,
                                   FieldAdder::AddCurrencyField, FieldAdder::AddBooleanField,
                                   FieldAdder::AddCounterField, FieldAdder::AddLongField, FieldAdder::AddDateField})
        EXPECT_EQ(data::fieldProperties(adder, 50).size, 0) << int(adder);
}

} // namespace
