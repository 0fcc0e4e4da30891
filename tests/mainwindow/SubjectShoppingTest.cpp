/*
 * Checks the shopping list's sums against a database supplied by the fixture. Rows are inserted
 * first, then fill reads them into a ShoppingTotals, whose set and clearPicks change the running
 * total without another fill. Clearing the ticks stored in the table is a separate call, checked
 * by a query.
 */
#include "mainwindow/SubjectShopping.h"

#include "MainDbFixture.h"

#include <gtest/gtest.h>

namespace {

using mainwindow::ShoppingTotals;

class SubjectShoppingTest : public mainwindowtest::MainDbFixture
{
protected:
    dao::Database open()
    {
        auto db = dao::Engine::instance().openDatabase(dataPath());
        EXPECT_TRUE(db.ok());
        return std::move(*db);
    }

    qint64 item(const char* name, double total, bool pick, const char* store = "")
    {
        return insert("SHOPPING", {{"ITEM", name}, {"TOTAL", total}, {"PICK", pick}, {"STORE", store}});
    }
};

TEST_F(SubjectShoppingTest, RowTotalIsNumberTimesAmount)
{
    EXPECT_DOUBLE_EQ(mainwindow::shoppingRowTotal(3, 2.5), 7.5);
    // Text is read by its leading number, so "3 tins" counts as 3, while a null amount counts as
    // 0.
    EXPECT_DOUBLE_EQ(mainwindow::shoppingRowTotal("3 tins", "2.5"), 7.5);
    EXPECT_DOUBLE_EQ(mainwindow::shoppingRowTotal(QVariant(), 2.5), 0);
    EXPECT_EQ(mainwindow::shoppingCaption(7.5, "######0.00", QLocale::c()), "SHOPPING LIST ... 7.50");
    EXPECT_EQ(mainwindow::shoppingCaption(0, "", QLocale::c()), "SHOPPING LIST ... 0.00");
}

// Ticked rows count whatever their ID; stores come once each, sorted, without the empty one.
TEST_F(SubjectShoppingTest, FillSumsTickedRowsOfAnyIdAndListsStores)
{
    item("Milk", 2.5, true, "Corner");
    item("Bread", 4, false, "Bakery");
    item("Eggs", 1, true, "Corner");
    insert("SHOPPING", {{"ID", 20001}, {"ITEM", "Tea"}, {"TOTAL", 7.5}, {"PICK", true}, {"STORE", ""}});
    ShoppingTotals totals;
    dao::Database db = open();
    ASSERT_TRUE(totals.fill(db).ok());
    // Milk 2.5, Eggs 1 and Tea 7.5 are ticked; Bread's 4 is left out.
    EXPECT_DOUBLE_EQ(totals.total(), 11.0);
    EXPECT_EQ(totals.stores(), QStringList({"Bakery", "Corner"}));

    // Unticking Tea takes its 7.5 out again, leaving 3.5.
    totals.set(20001, 3 * 2.5, false);
    EXPECT_DOUBLE_EQ(totals.total(), 3.5);
    // ID 2 is Bread, the second row inserted, so this relies on IDs counting up from 1.
    totals.set(2, 4, true);
    EXPECT_DOUBLE_EQ(totals.total(), 7.5);
    totals.clearPicks();
    EXPECT_DOUBLE_EQ(totals.total(), 0);
}

TEST_F(SubjectShoppingTest, ClearUnticksEveryRow)
{
    item("Milk", 2.5, true);
    item("Eggs", 1, true);
    dao::Database db = open();
    ASSERT_TRUE(mainwindow::clearShoppingPicks(db).ok());
    EXPECT_EQ(column({"SELECT [PICK] FROM [SHOPPING] WHERE [PICK]<>0", {}}, "PICK").size(), 0);
}

} // namespace
