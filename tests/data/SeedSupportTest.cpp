/*
 * Tests the helpers that seed new tables: running a group of writes in one transaction, adding a
 * row, and telling whether a query finds anything. Each test works on a freshly created Garden
 * file in a temporary home. The tests write through a database handle of their own and mostly
 * count rows through countOf, which opens the file again and so sees only what was committed.
 */
#include "data/SeedSupport.h"

#include "SeedTestFiles.h"

namespace {

using data::DatabaseFile;

class SeedSupportTest : public seedtest::SeedTest
{
protected:
    // The base class has to run first, because it fills in the path that createFile uses.
    void SetUp() override
    {
        SeedTest::SetUp();
        createFile(DatabaseFile::Garden);
    }

    // Each call opens a separate connection, which lets one test act as two programs. A failure is
    // recorded and yields an unopened database, since an ASSERT cannot be used in a function that
    // returns a value.
    dao::Database open() const
    {
        auto db = dao::Engine::instance().openDatabase(pathOf(DatabaseFile::Garden), dao::OpenOptions{});
        EXPECT_TRUE(db.ok());
        return db ? std::move(db).value() : dao::Database();
    }
};

TEST_F(SeedSupportTest, GroupHoldsTheWriteLockFromItsFirstRead)
{
    // Another program trying to seed meanwhile must wait, so it cannot also find the table empty.
    dao::Database db = open();
    dao::Database other = open();
    // Starts at a value that is not the expected error, so the test also fails if the group is
    // never run.
    int otherBegin = -1;
    const dao::Status status = data::inWriteTransaction(db, [&]() -> dao::Status {
        // The refused begin is only noted and not returned, so the group itself still ends in
        // success. The short busy timeout set by SeedTest keeps this wait brief.
        otherBegin = other.beginTrans().number();
        return {};
    });
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(otherBegin, dao::Err::FileLocked);
}

TEST_F(SeedSupportTest, FailedGroupKeepsNothing)
{
    dao::Database db = open();
    // The first row is accepted and the second refused, so there is something to undo when the
    // group returns its error.
    const dao::Status status = data::inWriteTransaction(db, [&]() -> dao::Status {
        auto rows = db.openRecordset("select * from [Garden];");
        if (!rows)
            return rows.error();
        if (dao::Status s = data::addRow(*rows, {{"PlantName", "kept?"}}); !s)
            return s;
        return data::addRow(*rows, {{"PlantName", QString(300, u'x')}}); // longer than the field
    });
    // The caller gets the row's own error, the first row is gone from the file, and a depth of 0
    // shows that no transaction was left open on the connection.
    EXPECT_EQ(status.number(), dao::Err::FieldTooSmall);
    EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 0);
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(SeedSupportTest, EmptinessTestReadsTheQueryAsWritten)
{
    // The test wraps the caller's query: a closing ";", parameters and a filter must keep their meaning.
    dao::Database db = open();
    {
        auto rows = db.openRecordset("select * from [Garden];");
        ASSERT_TRUE(rows.ok());
        ASSERT_TRUE(data::addRow(*rows, {{"PlantName", "Rose"}}).ok());
        // This value gives the LIKE case something to find: '%0%' matches "100%" but not "Rose".
        ASSERT_TRUE(data::addRow(*rows, {{"PlantName", "100%"}}).ok());
    }
    struct Case
    {
        const char* sql;
        QVariantList params;
        bool empty;
    };
    // The second case puts blanks around the semicolon, and "ROSE" has to find "Rose" because the
    // comparison ignores case. GardenData was created but never filled, so it is empty without any
    // filter.
    const Case cases[] = {
        {"select * from [Garden];", {}, false},
        {"SELECT * FROM [Garden] ;  ", {}, false},
        {"SELECT [ID] FROM [Garden] WHERE [PlantName]=?;", {QStringLiteral("ROSE")}, false},
        {"SELECT [ID] FROM [Garden] WHERE [PlantName]=?", {QStringLiteral("Tulip")}, true},
        {"SELECT * FROM [Garden] WHERE [PlantName] LIKE '%0%'", {}, false},
        {"SELECT * FROM [GardenData]", {}, true},
    };
    for (const Case& c : cases) {
        const dao::Result<bool> empty = data::isEmpty(db, QString::fromLatin1(c.sql), c.params);
        ASSERT_TRUE(empty.ok()) << c.sql;
        EXPECT_EQ(*empty, c.empty) << c.sql;
        // Has to agree with isEmpty: a recordset comes back only when the query finds no rows.
        // Finding rows is still a success, with an empty optional.
        const dao::Result<std::optional<dao::Recordset>> rows =
            data::openIfEmpty(db, QString::fromLatin1(c.sql), c.params);
        ASSERT_TRUE(rows.ok()) << c.sql;
        EXPECT_EQ(rows->has_value(), c.empty) << c.sql;
    }
    // A query that cannot run is an error, not an empty table.
    EXPECT_FALSE(data::isEmpty(db, QStringLiteral("SELECT * FROM [NoSuchTable]")).ok());
    // The query has one placeholder and gets no value, and the error must reach the caller with
    // its number intact.
    EXPECT_EQ(data::isEmpty(db, QStringLiteral("SELECT [ID] FROM [Garden] WHERE [ID]=?")).number(),
              dao::Err::TooFewParameters);
}

TEST_F(SeedSupportTest, OpenedEmptyQueryTakesTheGroupsRows)
{
    dao::Database db = open();
    dao::Result<std::optional<dao::Recordset>> rows = data::openIfEmpty(db, QStringLiteral("select * from [Garden];"));
    ASSERT_TRUE(rows.ok() && rows->has_value());
    // The first star unwraps the result and the second the optional, hence the check of both
    // above.
    ASSERT_TRUE(data::addRow(**rows, {{"PlantName", "Rose"}}).ok());
    EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 1);
    const dao::Result<std::optional<dao::Recordset>> again =
        data::openIfEmpty(db, QStringLiteral("select * from [Garden];"));
    // The same query now finds the added row, so a second seeding gets no recordset to write to,
    // and no error either.
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->has_value());
}

} // namespace
