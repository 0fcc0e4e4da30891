/*
 * Checks how a form's picture is chosen, sized and shown, and which default stands in when the
 * record has none. Plain functions for fitting, default names and label colours are tested first.
 * The window tests then write small images into a temporary home and pass ShowFormPicture the
 * form's name and widgets, a file, an area in twips, a book code and a draw between 0 and 1. The
 * fitted size is also left in the shared globals. The last tests cover the picture folders and the
 * month pictures.
 */
#include "common/PictureDisplay.h"

#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "platform/Twips.h"
#include "support/TempHome.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <gtest/gtest.h>

using common::fittedPictureSize;

TEST(PictureFit, KeepsProportionsAndNeverEnlargesUnlessAsked)
{
    struct Case
    {
        // The `{}` expected for an empty source is Qt's invalid size, -1 by -1, not 0 by 0.
        QSizeF source, box, expected;
        bool enlarge;
    };
    const Case cases[] = {
        {{400, 300}, {3000, 3000}, {400, 300}, false},     // never enlarged
        {{400, 300}, {3000, 3000}, {3000, 2250}, true},    // Zeltoscene's preview fills the box
        {{6000, 3000}, {3000, 3000}, {3000, 1500}, false}, // wider than the box: the height follows
        {{3000, 6000}, {3000, 3000}, {1500, 3000}, false}, // taller: the width follows
        {{6000, 4000}, {3000, 2000}, {3000, 2000}, false}, // same proportions: the box's size
        {{0, 300}, {3000, 3000}, {}, false},               // no picture
    };
    for (const Case& c : cases) {
        // The smaller of the two ratios sets the scale: 6000 by 3000 in a box of 3000 by 3000 has
        // ratios 0.5 and 1, so 0.5 gives 3000 by 1500.
        const QSizeF got = fittedPictureSize(c.source, c.box, c.enlarge);
        EXPECT_NEAR(got.width(), c.expected.width(), 0.01);
        EXPECT_NEAR(got.height(), c.expected.height(), 0.01);
    }
}

TEST(DefaultPictures, TheDrawAndTheBooksWithTheirOwnPicture)
{
    // Counts the names drawn from the middle of 24 equal steps, away from the borders where
    // rounding could tip a draw into the next one.
    QMap<QString, int> drawn;
    for (int k = 0; k < 24; ++k)
        ++drawn[common::defaultPictureName("P", (k + 0.5) / 24)];
    // 21 names share 24 draws: the three checked below come twice, which makes six, and the other
    // eighteen once.
    EXPECT_EQ(drawn.size(), 21);
    for (const char* twice : {"DefaultPicA.jpg", "DefaultPicB.jpg", "DefaultPicJ.jpg"})
        EXPECT_EQ(drawn.value(twice), 2) << twice;
    EXPECT_FALSE(drawn.contains("DefaultPicE.jpg"));
    EXPECT_FALSE(drawn.contains("DefaultPicH.jpg"));
    // Both ends of the range land on the same picture, so a draw just under 1 still has a name.
    EXPECT_EQ(common::defaultPictureName("P", 0.0), "DefaultPicA.jpg");
    EXPECT_EQ(common::defaultPictureName("P", 0.9999), "DefaultPicA.jpg");

    // These codes have a picture of their own; K brings DefaultPicE.jpg, which none of the draws
    // above gave.
    EXPECT_EQ(common::defaultPictureName("K", 0.3), "DefaultPicE.jpg");
    EXPECT_EQ(common::defaultPictureName("Q", 0.3), "DefaultPicS.jpg");
    EXPECT_EQ(common::defaultPictureName("Z", 0.3), "garden.jpg");
    EXPECT_EQ(common::defaultPictureName("R", 0.3), "recipes.jpg");
    EXPECT_EQ(common::defaultPictureName("k", 0.25), "DefaultPicG.jpg"); // codes keep their case

    const QColor blue(0, 0, 255), black(0, 0, 0), white(255, 255, 255), yellow(255, 255, 0);
    // The pair holds the first label's colour, then the second's. Pictures without colours of
    // their own give nullopt.
    EXPECT_EQ(common::defaultPictureLabelColours("/h/DefaultPicJ.jpg"), std::pair(blue, yellow));
    EXPECT_EQ(common::defaultPictureLabelColours("/h/DefaultPicK.jpg"), std::pair(black, yellow));
    EXPECT_EQ(common::defaultPictureLabelColours("/h/DefaultPicD.jpg"), std::pair(white, yellow));
    EXPECT_EQ(common::defaultPictureLabelColours("/h/DefaultPicL.jpg"), std::nullopt);
    EXPECT_EQ(common::defaultPictureLabelColours("/h/garden.jpg"), std::nullopt);
    EXPECT_EQ(common::defaultPictureLabelColours("/h/DefaultPicJ.JPG"), std::nullopt); // compared exactly
}

namespace {

class PictureWindowTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        window.resize(1000, 800);
        picImage = new common::PictureBox(&window);
        lbl1 = new QLabel("Zeltoplan", &window);
        lbl2 = new QLabel("Please refer this software to your friends and business acquaintances", &window);
        lbl2->resize(300, 20);
    }

    // Saves a plain image at 3780 dots per metre, about 96 per inch, so that a pixel is 15 twips
    // and 400 by 300 pixels measure 6000 by 4500 twips. Without a fixed resolution the fitted
    // sizes could not be foretold.
    QString picture(const QString& name, QSize pixels, const QColor& fill = Qt::darkGreen)
    {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(fill);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        const QString path = homeFile(name);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Owns the box and both labels as their Qt parent, so the plain pointers below are never
    // deleted by hand. The tests do not show it, which is why they ask isVisibleTo(&window) and
    // not isVisible().
    QWidget window;
    common::PictureBox* picImage = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
};

} // namespace

TEST_F(PictureWindowTest, TheRecordsOwnPictureIsFittedAndHidesTheLabels)
{
    const QString file = picture("rose.jpg", {400, 300}); // 6000 x 4500 twips
    const auto shown =
        common::ShowFormPicture({"frmGarden", picImage, lbl1, lbl2}, file, {150, 300, 3000, 3040}, "Z", 0.5);
    EXPECT_EQ(shown.path, file);
    EXPECT_FALSE(shown.isDefault);
    EXPECT_TRUE(picImage->isVisibleTo(&window));
    // The area starts at 150, 300 twips, which is 10, 20 pixels. Its width of 3000 halves the 6000
    // by 4500 picture to 3000 by 2250 twips, or 200 by 150 pixels.
    EXPECT_EQ(picImage->geometry(), QRect(10, 20, 200, 150));
    EXPECT_FLOAT_EQ(data::appGlobals().FittedPictureWidth, 3000);
    EXPECT_FLOAT_EQ(data::appGlobals().FittedPictureHeight, 2250);
    EXPECT_EQ(picImage->image().size(), QSize(200, 150)); // decoded at the size shown
    EXPECT_FALSE(lbl1->isVisibleTo(&window));
    EXPECT_FALSE(lbl2->isVisibleTo(&window));
}

TEST_F(PictureWindowTest, AMissingFileShowsTheBooksDefaultWithoutChangingTheCallersValue)
{
    const QString garden = picture("garden.jpg", {300, 300});
    const QString missing = homeFile("gone.jpg");
    const auto shown =
        common::ShowFormPicture({"frmGarden", picImage, lbl1, lbl2}, missing, {0, 0, 1500, 1540}, "Z", 0.5);
    EXPECT_EQ(shown.path, garden);
    EXPECT_TRUE(shown.isDefault);
    EXPECT_TRUE(lbl1->isVisibleTo(&window));
    EXPECT_TRUE(lbl2->isVisibleTo(&window));
    // The second label stands on the bottom edge of the fitted box.
    EXPECT_EQ(lbl2->y(), picImage->height() - lbl2->height());

    // A default picture missing from the program folder leaves an empty box in the reserved area.
    const auto none = common::ShowFormPicture({"frmBooks", picImage, lbl1, lbl2}, "", {0, 0, -1, 1000}, "K", 0.5);
    // The path is reported even though no such file exists, so a caller cannot take it as proof of
    // a picture.
    EXPECT_EQ(none.path, homeFile("DefaultPicE.jpg"));
    EXPECT_TRUE(picImage->isVisibleTo(&window));
    EXPECT_FALSE(picImage->hasPicture());
    // A width of -1 becomes 10 twips, and the height loses 40: 1000 leaves 960, which is 64 pixels
    // at 15 twips each.
    EXPECT_EQ(picImage->size(), platform::twipsToPixels(QSize(10, 960)));

    // The picker gets no default and shows nothing.
    const auto picker = common::ShowFormPicture({"frmDataPath", picImage}, missing, {0, 0, 1500, 1540}, "Z", 0.5);
    // Same missing file and book code as the first call, so it is the form's name that rules out
    // the default. No labels are passed here.
    EXPECT_EQ(picker.path, QString());
    EXPECT_FALSE(picImage->isVisibleTo(&window));
}

TEST_F(PictureWindowTest, TheDefaultPicturesHintsStandOutFromWhatIsBehindThem)
{
    const auto colour = [](const QLabel* label) { return label->palette().color(QPalette::WindowText); };
    // A pale sky: white and yellow would vanish, black reads.
    picture("DefaultPicA.jpg", {300, 300}, QColor(200, 230, 250));
    (void)common::ShowFormPicture({"frmVehicle", picImage, lbl1, lbl2}, "", {0, 0, 3000, 3040}, "MV", 0.0);
    EXPECT_EQ(colour(lbl1), QColor(Qt::black));
    EXPECT_EQ(colour(lbl2), QColor(Qt::black));
    // A dark picture keeps the colours the picture was given.
    picture("DefaultPicD.jpg", {300, 300}, QColor(20, 30, 80));
    (void)common::ShowFormPicture({"frmVehicle", picImage, lbl1, lbl2}, "", {0, 0, 3000, 3040}, "MV", 0.13);
    // The draw of 0.13 picks DefaultPicD.jpg, whose own pair is white and yellow.
    EXPECT_EQ(colour(lbl1), QColor(255, 255, 255));
    EXPECT_EQ(colour(lbl2), QColor(255, 255, 0));
    // A picture without colours of its own does not keep the last one's yellow over its pale sand.
    picture("DefaultPicL.jpg", {300, 300}, QColor(230, 215, 170));
    (void)common::ShowFormPicture({"frmMusic", picImage, lbl1, lbl2}, "", {0, 0, 3000, 3040}, "U", 0.47);
    EXPECT_EQ(colour(lbl1), QColor(Qt::black));
    EXPECT_EQ(colour(lbl2), QColor(Qt::black));
}

TEST_F(PictureWindowTest, PictureFoldersAreMadeOnceAndStopAtTheFirstFailure)
{
    ASSERT_TRUE(common::CreatePictureFolders(home()));
    // The count is exact because the home has no other folders at this point; the second call then
    // succeeds on folders already there.
    EXPECT_EQ(QDir(home()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 13);
    EXPECT_TRUE(common::CreatePictureFolders(home()));
    EXPECT_FALSE(common::CreatePictureFolders(homeFile("missing/deeper")));
    // A missing parent is not created on the way: the call fails and leaves nothing behind.
    EXPECT_FALSE(QDir(homeFile("missing")).exists());
}

TEST_F(PictureWindowTest, MonthPicturesEndInBmpOrJpg)
{
    const QString ini = homeFile("zeltoreminder.ini");
    ASSERT_TRUE(common::WriteIniSetting(ini, "Settings", "JanPicFile", "/p/snow.Jpg").ok());
    ASSERT_TRUE(common::WriteIniSetting(ini, "Settings", "FebPicFile", "/p/rain.jpeg").ok());
    ASSERT_TRUE(common::WriteIniSetting(ini, "Settings", "CalPicFile", "/p/cal.BMP").ok());
    EXPECT_EQ(common::GetMonthPictureFile(1, ini), "/p/snow.Jpg");
    // ".jpeg" is refused although the file is set, while ".Jpg" and ".BMP" pass in any letter
    // case. Month 3 has no setting and gives the same empty text.
    EXPECT_EQ(common::GetMonthPictureFile(2, ini), "");
    EXPECT_EQ(common::GetMonthPictureFile(3, ini), "");
    // Month 13 reads CalPicFile; 14 and 0 lie outside the range and give an empty text.
    EXPECT_EQ(common::GetMonthPictureFile(13, ini), "/p/cal.BMP");
    EXPECT_EQ(common::GetMonthPictureFile(14, ini), "");
    EXPECT_EQ(common::GetMonthPictureFile(0, ini), "");
}
