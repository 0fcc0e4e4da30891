/*
 * Exercises recordsets of the dao layer against a real database file: moving, reading fields,
 * adding, editing, deleting, finding, transactions and what happens when a second connection
 * writes in between. A fresh file with three known rows is made before each test, so ids and
 * counts can be written out as plain numbers. A test usually changes rows through a recordset and
 * then reads the table again with a separate query, so that what the recordset shows and what the
 * table holds are checked apart. The last tests hold two other ways of reading, a row walk with a
 * callback and a read into lists, against a Snapshot recordset of the same query. Steps that read
 * before another connection writes depend on that order, since stale rows are what they test.
 */
#include "DaoFixture.h"

#include <cstdio>

using namespace daotest;

namespace {

// Gives the tests the table Items with the rows (1, one), (2, two) and (3, three), all with AMOUNT
// 1.5. Many expectations below count on these ids, on the next new row getting id 4, and on there
// being three rows to start with.
class RecordsetTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        db = create("A.MDB");
        appendTable(db, simpleTable("Items"));
        for (const char* name : {"one", "two", "three"})
            addRow(db, "Items", {{"NAME", name}, {"AMOUNT", 1.5}});
    }

    // Hides the base class's open, which opens a database; tests that need a second connection
    // therefore spell out DaoTest::open. A failure is reported without stopping the test, because
    // a fatal googletest assertion cannot be used in a function that returns a value, and the
    // caller then gets an empty Recordset.
    dao::Recordset open(const QString& source, dao::RecordsetType type = dao::RecordsetType::Dynaset,
                        const QVariantList& params = {})
    {
        dao::Result<dao::Recordset> rs = db.openRecordset(source, type, params);
        // The error is asked for only when there is one, so the message of a successful open stays
        // empty.
        EXPECT_TRUE(rs.ok()) << (rs.ok() ? "" : rs.error().description.toStdString());
        return rs.ok() ? std::move(rs).value() : dao::Recordset();
    }

    // Reads the table anew through its own Snapshot, so a test sees what was really stored and not
    // what the recordset under test remembers. The order by ID makes the list comparable with a
    // literal one; a query given instead must name its column NAME.
    QStringList names(const QString& sql = QStringLiteral("SELECT NAME FROM Items ORDER BY ID"))
    {
        QStringList out;
        dao::Recordset rs = open(sql, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); (void)rs.moveNext())
            out << rs.get("NAME").toString();
        return out;
    }

    // The connection that open() and names() go through. Once a test has closed it, both helpers
    // fail, so tables have to be checked before the close.
    dao::Database db;
};

// The places before the first row and after the last are real positions: stepping onto them
// succeeds, reading there or stepping further out fails, and one step back returns to the nearest
// row.
TEST_F(RecordsetTest, NavigationAtBothEnds)
{
    dao::Recordset rs = open("Items");
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.get("name").toString(), QStringLiteral("one"));

    DAO_ASSERT_OK(rs.movePrevious());
    EXPECT_TRUE(rs.bof());
    DAO_EXPECT_ERROR(rs.value("NAME"), dao::Err::NoCurrentRecord);
    DAO_EXPECT_ERROR(rs.movePrevious(), dao::Err::NoCurrentRecord);
    DAO_ASSERT_OK(rs.moveNext());
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("one"));

    DAO_ASSERT_OK(rs.moveLast());
    // Positions count from 0, so the last of three rows is 2.
    EXPECT_EQ(rs.absolutePosition(), 2);
    DAO_ASSERT_OK(rs.moveNext());
    EXPECT_TRUE(rs.eof());
    DAO_EXPECT_ERROR(rs.moveNext(), dao::Err::NoCurrentRecord);
    DAO_ASSERT_OK(rs.movePrevious());
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("three"));

    DAO_ASSERT_OK(rs.moveFirst());
    // From position 0 a move of 2 reaches the third row. The move of 5 that follows would end at
    // 7, past the last row; it stops at the end and still counts as a success.
    DAO_ASSERT_OK(rs.move(2));
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("three"));
    DAO_ASSERT_OK(rs.move(5));
    EXPECT_TRUE(rs.eof());

    // With no rows both ends are true at once, and even moveFirst fails, unlike a step off the end
    // of a filled recordset.
    dao::Recordset empty = open("SELECT * FROM Items WHERE ID > 100");
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    DAO_EXPECT_ERROR(empty.moveFirst(), dao::Err::NoCurrentRecord);
    DAO_EXPECT_ERROR(empty.edit(), dao::Err::NoCurrentRecord);
}

// Names match in any letter case, for table fields and for an alias. The two readers differ on an
// unknown name: value() returns an error that can be told apart, get() just an invalid QVariant.
TEST_F(RecordsetTest, FieldsByNameIgnoringCaseAndTyped)
{
    dao::Recordset rs = open("SELECT id, Name, amount, AMOUNT * 2 AS Twice FROM Items");
    ASSERT_EQ(rs.fieldCount(), 4);
    EXPECT_EQ(rs.fieldName(1).toUpper(), QStringLiteral("NAME"));
    EXPECT_EQ(rs.fieldIndex("TWICE"), 3);
    EXPECT_EQ(rs.value("ID")->metaType().id(), QMetaType::Int);
    EXPECT_EQ(rs.value("NAME")->toString(), QStringLiteral("one"));
    EXPECT_EQ(rs.value("Amount")->metaType().id(), QMetaType::Double);
    // AMOUNT is 1.5 in the first row, so the expression gives 3.0.
    EXPECT_DOUBLE_EQ(rs.value("twice")->toDouble(), 3.0);
    EXPECT_EQ(rs.fieldInfo(1).type(), dao::DataType::Text);
    EXPECT_EQ(rs.fieldInfo(1).size(), 20);
    DAO_EXPECT_ERROR(rs.value("Missing"), dao::Err::ItemNotFound);
    EXPECT_FALSE(rs.get("Missing").isValid());
    // An expression makes the whole recordset read-only.
    EXPECT_FALSE(rs.updatable());
    DAO_EXPECT_ERROR(rs.edit(), dao::Err::NotUpdatable);
}

// A recordset can be written only when its rows stand for rows of one table: a table name or a
// plain SELECT with WHERE and ORDER BY will do. DISTINCT, GROUP BY, a join, a second table, UNION
// or an aggregate makes it read-only, as do the Snapshot and ForwardOnly types even on a bare
// table name.
TEST_F(RecordsetTest, WhichRecordsetsAreUpdatable)
{
    DAO_ASSERT_OK(db.execute("CREATE TABLE Other (ID INTEGER, NOTE TEXT)"));
    struct Case
    {
        const char* source;
        dao::RecordsetType type;
        bool updatable;
    };
    const Case cases[] = {
        {"Items", dao::RecordsetType::Table, true},
        {"[Items]", dao::RecordsetType::Dynaset, true},
        {"SELECT * FROM [Items] WHERE NAME <> 'x' ORDER BY NAME", dao::RecordsetType::Dynaset, true},
        {"SELECT NAME FROM Items", dao::RecordsetType::Dynaset, true},
        {"Items", dao::RecordsetType::Snapshot, false},
        {"Items", dao::RecordsetType::ForwardOnly, false},
        {"SELECT DISTINCT NAME FROM Items", dao::RecordsetType::Dynaset, false},
        {"SELECT NAME FROM Items GROUP BY NAME", dao::RecordsetType::Dynaset, false},
        {"SELECT Items.NAME FROM Items JOIN Other ON Other.ID = Items.ID", dao::RecordsetType::Dynaset, false},
        {"SELECT Items.NAME FROM Items, Other", dao::RecordsetType::Dynaset, false},
        {"SELECT NAME FROM Items UNION SELECT NOTE FROM Other", dao::RecordsetType::Dynaset, false},
        {"SELECT COUNT(*) FROM Items", dao::RecordsetType::Dynaset, false},
    };
    for (const Case& c : cases) {
        dao::Result<dao::Recordset> rs = db.openRecordset(c.source, c.type);
        // Fatal, because the next line dereferences the result.
        ASSERT_TRUE(rs.ok()) << c.source;
        EXPECT_EQ(rs->updatable(), c.updatable) << c.source;
    }
    // A statement that is not a query is refused before it runs; the count of three afterwards
    // shows that nothing was deleted.
    DAO_EXPECT_ERROR(db.openRecordset("DELETE FROM Items"), dao::Err::InvalidOperation);
    EXPECT_EQ(names().size(), 3);
}

// Follows one recordset through a whole life of changes. The bookmark of "two" is taken first and
// used to come back to that row after an add, to compare with lastModified after an edit, and to
// show that it stops working once the row is removed.
TEST_F(RecordsetTest, AddNewEditDeleteAndBookmarks)
{
    dao::Recordset rs = open("SELECT * FROM Items ORDER BY ID");
    DAO_ASSERT_OK(rs.moveNext()); // on "two"
    const dao::Bookmark two = rs.bookmark();

    DAO_ASSERT_OK(rs.addNew());
    EXPECT_EQ(rs.editMode(), dao::EditMode::Add);
    // While a row is being added, reads come from the new row's buffer and not from the current
    // row. A field not set yet is invalid there; the default of 0 shows only after the update.
    EXPECT_FALSE(rs.get("NAME").isValid());
    DAO_ASSERT_OK(rs.setValue("name", "four"));
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("four"));
    DAO_ASSERT_OK(rs.update());
    // The current row stays; the new one is LastModified, with its counter and the field's default.
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("two"));
    EXPECT_EQ(rs.recordCount(), 4);
    DAO_ASSERT_OK(rs.setBookmark(rs.lastModified()));
    EXPECT_EQ(rs.get("ID").toInt(), 4);
    EXPECT_DOUBLE_EQ(rs.get("AMOUNT").toDouble(), 0.0);

    // The bookmark still finds "two" although a row has been added since it was taken.
    DAO_ASSERT_OK(rs.setBookmark(two));
    DAO_ASSERT_OK(rs.edit());
    DAO_ASSERT_OK(rs.setValue("AMOUNT", 9));
    rs.cancelUpdate();
    EXPECT_DOUBLE_EQ(rs.get("AMOUNT").toDouble(), 1.5);
    // After cancelUpdate no edit is open, so both update and setValue are refused until edit or
    // addNew is called again.
    DAO_EXPECT_ERROR(rs.update(), dao::Err::UpdateWithoutEdit);
    DAO_EXPECT_ERROR(rs.setValue("AMOUNT", 9), dao::Err::UpdateWithoutEdit);

    DAO_ASSERT_OK(rs.edit());
    DAO_ASSERT_OK(rs.setValue("AMOUNT", 9));
    DAO_ASSERT_OK(rs.update());
    EXPECT_EQ(rs.lastModified(), two);
    EXPECT_DOUBLE_EQ(rs.get("AMOUNT").toDouble(), 9.0);

    // The count drops from 4 to 3 at once, but the position stays on the removed row, where reads
    // fail. The next step goes on to "three", so a loop that deletes while walking skips nothing.
    DAO_ASSERT_OK(rs.remove());
    EXPECT_EQ(rs.recordCount(), 3);
    DAO_EXPECT_ERROR(rs.value("NAME"), dao::Err::RecordDeleted);
    DAO_EXPECT_ERROR(rs.setBookmark(two), dao::Err::InvalidBookmark);
    DAO_ASSERT_OK(rs.moveNext());
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("three"));
    DAO_ASSERT_OK(rs.moveFirst());
    // Walking again from the start no longer meets the removed row: "one" is at position 0 and
    // "three" has moved up to 1.
    DAO_ASSERT_OK(rs.moveNext());
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("three"));
    EXPECT_EQ(rs.absolutePosition(), 1);

    EXPECT_EQ(names(), (QStringList{"one", "three", "four"}));
    dao::Result<dao::Recordset> check =
        db.openRecordset("SELECT AMOUNT FROM Items WHERE ID = ?", dao::RecordsetType::Snapshot, {2});
    DAO_ASSERT_OK(check);
    EXPECT_EQ(check->recordCount(), 0);
}

// In an empty recordset there is no current row to keep, so after the add it still stands at the
// end and has to be moved onto the new row. The row belongs to the recordset although its id does
// not meet the WHERE clause, which is not applied to rows added here.
TEST_F(RecordsetTest, AddNewAtTheEndStaysAtTheEnd)
{
    dao::Recordset rs = open("SELECT * FROM Items WHERE ID > 100");
    DAO_ASSERT_OK(rs.addNew());
    DAO_ASSERT_OK(rs.setValue("NAME", "first"));
    DAO_ASSERT_OK(rs.update());
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_TRUE(rs.eof());
    DAO_ASSERT_OK(rs.moveFirst());
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("first"));
}

// A field can be looked up by a char literal, read as UTF-8, or by a QString, and both must give
// the same index. Case is ignored beyond ASCII too, but letter by letter: "größe" finds "Größe",
// while "GRÖSSE" does not, as ß is not taken for SS. An unknown, empty or null name gives -1.
TEST_F(RecordsetTest, FieldNamesGivenAsTextLiteralsFindTheSameFields)
{
    dao::TableDef def(QStringLiteral("Sizes"));
    ASSERT_TRUE(def.appendField(counterField(QStringLiteral("ID"))).ok());
    ASSERT_TRUE(def.appendField(textField(QStringLiteral("Größe"), 20)).ok());
    ASSERT_TRUE(def.appendField(textField(QStringLiteral("Name"), 20)).ok());
    appendTable(db, def);
    dao::Recordset rs = open("Sizes");
    const struct
    {
        const char* name;
        int index;
    } cases[] = {{"Name", 2},  {"NAME", 2},     {"name", 2}, {"Größe", 1}, {"GRÖSSE", -1},
                 {"größe", 1}, {"Missing", -1}, {"", -1},    {nullptr, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(rs.fieldIndex(c.name), c.index);
        if (c.name) {
            EXPECT_EQ(rs.fieldIndex(QString::fromUtf8(c.name)), c.index);
        }
    }

    DAO_ASSERT_OK(rs.addNew());
    DAO_ASSERT_OK(rs.setValue("größe", "XL"));
    DAO_ASSERT_OK(rs.setValue("name", "Mantel"));
    // A refused setValue does not end the add; the fields set before it are kept and the update
    // below stores them.
    DAO_EXPECT_ERROR(rs.setValue("Missing", "x"), dao::Err::ItemNotFound);
    EXPECT_EQ(rs.get("Größe").toString(), QStringLiteral("XL"));
    EXPECT_FALSE(rs.get("Missing").isValid());
    DAO_ASSERT_OK(rs.update());
    DAO_ASSERT_OK(rs.setBookmark(rs.lastModified()));
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("Mantel"));
}

TEST_F(RecordsetTest, AWideRowReadFieldByFieldFindsEachNameEveryTime)
{
    // Forty columns, one named with letters beyond ASCII: more than a narrow row's scan covers.
    QStringList columns;
    // Both marks are replaced by the same number, giving columns such as "7 AS F7". The value of a
    // column is thus its index, and a lookup that hits the wrong column shows at once.
    for (int c = 0; c < 40; ++c)
        columns << QStringLiteral("%1 AS F%1").arg(c);
    columns << QStringLiteral("'XL' AS Größe");
    dao::Recordset rs = open(QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM Items"));
    ASSERT_FALSE(rs.eof());
    // A buffer that carries one name after another, as a caller's own text would.
    char name[16] = {};
    // The address of the buffer stays the same while its text changes, so a lookup that remembered
    // names by pointer alone would answer with the index of the name before. Further rounds repeat
    // the names once they have all been seen, the missing ones included.
    for (int round = 0; round < 3; ++round) {
        for (const char* literal : {"F7", "f7", "F39", "Größe", "GRÖSSE", "größe", "F40", "", "F7"}) {
            SCOPED_TRACE(literal);
            std::snprintf(name, sizeof name, "%s", literal);
            EXPECT_EQ(rs.fieldIndex(name), rs.fieldIndex(QString::fromUtf8(literal)));
            EXPECT_EQ(rs.get(name), rs.get(QString::fromUtf8(literal)));
        }
    }
    // The loop only compares two ways of asking, which could be wrong together; these lines pin
    // the true answers. F0 to F39 take the indexes 0 to 39, and there is no F40.
    EXPECT_EQ(rs.get("f39").toInt(), 39);
    EXPECT_EQ(rs.get("Größe").toString(), QStringLiteral("XL"));
    EXPECT_EQ(rs.fieldIndex("F40"), -1);
}

TEST_F(RecordsetTest, RowsAddedInALoopKeepTheirOwnTexts)
{
    // The insert statement is reused for every row: each row must get its own texts.
    dao::Recordset rs = open("Items");
    QStringList expected{"one", "two", "three"};
    for (int i = 0; i < 50; ++i) {
        // Eight of the fifty names (i = 0, 7, ... 49) hold letters beyond ASCII and the others do
        // not, so text length and encoding change between uses of the statement.
        const QString name = i % 7 == 0 ? QStringLiteral("Größe %1 ✓").arg(i) : QStringLiteral("row %1").arg(i);
        DAO_ASSERT_OK(rs.addNew());
        DAO_ASSERT_OK(rs.setValue("NAME", name));
        DAO_ASSERT_OK(rs.setValue("AMOUNT", i));
        DAO_ASSERT_OK(rs.update());
        expected << name;
        DAO_ASSERT_OK(rs.setBookmark(rs.lastModified()));
        EXPECT_EQ(rs.get("NAME").toString(), name);
    }
    EXPECT_EQ(names(), expected);
}

// A table recordset keeps the rows it adds by row id and reads each from the table when it is used.
TEST_F(RecordsetTest, RowsAddedThroughATableAreReadWhenUsed)
{
    // Ids and names run in step: the three rows of the fixture come first, so id n holds "row
    // n-4", and id 303 holds "row 299".
    dao::Recordset rs = open("Items");
    for (int i = 0; i < 300; ++i) {
        DAO_ASSERT_OK(rs.addNew());
        DAO_ASSERT_OK(rs.setValue("NAME", QStringLiteral("row %1").arg(i)));
        DAO_ASSERT_OK(rs.update());
    }
    EXPECT_EQ(rs.recordCount(), 303);
    DAO_ASSERT_OK(rs.setBookmark(rs.lastModified()));
    EXPECT_EQ(rs.get("ID").toInt(), 303);
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("row 299"));
    EXPECT_DOUBLE_EQ(rs.get("AMOUNT").toDouble(), 0.0); // the field's default, as the table holds it

    // What another connection wrote before the row was first read shows; a row it deleted is gone.
    dao::Database other = DaoTest::open("A.MDB");
    DAO_ASSERT_OK(other.execute("UPDATE Items SET AMOUNT = 7 WHERE ID = 10"));
    DAO_ASSERT_OK(other.execute("DELETE FROM Items WHERE ID = 11"));
    // From position 0 a move of 9 reaches id 10, whose changed AMOUNT shows because the row had
    // not been read before. Reading it earlier in this test would defeat the check.
    DAO_ASSERT_OK(rs.moveFirst());
    DAO_ASSERT_OK(rs.move(9));
    EXPECT_DOUBLE_EQ(rs.get("AMOUNT").toDouble(), 7.0);
    DAO_ASSERT_OK(rs.moveNext());
    // The step onto the deleted row succeeds and only the read fails. From then on the row is no
    // longer counted, which takes 303 down to 302.
    DAO_EXPECT_ERROR(rs.value("NAME"), dao::Err::RecordDeleted);
    EXPECT_EQ(rs.recordCount(), 302);
    DAO_ASSERT_OK(rs.moveNext());
    EXPECT_EQ(rs.get("ID").toInt(), 12);

    // An added row not read yet can be edited, and the edit is what it then shows.
    DAO_ASSERT_OK(rs.move(100));
    DAO_ASSERT_OK(rs.edit());
    DAO_ASSERT_OK(rs.setValue("AMOUNT", 2.5));
    DAO_ASSERT_OK(rs.update());
    // 100 rows on from id 12 is id 112, and its name is "row 108".
    EXPECT_EQ(rs.get("ID").toInt(), 112);
    EXPECT_DOUBLE_EQ(rs.get("AMOUNT").toDouble(), 2.5);
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("row 108"));

    // Rows still unread stay readable after the database closes.
    DAO_ASSERT_OK(db.close());
    DAO_ASSERT_OK(rs.moveLast());
    DAO_ASSERT_OK(rs.movePrevious());
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("row 298"));
}

// Rows added inside a transaction have to leave the recordset when that level is rolled back, and
// a committed inner level still falls with the outer one. The count goes from 4 after "before" to
// 5 and 6, back to 5 with the inner rollback, up to 6 with "kept inner", and down to 4 with the
// outer rollback.
TEST_F(RecordsetTest, RowsAddedInARolledBackTransactionLeaveTheRecordset)
{
    dao::Recordset rs = open("Items");
    const auto add = [&rs](const char* name) {
        DAO_ASSERT_OK(rs.addNew());
        DAO_ASSERT_OK(rs.setValue("NAME", name));
        DAO_ASSERT_OK(rs.update());
    };
    // Walks the recordset itself, so that its own list of rows is checked; names() reads the table
    // instead. The final lines compare both with the same list.
    const auto shown = [&rs] {
        QStringList out;
        for (dao::Status s = rs.moveFirst(); s.ok() && !rs.eof(); s = rs.moveNext())
            out << rs.get("NAME").toString();
        return out;
    };
    add("before");
    DAO_ASSERT_OK(db.beginTrans());
    add("outer");
    DAO_ASSERT_OK(db.beginTrans());
    add("inner");
    DAO_ASSERT_OK(db.rollback());
    EXPECT_EQ(rs.recordCount(), 5);
    DAO_ASSERT_OK(db.beginTrans());
    add("kept inner");
    DAO_ASSERT_OK(db.commitTrans());
    DAO_ASSERT_OK(db.rollback()); // the outer level: its rows and the inner level it took in
    EXPECT_EQ(shown(), (QStringList{"one", "two", "three", "before"}));
    EXPECT_EQ(rs.recordCount(), 4);

    // The row ids handed out again name new rows, which the recordset reads as added.
    add("after");
    EXPECT_EQ(shown(), (QStringList{"one", "two", "three", "before", "after"}));
    EXPECT_EQ(names(), (QStringList{"one", "two", "three", "before", "after"}));
}

// The unique index ignores letter case, so BIRTHDAY collides with Birthday. The failed update
// leaves the add open with its values, and the caller can correct the name and call update again
// without a second addNew.
TEST_F(RecordsetTest, FailedUpdateKeepsTheEditAndAddsNothing)
{
    dao::TableDef def = simpleTable("Unique");
    dao::Index idx(QStringLiteral("ByName"));
    idx.setUnique(true);
    ASSERT_TRUE(idx.appendField("NAME").ok());
    ASSERT_TRUE(def.appendIndex(idx).ok());
    appendTable(db, def);
    addRow(db, "Unique", {{"NAME", "Birthday"}});

    dao::Recordset rs = open("Unique");
    DAO_ASSERT_OK(rs.addNew());
    DAO_ASSERT_OK(rs.setValue("NAME", "BIRTHDAY"));
    DAO_EXPECT_ERROR(rs.update(), dao::Err::DuplicateKey);
    EXPECT_EQ(rs.editMode(), dao::EditMode::Add);
    EXPECT_EQ(rs.recordCount(), 1);
    DAO_ASSERT_OK(rs.setValue("NAME", "Holiday"));
    DAO_ASSERT_OK(rs.update());
    EXPECT_EQ(rs.recordCount(), 2);
}

// A search that finds nothing sets noMatch and leaves the current row where it was, so callers
// must look at the result and not at the position. Field name and text are both matched in any
// letter case.
TEST_F(RecordsetTest, FindKeepsThePlaceWhenNothingMatches)
{
    dao::Recordset rs = open("SELECT * FROM Items ORDER BY ID");
    EXPECT_TRUE(rs.findFirst("ID", 2));
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("two"));
    EXPECT_TRUE(rs.findFirst("name", "THREE"));
    EXPECT_EQ(rs.get("ID").toInt(), 3);
    EXPECT_FALSE(rs.findFirst("ID", 42));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs.get("ID").toInt(), 3);

    // Matches ids 1 and 2 only. findNext starts behind the current row, so from 2 it sees only 3,
    // fails and stays on 2; findLast then finds 2 and findPrevious 1.
    const auto small = [](const dao::Recordset& r) { return r.get("ID").toInt() < 3; };
    EXPECT_TRUE(rs.findFirst(small));
    EXPECT_EQ(rs.get("ID").toInt(), 1);
    EXPECT_TRUE(rs.findNext(small));
    EXPECT_EQ(rs.get("ID").toInt(), 2);
    EXPECT_FALSE(rs.findNext(small));
    EXPECT_EQ(rs.get("ID").toInt(), 2);
    EXPECT_TRUE(rs.findLast(small));
    EXPECT_EQ(rs.get("ID").toInt(), 2);
    EXPECT_TRUE(rs.findPrevious(small));
    EXPECT_EQ(rs.get("ID").toInt(), 1);
}

// "TWO" matches the row "two" and the second parameter adds id 3, which makes two rows. Requery
// has to run with the same parameters: the count stays 2, and the new name on the last row proves
// that the rows were read again.
TEST_F(RecordsetTest, ParametersAndRequery)
{
    dao::Recordset rs = open("SELECT * FROM Items WHERE NAME = ? OR ID = ?", dao::RecordsetType::Dynaset, {"TWO", 3});
    EXPECT_EQ(rs.recordCount(), 2);
    DAO_ASSERT_OK(db.execute("UPDATE Items SET NAME = 'Two' WHERE ID = 3"));
    DAO_ASSERT_OK(rs.requery());
    EXPECT_EQ(rs.recordCount(), 2);
    DAO_ASSERT_OK(rs.moveLast());
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("Two"));
    // Too few parameters and too many are separate errors, and neither runs the query.
    DAO_EXPECT_ERROR(db.openRecordset("SELECT * FROM Items WHERE ID = ?"), dao::Err::TooFewParameters);
    DAO_EXPECT_ERROR(db.openRecordset("SELECT * FROM Items", dao::RecordsetType::Dynaset, {1}),
                     dao::Err::InvalidArgument);
}

// Rows already read outlive the connection. Edit and setValue only fill a buffer, so they still
// succeed after the close; update is the first step that needs the database, and it fails there.
TEST_F(RecordsetTest, WritesAfterTheDatabaseClosesFail)
{
    dao::Recordset rs = open("Items");
    DAO_ASSERT_OK(db.close());
    EXPECT_EQ(rs.get("NAME").toString(), QStringLiteral("one"));
    DAO_ASSERT_OK(rs.edit());
    DAO_ASSERT_OK(rs.setValue("NAME", "x"));
    DAO_EXPECT_ERROR(rs.update(), dao::Err::ObjectInvalid);
    DAO_EXPECT_ERROR(db.openRecordset("Items"), dao::Err::ObjectInvalid);
}

// Two connections to one file: rows read at open hold no lock, and an update writes only what changed.
TEST_F(RecordsetTest, TwoConnectionsNeverLoseEitherWrite)
{
    dao::Database other = DaoTest::open("A.MDB");
    // Opened before the other connection writes, so its rows are out of date in all the steps
    // below.
    dao::Recordset mine = open("SELECT * FROM Items ORDER BY ID");

    DAO_ASSERT_OK(other.execute("UPDATE Items SET AMOUNT = 7 WHERE ID = 1"));
    addRow(other, "Items", {{"NAME", "theirs"}});

    DAO_ASSERT_OK(mine.edit());
    DAO_ASSERT_OK(mine.setValue("NAME", "mine"));
    DAO_ASSERT_OK(mine.update());
    // The row read back after the update shows the other connection's change too.
    EXPECT_DOUBLE_EQ(mine.get("AMOUNT").toDouble(), 7.0);
    DAO_ASSERT_OK(mine.addNew());
    DAO_ASSERT_OK(mine.setValue("NAME", "also mine"));
    DAO_ASSERT_OK(mine.update());

    EXPECT_EQ(names(), (QStringList{"mine", "two", "three", "theirs", "also mine"}));
    dao::Result<dao::Recordset> row = other.openRecordset("SELECT AMOUNT FROM Items WHERE ID = 1");
    DAO_ASSERT_OK(row);
    EXPECT_DOUBLE_EQ(row->get("AMOUNT").toDouble(), 7.0);

    DAO_ASSERT_OK(other.execute("DELETE FROM Items WHERE ID = 2"));
    // The current row was still id 1, since an add does not move it, so this step lands on id 2.
    // Edit does not notice that the row is gone; the update does.
    DAO_ASSERT_OK(mine.moveNext());
    DAO_ASSERT_OK(mine.edit());
    DAO_ASSERT_OK(mine.setValue("NAME", "gone"));
    DAO_EXPECT_ERROR(mine.update(), dao::Err::RecordDeleted);
}

// Rows of a table with a counter keep their ids, so only the fields being written are compared with what was read:
// another connection's change to one of them refuses the write (nothing of it lands), a change to any other field
// merges, and once the row is read again the write goes through.
TEST_F(RecordsetTest, AFieldAnotherConnectionChangedSinceTheReadIsNotWrittenOver)
{
    // One change by the other connection and what must come of the write. An error of 0 means the
    // update succeeds, and a null nameAfter means the row no longer exists.
    struct Case
    {
        const char* name;
        const char* otherChange;
        QVariantMap mine;
        int error;
        QString nameAfter;
        double amountAfter;
    };
    const Case cases[] = {
        {"same field",
         "UPDATE Items SET NAME='theirs' WHERE ID=1",
         {{"NAME", "mine"}},
         dao::Err::DataChanged,
         "theirs",
         1.5},
        {"one of the fields written",
         "UPDATE Items SET AMOUNT=7 WHERE ID=1",
         {{"NAME", "mine"}, {"AMOUNT", 9}},
         dao::Err::DataChanged,
         "one",
         7},
        {"other field", "UPDATE Items SET AMOUNT=7 WHERE ID=1", {{"NAME", "mine"}}, 0, "mine", 7},
        {"written back unchanged", "UPDATE Items SET NAME='one' WHERE ID=1", {{"NAME", "mine"}}, 0, "mine", 1.5},
        {"deleted", "DELETE FROM Items WHERE ID=1", {{"NAME", "mine"}}, dao::Err::RecordDeleted, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same single row. The id is given outright because the changes
        // above look for ID=1, which the counter would not hand out again.
        DAO_ASSERT_OK(db.execute("DELETE FROM Items"));
        DAO_ASSERT_OK(db.execute("INSERT INTO Items (ID, NAME, AMOUNT) VALUES (1, 'one', 1.5)"));
        // Has to be read before the other connection writes; otherwise there would be no stale
        // value to compare.
        dao::Recordset mine = open("SELECT * FROM Items");
        dao::Database other = DaoTest::open("A.MDB");
        DAO_ASSERT_OK(other.execute(c.otherChange));

        DAO_ASSERT_OK(mine.edit());
        for (auto it = c.mine.cbegin(); it != c.mine.cend(); ++it)
            DAO_ASSERT_OK(mine.setValue(it.key(), it.value()));
        const dao::Status s = mine.update();
        EXPECT_EQ(s.number(), c.error) << (s.ok() ? "" : s.error().description.toStdString());
        dao::Recordset row = open("SELECT * FROM Items WHERE ID = 1", dao::RecordsetType::Snapshot);
        if (c.nameAfter.isNull()) {
            EXPECT_EQ(row.recordCount(), 0);
            continue;
        }
        EXPECT_EQ(row.get("NAME").toString(), c.nameAfter);
        EXPECT_DOUBLE_EQ(row.get("AMOUNT").toDouble(), c.amountAfter);
        // Only the two refused cases go on from here.
        if (s.ok())
            continue;
        // Read again, the row takes the write.
        DAO_ASSERT_OK(mine.requery());
        DAO_ASSERT_OK(mine.edit());
        DAO_ASSERT_OK(mine.setValue("NAME", "mine again"));
        DAO_ASSERT_OK(mine.update());
        EXPECT_EQ(names(), QStringList{"mine again"});
    }
}

// A table without a counter hands a freed row id to the next new row: a recordset read before another
// connection deleted its row must not write over or delete whatever row holds that id now.
TEST_F(RecordsetTest, StaleRowsOfATableWithoutCounterAreNeverWrittenOver)
{
    // Like the cases above, but for a table whose rows can be recognised only by their contents.
    // The flag chooses between removing the stale row and updating it; after lists the names left
    // in row id order.
    struct Case
    {
        const char* name;
        const char* otherChange;
        bool remove;
        int error;
        QStringList after;
    };
    const Case cases[] = {
        {"update, row id reused",
         "DELETE FROM Plain WHERE NAME='b'; INSERT INTO Plain VALUES ('new', 9)",
         false,
         dao::Err::DataChanged,
         {"a", "new"}},
        {"delete, row id reused",
         "DELETE FROM Plain WHERE NAME='b'; INSERT INTO Plain VALUES ('new', 9)",
         true,
         dao::Err::DataChanged,
         {"a", "new"}},
        {"update, row gone", "DELETE FROM Plain WHERE NAME='b'", false, dao::Err::RecordDeleted, {"a"}},
        {"delete, row gone", "DELETE FROM Plain WHERE NAME='b'", true, dao::Err::RecordDeleted, {"a"}},
        {"update, row changed", "UPDATE Plain SET AMOUNT=5 WHERE NAME='b'", false, dao::Err::DataChanged, {"a", "b"}},
        {"update, no change", "UPDATE Plain SET AMOUNT=2 WHERE NAME='b'", false, 0, {"a", "mine"}},
        {"delete, no change", "UPDATE Plain SET AMOUNT=2 WHERE NAME='b'", true, 0, {"a"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QStringLiteral("Plain%1").arg(++n);
        // The statements above say Plain; this puts in the name of the case's own table, so no
        // case sees rows or row ids left by another.
        const auto sql = [&table](const QString& text) { return QString(text).replace("Plain", table); };
        dao::TableDef def(table);
        ASSERT_TRUE(def.appendField(textField("NAME", 20)).ok());
        ASSERT_TRUE(def.appendField(numberField("AMOUNT", dao::DataType::Double)).ok());
        appendTable(db, def);
        DAO_ASSERT_OK(db.execute(sql("INSERT INTO Plain VALUES ('a', 1), ('b', 2)")));

        dao::Recordset mine = open(table);
        // Stands on "b", which has row id 2. Once it is deleted the highest id is 1, so SQLite
        // gives the inserted "new" the id 2 again, and the stale row points at a stranger.
        DAO_ASSERT_OK(mine.moveLast());
        dao::Database other = DaoTest::open("A.MDB");
        for (const QString& change : QString::fromLatin1(c.otherChange).split(QLatin1String("; ")))
            DAO_ASSERT_OK(other.execute(sql(change)));

        dao::Status s;
        if (c.remove) {
            s = mine.remove();
        } else {
            DAO_ASSERT_OK(mine.edit());
            DAO_ASSERT_OK(mine.setValue("NAME", "mine"));
            s = mine.update();
        }
        EXPECT_EQ(s.number(), c.error) << (s.ok() ? "" : s.error().description.toStdString());
        EXPECT_EQ(names(sql("SELECT NAME FROM Plain ORDER BY rowid")), c.after);
    }
}

// When two joined columns share a name, each is reached as table.field, while NOTE, which occurs
// once, keeps its plain name.
TEST_F(RecordsetTest, JoinedColumnsOfOneNameAreToldApart)
{
    DAO_ASSERT_OK(db.execute("CREATE TABLE Other (ID INTEGER, NOTE TEXT)"));
    DAO_ASSERT_OK(db.execute("INSERT INTO Other VALUES (2, 'x')"));
    dao::Recordset rs = open("SELECT * FROM Items JOIN Other ON Other.ID = Items.ID");
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.get("Items.ID").toInt(), 2);
    EXPECT_EQ(rs.get("Other.ID").toInt(), 2);
    EXPECT_EQ(rs.get("NOTE").toString(), QStringLiteral("x"));
}

// A row walk reads each row as a recordset over the same query reads it: Null apart from the empty text, numbers,
// texts of any alphabet and bytes, with the recordset's errors.
TEST_F(RecordsetTest, ARowWalkReadsWhatTheRecordsetReads)
{
    // The null QString is stored as Null and the one after it as empty text. The last name has a
    // letter outside the basic plane, which takes two UTF-16 units.
    addRow(db, "Items", {{"NAME", QString()}, {"AMOUNT", -2.25}});
    addRow(db, "Items", {{"NAME", ""}, {"AMOUNT", 1e20}});
    addRow(db, "Items", {{"NAME", QStringLiteral("山田 MÜLLER Škoda \U0001D49C")}, {"AMOUNT", 0}});
    // The product passes 32 bits from the first row on (2 * 3000000000 = 6000000000). The CASE
    // column changes its kind from row to row: Null for amounts up to 1, text above.
    const QString sql = QStringLiteral("SELECT ID, NAME, AMOUNT, ID * 3000000000, CAST(NAME AS BLOB), NULL, "
                                       "CASE WHEN AMOUNT > 1 THEN NAME END FROM Items WHERE ID > ? ORDER BY ID DESC");
    dao::Recordset rs = open(sql, dao::RecordsetType::Snapshot, {1});
    int rows = 0;
    DAO_ASSERT_OK(db.forEachRow(sql, {1}, [&](const dao::RowView& row) {
        // A fatal assertion leaves only this callback, and the walk goes on with the next row.
        // Such a row is not counted, so the total of 5 below fails as well.
        ASSERT_FALSE(rs.eof());
        ASSERT_EQ(row.columnCount(), rs.fieldCount());
        for (int i = 0; i < row.columnCount(); ++i) {
            const QVariant want = rs.value(i).valueOr(QVariant());
            const QVariant got = row.value(i);
            // Compared apart from the value, since Qt treats a null QString and an empty one as
            // equal.
            EXPECT_EQ(got.isNull(), want.isNull()) << rows << ":" << i;
            EXPECT_EQ(row.isNull(i), want.isNull()) << rows << ":" << i;
            EXPECT_EQ(got, want) << rows << ":" << i;
            EXPECT_EQ(row.text(i), want.isNull() ? QString() : want.toString()) << rows << ":" << i;
            EXPECT_EQ(row.text(i).isNull(), want.isNull()) << rows << ":" << i;
            EXPECT_EQ(row.integer(i), want.toLongLong()) << rows << ":" << i;
        }
        EXPECT_TRUE(row.isNull(row.columnCount())) << "a column outside the row reads as Null";
        ++rows;
        (void)rs.moveNext();
    }));
    // Ids 6 down to 2 are five rows, and the recordset ends together with the walk.
    EXPECT_EQ(rows, 5);
    EXPECT_TRUE(rs.eof());

    DAO_EXPECT_ERROR(db.forEachRow("SELECT * FROM Items WHERE ID = ?", {}, [](const dao::RowView&) {}),
                     dao::Err::TooFewParameters);
    DAO_EXPECT_ERROR(db.forEachRow("SELECT * FROM Items", {1}, [](const dao::RowView&) {}), dao::Err::InvalidArgument);
    DAO_EXPECT_ERROR(db.forEachRow("DELETE FROM Items", {}, [](const dao::RowView&) {}), dao::Err::InvalidOperation);
    const dao::Result<dao::Recordset> missing = db.openRecordset("SELECT * FROM Nowhere");
    ASSERT_FALSE(missing.ok());
    // The number is taken from the recordset's own failure, so the two ways must agree whatever it
    // is.
    DAO_EXPECT_ERROR(db.forEachRow("SELECT * FROM Nowhere", {}, [](const dao::RowView&) {}), missing.error().number);
    EXPECT_EQ(names().size(), 6) << "nothing deleted";
    DAO_ASSERT_OK(db.close());
    DAO_EXPECT_ERROR(db.forEachRow("SELECT * FROM Items", {}, [](const dao::RowView&) {}), dao::Err::ObjectInvalid);
}

// Rows read straight into lists hold what a Snapshot recordset of the same source holds, under the names it gives:
// typed fields (dates, yes/no, money), Null apart from the empty text, expressions, a bare table name, two joined
// columns of one name; with the recordset's errors.
TEST_F(RecordsetTest, RowsReadIntoListsAreThoseOfASnapshot)
{
    dao::TableDef typed = db.createTableDef(QStringLiteral("Typed"));
    DAO_ASSERT_OK(typed.appendField(counterField(QStringLiteral("ID"))));
    DAO_ASSERT_OK(typed.appendField(textField(QStringLiteral("NAME"), 40)));
    DAO_ASSERT_OK(typed.appendField(numberField(QStringLiteral("DUE"), dao::DataType::Date)));
    DAO_ASSERT_OK(typed.appendField(numberField(QStringLiteral("DONE"), dao::DataType::Boolean)));
    DAO_ASSERT_OK(typed.appendField(numberField(QStringLiteral("COST"), dao::DataType::Currency)));
    DAO_ASSERT_OK(typed.appendField(numberField(QStringLiteral("COUNT"), dao::DataType::Integer)));
    appendTable(db, typed);
    addRow(db, "Typed",
           {{"NAME", QString()},
            {"DUE", QDateTime(QDate(2003, 12, 17), QTime(9, 30))},
            {"DONE", true},
            {"COST", 12.5},
            {"COUNT", 7}});
    addRow(db, "Typed", {{"NAME", ""}, {"DONE", false}});
    addRow(db, "Typed", {{"NAME", QStringLiteral("山田 MÜLLER Škoda")}, {"COST", -0.25}});
    DAO_ASSERT_OK(db.execute("CREATE TABLE Other (ID INTEGER, NOTE TEXT)"));
    DAO_ASSERT_OK(db.execute("INSERT INTO Other VALUES (2, 'x'), (3, '')"));
    // Between them the sources give all three rows of Typed, two rows cut out by LIMIT and OFFSET,
    // two joined rows (ids 2 and 3) and no row at all; field names are expected even in the last
    // case.
    const std::pair<const char*, QVariantList> sources[] = {
        {"Typed", {}},
        {"[Typed]", {}},
        {"SELECT ID, NAME, DUE, DONE, COST, COUNT, COST * 2, CAST(NAME AS BLOB), NULL, ' ' AS PBUT FROM Typed WHERE "
         "ID > ? ORDER BY ID DESC",
         {0}},
        {"SELECT * FROM (SELECT * FROM Typed ORDER BY NAME) LIMIT 2 OFFSET 1", {}},
        {"SELECT * FROM Items JOIN Other ON Other.ID = Items.ID", {}},
        {"SELECT * FROM Typed WHERE ID > 100", {}},
    };
    for (const auto& [source, params] : sources) {
        dao::Recordset rs = open(source, dao::RecordsetType::Snapshot, params);
        QStringList fields;
        std::vector<QVariantList> rows;
        DAO_ASSERT_OK(db.readRows(source, params, fields, rows));
        QStringList expectedNames;
        for (int i = 0; i < rs.fieldCount(); ++i)
            expectedNames << rs.fieldName(i);
        EXPECT_EQ(fields, expectedNames) << source;
        ASSERT_EQ(int(rows.size()), rs.recordCount()) << source;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // moveFirst is called only when there is a row, as it fails on an empty recordset.
            ASSERT_TRUE(r == 0 ? rs.moveFirst().ok() : rs.moveNext().ok());
            ASSERT_EQ(rows[r].size(), rs.fieldCount()) << source;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QVariant want = rs.value(i).valueOr(QVariant());
                const QVariant& got = rows[r].at(i);
                // Types are compared on their own because QVariant equality converts between
                // numbers: an int 1 equals a double 1.0.
                EXPECT_EQ(got.metaType(), want.metaType()) << source << " " << r << ":" << i;
                EXPECT_EQ(got, want) << source << " " << r << ":" << i;
                EXPECT_EQ(got.isNull(), want.isNull()) << source << " " << r << ":" << i;
                EXPECT_EQ(got.toString().isNull(), want.toString().isNull()) << source << " " << r << ":" << i;
            }
        }
    }

    // Columns out of their table's order, in another case, one of them twice: each typed by its own field.
    {
        QStringList fields;
        std::vector<QVariantList> rows;
        DAO_ASSERT_OK(db.readRows("SELECT count, Due, name, cost, done, ID, due AS AGAIN FROM Typed WHERE ID = 1", {},
                                  fields, rows));
        ASSERT_EQ(rows.size(), std::size_t(1));
        const QDateTime due(QDate(2003, 12, 17), QTime(9, 30));
        // Due stands at places 1 and 6 and must be a date in both, although the second has the
        // alias AGAIN.
        EXPECT_EQ(rows[0], (QVariantList{7, due, QVariant(QString()), 12.5, true, 1, due}));
        EXPECT_EQ(rows[0][1].metaType(), QMetaType::fromType<QDateTime>());
        EXPECT_EQ(rows[0][4].metaType(), QMetaType::fromType<bool>());
        EXPECT_EQ(rows[0][6].metaType(), QMetaType::fromType<QDateTime>());
    }

    // Shared by the failing reads below to show that none of them puts anything into the lists.
    QStringList fields;
    std::vector<QVariantList> rows;
    DAO_EXPECT_ERROR(db.readRows("SELECT * FROM Items WHERE ID = ?", {}, fields, rows), dao::Err::TooFewParameters);
    DAO_EXPECT_ERROR(db.readRows("SELECT * FROM Items", {1}, fields, rows), dao::Err::InvalidArgument);
    DAO_EXPECT_ERROR(db.readRows("DELETE FROM Items", {}, fields, rows), dao::Err::InvalidOperation);
    DAO_EXPECT_ERROR(db.readRows("Nowhere", {}, fields, rows), dao::Err::TableNotFound);
    EXPECT_TRUE(rows.empty());
    // A failure after some rows were read (an overflow at the third) leaves what was there before.
    DAO_ASSERT_OK(db.readRows("SELECT NAME FROM Items WHERE ID = 1", {}, fields, rows));
    // The number is the smallest 64-bit integer, whose absolute value does not fit, so abs fails.
    // CASE holds it back until id 3, when two rows have already been read; fields and rows must
    // still be those of the read before.
    EXPECT_FALSE(
        db.readRows("SELECT ID, CASE WHEN ID = 3 THEN abs(-9223372036854775807 - 1) END FROM Items ORDER BY ID", {},
                    fields, rows)
            .ok());
    EXPECT_EQ(fields, QStringList{"NAME"});
    ASSERT_EQ(rows.size(), std::size_t(1));
    EXPECT_EQ(rows[0], QVariantList{"one"});
    EXPECT_EQ(names().size(), 3) << "nothing deleted";
    DAO_ASSERT_OK(db.close());
    DAO_EXPECT_ERROR(db.readRows("SELECT * FROM Items", {}, fields, rows), dao::Err::ObjectInvalid);
}

// A walk reads each page once: while it runs, walks within it too, the page cache is small; after it, the cache has
// its size again.
TEST_F(RecordsetTest, ARowWalkHoldsThePageCacheSmallOnlyWhileItRuns)
{
    // Asks through a recordset and not through a row walk, since a walk would change the very
    // setting being measured.
    const auto cacheSize = [this] {
        return open("PRAGMA cache_size", dao::RecordsetType::Snapshot).value(0).valueOr(QVariant()).toLongLong();
    };
    QList<qint64> during;
    DAO_ASSERT_OK(db.forEachRow("SELECT ID FROM Items", {}, [&](const dao::RowView&) {
        // The inner walk has ended by the time the size is taken. It must not bring back the large
        // cache while the outer one is still running.
        EXPECT_TRUE(db.forEachRow("SELECT ID FROM Items", {}, [](const dao::RowView&) {}).ok());
        during << cacheSize();
    }));
    // One entry for each of the three rows. SQLite reads a negative cache_size as KiB, so this is
    // 1 MiB during the walk against 32 MiB (-32768) outside it.
    EXPECT_EQ(during, QList<qint64>({-1024, -1024, -1024}));
    EXPECT_EQ(cacheSize(), -32768);
    // A walk that fails must leave the size as it found it, too.
    EXPECT_FALSE(db.forEachRow("SELECT * FROM Nowhere", {}, [](const dao::RowView&) {}).ok());
    EXPECT_EQ(cacheSize(), -32768);
    // A size the connection's owner chose comes back as it was.
    DAO_ASSERT_OK(db.execute("PRAGMA cache_size=-8192"));
    DAO_ASSERT_OK(db.forEachRow("SELECT ID FROM Items", {}, [](const dao::RowView&) {}));
    EXPECT_EQ(cacheSize(), -8192);
}

} // namespace
