/*
 * Checks the warranty rules of the inventory book: working out an expiry date from a purchase date
 * and a typed period, and transferring a warranty into the EVENTS table. The transfer tests write
 * to a new database in a temporary home and read the table back, so they check both the reported
 * outcome and the stored rows.
 */
#include "books/InventoryRules.h"

#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using books::TransferOutcome;

TEST(WarrantyExpiry, MonthsAddedWithTheDayClamped)
{
    struct Case
    {
        QDate purchased;
        const char* period;
        std::optional<QDate> expiry;
    };
    // The day is clamped to the target month's length: 31 January plus 1 month gives 28 February,
    // or 29 in 2008. Text after the number is ignored, and a period that gives no positive number,
    // or an invalid purchase date, gives no expiry.
    const Case cases[] = {
        {QDate(2007, 1, 31), "1", QDate(2007, 2, 28)},
        {QDate(2008, 1, 31), "1", QDate(2008, 2, 29)},
        {QDate(2007, 1, 31), "12", QDate(2008, 1, 31)},
        {QDate(2007, 1, 31), "1.6", QDate(2007, 3, 31)}, // rounded to two months
        {QDate(2007, 1, 31), "3 months", QDate(2007, 4, 30)},
        {QDate(2007, 1, 31), "0", std::nullopt},
        {QDate(2007, 1, 31), "", std::nullopt},
        {QDate(2007, 1, 31), "x", std::nullopt},
        {QDate(2007, 1, 31), "-2", std::nullopt},
        {QDate(), "12", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(books::warrantyExpiry(c.purchased, c.period), c.expiry) << c.period;
}

class TransferTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before a path in the home is asked for. A failed assertion here
        // keeps the test body from running.
        testsupport::TempHomeTest::SetUp();
        path = homeFile("ZELTO.MDB");
        ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Main));
    }
    QList<QVariantMap> events() { return testdb::rows(path, "select * from [EVENTS] order by [ID]"); }
    QString path;
};

TEST_F(TransferTest, OneEventPerItemTextKeptAsGiven)
{
    const QString watch = books::warrantyEventText("Men's watch", "Acme", "X1");
    EXPECT_EQ(watch, "Men's watch Acme X1");
    // Empty parts keep their separating spaces, and the row read back below still has both.
    EXPECT_EQ(books::warrantyEventText("Kettle", "", ""), "Kettle  ");

    EXPECT_EQ(*books::transferWarranty(path, QDate(2008, 1, 31), watch), TransferOutcome::Added);
    EXPECT_EQ(*books::transferWarranty(path, QDate(2008, 1, 31), "Kettle  "), TransferOutcome::Added);
    // A second transfer adds nothing, also with another expiry.
    EXPECT_EQ(*books::transferWarranty(path, QDate(2009, 5, 1), watch), TransferOutcome::AlreadyThere);

    const auto rows = events();
    // Fatal on a mismatch, because the rows are indexed below.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["EVENT"].toString(), watch);
    EXPECT_EQ(rows[0]["SUBJECT"].toString(), "Warranty Expired");
    // Still the first expiry: the repeated transfer with the 2009 date did not update the row.
    EXPECT_EQ(rows[0]["DATE"].toDateTime().date(), QDate(2008, 1, 31));
    EXPECT_EQ(rows[1]["EVENT"].toString(), "Kettle  ");
}

TEST_F(TransferTest, TooLongTextAndMissingFileWriteNothing)
{
    // 250 characters is the longest text accepted; one more is refused whole, not cut, so one row
    // remains.
    EXPECT_EQ(*books::transferWarranty(path, QDate(2008, 1, 31), QString(250, 'a')), TransferOutcome::Added);
    EXPECT_EQ(*books::transferWarranty(path, QDate(2008, 1, 31), QString(251, 'b')), TransferOutcome::TextTooLong);
    EXPECT_EQ(events().size(), 1);
    // A missing database is a failed result, unlike a text that is too long, which is an outcome
    // of a successful one.
    EXPECT_FALSE(books::transferWarranty(homeFile("moved.mdb"), QDate(2008, 1, 31), "x").ok());
}

} // namespace
