/*
 * Drives the contacts form through its picture features and checks the result both in the controls
 * and in the database. A test inserts contacts and picture sets straight into a fresh book, then
 * opens the form, moves to a record with findRecord and works the buttons and slots as a user
 * would. Dialogs are modal, so their answers and handlers are set up before the action that opens
 * them. Slots count from 0 in the form and from 1 in the PICFILE fields, so slot 2 is stored in
 * PICFILE3. Files picked inside the app home are stored relative to it.
 */
#include "contacts/ContactPictures.h"

#include "common/PictureDisplay.h"
#include "common/frmDataPath.h"
#include "common/frmEdit.h"
#include "contacts/frmContacts.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/LaunchRecorder.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using contacts::frmContacts;

// Zero-based index in SSTab1. The form treats this page apart: cmdNew and Save act differently
// while it is current.
constexpr int kPicturesTab = 6;

// Gives each test an empty contact book in a temporary home, with the global settings pointing at
// it. The helpers write and read the database directly, so a check on stored data does not depend
// on what the form shows.
class ContactPicturesTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, since homeFile below needs the home to exist. A failed
        // ASSERT in SetUp keeps the test body from running.
        TempHomeTest::SetUp();
        m_path = homeFile("CONTACTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Contacts));
        // frmContacts is constructed without a path, so the globals have to name the book before a
        // test creates the form.
        data::AppGlobals& g = data::appGlobals();
        g.ContactsDBPath = m_path;
        g.ContactsUpperCase = true;
        g.IniPath = homeFile("zeltoreminder.ini");
    }
    // Inserts a contact and returns its ID, which ties its picture sets to it. The last name is
    // put in capitals: Lane and Kim give the sort name "LANE, Kim" and the full name "Kim LANE",
    // the texts that set rows and window titles are checked against.
    qint64 contact(const QString& last, const QString& first, const QString& picture = {})
    {
        const QString sort = last.toUpper() + ", " + first;
        return testdb::insert(m_path, "Contacts",
                              {{"LastName", last.toUpper()},
                               {"FirstName", first},
                               {"SORTNAME", sort},
                               {"Fullname", first + " " + last.toUpper()},
                               {"Private", true},
                               {"Invisible", false},
                               {"FILENAME", picture}});
    }
    // Writes a blue image into the home and returns its full path. The folder is made first
    // because QImage::save does not create one. The size matters where a test checks proportions.
    QString picture(const QString& name, QSize size = {120, 90})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QDir(home()).mkpath(QFileInfo(homeFile(name)).path());
        EXPECT_TRUE(image.save(homeFile(name)));
        return homeFile(name);
    }
    QList<QVariantMap> sets(qint64 id) const
    {
        // Ordered by IDNUM so that an index into the result means the same set from one call to
        // the next.
        return testdb::rows(m_path,
                            QStringLiteral("SELECT * FROM [ContactData] WHERE [ID]=%1 ORDER BY [IDNUM]").arg(id));
    }
    // The pictures of the contact's sets in row and slot order, "-" for an empty slot.
    QStringList slots(qint64 id) const
    {
        QStringList out;
        for (const QVariantMap& row : sets(id)) {
            // Every set adds exactly six entries, so the length of the result is six times the
            // number of sets.
            for (int i = 1; i <= 6; ++i) {
                const QString file = row[QStringLiteral("PICFILE%1").arg(i)].toString();
                out << (file.isEmpty() ? QStringLiteral("-") : QFileInfo(file).baseName());
            }
        }
        return out;
    }
    // Makes the Pictures page current in a visible form of fixed size. The events are processed at
    // the end so that showing and layout are done before a test looks at the slots.
    static void showPictures(frmContacts& form)
    {
        form.resize(1100, 760);
        form.show();
        form.control<QTabWidget>("SSTab1")->setCurrentIndex(kPicturesTab);
        QApplication::processEvents();
    }
    static common::PictureBox* slot(frmContacts& form, int i)
    {
        return form.control<common::PictureBox>(QStringLiteral("imgOther(%1)").arg(i));
    }

    QString m_path;
};

TEST_F(ContactPicturesTest, ASlotClickWithoutASetAddsOneAndSaveStoresTheChosenPicture)
{
    const qint64 id = contact("Lane", "Kim");
    const QString chosen = picture("Downloads/beach.jpg");
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    showPictures(form);
    EXPECT_EQ(form.control<QPushButton>("cmdNew")->text(), "Pics");
    EXPECT_TRUE(form.control("dtaGeneral")->isVisible());
    EXPECT_TRUE(form.control("cmdSortPic")->isVisible());
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(slot(form, i)->styleSheet().isEmpty()) << "an empty slot is framed: " << i;

    testsupport::ScriptedAnswers script;
    // The click below runs a modal dialog and does not return until it closes, so the chosen file
    // and the handler are both in place beforehand.
    script.openFile(chosen);
    testsupport::whenModalOpens<common::frmDataPath>([&](common::frmDataPath& picker) {
        // The title carries the zero-based slot number, 2, while the same slot is stored in
        // PICFILE3.
        EXPECT_EQ(picker.windowTitle(), "Contact Other Picture 2");
        EXPECT_EQ(picker.lblInfo->text(), "Kim LANE");
        EXPECT_FALSE(picker.cmdAutoSearch->isEnabled());
        // Search takes the scripted file as the user's choice; Apply then accepts it and ends the
        // dialog.
        picker.cmdSearch->click();
        picker.cmdApply->click();
    });
    Q_EMIT slot(form, 2)->clicked();
    ASSERT_EQ(sets(id).size(), 1) << "the click added the contact's first set";
    EXPECT_EQ(sets(id)[0]["USERNAME"].toString(), "LANE, Kim");
    EXPECT_TRUE(slot(form, 2)->hasPicture());
    EXPECT_TRUE(slot(form, 2)->styleSheet().isEmpty());

    form.Save();
    // The file was picked by its full path but lies in the home, so the stored name is the part
    // after it.
    EXPECT_EQ(sets(id)[0]["PICFILE3"].toString(), "Downloads/beach.jpg");

    // Moving away and back shows it again; another contact has no sets.
    const qint64 other = contact("Moss", "Ann");
    // The second contact went straight into the database, so the form has to read its list again
    // before it can find the record.
    form.refreshContacts();
    ASSERT_TRUE(form.findRecord(other));
    EXPECT_FALSE(form.pictures().sets().hasSets());
    EXPECT_FALSE(slot(form, 2)->hasPicture());
    ASSERT_TRUE(form.findRecord(id));
    EXPECT_TRUE(slot(form, 2)->hasPicture());
}

// A contact whose key is longer than a picture set's name field (a full name kept whole from a card): opening it and
// adding a set says nothing, and the set is filed under the key cut to the field.
TEST_F(ContactPicturesTest, ALongNameFitsItsPictureSets)
{
    const QString longName = QStringLiteral("Wolfeschlegelsteinhausenbergerdorff Hubert Blaine ").repeated(3).trimmed();
    // The repeated text is 50 characters long; three of them make 150 and trimming the last blank
    // leaves 149, well over the 100 that the set's name field takes.
    ASSERT_GT(longName.size(), 140);
    const QString sortName = longName.toUpper();
    const qint64 id = testdb::insert(m_path, "Contacts",
                                     {{"LastName", "WOLFE"},
                                      {"FirstName", "Hubert"},
                                      {"SORTNAME", sortName},
                                      {"FileAs", sortName},
                                      {"Fullname", longName},
                                      {"Private", true},
                                      {"Invisible", false}});
    const QString chosen = picture("Downloads/long.jpg");
    testsupport::ScriptedAnswers script;
    script.openFile(chosen);
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    showPictures(form);
    testsupport::whenModalOpens<common::frmDataPath>([&](common::frmDataPath& picker) {
        picker.cmdSearch->click();
        picker.cmdApply->click();
    });
    Q_EMIT slot(form, 1)->clicked();
    form.Save();
    // A failed save would show up as a message, so the texts of all recorded dialogs are searched.
    for (const auto& call : script.calls())
        EXPECT_FALSE(call.text.contains("could not be saved")) << call.text.toStdString();
    ASSERT_EQ(sets(id).size(), 1);
    // The first 100 characters are two whole repeats, the last of them a blank, and the comparison
    // expects that blank to be kept.
    EXPECT_EQ(sets(id)[0]["USERNAME"].toString(), sortName.left(100));
    EXPECT_EQ(sets(id)[0]["PICFILE2"].toString(), "Downloads/long.jpg");
}

TEST_F(ContactPicturesTest, ACopiedHomeShowsTheContactsOwnPictures)
{
    // Written in full by an earlier version into the folder this home was copied from, since removed.
    const QString original = home() + "-original";
    picture("Kanga.jpg");
    picture("ContactPictures/Roo.jpg");
    const qint64 id = contact("Lane", "Kim", original + "/Kanga.jpg");
    // Nothing is created under the original folder, so both stored paths lead nowhere as they
    // stand; the pictures can be found only by looking in the present home.
    testdb::insert(m_path, "ContactData", {{"ID", id}, {"PICFILE1", original + "/ContactPictures/Roo.jpg"}});
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    showPictures(form);
    EXPECT_EQ(form.control<QLabel>("lblPictureFile")->text(), homeFile("Kanga.jpg"));
    EXPECT_FALSE(form.pictures().showsDefaultPicture()) << "the contact's own picture, found in this home";
    EXPECT_TRUE(slot(form, 0)->hasPicture());
    form.Save();
    // Finding the file elsewhere affects what is shown, not what is stored: the old path must come
    // through the save unchanged.
    EXPECT_EQ(testdb::rows(m_path, "SELECT [FILENAME] FROM [Contacts]")[0]["FILENAME"].toString(),
              original + "/Kanga.jpg")
        << "a save without a change of picture leaves the name to the one-off pass";
}

TEST_F(ContactPicturesTest, TheSetsAreReadForTheContactShownWhenThePageIsFirstShown)
{
    const qint64 first = contact("Adams", "Ann");
    const qint64 second = contact("Brown", "Bob");
    testdb::insert(m_path, "ContactData", {{"ID", second}, {"PICFILE1", picture("Roo.jpg")}});
    frmContacts form;
    ASSERT_TRUE(form.findRecord(first));
    form.resize(1100, 760);
    form.show();
    QApplication::processEvents();
    // Moved on before the Pictures page was ever shown: the page shows the contact moved to.
    ASSERT_TRUE(form.findRecord(second));
    // The contact does have a stored picture, so an empty slot here proves that the read was put
    // off, not that there was nothing to read.
    EXPECT_FALSE(slot(form, 0)->hasPicture()) << "nothing read before the page is shown";
    showPictures(form);
    EXPECT_TRUE(slot(form, 0)->hasPicture());
    EXPECT_EQ(form.pictures().sets().recordId(), second);
    // Once read, the sets follow every move.
    form.control<QTabWidget>("SSTab1")->setCurrentIndex(0);
    ASSERT_TRUE(form.findRecord(first));
    EXPECT_FALSE(slot(form, 0)->hasPicture());
    EXPECT_EQ(form.pictures().sets().recordId(), first);
}

TEST_F(ContactPicturesTest, NewOnThePicturesPageAddsASetOnlyForAStoredContact)
{
    const qint64 id = contact("Lane", "Kim");
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    showPictures(form);
    // Two clicks make two sets. Positions count from 0, so position 1 below is the second of them.
    form.control<QPushButton>("cmdNew")->click();
    form.control<QPushButton>("cmdNew")->click();
    EXPECT_EQ(sets(id).size(), 2);
    EXPECT_EQ(form.pictures().sets().navigator().absolutePosition(), 1) << "the new set is shown";
    // The same button starts a contact on other tabs, so the number of contacts must still be one
    // here.
    EXPECT_EQ(testdb::rows(m_path, "SELECT [ID] FROM [Contacts]").size(), 1);

    // Another tab: New starts a contact.
    form.control<QTabWidget>("SSTab1")->setCurrentIndex(0);
    EXPECT_EQ(form.control<QPushButton>("cmdNew")->text(), "New");
    EXPECT_FALSE(form.control("dtaGeneral")->isVisible());
    form.control<QPushButton>("cmdNew")->click();
    EXPECT_EQ(testdb::rows(m_path, "SELECT [ID] FROM [Contacts]").size(), 2);
}

TEST_F(ContactPicturesTest, SortNumbersResortOnSaveWithEmptySlotsLastAndTheContactUnsaved)
{
    const qint64 id = contact("Lane", "Kim");
    // The file names serve as labels: slots() returns base names, so the order after the sort
    // reads as letters.
    const QString a = picture("a.jpg"), b = picture("b.jpg"), c = picture("c.jpg"), d = picture("d.jpg");
    // The first set leaves gaps at slots 2, 4 and 6. Its pictures a, b and c belong to the number
    // boxes 0, 2 and 4, and d sits in the second slot of another set.
    testdb::insert(m_path, "ContactData",
                   {{"ID", id}, {"USERNAME", "LANE, Kim"}, {"PICFILE1", a}, {"PICFILE3", b}, {"PICFILE5", c}});
    testdb::insert(m_path, "ContactData", {{"ID", id}, {"USERNAME", "LANE, Kim"}, {"PICFILE2", d}});
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    showPictures(form);
    form.control<QLineEdit>("txtNickname")->setText("Kimmy");

    // Save on another tab with a number typed saves as usual and keeps the mark.
    auto* number = form.control<QLineEdit>("txtPicNum(0)");
    number->setFocus();
    number->selectAll();
    // Typed keys make the line edit emit textEdited, which setText does not, so the number arrives
    // as a user's change. The text is selected first so that the 9 replaces what was there.
    QTest::keyClicks(number, "9");
    form.control<QTabWidget>("SSTab1")->setCurrentIndex(0);
    // Off the Pictures page the save stores the contact and leaves the re-sort pending, so the
    // nickname is written and the mark stays.
    form.Save();
    EXPECT_TRUE(form.pictures().sets().resortMarked());
    EXPECT_EQ(testdb::rows(m_path, "SELECT [NickName] FROM [Contacts]")[0]["NICKNAME"].toString(), "Kimmy");

    form.control<QTabWidget>("SSTab1")->setCurrentIndex(kPicturesTab);
    for (const auto& [box, typed] : {std::pair{"txtPicNum(2)", "1"}, std::pair{"txtPicNum(4)", "2"}}) {
        auto* n = form.control<QLineEdit>(box);
        n->selectAll();
        QTest::keyClicks(n, typed);
    }
    // A probe: this nickname must not reach the database, because a marked save on the Pictures
    // page re-sorts the sets instead of storing the contact.
    form.control<QLineEdit>("txtNickname")->setText("Not stored");
    form.Save();
    EXPECT_FALSE(form.pictures().sets().resortMarked());
    // b (1), c (2), a (9), then the second set's d, which kept its 0 but came later: numbers order all pictures.
    const QStringList sorted = slots(id);
    // The number of sets left after the sort is not fixed here; the guard makes sure of at least
    // one full set before the list is cut up.
    ASSERT_GE(sorted.size(), 6);
    // Ordered by number across both sets: d has 0, b has 1, c has 2 and a has 9. A sort within
    // each set would have left d behind the others.
    EXPECT_EQ(sorted.mid(0, 4), (QStringList{"d", "b", "c", "a"}));
    EXPECT_EQ(sorted.mid(4), QStringList(sorted.size() - 4, "-")) << "empty slots collect at the end";
    EXPECT_EQ(testdb::rows(m_path, "SELECT [NickName] FROM [Contacts]")[0]["NICKNAME"].toString(), "Kimmy")
        << "the re-sort does not save the contact";
    EXPECT_EQ(form.navigator().currentKey(), id);
    EXPECT_TRUE(slot(form, 0)->hasPicture()) << "the sets are shown again in their new order";
}

TEST_F(ContactPicturesTest, CaptionsTakeTwoHundredTypedCharactersButTheEditorHandsBackMore)
{
    const qint64 id = contact("Lane", "Kim");
    testdb::insert(m_path, "ContactData", {{"ID", id}, {"USERNAME", "LANE, Kim"}});
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    showPictures(form);
    auto* caption = form.control<QPlainTextEdit>("txtCaption(1)");
    caption->setFocus();
    // Five characters more than the limit are typed, and the last five are refused.
    QTest::keyClicks(caption, QString(205, u'x'));
    EXPECT_EQ(caption->toPlainText().size(), 200);

    // 150 + 1 + 150 makes 301 characters, over the limit for typing, so a cut on the way back from
    // the editor or on saving would show.
    const QString longer = QString(150, u'a') + "\n" + QString(150, u'b');
    testsupport::whenModalOpens<common::frmEdit>([&](common::frmEdit& editor) {
        EXPECT_EQ(editor.windowTitle(), " Enlarged Edit Feature");
        editor.txtEdit->setPlainText(longer);
        editor.close();
    });
    // A plain text edit gets its mouse events through its viewport, so the double click is sent
    // there and not to the widget itself.
    QTest::mouseDClick(caption->viewport(), Qt::LeftButton);
    EXPECT_EQ(caption->toPlainText(), longer);
    form.Save();
    EXPECT_EQ(sets(id)[0]["PICFILE2CAPTION"].toString().size(), longer.size()) << "the memo keeps it whole";
}

TEST_F(ContactPicturesTest, MainPictureIsChosenShownAndRemoved)
{
    // This file is not created, so the contact starts with a stored path that leads nowhere.
    const QString gone = homeFile("ContactPictures/gone.jpg");
    const qint64 id = contact("Lane", "Kim", gone);
    const QString chosen = picture("Downloads/kim.jpg", {400, 300});
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    form.resize(1100, 760);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.pictures().showsDefaultPicture()) << "a missing file shows a default picture";
    EXPECT_EQ(form.control<QLabel>("lblPictureFile")->text(), gone) << "and keeps the stored path";

    testsupport::ScriptedAnswers script;
    script.openFile(chosen);
    testsupport::whenModalOpens<common::frmDataPath>([&](common::frmDataPath& picker) {
        EXPECT_EQ(picker.windowTitle(), "Contact Picture");
        EXPECT_EQ(picker.lblCurrentPath->text(), gone);
        // Automatic search is offered for the main picture, whereas the same dialog has it
        // disabled for a slot.
        EXPECT_TRUE(picker.cmdAutoSearch->isEnabled());
        picker.cmdSearch->click();
        picker.cmdApply->click();
    });
    Q_EMIT form.control<common::PictureBox>("picImage")->clicked();
    EXPECT_FALSE(form.pictures().showsDefaultPicture());
    auto* main = form.control<common::PictureBox>("picImage");
    EXPECT_TRUE(main->hasPicture());
    const QSizeF size = form.pictures().mainPictureSize();
    EXPECT_GT(size.width(), 0);
    // 400 x 300 is 4:3; the tolerance leaves room for rounding to pixels.
    EXPECT_NEAR(size.width() / size.height(), 4.0 / 3.0, 0.02) << "fitted with its proportions";
    // Centred over the tree in the band above the view buttons.
    const int treeWidth = form.tree()->width();
    EXPECT_NEAR(main->x() + main->width() / 2.0, treeWidth / 2.0, 12);
    form.Save();
    EXPECT_EQ(testdb::rows(m_path, "SELECT [FILENAME] FROM [Contacts]")[0]["FILENAME"].toString(), "Downloads/kim.jpg");

    testsupport::whenModalOpens<common::frmDataPath>([](common::frmDataPath& picker) { picker.cmdRemove->click(); });
    // Calls the picker directly instead of through a click on the picture. Removing clears the
    // path as well, unlike a missing file, which keeps its path beside the default picture.
    form.pictures().GetFilePath();
    EXPECT_EQ(form.control<QLabel>("lblPictureFile")->text(), "");
    EXPECT_TRUE(form.pictures().showsDefaultPicture());
}

// Tells apart the three states of a slot: no path is framed, a loaded picture is unframed, and a
// path whose file is missing is unframed but shows nothing. The path must survive a save, or a
// file gone for a while would lose its place in the set.
TEST_F(ContactPicturesTest, AGoneSlotFileShowsAnEmptyUnframedSlotAndKeepsItsPath)
{
    const qint64 id = contact("Lane", "Kim");
    const QString gone = homeFile("ContactPictures/gone.jpg");
    testdb::insert(m_path, "ContactData", {{"ID", id}, {"USERNAME", "LANE, Kim"}, {"PICFILE1", gone}});
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    showPictures(form);
    EXPECT_FALSE(slot(form, 0)->hasPicture());
    EXPECT_TRUE(slot(form, 0)->styleSheet().isEmpty());
    EXPECT_EQ(form.control<QLabel>("lblOtherPicture(0)")->text(), gone);
    form.Save();
    EXPECT_EQ(sets(id)[0]["PICFILE1"].toString(), gone);
}

TEST_F(ContactPicturesTest, AnEmptyBookShowsThePleaseNoteText)
{
    frmContacts form;
    form.resize(1100, 760);
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(form.control<common::PictureBox>("picImage")->hasPicture());
    // findChild returns null when there is no such label, hence the fatal check before it is used.
    auto* note = form.findChild<QLabel*>("lblPleaseNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "PLEASE NOTE:");
    form.AddNewRecord();
    EXPECT_FALSE(note->isVisible());
}

TEST_F(ContactPicturesTest, ABirthdayEventTakesTheContactsPicture)
{
    const QString diary = homeFile("ZELTO.MDB");
    // The birthday event is written to a second database, so an empty diary is copied into the
    // home and named in the globals before the form is created.
    ASSERT_TRUE(QFile::copy(testdb::emptyMainDatabase(), diary));
    data::AppGlobals& g = data::appGlobals();
    g.DataPath = diary;
    g.DateDisplay = QStringLiteral("dd/mm/yyyy");
    g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    g.BirthdayFormat = QStringLiteral("Lastname, Firstname/s");
    const QString face = picture("ContactPictures/kim.jpg");
    const qint64 id = testdb::insert(m_path, "Contacts",
                                     {{"LastName", "LANE"},
                                      {"FirstName", "Kim"},
                                      {"SORTNAME", "LANE, Kim"},
                                      {"Fullname", "Kim LANE"},
                                      {"Private", true},
                                      {"Invisible", false},
                                      {"FILENAME", face},
                                      {"DOBSURNAME", "lane"},
                                      {"DOBOTHERNAME", "kim"},
                                      {"Birthday", "03/04/1985"}});
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    form.control<QTabWidget>("SSTab1")->setCurrentIndex(4);
    form.control<QCheckBox>("chkEventsDOB(0)")->click();
    // The contact holds the full path while the event gets the one relative to the home. value(0)
    // gives an empty row if no event was written, so that case fails the comparison instead of
    // reading past the end.
    EXPECT_EQ(testdb::rows(diary, "SELECT [FILENAME] FROM [EVENTS]").value(0)["FILENAME"].toString(),
              "ContactPictures/kim.jpg");
}

TEST_F(ContactPicturesTest, ViewWritesTheSetPicturesAtTheirPaintedSizesAndLeavesTheFirstSetShown)
{
    const QString face = picture("ContactPictures/kim.jpg", {400, 300});
    const qint64 id = contact("Lane", "Kim", face);
    const QString a = picture("a.jpg", {120, 90}), b = picture("b.jpg", {90, 120});
    testdb::insert(m_path, "ContactData",
                   {{"ID", id}, {"USERNAME", "LANE, Kim"}, {"PICFILE1", a}, {"PICFILE1CAPTION", "first"}});
    testdb::insert(m_path, "ContactData", {{"ID", id}, {"USERNAME", "LANE, Kim"}, {"PICFILE2", b}});
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    showPictures(form);
    books::PictureSetPanel& sets = form.pictures().sets();
    // The sizes belong to the set on show, so slot 0 is measured before the move and slot 1 of the
    // second set after it.
    const QSizeF first = sets.drawnSize(0);
    ASSERT_TRUE(sets.navigator().moveLast());
    const QSizeF second = sets.drawnSize(1);
    const QSizeF main = form.pictures().mainPictureSize();
    // An empty size would make the search below look for zero widths and prove nothing.
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(main.isEmpty());

    testsupport::LaunchRecorder launched;
    form.control<QPushButton>("cmdView")->click();
    ASSERT_EQ(launched.opened().size(), 1u);
    QFile file(launched.opened()[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromLatin1(file.readAll());
    // QString::number gives up to six significant digits and drops trailing zeros, so a whole
    // number is written without a point and a fraction is kept.
    const auto sized = [](double w, double h) {
        return QStringLiteral(" width=%1 height=%2 ").arg(QString::number(w), QString::number(h));
    };
    // The main picture is scaled by 0.1 and rounded to whole numbers, halves to even, so 240.5
    // becomes 240. Set pictures are scaled by 0.2 and not rounded.
    EXPECT_TRUE(page.contains(sized(std::nearbyint(main.width() * 0.1), std::nearbyint(main.height() * 0.1)) +
                              "align='right'"));
    const qsizetype at = page.indexOf(sized(first.width() * 0.2, first.height() * 0.2) + "align='center'");
    EXPECT_GE(at, 0);
    // The search starts at the picture, so the same word earlier in the page cannot satisfy it.
    EXPECT_GT(page.indexOf("first", at), at) << "the caption follows its picture";
    EXPECT_GT(page.indexOf(sized(second.width() * 0.2, second.height() * 0.2) + "align='center'"), at);
    // The panel stood at the second set when View was clicked, so position 0 shows that it was
    // moved back.
    EXPECT_EQ(sets.navigator().absolutePosition(), 0) << "the first set is shown again";
    EXPECT_EQ(data::appGlobals().FilePickerPath, face);
}

TEST_F(ContactPicturesTest, TheSlideShowTakesThePictureJustChosenAndNeedsASet)
{
    const qint64 id = contact("Lane", "Kim");
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    showPictures(form);
    // The checks on the slide show run inside the handler; without this flag they would be skipped
    // unnoticed if no window opened.
    bool opened = false;
    auto* slides = form.control<QPushButton>("cmdSlideShow");
    slides->click(); // no set: nothing opens (a modal window would stay open and fail below)
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    form.control<QPushButton>("cmdNew")->click();
    // Sets the path in the label as a choice would, without saving, so the picture can reach the
    // slide show only if the button stores the set first.
    form.control<QLabel>("lblOtherPicture(1)")->setText(picture("party.jpg"));
    testsupport::whenModalOpens<common::frmDataPath>([&](common::frmDataPath& show) {
        opened = true;
        EXPECT_EQ(show.windowTitle(), "Slide Show - Kim LANE");
        EXPECT_EQ(show.slideShow().total(), 1);
    });
    slides->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(sets(id)[0]["PICFILE2"].toString(), "party.jpg") << "the set was saved first";
}

} // namespace
