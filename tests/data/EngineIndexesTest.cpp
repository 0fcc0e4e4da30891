/*
 * Checks that the extra indexes, whose names begin with "engine", are present after a database
 * file is created, rebuilt, repaired or compacted, and that table definitions do not list them.
 * The expected names come from data::engineIndexes for the kind of file, and the names found come
 * from SQLite's own schema table; both lists are sorted and then compared whole. Where a test
 * changes a file by hand, the database handle lives in a helper or a block of its own, so it is
 * gone before the next operation opens the file.
 */
#include "data/EngineIndexes.h"

#include "SeedTestFiles.h"
#include "data/CreateDatabase.h"
#include "data/DatabaseRegister.h"
#include "data/RepairCompact.h"
#include "data/TableCreator.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using data::DatabaseFile;

class EngineIndexesTest : public seedtest::SeedTest
{
protected:
    // Asks sqlite_schema because the table definitions leave these indexes out. A file that does
    // not open is recorded as a failure; a query that fails just gives an empty list, which then
    // differs from the names the caller expects.
    QStringList engineIndexNames(const QString& path) const
    {
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path);
        if (!db) {
            ADD_FAILURE() << db.error().description.toStdString();
            return {};
        }
        dao::Result<dao::Recordset> rs =
            db->openRecordset(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND name LIKE "
                                             "'engine%' ORDER BY name"),
                              dao::RecordsetType::Snapshot);
        QStringList names;
        // rs is tested first, so a failed or empty recordset is neither moved nor read. A failed
        // moveNext ends the loop instead of reading the same row again.
        for (bool more = rs && rs->recordCount() > 0 && rs->moveFirst().ok(); more && !rs->eof();
             more = rs->moveNext().ok())
            names << rs->get(QStringLiteral("name")).toString();
        return names;
    }

    // Sorted to match the ORDER BY in engineIndexNames, since the lists are compared place by
    // place.
    static QStringList expectedNames(DatabaseFile file = DatabaseFile::Main)
    {
        QStringList names;
        // The name is handed over with its length, so it need not end in a zero byte.
        for (const data::EngineIndexSpec& index : data::engineIndexes(file))
            names << QString::fromLatin1(index.name.data(), qsizetype(index.name.size()));
        names.sort();
        return names;
    }

    QString zelto() const { return pathOf(DatabaseFile::Main); }

    // Puts an APPOINTMENTS table of an older build in place (no IDNUM field), with a row, so the next rebuild
    // replaces the table instead of keeping it.
    void makeAppointmentsOld() const
    {
        // An ASSERT in this helper leaves only the helper; the calling test goes on with the
        // failure recorded.
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(zelto());
        ASSERT_TRUE(db.ok());
        dao::Result<dao::TableDefs> defs = db->tableDefs();
        ASSERT_TRUE(defs.ok());
        // The present table must go before another of the same name can be added. SQLite drops its
        // indexes with it, the engine ones included.
        ASSERT_TRUE(defs->remove(QStringLiteral("APPOINTMENTS")).ok());
        // The old table is derived from the current definition, so the missing IDNUM is the one
        // difference the rebuild can find in its fields.
        dao::Result<dao::TableDef> current = data::createTableDef(
            *data::findTable(data::fileSchema(DatabaseFile::Main), "APPOINTMENTS"), [] { return false; });
        ASSERT_TRUE(current.ok());
        dao::TableDef old(QStringLiteral("APPOINTMENTS"));
        for (const dao::Field& field : current->fields()) {
            if (field.name() != QLatin1String("IDNUM")) {
                ASSERT_TRUE(old.appendField(field).ok());
            }
        }
        // These are the definition's ordinary indexes; the engine ones are not among them, so the
        // old table is left without those.
        for (const dao::Index& index : current->indexes())
            ASSERT_TRUE(old.appendIndex(index).ok());
        ASSERT_TRUE(defs->append(old).ok());
        // The row shows later whether the data is carried over when the table is replaced.
        ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO [APPOINTMENTS] ([DATE],[APPOINTMENT]) VALUES (?,?)"),
                                {QDate(2024, 5, 1), QStringLiteral("Dentist")})
                        .ok());
    }

    void rebuild() const
    {
        data::RebuildOptions options;
        options.testMode = [] { return false; };
        // Rebuilt is demanded, so a run that did nothing cannot pass for one in which the indexes
        // survived.
        ASSERT_EQ(data::CreateDatabase(data::databaseFileSpec(DatabaseFile::Main), zelto(), 290, options),
                  data::RebuildResult::Rebuilt);
    }
};

TEST_F(EngineIndexesTest, ANewFileHasThemAndNoTableDefinitionListsThem)
{
    createFile(DatabaseFile::Main);
    // An empty specification would match a file without such indexes and prove nothing.
    ASSERT_FALSE(expectedNames().isEmpty());
    EXPECT_EQ(engineIndexNames(zelto()), expectedNames());

    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(zelto());
    ASSERT_TRUE(db.ok());
    for (const char* table : {"APPOINTMENTS", "BILLS", "EVENTS"}) {
        dao::Result<dao::TableDef> def = db->tableDef(QString::fromLatin1(table));
        ASSERT_TRUE(def.ok()) << table;
        const data::TableSpec* spec = data::findTable(data::fileSchema(DatabaseFile::Main), table);
        // The exact count catches an extra index even if its name does not begin with "engine".
        ASSERT_EQ(def->indexes().size(), qsizetype(spec->indexes.size())) << table;
        for (const dao::Index& index : def->indexes())
            EXPECT_FALSE(index.name().startsWith(QLatin1String("engine"))) << table;
    }
}

TEST_F(EngineIndexesTest, TheySurviveARebuildThatKeepsOrReplacesTheTables)
{
    createFile(DatabaseFile::Main);
    // This rebuild finds the tables as they should be and keeps them; the one below finds
    // APPOINTMENTS without IDNUM and replaces it.
    rebuild();
    EXPECT_EQ(engineIndexNames(zelto()), expectedNames()) << "tables kept";

    makeAppointmentsOld();
    // The index must be missing at this point, so that finding it afterwards means the rebuild
    // made it.
    ASSERT_FALSE(engineIndexNames(zelto()).contains(QStringLiteral("engine_APPOINTMENTS_DATE")));
    rebuild();
    EXPECT_EQ(engineIndexNames(zelto()), expectedNames()) << "APPOINTMENTS replaced";
    EXPECT_EQ(rowsOf(DatabaseFile::Main, QStringLiteral("SELECT [APPOINTMENT] FROM [APPOINTMENTS]")).size(), 1);
}

TEST_F(EngineIndexesTest, TheySurviveRepairAndCompaction)
{
    createFile(DatabaseFile::Main);
    data::RepairAndCompactDatabase(zelto(), home());
    EXPECT_EQ(engineIndexNames(zelto()), expectedNames());

    const QString copy = homeFile("COPY.MDB");
    // Compaction writes a second file, so the indexes have to exist there too; the check reads the
    // copy and not the source.
    ASSERT_TRUE(dao::Engine::instance().compactDatabase(zelto(), copy).ok());
    EXPECT_EQ(engineIndexNames(copy), expectedNames());
}

TEST_F(EngineIndexesTest, AFileFromBeforeGetsThemOnceAndAMissingTableIsSkipped)
{
    createFile(DatabaseFile::Main);
    {
        // The block ends the handle's life before CreateEngineIndexes opens the file by its path.
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(zelto());
        ASSERT_TRUE(db.ok());
        // Dropping the indexes turns a new file into one from before they existed. BILLS is
        // removed as well, which leaves some specified indexes without a table.
        for (const QString& name : expectedNames())
            ASSERT_TRUE(db->execute(QStringLiteral("DROP INDEX [%1]").arg(name)).ok());
        dao::Result<dao::TableDefs> defs = db->tableDefs();
        ASSERT_TRUE(defs.ok() && defs->remove(QStringLiteral("BILLS")).ok());
    }
    ASSERT_TRUE(data::CreateEngineIndexes(zelto(), DatabaseFile::Main).ok());
    QStringList withoutBills = expectedNames();
    // Indexes on the missing table are passed over, and the call still reports success.
    withoutBills.removeIf([](const QString& name) { return name.contains(QLatin1String("BILLS")); });
    EXPECT_EQ(engineIndexNames(zelto()), withoutBills);
    EXPECT_TRUE(data::CreateEngineIndexes(zelto(), DatabaseFile::Main).ok()) << "all there: nothing to do";
}

TEST_F(EngineIndexesTest, TheAccountsFileHasTheReportAndInvoiceIndexes)
{
    createFile(DatabaseFile::Accounts);
    const QString accounts = pathOf(DatabaseFile::Accounts);
    // The names are written out so that a change in the specification shows here; the comparison
    // after it ties the two together. Keep the list in the query's byte order, where capitals come
    // first: engine_Income before engine_tblInvoiceDetails.
    EXPECT_EQ(engineIndexNames(accounts),
              (QStringList{QStringLiteral("engine_Bill_account_paid"), QStringLiteral("engine_Bill_date"),
                           QStringLiteral("engine_Income_date"), QStringLiteral("engine_Income_invoice"),
                           QStringLiteral("engine_tblInvoiceDetails_carrier"),
                           QStringLiteral("engine_tblInvoiceDetails_message"),
                           QStringLiteral("engine_tblInvoiceDetails_number"),
                           QStringLiteral("engine_tblInvoiceTransactions_number")}));
    EXPECT_EQ(engineIndexNames(accounts), expectedNames(DatabaseFile::Accounts));
}

} // namespace

namespace {

TEST_F(EngineIndexesTest, TheRecipeFileIndexesItsIngredientListsAlsoWhenMadeBefore)
{
    createFile(DatabaseFile::Recipe);
    const QString recipes = pathOf(DatabaseFile::Recipe);
    const QStringList names{"engine_Ingredients_AMOUNT", "engine_Ingredients_ID", "engine_Ingredients_INGREDIENT",
                            "engine_Ingredients_MEASURE", "engine_RECIPE_CATEGORY_TITLE"};
    EXPECT_EQ(engineIndexNames(recipes), names);
    {
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(recipes);
        ASSERT_TRUE(db.ok());
        // Without its indexes the file stands for one made earlier, and the call below must bring
        // back all five.
        for (const QString& name : names)
            ASSERT_TRUE(db->execute(QStringLiteral("DROP INDEX [%1]").arg(name)).ok());
    }
    ASSERT_TRUE(data::CreateEngineIndexes(recipes, DatabaseFile::Recipe).ok());
    EXPECT_EQ(engineIndexNames(recipes), names);
}

} // namespace
