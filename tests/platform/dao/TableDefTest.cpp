/*
 * Tests of table definitions built in memory from fields and indexes, before any database sees
 * them. Appending a part checks it against those already there and hands back a status, and a
 * refused part leaves the definition as it was. Lookups and removals go by name without regard to
 * letter case. The tests run in steps on one definition, so later expectations depend on what the
 * earlier appends left behind.
 */
#include "DaoFixture.h"

using namespace daotest;
using dao::DataType;

namespace {

TEST(TableDef, NewFieldCarriesTheEngineDefaults)
{
    const dao::Field text(QStringLiteral("Name"), DataType::Text, 30);
    EXPECT_FALSE(text.allowZeroLength());
    EXPECT_FALSE(text.required());
    EXPECT_TRUE(text.defaultValue().isEmpty());
    EXPECT_EQ(text.attributes(), dao::FieldAttr::VariableField);
    // A field has no position until a table takes it; the second one appended below gets 1,
    // counted from 0.
    EXPECT_EQ(text.ordinalPosition(), -1);

    dao::Field counter = counterField(QStringLiteral("ID"));
    EXPECT_EQ(counter.attributes(), dao::FieldAttr::AutoIncrField | dao::FieldAttr::FixedField);
    EXPECT_EQ(counter.size(), 4);
    // A new type brings its own size, here from 4 to 8, but the counter attribute stays.
    counter.setType(DataType::Double);
    EXPECT_EQ(counter.size(), 8);
    EXPECT_TRUE(counter.isCounter());

    EXPECT_EQ(dao::Field(QStringLiteral("M"), DataType::Memo).size(), 0);
    EXPECT_EQ(dao::Field(QStringLiteral("T"), DataType::Text).size(), 50);
}

TEST(TableDef, AppendingFieldsChecksWhatTheEngineRefuses)
{
    dao::TableDef def(QStringLiteral("T"));
    ASSERT_TRUE(def.appendField(counterField("ID")).ok());
    ASSERT_TRUE(def.appendField(textField("Name", 255)).ok());
    EXPECT_EQ(def.fields().at(1).ordinalPosition(), 1);

    struct Case
    {
        dao::Field field;
        int error;
    };
    // The table already holds ID, a counter, and Name. Each row breaks one rule: "name" differs
    // from Name only in case, 65 characters are too many for a name, and size 256 is one past the
    // 255 accepted above.
    const Case cases[] = {
        {textField("name", 10), dao::Err::DuplicateObject},
        {textField("", 10), dao::Err::InvalidName},
        {textField("a.b", 10), dao::Err::InvalidName},
        {textField("Bang!", 10), dao::Err::InvalidName},
        {textField("[x]", 10), dao::Err::InvalidName},
        {textField(" lead", 10), dao::Err::InvalidName},
        {textField(QString(65, 'n'), 10), dao::Err::InvalidName},
        {textField("Zero", 0), dao::Err::InvalidArgument},
        {textField("Wide", 256), dao::Err::InvalidArgument},
        {counterField("Second"), dao::Err::InvalidArgument},
    };
    for (const Case& c : cases)
        DAO_EXPECT_ERROR(def.appendField(c.field), c.error);
    EXPECT_EQ(def.fields().size(), 2);
    // "$$" names and names with blanks are fine.
    DAO_ASSERT_OK(def.appendField(textField("$$Old Name", 5)));

    DAO_ASSERT_OK(def.field("NAME"));
    // The lookup ignores case, but the field keeps the spelling it was made with.
    EXPECT_EQ(def.field("NAME")->name(), QStringLiteral("Name"));
    DAO_EXPECT_ERROR(def.field("Nope"), dao::Err::ItemNotFound);
    DAO_EXPECT_ERROR(def.removeField("Nope"), dao::Err::ItemNotFound);
    DAO_ASSERT_OK(def.removeField("name"));
    // findField answers a missing name with a null pointer, where field gives an error.
    EXPECT_EQ(def.findField("Name"), nullptr);
}

TEST(TableDef, IndexRules)
{
    dao::TableDef def = simpleTable("T");
    // The table comes with a primary key of the same index name, so the name clash is reported
    // first. Only under another name does the second key meet the rule of one primary key per
    // table.
    DAO_EXPECT_ERROR(def.appendIndex(primaryKey("NAME")), dao::Err::DuplicateObject);
    dao::Index second = primaryKey("NAME");
    second.setName(QStringLiteral("Other"));
    DAO_EXPECT_ERROR(def.appendIndex(second), dao::Err::PrimaryKeyExists);
    dao::Index idx(QStringLiteral("ByName"));
    DAO_ASSERT_OK(idx.appendField("NAME"));
    DAO_EXPECT_ERROR(idx.appendField("name", true), dao::Err::DuplicateObject);
    DAO_ASSERT_OK(def.appendIndex(idx));
    // The refused second "name" left the index with its one field.
    EXPECT_EQ(def.index("byname")->fields().size(), 1);
    DAO_EXPECT_ERROR(def.index("Nope"), dao::Err::ItemNotFound);
    DAO_ASSERT_OK(def.removeIndex("BYNAME"));
    EXPECT_EQ(def.indexes().size(), 1);
}

} // namespace
