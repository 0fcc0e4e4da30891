/*
 * Checks how the inventory book places its controls for a given window width and height, in twips.
 * Each test starts from the design rects, runs a layout pass that rewrites them in place, and
 * compares the result with sums written out from the same width and height. The first test goes
 * through the general engine, while the other two call the book's own pass directly. Expected
 * values are cast to float because the rects hold floats.
 */
#include "books/DefInventory.h"

#include <gtest/gtest.h>

namespace {

using books::LayoutRects;
using books::TwipRect;

const books::BookDef& def()
{
    return books::inventoryBook();
}

TEST(InventoryLayout, TreeColumnFollowsHalfTheHeightAndTheNavigatorIsAsWideAsTheTree)
{
    // The odd size 15001 x 9111 shows that halves are kept: half the height is 4555.5, so the
    // buttons' top is 4255.5 and not a whole twip.
    for (const auto& [w, h] : {std::pair{8925.0, 4590.0}, std::pair{11800.0, 7900.0}, std::pair{15001.0, 9111.0}}) {
        LayoutRects r = books::designRects(def());
        // Through the engine, which hands the whole pass to the book's own layout.
        books::layOutBook(def(), w, h, r);
        const TwipRect tree = r.get("TreeView");
        EXPECT_FLOAT_EQ(tree.width, float(w * 0.335));
        EXPECT_FLOAT_EQ(r.get("cmdAll").top, float(h / 2 - 300)) << h;
        EXPECT_FLOAT_EQ(r.get("cmdCategory").top, float(h / 2 - 300));
        EXPECT_FLOAT_EQ(tree.top, float(h / 2 - 15));
        EXPECT_FLOAT_EQ(tree.height, float(h / 2 - 275));
        EXPECT_EQ(r.get("dtaInventoryData"), (TwipRect{0, float(h - 280), tree.width, 270}));
        // At a height of 4590 the tree runs from 2280 to 4300 and the data control starts at 4310,
        // which leaves the gap of 10.
        EXPECT_FLOAT_EQ(tree.bottom() + 10, r.get("dtaInventoryData").top);
        EXPECT_FLOAT_EQ(r.get("cmdAll").width, tree.width / 2);
        EXPECT_FLOAT_EQ(r.get("cmdCategory").left, r.get("cmdAll").right());
        EXPECT_FLOAT_EQ(r.get("cmdCategory").right(), tree.width);
        const QRect picture = books::pictureArea(def(), r);
        EXPECT_EQ(picture.width(), books::roundTwips(double(tree.width) - 20));
        EXPECT_EQ(picture.height(), books::roundTwips(h / 2 - 300));
    }
}

TEST(InventoryLayout, PagesStartAtTheRoundedTreeEdgeAndEndAboveTheButtonRow)
{
    const double w = 9001; // 0.335 x W = 3015.335: the page column starts at a whole twip
    const double h = 6000;
    LayoutRects r = books::designRects(def());
    const books::LayoutPass pass = books::layOutInventory(def(), w, h, r);
    EXPECT_EQ(pass.pageLeft, 3015);
    EXPECT_EQ(pass.pageTop, 735);

    // Listed from the right edge leftwards: the first button ends at 8981, and each step of 720
    // leaves 20 between buttons 700 wide.
    const QStringList row{"cmdNew", "cmdDelete", "cmdUpdate", "cmdRefresh", "cmdView", "cmdInfo"};
    float right = float(w - 20);
    for (const QString& b : row) {
        EXPECT_EQ(r.get(b), (TwipRect{right - 700, float(h - 770), 700, 750})) << b.toStdString();
        right -= 720;
    }
    // The four pages share one rect: 735 + 4395 gives a bottom of 5130, 100 above the button row
    // at 5230.
    for (const char* page : {"picDetails", "picPurchase", "picDisposal", "picOther"})
        EXPECT_EQ(r.get(page), (TwipRect{3015, 735, float(w - 3015 - 10), float(h - 770 - 100 - 735)})) << page;
    EXPECT_EQ(r.get("TabStrip1"), (TwipRect{3015, 390, float(w - 3015 - 50), 345}));
    EXPECT_EQ(r.get("Label1(0)").left, 3065);
    EXPECT_EQ(r.get("cboItem"), (TwipRect{3490, 0, float(w - 3490 - 300), 345}));
    EXPECT_EQ(r.get("lblID"), (TwipRect{3115, float(h - 580), 255, 195}));
    EXPECT_EQ(r.get("lblIDNum").left, 3115 + 255 + 10);
    // The right edge is compared with the page's width, not its right edge, because a box on a
    // page is measured from that page's corner.
    EXPECT_EQ(r.get("txtMake").right(), r.get("picDetails").width - 10);
    EXPECT_EQ(r.get("txtNotes").right(), r.get("picOther").width - 50);
    EXPECT_EQ(r.get("txtNotes").bottom(), r.get("picOther").height - 20);

    // A second pass at the same size changes nothing.
    const LayoutRects first = r;
    // The finished rects go back in, so a position worked out from its own earlier value would
    // drift and fail here.
    books::layOutInventory(def(), w, h, r);
    EXPECT_EQ(r.all(), first.all());
}

TEST(InventoryLayout, PageStacksKeepTheirGapsAndLabelsSit40BelowTheirBoxes)
{
    LayoutRects r = books::designRects(def());
    books::layOutInventory(def(), 9000, 6000, r);
    struct Step
    {
        const char* box;
        const char* label;
        float top;
    };
    // The steps are not uniform: txtCost comes 340 below the box before it and txtGST 345 below
    // txtCost, so the gaps are 10 and then 15.
    for (const Step& s :
         // every single-line box 330 high
         {Step{"txtDatePurchased", "Label1(2)", 0}, Step{"txtCost", "Label1(7)", 340}, Step{"txtGST", "lblGST", 685},
          Step{"txtOtherTax", "lblOtherTax", 1030}, Step{"txtReceiptNumber", "Label1(6)", 1375},
          Step{"txtPaymentMethod", "Label1(8)", 1720}, Step{"txtPurchasedFrom", "Label1(3)", 2065},
          Step{"txtDateDisposed", "Label1(4)", 0}, Step{"txtDisposalCost", "Label1(13)", 345},
          Step{"txtDisposedTo", "Label1(5)", 690}, Step{"txtWarrantyPeriod", "Label1(14)", 340},
          Step{"txtWarrantyExpiryDate", "Label1(1)", 685}, Step{"txtNotes", "Label1(11)", 1035}}) {
        EXPECT_EQ(r.get(s.box).top, s.top) << s.box;
        EXPECT_EQ(r.get(s.label).top, s.top + 40) << s.label;
    }
    // Both buttons share the top of txtWarrantyExpiryDate, 685.
    EXPECT_EQ(r.get("cmdCal").top, 685);
    EXPECT_EQ(r.get("cmdTransfer").top, 685);
}

} // namespace
