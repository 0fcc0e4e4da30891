/*
 * Covers picture sets from database rows to the screen: the slides and gallery items read from
 * them, the running slide show, the gallery page written to disk, and the save that re-sorts
 * pictures. The database tests insert rows through addRow and create picture files as needed,
 * since a missing file changes the result. The SlideShow tests need no database and call timerTick
 * by hand in place of a timer.
 */
#include "DbFixture.h"
#include "common/GalleryPage.h"
#include "common/PictureSetSave.h"
#include "common/PictureSets.h"
#include "common/SlideShow.h"
#include "data/Globals.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using commontest::Row;

// One picture slot of a row; a default Pic stands for an unused slot.
struct Pic
{
    QString file;
    double number = 0;
    QString caption = {};
};

class PictureSetShowTest : public commontest::DbFixture
{
protected:
    // ContactData lives in the contacts file, VehiclePictures and GeneralHealth in the how-to
    // file.
    void SetUp() override
    {
        DbFixture::SetUp();
        contacts = makeDatabase(data::DatabaseFile::Contacts);
        howTo = makeDatabase(data::DatabaseFile::HowTo);
    }

    // Creates an empty file and returns its full path; these tests depend on the file being there,
    // not on image data. EXPECT is used because ASSERT cannot leave a function that returns a
    // value.
    QString picture(const QString& name)
    {
        QFile f(homeFile(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return homeFile(name);
    }

    // Slot fields count from 1, so pics[0] fills the fields of slot 1. The key field is a
    // parameter because tables differ: ID for contacts, IDNUM for health. Slots past the end of
    // the list are not set.
    void addRow(const QString& path, const QString& table, const QString& key, int id, const QList<Pic>& pics)
    {
        Row row{{key, id}};
        for (int n = 0; n < pics.size(); ++n) {
            row.append({common::pictureFileField(n + 1), pics[n].file});
            row.append({common::pictureCaptionField(n + 1), pics[n].caption});
            row.append({common::pictureSortField(n + 1), pics[n].number});
        }
        insert(path, table, row);
    }

    // Renders each slide as "name:caption" without the home folder, so one list comparison checks
    // files, captions and order together.
    static QStringList files(const QList<common::Slide>& slides, const QString& home)
    {
        QStringList out;
        for (const common::Slide& s : slides)
            out << QString(s.file).remove(home + "/") + ":" + s.caption;
        return out;
    }

    QString contacts;
    QString howTo;
};

} // namespace

TEST_F(PictureSetShowTest, SlidesFollowTheRowsSortNumbersThenTheSlotsAndSkipMissingFiles)
{
    const QString a = picture("a.jpg"), b = picture("b.jpg"), c = picture("c.jpg");
    // Stored first, but its first sort number is higher.
    addRow(contacts, "ContactData", "ID", 7, {{b, 10, "second row"}});
    // This row leads because 9 is below 10 as a number; compared as text, "10" would come first.
    // Within the row the slots keep their places, so the third picture stays last despite its
    // number 1. The empty slot and the missing file drop out. Spaces around a path do not stop the
    // file being found, and they stay in the slide's path.
    addRow(contacts, "ContactData", "ID", 7,
           {{a, 9, "one"}, {}, {homeFile("gone.jpg"), 2}, {" " + c + " ", 1, "three"}});
    addRow(contacts, "ContactData", "ID", 8, {{a, 1, "other record"}});

    EXPECT_EQ(files(common::readSlides("P", 7), home()),
              (QStringList{"a.jpg:one", " c.jpg :three", "b.jpg:second row"}));
    EXPECT_TRUE(common::readSlides("K", 7).isEmpty()); // a book without picture sets

    // Vehicles come in the table's order whatever their numbers.
    addRow(howTo, "VehiclePictures", "ID", 3, {{b, 10}});
    addRow(howTo, "VehiclePictures", "ID", 3, {{a, 9}});
    EXPECT_EQ(files(common::readSlides("MV", 3), home()), (QStringList{"b.jpg:", "a.jpg:"}));
    // Health rows have ten slots and belong to their owner by IDNUM.
    QList<Pic> ten(10);
    // Only the last of the ten slots is filled, so a reader that stops early or at an empty slot
    // finds nothing.
    ten[9] = {c, 0, "tenth"};
    addRow(howTo, "GeneralHealth", "IDNUM", 4, ten);
    EXPECT_EQ(files(common::readSlides("O", 4), home()), QStringList{"c.jpg:tenth"});
}

TEST(SlideShowTest, WrapsAtBothEndsAndFollowsAutoAndStop)
{
    common::SlideShow show;
    // The show starts running by itself, and the arrows stay disabled until it is stopped.
    show.start({{"1", "a"}, {"2", "b"}, {"3", "c"}});
    EXPECT_EQ(show.counter(), "1/3");
    EXPECT_EQ(show.captionText(), "a");
    EXPECT_TRUE(show.timerEnabled());
    EXPECT_FALSE(show.arrowsEnabled());

    // Two ticks go from 1 to 3, and the next wraps to 1.
    show.timerTick();
    show.timerTick();
    EXPECT_EQ(show.counter(), "3/3");
    show.timerTick();
    EXPECT_EQ(show.counter(), "1/3");

    // The button names what a click would do: "Stop" while running, "Auto" while stopped. Stopping
    // also frees the arrows and unlocks the caption.
    show.autoClicked(); // Stop
    EXPECT_FALSE(show.timerEnabled());
    EXPECT_EQ(show.autoCaption(), "Auto");
    EXPECT_TRUE(show.arrowsEnabled());
    EXPECT_FALSE(show.captionLocked());
    show.previous();
    EXPECT_EQ(show.counter(), "3/3");
    show.next();
    EXPECT_EQ(show.counter(), "1/3");
    // Stepping by hand does not restart the timer.
    EXPECT_FALSE(show.timerEnabled());

    show.autoClicked(); // Auto
    EXPECT_TRUE(show.timerEnabled());
    EXPECT_EQ(show.autoCaption(), "Stop");
    EXPECT_FALSE(show.arrowsEnabled());
    EXPECT_TRUE(show.captionLocked());
}

TEST(SlideShowTest, OnePictureStaysAndNoPictureSaysSo)
{
    common::SlideShow one;
    one.start({{"1", "only"}});
    EXPECT_TRUE(one.timerEnabled()); // until the window shows it again
    // Showing the only picture succeeds and turns the timer off, as there is nothing to move on
    // to.
    EXPECT_TRUE(one.ShowSlide());
    EXPECT_FALSE(one.timerEnabled());
    EXPECT_EQ(one.counter(), "1/1");

    common::SlideShow none;
    none.start({});
    EXPECT_EQ(none.captionText(), "NO PICTURES TO VIEW");
    EXPECT_FALSE(none.timerEnabled());
    EXPECT_FALSE(none.ShowSlide());
    // With no pictures the click must not start the show, so the button still reads "Auto" and the
    // notice stays.
    none.autoClicked();
    EXPECT_EQ(none.autoCaption(), "Auto");
    EXPECT_EQ(none.captionText(), "NO PICTURES TO VIEW");
    EXPECT_EQ(none.counter(), "");
}

TEST_F(PictureSetShowTest, GalleryItemsComeInNumericOrderAndThePageMatchesItsGoldenFile)
{
    const QString a = picture("a.jpg");
    // Rows are ordered by their first slot's number, 10 here against 9 in the next row, so the
    // later row comes first. The 1 in slot two does not count. Unlike readSlides, the gallery
    // keeps an entry whose file is missing, with an empty path.
    addRow(contacts, "ContactData", "ID", 5, {{a, 10, "ten"}, {a, 1, "slot two"}});
    addRow(contacts, "ContactData", "ID", 5, {{homeFile("gone.jpg"), 9, "it's <gone>"}});
    const auto items = common::readGalleryItems("P", 5);
    ASSERT_TRUE(items.ok());
    ASSERT_EQ(items->size(), 3);
    EXPECT_EQ(items->at(0).path, ""); // the row numbered 9 first; its file no longer exists
    EXPECT_EQ(items->at(0).sortText, "9");
    EXPECT_EQ(items->at(1).caption, "ten");
    EXPECT_EQ(items->at(2).caption, "slot two"); // slots keep their order within a row

    // Fixed paths keep the page the same wherever the test home lies. The items bring an
    // apostrophe in a path, markup in a caption and an entry without a picture.
    const QList<common::GalleryItem> fixed{{"/p/rose's.jpg", "1", "Rose <b>&</b>"}, {"", "2.5", "gone"}};
    QFile golden(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA)) + "/gallery.html");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(common::BuildGalleryPage(fixed).toUtf8(), golden.readAll());

    const QString page = QDir(home()).filePath("run/" + QString::fromLatin1(common::kGalleryPageFile));
    ASSERT_TRUE(common::writeGalleryPage(page, common::BuildGalleryPage(fixed)));
    // The second page has no items, so "rose" would remain if the first page were not fully
    // replaced.
    ASSERT_TRUE(common::writeGalleryPage(page, common::BuildGalleryPage({})));
    QFile written(page);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains("rose")); // replaced whole
}

TEST_F(PictureSetShowTest, SaveReSortsOnlyOnceASortNumberWasTyped)
{
    const QString a = picture("a.jpg"), b = picture("b.jpg");
    addRow(contacts, "ContactData", "ID", 7, {{a, 2}, {b, 1}});
    data::appGlobals().SectionCode = "P";
    common::PictureSetSave save;
    QLineEdit box;
    // The save is marked by QLineEdit::textEdited, which Qt emits for typing but not for setText.
    // The test emits the signal itself.
    save.watch(box);
    int saved = 0, reread = 0;
    // The first step saves and returns a status, the second rereads; the counters show that the
    // refused calls ran neither.
    const common::PictureSetSave::Steps steps{[&] {
                                                  ++saved;
                                                  return dao::Status();
                                              },
                                              [&] { ++reread; }};
    EXPECT_FALSE(save.save(true, "P", 7, steps)); // nothing typed: the ordinary save
    box.textEdited("1");
    // A refused call keeps the mark: the next save goes through without anything being typed
    // again.
    EXPECT_FALSE(save.save(false, "P", 7, steps)); // "View All Pics" hidden
    dao::Status failure;
    EXPECT_TRUE(save.save(true, "P", 7, steps, &failure));
    EXPECT_TRUE(failure.ok());
    EXPECT_FALSE(save.marked());
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(reread, 1);
    // Picture b had number 1 and a had 2, so after the re-sort b stands in the first slot.
    EXPECT_EQ(scalar(contacts, "select [PICFILE1] from [ContactData] where [ID]=7").toString(), b);

    box.textEdited("3");
    // True means the save was handled here, not that it succeeded; the outcome is in failure. The
    // mark is cleared even when the re-sort fails.
    EXPECT_TRUE(save.save(true, "K", 7, steps, &failure)); // a book without picture sets
    EXPECT_FALSE(failure.ok());
    EXPECT_FALSE(save.marked());
}
