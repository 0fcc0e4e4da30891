#include "mainwindow/FrameLayout.h"

#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

// The inner size of the window as designed.
const QSize kDesign(9870, 7275);

TEST(FrameLayout, PlacesTheGridPanelAndTheButtonColumnsAtTheDesignSize)
{
    const FrameGeometry g = layOutFrame(kDesign);
    EXPECT_EQ(g.gridPanel, QRect(725, 360, 8520, 4830));
    EXPECT_EQ(g.categoryButtons[8].left(), 9245); // meets the panel's right edge
    EXPECT_EQ(g.categoryButtons[0].topLeft(), QPoint(30, 360));

    // Neighbours overlap by 10; the profile button sits flush under recipes.
    EXPECT_EQ(g.categoryButtons[1].top(), 360 + 650);
    EXPECT_EQ(g.categoryButtons[17].top(), g.categoryButtons[7].top() + 650);
    EXPECT_EQ(g.categoryButtons[19].top(), g.categoryButtons[15].top() + 660);
    EXPECT_EQ(g.categoryButtons[20].top(), g.categoryButtons[19].top() + 650);
    EXPECT_EQ(g.panBackup, g.categoryButtons[5].topLeft());
    EXPECT_EQ(g.panMessages, g.categoryButtons[13].topLeft());

    // The bottom band, right to left from the right column.
    EXPECT_EQ(g.categoryButtons[22], QRect(700, 6240, 675, 660));
    EXPECT_EQ(g.invoice.topLeft(), QPoint(1395, 6240));
    EXPECT_EQ(g.calculator.topLeft(), QPoint(9245 - 675, 6240));
    EXPECT_EQ(g.calendar.topLeft(), QPoint(9245 - 2 * 675, 6240));
    EXPECT_EQ(g.categoryButtons[21].topLeft(), QPoint(g.calendar.left(), 6240 - 20 - 660));
    EXPECT_EQ(g.categoryButtons[16].topLeft(), QPoint(g.calculator.left(), 6240 - 20 - 660));
    EXPECT_EQ(g.categoryButtons[23].topLeft(), QPoint(700, 5560));
    EXPECT_EQ(g.categoryButtons[24].topLeft(), QPoint(1375, 5560));

    // The details panel fills the band between the invoice and the calendar buttons.
    EXPECT_EQ(g.picAd2, QRect(8195, 5190, 1050, 990));
    EXPECT_EQ(g.picDetails, QRect(2070, 5190, g.calendar.left() - 10 - 2070, 7275 - 345 - 5190));
    EXPECT_EQ(g.picImage, QPoint(g.picDetails.left() + g.picDetails.width(), 5190));

    const std::array<int, 5> toolLefts{9475, 9080, 8685, 8290, 7895};
    EXPECT_EQ(g.toolButtonLefts, toolLefts);
    EXPECT_EQ(g.cmdBackgroundLeft, 9495);
    EXPECT_EQ(g.cmdInfoLeft, 9120);
}

TEST(FrameLayout, FollowsTheWindowFromSmallToLargeWithoutClamping)
{
    const FrameGeometry big = layOutFrame(QSize(28800, 16200));
    EXPECT_EQ(big.gridPanel, QRect(725, 360, 28800 - 1350, 16200 - 705 - 1740));
    EXPECT_EQ(big.categoryButtons[8].left(), 28800 - 625);
    EXPECT_EQ(big.categoryButtons[22].top(), 16200 - 345 - 690);

    // A tiny window gives negative sizes; the window keeps those controls as they were.
    const FrameGeometry tiny = layOutFrame(QSize(1000, 2000));
    EXPECT_EQ(tiny.gridPanel.width(), 1000 - 1350);
    EXPECT_EQ(tiny.gridPanel.height(), 2000 - 705 - 1740);
}

TEST(FrameLayout, BackgroundIsAPictureOrTheStoredColour)
{
    EXPECT_EQ(frameBackground(true, "255", 0x123456).colour, 0xFFFFFF);
    EXPECT_FALSE(frameBackground(true, "255", 0x123456).colourButtonEnabled);
    EXPECT_EQ(frameBackground(false, "255", 0x123456).colour, 255);
    EXPECT_TRUE(frameBackground(false, "255", 0x123456).colourButtonEnabled);
    // A text that is no colour leaves the colour as it was.
    EXPECT_EQ(frameBackground(false, "teal", 0x123456).colour, 0x123456);
    EXPECT_EQ(frameBackground(false, "99999999", 0x123456).colour, 0x123456);
}

} // namespace
