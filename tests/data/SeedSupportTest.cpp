#include "data/SeedSupport.h"

#include "SeedTestFiles.h"

namespace {

using data::DatabaseFile;

class SeedSupportTest : public seedtest::SeedTest
{
protected:
    void SetUp() override
    {
        SeedTest::SetUp();
        createFile(DatabaseFile::Garden);
    }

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
    int otherBegin = -1;
    const dao::Status status = data::inWriteTransaction(db, [&]() -> dao::Status {
        otherBegin = other.beginTrans().number();
        return {};
    });
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(otherBegin, dao::Err::FileLocked);
}

TEST_F(SeedSupportTest, FailedGroupKeepsNothing)
{
    dao::Database db = open();
    const dao::Status status = data::inWriteTransaction(db, [&]() -> dao::Status {
        auto rows = db.openRecordset("select * from [Garden];");
        if (!rows)
            return rows.error();
        if (dao::Status s = data::addRow(*rows, {{"PlantName", "kept?"}}); !s)
            return s;
        return data::addRow(*rows, {{"PlantName", QString(300, u'x')}}); // longer than the field
    });
    EXPECT_EQ(status.number(), dao::Err::FieldTooSmall);
    EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 0);
    EXPECT_EQ(db.transactionDepth(), 0);
}

} // namespace
