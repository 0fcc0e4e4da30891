/*
 * Tests a table with check boxes that numbers its rows from one over a Qt item model that numbers
 * them from zero. The tests fill a list, then compare what the list's own calls answer with what
 * its model, its view and its signals show. A fill put between beginFill and endFill is expected
 * to reach the view as a single model reset, with the view hidden in between. Checks of
 * visibility, column width and mouse clicks need a shown widget, so those tests call show() before
 * they look.
 */
#include "exchange/PreviewList.h"

#include "platform/Twips.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using exchange::PreviewList;

// Ann and Bob come with a sub-item and a key, Cy with neither, so row 3 serves for reading a cell
// that was not given. The rows go in without beginFill, the one-by-one path. There are 1440 twips
// to an inch, so the columns are one and two inches wide.
void fillThree(PreviewList& list)
{
    list.addColumn(QStringLiteral("Name"), 1440);
    list.addColumn(QStringLiteral("Phone"), 2880);
    list.addRow(QStringLiteral("Ann"), {QStringLiteral("555-1")}, 7);
    list.addRow(QStringLiteral("Bob"), {QStringLiteral("555-2")}, 9);
    list.addRow(QStringLiteral("Cy"));
}

// The row's text is model column 0 and sub-item N is model column N, so subItem(2, 1) reads model
// row 1, column 1.
TEST(PreviewListTest, RowsCountFromOneAndSubItemNIsColumnN)
{
    PreviewList list;
    fillThree(list);
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.model()->columnCount(), 2);
    EXPECT_EQ(list.text(1), "Ann");
    EXPECT_EQ(list.subItem(2, 1), "555-2");
    EXPECT_EQ(list.key(2), QVariant(9));
    // A row without that sub-item, and places outside the list, read as empty.
    EXPECT_EQ(list.subItem(3, 1), QString());
    // Column 0 is reached through text() and does not answer as sub-item 0. Column 2 is one past
    // the two columns that fillThree adds.
    EXPECT_EQ(list.subItem(1, 0), QString());
    EXPECT_EQ(list.subItem(1, 2), QString());
    EXPECT_EQ(list.text(0), QString());
    EXPECT_EQ(list.text(4), QString());
    EXPECT_FALSE(list.key(0).isValid());
    // headerData is a call on the model, so its sections count from zero and section 1 is the
    // second column.
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), "Phone");

    // Rows arrive checked; the marks move one by one or all at once, and outside rows change nothing.
    for (qsizetype r = 1; r <= 3; ++r)
        EXPECT_TRUE(list.isChecked(r)) << r;
    // Rows 0 and 4 stand just outside the three rows on either side. Taken as model rows they
    // would be -1 and 3, and the checks below show that neither call touched a neighbour.
    list.setChecked(2, false);
    list.setChecked(0, false);
    list.setChecked(4, false);
    EXPECT_TRUE(list.isChecked(1));
    EXPECT_FALSE(list.isChecked(2));
    EXPECT_TRUE(list.isChecked(3));
    EXPECT_FALSE(list.isChecked(4));
    // Row 2 is already unchecked here, so rows 1 and 3 are the ones that show the call reached the
    // whole list.
    list.setAllChecks(false);
    EXPECT_FALSE(list.isChecked(1) || list.isChecked(3));
    list.setAllChecks(true);
    EXPECT_TRUE(list.isChecked(1) && list.isChecked(2) && list.isChecked(3));

    // clear() takes the columns away with the rows, so a list that is filled again needs its
    // addColumn calls again.
    list.clear();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.model()->columnCount(), 0);
}

// Rows given as whole lists of cells read as the same rows given as a text and sub-items.
TEST(PreviewListTest, RowsOfWholeCellListsReadAsTextAndSubItems)
{
    PreviewList bySubItems;
    fillThree(bySubItems);
    PreviewList byCells;
    byCells.addColumn(QStringLiteral("Name"), 1440);
    byCells.addColumn(QStringLiteral("Phone"), 2880);
    byCells.beginFill();
    // The first cell of the list is the row's text and the rest are its sub-items. The call
    // answers the new row's number, counted from one, even while the fill is still open.
    EXPECT_EQ(byCells.addCells({QStringLiteral("Ann"), QStringLiteral("555-1")}, 7), 1);
    EXPECT_EQ(byCells.addCells({QStringLiteral("Bob"), QStringLiteral("555-2")}, 9), 2);
    EXPECT_EQ(byCells.addCells({QStringLiteral("Cy")}), 3);
    byCells.endFill();
    ASSERT_EQ(byCells.rowCount(), bySubItems.rowCount());
    const exchange::PreviewModel& a = *bySubItems.model();
    const exchange::PreviewModel& b = *byCells.model();
    for (int r = 0; r <= 3; ++r) { // row 3 lies outside both
        EXPECT_EQ(byCells.key(r + 1), bySubItems.key(r + 1)) << r;
        EXPECT_EQ(byCells.isChecked(r + 1), bySubItems.isChecked(r + 1)) << r;
        // Column 2 is one past the last column, so answers for places outside the table are
        // compared too. Cy's absent phone is compared at row 2, column 1.
        for (int c = 0; c < 3; ++c) {
            for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::CheckStateRole)})
                EXPECT_EQ(b.data(b.index(r, c), role), a.data(a.index(r, c), role)) << r << c << role;
            EXPECT_EQ(b.flags(b.index(r, c)), a.flags(a.index(r, c))) << r << c;
        }
    }
}

// The view changes a check box through the model's setData with Qt::CheckStateRole, so the calls
// here take the path of a user's click without a window.
TEST(PreviewListTest, TheCheckBoxIsTheFirstColumnsAndTheUsersToChange)
{
    PreviewList list;
    fillThree(list);
    exchange::PreviewModel& model = *list.model();
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());

    // The spy must exist before the change. dataChanged is what makes an attached view repaint the
    // box.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(list.isChecked(2));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_EQ(changed.count(), 1);
    // Column 1 has no check box, and a text edit is refused even in column 0, so Bob's name stays
    // as it was.
    EXPECT_FALSE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(list.text(2), "Bob");
}

TEST(PreviewListTest, AFillReachesTheViewOnceWithTheViewHiddenMeanwhile)
{
    // The window is declared before the list so that the list is destroyed first and leaves its
    // parent. In the other order the window would delete a child that lives on the stack.
    QWidget window;
    PreviewList list(&window);
    window.show();
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(list.model(), &QAbstractItemModel::modelReset);

    list.beginFill();
    EXPECT_FALSE(list.view()->isVisible());
    // 720 twips are half an inch, 48 pixels at 96 dpi. The width check after the fill asks for
    // more than that plus the width of the check box.
    list.addColumn(QStringLiteral("A"), 720);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(list.addRow(QString::number(i), {}), i + 1);
    // A mark changed in the middle of a fill has to survive the reset that endFill brings.
    list.setChecked(5, false);
    list.endFill();

    // A hundred rows give no rowsInserted signal and one modelReset, so the view lays itself out
    // once.
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(list.view()->isVisible());
    EXPECT_EQ(list.view()->model()->rowCount(), 100);
    EXPECT_FALSE(list.isChecked(5));
    // The first column has room for its check box besides its text.
    EXPECT_GT(list.view()->horizontalHeader()->sectionSize(0),
              platform::twipsToPixels(720, platform::logicalDpi(list.screen())) +
                  list.style()->pixelMetric(QStyle::PM_IndicatorWidth));

    // A list filled before its window opens shows once the window does.
    QWidget later;
    // The parent is not shown yet, so isVisible() is false before the fill begins. A fill that
    // merely restored that answer would leave the view hidden after the window opens.
    PreviewList unseen(&later);
    unseen.beginFill();
    unseen.addColumn(QStringLiteral("A"), 720);
    unseen.addRow(QStringLiteral("x"));
    unseen.endFill();
    later.show();
    EXPECT_TRUE(unseen.view()->isVisible());
}

// Columns added during a fill, or after rows, get their widths as columns added one by one do.
TEST(PreviewListTest, ColumnsAddedDuringAFillGetTheirWidths)
{
    PreviewList list;
    list.resize(600, 300);
    list.show();
    list.beginFill();
    list.addColumn(QStringLiteral("Name"), 1440);
    list.addRow(QStringLiteral("Ann"), {QStringLiteral("555-1"), QStringLiteral("x")});
    list.addColumn(QStringLiteral("Phone"), 2880);
    list.endFill();
    // This column comes after endFill and after a row, the third way for a column to arrive: Name
    // precedes the row and Phone follows it within the fill.
    list.addColumn(QStringLiteral("More"), 720);
    const double dpi = platform::logicalDpi(list.screen());
    const QHeaderView& header = *list.view()->horizontalHeader();
    ASSERT_EQ(header.count(), 3);
    // The first column is wider than its twips because it also holds the check box. The other
    // columns match theirs exactly.
    EXPECT_GT(header.sectionSize(0), platform::twipsToPixels(1440, dpi));
    EXPECT_EQ(header.sectionSize(1), platform::twipsToPixels(2880, dpi));
    EXPECT_EQ(header.sectionSize(2), platform::twipsToPixels(720, dpi));
}

TEST(PreviewListTest, WidthsComeInTwipsAndClicksNameTheRow)
{
    PreviewList list;
    fillThree(list);
    list.resize(600, 300);
    list.show();
    const double dpi = platform::logicalDpi(list.screen());
    EXPECT_GT(list.view()->horizontalHeader()->sectionSize(0), platform::twipsToPixels(1440, dpi));
    EXPECT_EQ(list.view()->horizontalHeader()->sectionSize(1), platform::twipsToPixels(2880, dpi));

    QSignalSpy clicked(&list, &PreviewList::clicked);
    QSignalSpy rowClicked(&list, &PreviewList::rowClicked);
    // visualRect answers in the viewport's coordinates, which is why the click goes to the
    // viewport and not to the view. The cell is in model row 1, so rowClicked must carry 2,
    // although the click lands in the second column.
    const QRect cell = list.view()->visualRect(list.model()->index(1, 1));
    QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(rowClicked.count(), 1);
    EXPECT_EQ(rowClicked.at(0).at(0).value<qsizetype>(), 2);
    EXPECT_EQ(clicked.count(), 1);

    list.setGridLines(false);
    EXPECT_FALSE(list.view()->showGrid());
    list.setGridLines(true);
    EXPECT_TRUE(list.view()->showGrid());
}

} // namespace
