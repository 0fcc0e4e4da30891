/*
 * Drives the transfer window through its widgets and handlers in a temporary home that has its own
 * databases, exchange files and settings. A test usually puts rows or files in place, opens the
 * window, picks a category and direction, and then checks the list, the labels, the run button and
 * what reached the database or the disk. Choosing a category, direction or subject builds the
 * preview, so the data must be there before the choice. data::appGlobals() is the shared state
 * that names the databases, and the fixture resets it before a test starts. Answers to message
 * boxes are queued before the action that raises the box.
 */
#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "exchange/PreviewList.h"
#include "exchange/TransferCategories.h"
#include "exchange/frmImportEvents.h"
#include "platform/pim/DeletedCards.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using exchange::frmImportEvents;

// Midnight of the given day, as the tests store it in the DATE column. The time of an appointment
// goes separately into APPTIME as text.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Gives a test a home with an empty diary, contacts and recipe database, and helpers that work the
// window as a user would. Sounds and information boxes are collected instead of being played or
// shown.
class TransferWindowTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // A fresh value drops what an earlier test left in these process-wide globals, such as
        // cleared feature flags or another DataPath. The paths are filled in afterwards, because
        // this assignment would wipe them.
        data::appGlobals() = data::AppGlobals{};
        // With the flags off the window offers Contacts alone, so the tests that choose other
        // categories need them on.
        data::appGlobals().FeatureFlags.fill(true);
        data::appGlobals().IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
        // Dates in the exchange files and in the messages follow this format: 4 March 2026 is
        // written 03/04/2026.
        data::appGlobals().ShortDateFormat = QStringLiteral("mm/dd/yyyy");
        useDatabase(homeFile(QStringLiteral("ZELTO.MDB")));
        // The record books' previews read their own files.
        data::appGlobals().ContactsDBPath = homeFile(QStringLiteral("CONTACTS.MDB"));
        data::appGlobals().RecipeDBPath = homeFile(QStringLiteral("RECIPE.MDB"));
        ASSERT_TRUE(testdb::makeDatabase(data::appGlobals().ContactsDBPath, data::DatabaseFile::Contacts));
        ASSERT_TRUE(testdb::makeDatabase(data::appGlobals().RecipeDBPath, data::DatabaseFile::Recipe));
    }

    // Makes path the current diary, copying the empty database there unless a file exists already.
    // Called again with a path in another folder, it lets a test play a second home; the contacts
    // and recipe paths stay as they were. A failed ASSERT leaves just this helper, with DataPath
    // unchanged, and the calling test goes on.
    void useDatabase(const QString& path)
    {
        const QString empty = testdb::emptyMainDatabase();
        ASSERT_FALSE(empty.isEmpty());
        if (!QFile::exists(path)) {
            ASSERT_TRUE(QFile::copy(empty, path));
            // QFile::copy takes over the permissions of its source, so write access is set
            // explicitly: the tests insert rows into the copy.
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        data::appGlobals().DataPath = path;
    }

    // Opens a window whose exchange files lie in folder, or in the test's home when folder is
    // empty. The callbacks capture the fixture, so the window must not outlive the test. No mail
    // form is set here; the test that needs one builds its own host.
    std::unique_ptr<frmImportEvents> open(const QString& folder = {})
    {
        exchange::TransferHost host;
        host.programFolder = folder.isEmpty() ? home() : folder;
        host.playAlertSound = [this](int n) { m_sounds << n; };
        host.showInformation = [this](const QString& caption, const QString& text) { m_info << caption << text; };
        return std::make_unique<frmImportEvents>(std::move(host));
    }

    // Picks category and direction as a user would. The handlers are called by hand because
    // setCurrentIndex and setChecked do not send the signals of a user's choice, activated and
    // clicked.
    static void choose(frmImportEvents& w, const QString& category, exchange::Direction direction)
    {
        // findText gives -1 for a category that is not offered, and the box then has no selection,
        // so the category must be in the list for the rest of a test to mean anything.
        w.cboCategory->setCurrentIndex(w.cboCategory->findText(category));
        w.cboCategory_Click();
        const int index = direction == exchange::Direction::Export ? 0 : 1;
        // The direction handler runs just when the direction changes. With the direction already
        // right, the category handler alone has rebuilt the preview, so a preview that asks a
        // question asks it once and one queued answer is enough.
        if (!w.optPort[index]->isChecked()) {
            w.optPort[index]->setChecked(true);
            w.optPort_Click();
        }
    }

    // The subject must be spelled as the box lists it, since findText respects case: "Birthday"
    // does not find "BIRTHDAY". The subjects depend on the direction, so choose() has to come
    // first.
    static void chooseSubject(frmImportEvents& w, const QString& subject)
    {
        w.cboSubjects->setCurrentIndex(w.cboSubjects->findText(subject));
        w.cboSubjects_Click();
    }

    // The numbers handed to playAlertSound, in the order of the calls.
    QList<int> m_sounds;
    // Two entries for one information box: the caption, then the text.
    QStringList m_info;
};

// The window opens on the export of the first category. With an empty diary the run button depends
// on whether the category's exchange file exists.
TEST_F(TransferWindowTest, OpensOnTheFirstCategoryWithTheRunButtonByItsFile)
{
    {
        const auto w = open();
        EXPECT_EQ(w->cboCategory->currentText(), "Appointments");
        EXPECT_TRUE(w->optPort[0]->isChecked());
        EXPECT_EQ(w->windowTitle(), "EXPORT APPOINTMENTS");
        EXPECT_EQ(w->cmdImport->text(), "Export");
        EXPECT_FALSE(w->cmdImport->isEnabled());
        EXPECT_EQ(w->lblRecords->text(), "0");
    }
    // The name is in small letters while the category's file is APPOINTS.TXT, so the lookup has to
    // ignore case. The file holds its header line and no records, which is enough to enable the
    // button in the export direction.
    writeHomeFile(QStringLiteral("appoints.txt"), "\"DATE\",\"DAY\",\"TIME\",\"APPOINTMENT\",\"MET\",\"DELETE\"\r\n");
    const auto w = open();
    EXPECT_TRUE(w->cmdImport->isEnabled());

    // A header-only file lists nothing in the import direction and leaves the button off.
    choose(*w, QStringLiteral("Appointments"), exchange::Direction::Import);
    EXPECT_EQ(w->windowTitle(), "IMPORT APPOINTMENTS");
    EXPECT_EQ(w->Label2->text(), "# of Records Imported:");
    EXPECT_EQ(w->lvExport->rowCount(), 0);
    EXPECT_FALSE(w->cmdImport->isEnabled());
    EXPECT_TRUE(w->lvExport->isHidden());
}

// An import whose file is not there says where it was looked for, at the top of the window.
TEST_F(TransferWindowTest, AnImportWithoutItsFileSaysWhereItLooked)
{
    const auto w = open();
    // The window needs a size and must be shown, otherwise the layout gives the label no real
    // position to measure below.
    w->resize(800, 600);
    w->show();
    // Appointments and contacts show the box "File Does not exist" as well.
    for (const auto& [category, box] :
         {std::pair{"Appointments", true}, std::pair{"Books", false}, std::pair{"Contacts", true},
          std::pair{"Movies", false}, std::pair{"Music", false}, std::pair{"Recipes", false}}) {
        SCOPED_TRACE(category);
        // For the categories without a box no answer is queued, so the message in the window is
        // all the user gets.
        testsupport::ScriptedAnswers script;
        if (box)
            script.answer(dialogs::Answer::OK);
        choose(*w, QLatin1String(category), exchange::Direction::Import);
        // Recipes travel in two files and the message names the first of them. For the other
        // categories the name comes from the category's own file list.
        const QString file = category == std::string_view("Recipes")
                                 ? QStringLiteral("RECIPESA.TXT")
                                 : exchange::categoryFiles(QLatin1String(category)).value(0);
        EXPECT_EQ(w->lblInfo->text(), QStringLiteral("There is no %1 in %2. Save the file you received into that "
                                                     "folder, then choose the category again.")
                                          .arg(file, QDir::toNativeSeparators(home())));
        EXPECT_EQ(w->lvExport->rowCount(), 0);
        // Lets the pending layout run after the message text changed, so that the geometry read
        // next is the current one.
        QCoreApplication::processEvents();
        EXPECT_LT(w->lblRecords->geometry().bottom(), 150) << "the count keeps to the top";
    }
}

// The run button goes on when a preview lists rows, off after a transfer, on again with a click on
// the list, and stays off while the file counts as corrupt. Stub routines stand for the books so
// that the test controls each of these states.
TEST_F(TransferWindowTest, TheRunButtonFollowsPreviewsClicksTransfersAndTheCorruptFlag)
{
    // The preview below captures this by reference, so changing it later alters what the next
    // preview reports. Both locals are declared before the window and therefore outlive the
    // routines it holds.
    bool corrupt = false;
    int exports = 0;
    const auto w = open();
    frmImportEvents* window = w.get();
    // Replaces the preview and the export of one category. The routines have to be set before the
    // category is chosen, because choosing it runs the preview.
    frmImportEvents::Routines books;
    books.previewExport = [&, window] {
        window->lvExport->addColumn(QStringLiteral("TITLE"), 2000);
        window->lvExport->addRow(QStringLiteral("Emma"));
        // The flag is set anew in each run of this preview, so a later run with corrupt set to
        // true turns it on.
        window->setImportFileCorrupt(corrupt);
        return true;
    };
    books.runExport = [&] {
        ++exports;
        // The empty string takes the place of a message; the export then counts as done, with its
        // sound and the button going off.
        return QString();
    };
    w->setRoutines(QStringLiteral("Books"), books);

    choose(*w, QStringLiteral("Books"), exchange::Direction::Export);
    EXPECT_TRUE(w->cmdImport->isEnabled());
    EXPECT_FALSE(w->lvExport->isHidden());
    w->cmdImport_Click();
    EXPECT_EQ(exports, 1);
    // A finished transfer plays alert sound 2, once. The button goes off with it, so the same rows
    // are not sent again by a second press.
    EXPECT_EQ(m_sounds, QList<int>{2});
    EXPECT_FALSE(w->cmdImport->isEnabled());
    // A click anywhere on the list allows the same rows once more: below the rows, or on a row's check box.
    QTableView* view = w->lvExport->view();
    view->resize(400, 300);
    // The single row lies at the top of the 300 pixel high view, so y = 250 hits the empty area
    // below it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(200, 250));
    EXPECT_TRUE(w->cmdImport->isEnabled());
    // A second export turns the button off again, so that the next click has something to switch
    // on.
    w->cmdImport_Click();
    const QRect first = view->visualRect(view->model()->index(0, 0));
    // Eight pixels from the left edge of the first cell lies its check box. That click may be
    // taken as a tick, but it must reach the window as a click on the list too.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 8, first.center().y()));
    EXPECT_TRUE(w->cmdImport->isEnabled());

    corrupt = true;
    // Choosing the direction again reruns the preview, which now reports a corrupt file.
    w->optPort_Click();
    EXPECT_FALSE(w->cmdImport->isEnabled());
    EXPECT_TRUE(w->lblInfo->text().startsWith(QStringLiteral("YOUR IMPORT FILE IS CORRUPTED")));
    // A click on the list normally enables the button; the corrupt flag takes precedence over it.
    w->lvExport_ItemClick(1);
    EXPECT_FALSE(w->cmdImport->isEnabled());

    // Unchecking the box clears every mark; changing the direction checks it again.
    w->chkRecords->click();
    EXPECT_FALSE(w->lvExport->isChecked(1));
    w->optPort[1]->click();
    EXPECT_TRUE(w->chkRecords->isChecked());
}

// Takes appointments from one home to another through the exchange file: export with one row
// unticked, copy the file, import it, then import it once more to see that nothing is doubled.
TEST_F(TransferWindowTest, AppointmentsTravelToASecondHomeOnceAndOnlyTheCheckedOnes)
{
    for (const auto& [date, text] : {std::pair{day(2026, 3, 4), "Dentist"}, std::pair{day(2026, 3, 5), "Skip me"},
                                     std::pair{day(2026, 3, 6), "Car service"}})
        testdb::insert(data::appGlobals().DataPath, QStringLiteral("APPOINTMENTS"),
                       {{"DATE", date}, {"APPTIME", "10:00 AM"}, {"APPOINTMENT", text}, {"MET", false}});
    {
        const auto w = open();
        ASSERT_EQ(w->lvExport->rowCount(), 3);
        EXPECT_TRUE(w->cmdImport->isEnabled()); // listed rows may go, though no exchange file lies there yet
        // Rows count from 1 and columns from 0, so this is the second row's text. The columns
        // stand in the order of the exchange file: date, day, time, appointment.
        EXPECT_EQ(w->GetSubItem(2, 3), "Skip me");
        // The day's name is worked out from the date: 4 March 2026 is a Wednesday.
        EXPECT_EQ(w->GetSubItem(1, 1), "Wed");
        // A time with seconds and AM or PM fits its column.
        const QTableView* view = w->lvExport->view();
        // This view is asked directly, and there the columns count from 0 as well, so 2 is the
        // time. The 8 pixels leave room beside the text.
        EXPECT_GE(view->columnWidth(2), view->fontMetrics().horizontalAdvance(QStringLiteral("12:59:59 PM")) + 8);
        // With row 2 unticked, two of the three rows are written, which is what the count, the
        // message and the file must show.
        w->lvExport->setChecked(2, false);
        w->cmdImport_Click();
        EXPECT_EQ(w->lblRecords->text(), "2");
        EXPECT_EQ(w->lblInfo->text(), QStringLiteral("2 appointments were written to %1.")
                                          .arg(QDir::toNativeSeparators(homeFile(QStringLiteral("APPOINTS.TXT")))));
    }
    const QByteArray file = readHomeFile(QStringLiteral("APPOINTS.TXT"));
    EXPECT_FALSE(file.contains("Skip me"));
    // The line shows the whole record format: quoted fields, the date in the short format, the
    // day's name, and the two flags MET and DELETE as words, closed by CR LF.
    EXPECT_TRUE(file.contains("\"03/06/2026\",\"Fri\",\"10:00 AM\",\"Car service\",\"False\",\"False\"\r\n"));

    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    QFile::copy(homeFile(QStringLiteral("APPOINTS.TXT")), QDir(other.path()).filePath(QStringLiteral("APPOINTS.TXT")));
    // DataPath has to point to the second home's diary before its window opens, because the window
    // reads the diary when it builds its first preview.
    useDatabase(QDir(other.path()).filePath(QStringLiteral("ZELTO.MDB")));
    const auto w = open(other.path());
    // This diary is empty and the window opens on export, so the button is on because the copied
    // file is there.
    EXPECT_TRUE(w->cmdImport->isEnabled());
    choose(*w, QStringLiteral("Appointments"), exchange::Direction::Import);
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    EXPECT_TRUE(w->cmdImport->isEnabled());
    w->cmdImport_Click();
    EXPECT_EQ(w->lblRecords->text(), "2");
    EXPECT_EQ(testdb::rows(data::appGlobals().DataPath, QStringLiteral("SELECT * FROM [APPOINTMENTS]")).size(), 2);
    // The first import turned the button off. The click on the list allows the same two rows
    // again, and this time the diary holds both, so none is added.
    w->lvExport_Click();
    w->cmdImport_Click();
    EXPECT_EQ(w->lblRecords->text(), "0");
    EXPECT_EQ(w->lblInfo->text(), "2 appointments were not added: the diary holds them already.");
}

// Some letters cannot be written to the exchange file. The export names the entries concerned and
// asks first: No leaves the disk untouched, Yes writes the file with question marks in place of
// the lost letters.
TEST_F(TransferWindowTest, DiaryEntriesThatLoseLettersAreNamedBeforeTheFileIsWritten)
{
    const QString diary = data::appGlobals().DataPath;
    // Three of the texts hold letters the file cannot carry: Japanese, Cyrillic and an emoji.
    // "Škoda" is the counterexample, a letter beyond ASCII that does fit and must not be reported.
    // Date and time are the same for all four.
    for (const char* text : {"山田 太郎", "Visit Даль", "Škoda service", "Wash the 🚗"})
        testdb::insert(diary, QStringLiteral("APPOINTMENTS"),
                       {{"DATE", day(2026, 3, 4)}, {"APPTIME", "10:00 AM"}, {"APPOINTMENT", QString::fromUtf8(text)}});
    testdb::insert(diary, QStringLiteral("SUBJECTS"), {{"SUBJECT", "BIRTHDAY"}});
    testdb::insert(diary, QStringLiteral("EVENTS"),
                   {{"DATE", day(2026, 5, 17)}, {"SUBJECT", "BIRTHDAY"}, {"EVENT", QStringLiteral("Даль")}});
    testdb::insert(diary, QStringLiteral("EVENTS"),
                   {{"DATE", day(2026, 5, 18)}, {"SUBJECT", "BIRTHDAY"}, {"EVENT", "Ann"}});
    const auto w = open();
    ASSERT_EQ(w->lvExport->rowCount(), 4);
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        w->cmdImport_Click();
        const QString told = script.lastMessage();
        EXPECT_TRUE(told.startsWith(QStringLiteral("These appointments hold characters"))) << told.toStdString();
        // An entry is named with its date, time and text, so that the user can find it in the
        // diary.
        for (const char* named : {"03/04/2026 10:00 AM 山田 太郎", "Visit Даль", "Wash the 🚗"})
            EXPECT_TRUE(told.contains(QString::fromUtf8(named))) << named;
        EXPECT_FALSE(told.contains(QStringLiteral("Škoda"))) << "Š is carried";
    }
    EXPECT_FALSE(QFile::exists(homeFile(QStringLiteral("APPOINTS.TXT")))) << "No writes nothing";
    EXPECT_EQ(w->lblInfo->text(), "Nothing was written.");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        w->cmdImport_Click();
    }
    // Yes exports all four rows, the damaged ones included.
    EXPECT_EQ(w->lblRecords->text(), "4");
    EXPECT_TRUE(readHomeFile(QStringLiteral("APPOINTS.TXT")).contains("\"?? ??\""));

    choose(*w, QStringLiteral("Events"), exchange::Direction::Export);
    chooseSubject(*w, QStringLiteral("BIRTHDAY"));
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    w->cmdImport_Click();
    EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("These events hold")));
    // Events have no time of day, so they are named by date and text alone.
    EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("05/17/2026 Даль")));
    EXPECT_FALSE(script.lastMessage().contains(QStringLiteral("Ann")));
    EXPECT_TRUE(QFile::exists(homeFile(QStringLiteral("BIRTHDAY.TXT"))));
}

// Exports entries that lose letters and reads the files back into the same home. The damaged
// copies must be recognised as the entries already there, while a home without the originals may
// take what is still readable.
TEST_F(TransferWindowTest, DiaryEntriesBackWithQuestionMarksAreNotAddedBesideTheirOriginals)
{
    const QString diary = data::appGlobals().DataPath;
    // Mixes letters that survive the file (Yoga, MÜLLER, Škoda) with letters that turn into
    // question marks. Enough is left to match the damaged text with this original.
    const QString yoga = QStringLiteral("Yoga 山田 太郎 MÜLLER Škoda Даль 🚗");
    // 10:02 is inserted before 9:55 and also sorts before it as text, since "1" comes before "9".
    // The expected order of 9:55 first therefore proves that the time itself is compared.
    testdb::insert(diary, QStringLiteral("APPOINTMENTS"),
                   {{"DATE", day(2026, 3, 4)}, {"APPTIME", "10:02 AM"}, {"APPOINTMENT", yoga}});
    testdb::insert(diary, QStringLiteral("APPOINTMENTS"),
                   {{"DATE", day(2026, 3, 4)}, {"APPTIME", "9:55 AM"}, {"APPOINTMENT", "Plain"}});
    testdb::insert(diary, QStringLiteral("SUBJECTS"), {{"SUBJECT", "BIRTHDAY"}});
    // No letter of this name survives; it comes back as question marks with a comma and a space.
    // The second event keeps "Ann". The two are left unticked on import for different reasons, and
    // the window gives both.
    testdb::insert(diary, QStringLiteral("EVENTS"),
                   {{"DATE", day(2026, 5, 17)}, {"SUBJECT", "BIRTHDAY"}, {"EVENT", QStringLiteral("山田, 太郎")}});
    testdb::insert(diary, QStringLiteral("EVENTS"),
                   {{"DATE", day(2026, 5, 18)}, {"SUBJECT", "BIRTHDAY"}, {"EVENT", QStringLiteral("Даль Ann")}});
    const auto w = open();
    // A day's appointments stand by their time of day, not by the time's text.
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    EXPECT_EQ(w->GetSubItem(1, 2), "9:55 AM");
    EXPECT_EQ(w->GetSubItem(2, 2), "10:02 AM");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        w->cmdImport_Click();
    }
    choose(*w, QStringLiteral("Events"), exchange::Direction::Export);
    chooseSubject(*w, QStringLiteral("BIRTHDAY"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        w->cmdImport_Click();
    }

    // Back into the same home: the damaged entries stay unticked and nothing is added twice.
    choose(*w, QStringLiteral("Appointments"), exchange::Direction::Import);
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    // Row 2 is the damaged Yoga entry, again listed after the one of 9:55.
    EXPECT_FALSE(w->lvExport->isChecked(2)) << w->GetSubItem(2, 3).toStdString();
    EXPECT_TRUE(w->lblInfo->text().startsWith(QStringLiteral("1 appointment is left unticked: the book holds it")))
        << w->lblInfo->text().toStdString();
    // "Plain" is still ticked and is tried, but the diary holds it unchanged, so the count of
    // added records is 0.
    w->cmdImport_Click();
    EXPECT_EQ(w->lblRecords->text(), "0");
    EXPECT_EQ(testdb::rows(diary, QStringLiteral("SELECT * FROM [APPOINTMENTS]")).size(), 2);

    choose(*w, QStringLiteral("Events"), exchange::Direction::Import);
    chooseSubject(*w, QStringLiteral("BIRTHDAY"));
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    EXPECT_FALSE(w->lvExport->isChecked(1));
    EXPECT_FALSE(w->lvExport->isChecked(2));
    EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("1 event is left unticked: its name arrived as question")))
        << w->lblInfo->text().toStdString();
    EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("1 event is left unticked: the book holds it")));
    w->cmdImport_Click();
    EXPECT_EQ(testdb::rows(diary, QStringLiteral("SELECT * FROM [EVENTS]")).size(), 2);

    // A fresh home takes the entry that keeps some letters, as it arrived.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    QFile::copy(homeFile(QStringLiteral("APPOINTS.TXT")), QDir(other.path()).filePath(QStringLiteral("APPOINTS.TXT")));
    useDatabase(QDir(other.path()).filePath(QStringLiteral("ZELTO.MDB")));
    const auto fresh = open(other.path());
    choose(*fresh, QStringLiteral("Appointments"), exchange::Direction::Import);
    ASSERT_EQ(fresh->lvExport->rowCount(), 2);
    // The same damaged entry is ticked here, because this diary has no original it could repeat.
    EXPECT_TRUE(fresh->lvExport->isChecked(2));
    fresh->cmdImport_Click();
    EXPECT_EQ(fresh->lblRecords->text(), "2");
}

// An import into BIRTHDAY, in exactly these letters, goes through without a question. Spelled
// "Birthday" the subject uses the same file, but its import asks whether the records are to be
// marked.
TEST_F(TransferWindowTest, OnlyTheKeptSubjectsImportWithoutAsking)
{
    testdb::insert(data::appGlobals().DataPath, QStringLiteral("SUBJECTS"), {{"SUBJECT", "BIRTHDAY"}});
    // Holidays is a subject of the home without a file, so the import direction must leave it out.
    testdb::insert(data::appGlobals().DataPath, QStringLiteral("SUBJECTS"), {{"SUBJECT", "Holidays"}});
    const QByteArray file = "\"DATE\",\"DAY\",\"SUBJECT\",\"EVENT\"\r\n\"05/17/2026\",\"Sun\",\"BIRTHDAY\",\"Ann\"\r\n";
    writeHomeFile(QStringLiteral("BIRTHDAY.TXT"), file);
    const auto w = open();
    choose(*w, QStringLiteral("Events"), exchange::Direction::Import);
    EXPECT_FALSE(w->cboSubjects->isHidden());
    // No subject is preselected; the list stays empty until the user chooses one, and the message
    // says where the file is expected.
    EXPECT_EQ(w->cboSubjects->currentIndex(), -1);
    EXPECT_EQ(w->lblInfo->text(), QStringLiteral("No Subject Data File available for Import yet: choose the subject "
                                                 "whose file is in %1.")
                                      .arg(QDir::toNativeSeparators(home())));
    // Only the subjects with a file are offered for import.
    EXPECT_EQ(w->cboSubjects->count(), 1);

    chooseSubject(*w, QStringLiteral("BIRTHDAY"));
    ASSERT_EQ(w->lvExport->rowCount(), 1);
    EXPECT_EQ(w->GetSubItem(1, 1), "Sun");
    {
        // No answer is queued, since this import is to run without raising a box.
        const testsupport::ScriptedAnswers none;
        w->cmdImport_Click();
    }
    EXPECT_EQ(w->lblRecords->text(), "1");
    {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
        ASSERT_TRUE(db.ok());
        // The event has to go, or the second import would find it in the diary and add nothing.
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [EVENTS]")).ok());
        // The spelling is the one thing changed; the file on the disk is still BIRTHDAY.TXT.
        ASSERT_TRUE(
            db->execute(QStringLiteral("UPDATE [SUBJECTS] SET [SUBJECT]='Birthday' WHERE [SUBJECT]='BIRTHDAY'")).ok());
    }

    // The same subject in other letters names the same file, and its import asks.
    w->optPort_Click();
    chooseSubject(*w, QStringLiteral("Birthday"));
    ASSERT_EQ(w->lvExport->rowCount(), 1);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    w->cmdImport_Click();
    EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("Do you want these records to be marked")));
    const auto rows = testdb::rows(data::appGlobals().DataPath, QStringLiteral("SELECT * FROM [EVENTS]"));
    ASSERT_EQ(rows.size(), 1);
    // Yes to the question sets the DELETE field on the imported records.
    EXPECT_TRUE(rows.at(0).value("DELETE").toBool());
}

// The subjects offered are the home's as the main window lists them: those of its events and those every home has,
// whether or not its list of subjects names them.
TEST_F(TransferWindowTest, TheEventsExportOffersTheSubjectsOfTheHomesEvents)
{
    // The subject stands on the event alone; no row is added to SUBJECTS, so a list built from
    // that table would miss it.
    testdb::insert(data::appGlobals().DataPath, QStringLiteral("EVENTS"),
                   {{"DATE", day(2026, 5, 17)}, {"SUBJECT", "Chess club"}, {"EVENT", "Final"}});
    const auto w = open();
    choose(*w, QStringLiteral("Events"), exchange::Direction::Export);
    QStringList offered;
    for (int i = 0; i < w->cboSubjects->count(); ++i)
        offered << w->cboSubjects->itemText(i);
    EXPECT_TRUE(offered.contains(QStringLiteral("Chess club"))) << offered.join(u',').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("BIRTHDAY")));
    chooseSubject(*w, QStringLiteral("Chess club"));
    ASSERT_EQ(w->lvExport->rowCount(), 1);
    w->cmdImport_Click();
    // The file takes its name from the subject in capitals, with .TXT added.
    EXPECT_TRUE(QFile::exists(homeFile(QStringLiteral("CHESS CLUB.TXT"))));
}

// A subject's file received by a home that lacks the subject is offered, and its import makes the subject.
TEST_F(TransferWindowTest, AnEventsFileOfASubjectTheHomeLacksIsOfferedAndMakesItsSubject)
{
    testdb::insert(data::appGlobals().DataPath, QStringLiteral("SUBJECTS"), {{"SUBJECT", "BIRTHDAY"}});
    writeHomeFile(QStringLiteral("Holidays.TXT"),
                  "\"DATE\",\"DAY\",\"SUBJECT\",\"EVENT\"\r\n\"08/01/2026\",\"Sat\",\"Holidays\",\"Lake\"\r\n");
    // Two files that must not be taken for a subject's: one is no exchange file at all, the other
    // belongs to the appointments and has their header. BIRTHDAY is missing from the offer too, as
    // it has no file.
    writeHomeFile(QStringLiteral("NOTES.TXT"), "shopping list\r\n");
    writeHomeFile(QStringLiteral("APPOINTS.TXT"), "\"DATE\",\"DAY\",\"TIME\",\"APPOINTMENT\",\"MET\",\"DELETE\"\r\n");
    const auto w = open();
    choose(*w, QStringLiteral("Events"), exchange::Direction::Import);
    ASSERT_EQ(w->cboSubjects->count(), 1);
    EXPECT_EQ(w->cboSubjects->itemText(0), "Holidays");
    chooseSubject(*w, QStringLiteral("Holidays"));
    ASSERT_EQ(w->lvExport->rowCount(), 1);
    // The message comes with the preview, before the user has started the import.
    EXPECT_TRUE(w->lblInfo->text().startsWith(
        QStringLiteral("\"Holidays\" is not one of your subjects yet: the import offers to make it.")));
    {
        testsupport::ScriptedAnswers script;
        // No to making the subject ends the import at once, so the question about marking for
        // deletion is not asked and one answer is enough.
        script.answer(dialogs::Answer::No);
        w->cmdImport_Click();
    }
    EXPECT_EQ(w->lblInfo->text(), "Nothing was imported.");
    EXPECT_EQ(w->lblRecords->text(), "0");
    EXPECT_TRUE(testdb::rows(data::appGlobals().DataPath, QStringLiteral("SELECT * FROM [EVENTS]")).isEmpty());
    // The click on the list allows the run again after the refused import.
    w->lvExport_Click();
    {
        testsupport::ScriptedAnswers script;
        // The order of the two answers matters: the subject is settled first, then the marking of
        // the records.
        script.answer(dialogs::Answer::Yes); // make the subject
        script.answer(dialogs::Answer::No);  // not marked for deletion
        w->cmdImport_Click();
    }
    EXPECT_EQ(w->lblInfo->text(), "\"Holidays\" is now one of your subjects.");
    EXPECT_EQ(w->lblRecords->text(), "1");
    // The subject is made once, and the event lands in the diary with it.
    EXPECT_EQ(testdb::rows(data::appGlobals().DataPath, QStringLiteral("SELECT * FROM [SUBJECTS] WHERE "
                                                                       "[SUBJECT]='Holidays'"))
                  .size(),
              1);
    EXPECT_EQ(testdb::rows(data::appGlobals().DataPath, QStringLiteral("SELECT * FROM [EVENTS]")).size(), 1);
    // Now the home's own: listed once, and imported without the offer.
    choose(*w, QStringLiteral("Events"), exchange::Direction::Import);
    EXPECT_EQ(w->cboSubjects->count(), 1);
}

// A subject's file as our export names it, in capitals, makes the subject its events are stored under, so the
// subject and its events agree, with letters beyond ASCII too.
TEST_F(TransferWindowTest, AnExportedEventsFileMakesTheSubjectItsEventsCarry)
{
    const QString diary = data::appGlobals().DataPath;
    // Both names have small letters that the capitals of a file name lose, and the second shows
    // that ü becomes Ü as well. CHESS CLUB.TXT alone could not tell how the subject was spelled.
    const QStringList subjects{QStringLiteral("Chess club"), QStringLiteral("Müller-Feste")};
    for (const QString& subject : subjects)
        testdb::insert(diary, QStringLiteral("EVENTS"),
                       {{"DATE", day(2026, 5, 17)}, {"SUBJECT", subject}, {"EVENT", "Final"}});
    {
        const auto w = open();
        choose(*w, QStringLiteral("Events"), exchange::Direction::Export);
        for (const QString& subject : subjects) {
            chooseSubject(*w, subject);
            ASSERT_EQ(w->lvExport->rowCount(), 1);
            w->cmdImport_Click();
        }
    }
    ASSERT_TRUE(QFile::exists(homeFile(QStringLiteral("CHESS CLUB.TXT"))));
    ASSERT_TRUE(QFile::exists(homeFile(QStringLiteral("MÜLLER-FESTE.TXT"))));
    // The home no longer holds the subjects, as a home that received the files.
    {
        auto db = dao::Engine::instance().openDatabase(diary);
        ASSERT_TRUE(db.ok());
        // The subjects were known through their events alone, never through a row in SUBJECTS, so
        // deleting the events makes the home forget them.
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [EVENTS]")).ok());
    }

    const auto w = open();
    choose(*w, QStringLiteral("Events"), exchange::Direction::Import);
    QStringList offered;
    for (int i = 0; i < w->cboSubjects->count(); ++i)
        offered << w->cboSubjects->itemText(i);
    // The original spelling is expected, not the capitals of the file names, so it has to come
    // from the SUBJECT field of the records in the file.
    EXPECT_EQ(offered, subjects);
    for (const QString& subject : subjects) {
        SCOPED_TRACE(subject.toStdString());
        chooseSubject(*w, subject);
        ASSERT_EQ(w->lvExport->rowCount(), 1);
        EXPECT_TRUE(w->lblInfo->text().startsWith(QStringLiteral("\"%1\" is not one of your subjects").arg(subject)));
        // A new set of answers for each subject, because either import asks both questions.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes); // make the subject
        script.answer(dialogs::Answer::No);  // not marked for deletion
        w->cmdImport_Click();
        EXPECT_EQ(w->lblRecords->text(), "1");
        // The query uses the subject in its original letters: the events and the subject made for
        // them have to carry the same name.
        EXPECT_EQ(testdb::rows(diary, QStringLiteral("SELECT * FROM [EVENTS] WHERE [SUBJECT]=?"), {subject}).size(), 1);
    }
    QStringList made;
    // Sorting by ID gives the order in which the subjects were made, which is the order of the
    // loop above.
    for (const QVariantMap& row : testdb::rows(diary, QStringLiteral("SELECT [SUBJECT] FROM [SUBJECTS] ORDER BY [ID]")))
        made << row.value("SUBJECT").toString();
    EXPECT_EQ(made, subjects);
    // Now the home's own, each listed once and its events found under it.
    choose(*w, QStringLiteral("Events"), exchange::Direction::Export);
    // findText respects case, so -1 means that the capitals of the file name were not added as a
    // second subject beside the original.
    EXPECT_EQ(w->cboSubjects->findText(QStringLiteral("MÜLLER-FESTE")), -1);
    chooseSubject(*w, QStringLiteral("Müller-Feste"));
    EXPECT_EQ(w->lvExport->rowCount(), 1);
}

// Follows Email through its ways out when no mail server is set: no file, a mailto link, the
// desktop's mail helper with an attachment, and finally no mail program at all. PATH decides
// whether the helper is found, and the recorder catches the launches, so no mail program opens.
TEST_F(TransferWindowTest, EmailNamesTheFileAndHandsItToTheMailProgram)
{
    testsupport::LaunchRecorder launches;
    const auto w = open();
    {
        // The window stands on Appointments and APPOINTS.TXT does not exist, so there is nothing
        // to send.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        w->cmdEmail_Click();
        EXPECT_EQ(script.lastMessage(), "File Does not exist");
    }
    // Of the two recipe files just the first is written, which matters for the attachments checked
    // further down.
    writeHomeFile(QStringLiteral("RECIPESA.TXT"), "a");
    choose(*w, QStringLiteral("Recipes"), exchange::Direction::Export);
    // PATH belongs to the whole process, so its value is kept to be put back later.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    // An empty folder as the whole PATH hides any mail helper installed on the machine, which
    // forces the way over the mailto link.
    qputenv("PATH", bin.path().toLocal8Bit());
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        w->cmdEmail_Click();
        // A link cannot bring the file along, so the box tells the user which file to insert by
        // hand.
        EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("You will need to locate the file/s named\r\n")));
    }
    ASSERT_EQ(launches.opened().size(), 1);
    const QString link = launches.opened().at(0);
    EXPECT_TRUE(
        link.startsWith(QStringLiteral("mailto:?subject=ZELTO%20REMINDER%202005%20IMPORT%20FILE%20-%20Recipes")));
    // The line break of the recipes' file text stays inside the subject, encoded.
    EXPECT_TRUE(link.contains(QStringLiteral("RECIPESB.TXT%0D%0Aand%20the%20Recipe")));

    // With the desktop's mail helper the existing file goes as an attachment.
    QFile helper(QDir(bin.path()).filePath(QStringLiteral("xdg-email")));
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    // The script does nothing. It just has to be found in PATH and be executable, as the recorder
    // notes the start and its arguments.
    helper.write("#!/bin/sh\n");
    helper.close();
    helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        w->cmdEmail_Click();
    }
    qputenv("PATH", path);
    ASSERT_EQ(launches.started().size(), 1);
    const QStringList args = launches.started().at(0).arguments;
    // Comparing everything from --attach onwards shows one attachment at the end of the arguments:
    // RECIPESB.TXT does not exist and is left out.
    EXPECT_EQ(args.mid(args.indexOf(QStringLiteral("--attach"))),
              (QStringList{QStringLiteral("--attach"), homeFile(QStringLiteral("RECIPESA.TXT"))}));

    // Without a mail server or a mail program the user is told, not left waiting: the helper finds none, or
    // neither the helper nor the desktop's opener is there.
    const QString noProgram =
        QStringLiteral("No mail server is set in Setup, and no mail program is set up on this computer to write a "
                       "message. Set the mail server in Setup to send the file/s from here.");
    qputenv("PATH", bin.path().toLocal8Bit());
    // The pass with the helper has to come first, because the other one deletes it. In the first
    // the helper ends with exit code 3, in the second the helper is gone and the desktop's opener
    // fails; both lead to the same message.
    for (const bool withHelper : {true, false}) {
        if (withHelper) {
            launches.setExitCode(3);
        } else {
            ASSERT_TRUE(helper.remove());
            launches.setSucceeds(false);
        }
        testsupport::ScriptedAnswers script;
        // Two boxes are expected in a row: the hint about the file, then the message that no mail
        // program was found.
        script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
        w->cmdEmail_Click();
        ASSERT_EQ(script.calls().size(), 2u) << withHelper;
        EXPECT_EQ(script.calls()[1].text, noProgram) << withHelper;
    }
    qputenv("PATH", path);

    // The information text depends on the current choice, still Recipes and Export. It arrives
    // through the host's callback as a caption and a text.
    w->cmdInfo_Click();
    ASSERT_EQ(m_info.size(), 2);
    EXPECT_EQ(m_info.at(0), "Information");
    EXPECT_TRUE(m_info.at(1).startsWith(QStringLiteral("This option EXPORTS Recipes")));
}

TEST_F(TransferWindowTest, TheStoreEntriesNeedTheStoreAsMailClient)
{
    // The client's name is in the settings before the window opens. No address book folder is set,
    // so the two Outlook entries are offered because of the client alone.
    writeHomeFile(QStringLiteral("zeltoreminder.ini"), "[Settings]\r\nEmailClient=Outlook\r\n");
    const auto w = open();
    // Export is asked for on purpose. Tasks can just be read in, so the window hides the export
    // button and goes back to Import.
    choose(*w, QStringLiteral("Outlook - Tasks"), exchange::Direction::Export);
    EXPECT_TRUE(w->optPort[0]->isHidden());
    EXPECT_TRUE(w->optPort[1]->isChecked());
    EXPECT_TRUE(w->cmdEmail->isEnabled());
    // Each address-book entry says what it does, in the direction chosen.
    EXPECT_TRUE(w->lblInfo->text().startsWith(QStringLiteral("The tasks are read from the Tasks folder")))
        << w->lblInfo->text().toStdString();
    choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Export);
    EXPECT_TRUE(w->lblInfo->text().startsWith(QStringLiteral("The contacts listed are those not yet in the address")))
        << w->lblInfo->text().toStdString();
    choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Import);
    EXPECT_TRUE(w->lblInfo->text().startsWith(QStringLiteral("The contacts are read from the address book folder")));
    EXPECT_FALSE(w->cmdEmail->isEnabled());
    // The export button, hidden for the tasks, must return for a category that has both
    // directions.
    EXPECT_FALSE(w->optPort[0]->isHidden());
    // An empty list says why.
    EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("No address book folder is set")))
        << w->lblInfo->text().toStdString();

    // The settings still name Outlook, but its entries need the contacts flag too. What remains
    // with all flags off is Contacts, which is always offered.
    data::appGlobals().FeatureFlags.fill(false);
    const auto bare = open();
    EXPECT_EQ(bare->cboCategory->count(), 1);
    EXPECT_EQ(bare->windowTitle(), "EXPORT CONTACTS");
}

} // namespace

namespace {

// The address-book categories through the window: cards dropped into the store are imported, the contacts the
// import did not bring are exported as cards, and the store's tasks become to-dos.
TEST_F(TransferWindowTest, AddressBookCategoriesRunThroughTheWindow)
{
    const QString ini = data::appGlobals().IniPath;
    const QString store = homeFile(QStringLiteral("pim"));
    // The folder alone offers the categories, whatever the mail client.
    (void)common::WriteIniSetting(ini, QStringLiteral("Settings"), QStringLiteral("EmailClient"),
                                  QStringLiteral("Thunderbird"));
    (void)common::WriteIniSetting(ini, QStringLiteral("Settings"), QStringLiteral("PimStorePath"), store);
    // Names are kept as the card writes them, so "Nash" can be compared below. The next test
    // leaves this setting alone and gets its names in capitals.
    data::appGlobals().ContactsUpperCase = false;
    // The pairs hold a file name and the lines that differ; the frame common to all cards is added
    // in the loop. The UID is what links a contact to its card later.
    for (const auto& [name, card] : {std::pair{"ann", "N:Nash;Ann;;;\r\nUID:ann-1\r\nREV:20250101T000000Z"},
                                     std::pair{"bo", "N:Bell;Bo;;;\r\nUID:bo-2\r\nREV:20250101T000000Z"}})
        writeHomeFile(QStringLiteral("pim/Contacts/%1.vcf").arg(QLatin1String(name)),
                      QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n") + card + "\r\nEND:VCARD\r\n");
    writeHomeFile(QStringLiteral("pim/Tasks/t.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n"
                                                     "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Call Ann\r\nPRIORITY:1\r\n"
                                                     "END:VTODO\r\nEND:VCALENDAR\r\n");
    const auto w = open();
    ASSERT_GE(w->cboCategory->findText(QStringLiteral("Outlook - Contacts")), 0);

    choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Import);
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    EXPECT_EQ(w->lblRecords->text(), QStringLiteral("2"));
    // The window was never shown, so isVisible() would be false for any of its widgets.
    // isVisibleTo() tells whether the button would appear once the window is.
    EXPECT_TRUE(w->cmdOutlook->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cmdImport->isEnabled());
    w->cmdImport_Click();
    EXPECT_EQ(w->lblRecords->text(), QStringLiteral("2"));
    // Imported rows lose their tick, so another run would not take them again.
    EXPECT_FALSE(w->lvExport->isChecked(1));
    EXPECT_FALSE(
        common::ReadIniSetting(ini, QStringLiteral("Settings"), QStringLiteral("LastOutlookImportDate"), {}).isEmpty());
    const auto imported = testdb::rows(data::appGlobals().ContactsDBPath, "SELECT * FROM [CONTACTS] ORDER BY [ID]");
    ASSERT_EQ(imported.size(), 2);
    // The rows come back keyed by column names in capitals, whatever the spelling in the table or
    // the query.
    EXPECT_EQ(imported.at(0).value("LASTNAME").toString(), QStringLiteral("Nash"));
    EXPECT_EQ(imported.at(0).value("NEWIMPORT").toInt(), 1);
    choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Export);
    // Leaving for Export and coming back builds a new preview. Both cards are now in the book, so
    // the list is empty.
    choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Import);
    EXPECT_EQ(w->lvExport->rowCount(), 0); // nothing new since

    // Cy is written straight into the contacts, without a card. That makes him the one contact for
    // the export to list, since Ann and Bo came from cards.
    ASSERT_TRUE(dao::Engine::instance()
                    .openDatabase(data::appGlobals().ContactsDBPath)
                    ->execute("INSERT INTO [CONTACTS] ([FirstName],[LastName],[FileAs],[SORTNAME]) "
                              "VALUES ('Cy','Cole','Cole, Cy','Cole, Cy')")
                    .ok());
    choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Export);
    ASSERT_EQ(w->lvExport->rowCount(), 1);
    EXPECT_EQ(w->lvExport->model()->columnCount(), 109);
    w->cmdImport_Click();
    EXPECT_EQ(w->lblRecords->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lblInfo->text(), QStringLiteral("1 contact was written to %1/Contacts.").arg(store));
    // Three files: the cards of Ann and Bo from the start, and the one just written for Cy.
    EXPECT_EQ(QDir(store + QStringLiteral("/Contacts")).entryList(QDir::Files).size(), 3);

    // Another program deletes Cy's card: the import preview names Cy and unlinks on Yes; Cy stays in the book.
    const auto cy = [] {
        return testdb::rows(data::appGlobals().ContactsDBPath, "SELECT * FROM [CONTACTS] WHERE [FirstName]='Cy'");
    };
    // The export has stored the new card's UID in ENTRYID. The card's file is named after it,
    // which lets the test find and delete that very file.
    const QString cyId = cy().value(0).value("ENTRYID").toString();
    ASSERT_FALSE(cyId.isEmpty());
    ASSERT_TRUE(QFile::remove(store + QStringLiteral("/Contacts/") + cyId + QStringLiteral(".vcf")));
    {
        testsupport::ScriptedAnswers script;
        // No keeps the link, and the message goes on reporting it, so the question comes again
        // with the next preview.
        script.answer(dialogs::Answer::No);
        choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Import);
        EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("\r\n\r\nCole, Cy\r\n\r\nUnlink")))
            << script.lastMessage().toStdString();
        EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("1 contact is linked to cards no longer")));
        EXPECT_EQ(cy().value(0).value("ENTRYID").toString(), cyId);
    }
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        // Import is already chosen, so choosing the category again is what rebuilds the preview
        // and asks, once.
        choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Import);
        EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("1 contact whose card was deleted is unlinked")))
            << w->lblInfo->text().toStdString();
        ASSERT_EQ(cy().size(), 1);
        // Unlinking empties ENTRYID and leaves the contact itself in the book.
        EXPECT_EQ(cy().value(0).value("ENTRYID").toString(), QString());
    }

    // A file that is no calendar is counted and reported, and the task in the other file must
    // still be listed.
    writeHomeFile(QStringLiteral("pim/Tasks/u.ics"), "not a calendar at all");
    choose(*w, QStringLiteral("Outlook - Tasks"), exchange::Direction::Import);
    ASSERT_EQ(w->lvExport->rowCount(), 1);
    // The card's PRIORITY:1 is shown in the window's own wording.
    EXPECT_EQ(w->GetSubItem(1, 1), QStringLiteral("1 - High"));
    EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("1 file of the address book could not be read")))
        << w->lblInfo->text().toStdString();
    w->cmdImport_Click();
    EXPECT_EQ(w->lblRecords->text(), QStringLiteral("1"));
    // The summary of the task becomes the text of the to-do.
    EXPECT_EQ(testdb::rows(data::appGlobals().DataPath, "SELECT * FROM [TODO] WHERE [ToDo]='Call Ann'").size(), 1);
}

// A card whose contact was deleted here is listed unticked with the reason, not offered as new; ticked, it brings
// the contact back. A card's note is listed and the window says that it comes into the notes box.
TEST_F(TransferWindowTest, ACardOfAContactDeletedHereIsNotOfferedAsNew)
{
    const data::AppGlobals& g = data::appGlobals();
    const QString store = homeFile(QStringLiteral("pim"));
    (void)common::WriteIniSetting(g.IniPath, QStringLiteral("Settings"), QStringLiteral("PimStorePath"), store);
    for (const auto& [name, card] :
         {std::pair{"ann", "N:Nash;Ann;;;\r\nUID:ann-1\r\nREV:20250101T000000Z"},
          std::pair{"bo", "N:Bell;Bo;;;\r\nUID:bo-2\r\nNOTE:Nachbar\\, Straße 5\r\nREV:20250101T000000Z"}})
        writeHomeFile(QStringLiteral("pim/Contacts/%1.vcf").arg(QLatin1String(name)),
                      QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n") + card + "\r\nEND:VCARD\r\n");
    const QString list = platform::pim::deletedCardsFile(g.ContactsDBPath);
    // The deletion is recorded before the window opens, under the same UID as Ann's card. Bo has
    // no such record and serves as the ordinary case.
    ASSERT_TRUE(platform::pim::recordDeletedCard(list, QStringLiteral("ann-1")));
    const auto w = open();
    choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Import);
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    // Finds the row of a card by its UID, which stands in column 107, so the test does not depend
    // on the order of the list. Rows count from 1, so 0 means that the card is not listed.
    const auto rowOf = [&w](const QString& uid) {
        for (qsizetype r = 1; r <= w->lvExport->rowCount(); ++r) {
            if (w->GetSubItem(r, 107) == uid)
                return r;
        }
        return qsizetype(0);
    };
    ASSERT_GT(rowOf("ann-1"), 0);
    EXPECT_FALSE(w->lvExport->isChecked(rowOf("ann-1")));
    EXPECT_TRUE(w->lvExport->isChecked(rowOf("bo-2")));
    EXPECT_EQ(w->GetSubItem(rowOf("bo-2"), 9), QStringLiteral("Nachbar, Straße 5"));
    EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("1 card of the address book belongs to contacts deleted "
                                                           "here and is left unticked")))
        << w->lblInfo->text().toStdString();
    EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("A card's notes come into the contact's notes box")));
    // Ann's card is unticked and stays out; Bo alone is imported.
    w->cmdImport_Click();
    const auto names = [&g] {
        QStringList out;
        for (const QVariantMap& r : testdb::rows(g.ContactsDBPath, "SELECT [LastName] FROM [CONTACTS] ORDER BY [ID]"))
            out << r.value("LASTNAME").toString();
        return out;
    };
    EXPECT_EQ(names(), QStringList({"BELL"}));

    // The user wants Ann back after all: ticked, she comes in, and is linked like any other.
    choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Import);
    // Bo is in the book now and no longer listed, so the one row left is Ann's.
    ASSERT_EQ(w->lvExport->rowCount(), 1);
    // The user's tick outweighs the recorded deletion.
    w->lvExport->setChecked(1, true);
    w->cmdImport_Click();
    EXPECT_EQ(names(), QStringList({"BELL", "NASH"}));
    choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Import);
    EXPECT_EQ(w->lvExport->rowCount(), 0);
}

// A second file of a card's UID (an earlier version's second write, a sync tool's copy) is not listed, and the
// window says so whether or not the card it repeats is listed.
TEST_F(TransferWindowTest, CardsRepeatingAnotherCardsUidAreNamedAsSuch)
{
    const data::AppGlobals& g = data::appGlobals();
    const QString store = homeFile(QStringLiteral("pim"));
    (void)common::WriteIniSetting(g.IniPath, QStringLiteral("Settings"), QStringLiteral("PimStorePath"), store);
    // The same bytes go into all the files, so the cards share one UID and differ in nothing but
    // the file name.
    const QByteArray ann("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nash;Ann;;;\r\nUID:ann-1\r\nEND:VCARD\r\n");
    writeHomeFile(QStringLiteral("pim/Contacts/ann.vcf"), ann);
    struct Case
    {
        const char* file;
        const char* told;
    };
    // The files add up: the second case runs with the first copy still in the folder, so it
    // reports two repeated cards and needs the plural wording.
    const Case cases[] = {
        {"pim/Contacts/ann-copy.vcf", "1 card of the address book repeats another card's UID and is not listed."},
        {"pim/Contacts/ann-copy2.vcf", "2 cards of the address book repeat another card's UID and are not listed."},
    };
    const auto w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeHomeFile(QString::fromLatin1(c.file), ann);
        // Choosing the category reads the folder again, so the window that is already open sees
        // the file just written. Ann is never imported, so her one row stays in the list.
        choose(*w, QStringLiteral("Outlook - Contacts"), exchange::Direction::Import);
        EXPECT_EQ(w->lvExport->rowCount(), 1);
        EXPECT_TRUE(w->lblInfo->text().contains(QString::fromUtf8(c.told))) << w->lblInfo->text().toStdString();
    }
}

} // namespace

namespace {

// With a mail server set, Email hands the category's files with the mail's subject and text to the mail form.
TEST_F(TransferWindowTest, EmailWithAMailServerGoesThroughTheMailForm)
{
    data::appGlobals().MailServer = QStringLiteral("mail.example.org");
    writeHomeFile(QStringLiteral("RECIPESA.TXT"), "a");
    writeHomeFile(QStringLiteral("RECIPESB.TXT"), "b");
    // The host is built here because open() sets no mail form. The sound and information callbacks
    // stay unset, as this path is not to need them.
    exchange::TransferHost host;
    host.programFolder = home();
    QStringList sent;
    host.mailForm = [&sent](const QString& subject, const QString& text, const QStringList& files) {
        // Subject, text and file names are put into one flat list: two files make 2 + 2 = 4
        // entries, with the files from index 2 on.
        sent << subject << text << files;
    };
    // No answer is queued; the object is there to count the boxes, and there must be none.
    testsupport::ScriptedAnswers dialogs;
    frmImportEvents w(std::move(host));
    choose(w, QStringLiteral("Recipes"), exchange::Direction::Export);
    w.cmdEmail_Click();
    // The server is cleared before the first ASSERT, which would leave the test early when it
    // fails.
    data::appGlobals().MailServer.clear();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_TRUE(sent.at(0).contains(QStringLiteral("ZELTO REMINDER 2005 IMPORT FILE - ")));
    EXPECT_FALSE(sent.at(1).isEmpty());
    // Both recipe files exist here, and they are handed over in the order A, B.
    EXPECT_TRUE(sent.at(2).endsWith(QStringLiteral("RECIPESA.TXT")));
    EXPECT_TRUE(sent.at(3).endsWith(QStringLiteral("RECIPESB.TXT")));
    EXPECT_TRUE(dialogs.calls().empty()) << "no box before the mail form";
}

} // namespace
