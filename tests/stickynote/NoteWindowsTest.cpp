/*
 * Drives the note's windows inside the test process: the sticky note, its contact card, the print
 * window, the shortcut setup and the month calendar. Tests plant databases, settings and files in
 * a temporary home, work the real widgets, then look at the files left behind or build a second
 * window on the same home to see what was kept. Questions and file choices are answered by a
 * script object that has to exist, with its answers loaded, before the click that opens the
 * dialog.
 */
#include "common/SettingsFile.h"
#include "dbsupport/DbFiles.h"
#include "platform/TerminateWatch.h"
#include "print/PrinterDevice.h"
#include "stickynote/frmDetails.h"
#include "stickynote/frmPrintNote.h"
#include "stickynote/frmSticky.h"
#include "stickynote/frmStickyCal.h"
#include "stickynote/frmStickySetup.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace stickynote;
using testsupport::ScriptedAnswers;

class NoteWindowsTest : public testsupport::TempHomeTest
{
protected:
    NoteContext context() const { return NoteContext::forFolder(home()); }
    // The default "<missing>" tells a key that was never written from one written with an empty
    // value.
    QString setting(const QString& key) const
    {
        return common::ReadIniSetting(homeFile("zeltostickynotes.ini"), "Settings", key, "<missing>");
    }
    // CONTACTS.MDB named by the organiser's settings, with two contacts of one sort name.
    void contacts()
    {
        const QString db = homeFile("CONTACTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(db, data::DatabaseFile::Contacts));
        // The picture belongs to Ann alone, so a card that shows it proves the row's own contact
        // was read and not just the first of that sort name.
        QImage picture(QSize(60, 30), QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        ASSERT_TRUE(picture.save(homeFile("ann.png")));
        testdb::insert(db, "Contacts",
                       {{"SORTNAME", "Lee, A"},
                        {"FIRSTNAME", "Ann"},
                        {"LASTNAME", "Lee"},
                        {"PRIVATE", true},
                        {"HOMETELEPHONENUMBER", "555 1000"},
                        {"FILENAME", homeFile("ann.png")}});
        testdb::insert(db, "Contacts", {{"SORTNAME", "Lee, A"}, {"FIRSTNAME", "Alan"}, {"LASTNAME", "Lee"}});
        ASSERT_TRUE(common::WriteIniSetting(homeFile("zeltoreminder.ini"), "Settings", "ContactsDBPath", db).ok());
    }
};

TEST_F(NoteWindowsTest, TextColourAndPlaceSurviveARestart)
{
    {
        // The first note lives in an inner scope, so it is gone before the second is built and
        // nothing but the files in the home can carry the text, colour and place across.
        frmSticky note(context());
        EXPECT_TRUE(note.hasTrayIcon()); // made without a tray too, to dock when a panel starts later
        note.show();
        note.rtbSticky->setPlainText("Buy milk");
        ScriptedAnswers script;
        script.colour(QColor(0x80, 0xff, 0xff));
        note.cmdColour_Click();
        // The colour is stored as a decimal number with red in the lowest byte: red 80, green ff,
        // blue ff becomes ffff80 in hex, written as 16777088.
        EXPECT_EQ(setting("BackColour"), QString::number(0xffff80));
        note.move(40, 60);
        // Without a tray the minimised note stays where the user can get it back, and is saved.
        note.showMinimized();
        QApplication::processEvents();
        EXPECT_TRUE(note.isVisible());
        EXPECT_TRUE(QFile::exists(homeFile("Sticky.txt")));
        note.showNormal();
        // Quit in the tray icon's menu closes the note, which ends the program.
        bool closed = false;
        // The flag shows that the note announced its closing; being hidden would not prove that,
        // since a window can be hidden and still keep the program running.
        QObject::connect(&note, &frmSticky::closed, [&closed] { closed = true; });
        QAction* quit = nullptr;
        for (QAction* action : note.trayMenu()->actions()) {
            if (action->text() == "Quit")
                quit = action;
        }
        ASSERT_NE(quit, nullptr);
        quit->trigger();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(note.isVisible());
    }
    frmSticky again(context());
    EXPECT_EQ(again.rtbSticky->toPlainText(), "Buy milk");
    EXPECT_EQ(again.noteColour(), QColor(0x80, 0xff, 0xff));
    EXPECT_EQ(again.pos(), QPoint(40, 60));
}

// A logout ends the note program's loop in every state, asking nothing, and the note keeps what was typed into it:
// the note alone, with its contact card open, and while a question of the card waits for its answer.
TEST_F(NoteWindowsTest, ALogoutKeepsTheNoteTypedInEveryState)
{
    contacts();
    enum class State { NoteAlone, CardOpen, CardQuestionWaits };
    const std::pair<const char*, State> states[] = {{"the note alone", State::NoteAlone},
                                                    {"the card open", State::CardOpen},
                                                    {"a question of the card waiting", State::CardQuestionWaits}};
    for (const auto& [name, state] : states) {
        SCOPED_TRACE(name);
        // The home is shared by the three passes, so the text carries the state's name; a note
        // left over from the pass before cannot match.
        const QString typed = QStringLiteral("Typed before the logout: %1").arg(QLatin1String(name));
        {
            platform::TerminateWatch::setGraces(200, 600000);
            // Declared before the note, the watch is destroyed after it and so covers the note's
            // whole life.
            const platform::TerminateWatch watch;
            frmSticky note(context());
            // The test's application loop ends through the note's closing, so a logout that failed
            // to close the note would leave exec() below running.
            QObject::connect(&note, &frmSticky::closed, qApp, &QCoreApplication::quit);
            note.show();
            note.rtbSticky->setPlainText(typed);
            if (state != State::NoteAlone) {
                note.txtSearch->setText("lee");
                note.searchEntered();
                ASSERT_NE(note.card(), nullptr);
            }
            // The outer timer fires once the application loop runs. It queues the signal before it
            // may enter the question's loop, so in the third state the signal is raised from
            // inside that nested loop, and in the other two from the main loop.
            QTimer::singleShot(0, [waits = state == State::CardQuestionWaits] {
                QTimer::singleShot(0, [] { ::raise(SIGTERM); });
                if (waits) {
                    // Nothing here quits this loop. It ends because leaving the application makes
                    // nested event loops return too.
                    QEventLoop question; // as the card's Save question, waiting for its answer
                    question.exec();
                }
            });
            QApplication::exec();
            EXPECT_FALSE(note.isVisible());
        }
        frmSticky again(context());
        EXPECT_EQ(again.rtbSticky->toPlainText(), typed);
    }
}

TEST_F(NoteWindowsTest, StampLeavesTheClipboardAndCutFillsIt)
{
    QImage stamp(QSize(8, 8), QImage::Format_RGB32);
    stamp.fill(Qt::red);
    ASSERT_TRUE(stamp.save(homeFile("PHONE.BMP"), "BMP"));
    frmSticky note(context());
    note.rtbSticky->setPlainText("call Bob");
    QApplication::clipboard()->setText("keep me");
    note.rtbSticky->moveCursor(QTextCursor::End);
    // The first name is a picture in the home and the second does not exist. The text below holds
    // a single replacement character, so the missing one adds nothing, and neither call may touch
    // the clipboard.
    note.LoadThePic("PHONE.BMP");
    note.LoadThePic("MISSING.BMP");
    EXPECT_EQ(QApplication::clipboard()->text(), "keep me");
    EXPECT_EQ(note.rtbSticky->toPlainText(), QString("call Bob") + QChar::ObjectReplacementCharacter);

    QTextCursor cursor = note.rtbSticky->textCursor();
    // Positions 5 to 8 of "call Bob" are the word "Bob". The cursor is a copy, so the selection
    // counts only after it is handed back to the editor.
    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    note.rtbSticky->setTextCursor(cursor);
    const std::unique_ptr<QMenu> menu = note.formatMenu(*note.rtbSticky);
    for (QAction* action : menu->actions()) {
        if (action->text() == "Cut")
            action->trigger();
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "Bob");
    EXPECT_EQ(note.rtbSticky->toPlainText(), QString("call ") + QChar::ObjectReplacementCharacter);
}

TEST_F(NoteWindowsTest, CardLookUpSaveLoadAndPrintToPdf)
{
    contacts();
    frmSticky note(context());
    note.show();
    note.txtSearch->setText("  ");
    note.searchEntered();
    EXPECT_EQ(note.card(), nullptr); // a blank search opens nothing
    note.txtSearch->setText("lee");
    note.searchEntered();
    frmDetails* card = note.card();
    ASSERT_NE(card, nullptr);
    // The lower-case "lee" finds both rows named "Lee, A".
    ASSERT_EQ(card->lstSearch->count(), 2);
    // The same sort name twice: each row shows its own contact.
    QStringList names;
    for (int row = 0; row < 2; ++row) {
        card->lstSearch->setCurrentRow(row);
        names << card->rtbDetails->toPlainText().section('\n', 0, 0);
    }
    // Sorted because the order of two rows with an equal sort name is not part of the check.
    names.sort();
    EXPECT_EQ(names, QStringList({"Alan Lee", "Ann Lee"}));
    // The loop stops with Ann's row still selected, and the steps below work on that selection.
    // The check after it catches the case where neither row was hers.
    for (int row = 0; row < 2; ++row) {
        card->lstSearch->setCurrentRow(row);
        if (card->rtbDetails->toPlainText().startsWith("Ann"))
            break;
    }
    ASSERT_TRUE(card->rtbDetails->toPlainText().startsWith("Ann Lee"));
    EXPECT_TRUE(card->showsPicture());
    EXPECT_EQ(card->cardPicture(), homeFile("ann.png"));

    {
        ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        card->cmdSave_Click();
    }
    // A picture inside the home is saved by its bare name, quoted and ended with a carriage return
    // and line feed, not by its full path.
    EXPECT_EQ(readHomeFile("StickyCardPic.txt"), QByteArray("\"ann.png\"\r\n"));
    // Emptied first, so the text seen after loading can have come only from the saved card.
    // Loading also clears the search results, as the count of 0 shows.
    card->rtbDetails->clear();
    card->cmdLoad_Click();
    EXPECT_TRUE(card->rtbDetails->toPlainText().startsWith("Ann Lee"));
    EXPECT_EQ(card->lstSearch->count(), 0);
    EXPECT_TRUE(card->showsPicture());

    // A card whose picture is on a drive not plugged in shows the home's file of that name, and keeps its own.
    writeHomeFile("StickyCardPic.txt", "\"/media/not-plugged-in/ann.png\"\r\n");
    card->cmdLoad_Click();
    EXPECT_EQ(card->cardPicture(), homeFile("ann.png"));
    {
        ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        card->cmdSave_Click();
    }
    // The path written back is the absent drive's, though the card displayed the home's copy;
    // saving the displayed path would lose the user's own.
    EXPECT_EQ(readHomeFile("StickyCardPic.txt"), QByteArray("\"/media/not-plugged-in/ann.png\"\r\n"));

    card->cmdPrint_Click();
    frmPrintNote* print = card->printWindow();
    ASSERT_NE(print, nullptr);
    print->cboCopies->setCurrentText("12");
    // Twelve copies are asked for and the box holds ten, which is also the number found in the
    // settings after printing.
    EXPECT_EQ(print->cboCopies->currentText(), "10");
    print->cboTopMargin->setCurrentText("800");
    // The PDF route is taken when no printer is installed. Skipping leaves the test here, so the
    // checks on closing the card are passed over as well.
    if (printing::printerInstalled())
        GTEST_SKIP() << "a printer is installed: the sheet would go to it";
    {
        ScriptedAnswers script;
        script.saveFile(homeFile("cards.pdf"));
        ASSERT_TRUE(print->cmdPrint_Click());
    }
    EXPECT_TRUE(readHomeFile("cards.pdf").startsWith("%PDF"));
    EXPECT_EQ(setting("Top"), "800");
    EXPECT_EQ(setting("Copies"), "10");

    // Changing the note's search text closes the card and gives the search box back.
    QTest::keyClick(note.txtSearch, Qt::Key_X);
    QApplication::processEvents();
    // Processing events does not by itself carry out deletions put off with deleteLater, so they
    // are sent explicitly before the card is expected to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(note.card(), nullptr);
    // Any stored value will do here: the check is that a width was written, not which one.
    EXPECT_NE(setting("DETAILSWIDTH"), "<missing>");
}

// The note's printout places a pictograph that the printer's fonts lack as a picture, as the organiser's printouts
// do; every other letter stays text, in any alphabet.
TEST_F(NoteWindowsTest, ThePrintedNoteKeepsItsEmojiAsAPicture)
{
    if (printing::printerInstalled())
        GTEST_SKIP() << "a printer is installed: the note would go to it";
    frmSticky note(context());
    // Han and Cyrillic letters stand beside Latin ones, so that a printout turning every unusual
    // letter into a picture would fail the text comparison below.
    const QString words = QStringLiteral("Call \u5C71\u7530 \u592A\u90CE re \u0414\u0430\u043B\u044C");
    note.rtbSticky->setPlainText(words + QStringLiteral(" \U0001F697"));
    {
        ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        script.saveFile(homeFile("note.pdf"));
        note.cmdPrint_Click();
    }
    const QByteArray pdf = readHomeFile("note.pdf");
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/Subtype /Image")) << "the car went missing";
    QProcess pdftotext;
    // The text is read back out of the PDF. Simplifying folds line and page breaks into single
    // spaces, leaving the words and the page number 1; the car is absent because it was placed as
    // an image. Without pdftotext on the path the wait returns false and the test fails.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), homeFile("note.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified(), words + QStringLiteral(" 1"))
        << "the words and the page's number";
    // The note itself keeps its letter.
    EXPECT_EQ(note.rtbSticky->toPlainText(), words + QStringLiteral(" \U0001F697"));
}

TEST_F(NoteWindowsTest, ATooLongCardLineRefusesToPrint)
{
    contacts();
    frmSticky note(context());
    note.txtSearch->setText("lee");
    note.searchEntered();
    frmDetails* card = note.card();
    ASSERT_NE(card, nullptr);
    // Thirty-eight letters are one more than the 37 the message names, the smallest length that is
    // refused. The short second line shows that one long line is enough.
    card->rtbDetails->setPlainText(QString(38, u'N') + "\nline");
    ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    card->cmdPrint_Click();
    EXPECT_TRUE(script.lastMessage().endsWith("The above line has exceed 37 characters and may run into your picture"));
    EXPECT_EQ(card->printWindow(), nullptr);
}

TEST_F(NoteWindowsTest, ShortcutBoxesActOnEveryToggle)
{
    // The folders are handed to the window and lie in the temporary home, so the launchers made
    // and removed here never reach the real desktop.
    platform::ShortcutFolders folders;
    folders.desktop = homeFile("Desktop");
    folders.autostart = homeFile("autostart");
    folders.applications = homeFile("applications");
    QDir().mkpath(folders.desktop);
    QDir().mkpath(folders.autostart);
    writeHomeFile("Desktop/Zeltonote.desktop", "[Desktop Entry]\n"); // another name: not ours
    // The user's own launcher of the note, under a name of the user's choice.
    const QString mine = "[Desktop Entry]\nType=Application\nName=My note\nExec=\"" +
                         noteShortcut(context().executablesDir).target + "\"\n";
    writeHomeFile("Desktop/My note.desktop", mine.toUtf8());
    frmStickySetup setup(context(), nullptr, folders);
    // Two launchers already lie on the desktop, one of them starting the note itself, yet the box
    // is clear: it stands for the file named zeltonote.desktop, in that exact case.
    EXPECT_FALSE(setup.chkDesktopSticky->isChecked());
    setup.show();
    setup.chkStickyStartup->setFocus();
    // Space goes through the keyboard as a user's toggle would. The first press creates the
    // launcher at once and the second removes it, without a separate save step.
    QTest::keyClick(setup.chkStickyStartup, Qt::Key_Space);
    EXPECT_TRUE(QFile::exists(homeFile("autostart/zeltonote.desktop")));
    QTest::keyClick(setup.chkStickyStartup, Qt::Key_Space);
    EXPECT_FALSE(QFile::exists(homeFile("autostart/zeltonote.desktop")));
    setup.chkDesktopSticky->setChecked(true);
    EXPECT_TRUE(QFile::exists(homeFile("Desktop/zeltonote.desktop")));
    // A second window has to read the state back from the folder, so its ticked box proves that
    // the file, not the first window, holds the setting.
    frmStickySetup reopened(context(), nullptr, folders);
    EXPECT_TRUE(reopened.chkDesktopSticky->isChecked());
    EXPECT_TRUE(QFile::exists(homeFile("Desktop/Zeltonote.desktop")));
    reopened.chkDesktopSticky->setChecked(false);
    EXPECT_FALSE(QFile::exists(homeFile("Desktop/zeltonote.desktop")));
    QFile kept(homeFile("Desktop/My note.desktop"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "a launcher under another name is never removed";
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), mine);
}

TEST_F(NoteWindowsTest, MonthPanelShowsTheMonthsEntries)
{
    const QString db = homeFile("ZELTO.MDB");
    ASSERT_TRUE(testdb::makeDatabase(db, data::DatabaseFile::Main));
    // A bill dated 10 February 2004 is the sole entry planted, so the panel's text must carry the
    // month heading, the table's name and the bill's own word.
    testdb::insert(db, "BILLS", {{"DATE", QDateTime(QDate(2004, 2, 10), QTime(0, 0))}, {"BILL", "Rates"}});
    frmStickyCal calendar(context());
    calendar.showMonth(2004, 2);
    EXPECT_TRUE(calendar.windowTitle().contains("February"));
    // The panel is looked up after this call, which fills it for the month set by showMonth, so
    // the month has to be chosen first.
    calendar.ShowMonthEntries();
    ASSERT_NE(calendar.monthEntries(), nullptr);
    const QString shown = calendar.monthEntries()->rtbInfo->toPlainText();
    EXPECT_TRUE(shown.startsWith("February 2004"));
    EXPECT_TRUE(shown.contains("BILLS"));
    EXPECT_TRUE(shown.contains("Rates"));
    calendar.closeMonthEntries();
}

} // namespace
