/*
 * Drives the picture picker, its viewer and slide show, and the picture gallery through their own
 * widgets. ShowFilePicker returns after its window has closed, so a test first hands whenOpen the
 * steps to carry out inside the window, then makes the call and checks what came back. System
 * dialogs are answered by ScriptedAnswers, which also records what was asked. Windows that a test
 * builds itself are driven directly. Pictures, settings and the gallery's page live in the home
 * folder the fixture provides.
 */
#include "DbFixture.h"
#include "common/PictureDisplay.h"
#include "common/PictureSets.h"
#include "common/SettingsFile.h"
#include "common/frmDataPath.h"
#include "common/frmPictureSort.h"
#include "data/Globals.h"
#include "support/DesktopFonts.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::DialogKind;

class PictureWindowsTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        QDir(home()).mkdir("run");
        // The freedesktop standard wants this folder open to its owner alone, so the other
        // permissions are taken away before the variable points to it.
        QFile::setPermissions(homeFile("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", homeFile("run").toUtf8());
        data::appGlobals().IniPath = homeFile("zeltoreminder.ini");
    }

    QString picture(const QString& name, QSize size = {64, 48})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QDir(home()).mkpath(QFileInfo(homeFile(name)).path());
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns nothing. The
        // extension in the name picks the image format.
        EXPECT_TRUE(image.save(homeFile(name)));
        return homeFile(name);
    }

    // Runs `user` on the window once it is open and modal.
    template <typename Window> static void whenOpen(std::function<void(Window&)> user)
    {
        // Must be called before the window is opened: the opening call does not come back while
        // the window is modal.
        testsupport::whenModalOpens<Window>(std::move(user));
    }
};

} // namespace

TEST_F(PictureWindowsTest, ANewUserChoosesAPictureForAProfile)
{
    const QString chosen = picture("Downloads/me.jpg", {300, 200});
    testsupport::ScriptedAnswers script;
    script.openFile(chosen);
    QString label;
    whenOpen<common::frmDataPath>([&](common::frmDataPath& picker) {
        EXPECT_EQ(picker.windowTitle(), "Profile Picture");
        EXPECT_FALSE(picker.cmdApply->isEnabled()); // no picture yet
        EXPECT_FALSE(picker.cmdAutoSearch->isEnabled());
        EXPECT_TRUE(picker.cmdTransfer->isHidden());
        picker.cmdSearch->click();
        EXPECT_TRUE(picker.picImage->hasPicture());
        EXPECT_EQ(picker.lblSelectedPath->text(), chosen);
        picker.cmdTransfer->click(); // a copy in the book's picture folder
        // Apply hands back the path of the copy, not the file chosen in Downloads. The callback,
        // the result and FilePickerPath have to agree on it.
        picker.cmdApply->click();
    });
    const common::FilePickerResult result = common::ShowFilePicker(
        {"Profile Picture", "", "Pat Example", true, [&](const QString& path) { label = path; }});

    const QString copied = homeFile("ProfilePictures/me.jpg");
    EXPECT_EQ(result.closedBy, common::FilePickerResult::ClosedBy::Apply);
    EXPECT_EQ(result.path, copied);
    EXPECT_EQ(label, copied);
    EXPECT_EQ(data::appGlobals().FilePickerPath, copied);
    EXPECT_TRUE(QFile::exists(copied));
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].folder, homeFile("ProfilePictures")); // no current file: the kind's folder
    // Photos as cameras and phones save them are in the one picture filter.
    EXPECT_EQ(script.calls()[0].filter, "Pictures(*.bmp;*.jpg;*.jpeg;*.png;*.gif)|*.bmp;*.jpg;*.jpeg;*.png;*.gif");
}

// In a font wider than the one the window was drawn with, the picker grows rather than cut a name.
TEST_F(PictureWindowsTest, ThePickerShowsEveryNameWholeInTheDesktopsFonts)
{
    picture("GardenPictures/Great Maiden's Blush, June.jpg");
    picture("GardenPictures/rose.JPG");
    for (const QFont& font : testsupport::desktopFonts()) {
        SCOPED_TRACE(font.family().toStdString());
        // A named object, so that it lives until the picker has closed; an unnamed one would be
        // gone by the next statement.
        const testsupport::AppFont shownIn(font);
        testsupport::ScriptedAnswers script;
        int checked = 0;
        whenOpen<common::frmDataPath>([&](common::frmDataPath& picker) {
            for (int row = 0; row < picker.lstFiles->count(); ++row, ++checked) {
                const QString name = picker.lstFiles->item(row)->text();
                // The viewport leaves out the list's frame and scroll bar, so this is the width a
                // name really has.
                EXPECT_GE(picker.lstFiles->viewport()->width(), picker.lstFiles->fontMetrics().horizontalAdvance(name))
                    << name.toStdString();
            }
            EXPECT_LE(picker.width(), picker.screen()->availableGeometry().width());
            picker.reject();
        });
        (void)common::ShowFilePicker({"Garden Picture", "", "Rose", true, {}});
        // An empty list would pass the loop without a single comparison; the count rules that out.
        EXPECT_EQ(checked, 2);
    }
}

TEST_F(PictureWindowsTest, ThePickerListsTheFoldersPicturesAtOnceAndAClickChoosesOne)
{
    const QString rosePath = picture("GardenPictures/rose.JPG");
    picture("GardenPictures/Aster.png");
    picture("GardenPictures/tulip.jpeg");
    picture("GardenPictures/Great Maiden's Blush, June.jpg");
    // A fifth file in the folder, to show that a file which is no picture stays off the list.
    QFile notes(homeFile("GardenPictures/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    testsupport::ScriptedAnswers script; // no dialog is scripted: opening the picker asks nothing
    QStringList listed;
    whenOpen<common::frmDataPath>([&](common::frmDataPath& picker) {
        ASSERT_TRUE(picker.lstFiles->isVisible());
        for (int row = 0; row < picker.lstFiles->count(); ++row)
            listed.append(picker.lstFiles->item(row)->text());
        // An ASSERT in here leaves the lambda, not the test. It has to hold before row 2 is used
        // below.
        ASSERT_EQ(picker.lstFiles->count(), 4);
        // Every name whole, none cut to "Great Maid…".
        for (int row = 0; row < picker.lstFiles->count(); ++row) {
            const QListWidgetItem* item = picker.lstFiles->item(row);
            EXPECT_GE(picker.lstFiles->viewport()->width(),
                      picker.lstFiles->fontMetrics().horizontalAdvance(item->text()))
                << item->text().toStdString();
        }
        // Rows count from 0, so row 2 is rose.JPG, the third name. The rectangle is in viewport
        // coordinates, which is why the click goes to the viewport and not to the list.
        const QRect rose = picker.lstFiles->visualItemRect(picker.lstFiles->item(2));
        QTest::mouseClick(picker.lstFiles->viewport(), Qt::LeftButton, {}, rose.center());
        EXPECT_EQ(picker.lblSelectedPath->text(), rosePath);
        EXPECT_TRUE(picker.picImage->hasPicture());
        EXPECT_GE(picker.picImage->x(), picker.lstFiles->geometry().right()); // beside the list, not over it
        picker.cmdApply->click();
    });
    const auto result = common::ShowFilePicker({"Garden Picture", "", "Rose", true, {}});

    EXPECT_EQ(listed, QStringList({"Aster.png", "Great Maiden's Blush, June.jpg", "rose.JPG", "tulip.jpeg"}));
    EXPECT_EQ(result.path, rosePath);
    EXPECT_TRUE(script.calls().empty());

    // A record with a picture lists the pictures beside its own file and marks it; the viewer lists nothing.
    whenOpen<common::frmDataPath>([&](common::frmDataPath& picker) {
        ASSERT_NE(picker.lstFiles->currentItem(), nullptr);
        EXPECT_EQ(picker.lstFiles->currentItem()->text(), "rose.JPG");
    });
    common::ShowFilePicker({"Book Picture", rosePath, {}, true, {}});
    common::frmDataPath viewer;
    viewer.openViewer(rosePath, "Rose");
    EXPECT_TRUE(viewer.lstFiles->isHidden());
}

TEST_F(PictureWindowsTest, CancelledSearchRemoveAndTheCloseBox)
{
    const QString rose = picture("rose.jpg");
    testsupport::ScriptedAnswers script;
    script.cancel(DialogKind::OpenFile);
    whenOpen<common::frmDataPath>([&](common::frmDataPath& picker) {
        EXPECT_TRUE(picker.cmdApply->isEnabled());
        EXPECT_TRUE(picker.cmdAutoSearch->isEnabled());
        picker.cmdSearch->click(); // Cancel changes nothing
        EXPECT_EQ(picker.lblSelectedPath->text(), rose);
    });
    // Neither Apply nor Remove was pressed, and the path passed in still comes back; its file
    // exists, unlike the one at the end of this test.
    EXPECT_EQ(common::ShowFilePicker({"Book Picture", rose, {}, true, {}}).path, rose);

    whenOpen<common::frmDataPath>([](common::frmDataPath& picker) { picker.cmdRemove->click(); });
    const auto removed = common::ShowFilePicker({"Book Picture", rose, {}, true, {}});
    // An empty path alone does not tell that the picture was removed, since the close box can give
    // one too; closedBy does.
    EXPECT_EQ(removed.closedBy, common::FilePickerResult::ClosedBy::Remove);
    EXPECT_EQ(removed.path, "");

    // A record whose file is gone: the close box hands back an empty path.
    whenOpen<common::frmDataPath>([](common::frmDataPath& picker) { picker.resize(700, 500); });
    EXPECT_EQ(common::ShowFilePicker({"Book Picture", homeFile("gone.jpg"), {}, true, {}}).path, "");
}

TEST_F(PictureWindowsTest, TheBackgroundColourIsKeptInTheSettings)
{
    testsupport::ScriptedAnswers script;
    script.colour(QColor(0, 128, 255));
    common::frmDataPath picker;
    picker.openPicker({"Book Picture", "", {}, false, {}});
    picker.cmdColor->click();
    // Blue is the high byte, then green, then red: 255 * 65536 + 128 * 256 + 0 = 16744448.
    EXPECT_EQ(common::ReadIniSetting(data::appGlobals().IniPath, "Settings", "FileBackColour", ""),
              QString::number(255 * 65536 + 128 * 256));
    // A window takes up the kept colour while it is built; this one is never opened.
    common::frmDataPath next;
    EXPECT_EQ(next.palette().color(QPalette::Window), QColor(0, 128, 255));
}

TEST_F(PictureWindowsTest, TheSlideShowStepsThroughTheRecordsPictures)
{
    common::frmDataPath window;
    window.resize(900, 700);
    // main.jpg is passed beside the list and does not count: the label says 1/2, not 1/3.
    window.startSlideShow({{picture("a.jpg"), "first"}, {picture("b.jpg"), "second"}}, picture("main.jpg"));
    EXPECT_TRUE(window.inSlideShow());
    EXPECT_TRUE(window.cmdApply->isHidden());
    EXPECT_TRUE(window.Picture1->hasPicture());
    EXPECT_EQ(window.lblNum->text(), "1/2");
    EXPECT_EQ(window.txtCaption->text(), "first");
    EXPECT_TRUE(window.Timer1->isActive());
    // Next is off while the timer runs. The click on Auto below stops the timer, which turns Next
    // on and keeps a tick from changing the picture between checks.
    EXPECT_FALSE(window.cmdNext->isEnabled());

    window.cmdAuto->click();
    EXPECT_EQ(window.cmdAuto->text(), "Auto");
    EXPECT_FALSE(window.Timer1->isActive());
    window.cmdNext->click();
    EXPECT_EQ(window.lblNum->text(), "2/2");
    EXPECT_EQ(window.txtCaption->text(), "second");
    EXPECT_TRUE(window.picImage->hasPicture());
    window.cmdNext->click();
    EXPECT_EQ(window.lblNum->text(), "1/2");

    common::frmDataPath empty;
    empty.startSlideShow({}, QString());
    EXPECT_EQ(empty.txtCaption->text(), "NO PICTURES TO VIEW");
    // A resize must not wipe out the message or start the timer.
    empty.resize(800, 600);
    EXPECT_EQ(empty.txtCaption->text(), "NO PICTURES TO VIEW");
    EXPECT_FALSE(empty.Timer1->isActive());
}

TEST_F(PictureWindowsTest, TheGalleryShowsTheRecordsPicturesAndOpensTheViewer)
{
    const QString contacts = makeDatabase(data::DatabaseFile::Contacts);
    const QString a = picture("a.jpg", {400, 100});
    // The row has to be there before the gallery is built for record 3. Its caption is markup, to
    // see that the page carries it as text.
    insert(contacts, "ContactData",
           {{"ID", 3}, {"PICFILE1", a}, {"PIC1SORTNUM", 1}, {"PICFILE1CAPTION", "<script>alert(1)</script>"}});
    common::frmPictureSort gallery("P", 3);
    gallery.resize(800, 500);
    gallery.show();
    ASSERT_EQ(gallery.items().size(), 1);
    EXPECT_EQ(gallery.pagePath(), homeFile("run/34rxdt92[1].html"));
    QFile page(gallery.pagePath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("(1) &lt;script&gt;alert(1)&lt;/script&gt;"));
    // The browser turns the page's escapes back into the characters of the caption. A tag left
    // unescaped would be missing from the plain text.
    EXPECT_TRUE(gallery.WebBrowser1->toPlainText().contains("<script>alert(1)</script>")); // shown as text

    whenOpen<common::frmDataPath>([&](common::frmDataPath& viewer) {
        EXPECT_EQ(viewer.lblCurrentPath->text(), a);
        EXPECT_FALSE(viewer.cmdApply->isEnabled());
        EXPECT_FALSE(viewer.cmdSearch->isEnabled());
        EXPECT_FALSE(viewer.cmdRemove->isEnabled());
        EXPECT_FALSE(viewer.cmdTransfer->isEnabled());
        EXPECT_TRUE(viewer.picImage->hasPicture());
    });
    // Sending the signal stands in for a click on the picture's link. The link counts from 0,
    // while the caption on the page says (1). The viewer it opens is modal, so the steps above had
    // to be set up first.
    gallery.WebBrowser1->anchorClicked(QUrl("pic:0"));
}
