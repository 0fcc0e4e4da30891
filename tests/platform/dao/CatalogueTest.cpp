/*
 * Checks how table definitions are stored in a database file and read back, and how the table
 * collection keeps in step with the file. Tests create a new file through the fixture, change it
 * through the collection, the database object or plain SQL, and then read it again from the same
 * connection or after reopening. Refused calls are compared by error number, and several are
 * followed by a look that nothing was left behind. A collection taken earlier is refreshed before
 * it is searched for tables that came in through another one.
 */
#include "DaoFixture.h"

using namespace daotest;
using dao::DataType;

namespace {

// One field of every kind, with every compared property set somewhere, and two indexes.
dao::TableDef everyKind()
{
    dao::TableDef def(QStringLiteral("Everything"));
    const auto add = [&def](dao::Field f) {
        EXPECT_TRUE(def.appendField(std::move(f)).ok()) << f.name().toStdString();
    };
    add(counterField(QStringLiteral("ID")));
    add(dao::Field(QStringLiteral("Flag"), DataType::Boolean));
    add(dao::Field(QStringLiteral("Small"), DataType::Byte));
    add(numberField(QStringLiteral("Count"), DataType::Integer));
    dao::Field total = numberField(QStringLiteral("Total"), DataType::Long);
    total.setRequired(true);
    add(total);
    add(numberField(QStringLiteral("Price"), DataType::Currency));
    add(dao::Field(QStringLiteral("Ratio"), DataType::Single));
    add(numberField(QStringLiteral("Amount"), DataType::Double));
    add(dao::Field(QStringLiteral("When"), DataType::Date));
    add(textField(QStringLiteral("Name"), 20));
    dao::Field notes(QStringLiteral("Notes"), DataType::Memo);
    notes.setAllowZeroLength(true);
    add(notes);
    dao::Field code(QStringLiteral("Code"), DataType::Text, 5);
    // The quotes belong to the stored text: the default is the four characters "AB" with both
    // marks, and they must survive storage.
    code.setDefaultValue(QStringLiteral("\"AB\""));
    code.setValidationRule(QStringLiteral("Len([Code]) > 1"));
    code.setValidationText(QStringLiteral("Two letters at least"));
    add(code);
    add(dao::Field(QStringLiteral("Picture"), DataType::LongBinary));
    add(dao::Field(QStringLiteral("Key"), DataType::Binary, 16));

    EXPECT_TRUE(def.appendIndex(primaryKey(QStringLiteral("ID"))).ok());
    // Two fields, Name descending and then Code, so that direction and field order are compared as
    // well as the flag for nulls.
    dao::Index byName(QStringLiteral("ByName"));
    byName.setIgnoreNulls(true);
    EXPECT_TRUE(byName.appendField(QStringLiteral("Name"), true).ok());
    EXPECT_TRUE(byName.appendField(QStringLiteral("Code")).ok());
    EXPECT_TRUE(def.appendIndex(byName).ok());
    return def;
}

class Catalogue : public DaoTest
{
};

// Through the collection or straight into the database, without the collection.
TEST_F(Catalogue, DefinitionReadsBackIdenticalInANewConnection)
{
    const dao::TableDef def = everyKind();
    for (const bool throughCollection : {true, false}) {
        SCOPED_TRACE(throughCollection ? "TableDefs::append" : "Database::appendTableDef");
        // A file for each round, so the second append does not meet the table of the first.
        const QString name = throughCollection ? "A.MDB" : "B.MDB";
        {
            // This object goes out of scope before the file is opened again below, so the
            // definition has to come from the file and not from memory.
            dao::Database db = create(name);
            if (throughCollection) {
                appendTable(db, def);
            } else {
                DAO_ASSERT_OK(db.appendTableDef(def));
                DAO_EXPECT_ERROR(db.appendTableDef(def), dao::Err::TableExists);
                // A definition without fields is refused, and the last check of the round shows
                // that the refusal left no entry.
                DAO_EXPECT_ERROR(db.appendTableDef(dao::TableDef("Empty")), dao::Err::InvalidArgument);
            }
        }
        dao::Database db = open(name);
        // The lookup ignores letter case, while name() gives back the spelling used when the table
        // was made.
        dao::Result<dao::TableDef> back = db.tableDef(QStringLiteral("everything"));
        DAO_ASSERT_OK(back);
        EXPECT_EQ(back->name(), QStringLiteral("Everything"));
        EXPECT_EQ(back->attributes(), 0);
        ASSERT_EQ(back->fields().size(), def.fields().size());
        // Going field by field lets a mismatch name the field; the comparison of whole definitions
        // further down could not tell which one differs.
        for (int i = 0; i < def.fields().size(); ++i)
            EXPECT_EQ(back->fields().at(i), def.fields().at(i)) << def.fields().at(i).name().toStdString();
        EXPECT_EQ(back->indexes(), def.indexes());
        EXPECT_EQ(*back, def);
        DAO_EXPECT_ERROR(db.tableDef(QStringLiteral("Empty")), dao::Err::ItemNotFound);
    }
}

TEST_F(Catalogue, CollectionOrderLookupsAndSystemTables)
{
    dao::Database db = create("A.MDB");
    appendTable(db, simpleTable("zebra"));
    appendTable(db, simpleTable("Apple"));
    // Made by plain SQL and not through the collection, yet it must be listed as an ordinary
    // table.
    DAO_ASSERT_OK(db.execute("CREATE TABLE [Database Info] ([Version] INTEGER)"));

    dao::Result<dao::TableDefs> defs = db.tableDefs();
    DAO_ASSERT_OK(defs);
    QStringList plain, system;
    for (const dao::TableDef& t : *defs)
        (t.attributes() == 0 ? plain : system) << t.name();
    // The order is by name and not by creation: zebra was made first and comes last.
    EXPECT_EQ(plain, (QStringList{"Apple", "Database Info", "zebra"}));
    EXPECT_TRUE(system.contains("MSysDaoTables"));
    // SQLite makes this table itself once a table uses AUTOINCREMENT, which here comes from the
    // counter fields of the two simple tables.
    EXPECT_TRUE(system.contains("sqlite_sequence"));
    for (const dao::TableDef& t : *defs) {
        if (system.contains(t.name())) {
            EXPECT_EQ(t.attributes(), dao::TableAttr::SystemObject) << t.name().toStdString();
        }
    }

    ASSERT_NE(defs->find("ZEBRA"), nullptr);
    EXPECT_EQ(defs->find("ZEBRA")->name(), QStringLiteral("zebra"));
    DAO_EXPECT_ERROR(defs->item("Missing"), dao::Err::ItemNotFound);
    // Names clash without regard to case, so APPLE is refused while Apple exists.
    DAO_EXPECT_ERROR(defs->append(simpleTable("APPLE")), dao::Err::TableExists);
    // System tables are listed but cannot be removed through the collection.
    DAO_EXPECT_ERROR(defs->remove("MSysDaoTables"), dao::Err::InvalidOperation);
    DAO_EXPECT_ERROR(defs->remove("Missing"), dao::Err::ItemNotFound);
    DAO_ASSERT_OK(defs->remove("apple"));
    // The removal has to show in the collection already held, with no refresh, and in the
    // database, where opening the table now fails.
    EXPECT_EQ(defs->find("Apple"), nullptr);
    DAO_EXPECT_ERROR(db.openRecordset("Apple"), dao::Err::TableNotFound);
}

TEST_F(Catalogue, RawSqlTableIsDescribedFromItsColumns)
{
    dao::Database db = create("A.MDB");
    DAO_ASSERT_OK(db.execute("CREATE TABLE [Database Info] ([Version] INTEGER)"));
    DAO_ASSERT_OK(db.execute("CREATE TABLE Raw (Id INTEGER PRIMARY KEY AUTOINCREMENT, Label TEXT(30) NOT NULL, "
                             "Note TEXT, Flag BIT, Price CURRENCY, Stamp DATETIME DEFAULT 'x')"));
    DAO_ASSERT_OK(db.execute("CREATE UNIQUE INDEX RawLabel ON Raw (Label DESC)"));

    dao::Result<dao::TableDef> info = db.tableDef("DATABASE INFO");
    DAO_ASSERT_OK(info);
    ASSERT_EQ(info->fields().size(), 1);
    EXPECT_EQ(info->fields().front().name(), QStringLiteral("Version"));
    EXPECT_EQ(info->fields().front().type(), DataType::Long);

    dao::Result<dao::TableDef> raw = db.tableDef("Raw");
    DAO_ASSERT_OK(raw);
    struct Expect
    {
        const char* name;
        DataType type;
        int size;
        bool required;
    };
    // TEXT(30) gives Text of size 30, but TEXT without a length gives Memo with size 0. NOT NULL
    // becomes the required property. The other sizes are fixed by the type, such as 1 for Boolean
    // and 8 for Date.
    const Expect expected[] = {{"Id", DataType::Long, 4, false},        {"Label", DataType::Text, 30, true},
                               {"Note", DataType::Memo, 0, false},      {"Flag", DataType::Boolean, 1, false},
                               {"Price", DataType::Currency, 8, false}, {"Stamp", DataType::Date, 8, false}};
    ASSERT_EQ(raw->fields().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const dao::Field& f = raw->fields().at(static_cast<int>(i));
        EXPECT_EQ(f.name(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(f.type(), expected[i].type) << expected[i].name;
        EXPECT_EQ(f.size(), expected[i].size) << expected[i].name;
        EXPECT_EQ(f.required(), expected[i].required) << expected[i].name;
    }
    EXPECT_TRUE(raw->fields().front().isCounter());
    // The default comes back as SQL text, so the single quotes are part of it.
    EXPECT_EQ(raw->fields().at(5).defaultValue(), QStringLiteral("'x'"));
    // An INTEGER PRIMARY KEY is the row id itself in SQLite and has no index of its own, which
    // leaves RawLabel as the one index.
    ASSERT_EQ(raw->indexes().size(), 1);
    EXPECT_TRUE(raw->indexes().front().unique());
    // The true means descending, taken from DESC in the statement.
    EXPECT_EQ(raw->indexes().front().fields(), (QList<dao::IndexField>{{"Label", true}}));
}

// Goes through a whole exchange: the table is renamed away, a new one is made under its name, then
// the new one is dropped and the old one gets its name back.
TEST_F(Catalogue, SetAsideRenameKeepsRowsCounterAndIndexes)
{
    dao::Database db = create("A.MDB");
    dao::TableDef def = simpleTable("SUBJECTS");
    dao::Index unique(QStringLiteral("SUBJECT"));
    unique.setUnique(true);
    ASSERT_TRUE(unique.appendField("NAME").ok());
    ASSERT_TRUE(def.appendIndex(unique).ok());
    appendTable(db, def);
    EXPECT_EQ(addRow(db, "SUBJECTS", {{"NAME", "Birthday"}}), 1);
    EXPECT_EQ(addRow(db, "SUBJECTS", {{"NAME", "Holiday"}}), 2);

    dao::Result<dao::TableDefs> defs = db.tableDefs();
    DAO_ASSERT_OK(defs);
    DAO_ASSERT_OK(defs->rename("SUBJECTS", "$$SUBJECTS"));
    // The new definition comes in while the old table still owns its indexes.
    appendTable(db, def);
    // appendTable worked through a collection of its own, so this one is read anew before it is
    // searched.
    DAO_ASSERT_OK(defs->refresh());
    ASSERT_NE(defs->find("$$SUBJECTS"), nullptr);
    // SQLite wants index names unique in the whole file, yet both tables now have indexes called
    // PrimaryKey and SUBJECT. The names seen through the definition must be the plain ones all the
    // same.
    EXPECT_EQ(defs->find("$$SUBJECTS")->indexes(), def.indexes());
    DAO_ASSERT_OK(defs->remove("SUBJECTS"));
    DAO_ASSERT_OK(defs->rename("$$SUBJECTS", "SUBJECTS"));

    dao::Result<dao::Recordset> rs = db.openRecordset("SELECT NAME FROM SUBJECTS ORDER BY ID");
    DAO_ASSERT_OK(rs);
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->get("name").toString(), QStringLiteral("Birthday"));
    // The counter goes on at 3 after two rows, so it has followed the table through both renames.
    EXPECT_EQ(addRow(db, "SUBJECTS", {{"NAME", "Anniversary"}}), 3);
    // HOLIDAY clashes with the stored Holiday: the unique index compares without case and still
    // guards the table after the renames.
    DAO_EXPECT_ERROR(db.execute("INSERT INTO SUBJECTS (NAME) VALUES ('HOLIDAY')"), dao::Err::DuplicateKey);
}

TEST_F(Catalogue, IndexNamesArePerTable)
{
    dao::Database db = create("A.MDB");
    for (const char* table : {"APPOINTMENTS", "EVENTS", "SUBJECTS", "MESSAGES"})
        appendTable(db, simpleTable(table));
    dao::Result<dao::TableDefs> defs = db.tableDefs();
    DAO_ASSERT_OK(defs);
    for (const char* table : {"APPOINTMENTS", "EVENTS", "SUBJECTS", "MESSAGES"}) {
        ASSERT_NE(defs->find(table), nullptr);
        // Made as PrimaryKey and found in lower case, while four tables hold an index of that name
        // at once.
        EXPECT_NE(defs->find(table)->findIndex("primarykey"), nullptr) << table;
    }
}

TEST_F(Catalogue, RenameCases)
{
    dao::Database db = create("A.MDB");
    appendTable(db, simpleTable("Notes"));
    appendTable(db, simpleTable("Other"));
    dao::Result<dao::TableDefs> defs = db.tableDefs();
    DAO_ASSERT_OK(defs);
    // A change of case alone must pass, so the table may not count as a clash with itself.
    DAO_ASSERT_OK(defs->rename("notes", "NOTES"));
    EXPECT_EQ(defs->find("notes")->name(), QStringLiteral("NOTES"));
    DAO_EXPECT_ERROR(defs->rename("NOTES", "other"), dao::Err::TableExists);
    DAO_EXPECT_ERROR(defs->rename("Missing", "X"), dao::Err::ItemNotFound);
    DAO_EXPECT_ERROR(defs->rename("NOTES", "a.b"), dao::Err::InvalidName);
    // After three refused renames the table still has its name and its three fields.
    EXPECT_EQ(defs->find("NOTES")->fields().size(), 3);
}

// One collection used through a run of changes, as the rebuild uses it, reads like a fresh one after each.
TEST_F(Catalogue, CollectionFollowsEachChange)
{
    dao::Database db = create("A.MDB");
    dao::Result<dao::TableDefs> defs = db.tableDefs();
    DAO_ASSERT_OK(defs);
    // An entry such as "Zeta:3" joins name and field count, so one list comparison covers order,
    // spelling and number of fields.
    const auto names = [](const dao::TableDefs& collection) {
        QStringList list;
        for (const dao::TableDef& def : collection)
            list << def.name() + u':' + QString::number(def.fields().size());
        return list;
    };
    // Compares the long-lived collection with one read at this moment. A failed ASSERT_TRUE leaves
    // this lambda and not the test around it.
    const auto matchesFresh = [&] {
        dao::Result<dao::TableDefs> fresh = db.tableDefs();
        ASSERT_TRUE(fresh.ok());
        EXPECT_EQ(names(*defs), names(*fresh));
    };
    DAO_ASSERT_OK(defs->append(simpleTable("Zeta")));
    DAO_ASSERT_OK(defs->append(simpleTable("alpha")));
    matchesFresh();
    // The rename frees the name; without it the next append would be refused because the table
    // exists. Afterwards the old and the new table stand side by side.
    DAO_ASSERT_OK(defs->rename("Zeta", "$$Zeta"));
    DAO_ASSERT_OK(defs->append(simpleTable("Zeta")));
    matchesFresh();
    DAO_ASSERT_OK(defs->remove("$$zeta"));
    DAO_ASSERT_OK(defs->rename("ALPHA", "Beta"));
    matchesFresh();
    EXPECT_NE(defs->find("beta"), nullptr);
    EXPECT_NE(defs->find("zeta"), nullptr);
    EXPECT_EQ(defs->find("alpha"), nullptr);
    EXPECT_EQ(defs->find("$$Zeta"), nullptr);
}

TEST_F(Catalogue, AppendRefusesBrokenDefinitionsAndLeavesNothing)
{
    dao::Database db = create("A.MDB");
    dao::TableDef badIndex = simpleTable("T");
    dao::Index idx(QStringLiteral("ByMissing"));
    // An index may name a field the definition lacks. That is not checked while the definition is
    // put together, but when it is appended to the database.
    ASSERT_TRUE(idx.appendField("NOPE").ok());
    ASSERT_TRUE(badIndex.appendIndex(idx).ok());
    dao::Result<dao::TableDefs> defs = db.tableDefs();
    DAO_ASSERT_OK(defs);
    DAO_EXPECT_ERROR(defs->append(badIndex), dao::Err::ItemNotFound);
    DAO_EXPECT_ERROR(defs->append(dao::TableDef("Empty")), dao::Err::InvalidArgument);
    EXPECT_EQ(defs->find("T"), nullptr);

    // A refused append inside a transaction leaves the transaction usable and adds nothing.
    DAO_ASSERT_OK(db.beginTrans());
    // The refused append has to undo its own work and leave the outer transaction open, or adding
    // Kept and committing would fail.
    DAO_EXPECT_ERROR(defs->append(badIndex), dao::Err::ItemNotFound);
    appendTable(db, simpleTable("Kept"));
    DAO_ASSERT_OK(db.commitTrans());
    // Reads the tables from the database again, so the two checks below concern what was
    // committed.
    DAO_ASSERT_OK(defs->refresh());
    EXPECT_NE(defs->find("Kept"), nullptr);
    EXPECT_EQ(defs->find("T"), nullptr);
}

TEST_F(Catalogue, RolledBackAppendIsForgotten)
{
    dao::Database db = create("A.MDB");
    DAO_ASSERT_OK(db.beginTrans());
    appendTable(db, simpleTable("Gone"));
    DAO_ASSERT_OK(db.rollback());
    DAO_EXPECT_ERROR(db.tableDef("Gone"), dao::Err::ItemNotFound);
    // A later transaction that commits must not bring the rolled back table into view again, so
    // Gone is looked up a second time after it.
    DAO_ASSERT_OK(db.beginTrans());
    appendTable(db, simpleTable("Other"));
    DAO_ASSERT_OK(db.commitTrans());
    DAO_EXPECT_ERROR(db.tableDef("Gone"), dao::Err::ItemNotFound);
    DAO_ASSERT_OK(db.tableDef("Other"));
}

// A field added to a table that has rows: the rows take its default, a new connection reads it as made, and a
// rolled back addition leaves the table as it was.
TEST_F(Catalogue, AFieldAddedToATableWithRowsReadsBackAsMade)
{
    {
        dao::Database db = create("A.MDB");
        appendTable(db, simpleTable("Rounds"));
        // The row is there before the field, so the field has to be added to a table that already
        // holds data.
        DAO_ASSERT_OK(db.execute("INSERT INTO [Rounds] ([Name]) VALUES ('Kim')"));
        dao::Field link = numberField(QStringLiteral("IDNUM"), DataType::Long);
        DAO_ASSERT_OK(db.beginTrans());
        DAO_ASSERT_OK(db.appendField("rounds", link));
        DAO_ASSERT_OK(db.rollback());
        EXPECT_EQ(db.tableDef("Rounds")->findField("IDNUM"), nullptr);
        // The same field can be added now because the rollback took it away; if the database still
        // remembered it, this call would fail as a duplicate.
        DAO_ASSERT_OK(db.appendField("rounds", link));
        DAO_EXPECT_ERROR(db.appendField("Rounds", link), dao::Err::DuplicateObject);
        DAO_EXPECT_ERROR(db.appendField("Missing", link), dao::Err::ItemNotFound);
        // SQLite cannot add a primary key column to an existing table, and AUTOINCREMENT needs
        // one, so a counter is refused here.
        DAO_EXPECT_ERROR(db.appendField("Rounds", counterField(QStringLiteral("Key"))), dao::Err::InvalidArgument);
    }
    dao::Database db = open("A.MDB");
    dao::Result<dao::TableDef> back = db.tableDef("Rounds");
    DAO_ASSERT_OK(back);
    ASSERT_NE(back->findField("IDNUM"), nullptr);
    dao::Field made = numberField(QStringLiteral("IDNUM"), DataType::Long);
    // Positions count from zero: ID, NAME and AMOUNT have 0 to 2, so the added field is at 3. This
    // copy was never part of a table and has to be given its position by hand.
    made.setOrdinalPosition(3);
    EXPECT_EQ(back->fields().size(), 4);
    EXPECT_EQ(*back->findField("IDNUM"), made);
    dao::Result<dao::Recordset> rows = db.openRecordset("SELECT [IDNUM] FROM [Rounds]");
    DAO_ASSERT_OK(rows);
    EXPECT_EQ(rows->value(0).valueOr(QVariant()).toInt(), 0);
}

TEST_F(Catalogue, QueryDefsAndRelationsAreEmpty)
{
    dao::Database db = create("A.MDB");
    EXPECT_EQ(db.queryDefs().count(), 0);
    EXPECT_EQ(db.relations().count(), 0);
    // Removing from an empty collection is an error, as it is for an unknown table name, and not a
    // silent success.
    DAO_EXPECT_ERROR(db.queryDefs().remove("q"), dao::Err::ItemNotFound);
}

} // namespace
