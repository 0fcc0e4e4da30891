/*
 * Checks that a tree widget gets one top-level item for each node, that a record can be selected
 * by its tag, and that the items behave like ordinary QTreeWidgetItem objects. The fill takes
 * either a finished request or separate arguments, in which case the letter case comes from the
 * application globals. The second test builds a plain tree by hand from the same nodes and
 * compares the two role by role, then as painted images.
 */
#include "common/RecordTreeView.h"

#include "BooksTreeFixture.h"
#include "data/Globals.h"

#include <QIcon>
#include <QPixmap>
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
    // Hidden first, so that the visibility check below proves the fill itself shows the tree.
    tree.setVisible(false);
    EXPECT_FALSE(common::FillRecordTree(tree, request(TreeGrouping::ByCategory, "TITLE")).has_value());
    EXPECT_TRUE(tree.isVisible());
    // The Fiction header, Alpha and Beta; Loose has no category and gets no item.
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_TRUE(tree.topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(tree.topLevelItem(1)->font(0).bold());
    EXPECT_EQ(tree.topLevelItem(1)->data(0, common::kRecordTagRole).toString(), "2");

    // Tag 1 is Beta, which was inserted first but sorts after Alpha and so stands at index 2.
    common::SelectTreeNode(tree, "1");
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(2));
    EXPECT_TRUE(tree.topLevelItem(2)->isSelected());
    common::SelectTreeNode(tree, "3"); // not listed (no category): the first node
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));

    // A refill replaces the nodes, and globals pick the case.
    data::appGlobals().SectionCode = "K";
    data::appGlobals().ContactsUpperCase = true;
    common::FillRecordTree(tree, 1, m_books, "BOOKS", "TITLE");
    // Three headings, A, B and L, with one record each. Had the three earlier items stayed, there
    // would be nine.
    ASSERT_EQ(tree.topLevelItemCount(), 6);
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "ALPHA");

    QTreeWidget empty;
    // With no items there is no first node to fall back on, so the current item stays null.
    common::SelectTreeNode(empty, "1");
    EXPECT_EQ(empty.currentItem(), nullptr);
}

// The items the fill makes answer every role as items holding the node's values would, and paint the same.
TEST_F(RecordTreeViewTest, TheFilledItemsShowTheNodesAsPlainItemsHoldingThemWould)
{
    book("Beta", "", "Fiction");
    book("Alpha", "", "Fiction");
    book("山田", "", "Škoda");
    QPixmap picture(8, 8);
    picture.fill(Qt::green);
    // Only the group icon has a picture, so the comparison covers a real icon and an empty one.
    const common::RecordTreeIcons icons{QIcon(picture), QIcon()};
    const common::RecordTreeRequest asked = request(TreeGrouping::ByCategory, "TITLE");
    QTreeWidget filled;
    common::FillRecordTree(filled, asked, icons);
    QTreeWidget plain;
    for (const common::RecordTreeNode& node : common::BuildRecordTree(asked).nodes) {
        auto* item = new QTreeWidgetItem(&plain, QStringList{node.text});
        item->setForeground(0, node.colour);
        if (node.header) {
            // Starting from the tree's own font leaves the weight as the only difference.
            QFont font = plain.font();
            font.setBold(true);
            item->setFont(0, font);
        }
        item->setIcon(0, node.header ? icons.group : icons.record);
        item->setData(0, common::kRecordImageRole, node.image);
        item->setData(0, common::kRecordTagRole, node.tag);
    }
    // Headers for Fiction and Škoda plus three records.
    ASSERT_EQ(filled.topLevelItemCount(), 5);
    ASSERT_EQ(filled.topLevelItemCount(), plain.topLevelItemCount());
    for (int i = 0; i < plain.topLevelItemCount(); ++i) {
        const QModelIndex a = filled.model()->index(i, 0);
        const QModelIndex b = plain.model()->index(i, 0);
        for (const int role :
             {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ForegroundRole), int(Qt::FontRole),
              int(Qt::DecorationRole), int(Qt::ToolTipRole), common::kRecordImageRole, common::kRecordTagRole}) {
            const QVariant mine = a.data(role);
            const QVariant theirs = b.data(role);
            // QVariant values of different number types can compare equal, so the type is checked
            // separately.
            EXPECT_EQ(mine.metaType(), theirs.metaType()) << i << " role " << role;
            // QIcon has no equality operator; copies of one icon share a cache key, so the keys
            // are compared instead.
            if (role == Qt::DecorationRole)
                EXPECT_EQ(mine.value<QIcon>().cacheKey(), theirs.value<QIcon>().cacheKey()) << i;
            else
                EXPECT_EQ(mine, theirs) << i << " role " << role;
        }
        EXPECT_EQ(filled.topLevelItem(i)->flags(), plain.topLevelItem(i)->flags()) << i;
    }
    // Size and current item both affect the painting, so they must match before the grab. Index 2
    // is a record, so the look of a selected row is compared as well.
    for (QTreeWidget* tree : {&filled, &plain}) {
        tree->resize(200, 160);
        tree->setCurrentItem(tree->topLevelItem(2));
    }
    EXPECT_EQ(filled.grab().toImage(), plain.grab().toImage());

    // What is set on an item afterwards shows, as on any item.
    QTreeWidgetItem* first = filled.topLevelItem(1);
    first->setText(0, QStringLiteral("Gamma"));
    first->setData(0, common::kRecordTagRole, QStringLiteral("9"));
    first->setForeground(0, QColor(Qt::blue));
    first->setToolTip(0, QStringLiteral("tip"));
    EXPECT_EQ(first->text(0), "Gamma");
    EXPECT_EQ(first->data(0, common::kRecordTagRole).toString(), "9");
    EXPECT_EQ(first->foreground(0).color(), QColor(Qt::blue));
    EXPECT_EQ(first->toolTip(0), "tip");
}

} // namespace
