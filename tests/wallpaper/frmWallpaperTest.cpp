/*
 * Drives the wallpaper window by calling its handlers directly and checks its list, labels,
 * settings key and list file. A window loads Wallpaper.txt when it is constructed and writes it
 * back on close, so the tests prepare the file before opening and read it after closing. A
 * recorder takes the place of the desktop. Scripted answers must be queued before the click that
 * asks, because the question is answered inside that call.
 */
#include "wallpaper/frmWallpaper.h"

#include "common/PictureDisplay.h"
#include "common/SettingsFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/WallpaperRecorder.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

class frmWallpaperTest : public testsupport::TempHomeTest
{
protected:
    QString picture(const QString& name)
    {
        QImage image(QSize(30, 20), QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        const QString path = homeFile(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString ini() const { return homeFile("zeltoreminder.ini"); }
    // Each call builds a new window on the same files, so a second one shows what the first left
    // behind.
    std::unique_ptr<wallpaper::frmWallpaper> open()
    {
        return std::make_unique<wallpaper::frmWallpaper>(homeFile("Wallpaper.txt"), ini(), home());
    }
    // A failed ASSERT_EQ leaves only this helper, and the calling test goes on. The folder must
    // have been listed with showFolder first, or the name is not found.
    static void chooseFile(wallpaper::frmWallpaper& window, const QString& name)
    {
        const QList<QListWidgetItem*> found = window.File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(name);
        // Changing the current item is enough for the window to select and preview the file; no
        // click is needed.
        window.File1->setCurrentItem(found.first());
    }
};

TEST_F(frmWallpaperTest, AddPreviewSetAndRemoveAllThenClose)
{
    const QString first = picture("a.png");
    const QString second = picture("b.jpg.png");
    auto window = open();
    window->showFolder(home());
    chooseFile(*window, "a.png");
    EXPECT_EQ(window->selectedFile(), first);
    EXPECT_TRUE(window->picImage->hasPicture());
    window->cmdAdd_Click();
    // Adding the same file again changes nothing, so three calls give two entries.
    window->cmdAdd_Click();
    chooseFile(*window, "b.jpg.png");
    window->cmdAdd_Click();
    EXPECT_EQ(window->list().entries(), QStringList({first, second}));
    EXPECT_EQ(window->lblFiles->text(), "2");

    testsupport::WallpaperRecorder desktop;
    // Row 0 is a.png. Setting it shows the full path on the button, while the settings key holds
    // the name relative to the home.
    window->lstAuto_Click(0);
    window->cmdSetWallpaper_Click();
    EXPECT_EQ(window->cmdCurrent->text(), first);
    EXPECT_EQ(common::ReadIniSetting(ini(), "Settings", "WallpaperCurrent", ""), "a.png");

    {
        // The script ends with this block, and an unused Yes would fail the test then, so this
        // also proves that the question was asked.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        window->cmdRemoveAll_Click();
    }
    EXPECT_EQ(window->lblFiles->text(), "0");
    window->close();
    EXPECT_EQ(readHomeFile("Wallpaper.txt"), QByteArray());

    // The current wallpaper is not in the (now empty) list: its button appends it.
    auto again = open();
    // The key holds only a.png; the new window turns it back into the full path.
    EXPECT_EQ(again->cmdCurrent->text(), first);
    again->cmdCurrent_Click();
    EXPECT_EQ(again->list().entries(), QStringList({first}));
    EXPECT_EQ(again->lblFiles->text(), "1");
}

// A picture on a drive that is not plugged in is not shown, but closing the window does not drop it from the file.
TEST_F(frmWallpaperTest, APictureThatIsAwayStaysInTheFileUntilRemoveAll)
{
    const QString shown = picture("a.png");
    const QString added = picture("b.png");
    const QString away = "/media/not-plugged-in/Holiday/cat.png";
    // Away too, but named like a picture of the home: shown as that picture, and kept under its own name.
    const QString foundHere = picture("sea.png");
    const QString awayFoundHere = "/media/not-plugged-in/Holiday/sea.png";
    writeHomeFile("Wallpaper.txt", ("\"" + away + "\"\r\n\"a.png\"\r\n\"" + awayFoundHere + "\"\r\n").toUtf8());
    {
        auto window = open();
        // Two of three entries are shown: cat.png has no counterpart in the home, while the away
        // sea.png resolves to the picture of that name here. The label counts only the shown ones.
        EXPECT_EQ(window->list().entries(), QStringList({shown, foundHere}));
        EXPECT_EQ(window->lblFiles->text(), "2");
        window->showFolder(home());
        chooseFile(*window, "b.png");
        window->cmdAdd_Click();
        EXPECT_EQ(window->list().entries(), QStringList({shown, foundHere, added}));
        window->close();
    }
    // Shown entries are written first, in list order, and the one that could not be shown moves to
    // the end. The sea.png entry keeps its away path although the list displayed the home's
    // picture.
    EXPECT_EQ(readHomeFile("Wallpaper.txt"),
              ("\"a.png\"\r\n\"" + awayFoundHere + "\"\r\n\"b.png\"\r\n\"" + away + "\"\r\n").toUtf8());

    // This window reads the entry for cat.png from the file again without showing it, and Remove
    // All has to drop it too.
    auto window = open();
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        window->cmdRemoveAll_Click();
    }
    window->close();
    EXPECT_EQ(readHomeFile("Wallpaper.txt"), QByteArray()) << "Remove All takes the pictures away with the others";
}

TEST_F(frmWallpaperTest, ARefusedWallpaperSaysSoAndKeepsTheCurrentOne)
{
    const QString chosen = picture("c.png");
    writeHomeFile("Wallpaper.txt", ("\"" + chosen + "\"\r\n").toUtf8());
    auto window = open();
    EXPECT_EQ(window->selectedFile(), chosen); // the first entry is selected and previewed at start
    testsupport::WallpaperRecorder desktop;
    desktop.setSucceeds(false);
    // One script serves both refusals; each OK is queued just before its click, since a missing or
    // leftover answer fails the test.
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    window->cmdSetWallpaper_Click();
    EXPECT_EQ(script.lastMessage(), "Error changing wallpaper\r\n\r\nThe desktop did not take the picture.");
    // No wallpaper was set in this home before, so the button stays blank after the refusal.
    EXPECT_EQ(window->cmdCurrent->text(), "");

    // On a desktop it does not know, the message says which desktop and how to give its command.
    desktop.setKnowsDesktop(false);
    const QByteArray before = qgetenv("XDG_CURRENT_DESKTOP");
    // The variable is changed only around the click, because the message takes the desktop's name
    // from it during that call.
    qputenv("XDG_CURRENT_DESKTOP", "Hyprland");
    script.answer(dialogs::Answer::OK);
    window->cmdSetWallpaper_Click();
    qputenv("XDG_CURRENT_DESKTOP", before);
    EXPECT_TRUE(script.lastMessage().startsWith("Error changing wallpaper\r\n\r\n"));
    EXPECT_TRUE(script.lastMessage().contains("(Hyprland)"));
    EXPECT_TRUE(script.lastMessage().contains("WallpaperCommand"));
}

// An entry whose picture was deleted while the window was open: Set says so and sets nothing, whichever way the
// entry was chosen.
TEST_F(frmWallpaperTest, SettingAnEntryWhosePictureIsGoneSaysSoAndSetsNothing)
{
    const QString kept = picture("kept.png");
    const QString gone = picture("gone.png");
    writeHomeFile("Wallpaper.txt", ("\"" + kept + "\"\r\n\"" + gone + "\"\r\n").toUtf8());
    // Both ways lead to row 1: one calls the handler directly, the other emits the list's
    // itemClicked signal and so also tests the window's connection to it.
    const struct
    {
        const char* how;
        std::function<void(wallpaper::frmWallpaper&)> choose;
    } ways[] = {
        {"its row", [](wallpaper::frmWallpaper& w) { w.lstAuto_Click(1); }},
        {"a click on its row", [](wallpaper::frmWallpaper& w) { Q_EMIT w.lstAuto->itemClicked(w.lstAuto->item(1)); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Each round deletes gone.png, so the second must write it again before opening the
        // window; otherwise loading would drop the entry and there would be no row 1. In the first
        // round the file still exists and the save is skipped.
        ASSERT_TRUE(QFile::exists(gone) || QImage(QSize(30, 20), QImage::Format_RGB32).save(gone, "PNG"));
        auto window = open();
        // A new recorder for each round starts with no pictures, so the count of 1 below holds in
        // both.
        testsupport::WallpaperRecorder desktop;
        // Setting kept.png first gives the failed attempt something to leave untouched: the
        // button, the key and the count of pictures.
        window->lstAuto_Click(0);
        window->cmdSetWallpaper_Click();
        ASSERT_EQ(desktop.pictures().size(), 1);
        // The file goes before the row is chosen, so the choice itself already meets a missing
        // picture.
        ASSERT_TRUE(QFile::remove(gone));
        way.choose(*window);
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        window->cmdSetWallpaper_Click();
        EXPECT_EQ(script.lastMessage(), "Error changing wallpaper\r\n\r\nThe picture " + gone + " is not there.");
        EXPECT_EQ(desktop.pictures().size(), 1) << "nothing else was set";
        EXPECT_EQ(window->cmdCurrent->text(), kept);
        EXPECT_EQ(common::ReadIniSetting(ini(), "Settings", "WallpaperCurrent", ""), "kept.png");
    }
}

} // namespace
