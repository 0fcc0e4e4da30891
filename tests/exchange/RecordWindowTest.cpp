/*
 * Drives the export and import of record books through the window frmImportEvents and checks what
 * reaches the disk, the databases and the user. A test puts records into databases made for it,
 * exports them to text files of fixed-width records, and mostly previews or imports those files
 * again, often into a second home with empty books. The fixture's helpers set the order: useHome()
 * points the global database paths at a folder, open() builds a window on a program folder,
 * choose() picks category and direction, and cmdImport_Click() then runs either the export or the
 * import. The database paths are process-wide state, while the text files follow the program
 * folder, so the two can be moved apart. Results are read from the list lvExport, the labels
 * lblRecords and lblInfo, and the dialog texts that ScriptedAnswers catches.
 */
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "exchange/PreviewList.h"
#include "exchange/frmImportEvents.h"
#include "platform/PrivateFile.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using exchange::frmImportEvents;

// Gives each test six newly made databases in a temporary home. The helpers are static and hand
// their results on through data::appGlobals(), so a test that moves to a second home has to read a
// database path again from there; a path copied earlier still names the first home.
class RecordWindowTest : public testsupport::TempHomeTest
{
protected:
    // The base runs first, because home() and homeFile() come from it. Assigning a new AppGlobals
    // drops whatever an earlier test left in the globals, and the flags and paths are set after
    // that, or the reset would wipe them.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::appGlobals() = data::AppGlobals{};
        data::appGlobals().FeatureFlags.fill(true);
        data::appGlobals().IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
        useHome(home());
    }

    // Repoints the six database paths and makes a database at each, so the folder must exist
    // beforehand. IniPath is left alone and stays in the first home. The return type has to be
    // void, since the ASSERT macros leave a function by a plain return.
    static void useHome(const QString& folder)
    {
        data::AppGlobals& g = data::appGlobals();
        g.DataPath = QDir(folder).filePath(QStringLiteral("ZELTO.MDB"));
        g.ContactsDBPath = QDir(folder).filePath(QStringLiteral("CONTACTS.MDB"));
        g.BooksDBPath = QDir(folder).filePath(QStringLiteral("BOOKS.MDB"));
        g.RecipeDBPath = QDir(folder).filePath(QStringLiteral("RECIPE.MDB"));
        g.MovieDBPath = QDir(folder).filePath(QStringLiteral("MOVIES.MDB"));
        g.MusicDBPath = QDir(folder).filePath(QStringLiteral("MUSIC.MDB"));
        ASSERT_TRUE(testdb::makeDatabase(g.DataPath, data::DatabaseFile::Main));
        ASSERT_TRUE(testdb::makeDatabase(g.ContactsDBPath, data::DatabaseFile::Contacts));
        ASSERT_TRUE(testdb::makeDatabase(g.BooksDBPath, data::DatabaseFile::Books));
        ASSERT_TRUE(testdb::makeDatabase(g.RecipeDBPath, data::DatabaseFile::Recipe));
        ASSERT_TRUE(testdb::makeDatabase(g.MovieDBPath, data::DatabaseFile::Movies));
        ASSERT_TRUE(testdb::makeDatabase(g.MusicDBPath, data::DatabaseFile::Music));
    }

    // The folder given here is where the text files are written and looked for; it has no effect
    // on the database paths, which useHome() sets. The sound callback is an empty function, so a
    // test run stays silent.
    static std::unique_ptr<frmImportEvents> open(const QString& folder)
    {
        exchange::TransferHost host;
        host.programFolder = folder;
        host.playAlertSound = [](int) {};
        return std::make_unique<frmImportEvents>(std::move(host));
    }

    // Direction is the index into optPort: 0 exports, 1 imports. Setting the widgets is followed
    // by calling the handlers by hand. When the direction is already the wanted one,
    // cboCategory_Click() alone reloads the list, and tests rely on that by choosing the same
    // category again after records or files have changed.
    static void choose(frmImportEvents& w, const QString& category, int direction)
    {
        w.cboCategory->setCurrentIndex(w.cboCategory->findText(category));
        w.cboCategory_Click();
        if (!w.optPort[direction]->isChecked()) {
            w.optPort[direction]->setChecked(true);
            w.optPort_Click();
        }
    }
};

// Takes three contacts to a second home and leaves one behind by its tick, checking the counts on
// both sides and that names with an apostrophe or a backquote survive the trip.
TEST_F(RecordWindowTest, ContactsGoToASecondHomeWithOneLeftOut)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    testdb::insert(contacts, QStringLiteral("Contacts"), {{"SORTNAME", "Ann"}, {"BIRTHDAY", "03/04/1970"}});
    // The backquote in the sort name and the apostrophe in the last name are both meant as data:
    // the last check of this test expects the apostrophe back unchanged.
    testdb::insert(contacts, QStringLiteral("Contacts"), {{"SORTNAME", "O`Neil, Bo"}, {"LASTNAME", "O'Neil"}});
    testdb::insert(contacts, QStringLiteral("Contacts"), {{"SORTNAME", "Cy"}});
    {
        const auto w = open(home());
        choose(*w, QStringLiteral("Contacts"), 0);
        ASSERT_EQ(w->lvExport->rowCount(), 3);
        EXPECT_EQ(w->lblRecords->text(), "3");
        // A click on the list must not change what is exported: the count stays 3 and the file
        // holds three records.
        w->lvExport_Click();
        w->cmdImport_Click();
        EXPECT_EQ(w->lblRecords->text(), "3");
    }
    // A contact takes 12807 bytes and the file has nothing besides its records, so three contacts
    // make 38421 bytes.
    EXPECT_EQ(QFileInfo(homeFile(QStringLiteral("CONTACTS.TXT"))).size(), 3 * 12807);

    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(homeFile(QStringLiteral("CONTACTS.TXT")),
                            QDir(other.path()).filePath(QStringLiteral("CONTACTS.TXT"))));
    // From here on the books are empty ones in the other folder, so that the import finds no
    // contact of the same name. The local variable contacts still names the first home's database.
    useHome(other.path());
    const auto w = open(other.path());
    choose(*w, QStringLiteral("Contacts"), 1);
    ASSERT_EQ(w->lvExport->rowCount(), 3);
    EXPECT_TRUE(w->cmdImport->isEnabled());
    // List rows count from 1 and are sorted by name: Ann, Cy, O`Neil, although Cy was inserted
    // last. Row 2 is therefore the one to untick.
    EXPECT_EQ(w->lvExport->text(2), "Cy");
    w->lvExport->setChecked(2, false);
    w->cmdImport_Click();
    EXPECT_EQ(w->lblRecords->text(), "2");
    // The path is read again from the globals, since the rows to look at are in the second home.
    // Sorted, they are Ann at 0 and O`Neil at 1.
    const auto rows =
        testdb::rows(data::appGlobals().ContactsDBPath, QStringLiteral("SELECT * FROM [CONTACTS] ORDER BY [SORTNAME]"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value("BIRTHDAY").toString(), "03/04/1970");
    EXPECT_EQ(rows.at(1).value("LASTNAME").toString(), "O'Neil");
    // An imported contact is marked by NEWIMPORT = 1, whatever the file said.
    for (const QVariantMap& row : rows)
        EXPECT_EQ(row.value("NEWIMPORT").toInt(), 1);
}

// One contact per sort name, but the rows that found theirs taken are counted and named.
TEST_F(RecordWindowTest, ContactsSharingASortNameAreToldWhenTheyAreNotAdded)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    // Twenty names, each stored twice, and one single contact make 41 rows but just 21 different
    // names. The number is padded to two digits, so that text order is also number order: Twin 00
    // to Twin 19.
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("Twin %1").arg(i, 2, 10, QLatin1Char('0'));
        testdb::insert(contacts, QStringLiteral("Contacts"), {{"SORTNAME", name}, {"HOMETELEPHONENUMBER", "1"}});
        testdb::insert(contacts, QStringLiteral("Contacts"), {{"SORTNAME", name}, {"HOMETELEPHONENUMBER", "2"}});
    }
    testdb::insert(contacts, QStringLiteral("Contacts"), {{"SORTNAME", "Alone"}});
    {
        const auto w = open(home());
        choose(*w, QStringLiteral("Contacts"), 0);
        ASSERT_EQ(w->lvExport->rowCount(), 41);
        w->cmdImport_Click();
        EXPECT_EQ(w->lblRecords->text(), "41");
    }
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(homeFile(QStringLiteral("CONTACTS.TXT")),
                            QDir(other.path()).filePath(QStringLiteral("CONTACTS.TXT"))));
    useHome(other.path());
    const auto w = open(other.path());
    choose(*w, QStringLiteral("Contacts"), 1);
    ASSERT_EQ(w->lvExport->rowCount(), 41);
    w->cmdImport_Click();
    // 41 rows less the 20 second twins: the first row of a name is added, and the next one then
    // finds that name taken.
    EXPECT_EQ(w->lblRecords->text(), "21");
    const QString told = w->lblInfo->text();
    EXPECT_TRUE(told.startsWith(QStringLiteral("20 rows were not added, because a contact of the same sort name is "
                                               "in the book or came earlier in the file: Twin 00; Twin 01")))
        << told.toStdString();
    // The message names the first fifteen refused contacts, Twin 00 to Twin 14, and stands an
    // ellipsis for the other five, while its count still says 20.
    EXPECT_TRUE(told.contains(QStringLiteral("Twin 14 …")));
    EXPECT_FALSE(told.contains(QStringLiteral("Twin 15")));
    EXPECT_EQ(testdb::rows(data::appGlobals().ContactsDBPath, QStringLiteral("SELECT * FROM [CONTACTS]")).size(), 21);

    // Into the same home again: every row finds its contact, and one is told in the singular.
    {
        // With the twins deleted, Alone is the one contact left in the book. The same file then
        // serves two cases: ticking Alone by itself adds 0 and refuses 1, and ticking all 41 rows
        // adds 20, one of each pair, and refuses 21, the second twins and Alone.
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [CONTACTS] WHERE [SORTNAME] LIKE 'Twin%'")).ok());
    }
    choose(*w, QStringLiteral("Contacts"), 1);
    // Alone sorts before the twins, so it is row 1, the row ticked by itself below.
    ASSERT_EQ(w->lvExport->text(1), "Alone");
    w->lvExport->setAllChecks(false);
    w->lvExport->setChecked(1, true);
    w->cmdImport_Click();
    EXPECT_EQ(w->lblRecords->text(), "0");
    EXPECT_EQ(w->lblInfo->text(), "1 row was not added, because a contact of the same sort name is in the book or came "
                                  "earlier in the file: Alone");
    // Choosing the category again reloads the preview and brings the ticks back that
    // setAllChecks(false) took away; the sum 20 + 21 below needs all 41 rows ticked.
    choose(*w, QStringLiteral("Contacts"), 1);
    w->cmdImport_Click();
    EXPECT_EQ(w->lblRecords->text(), "20");
    EXPECT_TRUE(w->lblInfo->text().startsWith(QStringLiteral("21 rows were not added")));
}

// The file's character set has Š but no Japanese letters. The export must ask before it writes a
// name that would be damaged, and the import must not offer the damaged name by default.
TEST_F(RecordWindowTest, LettersTheFileCannotCarryAreToldBeforeWritingAndTheirNamesStayUnticked)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    testdb::insert(contacts, QStringLiteral("Contacts"), {{"SORTNAME", QStringLiteral("山田, 太郎")}});
    testdb::insert(contacts, QStringLiteral("Contacts"), {{"SORTNAME", QStringLiteral("ŠKODA")}});
    const auto w = open(home());
    choose(*w, QStringLiteral("Contacts"), 0);
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    {
        // The script lives for one click, so that lastMessage() belongs to this question and the
        // No cannot be taken for the answer to the next one.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        w->cmdImport_Click();
        EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("山田, 太郎")));
        EXPECT_FALSE(script.lastMessage().contains(QStringLiteral("ŠKODA"))) << "Š is carried";
    }
    EXPECT_FALSE(QFile::exists(homeFile(QStringLiteral("CONTACTS.TXT")))) << "No writes nothing";
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        // The same window exports again without a new choose(): an answer of No leaves the list
        // ready for another try.
        w->cmdImport_Click();
    }
    ASSERT_TRUE(QFile::exists(homeFile(QStringLiteral("CONTACTS.TXT"))));

    // The file is previewed against the very book it came from, so both names are already there in
    // their whole form.
    choose(*w, QStringLiteral("Contacts"), 1);
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    // The Japanese name comes back as question marks and is left unticked. ŠKODA stays ticked even
    // though the book holds it: an undamaged name is not unticked for being a duplicate, it is
    // refused later, when the import runs.
    for (qsizetype row = 1; row <= 2; ++row)
        EXPECT_EQ(w->lvExport->isChecked(row), w->lvExport->text(row) == QStringLiteral("ŠKODA")) << row;
    EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("question marks")));
}

// A text longer than its field in the file is named with its field before the file is written; a text that fits
// (blanks past the width do not count) is not, and No writes nothing.
TEST_F(RecordWindowTest, EveryRecordExportNamesTheTextsItsFileWouldCut)
{
    const data::AppGlobals& g = data::appGlobals();
    // One record book for each run of the loop: where its records are stored, which text field is
    // tested, how many characters the file has for that field, and the words expected in the
    // question.
    struct Case
    {
        const char* category;
        QString path;
        const char* table;
        const char* nameField;
        const char* field;
        // The number of characters the file keeps of the field; the test values are built from it
        // to lie just past the limit.
        int width;
        const char* file;
        const char* noun;
    };
    const Case cases[] = {
        {"Contacts", g.ContactsDBPath, "Contacts", "SORTNAME", "BODY", 255, "CONTACTS.TXT", "contacts"},
        {"Recipes", g.RecipeDBPath, "RECIPE", "TITLE", "METHOD", 3000, "RECIPESA.TXT", "recipes"},
        {"Movies", g.MovieDBPath, "MOVIES", "TITLE", "COMMENTS", 3000, "MOVIES.TXT", "movies"},
        {"Music", g.MusicDBPath, "MUSIC", "TITLE", "COMMENTS", 1000, "MUSIC.TXT", "music titles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const QString field = QLatin1String(c.field);
        // Four letters too long: for BODY the text has 255 + 4 = 259 characters, and the file
        // would lose "tail".
        testdb::insert(c.path, QLatin1String(c.table),
                       {{c.nameField, "Long one"}, {c.field, QString(c.width, u'a') + QStringLiteral("tail")}});
        // Also past the width, 258 characters for BODY, but the part that would be lost is three
        // blanks, which must be reported under another heading than a cut text.
        testdb::insert(c.path, QLatin1String(c.table),
                       {{c.nameField, "Fits"}, {c.field, QString(c.width, u'b') + QStringLiteral("   ")}});
        const auto w = open(home());
        choose(*w, QLatin1String(c.category), 0);
        ASSERT_EQ(w->lvExport->rowCount(), 2);
        {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::No);
            w->cmdImport_Click();
            const QString told = script.lastMessage();
            EXPECT_TRUE(told.contains(QStringLiteral("These %1 hold texts longer").arg(QLatin1String(c.noun))))
                << told.toStdString();
            // The question is made of paragraphs parted by blank lines, a heading followed by the
            // records it speaks of. The paragraph before "Long one (BODY)" is therefore its
            // heading.
            const QStringList parts = told.split(QStringLiteral("\n\n"));
            const qsizetype cutList = parts.indexOf(QStringLiteral("Long one (%1)").arg(field));
            // indexOf() gives -1 for a missing paragraph and 0 for one without a heading; both
            // must stop here, because the next line reads the paragraph at cutList - 1.
            ASSERT_GE(cutList, 1) << told.toStdString();
            EXPECT_TRUE(parts.at(cutList - 1).contains(QStringLiteral("longer")));
            // Blanks past the width are no cut, but blanks the file loses: named as such.
            EXPECT_TRUE(parts.contains(QStringLiteral("Fits (%1)").arg(field))) << told.toStdString();
            EXPECT_EQ(
                parts.at(parts.indexOf(QStringLiteral("Fits (%1)").arg(field)) - 1).contains(QStringLiteral("blanks")),
                true);
        }
        EXPECT_FALSE(QFile::exists(homeFile(QLatin1String(c.file)))) << "No writes nothing";
        // After a No the label has to say so as well, since the list on the screen looks the same
        // as before.
        EXPECT_EQ(w->lblInfo->text(), QStringLiteral("Nothing was written."));
        {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::Yes);
            w->cmdImport_Click();
        }
        EXPECT_TRUE(QFile::exists(homeFile(QLatin1String(c.file))));
    }
}

// Covers a file read back into the book it was written from: a damaged name no longer equals the
// stored one, so the comparison has to be made with the stored name's lost letters also turned
// into question marks. Contacts are matched by sort name, books by title and author.
TEST_F(RecordWindowTest, RecordsThatCameBackWithQuestionMarksForTheirLostLettersAreNotAddedAgain)
{
    const data::AppGlobals& g = data::appGlobals();
    for (const char* name : {"ŠKODA, Petr 😀", "ДАЛЬ, Vladimir", "Plain", "ŠKODA, Petr"})
        testdb::insert(g.ContactsDBPath, QStringLiteral("Contacts"), {{"SORTNAME", QString::fromUtf8(name)}});
    // Two books share a title that turns into "?ód?", which leaves the author as the one thing to
    // tell them by.
    testdb::insert(g.BooksDBPath, QStringLiteral("BOOKS"), {{"TITLE", QStringLiteral("Łódź")}, {"AUTHOR", "Tuwim"}});
    testdb::insert(g.BooksDBPath, QStringLiteral("BOOKS"), {{"TITLE", QStringLiteral("Łódź")}, {"AUTHOR", "Other"}});
    const auto w = open(home());
    // Both files are written while the books are still complete; the deletion below then changes
    // the book but not the file.
    for (const char* category : {"Contacts", "Books"}) {
        choose(*w, QLatin1String(category), 0);
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        w->cmdImport_Click();
    }
    // Another home's books hold the title by one author only: the other's is new there.
    ASSERT_TRUE(testdb::rows(g.BooksDBPath, QStringLiteral("SELECT * FROM [BOOKS]")).size() == 2);
    {
        // Closes the database again at the end of the block, before the window previews the books.
        auto db = dao::Engine::instance().openDatabase(g.BooksDBPath);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [BOOKS] WHERE [AUTHOR]='Other'")).ok());
    }

    choose(*w, QStringLiteral("Contacts"), 1);
    ASSERT_EQ(w->lvExport->rowCount(), 4);
    // Ticks are collected by name, so that the checks do not depend on the order of the rows.
    QMap<QString, bool> ticked;
    for (qsizetype row = 1; row <= 4; ++row)
        ticked[w->lvExport->text(row)] = w->lvExport->isChecked(row);
    // The default is the opposite of what is expected: a name missing from the list gives true
    // here and false for "Plain" below, and so fails the check instead of passing unseen.
    EXPECT_FALSE(ticked.value(QStringLiteral("ŠKODA, Petr ?"), true));
    EXPECT_FALSE(ticked.value(QStringLiteral("????, Vladimir"), true));
    EXPECT_TRUE(ticked.value(QStringLiteral("Plain")));
    EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("2 contacts are left unticked: the book holds them")))
        << w->lblInfo->text().toStdString();
    w->cmdImport_Click();
    // Two rows are unticked, and the two ticked ones, "Plain" and "ŠKODA, Petr", find their
    // contacts in the book. Nothing is added, and the book stays at four.
    EXPECT_EQ(w->lblRecords->text(), "0");
    EXPECT_EQ(testdb::rows(g.ContactsDBPath, QStringLiteral("SELECT * FROM [CONTACTS]")).size(), 4);

    choose(*w, QStringLiteral("Books"), 1);
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    // Tuwim's book is still held and is left unticked; the one by Other was deleted and counts as
    // new, although its title is damaged just the same. The author is in the first sub item.
    for (qsizetype row = 1; row <= 2; ++row)
        EXPECT_EQ(w->lvExport->isChecked(row), w->lvExport->subItem(row, 1) == u"Other") << row;
}

// The same question and the same unticking for the other four record books, with a recipe as the
// special case: what is damaged there is an ingredient line and not the title.
TEST_F(RecordWindowTest, EveryRecordExportTellsWhichRecordsLoseLettersAndTheirImportLeavesLostNamesUnticked)
{
    const data::AppGlobals& g = data::appGlobals();
    // insert() gives back the new record's ID, which ties the ingredient line to its recipe.
    const qint64 soup =
        testdb::insert(g.RecipeDBPath, QStringLiteral("RECIPE"), {{"CATEGORY", "Soup"}, {"TITLE", "Miso soup"}});
    testdb::insert(g.RecipeDBPath, QStringLiteral("INGREDIENTS"),
                   {{"ID", soup}, {"INGREDIENT", QStringLiteral("味噌")}});
    testdb::insert(g.RecipeDBPath, QStringLiteral("RECIPE"), {{"CATEGORY", "Soup"}, {"TITLE", "Pho"}});
    struct Case
    {
        const char* category;
        QString path;
        // Null when the records were already inserted above, as for the recipes.
        const char* table;
        const char* file;
        const char* lossy; // the record named, by its title
        const char* noun;
        const char* one;  // the noun of one record
        // Null when no row of the preview may be unticked.
        const char* told; // why the record that comes back damaged is left unticked
    };
    // Two reasons for an unticked row are told apart. "山田の本" and "Даль" turn into nothing but
    // question marks and name no record any more; "Łódź" turns into "?ód?", which still can be
    // compared with the book's own title.
    const Case cases[] = {
        {"Books", g.BooksDBPath, "BOOKS", "BOOKS.TXT", "山田の本", "books", "book", "arrived as question marks"},
        // "?ód?" keeps letters: it is still a name, and the book's own
        {"Movies", g.MovieDBPath, "MOVIES", "MOVIES.TXT", "Łódź", "movies", "movie", "the book holds it already"},
        {"Music", g.MusicDBPath, "MUSIC", "MUSIC.TXT", "Даль", "music titles", "music title",
         "arrived as question marks"},
        // an ingredient line that loses its letters names its recipe, which itself comes back whole
        {"Recipes", g.RecipeDBPath, nullptr, "RECIPESA.TXT", "Miso soup", "recipes", "recipe", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // Adds the record that loses letters and one whose Š the file can carry, so that a preview
        // has one row of each kind. The recipes have Miso soup and Pho for this.
        if (c.table) {
            testdb::insert(c.path, QLatin1String(c.table), {{"TITLE", QString::fromUtf8(c.lossy)}});
            testdb::insert(c.path, QLatin1String(c.table), {{"TITLE", QStringLiteral("Škoda Guide")}});
        }
        const auto w = open(home());
        choose(*w, QLatin1String(c.category), 0);
        ASSERT_EQ(w->lvExport->rowCount(), 2);
        {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::No);
            w->cmdImport_Click();
            EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("These %1 hold").arg(QLatin1String(c.noun))));
            EXPECT_TRUE(script.lastMessage().contains(QString::fromUtf8(c.lossy)))
                << script.lastMessage().toStdString();
            // Naming an unharmed record would send the user looking for damage that is not there.
            EXPECT_FALSE(script.lastMessage().contains(QStringLiteral("Škoda"))) << "Š is carried";
            EXPECT_FALSE(script.lastMessage().contains(QStringLiteral("Pho")));
        }
        EXPECT_FALSE(QFile::exists(homeFile(QLatin1String(c.file)))) << "No writes nothing";
        {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::Yes);
            w->cmdImport_Click();
        }
        EXPECT_TRUE(QFile::exists(homeFile(QLatin1String(c.file))));

        choose(*w, QLatin1String(c.category), 1);
        ASSERT_EQ(w->lvExport->rowCount(), 2);
        // A question mark in the row's text marks the damaged record. The recipes show none, since
        // their loss is in an ingredient, so both of their rows must be ticked.
        for (qsizetype row = 1; row <= 2; ++row) {
            const bool lossyRow = w->lvExport->text(row).contains(u'?');
            EXPECT_EQ(w->lvExport->isChecked(row), !lossyRow) << w->lvExport->text(row).toStdString();
        }
        if (c.told) {
            EXPECT_TRUE(
                w->lblInfo->text().startsWith(QStringLiteral("1 %1 is left unticked").arg(QLatin1String(c.one))));
            EXPECT_TRUE(w->lblInfo->text().contains(QLatin1String(c.told))) << w->lblInfo->text().toStdString();
        } else {
            EXPECT_FALSE(w->lblInfo->text().contains(QStringLiteral("unticked")));
        }
    }
}

// A large book must pass the whole way: export past 16 MiB, preview without a refusal, and an
// import that adds every record.
TEST_F(RecordWindowTest, EveryRecordBookComesBackWholeFromAFileLargerThanSixteenMegabytes)
{
    // A copy and not a reference: useHome() changes the globals later in this test, while g keeps
    // the paths of the first home.
    const data::AppGlobals g = data::appGlobals();
    struct Case
    {
        const char* category;
        QString path;
        const char* table;
        const char* nameField;
        const char* file;
        // Chosen from the record length: 1320 contacts of 12807 bytes make 16905240 bytes, and
        // 2700 recipes of 6404 bytes make 17290800, both above 16777216.
        int records; // enough for a file past 16 MiB
    };
    const Case cases[] = {
        {"Contacts", g.ContactsDBPath, "CONTACTS", "SORTNAME", "CONTACTS.TXT", 1320},
        {"Books", g.BooksDBPath, "BOOKS", "TITLE", "BOOKS.TXT", 4900},
        {"Movies", g.MovieDBPath, "MOVIES", "TITLE", "MOVIES.TXT", 4600},
        {"Music", g.MusicDBPath, "MUSIC", "TITLE", "MUSIC.TXT", 11900},
        {"Recipes", g.RecipeDBPath, "RECIPE", "TITLE", "RECIPESA.TXT", 2700},
    };
    for (const Case& c : cases) {
        {
            auto db = dao::Engine::instance().openDatabase(c.path);
            ASSERT_TRUE(db.ok());
            // One recursive statement makes the names "Name 1" up to the wanted count, which
            // spares thousands of single inserts. The names differ, so no contact is refused on
            // import for a sort name already taken.
            ASSERT_TRUE(db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                   "WHERE i < %1) INSERT INTO [%2] ([%3]) SELECT 'Name ' || i FROM n")
                                        .arg(c.records)
                                        .arg(QLatin1String(c.table), QLatin1String(c.nameField)))
                            .ok());
            // One ingredient for each recipe, so that the second recipe file is filled too and the
            // lines can be counted at the end.
            if (QLatin1String(c.table) == u"RECIPE") {
                ASSERT_TRUE(
                    db->execute(QStringLiteral("INSERT INTO [INGREDIENTS] ([ID],[INGREDIENT]) SELECT [ID], 'Salt' "
                                               "FROM [RECIPE]"))
                        .ok());
            }
        }
        const auto w = open(home());
        choose(*w, QLatin1String(c.category), 0);
        ASSERT_EQ(w->lvExport->rowCount(), c.records) << c.category;
        w->cmdImport_Click();
        EXPECT_GT(QFileInfo(homeFile(QLatin1String(c.file))).size(), qint64(16) << 20) << c.category;
    }

    QTemporaryDir other;
    // Recipes travel in two files, RECIPESA.TXT with the recipes and RECIPESB.TXT with their
    // ingredient lines; both have to be taken along.
    for (const char* file : {"CONTACTS.TXT", "BOOKS.TXT", "MOVIES.TXT", "MUSIC.TXT", "RECIPESA.TXT", "RECIPESB.TXT"})
        ASSERT_TRUE(QFile::copy(homeFile(QLatin1String(file)), QDir(other.path()).filePath(QLatin1String(file))));
    useHome(other.path());
    // One window goes through all five books in turn, so nothing of one large preview may remain
    // in the next.
    const auto w = open(other.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        choose(*w, QLatin1String(c.category), 1);
        ASSERT_EQ(w->lvExport->rowCount(), c.records) << w->lblInfo->text().toStdString();
        EXPECT_TRUE(w->cmdImport->isEnabled());
        w->cmdImport_Click();
        EXPECT_EQ(w->lblRecords->text(), QString::number(c.records));
    }
    const QString recipes = data::appGlobals().RecipeDBPath;
    // One line of 'Salt' for each of the 2700 recipes: no line was lost, and none was added twice.
    EXPECT_EQ(testdb::rows(recipes, QStringLiteral("SELECT COUNT(*) AS [N] FROM [INGREDIENTS]")).at(0).value("N"),
              2700);
}

// A recipe book's ingredient lines outnumber its recipes many times: what an export writes, the import reads back.
TEST_F(RecordWindowTest, ARecipeBooksManyIngredientLinesComeBackAndARefusedFileShowsNoCount)
{
    const QString recipes = data::appGlobals().RecipeDBPath;
    // The ID that insert() returns is bound into the statement below, which hangs all the lines on
    // this one recipe.
    const qint64 punch =
        testdb::insert(recipes, QStringLiteral("RECIPE"), {{"CATEGORY", "Drinks"}, {"TITLE", "Punch"}});
    {
        auto db = dao::Engine::instance().openDatabase(recipes);
        ASSERT_TRUE(db.ok());
        // Makes 100001 lines from "Fruit 1" to "Fruit 100001". The ID is bound to the question
        // mark, while the numbers come from the recursion.
        ASSERT_TRUE(db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                               "i < 100001) INSERT INTO [INGREDIENTS] ([ID],[INGREDIENT]) SELECT ?, "
                                               "'Fruit ' || i FROM n"),
                                {punch})
                        .ok());
    }
    {
        const auto w = open(home());
        choose(*w, QStringLiteral("Recipes"), 0);
        w->cmdImport_Click();
        // The label counts recipes, not lines: 1, in spite of 100001 ingredients.
        EXPECT_EQ(w->lblRecords->text(), "1");
    }
    QTemporaryDir other;
    for (const char* file : {"RECIPESA.TXT", "RECIPESB.TXT"})
        ASSERT_TRUE(QFile::copy(homeFile(QLatin1String(file)), QDir(other.path()).filePath(QLatin1String(file))));
    useHome(other.path());
    const auto w = open(other.path());
    choose(*w, QStringLiteral("Recipes"), 1);
    ASSERT_EQ(w->lvExport->rowCount(), 1);
    // An empty label means that the preview had nothing to object to in either file.
    EXPECT_EQ(w->lblInfo->text(), QString());
    w->cmdImport_Click();
    EXPECT_EQ(w->lblRecords->text(), "1");
    EXPECT_EQ(testdb::rows(data::appGlobals().RecipeDBPath, QStringLiteral("SELECT COUNT(*) AS [N] FROM [INGREDIENTS]"))
                  .at(0)
                  .value("N"),
              100001);

    // Lines that cannot be read (a link is not followed): the preview says so, and the import that refuses them
    // shows no count.
    const QString lines = QDir(other.path()).filePath(QStringLiteral("RECIPESB.TXT"));
    // The lines' file is replaced by a link to the first home's export, whose content is good.
    // What is refused is therefore the link itself and not what it leads to.
    ASSERT_TRUE(QFile::remove(lines));
    ASSERT_TRUE(QFile::link(homeFile(QStringLiteral("RECIPESB.TXT")), lines));
    choose(*w, QStringLiteral("Recipes"), 1);
    ASSERT_EQ(w->lvExport->rowCount(), 1);
    EXPECT_TRUE(w->lblInfo->text().contains(QStringLiteral("RECIPESB.TXT"))) << w->lblInfo->text().toStdString();
    // The preview still counts the recipe it lists; the count falls to 0 once the import has been
    // refused.
    EXPECT_EQ(w->lblRecords->text(), "1");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    // Ticked by hand, so that the import has a record to bring in whatever the preview ticked, and
    // reaches the lines it cannot read.
    w->lvExport->setChecked(1, true);
    w->cmdImport_Click();
    EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("RECIPESB.TXT")));
    EXPECT_EQ(w->lblRecords->text(), "0");
}

// An export onto a disk with no room left says "Disk full." with the file's name and leaves the last export whole,
// for every record book.
TEST_F(RecordWindowTest, EveryRecordExportOnAFullDiskSaysDiskFullAndKeepsTheLastFile)
{
    const data::AppGlobals g = data::appGlobals();
    // The type needs no name, because the loop takes each entry by const auto&.
    const struct
    {
        const char* category;
        QString path;
        const char* table;
        const char* nameField;
        const char* file;
    } cases[] = {
        {"Contacts", g.ContactsDBPath, "CONTACTS", "SORTNAME", "CONTACTS.TXT"},
        {"Books", g.BooksDBPath, "BOOKS", "TITLE", "BOOKS.TXT"},
        {"Movies", g.MovieDBPath, "MOVIES", "TITLE", "MOVIES.TXT"},
        {"Music", g.MusicDBPath, "MUSIC", "TITLE", "MUSIC.TXT"},
        {"Recipes", g.RecipeDBPath, "RECIPE", "TITLE", "RECIPESA.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        testdb::insert(c.path, QLatin1String(c.table), {{QLatin1String(c.nameField), "Kept"}});
        // A short text plays the last export. Its content is unlike any record, so a file that was
        // touched at all shows at once.
        const QString file = homeFile(QLatin1String(c.file));
        {
            // The block closes the file before the export starts, which also brings the text to
            // the disk.
            QFile last(file);
            ASSERT_TRUE(last.open(QIODevice::WriteOnly));
            last.write("the last export");
        }
        const auto w = open(home());
        choose(*w, QLatin1String(c.category), 0);
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        {
            // The limit holds for the click alone; the checks and the next book's records must be
            // able to write again.
            const platform::DiskRoomLimit full(8);
            w->cmdImport_Click();
        }
        EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("%1: Disk full.").arg(QLatin1String(c.file))))
            << script.lastMessage().toStdString();
        // The old file has to be whole, not merely present: a new file may take its place only
        // after it has been written completely.
        EXPECT_EQ(readHomeFile(QLatin1String(c.file)), "the last export");
        // The export writes under a hidden name that starts with a dot and the file's name, such
        // as ".BOOKS.TXT" and more. After a failure none of these may be left, and QDir lists them
        // only with the Hidden filter.
        EXPECT_TRUE(
            QDir(home()).entryList({u'.' + QLatin1String(c.file) + u'*'}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// The recipes and their lines are replaced together: when the lines cannot be written (a full disk), both files
// of the last export stay as they were, so that no import ties old lines to new recipes.
TEST_F(RecordWindowTest, ARecipeExportWhoseLinesCannotBeWrittenLeavesBothOldFiles)
{
    const QString recipes = data::appGlobals().RecipeDBPath;
    const qint64 punch =
        testdb::insert(recipes, QStringLiteral("RECIPE"), {{"CATEGORY", "Drinks"}, {"TITLE", "Punch"}});
    testdb::insert(recipes, QStringLiteral("INGREDIENTS"), {{"ID", punch}, {"INGREDIENT", "Rum"}});
    // The first export, made with room enough, leaves the pair of files that the failing one must
    // not touch.
    const auto w = open(home());
    choose(*w, QStringLiteral("Recipes"), 0);
    w->cmdImport_Click();
    const QByteArray oldRecipes = readHomeFile(QStringLiteral("RECIPESA.TXT"));
    const QByteArray oldLines = readHomeFile(QStringLiteral("RECIPESB.TXT"));
    ASSERT_EQ(oldRecipes.size(), 6404);
    ASSERT_EQ(oldLines.size(), 194);

    // A second recipe, whose lines make their file larger than the limit below, the recipes' file not.
    const qint64 stock = testdb::insert(recipes, QStringLiteral("RECIPE"), {{"CATEGORY", "Soup"}, {"TITLE", "Stock"}});
    {
        auto db = dao::Engine::instance().openDatabase(recipes);
        ASSERT_TRUE(db.ok());
        // 400 lines for the new recipe and the one for Punch make 401, and 401 * 194 = 77794
        // bytes. The recipes' file has 2 * 6404 = 12808.
        ASSERT_TRUE(db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                               "i < 400) INSERT INTO [INGREDIENTS] ([ID],[INGREDIENT]) SELECT ?, "
                                               "'Bone ' || i FROM n"),
                                {stock})
                        .ok());
    }
    // The list was filled before Stock existed; choosing again reloads it with two recipes.
    choose(*w, QStringLiteral("Recipes"), 0);
    ASSERT_EQ(w->lvExport->rowCount(), 2);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    {
        // 65536 bytes lie between the two sizes: the recipes' file fits and the lines' file does
        // not. The failure therefore comes from the second file of the pair, when the first could
        // have been written.
        const testsupport::FileSizeLimit limit(64 * 1024);
        w->cmdImport_Click();
    }
    EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("RECIPESB.TXT: Disk full.")))
        << script.lastMessage().toStdString();
    // Compared inside EXPECT_TRUE, so that a failure does not print thousands of bytes.
    EXPECT_TRUE(readHomeFile(QStringLiteral("RECIPESA.TXT")) == oldRecipes);
    EXPECT_TRUE(readHomeFile(QStringLiteral("RECIPESB.TXT")) == oldLines);
    // The pattern covers the hidden working files of both: the one for the recipes was complete,
    // but it has to go as well.
    EXPECT_TRUE(QDir(home()).entryList({QStringLiteral(".RECIPES*")}, QDir::Files | QDir::Hidden).isEmpty());

    // With room, both are replaced.
    w->cmdImport_Click();
    EXPECT_EQ(readHomeFile(QStringLiteral("RECIPESA.TXT")).size(), 2 * 6404);
    // The limit ended with its block, so the same window writes both files on the next click, with
    // all 401 lines.
    EXPECT_EQ(readHomeFile(QStringLiteral("RECIPESB.TXT")).size(), 401 * 194);
}

// The order wanted is that of the language and not that of the character codes, which would put
// ŠKODA behind Zeman.
TEST_F(RecordWindowTest, ExportListsFollowTheLanguagesOrder)
{
    // A QLocale made without arguments is the current default. That default is process-wide, so it
    // is put back at the end for the tests that follow; the checks between are EXPECT, which does
    // not leave the test early.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const data::AppGlobals& g = data::appGlobals();
    const QStringList names{"Zeman", "ŠKODA", "山田", "ДАЛЬ", "Skála", "Adams"};
    for (const QString& name : names) {
        testdb::insert(g.ContactsDBPath, QStringLiteral("Contacts"), {{"SORTNAME", name}});
        testdb::insert(g.BooksDBPath, QStringLiteral("BOOKS"), {{"TITLE", name}});
        testdb::insert(g.RecipeDBPath, QStringLiteral("RECIPE"), {{"CATEGORY", "Soup"}, {"TITLE", name}});
    }
    // Skála comes before ŠKODA because a stands before o; the accent on the first letter and the
    // capitals weigh less than that. The Latin names come first, then the Cyrillic one, then the
    // Japanese one.
    const QStringList expected{"Adams", "Skála", "ŠKODA", "Zeman", "ДАЛЬ", "山田"};
    const auto w = open(home());
    for (const char* category : {"Contacts", "Books", "Recipes"}) {
        choose(*w, QLatin1String(category), 0);
        QStringList listed;
        // Recipes have their title in the first sub item, the other two books in the row's own
        // text.
        for (qsizetype row = 1; row <= w->lvExport->rowCount(); ++row)
            listed << (QLatin1String(category) == u"Recipes" ? w->lvExport->subItem(row, 1) : w->lvExport->text(row));
        EXPECT_EQ(listed, expected) << category;
    }
    QLocale::setDefault(saved);
}

// The file holds the words of a comment without their formatting: the bold group and the paragraph
// mark of the rich text must not appear in it.
TEST_F(RecordWindowTest, ABooksCommentKeptAsRichTextTravelsAsItsText)
{
    testdb::insert(data::appGlobals().BooksDBPath, QStringLiteral("BOOKS"),
                   {{"TITLE", "Dune"}, {"COMMENTS", "{\\rtf1\\ansi {\\b Great} read\\par}"}});
    const auto w = open(home());
    choose(*w, QStringLiteral("Books"), 0);
    ASSERT_EQ(w->lvExport->rowCount(), 1);
    w->cmdImport_Click();
    QFile file(homeFile(QStringLiteral("BOOKS.TXT")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comment lies in the 3000 bytes from offset 475 of the record. It is padded to that
    // width, so the padding is trimmed before the comparison.
    const QByteArray comment = file.readAll().mid(475, 3000).trimmed();
    EXPECT_EQ(comment, "Great read");
}

// Rich text is made of apostrophes ("\'fc" for "ü"): every text that a record file carries as rich text comes back
// into a second home whole, its escapes and a typed apostrophe included; a comment, which travels as its plain text,
// comes back with every letter.
TEST_F(RecordWindowTest, RichTextComesBackWholeThroughEveryRecordFile)
{
    const QString method = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Teig r\\'fchren, \\'c4pfel sch\\'e4len, "
        "Gr\\'f6\\'dfe 26 cm, caf\\'e9, Oma's \\u8364? Kuchen \\u-10179?\\u-8704?\\par}");
    // Like the method but without the emoji, which a comment could not carry: it travels as plain
    // text and has no escape to go by there.
    const QString comment = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Teig r\\'fchren, Gr\\'f6\\'dfe, "
        "caf\\'e9, Oma's \\u8364?\\par}");
    struct Case
    {
        const char* category;
        QString file; // the book's database file
        const char* table;
        const char* field;
        QString stored;   // what the book holds
        QString expected; // what the second home holds
    };
    const QString plain = QStringLiteral("Teig rühren, Größe, café, Oma's €");
    // A recipe's METHOD and NOTES keep their rich text, so they must come back equal to what was
    // stored. The three comments come back as the plain words.
    const Case cases[] = {
        {"Recipes", QStringLiteral("RECIPE.MDB"), "RECIPE", "METHOD", method, method},
        {"Recipes", QStringLiteral("RECIPE.MDB"), "RECIPE", "NOTES", method, method},
        {"Books", QStringLiteral("BOOKS.MDB"), "BOOKS", "COMMENTS", comment, plain},
        {"Movies", QStringLiteral("MOVIES.MDB"), "MOVIES", "COMMENTS", comment, plain},
        // The music preview shows every apostrophe of a plain text as "`".
        {"Music", QStringLiteral("MUSIC.MDB"), "MUSIC", "COMMENTS", comment, QString(plain).replace(u'\'', u'`')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + ' ' + c.field);
        // Each case from a home of its own into a new one; the files lie in the program folder.
        const QString home1 = QDir(home()).filePath(QStringLiteral("%1-%2-from").arg(c.category, c.field));
        // Category and field are both part of the folder's name, so that the two recipe cases do
        // not share a home.
        const QString home2 = QDir(home()).filePath(QStringLiteral("%1-%2-to").arg(c.category, c.field));
        // The folders must exist before useHome() makes databases in them.
        ASSERT_TRUE(QDir().mkpath(home1) && QDir().mkpath(home2));
        useHome(home1);
        const QString first = QDir(home1).filePath(c.file);
        testdb::insert(first, QLatin1String(c.table), {{"TITLE", "Apfelkuchen"}, {c.field, c.stored}});
        {
            // The window works on home() while the databases lie in home1: the text file is
            // written to one place for both halves of the trip, and nothing has to be copied.
            const auto w = open(home());
            choose(*w, QLatin1String(c.category), 0);
            ASSERT_EQ(w->lvExport->rowCount(), 1);
            // No answer is prepared, and the last message must still be empty after the click: the
            // export may not ask anything here.
            testsupport::ScriptedAnswers script; // the emoji of a method goes as its escape: no question
            w->cmdImport_Click();
            EXPECT_EQ(script.lastMessage(), QString());
        }
        // The second home starts empty, so the record found there at the end can only have come
        // out of the file.
        useHome(home2);
        {
            const auto w = open(home());
            choose(*w, QLatin1String(c.category), 1);
            ASSERT_EQ(w->lvExport->rowCount(), 1);
            w->cmdImport_Click();
            EXPECT_EQ(w->lblRecords->text(), "1");
        }
        const QString second = QDir(home2).filePath(c.file);
        // The query asks for the one field, so the first value of the row is the text to compare.
        const auto rows = testdb::rows(second, QStringLiteral("SELECT [%1] FROM [%2]").arg(c.field, c.table));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.at(0).first().toString().toStdString(), c.expected.toStdString());
    }
}

// Before a record file is written the user hears what it does not carry: the fields with values it has no place
// for, counted by field, and the blanks at a text's ends, with the texts it would cut, in one question; No writes
// nothing.
TEST_F(RecordWindowTest, WhatARecordFileDoesNotCarryIsNamedBeforeItIsWritten)
{
    const data::AppGlobals& g = data::appGlobals();
    for (const char* title : {"Alien", "Brazil", "Casablanca"})
        testdb::insert(g.MovieDBPath, QStringLiteral("MOVIES"), {{"TITLE", title}, {"CLASSIFICATION", "PG13"}});
    // Blanks at the front of the title and at the end of STARS must both be named. HAVECOPY is
    // true and gets reported, while SEEN is false and has nothing to lose, so it is not mentioned.
    testdb::insert(g.MovieDBPath, QStringLiteral("MOVIES"),
                   {{"TITLE", "  Dune"}, {"STARS", "Weaver "}, {"HAVECOPY", true}, {"SEEN", false}});
    // Ann and Bo have notes, and Cy's single blank does not count as a value, which makes "Notes
    // of 2 contacts". PRINT, stored as false, is not mentioned either.
    testdb::insert(g.ContactsDBPath, QStringLiteral("Contacts"),
                   {{"SORTNAME", "Ann"}, {"NOTES", QString(5463, u'n')}, {"PRINT", false}});
    testdb::insert(g.ContactsDBPath, QStringLiteral("Contacts"), {{"SORTNAME", "Bo"}, {"NOTES", "Call back"}});
    testdb::insert(g.ContactsDBPath, QStringLiteral("Contacts"), {{"SORTNAME", "Cy"}, {"NOTES", " "}});
    // The track is a record of its own in another table, yet it is reported through its title: the
    // message counts music titles that have tracks.
    const qint64 song =
        testdb::insert(g.MusicDBPath, QStringLiteral("MUSIC"), {{"TITLE", "Sehnsucht"}, {"RATING", "5"}});
    testdb::insert(g.MusicDBPath, QStringLiteral("Tracks"), {{"ID", song}, {"TRACK", "One"}});
    testdb::insert(g.RecipeDBPath, QStringLiteral("RECIPE"), {{"TITLE", "Soup"}, {"Yield", "4"}});
    struct Case
    {
        const char* category;
        const char* file;
        // Whole paragraphs of the question, compared in full, so wording and counts have to match
        // exactly.
        QStringList told;
    };
    // The verb follows the number of fields and not of records: "Notes of 2 contacts is", but
    // "Classification ... and Own Copy tick ... are".
    const Case cases[] = {
        {"Movies",
         "MOVIES.TXT",
         {QStringLiteral("Classification of 3 movies and Own Copy tick of 1 movie are not part of this file."),
          QStringLiteral("Dune (TITLE, STARS)")}},
        {"Contacts", "CONTACTS.TXT", {QStringLiteral("Notes of 2 contacts is not part of this file.")}},
        {"Music",
         "MUSIC.TXT",
         {QStringLiteral("Rating of 1 music title and tracks of 1 music title are not part of this file.")}},
        {"Recipes", "RECIPESA.TXT", {QStringLiteral("Yield of 1 recipe is not part of this file.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const auto w = open(home());
        choose(*w, QLatin1String(c.category), 0);
        {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::No);
            w->cmdImport_Click();
            const QStringList parts = script.lastMessage().split(QStringLiteral("\n\n"));
            for (const QString& said : c.told)
                EXPECT_TRUE(parts.contains(said)) << script.lastMessage().toStdString();
            // All the losses come in a single dialog, which closes with the one question that Yes
            // or No answers.
            EXPECT_EQ(parts.constLast(), QStringLiteral("Write the file anyway?"));
        }
        EXPECT_FALSE(QFile::exists(homeFile(QLatin1String(c.file))));
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        w->cmdImport_Click();
        EXPECT_TRUE(QFile::exists(homeFile(QLatin1String(c.file))));
    }
    // Records that hold nothing the file leaves out are written without a question.
    const auto w = open(home());
    // Books is chosen while its table is still empty. Going to Music and back after the insert
    // makes the list load the new book.
    choose(*w, QStringLiteral("Books"), 0);
    testdb::insert(g.BooksDBPath, QStringLiteral("BOOKS"), {{"TITLE", "Dune"}, {"AUTHOR", "Herbert"}});
    choose(*w, QStringLiteral("Music"), 0);
    choose(*w, QStringLiteral("Books"), 0);
    // Without an answer prepared, the file has to be written straight away.
    testsupport::ScriptedAnswers script;
    w->cmdImport_Click();
    EXPECT_TRUE(QFile::exists(homeFile(QStringLiteral("BOOKS.TXT"))));
}

// Fixes the number of names and the two ends of the list, and that the category is compared with
// its capitals: "contacts" gives an empty list.
TEST_F(RecordWindowTest, FieldNamesAreTheContactsTablesForContactsOnly)
{
    const auto w = open(home());
    const QStringList names = w->GetFieldNames(QStringLiteral("Contacts"));
    ASSERT_EQ(names.size(), 191);
    EXPECT_EQ(names.constFirst(), "ID");
    EXPECT_EQ(names.constLast(), "Active");
    EXPECT_TRUE(w->GetFieldNames(QStringLiteral("contacts")).isEmpty());
}

// Two files that cannot be imported are treated differently: a missing one is reported in a dialog
// when the import is tried, a corrupted one is listed but has its import button disabled.
TEST_F(RecordWindowTest, ACorruptedBooksFileCannotBeImportedAndAMissingOneSaysSo)
{
    const auto w = open(home());
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        choose(*w, QStringLiteral("Books"), 1);
        EXPECT_EQ(w->lvExport->rowCount(), 0);
        // The handler is called directly, so it has to cope with an empty list and a file that is
        // not there.
        w->cmdImport_Click();
        EXPECT_EQ(script.lastMessage(), "File Does not exist");
    }
    // No file is made by the preview.
    EXPECT_FALSE(QFile::exists(homeFile(QStringLiteral("BOOKS.TXT"))));

    // Two records of 3675 bytes, the first all blanks. Replacing two blanks by "Up" keeps the
    // second one's length, so that the record boundaries stay where they are.
    QByteArray movie(3675, ' ');
    movie.replace(0, 2, "Up");
    writeHomeFile(QStringLiteral("MOVIES.TXT"), QByteArray(3675, ' ') + movie);
    choose(*w, QStringLiteral("Movies"), 1);
    EXPECT_EQ(w->lvExport->rowCount(), 2);
    EXPECT_FALSE(w->cmdImport->isEnabled());
    EXPECT_TRUE(w->lblInfo->text().startsWith(QStringLiteral("YOUR IMPORT FILE IS CORRUPTED")));
    // The count shows what the file holds, both rows, even though neither can be imported.
    EXPECT_EQ(w->lblRecords->text(), "2");
}

} // namespace
