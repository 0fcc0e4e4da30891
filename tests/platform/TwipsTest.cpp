/*
 * Checks the conversion between twips and pixels in both directions, for bare numbers, points,
 * sizes and rectangles. A pixel is 1440 / dpi twips, so 15 at 96 dpi, 12 at 120 and 10 at 144. A
 * dpi of zero or below and a null screen are both expected to give the 96 dpi result.
 */
#include "platform/Twips.h"

#include <gtest/gtest.h>

using platform::pixelsToTwips;
using platform::twipsToPixels;

namespace {

TEST(Twips, ConvertsAtTheScreensDpiRoundingHalvesAwayFromZero)
{
    // 6 twips at 120 dpi is exactly half a pixel and gives 1, while -8 at 96 dpi is -0.53 and
    // gives -1.
    const struct
    {
        int twips;
        double dpi;
        int pixels;
    } cases[] = {
        {0, 96, 0},       {15, 96, 1},      {1440, 96, 96},     {7, 96, 0},    {8, 96, 1},
        {22, 96, 1},      {23, 96, 2},      {-15, 96, -1},      {-8, 96, -1},  {-7, 96, 0},
        {1440, 120, 120}, {12, 120, 1},     {6, 120, 1},        {5, 120, 0},   {1440, 144, 144},
        {10, 144, 1},     {9000, 144, 900}, {100000, 96, 6667}, {1440, 0, 96}, {1440, -5, 96},
    };
    for (const auto& c : cases)
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
}

TEST(Twips, PixelsBackToTwips)
{
    const struct
    {
        int pixels;
        double dpi;
        int twips;
    } cases[] = {{0, 96, 0}, {1, 96, 15}, {-3, 96, -45}, {96, 96, 1440}, {1, 120, 12}, {1, 144, 10}, {7, 144, 70}};
    for (const auto& c : cases)
        EXPECT_EQ(pixelsToTwips(c.pixels, c.dpi), c.twips) << c.pixels << " pixels at " << c.dpi;

    // Lossless in this order because a pixel is a whole 15 twips; starting from twips loses the
    // remainder, as 7 twips becomes 0 pixels.
    for (int px = -50; px <= 2000; ++px)
        ASSERT_EQ(twipsToPixels(pixelsToTwips(px)), px) << "a pixel position survives the round trip at 96 dpi";
}

TEST(Twips, RectanglesKeepTheirSizeWhereverTheyLie)
{
    // 8 twips is half a pixel at 96 dpi: converting right/bottom instead of the size would change it.
    EXPECT_EQ(twipsToPixels(QRect(8, 8, 1200, 600)), QRect(1, 1, 80, 40));
    EXPECT_EQ(twipsToPixels(QRect(0, 0, 1200, 600)).size(), twipsToPixels(QRect(8, 22, 1200, 600)).size());
    // 12 twips to the pixel here: -1500 / 12 = -125 and 4800 / 12 = 400.
    EXPECT_EQ(twipsToPixels(QRect(-1500, 300, 4800, 3600), 120.0), QRect(-125, 25, 400, 300));
    EXPECT_EQ(pixelsToTwips(QRect(10, 20, 30, 40)), QRect(150, 300, 450, 600));
    EXPECT_EQ(twipsToPixels(QPoint(150, -300)), QPoint(10, -20));
    EXPECT_EQ(twipsToPixels(QSize(9000, 6000), 144.0), QSize(900, 600));
    EXPECT_EQ(pixelsToTwips(QSize(2, 3)), QSize(30, 45));
}

TEST(Twips, WithoutAScreenCountsAs96Dpi)
{
    EXPECT_DOUBLE_EQ(platform::logicalDpi(nullptr), 96.0);
    EXPECT_EQ(twipsToPixels(QRect(150, 150, 1500, 1500), static_cast<const QScreen*>(nullptr)),
              QRect(10, 10, 100, 100));
    EXPECT_EQ(pixelsToTwips(7, static_cast<const QScreen*>(nullptr)), 105);
}

} // namespace
