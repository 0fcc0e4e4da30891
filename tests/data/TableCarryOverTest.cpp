/*
 * Tests how table contents are carried over when a table is rebuilt: converting single values,
 * deciding whether a definition changed, and copying the rows. The old table is set aside under
 * its name with "$$" in front, so "$$T" is the old form of "T". Conversion is tested on plain
 * values with no database; the other tests build definitions with makeDef from a Shape and append
 * them to a fresh database. TableDefChanged compares a new definition with the set-aside table,
 * and CopyTableData moves rows from that table into the new one.
 */
#include "data/TableCarryOver.h"

#include "data/TableCreator.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <algorithm>
#include <functional>

namespace {

using dao::DataType;
using data::FieldCopyInfo;

// The time is fixed to UTC, so expected values do not depend on the time zone or daylight saving
// of the machine.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

// Each case gives a value, the old and new type and size, and the result. For example, "
// Alexander" going from Text 50 to Text 5 is first cut to " Alex" and then trimmed to "Alex";
// trimming first would give "Alexa".
TEST(ConvertFieldValue, CarriesValuesIntoTheNewTypeAndSize)
{
    // 80 times 5 characters plus 3 makes 403, more than a Text field can hold, so a Memo target
    // that still applied the Text limit would be caught.
    const QString longText = QStringLiteral("word ").repeated(80) + QStringLiteral("end");
    const struct
    {
        const char* label;
        // A QVariant without a value stands for Null, while QString() is an empty text; the two
        // give different results, as the cases for Null and for empty text show.
        QVariant value;
        DataType oldType;
        // The old size matters for Text to Text: trimming happens only when the sizes differ, so "
        // same  " keeps its blanks going from 20 to 20, while "  padded  " loses them going from
        // 20 to 50.
        int oldSize;
        DataType newType;
        // For Text this counts whole characters, not UTF-16 units: "Tea" plus an emoji fits a size
        // of 4 although it takes 5 units.
        int newSize;
        // When the new field refuses empty text, a single blank is stored instead. Three blanks
        // going into such a Memo are first trimmed to nothing and then become one blank.
        bool newAllowZeroLength;
        // No value here means that the result is Null, as for 300 into a Byte, which ends at 255,
        // or 70000 into an Integer, which ends at 32767. Text without a number gives 0 instead.
        // Dates count in days, so 38051.5 is noon on 5 March 2004, and Yes becomes -1.
        QVariant expected;
    } cases[] = {
        {"number read from text", QStringLiteral("12.5 kg"), DataType::Text, 50, DataType::Double, 8, false, 12.5},
        {"text without a number", QStringLiteral("abc"), DataType::Text, 50, DataType::Double, 8, false, 0.0},
        {"half rounds to even, down", 2.5, DataType::Double, 8, DataType::Integer, 2, false, 2},
        {"half rounds to even, up", 3.5, DataType::Double, 8, DataType::Integer, 2, false, 4},
        {"out of Byte range", 300, DataType::Integer, 2, DataType::Byte, 1, false, QVariant()},
        {"out of Integer range", 70000.0, DataType::Double, 8, DataType::Integer, 2, false, QVariant()},
        {"number cut to Text 3", 12345, DataType::Long, 4, DataType::Text, 3, true, QStringLiteral("123")},
        {"Null into Integer", QVariant(), DataType::Text, 50, DataType::Integer, 2, false, QVariant()},
        {"Null into Text", QVariant(), DataType::Long, 4, DataType::Text, 10, false, QVariant()},
        {"Null into Date", QVariant(), DataType::Text, 20, DataType::Date, 8, false, QVariant()},
        {"Text shortened: cut, then trimmed", QStringLiteral(" Alexander"), DataType::Text, 50, DataType::Text, 5, true,
         QStringLiteral("Alex")},
        {"Text widened: only trimmed", QStringLiteral("  padded  "), DataType::Text, 20, DataType::Text, 50, true,
         QStringLiteral("padded")},
        {"Text shortened: an emoji at the cut stays whole", QString::fromUtf8("Tea😀 time"), DataType::Text, 50,
         DataType::Text, 4, true, QString::fromUtf8("Tea😀")},
        {"Text same size: unchanged", QStringLiteral("  same  "), DataType::Text, 20, DataType::Text, 20, true,
         QStringLiteral("  same  ")},
        {"empty text into a field refusing it", QString(), DataType::Text, 20, DataType::Text, 30, false,
         QStringLiteral(" ")},
        {"empty text into a Memo refusing it", QStringLiteral("   "), DataType::Text, 20, DataType::Memo, 0, false,
         QStringLiteral(" ")},
        {"Memo target keeps the whole text", longText, DataType::Text, 255, DataType::Memo, 0, true, longText},
        {"Double to Text", 1.5, DataType::Double, 8, DataType::Text, 10, true, QStringLiteral("1.5")},
        {"date to Text", at(2004, 3, 5, 14, 30), DataType::Date, 8, DataType::Text, 50, true,
         QStringLiteral("3/5/2004 2:30:00 PM")},
        {"text to date, locale order", QStringLiteral("5/3/2004"), DataType::Text, 20, DataType::Date, 8, false,
         at(2004, 5, 3)},
        {"text that is no date", QStringLiteral("abc"), DataType::Text, 20, DataType::Date, 8, false, QVariant()},
        {"day count to date", 38051.5, DataType::Double, 8, DataType::Date, 8, false, at(2004, 3, 5, 12)},
        {"date to its day count", at(2004, 3, 5, 12), DataType::Date, 8, DataType::Double, 8, false, 38051.5},
        {"Yes to a number", true, DataType::Boolean, 1, DataType::Integer, 2, false, -1},
        {"No to a number", false, DataType::Boolean, 1, DataType::Long, 4, false, 0},
        {"Yes/No written as text reads back", QStringLiteral("True"), DataType::Text, 5, DataType::Boolean, 1, false,
         true},
        {"number text to Yes/No", QStringLiteral("0"), DataType::Text, 5, DataType::Boolean, 1, false, false},
        {"Currency to four places", 1.23456, DataType::Double, 8, DataType::Currency, 8, false, 1.2346},
        {"no conversion to binary", 5, DataType::Long, 4, DataType::LongBinary, 0, false, QVariant()},
    };
    for (const auto& c : cases) {
        const FieldCopyInfo info{QStringLiteral("F"), c.oldType, c.oldSize, c.newType, c.newSize, c.newAllowZeroLength};
        const QVariant result = data::ConvertFieldValue(c.value, info);
        // Validity is compared first, so Null is told apart from 0 or an empty text before the
        // values are looked at.
        EXPECT_EQ(result.isValid(), c.expected.isValid()) << c.label;
        if (c.expected.isValid()) {
            EXPECT_EQ(result, c.expected) << c.label << ": " << result.toString().toStdString();
        }
    }
}

// Knobs of one table definition; each case turns one and says whether the rebuild must see a change.
struct Shape
{
    int nameSize = 50;
    DataType qtyType = DataType::Integer;
    bool nameAllowZeroLength = true;
    QString qtyDefault = QStringLiteral("0");
    bool nameRequired = false;
    // Empty means no validation rule, the same as for the text below.
    QString rule;
    QString ruleText;
    bool extraField = false;
    // On by default, unlike the extra field, so that turning it off shows a field that has gone
    // from the new definition.
    bool noteField = true;
    // Decides only whether ID carries the counter attribute; its type stays Long either way.
    bool idCounter = true;
    bool reverseFieldOrder = false;
    QString nameSpelling = QStringLiteral("NAME");
    bool pkPresent = true;
    // When off, the index keeps its name, field and uniqueness, so the primary flag is the only
    // thing that differs.
    bool pkPrimary = true;
    bool ixUnique = false;
    // Two fields, so that a case can drop one or swap both.
    QStringList ixFields{QStringLiteral("NAME"), QStringLiteral("QTY")};
    bool ixDescending = false;
    bool ixRequired = false;
    bool ixIgnoreNulls = false;
    bool extraIndex = false;
};

// Builds the definition in memory only; the caller decides whether to append it to a database.
// Fields and indexes are fully set up before they are appended, and the fields go in first because
// the indexes refer to them by name.
dao::TableDef makeDef(const QString& tableName, const Shape& s)
{
    dao::TableDef def(tableName);
    QList<dao::Field> fields;
    dao::Field id = def.createField(QStringLiteral("ID"), DataType::Long);
    // The flag is added to the attributes already there instead of replacing them.
    if (s.idCounter)
        id.setAttributes(id.attributes() | dao::FieldAttr::AutoIncrField);
    fields << id;
    dao::Field name = def.createField(s.nameSpelling, DataType::Text, s.nameSize);
    name.setAllowZeroLength(s.nameAllowZeroLength);
    name.setRequired(s.nameRequired);
    name.setValidationRule(s.rule);
    name.setValidationText(s.ruleText);
    fields << name;
    dao::Field qty = def.createField(QStringLiteral("QTY"), s.qtyType);
    qty.setDefaultValue(s.qtyDefault);
    fields << qty;
    if (s.noteField)
        fields << def.createField(QStringLiteral("NOTE"), DataType::Memo);
    if (s.extraField)
        fields << def.createField(QStringLiteral("EXTRA"), DataType::Long);
    // Reversed before appending, because the order of appending gives the order in the table.
    if (s.reverseFieldOrder)
        std::reverse(fields.begin(), fields.end());
    for (const dao::Field& f : fields)
        EXPECT_TRUE(def.appendField(f).ok());

    if (s.pkPresent) {
        dao::Index pk(QStringLiteral("PrimaryKey"));
        pk.setPrimary(s.pkPrimary);
        pk.setUnique(true);
        pk.setRequired(true);
        EXPECT_TRUE(pk.appendField(QStringLiteral("ID")).ok());
        EXPECT_TRUE(def.appendIndex(pk).ok());
    }
    dao::Index ix(QStringLiteral("ByName"));
    ix.setUnique(s.ixUnique);
    ix.setRequired(s.ixRequired);
    ix.setIgnoreNulls(s.ixIgnoreNulls);
    // One direction applies to all fields of the index.
    for (const QString& f : s.ixFields)
        EXPECT_TRUE(ix.appendField(f, s.ixDescending).ok());
    EXPECT_TRUE(def.appendIndex(ix).ok());
    if (s.extraIndex) {
        dao::Index extra(QStringLiteral("ByQty"));
        EXPECT_TRUE(extra.appendField(QStringLiteral("QTY")).ok());
        EXPECT_TRUE(def.appendIndex(extra).ok());
    }
    return def;
}

// Gives each test an empty database of its own. The handle is closed in TearDown before the base
// class ends the temporary home, so the file is no longer in use by then.
class CarryOverTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(homeFile(QStringLiteral("T.MDB")));
        ASSERT_TRUE(db.ok());
        m_db = std::move(*db);
    }
    void TearDown() override
    {
        (void)m_db.close();
        TempHomeTest::TearDown();
    }
    dao::TableDefs defs()
    {
        dao::Result<dao::TableDefs> d = m_db.tableDefs();
        EXPECT_TRUE(d.ok());
        return std::move(d).value();
    }

    dao::Database m_db;
};

// The cases fall into two groups: differences that require a rebuild, and differences that have to
// be ignored, such as order, sort direction and letter case. Each case changes only what its label
// names, so a wrong answer points to the property at fault.
TEST_F(CarryOverTest, TableDefChangedSeesExactlyTheComparedProperties)
{
    const struct
    {
        const char* label;
        // Receives a Shape with default values and changes it in place.
        std::function<void(Shape&)> turn;
        bool changed;
    } cases[] = {
        {"identical", [](Shape&) {}, false},
        {"field added", [](Shape& s) { s.extraField = true; }, true},
        {"field removed", [](Shape& s) { s.noteField = false; }, true},
        {"size", [](Shape& s) { s.nameSize = 40; }, true},
        {"type", [](Shape& s) { s.qtyType = DataType::Long; }, true},
        {"zero-length rule", [](Shape& s) { s.nameAllowZeroLength = false; }, true},
        {"default", [](Shape& s) { s.qtyDefault = QStringLiteral("1"); }, true},
        {"required", [](Shape& s) { s.nameRequired = true; }, true},
        {"validation rule", [](Shape& s) { s.rule = QStringLiteral("<> 'x'"); }, true},
        {"validation text", [](Shape& s) { s.ruleText = QStringLiteral("No x"); }, true},
        {"index added", [](Shape& s) { s.extraIndex = true; }, true},
        {"index removed", [](Shape& s) { s.pkPresent = false; }, true},
        {"index unique", [](Shape& s) { s.ixUnique = true; }, true},
        {"index primary", [](Shape& s) { s.pkPrimary = false; }, true},
        {"index field set", [](Shape& s) { s.ixFields = {QStringLiteral("NAME")}; }, true},
        {"field order", [](Shape& s) { s.reverseFieldOrder = true; }, false},
        {"index field order",
         [](Shape& s) {
             // The same two fields the other way round: index fields are compared as a set, so
             // this is no change, while dropping QTY in the case above is one.
             s.ixFields = {QStringLiteral("QTY"), QStringLiteral("NAME")};
         },
         false},
        {"index sort direction", [](Shape& s) { s.ixDescending = true; }, false},
        {"index required and ignore-nulls",
         [](Shape& s) {
             // Both flags are turned in one case, since neither may count as a change.
             s.ixRequired = true;
             s.ixIgnoreNulls = true;
         },
         false},
        {"counter attribute", [](Shape& s) { s.idCounter = false; }, false},
        {"letter case of a field name", [](Shape& s) { s.nameSpelling = QStringLiteral("Name"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dao::TableDefs tables = defs();
        // The set-aside table has the default shape in all cases; only the new definition is
        // turned. That one is passed in directly and never appended as "T".
        ASSERT_TRUE(tables.append(makeDef(QStringLiteral("$$T"), Shape{})).ok());
        Shape turned;
        c.turn(turned);
        const dao::Result<bool> changed = data::TableDefChanged(m_db, makeDef(QStringLiteral("T"), turned));
        ASSERT_TRUE(changed.ok()) << changed.error().description.toStdString();
        EXPECT_EQ(*changed, c.changed);
        // Clears the name for the next case, which appends "$$T" again.
        ASSERT_TRUE(tables.remove(QStringLiteral("$$T")).ok());
    }
}

// Without the old table there is nothing to compare with, and this has to come back as an error,
// not as "changed" or "unchanged".
TEST_F(CarryOverTest, TableDefChangedNeedsTheSetAsideTable)
{
    EXPECT_FALSE(data::TableDefChanged(m_db, makeDef(QStringLiteral("T"), Shape{})).ok());
}

TEST_F(CarryOverTest, NothingIsCopiedWithoutRowsOrSharedFields)
{
    dao::TableDefs tables = defs();
    // First case: both tables have the same fields, but the old one has no rows. The copy has to
    // succeed without doing anything.
    ASSERT_TRUE(tables.append(makeDef(QStringLiteral("$$Empty"), Shape{})).ok());
    ASSERT_TRUE(tables.append(makeDef(QStringLiteral("Empty"), Shape{})).ok());
    EXPECT_TRUE(data::CopyTableData(m_db, makeDef(QStringLiteral("Empty"), Shape{})).ok());

    ASSERT_TRUE(tables.append(makeDef(QStringLiteral("$$Other"), Shape{})).ok());
    // The old table needs a row here, so that the lack of shared fields is the only reason for
    // copying nothing.
    ASSERT_TRUE(m_db.execute(QStringLiteral("INSERT INTO [$$Other] (NAME) VALUES ('a')")).ok());
    // Its single field does not occur in "$$Other". Copying must not add a blank row for the row
    // 'a', which the count of 0 below confirms.
    dao::TableDef unrelated(QStringLiteral("Other"));
    ASSERT_TRUE(data::AddTextField(unrelated, QStringLiteral("ELSEWHERE"), 10).ok());
    ASSERT_TRUE(tables.append(unrelated).ok());
    EXPECT_TRUE(data::CopyTableData(m_db, unrelated).ok());

    for (const char* table : {"Empty", "Other"}) {
        dao::Result<dao::Recordset> rs = m_db.openRecordset(QString::fromLatin1(table), dao::RecordsetType::Snapshot);
        ASSERT_TRUE(rs.ok());
        EXPECT_EQ(rs->recordCount(), 0) << table;
    }
}

TEST_F(CarryOverTest, FailureOfARowEndsTheCopyWithTheError)
{
    dao::TableDefs tables = defs();
    ASSERT_TRUE(tables.append(makeDef(QStringLiteral("$$T"), Shape{})).ok());
    // ID is a counter, yet the statement gives it values of its own.
    ASSERT_TRUE(m_db.execute(QStringLiteral("INSERT INTO [$$T] (ID, NAME) VALUES (1, 'a'), (2, 'b')")).ok());
    // A required field that the old table does not have cannot be filled.
    dao::TableDef def = makeDef(QStringLiteral("T"), Shape{});
    // With no old field to copy from, MUST stays Null in the very first row, and the engine
    // refuses that row.
    dao::Field must = def.createField(QStringLiteral("MUST"), DataType::Text, 5);
    must.setRequired(true);
    ASSERT_TRUE(def.appendField(must).ok());
    ASSERT_TRUE(tables.append(def).ok());
    const dao::Status copied = data::CopyTableData(m_db, def);
    // Checks that the engine's error number reaches the caller; how many rows are left in the new
    // table is not tested here.
    EXPECT_EQ(copied.number(), dao::Err::RequiredNull);
}

} // namespace
