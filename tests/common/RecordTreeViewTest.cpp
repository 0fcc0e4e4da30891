#include "common/RecordTreeView.h"

#include "BooksTreeFixture.h"
#include "data/Globals.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using common::TreeGrouping;

class RecordTreeViewTest : public commontest::BooksTreeFixture
{
};

TEST_F(RecordTreeViewTest, TreeWidgetFillAndSelect)
{
    book("Beta", "", "Fiction");
    book("Alpha", "", "Fiction");
    book("Loose", "", "");
    QTreeWidget tree;
    tree.setVisible(false);
    EXPECT_FALSE(common::FillRecordTree(tree, request(TreeGrouping::ByCategory, "TITLE")).has_value());
    EXPECT_TRUE(tree.isVisible());
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_TRUE(tree.topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(tree.topLevelItem(1)->font(0).bold());
    EXPECT_EQ(tree.topLevelItem(1)->data(0, common::kRecordTagRole).toString(), "2");

    common::SelectTreeNode(tree, "1");
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(2));
    EXPECT_TRUE(tree.topLevelItem(2)->isSelected());
    common::SelectTreeNode(tree, "3"); // not listed (no category): the first node
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));

    // A refill replaces the nodes, and globals pick the case.
    data::appGlobals().SectionCode = "K";
    data::appGlobals().ContactsUpperCase = true;
    common::FillRecordTree(tree, 1, m_books, "BOOKS", "TITLE");
    ASSERT_EQ(tree.topLevelItemCount(), 6);
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "ALPHA");

    QTreeWidget empty;
    common::SelectTreeNode(empty, "1");
    EXPECT_EQ(empty.currentItem(), nullptr);
}

} // namespace
