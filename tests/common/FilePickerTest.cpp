/*
 * Tests three parts that work together when a picture is chosen: the table that maps a kind of
 * picture to its folders, the picker's state, and the search for a file by name. The picker is
 * driven without a window: a test opens it with a kind and a path, calls what the user's action
 * would call, and reads the result from apply() or path(). The picker keeps a selected path apart
 * from the path the opener reads, and many expectations turn on that difference. Files are made
 * under the fixture's home folder, so the order in which a test creates them matters.
 */
#include "common/FilePicker.h"

#include "common/FileKinds.h"
#include "common/FileSearch.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using common::FilePicker;

TEST(FileKinds, CopyAndSearchFoldersOfEachKind)
{
    struct Case
    {
        QString kind;
        std::optional<common::FileKind> expected;
    };
    // The first folder is where Copy puts the file, the second where a search starts. They can
    // differ: Contact Other Picture 3 copies into ContactPictures, but its search starts in the
    // home folder.
    const Case cases[] = {
        {"Setup Picture", common::FileKind{"", ""}},
        {"Calendar Picture", common::FileKind{"", "CalendarPictures"}},
        {"Cal Pic", common::FileKind{"CalendarPictures", ""}},
        {"Sport Picture", common::FileKind{"SportsPictures", "SportsPictures"}},
        {"Contact Other Picture 3", common::FileKind{"ContactPictures", ""}}, // a picture of a set
        {"Health Picture 9", common::FileKind{"HealthPictures", ""}},
        {"Garden Other Picture 6", std::nullopt}, // six slots: 0 to 5
        {"Contact Other Picture 10", std::nullopt},
        {"contact picture", std::nullopt}, // letter case counts
        {"", std::nullopt},                // the gallery viewer
    };
    for (const Case& c : cases) {
        const auto got = common::fileKind(c.kind);
        // This has to stop the test on a mismatch, because the block below dereferences c.expected
        // after testing only got.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.kind.toStdString();
        if (got) {
            EXPECT_EQ(got->copyFolder, c.expected->copyFolder) << c.kind.toStdString();
            EXPECT_EQ(got->searchFolder, c.expected->searchFolder) << c.kind.toStdString();
        }
    }
    // Counts the numbered kinds that exist: 6 prefixes with 10 digits make 60 names, of which 44
    // are accepted. Garden takes 6 of them, so the other five prefixes share 38. A changed number
    // of slots shows up here even if no row above names it.
    int kinds = 0;
    for (const char* prefix : {"Contact Other Picture ", "Profile Other Picture ", "Health Picture ", "Sport Picture ",
                               "Garden Other Picture ", "Vehicle Other Picture "}) {
        for (int n = 0; n < 10; ++n)
            kinds += common::fileKind(QLatin1String(prefix) + QString::number(n)).has_value();
    }
    EXPECT_EQ(kinds, 44);
}

namespace {

class FilePickerTest : public testsupport::TempHomeTest
{
protected:
    // Creates the missing parent folders too, so a name such as "a/deep/Rose.JPG" works. The
    // content is a single letter, so the expectations rest on the name and on the file being
    // there, not on picture data.
    QString file(const QString& name)
    {
        QDir(home()).mkpath(QFileInfo(homeFile(name)).path());
        QFile f(homeFile(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return homeFile(name);
    }
    FilePicker open(const QString& kind, const QString& path) { return FilePicker(home(), kind, path); }
};

} // namespace

TEST_F(FilePickerTest, WhatTheOpenerReadsBackHoweverThePickerCloses)
{
    const QString rose = file("rose.jpg");
    const QString tulip = file("tulip.jpg");
    const QString missing = homeFile("gone.jpg");
    const QString defaultS = homeFile("DefaultS.jpg");

    // The user function gets a freshly opened picker and returns either the result of apply() or
    // path() after a close, which are the two ways a choice reaches the opener.
    struct Case
    {
        const char* name;
        QString opening;
        std::function<QString(FilePicker&)> user; // what the user does; returns what the opener reads
        QString expected;
        bool applyEnabledAtOpening;
    };
    // The picker is told whether the file is there before path() is read, because the answer
    // depends on it: rose.jpg keeps its path on closing, gone.jpg does not.
    const auto closeBox = [](FilePicker& p) {
        p.pictureDisplayed(QFileInfo(p.path()).isFile()); // the first layout
        return p.path();
    };
    const Case cases[] = {
        {"apply the record's picture", rose, [](FilePicker& p) { return p.apply(); }, rose, true},
        {"apply a selection that vanished", missing, [](FilePicker& p) { return p.apply(); }, defaultS, true},
        {"remove", rose,
         [](FilePicker& p) {
             p.remove();
             return p.path();
         },
         "", true},
        {"close box on a real picture", rose, closeBox, rose, true},
        {"close box on a missing picture", missing, closeBox, "", true},
        {"close box with no picture", "", closeBox, "", false},
        {"close box on a default picture", defaultS, closeBox, "", false},
        {"close box after a search", rose,
         [&](FilePicker& p) {
             p.searched(tulip);
             return p.path();
         },
         tulip, true},
        {"close box after a search of a file that is no picture", rose,
         [&](FilePicker& p) {
             // A search that returns a .tif hides the picture and the Copy button, and closing
             // then still gives the record's rose.jpg.
             p.searched(homeFile("x.tif"));
             EXPECT_FALSE(p.pictureShown());
             EXPECT_FALSE(p.copyShown());
             return p.path();
         },
         rose, true},
        {"apply after a search of a file that is no picture", rose,
         [&](FilePicker& p) {
             // The same choice confirmed with Apply is handed over, although closing would not
             // take it. The file is created first because applying a missing selection gives
             // DefaultS.jpg, as in the second case.
             p.searched(file("x.tif"));
             return p.apply();
         },
         homeFile("x.tif"), true},
        {"close box after a search of a photo as PNG or JPEG", rose,
         [&](FilePicker& p) {
             // The second name shows that the extension is matched whatever its letter case. Both
             // searches run on one picker, so path() gives the last one, y.JPEG.
             for (const char* photo : {"x.png", "y.JPEG"}) {
                 p.searched(homeFile(photo));
                 EXPECT_TRUE(p.pictureShown()) << photo;
                 EXPECT_TRUE(p.copyShown()) << photo;
             }
             return p.path();
         },
         homeFile("y.JPEG"), true},
        {"apply after a search returning a star", rose,
         [&](FilePicker& p) {
             p.searched(homeFile("*.jpg"));
             EXPECT_TRUE(p.applyEnabled());
             return p.apply();
         },
         "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePicker p = open("Contact Picture", c.opening);
        // Both buttons are checked before c.user runs, because the user's action changes the
        // picker's state.
        EXPECT_EQ(p.applyEnabled(), c.applyEnabledAtOpening);
        EXPECT_EQ(p.copyShown(), c.applyEnabledAtOpening);
        EXPECT_EQ(c.user(p), c.expected);
    }
}

TEST_F(FilePickerTest, DefaultPicturesAreRecognisedExactlyAtOpeningAndBlindToCaseForTheClick)
{
    // The exact name DefaultL.jpg counts as a default picture in both checks. The name
    // defaults.JPG below passes for an own picture at opening, so Apply and Copy are on, but the
    // check for the click ignores letter case and still refuses it.
    FilePicker exact = open("Book Picture", homeFile("DefaultL.jpg"));
    exact.GetTipInfo();
    EXPECT_FALSE(exact.applyEnabled());
    EXPECT_FALSE(exact.pictureClickable());
    EXPECT_EQ(exact.pictureTip(), "");

    FilePicker otherCase = open("Book Picture", homeFile("defaults.JPG"));
    otherCase.GetTipInfo();
    EXPECT_TRUE(otherCase.applyEnabled());
    EXPECT_TRUE(otherCase.copyShown());
    EXPECT_FALSE(otherCase.pictureClickable());

    const QString rose = file("rose.jpg");
    FilePicker own = open("Book Picture", rose);
    own.GetTipInfo();
    EXPECT_TRUE(own.pictureClickable());
    EXPECT_EQ(own.pictureTip(), " CLICK TO EDIT " + rose + " ");
}

TEST_F(FilePickerTest, SearchStartsAtTheCurrentFileOrInTheKindsFolder)
{
    const QString rose = file("rose.jpg");
    EXPECT_EQ(open("Contact Picture", rose).searchFolder(), "");
    EXPECT_EQ(open("Contact Picture", "").searchFolder(), homeFile("ContactPictures"));
    // gone.jpg does not exist, so its folder is not used, and this kind names no search folder of
    // its own. The home folder is what remains.
    EXPECT_EQ(open("Contact Other Picture 3", homeFile("gone.jpg")).searchFolder(), home());
    EXPECT_EQ(open("", "").searchFolder(), home());
}

TEST_F(FilePickerTest, CopyGoesIntoTheKindsFolderAndNeverOverwrites)
{
    const QString rose = file("outside/rose.jpg");
    FilePicker p = open("Contact Other Picture 3", rose);
    ASSERT_TRUE(p.copy());
    EXPECT_EQ(p.selectedPath(), homeFile("ContactPictures/rose.jpg"));
    EXPECT_EQ(p.currentPath(), p.selectedPath());
    EXPECT_EQ(p.path(), rose); // a Copy alone leaves what the opener reads

    // The folder holds a file of that name already: nothing happens.
    FilePicker again = open("Contact Picture", rose);
    // This kind differs from the one above but shares the folder ContactPictures, so the copy made
    // there is in the way. The selection stays on the original file and Apply hands that over.
    EXPECT_FALSE(again.copy());
    EXPECT_EQ(again.selectedPath(), rose);
    EXPECT_EQ(again.apply(), rose);

    EXPECT_FALSE(open("Setup Picture", rose).copy()); // no folder for this kind
}

TEST_F(FilePickerTest, AutoSearchLooksForTheFileNameOfTheCurrentPath)
{
    // Both separators are understood, so a path stored with backslashes gives its file name as
    // well.
    EXPECT_EQ(open("Book Picture", "C:\\old\\rose.jpg").autoSearchName(), "rose.jpg");
    EXPECT_EQ(open("Book Picture", "/old/rose.jpg").autoSearchName(), "rose.jpg");
    FilePicker trailing = open("Book Picture", "/old/pictures/");
    EXPECT_EQ(trailing.autoSearchName(), "");
    trailing.autoSearchFound(QString()); // no search: everything empties, Apply is on
    EXPECT_EQ(trailing.currentPath(), "");
    EXPECT_EQ(trailing.selectedPath(), "");
    EXPECT_TRUE(trailing.applyEnabled());
}

TEST_F(FilePickerTest, FileSearchIsDepthFirstBlindToCaseAndFollowsNoLinks)
{
    file("a/deep/Rose.JPG");
    // Only the whole name may match, so this file must not be found in a search for rose.jpg.
    file("a/rose.jpg.bak");
    file("b/rose.jpg");
    file("c/inner/rose.jpg");
    // The link leads from the first root to b/rose.jpg. Were it followed, the search of a with
    // a/deep skipped, further down, would find that file instead of ending with NotFound.
    ASSERT_TRUE(QFile::link(homeFile("b"), homeFile("a/link")));

    const auto found = common::findFileByName({homeFile("a"), homeFile("b")}, "rose.jpg", {}, {});
    EXPECT_EQ(found.end, common::FileSearchEnd::Found);
    EXPECT_EQ(found.path, homeFile("a/deep/Rose.JPG")); // the first root wins over a link into the second

    // A match in a folder wins over its subfolders.
    file("c/rose.jpg");
    // inner/rose.jpg was there already, so this result shows that a folder's own files are looked
    // at before its subfolders.
    EXPECT_EQ(common::findFileByName({homeFile("c")}, "rose.jpg", {}, {}).path, homeFile("c/rose.jpg"));
    // Skipped folders (other mount points) are not entered.
    EXPECT_EQ(common::findFileByName({homeFile("a")}, "rose.jpg", {homeFile("a/deep")}, {}).end,
              common::FileSearchEnd::NotFound);
    EXPECT_EQ(common::findFileByName({homeFile("a")}, "", {}, {}).end, common::FileSearchEnd::NotFound);

    // Bounded and cancellable.
    EXPECT_EQ(common::findFileByName({home()}, "none.jpg", {}, {.maxFolders = 2}).end,
              common::FileSearchEnd::LimitReached);
    // The callback answers true on its third call. Two folders are listed by then, which fits one
    // question before each folder: two answers let a folder through and the third ends the search.
    int asked = 0;
    const auto cancelled =
        common::findFileByName({home()}, "none.jpg", {}, {.cancelled = [&] { return ++asked == 3; }});
    EXPECT_EQ(cancelled.end, common::FileSearchEnd::Cancelled);
    EXPECT_EQ(cancelled.foldersListed, 2);

    for (const QString& root : common::localSearchRoots())
        EXPECT_FALSE(root.startsWith("/proc")) << root.toStdString();
}
