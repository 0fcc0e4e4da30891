/*
 * Drives the backup register window through its named controls and checks what reaches the screen,
 * the disk and the FILEBACKUP table. The fixture gives a test its own home directory with a fresh
 * main database, and saves the program-wide settings beforehand to put them back afterwards. Where
 * a test needs rows, it inserts them straight into the table, opens a window on one of them and
 * reads the table again to see what the window saved. Message boxes are answered from a script
 * that must be in place before the click that raises them.
 */
#include "books/BookForms.h"
#include "books/FolderList.h"
#include "books/frmBackup.h"
#include "common/RecordForms.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/PrivateFile.h"
#include "platform/VbRuntime.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using books::frmBackup;

// Day counts and stamps can be written as literals because this date is fixed: a window from
// openOn stamps it as 20/03/2024 under the display format chosen in SetUp.
const QDate kToday(2024, 3, 20);

// Prepares the surroundings but not the window, since tests differ in which rows must be in the
// table before a frmBackup is built.
class BackupFormTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the paths below are built with homeFile.
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        // The copy has to be taken before the first assignment below, or TearDown would put the
        // test's own values back.
        m_saved = g;
        g.IniPath = homeFile("zeltoreminder.ini");
        g.CurrentRecordID = 0;
        g.UserName = "Ann";
        g.DateDisplay = "dd/mm/yyyy";
        // A new row takes its interval from here, which is why the empty-register test expects
        // "14" in cboDays.
        g.BackupAfterDays = 14;
        g.DataPath = homeFile("ZELTO.MDB");
        // Registered under the same path as DataPath, which entry and stored use, so rows planted
        // by a test lie in the file known as the main database.
        g.databasePath(data::DatabaseFile::Main) = g.DataPath;
        // A fatal failure here makes gtest skip the test body but still run TearDown, so the
        // settings are restored even when the database cannot be made.
        ASSERT_TRUE(testdb::makeDatabase(g.DataPath, data::DatabaseFile::Main));
    }
    void TearDown() override
    {
        // Settings are restored before the base class finishes, so the globals no longer name
        // paths in this test's home by then.
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }

    // Inserts a register row without going through the window and returns its ID. An omitted
    // fileDate is an invalid QVariant, which gives the row no date of its own file. DAYS starts at
    // 0, so a later figure there must have been written by the window.
    static qint64 entry(const QString& file, QVariant last, QVariant days, QVariant fileDate = {})
    {
        return testdb::insert(data::appGlobals().DataPath, "FILEBACKUP",
                              {{"FILENAME", file},
                               {"LASTBACKUPDATE", last},
                               {"BACKUPAFTERDAYS", days},
                               {"FILEDATE", fileDate},
                               {"DAYS", 0}});
    }
    static QVariantMap stored(qint64 id)
    {
        // With no matching row, value(0) gives an empty map instead of failing, so a missing row
        // shows up in the caller's comparisons as invalid values.
        return testdb::rows(data::appGlobals().DataPath, "SELECT * FROM [FILEBACKUP] WHERE [ID]=?", {id}).value(0);
    }
    // Counts backwards from kToday: day(7) is 13 March 2024, and a negative argument such as
    // day(-3) gives 23 March, a date still to come.
    static QDateTime day(int daysBeforeToday) { return vb::makeDate(kToday.addDays(-daysBeforeToday)); }
    static QLineEdit* line(const frmBackup& form, const char* name) { return form.control<QLineEdit>(name); }
    static QString figure(const frmBackup& form) { return form.control<QLabel>("lblVariation")->text(); }
    // A window whose today is fixed, standing on `id`.
    static std::unique_ptr<frmBackup> openOn(qint64 id)
    {
        auto form = std::make_unique<frmBackup>();
        // Today is fixed before GetVariation works out the day count; otherwise the figure would
        // depend on the day the tests are run.
        form->setToday([] { return kToday; });
        form->findRecord(id);
        form->GetVariation();
        return form;
    }
    // Writes a file below the test's home and returns its full path. The QFile is closed when the
    // function returns, so the content is on disk before the caller uses the path.
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = homeFile(name);
        QFile f(path);
        // EXPECT and not ASSERT, because gtest's fatal assertions only compile in functions that
        // return void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // The settings as they stood before the test; written in SetUp and read in TearDown.
    data::AppGlobals m_saved;
};

// A row is red when its day count is greater than its interval, unless the last backup falls on
// the file's own date. So 7 days against 7 is not red and 8 against 7 is, while 40 against 7 stays
// plain because both dates are the same day.
TEST_F(BackupFormTest, DayCountTurnsRedOnlyPastTheIntervalAndNotOnTheFilesOwnDay)
{
    struct Case
    {
        // Names the case in failure messages and also ends the row's FILENAME, so the rows differ
        // from each other.
        const char* what;
        QVariant last;
        QVariant days;
        QVariant fileDate;
        // An empty string means that the figure is not compared for this case, only the colour.
        const char* shown;
        bool red;
    };
    // The empty interval counts as nought, so a single day already turns it red. The 1900 marker
    // is red although no figure is given for it here.
    const Case cases[] = {
        {"equal days", day(7), 7, {}, "7", false},
        {"one more", day(8), 7, {}, "8", true},
        {"same day as the file", day(40), 7, day(40), "40", false},
        {"a future date", day(-3), 7, {}, "-3", false},
        {"the 1900 marker", vb::makeDate(QDate(1900, 1, 1)), 7, {}, "", true},
        {"an empty interval", day(1), QVariant(), {}, "1", true},
    };
    for (const Case& c : cases) {
        const qint64 id = entry(QString("/data/") + c.what, c.last, c.days, c.fileDate);
        const auto form = openOn(id);
        EXPECT_EQ(form->overdueShown(), c.red) << c.what;
        if (*c.shown) {
            EXPECT_EQ(figure(*form), c.shown) << c.what;
        }
        // The label and the edit box show the same stored date, so they must agree in text,
        // whatever the row holds.
        EXPECT_EQ(form->control<QLabel>("lblLastBackupDate")->text(), line(*form, "txtBackupDate")->text());
    }
}

// Covers the window with no row to stand on, then the path from New to the first Save.
TEST_F(BackupFormTest, EmptyRegisterAllowsOnlyNewAndANewRowTakesTheSetupInterval)
{
    frmBackup form;
    for (const char* name : {"txtFilename", "txtBackupDate", "cboDays", "cmdBackupDate", "cmdUpdate", "cmdDelete",
                             "panPath(0)", "panPath(1)", "cboSoftware", "cmdRun"})
        EXPECT_FALSE(form.control(name)->isEnabled()) << name;
    EXPECT_TRUE(form.control("cmdNew")->isEnabled());
    // One entry for each length from which the interval can be picked; the box also takes typed
    // text, as other tests do with "9" and "60".
    EXPECT_EQ(form.control<QComboBox>("cboDays")->count(), 365);

    form.control<QPushButton>("cmdNew")->click();
    EXPECT_TRUE(form.control("txtFilename")->isEnabled());
    EXPECT_EQ(form.control<QComboBox>("cboDays")->currentText(), "14");

    // The first Save of a readable file: the file's date, and backed up on that day, so not red.
    const QString path = file("letters.odt", "text");
    line(form, "txtFilename")->setText(path);
    ASSERT_TRUE(form.Save());
    // Save leaves the key of the new row in CurrentRecordID, which SetUp had set to 0, and that is
    // how the test finds the row.
    const QVariantMap row = stored(data::appGlobals().CurrentRecordID);
    EXPECT_EQ(row.value("FILEDATE").toDate(), QFileInfo(path).lastModified().date());
    EXPECT_EQ(row.value("LASTBACKUPDATE").toDate(), row.value("FILEDATE").toDate());
    EXPECT_EQ(row.value("BACKUPAFTERDAYS").toInt(), 14);
    EXPECT_EQ(row.value("USERSNAME").toString(), "Ann");
    EXPECT_FALSE(form.overdueShown());
}

// Follows one row through a good copy, three spellings of the source as its own target, and a
// missing folder. The date box is the witness throughout: it changes only when a copy was made.
TEST_F(BackupFormTest, CopyReplacesTheTargetWholeStampsTodayAndRefusesTheSameFile)
{
    const QString source = file("accounts.db", "new content");
    QDir(home()).mkdir("backups");
    const QString folder = homeFile("backups");
    // At 24 bytes this is longer than the 11 bytes of the new content, so a copy written over it
    // without cutting it short would leave a tail that the comparison below would find.
    file("backups/accounts.db", "an older and longer copy");
    const qint64 id = entry(source, day(30), 7);
    const auto form = openOn(id);
    // Choosing a folder fills the target box with that folder and the source's file name, and
    // enables the copy button.
    form->folderList()->setFolder(folder);
    EXPECT_EQ(line(*form, "txtFileCopy")->text(), folder + "/accounts.db");
    EXPECT_TRUE(form->control("cmdFileCopy")->isEnabled());
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        form->control<QPushButton>("cmdFileCopy")->click();
        EXPECT_TRUE(script.lastMessage().startsWith("You have selected to Backup \n" + source + "\nTo\n"));
    }
    QFile copy(folder + "/accounts.db");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "new content");
    // The stamp is today as the window sees it, not the date of the file.
    EXPECT_EQ(line(*form, "txtBackupDate")->text(), "20/03/2024");

    // The same file by a link or by "..": refused, nothing stamped, the source intact.
    ASSERT_TRUE(QFile::link(source, homeFile("link.db")));
    for (const QString& target : {homeFile("link.db"), homeFile("backups/../accounts.db"), source}) {
        // A known date is typed before each attempt. A wrong stamp would then show as 20/03/2024,
        // and not be hidden by the stamp of the good copy above.
        line(*form, "txtBackupDate")->setText("01/01/2024");
        line(*form, "txtFileCopy")->setText(target);
        testsupport::ScriptedAnswers script;
        // Only an OK is scripted: the refusal comes in place of the Yes/No question, not after it.
        script.answer(dialogs::Answer::OK);
        form->control<QPushButton>("cmdFileCopy")->click();
        EXPECT_EQ(script.lastMessage(), "A file cannot be copied to itself!") << target.toStdString();
        EXPECT_EQ(line(*form, "txtBackupDate")->text(), "01/01/2024");
    }
    QFile kept(source);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "new content");

    // A folder that is not there: the error is told and nothing is stamped.
    line(*form, "txtFileCopy")->setText(homeFile("gone/accounts.db"));
    testsupport::ScriptedAnswers script;
    // Here the question is asked and answered Yes first, because the missing folder only comes to
    // light when the copy is tried; the OK closes the error message.
    script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
    form->control<QPushButton>("cmdFileCopy")->click();
    // The box still holds the date typed in the last pass of the loop above, so an unchanged text
    // proves that nothing was stamped.
    EXPECT_EQ(line(*form, "txtBackupDate")->text(), "01/01/2024");
}

// A disk that fills during the copy: the window says "Disk full.", leaves no part of a copy (an older copy stays
// whole, a new one is not made), the source as it was, and nothing stamped; the copy runs again once there is room.
TEST_F(BackupFormTest, ACopyOnAFullDiskSaysSoLeavesNoPartialCopyAndKeepsTheSource)
{
    // Larger than one step of the copy, so the disk fills half way through.
    const QByteArray content = QByteArray(3 << 20, 'd') + "end";
    const QString source = file("accounts.db", content);
    // older.db is the only file in this folder at the start, and the count inside the loop relies
    // on that.
    QDir(home()).mkdir("backups");
    const QString older = file("backups/older.db", "an older copy");
    const auto form = openOn(entry(source, day(30), 7));
    for (const QString& target : {older, homeFile("backups/new.db")}) {
        SCOPED_TRACE(target.toStdString());
        line(*form, "txtBackupDate")->setText("01/01/2024");
        line(*form, "txtFileCopy")->setText(target);
        {
            // Room for 1,048,586 bytes against a file of 3,145,731, so writing starts well and
            // then fails. The limit is lifted at the end of the block, before the results are
            // read.
            const platform::DiskRoomLimit full((1 << 20) + 10);
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
            form->control<QPushButton>("cmdFileCopy")->click();
            EXPECT_EQ(script.lastMessage(), target + " could not be written: Disk full.");
        }
        EXPECT_EQ(line(*form, "txtBackupDate")->text(), "01/01/2024");
        QFile copy(target);
        if (target == older) {
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), "an older copy");
        } else {
            EXPECT_FALSE(copy.exists());
        }
        // One file is right in both passes: older.db is there each time and new.db must not be.
        // Hidden files are listed too, so a temporary file under a dotted name would be counted.
        EXPECT_EQ(QDir(homeFile("backups")).entryList(QDir::Files | QDir::Hidden).size(), 1) << "a part left";
        QFile kept(source);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Compared with == inside EXPECT_TRUE so that a failure does not print three megabytes.
        EXPECT_TRUE(kept.readAll() == content);
    }
    // The target box still names backups/new.db from the last pass, so the same click is repeated
    // with nothing changed but the room on the disk.
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    form->control<QPushButton>("cmdFileCopy")->click();
    QFile copy(homeFile("backups/new.db"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == content);
    EXPECT_EQ(line(*form, "txtBackupDate")->text(), "20/03/2024");
}

// The register may list a copy of the book itself. Copying that file back over the open database
// is refused however the target is spelled, and the refusal must not stop the window from saving
// and closing.
TEST_F(BackupFormTest, AnOldCopyIsNeverPutOverTheBookInUseAndTheWindowStillSavesAndCloses)
{
    QDir(home()).mkdir("bak");
    // It bears the same file name as the database from SetUp, so typing the home folder as the
    // target leads to the live book.
    const QString old = file("bak/ZELTO.MDB", "last month's book");
    const qint64 id = entry(old, day(30), 7);
    const auto form = openOn(id);
    // Typed by the file's path, by the folder that holds it, and through a link to that folder.
    ASSERT_TRUE(QFile::link(home(), homeFile("family")));
    for (const QString& target : {data::appGlobals().DataPath, home(), homeFile("family/ZELTO.MDB")}) {
        line(*form, "txtFileCopy")->setText(target);
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        form->control<QPushButton>("cmdFileCopy")->click();
        // Exactly one box: the refusal appears without the usual question before it.
        EXPECT_EQ(script.calls().size(), 1U) << target.toStdString();
        EXPECT_TRUE(script.lastMessage().contains("in use now")) << script.lastMessage().toStdString();
        // The label shows the stored date, so equal texts mean the box was not stamped.
        EXPECT_EQ(line(*form, "txtBackupDate")->text(), form->control<QLabel>("lblLastBackupDate")->text());
    }
    // Typed but not saved by hand; closing the window has to write it, and the row is read from
    // the database afterwards.
    form->control<QComboBox>("cboDays")->setEditText("9");
    EXPECT_TRUE(form->close()) << "the window is left as ever";
    EXPECT_EQ(stored(id).value("BACKUPAFTERDAYS").toInt(), 9);
}

// A target that is an existing folder is completed with the source's file name before anything is
// asked, so both the question and the target box show the full path.
TEST_F(BackupFormTest, AFolderTypedAsTheCopyTakesTheFilesName)
{
    const QString source = file("accounts.db", "new content");
    QDir(home()).mkpath("usb/stick");
    const auto form = openOn(entry(source, day(30), 7));
    // One folder is typed without a closing slash and one with it; cleanPath drops the slash, so
    // both expected targets have exactly one before the file name.
    for (const QString& typed : {homeFile("usb"), homeFile("usb/stick/")}) {
        line(*form, "txtFileCopy")->setText(typed);
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        form->control<QPushButton>("cmdFileCopy")->click();
        const QString target = QDir::cleanPath(typed) + "/accounts.db";
        EXPECT_EQ(line(*form, "txtFileCopy")->text(), target);
        EXPECT_TRUE(script.lastMessage().endsWith("\nTo\n" + target + "?")) << script.lastMessage().toStdString();
        QFile copy(target);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << target.toStdString();
        EXPECT_EQ(copy.readAll(), "new content");
    }
    // The source's own folder names the source itself.
    line(*form, "txtFileCopy")->setText(home());
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    form->control<QPushButton>("cmdFileCopy")->click();
    EXPECT_EQ(script.lastMessage(), "A file cannot be copied to itself!");
}

// Goes through the three outcomes of running a program: started, failed to start, and not there at
// all. The date is stamped only after a start that worked and a second Yes.
TEST_F(BackupFormTest, RunStartsTheProgramWithoutAShellAndAsksBeforeStamping)
{
    const QString program = file("backup-tool", "#!/bin/sh\n");
    const qint64 id = entry("/data/a", day(30), 7);
    const auto form = openOn(id);
    QStringList started;
    bool startWorks = true;
    // The replacement notes the path and returns startWorks, so no process is launched. Both
    // variables are captured by reference, which lets the test switch to failure later on the same
    // window.
    form->setProgramStarter([&](const QString& p) {
        started << p;
        return startWorks;
    });
    form->control<QComboBox>("cboSoftware")->setEditText(program);
    EXPECT_TRUE(form->control("cmdRun")->isEnabled());
    {
        testsupport::ScriptedAnswers script;
        // The first Yes agrees to run the program, the second to stamp today's date.
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes);
        form->RunSoftware();
    }
    // The path arrives as one string with nothing added to it, so there is no command line to
    // split.
    EXPECT_EQ(started, QStringList{program});
    EXPECT_EQ(line(*form, "txtBackupDate")->text(), "20/03/2024");
    EXPECT_EQ(figure(*form), "0");

    // A start that fails is told, and the stamp question is not asked.
    line(*form, "txtBackupDate")->setText("01/01/2024");
    // The OK scripted below closes the failure message; there is no further answer because the
    // stamp question must not come.
    startWorks = false;
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
        form->RunSoftware();
        EXPECT_TRUE(script.lastMessage().contains("could not be started"));
    }
    // A program that is gone is told; nothing is started.
    form->control<QComboBox>("cboSoftware")->setEditText(homeFile("missing-tool"));
    EXPECT_FALSE(form->control("cmdRun")->isEnabled());
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        form->RunSoftware();
    }
    // Two and not three: the good start and the failed one were both noted, while the missing
    // program never reached the starter.
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(line(*form, "txtBackupDate")->text(), "01/01/2024");
}

// With an interval of 7, the rows at 20 and 9 days are stamped and the one at 3 days is left
// alone. The window opens on the last row, so ending on the first shows that it moved.
TEST_F(BackupFormTest, StampAllDatesOnlyOverdueRowsAndEndsOnTheFirst)
{
    const qint64 a = entry("/data/a", day(20), 7);
    const qint64 b = entry("/data/b", day(3), 7);
    const qint64 c = entry("/data/c", day(9), 7);
    const auto form = openOn(c);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    form->StampAllOverdue();
    EXPECT_EQ(form->navigator().currentKey(), a);
    EXPECT_EQ(stored(a).value("LASTBACKUPDATE").toDate(), kToday);
    EXPECT_EQ(stored(a).value("DAYS").toInt(), 20) << "the figure shown before the stamp";
    EXPECT_EQ(stored(b).value("LASTBACKUPDATE").toDate(), kToday.addDays(-3));
    EXPECT_EQ(stored(c).value("LASTBACKUPDATE").toDate(), kToday);
}

// Opens the window as the rest of the program does, through the opener registered under "F", and
// cancels the date picker inside it. No fixed today is set on this window, so the day count is not
// checked.
TEST_F(BackupFormTest, CancelledPickerStillSavesTheRowAndRefreshesTheIndicator)
{
    // The picker reads its opening text in the locale's order, which this display format follows.
    data::appGlobals().DateDisplay = "mm/dd/yyyy";
    const qint64 id = entry("/data/a", day(30), 7);
    // The opener comes from a registry shared by the whole process, so the codes are taken out
    // again at the end of the test.
    books::registerBookForms();
    const common::RecordFormOpener* open = common::RecordForms::instance().registered("F");
    ASSERT_NE(open, nullptr);
    int checks = 0;
    common::RecordFormContext context;
    context.backupChanged = [&] { ++checks; };
    // Takes the place of running the dialog: the opener hands its window over here, the test works
    // on it, and returning counts as closing it. The cast relies on "F" opening a frmBackup.
    context.showModal = [&](QDialog& dialog) {
        auto& form = static_cast<frmBackup&>(dialog);
        form.control<QComboBox>("cboDays")->setEditText("60");
        // Armed before the click, because the picker opens and closes while the click is still
        // being handled.
        testsupport::whenModalOpens<common::frmCalendarDrop>(
            [](common::frmCalendarDrop& picker) { picker.cmdCancel->click(); });
        form.control<QPushButton>("cmdBackupDate")->click();
        EXPECT_EQ(data::appGlobals().DateRequestCode.trimmed(), "U");
        EXPECT_EQ(stored(id).value("BACKUPAFTERDAYS").toInt(), 60) << "saved before the window closes";
    };
    EXPECT_EQ((*open)(context, id), id);
    // The indicator is refreshed once for the whole visit, even though the date was not changed.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(stored(id).value("LASTBACKUPDATE").toDate(), kToday.addDays(-30)) << "Cancel keeps the date";
    for (const char* code : {"K", "V", "U", "W", "I", "F"})
        common::RecordForms::instance().unregisterForm(code);
}

} // namespace
