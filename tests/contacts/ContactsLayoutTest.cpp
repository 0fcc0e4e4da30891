/*
 * Lays out the contacts page at several sizes and checks the control rectangles against each other
 * and against formulas in the page width and height. Each layout starts from the design
 * rectangles, goes through SizePage and is read back by control name. The last test covers
 * repeated calls and the smallest page size.
 */
#include "contacts/ContactsLayout.h"

#include <gtest/gtest.h>

namespace {

using contacts::LayoutRects;
using contacts::TwipRect;

LayoutRects laidOut(double w, double h)
{
    LayoutRects rects = contacts::contactsDesignRects();
    contacts::SizePage(w, h, rects);
    return rects;
}

TEST(ContactsLayoutTest, TreeTabsAndViewButtonsFollowTheSize)
{
    // Width 15337 is where rounding shows: the tree is 0.32 * 15337 - 100 = 4807.84 wide, so the
    // tab starts at 4937.84 rounded to 4938. At 12000 the values are whole, 3740 and 3870.
    for (const auto& [w, h] : {std::pair{12000.0, 8000.0}, {9000.0, 6500.0}, {15337.0, 10211.0}}) {
        SCOPED_TRACE(w);
        const LayoutRects r = laidOut(w, h);
        const double tree = 0.32 * w - 100;
        EXPECT_FLOAT_EQ(r.get("TreeView").width, static_cast<float>(tree));
        EXPECT_FLOAT_EQ(r.get("SSTab1").height, static_cast<float>(h - 1500));
        EXPECT_FLOAT_EQ(r.get("SSTab1").right(), static_cast<float>(w - 50));
        EXPECT_FLOAT_EQ(r.get("SSTab1").left, static_cast<float>(std::round(tree + 130)));
        EXPECT_FLOAT_EQ(r.get("cmdAll").left, 0);
        EXPECT_FLOAT_EQ(r.get("cmdPrivate").right(), static_cast<float>(tree));
        for (const char* b : {"cmdBusiness", "cmdCategory", "cmdPrivate"})
            EXPECT_EQ(r.get(b).top, r.get("cmdAll").top);
        EXPECT_FLOAT_EQ(r.get("TreeView").bottom(), r.get("dtaContactsData").top - 10);
        EXPECT_FLOAT_EQ(r.get("dtaContactsData").right(), static_cast<float>(tree));
    }
}

TEST(ContactsLayoutTest, CommandRowStandsRightAlignedInItsOrder)
{
    const double w = 12000;
    const double h = 8000;
    const LayoutRects r = laidOut(w, h);
    const QStringList order = {"cmdNew", "cmdDelete", "cmdUpdate", "cmdView", "cmdInfo", "cmdRefresh", "cmdOutlook"};
    EXPECT_FLOAT_EQ(r.get("cmdNew").right(), static_cast<float>(w - 20));
    // The first button anchors the row, so the loop starts at 1 and compares each button with its
    // right-hand neighbour. At width 12000 cmdNew ends at 11980.
    for (qsizetype i = 1; i < order.size(); ++i) {
        SCOPED_TRACE(order[i].toStdString());
        EXPECT_FLOAT_EQ(r.get(order[i]).right(), r.get(order[i - 1]).left - 20);
        EXPECT_EQ(r.get(order[i]).top, r.get("cmdNew").top);
    }
    EXPECT_FLOAT_EQ(r.get("cmdNew").bottom(), static_cast<float>(h - 10));
    EXPECT_LT(r.get("txtSearch").bottom(), r.get("cmdNew").top);
}

TEST(ContactsLayoutTest, PictureSlotsFormTwoRowsOfThree)
{
    const LayoutRects r = laidOut(12000, 8000);
    const TwipRect pictures = r.get("picPictures");
    for (int i = 0; i < 6; ++i) {
        const TwipRect slot = r.get(contacts::arrayName("imgOther", i));
        EXPECT_FLOAT_EQ(slot.width, pictures.width / 3 - 50);
        EXPECT_EQ(slot.top, r.get(contacts::arrayName("imgOther", i < 3 ? 0 : 3)).top);
        const TwipRect caption = r.get(contacts::arrayName("txtCaption", i));
        EXPECT_EQ(caption.left, slot.left);
        EXPECT_FLOAT_EQ(caption.top, slot.bottom() + 50);
        EXPECT_FLOAT_EQ(r.get(contacts::arrayName("txtPicNum", i)).right(), caption.right());
    }
    EXPECT_LE(r.get(contacts::arrayName("imgOther", 2)).right(), pictures.width);
}

TEST(ContactsLayoutTest, SecondCallChangesNothingAndTheMinimumSizeHasNoNegatives)
{
    LayoutRects once = laidOut(11000, 7600);
    LayoutRects twice = once;
    // Sizing rectangles that are already sized must give the same result, which fails if SizePage
    // adds to the current values instead of setting them.
    contacts::SizePage(11000, 7600, twice);
    EXPECT_EQ(once.all(), twice.all());

    const QSize min = contacts::contactsMinimumSize();
    EXPECT_GT(min.width(), 0);
    // The tab is 1500 lower than the page, so a page of 1500 or less would leave it no height.
    EXPECT_GT(min.height(), 1500);
    const LayoutRects fitting = laidOut(min.width(), min.height());
    for (const auto& [name, rect] : fitting.all().asKeyValueRange()) {
        EXPECT_GE(rect.width, 0) << name.toStdString();
        EXPECT_GE(rect.height, 0) << name.toStdString();
    }
    bool negative = false;
    // Taking 15 off the minimum height must push at least one height below zero, which catches a
    // minimum set too large.
    const LayoutRects tooLow = laidOut(min.width(), min.height() - 15);
    for (const TwipRect& rect : tooLow.all())
        negative = negative || rect.height < 0;
    EXPECT_TRUE(negative) << "the minimum height is the smallest that fits";
    negative = false;
    const LayoutRects tooNarrow = laidOut(min.width() - 15, min.height());
    for (const TwipRect& rect : tooNarrow.all())
        negative = negative || rect.width < 0 || rect.height < 0;
    EXPECT_TRUE(negative) << "the minimum width is the smallest that fits";
}

} // namespace
