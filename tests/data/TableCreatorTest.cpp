/*
 * Exercises how table definitions are built, first field by field and then from constexpr
 * descriptions. The first tests call the adders on an in-memory dao::TableDef and look at the
 * properties and the order of the resulting fields. The later ones hand TableSpec constants to
 * createTableDef along with a callback that answers whether test mode is on, and compare what is
 * left of the table after some of its statements fail.
 */
#include "data/TableCreator.h"

#include <gtest/gtest.h>

namespace {

using dao::DataType;
using data::FieldAdder;

// The size 50 goes to every adder, but only the Text row expects to find it. The other rows expect
// the engine's default size for their type, so a size given for a number, memo or date field must
// have no effect.
TEST(FieldAdder, MakesEachKindWithItsProperties)
{
    const struct
    {
        FieldAdder adder;
        DataType type;
        int size;
        bool allowZeroLength;
        const char* defaultValue;
        bool counter;
    } cases[] = {
        {FieldAdder::AddTextField, DataType::Text, 50, true, "", false},
        {FieldAdder::AddMemoField, DataType::Memo, dao::Field::defaultSize(DataType::Memo), true, "", false},
        {FieldAdder::AddIntegerField, DataType::Integer, dao::Field::defaultSize(DataType::Integer), false, "0", false},
        {FieldAdder::AddDoubleField, DataType::Double, dao::Field::defaultSize(DataType::Double), false, "0", false},
        {FieldAdder::AddCurrencyField, DataType::Currency, dao::Field::defaultSize(DataType::Currency), false, "0",
         false},
        {FieldAdder::AddBooleanField, DataType::Boolean, dao::Field::defaultSize(DataType::Boolean), false, "", false},
        {FieldAdder::AddCounterField, DataType::Long, dao::Field::defaultSize(DataType::Long), false, "", true},
        {FieldAdder::AddLongField, DataType::Long, dao::Field::defaultSize(DataType::Long), false, "0", false},
        {FieldAdder::AddDateField, DataType::Date, dao::Field::defaultSize(DataType::Date), false, "", false},
    };
    for (const auto& c : cases) {
        // A new definition for each row makes first() the field just added.
        dao::TableDef def(QStringLiteral("T"));
        ASSERT_TRUE(data::AddField(def, QStringLiteral("F"), c.adder, 50).ok()) << int(c.adder);
        ASSERT_EQ(def.fields().size(), 1);
        const dao::Field& f = def.fields().first();
        SCOPED_TRACE(int(c.adder));
        EXPECT_EQ(f.type(), c.type);
        EXPECT_EQ(f.size(), c.size);
        EXPECT_EQ(f.allowZeroLength(), c.allowZeroLength);
        EXPECT_EQ(f.defaultValue(), QLatin1String(c.defaultValue));
        EXPECT_EQ(f.isCounter(), c.counter);
        EXPECT_FALSE(f.required());
        EXPECT_TRUE(f.validationRule().isEmpty());
    }
    // Yes/No and date fields are left exactly as the engine makes a new field.
    dao::TableDef def(QStringLiteral("T"));
    ASSERT_TRUE(data::AddBooleanField(def, QStringLiteral("B")).ok());
    ASSERT_TRUE(data::AddDateField(def, QStringLiteral("D")).ok());
    dao::Field fresh = def.createField(QStringLiteral("B"), DataType::Boolean);
    // createField only makes the field and does not append it, so it takes over the position of
    // the stored one. Otherwise the two could differ by position alone.
    fresh.setOrdinalPosition(def.fields().at(0).ordinalPosition());
    EXPECT_EQ(def.fields().at(0), fresh);
}

// The refused field is spelled "name" against the stored "NAME", so the check for duplicates has
// to ignore case.
TEST(FieldAdder, FieldsFollowInCallOrder)
{
    dao::TableDef def(QStringLiteral("T"));
    ASSERT_TRUE(data::AddCounterField(def, QStringLiteral("ID")).ok());
    ASSERT_TRUE(data::AddTextField(def, QStringLiteral("NAME"), 20).ok());
    ASSERT_TRUE(data::AddDateField(def, QStringLiteral("DATE")).ok());
    ASSERT_EQ(def.fields().size(), 3);
    EXPECT_EQ(def.fields().at(0).name(), QStringLiteral("ID"));
    EXPECT_EQ(def.fields().at(1).name(), QStringLiteral("NAME"));
    EXPECT_EQ(def.fields().at(2).name(), QStringLiteral("DATE"));
    // A second field of the same name is refused and leaves the definition as it was.
    EXPECT_FALSE(data::AddLongField(def, QStringLiteral("name")).ok());
    EXPECT_EQ(def.fields().size(), 3);
}

using enum FieldAdder;

// clang-format off
constexpr data::IndexFieldSpec kOnA[] = {{"A"}};
// The entries differ in one flag, which tells the test which of them was kept: the remaining index
// has to be the unique one.
constexpr data::IndexSpec kIndexes[] = {
    {"Ix", false, true, false, false, kOnA},
    {"Ix", false, false, false, false, kOnA}, // a second index of the same name
};
constexpr data::FieldSpec kFields[] = {
    {"ID", AddCounterField},
    {"A", AddTextField, 10},
    {"A", AddLongField},       // a second field of the same name
    {"B", AddTextField, 300},  // too long for a Text field
    {"C", AddDateField},
};
// Both tables share fields and indexes and differ only in the last flag, so a different outcome
// comes from that flag and the callback alone.
constexpr data::TableSpec kTrapping{"T", kFields, kIndexes, true};
constexpr data::TableSpec kNotTrapping{"T", kFields, kIndexes, false};
// These fields all succeed, which leaves the second "Ix" as the only statement that can fail.
constexpr data::FieldSpec kSound[] = {{"ID", AddCounterField}, {"A", AddTextField, 10}};
constexpr data::TableSpec kSoundTable{"T", kSound, kIndexes, true};
// clang-format on

TEST(TableCreator, TrappingCreatorSkipsFailingStatementsInTestModeOnly)
{
    int asked = 0;
    const dao::Result<dao::TableDef> tested = data::createTableDef(kTrapping, [&] {
        ++asked;
        return true;
    });
    ASSERT_TRUE(tested.ok());
    QStringList names;
    for (const dao::Field& f : tested->fields())
        names << f.name();
    EXPECT_EQ(names, (QStringList{"ID", "A", "C"}));
    ASSERT_EQ(tested->indexes().size(), 1);
    EXPECT_TRUE(tested->indexes().first().unique());
    // The three are the second "A", "B" with its 300 characters, and the second "Ix".
    EXPECT_EQ(asked, 3); // only failing statements ask

    // Outside test mode the creation fails as a whole. DuplicateObject fits the second "A", which
    // stands before the too long "B" in the list.
    const dao::Result<dao::TableDef> normal = data::createTableDef(kTrapping, [] { return false; });
    ASSERT_FALSE(normal.ok());
    EXPECT_EQ(normal.number(), dao::Err::DuplicateObject);
}

TEST(TableCreator, CreatorWithoutTrapFailsAlsoInTestMode)
{
    const dao::Result<dao::TableDef> def = data::createTableDef(kNotTrapping, [] { return true; });
    ASSERT_FALSE(def.ok());
    EXPECT_EQ(def.number(), dao::Err::DuplicateObject);
}

TEST(TableCreator, IndexFailureFollowsTheSameRule)
{
    EXPECT_EQ(data::createTableDef(kSoundTable, [] { return false; }).number(), dao::Err::DuplicateObject);
    const dao::Result<dao::TableDef> def = data::createTableDef(kSoundTable, [] { return true; });
    ASSERT_TRUE(def.ok());
    EXPECT_EQ(def->indexes().size(), 1);
}

} // namespace
