/*
 * Exercises the parts of the event editor beyond its plain fields: card and e-mail boxes, the
 * subject's effect on other controls, the linked contact, the picture, printing and the full
 * text's menu. A typical test writes an event row, opens the editor on it, works the controls and,
 * where storage matters, closes with Yes and reads the table again. Answers to dialogs and
 * handlers for modal windows are set up before the action that opens them, because that action
 * does not return until the window closes. Values put in the globals or the diary host must be
 * there before the code that reads them runs.
 */
#include "DiaryFixture.h"
#include "common/ClickableLabel.h"
#include "common/PictureDisplay.h"
#include "common/RecordForms.h"
#include "common/ReminderTimer.h"
#include "common/frmDataPath.h"
#include "diary/frmRecord.h"
#include "platform/Twips.h"
#include "print/PrinterDevice.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testdb::Row;

// Adds Birthday events dated on the fixture's today and pictures of one flat colour, so a test can
// tell which file is shown by reading a single pixel.
class RecordEventExtrasTest : public diarytest::DiaryFixture
{
protected:
    // The extra fields are appended, not merged: naming DATE, SUBJECT or EVENT again would put
    // that field in the row twice.
    qint64 birthday(const Row& extra = {})
    {
        Row row{{"DATE", diarytest::at(2003, 12, 17)}, {"SUBJECT", "Birthday"}, {"EVENT", "Tom"}};
        row.append(extra);
        return insert("EVENTS", row);
    }
    // The name may include folders below the home, which are made first because saving an image
    // does not create them. The suffix picks the file format, and the full path is returned.
    QString picture(const QString& name, QSize size, Qt::GlobalColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QDir(home()).mkpath(QFileInfo(homeFile(name)).path());
        EXPECT_TRUE(image.save(homeFile(name)));
        return homeFile(name);
    }
    // Runs `user` on the modal window once it is open.
    template <typename Window> static void whenOpen(std::function<void(Window&)> user)
    {
        testsupport::whenModalOpens<Window>(std::move(user));
    }
    // The colour in the middle of the shown picture, read past the JPEG noise: 'r', 'g', 'b' or '?'.
    static char centre(const common::PictureBox* box)
    {
        const QImage& image = box->image();
        // A null image has no pixel to read, so it is answered before the middle is worked out.
        if (image.isNull())
            return '?';
        const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
        return c.red() > 200 && c.green() < 50 && c.blue() < 50   ? 'r'
               : c.green() > 200 && c.red() < 50 && c.blue() < 50 ? 'g'
               : c.blue() > 200 && c.red() < 50 && c.green() < 50 ? 'b'
                                                                  : '?';
    }
};

// The form is not shown in this test, so isVisible() would be false for every control. isHidden()
// tells whether the control itself was hidden, whatever its parent's state.
TEST_F(RecordEventExtrasTest, CardAndEmailBoxesFollowTheirCheckBoxesAndKeepTheStoredValues)
{
    const qint64 id = birthday({{"CARD", true}, {"CARDPURCHASED", true}, {"EMAIL", false}});
    diary::frmRecord& form = open("E", id);
    EXPECT_FALSE(form.chkCardBuy->isHidden());
    EXPECT_FALSE(form.lblCardSent->isHidden());
    EXPECT_TRUE(form.txtEmail->isHidden()) << "no automatic e-mail: no address box";
    EXPECT_TRUE(form.lblEmail2->isHidden());
    EXPECT_FALSE(form.lblEmail1->isHidden());

    form.chkCard->click();
    // The casts give labels and check boxes one common pointer type, which the braced list needs.
    for (QWidget* w : {static_cast<QWidget*>(form.lblCardBuy), static_cast<QWidget*>(form.chkCardBuy),
                       static_cast<QWidget*>(form.lblCardSent), static_cast<QWidget*>(form.chkCardSent)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_TRUE(form.chkCardBuy->isChecked()) << "hiding keeps the value";

    form.chkEmail->click();
    EXPECT_FALSE(form.txtEmail->isHidden());
    EXPECT_FALSE(form.lblEmail2->isHidden());
    form.chkEmail->click();
    EXPECT_TRUE(form.txtEmail->isHidden());
    EXPECT_FALSE(form.chkEmail->isHidden());
    EXPECT_FALSE(form.lblEmail1->isHidden());

    // The clicks left CARD off and the hidden CARDPURCHASED still ticked. Saving must write both
    // as they stand, so a hidden box does not lose its stored value.
    closeSaving();
    const auto stored = rows("select [CARD], [CARDPURCHASED] from [EVENTS]");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored[0]["CARD"].toBool());
    EXPECT_TRUE(stored[0]["CARDPURCHASED"].toBool());
}

TEST_F(RecordEventExtrasTest, DoubleClickOnTheAddressTakesTheContactsFirstEmail)
{
    const QString contacts = homeFile("CONTACTS.MDB");
    ASSERT_TRUE(testdb::makeDatabase(contacts, data::DatabaseFile::Contacts));
    data::appGlobals().ContactsDBPath = contacts;
    // The apostrophe shows that an address holding a quote character arrives unchanged.
    const qint64 tom = testdb::insert(contacts, "CONTACTS", {{"EMAIL1ADDRESS", "o'neil@example.org"}});
    const qint64 noMail = testdb::insert(contacts, "CONTACTS", {{"EMAIL1ADDRESS", QVariant()}});

    struct Case
    {
        const char* what;
        qint64 emailId;
        bool contactsThere;
        QString expected;
    };
    // Only two contacts exist, so tom + 100 is an ID without a row. The last case keeps a valid ID
    // but points the path at a file that was never made.
    const Case cases[] = {
        {"the contact's address", tom, true, "o'neil@example.org"},
        {"a contact without an address", noMail, true, ""},
        {"no contact", 0, true, ""},
        {"a deleted contact", tom + 100, true, ""},
        {"no contacts file", tom, false, ""},
    };
    for (const Case& c : cases) {
        // Set on every pass and before the editor opens, since the case before may have left the
        // other path.
        data::appGlobals().ContactsDBPath = c.contactsThere ? contacts : homeFile("missing.mdb");
        const qint64 id = birthday({{"EMAIL", true}, {"EMAILID", c.emailId}, {"EMAILADDRESS", "old@example.org"}});
        diary::frmRecord& form = open("E", id);
        form.show();
        QTest::mouseDClick(form.txtEmail, Qt::LeftButton);
        EXPECT_EQ(form.txtEmail->text(), c.expected) << c.what;
        closeSaving();
        // Each pass adds another event, so the query picks this one by its ID.
        EXPECT_EQ(rows(QStringLiteral("select [EMAILADDRESS] from [EVENTS] where [ID] = %1").arg(id))[0]["EMAILADDRESS"]
                      .toString(),
                  c.expected)
            << c.what << ": stored on close";
    }
}

TEST_F(RecordEventExtrasTest, ChoosingBirthdayEmptiesAndClosesDateTo)
{
    // Both subjects are stored before the editor opens so that its list can offer them; the index
    // checks below depend on that.
    insert("Subjects", {{"Subject", "Holiday"}});
    insert("Subjects", {{"Subject", "Birthday"}});
    const qint64 id = insert(
        "EVENTS",
        {{"DATE", diarytest::at(2003, 12, 17)}, {"DATETO", "20/12/2003"}, {"SUBJECT", "Holiday"}, {"EVENT", "Coast"}});
    diary::frmRecord& form = open("E", id);
    ASSERT_TRUE(form.txtDateTo->isEnabled());
    const int birthdayIndex = form.cboSubject->findText("Birthday", Qt::MatchFixedString);
    const int holidayIndex = form.cboSubject->findText("Holiday", Qt::MatchFixedString);
    ASSERT_GE(birthdayIndex, 0);
    ASSERT_GE(holidayIndex, 0);
    form.cboSubject->setCurrentIndex(birthdayIndex);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test sends the signal itself.
    Q_EMIT form.cboSubject->activated(birthdayIndex);
    EXPECT_TRUE(form.txtDateTo->text().isEmpty());
    EXPECT_FALSE(form.txtDateTo->isEnabled());
    // Going back to Holiday opens the box again; the date emptied by Birthday is not expected to
    // return.
    form.cboSubject->setCurrentIndex(holidayIndex);
    Q_EMIT form.cboSubject->activated(holidayIndex);
    EXPECT_TRUE(form.txtDateTo->isEnabled());
}

// A new event gets the Auto Email and Card rows as soon as its subject is Birthday, chosen from the list or typed,
// without a save and a move first; another subject takes them away again.
TEST_F(RecordEventExtrasTest, TheBirthdayRowsFollowTheSubjectOfANewEvent)
{
    insert("Subjects", {{"Subject", "Holiday"}});
    insert("Subjects", {{"Subject", "Birthday"}});
    // Starting on a stored Birthday with a card shows the rows first, so New must hide them and
    // not merely leave them as they were.
    diary::frmRecord& form = open("E", birthday({{"CARD", true}}));
    form.show();
    QApplication::processEvents();
    // This list hides the fixture's rows() for the rest of the test.
    const QList<QWidget*> rows = {form.lblEmail1, form.chkEmail, form.lblCard, form.chkCard};
    for (QWidget* w : rows)
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    form.cmdNew->click();
    ASSERT_TRUE(form.cboSubject->currentText().isEmpty()) << "a new event has no subject";
    for (QWidget* w : rows)
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    const int birthdayIndex = form.cboSubject->findText("Birthday", Qt::MatchFixedString);
    form.cboSubject->setCurrentIndex(birthdayIndex);
    Q_EMIT form.cboSubject->activated(birthdayIndex);
    for (QWidget* w : rows)
        EXPECT_FALSE(w->isHidden()) << "chosen: " << w->objectName().toStdString();
    EXPECT_TRUE(form.chkCardBuy->isHidden()) << "no card wanted yet";
    form.chkCard->click();
    EXPECT_FALSE(form.chkCardBuy->isHidden());

    // Changes the text without choosing from the list, so the rows must follow the text itself.
    // The resize after it checks that a new layout does not bring them back.
    form.cboSubject->setEditText(QStringLiteral("Holiday"));
    form.resize(form.width() + 40, form.height() + 30); // the layout places the rows again
    QApplication::processEvents();
    for (QWidget* w : rows)
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    form.cboSubject->setEditText(QString());
    // Typed in lower case, while the stored subject is "Birthday": the rows must appear regardless
    // of case.
    QTest::keyClicks(form.cboSubject, QStringLiteral("birthday"));
    for (QWidget* w : rows)
        EXPECT_FALSE(w->isHidden()) << "typed: " << w->objectName().toStdString();
}

// The first event has no contact and the second has contact 42. Both get the same click, so a list
// of just 42 at the end proves that the first click opened nothing.
TEST_F(RecordEventExtrasTest, GoToContactOpensTheEventsContactOnly)
{
    QList<qint64> opened;
    QStringList timers;
    diary::diaryHost().recordFormContext = [&timers] {
        common::RecordFormContext context;
        context.pauseTimers = [&timers] { timers << "pause"; };
        context.resumeTimers = [&timers] { timers << "resume"; };
        return context;
    };
    // Stands in for the contacts form under mode "P". It records the ID it is given and overwrites
    // the current record, so the checks after the click can tell that the editor put its own
    // values back.
    const common::ScopedRecordForm contacts("P", [&opened](const common::RecordFormContext& context, qint64 id) {
        opened << id;
        EXPECT_EQ(data::appGlobals().EditMode, "P");
        data::appGlobals().CurrentRecordID = id; // as a record form does
        // as the contacts form does: the main window's timers rest while it is open
        if (context.pauseTimers && context.resumeTimers) {
            context.pauseTimers();
            context.resumeTimers();
        }
        return id;
    });
    const qint64 without = birthday();
    diary::frmRecord& plain = open("E", without);
    plain.cmdContact->click();
    close();
    const qint64 with = birthday({{"CONTACTID", 42}});
    diary::frmRecord& linked = open("E", with);
    linked.cmdContact->click();
    EXPECT_EQ(data::appGlobals().EditMode, "E") << "the editor's mode comes back";
    EXPECT_EQ(data::appGlobals().CurrentRecordID, with) << "the main window finds the event, not the contact";
    close();
    EXPECT_EQ(opened, QList<qint64>{42});
    EXPECT_EQ(timers, QStringList({"pause", "resume"})) << "the opener gets the main window's timers";
    // The function refers to the local list of timer calls, so it is taken out before that list
    // goes.
    diary::diaryHost().recordFormContext = nullptr;
}

TEST_F(RecordEventExtrasTest, ThePictureSitsTopRightWithinItsLimitsAndAMissingFileShowsADefault)
{
    const QString wide = picture("EventPictures/beach.jpg", {800, 200}, Qt::red);
    // All the default pictures are blue, so whichever letter is picked, the middle reads 'b' and
    // cannot be mistaken for the red picture.
    for (const char letter : QByteArray("ABCDFGIJKLMNOPQRSTUVW"))
        picture(QStringLiteral("DefaultPic%1.jpg").arg(QLatin1Char(letter)), {50, 50}, Qt::blue);

    const qint64 id = birthday({{"FILENAME", wide}});
    diary::frmRecord& form = open("E", id);
    form.resize(900, 600);
    form.show();
    ASSERT_TRUE(form.picImage->isVisible());
    EXPECT_EQ(centre(form.picImage), 'r');
    const QRect box = form.twips(form.picImage);
    EXPECT_EQ(box.top(), 50);
    // The right edge is measured from the client width, so the 50 twips of margin hold for
    // whatever size the window really got.
    EXPECT_EQ(box.left() + box.width(), form.clientTwips().width() - 50);
    EXPECT_LE(box.width(), form.MaxPictureWidth());
    EXPECT_LE(box.height(), form.MaxPictureHeight() - 20);
    // The file is 800 by 200, a ratio of 4. The tolerance leaves room for rounding to whole units.
    EXPECT_NEAR(double(box.width()) / box.height(), 4.0, 0.2) << "the picture keeps its proportions";

    QFile::remove(wide);
    // Removing the file does not change what is already shown. Reading the rows again and moving
    // to the key loads the record anew, this time without its file.
    ASSERT_TRUE(form.dtaData.refresh());
    form.dtaData.moveToKey(id);
    EXPECT_EQ(centre(form.picImage), 'b') << "a missing file shows a default picture";
    EXPECT_EQ(form.lblFilename->text(), wide) << "the record keeps its file";
}

TEST_F(RecordEventExtrasTest, AClickOnThePictureChoosesAnotherThatIsStoredWithTheEvent)
{
    const QString old = picture("EventPictures/old.jpg", {100, 100}, Qt::red);
    const QString chosen = picture("Downloads/party.jpg", {120, 100}, Qt::green);
    const qint64 id = birthday({{"FILENAME", old}});
    diary::frmRecord& form = open("E", id);
    form.show();
    testsupport::ScriptedAnswers script;
    script.openFile(chosen);
    // Registered before the click, because the picker is modal and the click returns only after it
    // has closed. The path scripted above answers the file dialog that Search opens inside it.
    whenOpen<common::frmDataPath>([&](common::frmDataPath& picker) {
        EXPECT_EQ(picker.windowTitle(), "Event Picture");
        EXPECT_EQ(picker.lblCurrentPath->text(), old);
        EXPECT_TRUE(picker.cmdAutoSearch->isEnabled());
        picker.cmdSearch->click();
        picker.cmdApply->click();
    });
    Q_EMIT form.picImage->clicked();
    EXPECT_EQ(form.lblFilename->text(), chosen);
    EXPECT_EQ(centre(form.picImage), 'g');
    closeSaving();
    // The label shows the full path, but a file inside the home is stored relative to it, as
    // "Downloads/party.jpg".
    EXPECT_EQ(rows("select [FILENAME] from [EVENTS]")[0]["FILENAME"].toString(), "Downloads/party.jpg");

    // Remove in the picker takes the picture off the event.
    diary::frmRecord& again = open("E", id);
    again.show();
    whenOpen<common::frmDataPath>([](common::frmDataPath& picker) { picker.cmdRemove->click(); });
    // Opens the picker directly instead of through a click on the picture. Remove must leave both
    // the label and the stored field empty.
    again.GetFilePath();
    EXPECT_EQ(again.lblFilename->text(), "");
    closeSaving();
    EXPECT_EQ(rows("select [FILENAME] from [EVENTS]")[0]["FILENAME"].toString(), "");
}

TEST_F(RecordEventExtrasTest, TheCloseBoxClosesTheFullTextPanel)
{
    // The form has to be shown, since isVisible() on the panel is true only when its window is
    // visible too.
    diary::frmRecord& form = open("E", birthday());
    form.show();
    form.cmdFullDetails->click();
    ASSERT_TRUE(form.panFullDetails->isVisible());
    QTest::mouseClick(form.picExit, Qt::LeftButton);
    EXPECT_FALSE(form.panFullDetails->isVisible());
}

TEST_F(RecordEventExtrasTest, PrintAsksFirstAndPrintsTheSelectionOrTheWholeText)
{
    QStringList printed;
    // Collects the text of each document in place of printing it.
    diary::diaryHost().printDocument = [&printed](const QTextDocument& document) { printed << document.toPlainText(); };
    data::appGlobals().PrinterPresent = true;
    diary::frmRecord& form = open("E", birthday());
    form.show();
    ASSERT_TRUE(form.cmdPrint->isVisible());
    form.rtbFullDetails->setHtml("<p>Party at <b>six</b></p><p>Bring a cake</p>");
    testsupport::ScriptedAnswers script;
    // One answer for each of the three clicks: refused, the whole text, then the selection.
    script.answer(dialogs::Answer::No).answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes);
    form.cmdPrint->click();
    EXPECT_TRUE(printed.isEmpty()) << "No prints nothing";
    form.cmdPrint->click();
    QTextCursor six(form.rtbFullDetails->document());
    // "Party at " takes positions 0 to 8, so 9 to 12 selects just "six", the bold word.
    six.setPosition(9);
    six.setPosition(12, QTextCursor::KeepAnchor);
    form.rtbFullDetails->setTextCursor(six);
    form.cmdPrint->click();
    EXPECT_EQ(printed, QStringList({"Party at six\nBring a cake", "six"}));
    ASSERT_EQ(script.calls().size(), 3u);
    EXPECT_EQ(script.calls()[0].text, "Do you wish to Print this Entry direct to the Printer?");

    const auto selection = diary::documentToPrint(*form.rtbFullDetails);
    QTextCursor first(selection.get());
    // A cursor's charFormat() describes the character before it, so position 1 reads the format of
    // the "s".
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold) << "the selection keeps its formatting";
}

TEST_F(RecordEventExtrasTest, WithoutAPrinterTheEntryIsPrintedToAPdfFileTheUserNames)
{
    // With a real printer this test would send a page to it, and no file would be asked for.
    if (printing::printerInstalled())
        GTEST_SKIP() << "a printer is installed here";
    data::appGlobals().PrinterPresent = true;
    diary::frmRecord& form = open("E", birthday());
    form.show();
    form.rtbFullDetails->setPlainText("Party at six");
    const QString pdf = homeFile("Event.pdf");
    testsupport::ScriptedAnswers script;
    // Each click needs two answers, Yes to the question and then a file name. The empty name in
    // the second pair is a file dialog left without a choice.
    script.answer(dialogs::Answer::Yes).saveFile(pdf).answer(dialogs::Answer::Yes).saveFile(QString());
    form.cmdPrint->click();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    // Removed so that a file found after the second click could only come from that click.
    file.remove();
    form.cmdPrint->click();
    EXPECT_FALSE(QFile::exists(pdf)) << "no file named, nothing printed";
}

TEST_F(RecordEventExtrasTest, TheFullTextsMenuPausesTheReminderTimerWhileOpen)
{
    QTimer timer;
    // A minute is far longer than the test, so the timer does not fire and only its active state
    // matters.
    timer.setInterval(60000);
    timer.start();
    common::setReminderTimer(&timer);
    diary::frmRecord& form = open("E", birthday());
    form.show();
    form.cmdFullDetails->click();
    bool menuSeen = false;
    // Queued before the menu is asked for: the menu runs its own event loop, and this call runs
    // inside it. Closing the popup ends that loop and lets the test go on.
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        menuSeen = true;
        EXPECT_EQ(popup->objectName(), "mnuFormat");
        EXPECT_FALSE(timer.isActive());
        popup->close();
    });
    Q_EMIT form.rtbFullDetails->customContextMenuRequested(QPoint(5, 5));
    // A failed assertion inside the callback leaves only the callback, so this flag proves that
    // the menu was really reached.
    EXPECT_TRUE(menuSeen);
    EXPECT_TRUE(timer.isActive());
    // The timer is local to the test, so the shared pointer to it is cleared before it is
    // destroyed.
    common::setReminderTimer(nullptr);
}

} // namespace
