/*
 * Checks the wallpaper list from file to desktop: the quoted-path file, the list in memory with
 * its selection, the setting of one picture, and the rotation that reads the same file and
 * settings. The fixture tests work in a temporary home and write real PNG files there, because
 * loading drops entries whose picture does not exist. A recorder stands in for the desktop
 * wherever a picture is set. The size arithmetic at the end needs no home.
 */
#include "wallpaper/WallpaperList.h"

#include "common/PictureLimit.h"
#include "common/SettingsFile.h"
#include "common/WallpaperRotation.h"
#include "support/TempHome.h"
#include "support/WallpaperRecorder.h"
#include "wallpaper/SetWallpaper.h"
#include "wallpaper/frmWallpaperSetup.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using wallpaper::WallpaperList;

class WallpaperListTest : public testsupport::TempHomeTest
{
protected:
    QString picture(const QString& name)
    {
        // The bitmap made from this picture is later checked for the same 12 by 8 size.
        QImage image(QSize(12, 8), QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = homeFile(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString listFile() const { return homeFile("Wallpaper.txt"); }
    QString ini() const { return homeFile("zeltoreminder.ini"); }
    // The default is a marker text, so a missing key cannot pass for an empty value.
    QString setting(const QString& key) const { return common::ReadIniSetting(ini(), "Settings", key, "<missing>"); }
};

TEST_F(WallpaperListTest, ACopiedHomeReadsItsOwnPictures)
{
    ASSERT_TRUE(QDir(home()).mkpath("Scenes"));
    const QString lake = picture("Scenes/lake.png");
    // A list an earlier version wrote in full in the folder this home was copied from, since removed.
    const QString original = home() + "-original";
    // Three entries go in and one survives: the first is gone from its old folder but is found as
    // Scenes/lake.png below this home, the second has no counterpart here, and the third points
    // outside the home.
    writeHomeFile(
        "Wallpaper.txt",
        ("\"" + original + "/Scenes/lake.png\"\r\n\"" + original + "/gone.png\"\r\n\"../x.png\"\r\n").toUtf8());
    EXPECT_EQ(wallpaper::loadWallpaperFile(listFile()), QStringList{lake});
    EXPECT_EQ(common::ReadWallpaperList(listFile()).value(0), lake) << "the rotation draws from the same";
}

TEST_F(WallpaperListTest, FileKeepsQuotedPathsWithCommasAndDropsMissingOrBlankOnes)
{
    const QString comma = picture("beach, evening.png");
    const QString plain = picture("hills.png");
    // Four entries go in and two come out: the one of blanks and gone.png are dropped, while the
    // comma stays part of its path.
    writeHomeFile("Wallpaper.txt",
                  ("\"" + comma + "\"\r\n\"   \"\r\n\"" + home() + "/gone.png\"\r\n\"" + plain + "\"\r\n").toUtf8());
    const QStringList loaded = wallpaper::loadWallpaperFile(listFile());
    EXPECT_EQ(loaded, QStringList({comma, plain}));

    ASSERT_TRUE(wallpaper::saveWallpaperFile(listFile(), loaded));
    EXPECT_EQ(readHomeFile("Wallpaper.txt"), QByteArray("\"beach, evening.png\"\r\n\"hills.png\"\r\n"))
        << "pictures of the home by their names";
    // The organiser's rotation reads the same file the same way.
    EXPECT_EQ(common::ReadWallpaperList(listFile()), loaded);

    // A list file that does not exist loads as an empty list.
    EXPECT_TRUE(wallpaper::loadWallpaperFile(homeFile("none.txt")).isEmpty());
}

TEST_F(WallpaperListTest, PathsTheFileCannotHoldAreRefusedAndNeverWritten)
{
    // The picture exists on disk, so its absence after the reload below cannot come from the
    // dropping of missing files.
    const QString quoted = picture("say \"cheese\".png");
    EXPECT_FALSE(wallpaper::fitsWallpaperFile(quoted));
    EXPECT_FALSE(wallpaper::fitsWallpaperFile("/pics/two\nlines.png"));
    EXPECT_TRUE(wallpaper::fitsWallpaperFile("/pics/it's, 100% _fine_.png"));
    const QString plain = picture("plain.png");
    // One path that does not fit does not fail the save: it is left out and the others are
    // written.
    ASSERT_TRUE(wallpaper::saveWallpaperFile(listFile(), {quoted, plain}));
    EXPECT_EQ(wallpaper::loadWallpaperFile(listFile()), QStringList({plain}));
}

TEST_F(WallpaperListTest, ListOperations)
{
    WallpaperList list({"/a.png", "/b.png", "/c.png"});
    EXPECT_EQ(list.selected(), 0);
    EXPECT_FALSE(list.add("/a.png")); // also when the equal entry is the first one
    EXPECT_FALSE(list.add("/c.png"));
    EXPECT_TRUE(list.add("/A.png")); // the comparison is case-sensitive
    EXPECT_EQ(list.count(), 4);

    // Index 3 is /A.png, the last of four. Once it is removed nothing is left at 3, so the
    // selection falls back to 2.
    list.select(3);
    ASSERT_TRUE(list.removeSelected());
    EXPECT_EQ(list.selectedEntry(), "/c.png"); // the new last entry
    list.select(0);
    ASSERT_TRUE(list.removeSelected());
    EXPECT_EQ(list.selectedEntry(), "/b.png"); // the entry now at its place
    // An index of -1 means no selection, so there is nothing to remove.
    list.select(-1);
    EXPECT_FALSE(list.removeSelected());

    WallpaperList one({"/only.png"});
    ASSERT_TRUE(one.removeSelected());
    EXPECT_EQ(one.count(), 0);
    EXPECT_EQ(one.selected(), -1);
    // In an empty list not even index 0 is valid, so the call returns false whatever the picker
    // offers.
    EXPECT_FALSE(one.selectRandom([](qsizetype) { return 0; }));

    WallpaperList single({"/x.png"});
    single.select(-1);
    // The picker is given the number of entries and returns an index below it; with one entry that
    // is 1 - 1 = 0.
    ASSERT_TRUE(single.selectRandom([](qsizetype count) { return count - 1; }));
    EXPECT_EQ(single.selectedEntry(), "/x.png");

    // A new path is appended and selected, here at index 1. A path already listed is only
    // selected, so the count stays at 2 further down.
    single.selectOrAppend("/current.png");
    EXPECT_EQ(single.entries(), QStringList({"/x.png", "/current.png"}));
    EXPECT_EQ(single.selected(), 1);
    single.selectOrAppend("/x.png");
    EXPECT_EQ(single.count(), 2);
    EXPECT_EQ(single.selected(), 0);
}

TEST_F(WallpaperListTest, SetAsWallpaperWritesTheBitmapAndTheKeyOnlyWhenTheDesktopTookIt)
{
    testsupport::WallpaperRecorder desktop;
    const QString chosen = picture("lake.png");
    const QByteArray original = readHomeFile("lake.png");
    // An earlier value is put in place so that the refusal below can be seen to leave it alone.
    ASSERT_TRUE(common::WriteIniSetting(ini(), "Settings", "WallpaperCurrent", "/old.png").ok());

    desktop.setSucceeds(false);
    EXPECT_EQ(wallpaper::setAsWallpaper(chosen, home(), ini()), wallpaper::SetOutcome::Refused);
    EXPECT_EQ(setting("WallpaperCurrent"), "/old.png");

    desktop.setSucceeds(true);
    EXPECT_EQ(wallpaper::setAsWallpaper(chosen, home(), ini()), wallpaper::SetOutcome::Set);
    EXPECT_EQ(setting("WallpaperCurrent"), "lake.png");
    // The desktop is given the bitmap in the home, while the key above names the chosen picture,
    // relative to the home.
    EXPECT_EQ(desktop.pictures().last(), homeFile("WallChang.bmp"));
    EXPECT_EQ(QImage(homeFile("WallChang.bmp")).size(), QSize(12, 8));
    EXPECT_EQ(readHomeFile("lake.png"), original);

    writeHomeFile("broken.png", "not a picture");
    EXPECT_EQ(wallpaper::setAsWallpaper(homeFile("broken.png"), home(), ini()), wallpaper::SetOutcome::Unreadable);
    EXPECT_EQ(setting("WallpaperCurrent"), "lake.png");
    // Two requests in all, the refused one and the accepted one: the unreadable file fails before
    // the desktop is asked.
    EXPECT_EQ(desktop.pictures().size(), 2);
}

TEST_F(WallpaperListTest, RotationSettingsRoundTripAndTheOrganiserRotationUsesThem)
{
    writeHomeFile("zeltoreminder.ini", "[Settings]\r\nWallpaper=yes\r\nWallpaperPeriod=every now and then\r\n");
    wallpaper::RotationSettings read = wallpaper::readRotationSettings(ini());
    EXPECT_FALSE(read.on); // "yes" does not read as true
    EXPECT_EQ(read.period, "every now and then");
    // Writing back what was read turns the flag into a plain FALSE but keeps the unknown period
    // text word for word.
    ASSERT_TRUE(wallpaper::writeRotationSettings(ini(), read));
    EXPECT_EQ(setting("Wallpaper"), "FALSE");
    EXPECT_EQ(setting("WallpaperPeriod"), "every now and then");

    // Switched on here, with a list saved here: the organiser's rotation changes the wallpaper.
    testsupport::WallpaperRecorder desktop;
    const QString drawn = picture("forest.png");
    // With a single picture in the list, the random draw can only give forest.png, so the key can
    // be checked exactly.
    ASSERT_TRUE(wallpaper::saveWallpaperFile(listFile(), {drawn}));
    ASSERT_TRUE(wallpaper::writeRotationSettings(ini(), {true, "Weekly"}));
    common::WallpaperRun run;
    run.iniPath = ini();
    run.programFolder = home();
    // A fixed date keeps the result independent of the day the test runs.
    run.today = QDate(2026, 12, 13);
    run.shortDateFormat = "dd/mm/yyyy";
    EXPECT_EQ(common::RotateWallpaper(run), common::WallpaperOutcome::Changed);
    EXPECT_EQ(setting("WallpaperCurrent"), QDir(home()).relativeFilePath(drawn));
}

TEST(PictureLimitTest, LongerSideHeldToTheLimit)
{
    struct Case
    {
        QSize picture;
        int limit;
        QSize shown;
    };
    // The longer side decides the scale: 12000 x 6000 at limit 8000 shrinks by 2/3 to 8000 x 4000,
    // and 600 x 1200 at limit 900 by 3/4 to 450 x 900. Pictures within the limit are not enlarged,
    // and a side of zero gives the default, invalid QSize.
    const Case cases[] = {
        {{12000, 6000}, 8000, {8000, 4000}},
        {{3000, 2000}, 8000, {3000, 2000}},
        {{1800, 900}, 900, {900, 450}},
        {{600, 1200}, 900, {450, 900}},
        {{500, 300}, 900, {500, 300}},
        {{900, 900}, 900, {900, 900}},
        {{0, 300}, 900, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::limitedPictureSize(c.picture, c.limit), c.shown)
            << c.picture.width() << "x" << c.picture.height();
}

} // namespace
