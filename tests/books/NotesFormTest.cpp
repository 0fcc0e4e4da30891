/*
 * Checks the notes, journal and how-to windows and their prints against database files made in a
 * temporary home. A test builds a form on the files named in the app globals, drives its controls
 * or methods, then reads the stored row back by the CurrentRecordID that AddNewRecord leaves in
 * the globals. The bool given to frmNotes picks the book, true for the journal and false for the
 * notes, and of the three databases the journal alone is made with a key. Print tests pass env to
 * the printing code and examine the collected jobs, clearing them before a second print. Modal
 * windows are answered by callbacks or scripted answers set up before the call that opens them.
 */
#include "books/BookForms.h"
#include "books/BookPrints.h"
#include "books/frmHowTo.h"
#include "books/frmNotes.h"
#include "common/RecordForms.h"
#include "common/frmCalendarDrop.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/VbRuntime.h"
#include "print/reports/ReportRunTest.h"
#include "support/ListUse.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The print members used below (env, jobs, facade, script) come with ReportRunTest; this class
// adds the three databases and a known user.
class NotesFormTest : public testreports::ReportRunTest<testsupport::TempHomeTest>
{
protected:
    void SetUp() override
    {
        // The base goes first, so the globals saved next are the ones it leaves behind; TearDown
        // puts those back before the base cleans up.
        ReportRunTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        m_saved = g;
        g.UserName = "Ann";
        // connect() builds the journal's connect text from this same key, so the two must change
        // together or the forms cannot open the journal made below.
        g.DatabasePassword = "journal-key";
        // The expected texts below depend on this format: 1 March 2024 at 9:15 reads "01 Mar 2024
        // 09:15 am", the mm after the hours being minutes.
        g.DateTimeFormat = "dd mmm yyyy hh:mm am/pm";
        g.IniPath = homeFile("zeltoreminder.ini");
        g.NotesDBPath = homeFile("NOTES.MDB");
        g.DataJDBPath = homeFile("DATAJ.MDB");
        g.HowToDBPath = homeFile("HOWTO.MDB");
        // The paths must be in the globals before this point, since the files are made at them. A
        // failed ASSERT in SetUp keeps the test body from running, while TearDown still restores
        // the globals.
        ASSERT_TRUE(testdb::makeDatabase(g.NotesDBPath, data::DatabaseFile::Notes));
        ASSERT_TRUE(testdb::makeDatabase(g.DataJDBPath, data::DatabaseFile::Journal, connect()));
        ASSERT_TRUE(testdb::makeDatabase(g.HowToDBPath, data::DatabaseFile::HowTo));
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        ReportRunTest::TearDown();
    }
    static QString connect() { return data::connectText("journal-key"); }
    static QVariantMap row(const QString& path, const QString& table, qint64 id, const QString& c = {})
    {
        // The table name is put into the text because a name cannot be bound as a parameter, while
        // the ID is bound. If no row matches, value(0) gives an empty map, so its fields read as
        // null.
        return testdb::rows(path, QStringLiteral("SELECT * FROM [%1] WHERE [ID]=?").arg(table), {id}, c).value(0);
    }
    static QString text(const books::RecordBookForm& form, const char* name)
    {
        // The casts try one widget kind after another, because these classes share no common text
        // getter. A null pointer or a widget of another kind falls through to an empty string.
        QWidget* w = form.control(QLatin1String(name));
        if (auto* line = qobject_cast<QLineEdit*>(w))
            return line->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            return plain->toPlainText();
        if (auto* rich = qobject_cast<QTextEdit*>(w))
            return rich->toPlainText();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->currentText();
        return {};
    }
    // The script's lines after its four header lines.
    QList<QByteArray> lines() const
    {
        const QList<QByteArray> all = script().split('\n');
        QList<QByteArray> result;
        // Splitting at the line feed leaves one more byte at the end of a script line, which
        // chopped(1) drops. Empty pieces, such as the one after a final line feed, are passed over
        // first because chopped(1) needs at least one byte.
        for (qsizetype i = 4; i < all.size(); ++i)
            if (!all[i].isEmpty())
                result << all[i].chopped(1);
        return result;
    }
    // The whole struct is kept, since tests change further fields on the way, such as
    // DatabasePassword, EditMode and CurrentRecordID.
    data::AppGlobals m_saved;
};

TEST_F(NotesFormTest, ANewNoteHasNowTheUsersNameAndTheNameListOffersStoredNamesOnce)
{
    const QString path = data::appGlobals().NotesDBPath;
    // Four rows but three different names: the doubled Bob must show once in the list, and the
    // empty name keeps an item of its own.
    for (const char* name : {"Bob", "", "Bob", "Cleo"})
        testdb::insert(path, "NOTES", {{"DATE", QDateTime(QDate(2024, 3, 1), QTime(9, 15))}, {"NAME", name}});
    books::frmNotes form(false);
    EXPECT_EQ(form.windowTitle(), "NOTES");
    EXPECT_FALSE(form.control("cboName")->isHidden());
    EXPECT_TRUE(form.control("txtNotes")->isHidden());
    auto* names = form.control<QComboBox>("cboName");
    testsupport::reachList(names);
    QStringList items;
    for (int i = 0; i < names->count(); ++i)
        items << names->itemText(i);
    // Sorting takes the list's own order out of the check, so only its contents count; the empty
    // item sorts first.
    items.sort();
    EXPECT_EQ(items, QStringList({"", "Bob", "Cleo"}));
    EXPECT_EQ(text(form, "txtDate"), "01 Mar 2024 09:15 am") << "the date with its time of day";

    // The second of slack allows for a stored time without its fraction: started at 10:00:05.7,
    // the bound is 10:00:04.7, and a stored 10:00:05 still passes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    form.show();
    form.AddNewRecord();
    EXPECT_EQ(form.focusWidget(), form.control("txtDisplayNotes")) << "what is typed goes into the new note";
    const QVariantMap stored = row(path, "NOTES", data::appGlobals().CurrentRecordID);
    EXPECT_EQ(stored.value("NAME").toString(), "Ann");
    EXPECT_EQ(stored.value("USERSNAME").toString(), "Ann");
    EXPECT_GE(stored.value("DATE").toDateTime(), before);
    // Null and empty text both count as a note with nothing in it yet.
    EXPECT_TRUE(stored.value("NOTES").isNull() || stored.value("NOTES").toString().isEmpty());
}

TEST_F(NotesFormTest, APlainDateIsShownAndStoredWithItsTimeAfterSave)
{
    books::frmNotes form(false);
    form.AddNewRecord();
    const qint64 id = data::appGlobals().CurrentRecordID;
    form.control<QLineEdit>("txtDate")->setText("2 Feb 2021");
    // Key events go through the editor as typing does, instead of replacing its text by a setter.
    QTest::keyClicks(form.control("txtDisplayNotes"), "buy seeds");
    ASSERT_TRUE(form.Save());
    // Save also rewrites the box: a date typed without a time becomes midnight, shown as 12:00 am.
    EXPECT_EQ(text(form, "txtDate"), "02 Feb 2021 12:00 am");
    const QVariantMap stored = row(data::appGlobals().NotesDBPath, "NOTES", id);
    EXPECT_EQ(stored.value("DATE").toDateTime(), QDateTime(QDate(2021, 2, 2), QTime(0, 0)));
    EXPECT_EQ(stored.value("NOTES").toString(), "buy seeds");
}

TEST_F(NotesFormTest, TheDatePickerKeepsTheTimeOfDayAndCancelKeepsTheBox)
{
    books::frmNotes form(false);
    form.AddNewRecord();
    auto* date = form.control<QLineEdit>("txtDate");
    date->setText("25 Dec 2003 08:00 am");
    const QTime before = QTime::currentTime();
    testsupport::whenModalOpens<common::frmCalendarDrop>(
        [](common::frmCalendarDrop& picker) { picker.cmdApply->click(); });
    // The picker is applied untouched, so the date in the box stays, but the time becomes the
    // present one and not the 08:00 that stood there.
    form.pickDate();
    const QTime after = QTime::currentTime();
    const std::optional<QDateTime> picked = vb::CDate(date->text());
    ASSERT_TRUE(picked) << date->text().toStdString();
    EXPECT_EQ(picked->date(), QDate(2003, 12, 25));
    const QTime time = picked->time();
    // The clock may tick over during the pick. With 10:59 before and 11:00 after, a picked 10:59
    // or 11:00 passes, as hour and minute may each match either reading.
    EXPECT_TRUE(time.hour() == before.hour() || time.hour() == after.hour());
    EXPECT_TRUE(time.minute() == before.minute() || time.minute() == after.minute());

    // The first pick changed the box, so it is set again to give the cancelled pick a known text
    // to leave alone.
    date->setText("25 Dec 2003 08:00 am");
    testsupport::whenModalOpens<common::frmCalendarDrop>([](common::frmCalendarDrop& picker) { picker.reject(); });
    form.pickDate();
    EXPECT_EQ(date->text(), "25 Dec 2003 08:00 am");
}

// The browser opens both books through the form filed under "N" and names the book in EditMode.
TEST_F(NotesFormTest, TheBrowsersJournalRowOpensTheJournalNotTheNotes)
{
    books::registerBookForms();
    // The opener is looked up once, under J, and serves both turns of the loop, so the title can
    // differ only through EditMode.
    const common::RecordFormOpener* open = common::RecordForms::instance().opener(QStringLiteral("J"));
    ASSERT_NE(open, nullptr);
    for (const auto& [mode, title] : {std::pair{"J", "JOURNAL - Ann"}, std::pair{"N", "NOTES"}}) {
        data::appGlobals().EditMode = QString::fromLatin1(mode);
        // If no window opens, this stays empty and the startsWith check below fails.
        QString shown;
        testsupport::whenModalOpens<books::frmNotes>([&](books::frmNotes& form) {
            shown = form.windowTitle();
            // Ending the modal window lets the opener return; without it the test would wait here.
            form.reject();
        });
        (void)(*open)({}, 0);
        EXPECT_TRUE(shown.startsWith(QLatin1String(title))) << mode << " " << shown.toStdString();
    }
}

TEST_F(NotesFormTest, JournalHidesTheNameAndItsPlainCopyFollowsTheEntry)
{
    books::frmNotes form(true);
    EXPECT_EQ(form.windowTitle(), "JOURNAL - Ann");
    EXPECT_TRUE(form.control("cboName")->isHidden());
    EXPECT_TRUE(form.control("Label1(0)")->isHidden());
    EXPECT_TRUE(form.control("txtDisplayNotes")->isHidden());
    EXPECT_FALSE(form.control("txtNotes")->isHidden());
    form.AddNewRecord();
    const qint64 id = data::appGlobals().CurrentRecordID;
    const QString path = data::appGlobals().DataJDBPath;
    EXPECT_EQ(row(path, "JOURNAL", id, connect()).value("USERSNAME").toString(), "Ann");

    auto* notes = form.control<QTextEdit>("txtNotes");
    notes->setHtml("<b>Dear diary</b>, a good day");
    ASSERT_TRUE(form.Save());
    // The entry is stored twice: NOTES keeps the formatted text as RTF, and NOTESDISPLAY the bare
    // words, so the bold tags are gone from it.
    QVariantMap stored = row(path, "JOURNAL", id, connect());
    EXPECT_EQ(stored.value("NOTESDISPLAY").toString(), "Dear diary, a good day");
    EXPECT_TRUE(stored.value("NOTES").toString().startsWith("{\\rtf")) << "the entry keeps its looks";

    // Three blanks count as no entry. The plain copy must be overwritten with empty text, or the
    // words of the first save would remain in it.
    notes->setPlainText("   ");
    ASSERT_TRUE(form.Save());
    stored = row(path, "JOURNAL", id, connect());
    EXPECT_EQ(stored.value("NOTESDISPLAY").toString(), "") << "a blanked entry leaves no old copy behind";
}

TEST_F(NotesFormTest, JournalWithAWrongKeyOrMissingFileShowsNoWindow)
{
    testsupport::ScriptedAnswers script;
    // One OK for each of the two openings that fail below.
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    bool shown = false;
    common::RecordFormContext context;
    // This callback takes the place of showing the window, so the flag is set only if an opener
    // gets as far as having a form to show.
    context.showModal = [&](QDialog&) { shown = true; };
    data::appGlobals().DatabasePassword = "wrong";
    (void)books::openJournal(context, 0);
    // The right key is put back after the file is removed, so the second opening can fail only
    // because the file is missing.
    QFile::remove(data::appGlobals().DataJDBPath);
    data::appGlobals().DatabasePassword = "journal-key";
    (void)books::openJournal(context, 0);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(QFile::exists(data::appGlobals().DataJDBPath)) << "a missing journal is never made anew here";
}

// --- Prints ---

// The x of every vertical rule of the job, in drawing order.
QList<QByteArray> verticalRules(const QList<QByteArray>& lines)
{
    QList<QByteArray> out;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        // LINE (x,y1)-(x,y2),colour,
        static const QRegularExpression vertical(QStringLiteral("^LINE \\(([-0-9.]+),[-0-9.]+\\)-\\(([-0-9.]+),"));
        const QRegularExpressionMatch m = vertical.match(QString::fromUtf8(line));
        // A rule is vertical when both ends have the same x: "LINE (10,5)-(10,90),0," yields 10,
        // while a line from 10 to 200 is passed over. The x values are compared as text, so 10 and
        // 10.0 would count as different.
        if (m.hasMatch() && m.captured(1) == m.captured(2))
            out << m.captured(1).toUtf8();
    }
    return out;
}

TEST_F(NotesFormTest, NotesPrintThreeColumnsWithFourRulesAndTheJournalTwoWithThree)
{
    books::frmNotes notes(false);
    notes.AddNewRecord();
    // Neither this name nor the text below is saved before printing, so the print must take them
    // from the controls and not from the row.
    notes.control<QComboBox>("cboName")->setEditText("Bob");
    notes.control<QPlainTextEdit>("txtDisplayNotes")->setPlainText("unsaved words");
    notes.PrintEntry(env);
    ASSERT_EQ(jobs.size(), 1);
    QList<QByteArray> printed = lines();
    const QByteArray all = printed.join('\n');
    EXPECT_TRUE(all.contains("\"DATE\"") && all.contains("\"NAME\"") && all.contains("\"NOTE\""));
    EXPECT_TRUE(all.contains("\"unsaved words\"")) << "the texts as shown, saved or not";
    EXPECT_TRUE(all.contains("\"NOTES - 13/02/2015\""));
    EXPECT_TRUE(all.contains("ORIENTATION = 2")) << "landscape";
    // Three columns need two outer rules and two between them; the journal, without its name
    // column, needs one fewer.
    EXPECT_EQ(verticalRules(printed).size(), 4);
    EXPECT_FALSE(jobs.last().script.isEmpty());
    jobs.clear();

    books::frmNotes journal(true);
    journal.AddNewRecord();
    journal.PrintEntry(env);
    ASSERT_EQ(jobs.size(), 1);
    printed = lines();
    EXPECT_EQ(verticalRules(printed).size(), 3);
    EXPECT_FALSE(printed.join('\n').contains("\"NAME\""));
    EXPECT_FALSE(jobs.last().mailAllowed) << "a journal page is not mailed";
}

TEST_F(NotesFormTest, AJournalPrintNeverWritesItsScriptToDisk)
{
    books::NotesEntryPrint entry{true, "JOURNAL - Ann", "01 Mar 2024 09:15 am", {}, "secret-journal-words"};
    // The handler runs while the job is played: nothing of it may be in the script folder then.
    facade->setJobHandler([this](const printing::PrintJob& job, const QString&) {
        // This handler stands in for the one that collects jobs, so it has to add the job itself
        // or the size check after the print would fail.
        jobs << job;
        for (const QFileInfo& file : QDir(home()).entryInfoList(QDir::Files)) {
            QFile f(file.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_FALSE(f.readAll().contains("secret-journal-words")) << file.fileName().toStdString();
        }
    });
    books::PrintNotesEntry(env, entry);
    ASSERT_EQ(jobs.size(), 1);
    // The words did reach the job, which gives the search of the files its meaning: an empty print
    // would pass that search too.
    EXPECT_TRUE(jobs.last().script.contains("secret-journal-words"));
}

TEST_F(NotesFormTest, ABlankJournalEntryPrintsItsDateAndALongOneRunsOnToMorePages)
{
    // The entry is only blanks, yet the page must still come out with its date.
    books::PrintNotesEntry(env, {true, "JOURNAL - Ann", "01 Mar 2024", {}, "  "});
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(lines().join('\n').contains("\"01 Mar 2024\""));
    EXPECT_EQ(printing::countPages(jobs.last().script), 1);
    jobs.clear();

    QStringList paragraphs;
    for (int i = 0; i < 120; ++i)
        paragraphs << QStringLiteral("line %1 of a long entry").arg(i);
    books::PrintNotesEntry(env, {true, "JOURNAL - Ann", "01 Mar 2024", {}, paragraphs.join('\n')});
    ASSERT_EQ(jobs.size(), 1);
    const QByteArray script = jobs.last().script;
    EXPECT_GE(printing::countPages(script), 2);
    // The first and last of the 120 paragraphs must both be there, so nothing is cut off at either
    // end when the entry runs over a page.
    EXPECT_TRUE(script.contains("\"line 0 of a long entry\"") && script.contains("\"line 119 of a long entry\""));
}

TEST_F(NotesFormTest, TheNavigatorCaptionStandsWholeInTheNotesJournalAndHowToWindows)
{
    books::frmNotes notes(false);
    books::frmNotes journal(true);
    books::frmHowTo howTo;
    for (books::RecordBookForm* form :
         {static_cast<books::RecordBookForm*>(&notes), static_cast<books::RecordBookForm*>(&journal),
          static_cast<books::RecordBookForm*>(&howTo)}) {
        SCOPED_TRACE(form->def().formName.toStdString());
        form->show();
        // Showing only queues the layout work; the events must run before the caption has the
        // width measured below.
        QApplication::processEvents();
        const auto* caption = form->findChild<QLabel*>("dtaNotesDataCaption");
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(caption->text().startsWith("<Previous")) << caption->text().toStdString();
        // The label must be at least as wide as its text in its own font, or the caption would be
        // cut.
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
        form->hide();
    }
}

TEST(WrappedPiecesTest, BreaksAtBlanksAndLineEndsAndCutsLongWords)
{
    // The blank to break at must itself lie within the first 7 characters. "aaa bbb" fills all 7
    // and the blank after it is the eighth, so the break falls back to the one after "aaa"; the
    // remaining "bbb ccc" fits whole.
    EXPECT_EQ(books::wrappedPieces("aaa bbb ccc", 7), QStringList({"aaa", "bbb ccc"}));
    EXPECT_EQ(books::wrappedPieces("ab\r\ncd", 80), QStringList({"ab", "cd"}));
    // With no blank to break at, a word is cut at the width: ten letters at 4 give 4, 4 and 2.
    EXPECT_EQ(books::wrappedPieces("abcdefghij", 4), QStringList({"abcd", "efgh", "ij"}));
    // Text of only blanks and line ends gives no pieces at all, not one empty piece.
    EXPECT_EQ(books::wrappedPieces("  \r\n", 80), QStringList());
}

TEST_F(NotesFormTest, HowToPrintRunsParagraphsTogetherWrappedAt80EvenForAHugeSolution)
{
    books::PrintHowTo(env, {"Garden", "Prune roses", "Cut back hard.\r\nThen feed them well."});
    ASSERT_EQ(jobs.size(), 1);
    const QByteArray all = lines().join('\n');
    // The line end between the paragraphs turns into two blanks.
    EXPECT_TRUE(all.contains("\"Cut back hard.  Then feed them well.\"")) << all.toStdString();
    EXPECT_EQ(verticalRules(lines()).size(), 2);
    jobs.clear();

    QString solution;
    // The number added depends on the length so far, so the words vary between six and seven
    // characters with their blank and the breaks do not fall at one fixed place.
    while (solution.size() < 100000)
        solution += QStringLiteral("word%1 ").arg(solution.size() % 97);
    books::PrintHowTo(env, {"S", "Q", solution});
    ASSERT_EQ(jobs.size(), 1);
    qsizetype longest = 0;
    qsizetype printedChars = 0;
    for (const QByteArray& line : lines()) {
        if (!line.startsWith("LPRINT 100,"))
            continue;
        const qsizetype open = line.indexOf('"');
        // Counts the characters between the first and last quote: for "abc" with quotes at 0 and 4
        // that is 4 - 0 - 1 = 3.
        const qsizetype length = line.lastIndexOf('"') - open - 1;
        longest = std::max(longest, length);
        printedChars += length;
    }
    EXPECT_LE(longest, 80);
    // The bound lies below the 100000 characters put in because the blank at a line break is not
    // printed, which costs about one character for each of some 1300 lines.
    EXPECT_GT(printedChars, 95000) << "the whole solution is printed";
    EXPECT_GE(printing::countPages(jobs.last().script), 2);
}

TEST_F(NotesFormTest, HowToRowsBySubjectThenQuestionAndPrintFollowsTheRows)
{
    const QString path = data::appGlobals().HowToDBPath;
    // The rows go in out of order, so the expected order can come only from sorting: the null
    // subject first, then Garden, then the two Kitchen rows by question.
    testdb::insert(path, "HOWTO", {{"SUBJECT", "Kitchen"}, {"HOWTO", "b question"}});
    testdb::insert(path, "HOWTO", {{"SUBJECT", "Garden"}, {"HOWTO", "z question"}});
    testdb::insert(path, "HOWTO", {{"SUBJECT", QVariant()}, {"HOWTO", "no subject"}});
    testdb::insert(path, "HOWTO", {{"SUBJECT", "Kitchen"}, {"HOWTO", "a question"}});
    books::frmHowTo form;
    EXPECT_EQ(form.windowTitle(), "HOW TO");
    QStringList order;
    // The walk starts on the row the form opened at and ends when moveNext finds no further one;
    // an empty table would give no turns.
    for (bool more = form.navigator().hasRow(); more; more = form.navigator().moveNext())
        order << text(form, "txtHowTo");
    EXPECT_EQ(order, QStringList({"no subject", "z question", "a question", "b question"}));
    auto* subjects = form.control<QComboBox>("cboSubject");
    testsupport::reachList(subjects);
    EXPECT_NE(subjects->findText(""), -1) << "a row without subject gives an empty item";
    EXPECT_FALSE(form.control("cmdView")->isEnabled());
    EXPECT_TRUE(form.control("cmdPrint")->isEnabled());

    testsupport::ScriptedAnswers script;
    // Each of the four deletions uses up one Yes, so the answers must match the number of rows.
    for (int i = 0; i < 4; ++i)
        script.answer(dialogs::Answer::Yes);
    for (int i = 0; i < 4; ++i)
        form.Delete();
    // With the last row gone there is nothing to print or update; adding a record enables printing
    // again.
    EXPECT_FALSE(form.control("cmdPrint")->isEnabled());
    EXPECT_FALSE(form.control("cmdUpdate")->isEnabled());
    form.AddNewRecord();
    EXPECT_TRUE(form.control("cmdPrint")->isEnabled());
    const QVariantMap stored = row(path, "HOWTO", data::appGlobals().CurrentRecordID);
    // toString gives empty text for a null as well, so either form of a missing subject passes.
    EXPECT_EQ(stored.value("SUBJECT").toString(), "");
    EXPECT_EQ(stored.value("USERSNAME").toString(), "Ann");
}

} // namespace
