/*
 * Checks how the calculator's picture is chosen and sized: which configured paths are accepted,
 * which default a number from 0 up to 1 selects, and how a picture is fitted into a box. The tests
 * share no state and need no picture files, as they work on strings, numbers and sizes alone.
 */
#include "mainwindow/CalculatorPicture.h"

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

using namespace mainwindow::calculatorpicture;

namespace {

TEST(CalculatorPicture, TakesOnlyBmpAndJpgSettings)
{
    // The ending is matched without regard to case and an accepted path comes back as spelled; a
    // refused one gives an empty string, just like an empty setting.
    EXPECT_EQ(pictureFromSetting(QStringLiteral("/home/pat/Pictures/lake.jpg")),
              QStringLiteral("/home/pat/Pictures/lake.jpg"));
    EXPECT_EQ(pictureFromSetting(QStringLiteral("/p/Lake.Jpg")), QStringLiteral("/p/Lake.Jpg"));
    EXPECT_EQ(pictureFromSetting(QStringLiteral("/p/lake.BMP")), QStringLiteral("/p/lake.BMP"));
    EXPECT_EQ(pictureFromSetting(QStringLiteral("/p/lake.jpeg")), QString());
    EXPECT_EQ(pictureFromSetting(QStringLiteral("/p/lake.png")), QString());
    EXPECT_EQ(pictureFromSetting(QString()), QString());
}

TEST(CalculatorPicture, DrawsTheDefaultPicturesWithTheirWeights)
{
    EXPECT_EQ(defaultPictureName(0.0), QStringLiteral("DefaultPicA.jpg"));
    // The range is cut into 24 equal slots, and 4.5 / 24 is the middle of slot 4.
    EXPECT_EQ(defaultPictureName(4.5 / 24), QStringLiteral("DefaultPicJ.jpg"));
    EXPECT_EQ(defaultPictureName(7.5 / 24), QStringLiteral("DefaultPicB.jpg"));
    EXPECT_EQ(defaultPictureName(0.999999), QStringLiteral("DefaultPicA.jpg"));
    QSet<QString> names;
    for (int slot = 0; slot < 24; ++slot) {
        // Aiming at the middle of each slot keeps rounding from tipping a value into its
        // neighbour.
        names.insert(defaultPictureName((slot + 0.5) / 24));
    }
    // A to W without H, and E never by chance.
    EXPECT_EQ(names.size(), 21);
    EXPECT_FALSE(names.contains(QStringLiteral("DefaultPicE.jpg")));
    EXPECT_FALSE(names.contains(QStringLiteral("DefaultPicH.jpg")));
}

TEST(CalculatorPicture, FitsWithoutEnlargingAndKeepsProportions)
{
    struct Case
    {
        QSize picture, box, fitted;
    };
    // The tighter side sets the scale: 300 x 600 in 400 x 400 shrinks by 400 / 600, giving 200 x
    // 400.
    const std::vector<Case> cases = {
        {{400, 300}, {3000, 3000}, {400, 300}},     // never enlarged
        {{6000, 3000}, {3000, 3000}, {3000, 1500}}, // width limits
        {{300, 600}, {400, 400}, {200, 400}},       // height limits
        {{600, 400}, {300, 200}, {300, 200}},       // same proportions fill the box
        {{0, 0}, {300, 200}, {300, 200}},           // no picture: the box as it is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittedPictureSize(c.picture, c.box), c.fitted);
    }
}

} // namespace
