/*
 * Drives the record book windows against real database files in a temporary home, then reads
 * tables, trees and widgets back. Most tests insert their rows before building the form, because
 * it loads its tree on construction, then go to a row with findRecord, type into named controls
 * and call Save, Delete, ViewPage or close. The application globals are shared state: they give
 * the forms their database paths, and CurrentRecordID tells which row is shown. ScriptedAnswers
 * and LaunchRecorder stand in for dialogs and the browser, so they must exist before the call that
 * needs them.
 */
#include "books/RecordBookForm.h"

#include "books/AllBooks.h"
#include "books/BookForms.h"
#include "books/frmBooks.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/RecordForms.h"
#include "common/RecordTree.h"
#include "common/RecordTreeView.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/TerminateWatch.h"
#include "platform/Twips.h"
#include "support/LaunchRecorder.h"
#include "support/ListUse.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

using books::RecordBookForm;

// Fixture with fresh books, movies and music databases and the globals pointed at them. The
// globals outlive a test, so the whole struct is copied and put back; otherwise the next test
// would inherit paths into this test's home.
class BookFormTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        // Copied after the base SetUp and put back before the base TearDown, so the base class
        // finds the globals as it left them.
        m_saved = g;
        g.IniPath = homeFile("zeltoreminder.ini");
        g.CurrentRecordID = 0;
        g.UserName = "Ann";
        for (const auto file : {data::DatabaseFile::Books, data::DatabaseFile::Movies, data::DatabaseFile::Music}) {
            // The file is named by the enum's number, which keeps the three databases apart in one
            // folder.
            const QString path = homeFile(QString::number(int(file)) + ".MDB");
            ASSERT_TRUE(testdb::makeDatabase(path, file));
            g.databasePath(file) = path;
        }
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }

    QString path(data::DatabaseFile file) const { return data::appGlobals().databasePath(file); }
    // Adds one row to BOOKS and returns its key. The tick is a QVariant so that it can be left
    // without a value, which is a third state beside true and false.
    qint64 book(const QString& title, const QString& author = {}, const QString& category = {}, QVariant own = {})
    {
        return testdb::insert(path(data::DatabaseFile::Books), "BOOKS",
                              {{"TITLE", title}, {"AUTHOR", author}, {"CATEGORY", category}, {"HAVECOPY", own}});
    }
    // Returns one field of the row whose key is bound to the ?. A row is a map sorted by column
    // name, so the SQL should select a single column. No matching row gives an invalid QVariant,
    // whose toString() is empty.
    QVariant stored(data::DatabaseFile file, const QString& sql, qint64 id)
    {
        const auto rows = testdb::rows(path(file), sql, {id});
        return rows.isEmpty() ? QVariant() : rows.first().first();
    }
    // Lists the tree from top to bottom. Group heads and records are both top-level items, so the
    // expected lists mix them: a head, then its records, then the next head.
    static QStringList treeTexts(const RecordBookForm& form)
    {
        QStringList out;
        const QTreeWidget* t = form.tree();
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            out << t->topLevelItem(i)->text(0);
        return out;
    }

    data::AppGlobals m_saved;
};

// An unticked box drops whatever number was typed, a ticked one replaces a blank number with
// "N/A", and the greyed state passes the text through unchanged.
TEST(OwnCopyRule, StorageNumberFollowsTheTick)
{
    EXPECT_EQ(books::ownCopyStorage(Qt::Unchecked, "A12"), "");
    EXPECT_EQ(books::ownCopyStorage(Qt::Checked, "  "), "N/A");
    EXPECT_EQ(books::ownCopyStorage(Qt::Checked, "A12"), "A12");
    EXPECT_EQ(books::ownCopyStorage(Qt::PartiallyChecked, ""), "");
    EXPECT_EQ(books::ownCopyStorage(Qt::PartiallyChecked, "B7"), "B7");
}

TEST_F(BookFormTest, EveryBookBuildsEveryControlOfItsTable)
{
    for (const books::BookDef* def : books::bookDefs()) {
        RecordBookForm form(*def);
        // Controls are looked up by object name, the same way the forms and the other tests reach
        // them, so a control built without its name fails here.
        for (const books::ControlDef& c : def->controls)
            EXPECT_TRUE(form.findChild<QWidget*>(c.name)) << def->formName.toStdString() << ' ' << c.name.toStdString();
        EXPECT_EQ(form.tabStrip()->count(), def->tabs.size());
        EXPECT_FALSE(form.control("cmdUpdate")->isEnabled()) << "an empty book cannot save";
        // tree() can be null, as a book need not have one.
        if (form.tree()) {
            EXPECT_EQ(form.tree()->topLevelItemCount(), 0);
        }
    }
}

TEST_F(BookFormTest, CheckBoxesAndCaptionsShowWholeBesideTheirNeighbours)
{
    for (const books::BookDef* def : {&books::booksBook(), &books::moviesBook()}) {
        RecordBookForm form(*def);
        // The form is shown first because the checks below compare the geometry of the laid-out
        // window.
        form.show();
        for (const books::ControlDef& c : def->controls) {
            const QWidget* w = form.control(c.name);
            SCOPED_TRACE(def->formName.toStdString() + ' ' + c.name.toStdString());
            if (qobject_cast<const QCheckBox*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width());
                EXPECT_GE(w->height(), w->sizeHint().height());
            }
            // Controls the design sets side by side are not drawn over each other.
            for (const books::ControlDef& other : def->controls) {
                const QWidget* o = form.control(other.name);
                // Only a label against a check box or line edit on the same panel is compared,
                // with neither of them hidden by the design. Pairs that already overlap in the
                // design are passed over. As the label is always on the c side, each pair is
                // checked once.
                if (&other == &c || other.panel != c.panel || c.hidden || other.hidden ||
                    c.design.intersects(other.design) || !qobject_cast<const QLabel*>(w) ||
                    !(qobject_cast<const QCheckBox*>(o) || qobject_cast<const QLineEdit*>(o)))
                    continue;
                EXPECT_FALSE(w->geometry().intersects(o->geometry())) << other.name.toStdString();
            }
        }
    }
}

// The frame's buttons, tree and tab strip share placeholder designs: none of them pushes the tab strip off its
// place (it stood beyond the window's right edge in the books, movies and music windows).
TEST_F(BookFormTest, EveryTabStripStandsWhereTheLayoutPutsIt)
{
    for (const books::BookDef* def : books::bookDefs()) {
        if (def->tabs.isEmpty())
            continue;
        RecordBookForm form(*def);
        form.show();
        SCOPED_TRACE(def->formName.toStdString());
        // The layout keeps its rectangles in twips, so the strip's place is converted to pixels of
        // the form's screen before it is compared with the widget's position.
        const QRect laid =
            platform::twipsToPixels(form.rects().get(QStringLiteral("TabStrip1")).rounded(), form.screen());
        EXPECT_EQ(form.tabStrip()->pos(), laid.topLeft());
        // This check does not depend on the layout: a strip laid out too far right would agree
        // with its own rectangle above, but fails here.
        EXPECT_LT(form.tabStrip()->x(), form.width() / 2);
    }
}

TEST_F(BookFormTest, ABookInACopiedHomeShowsItsOwnPictureAndStoresOneByItsName)
{
    QImage cover(40, 30, QImage::Format_RGB32);
    cover.fill(Qt::red);
    ASSERT_TRUE(QDir(home()).mkpath("BookPictures") && cover.save(homeFile("BookPictures/Cover.jpg")) &&
                cover.save(homeFile("Other.jpg")));
    // Written in full into the folder this home was copied from, since removed.
    const qint64 id = testdb::insert(path(data::DatabaseFile::Books), "BOOKS",
                                     {{"TITLE", "Alpha"}, {"FILENAME", home() + "-original/BookPictures/Cover.jpg"}});
    books::frmBooks form;
    form.resize(900, 650);
    form.show();
    ASSERT_TRUE(form.findRecord(id));
    EXPECT_EQ(form.control<QLabel>("lblPictureFile")->text(), homeFile("BookPictures/Cover.jpg"));
    EXPECT_FALSE(form.shownPicture().isDefault) << "the book's own picture, found in this home";

    // The chosen file is given with its full path, but the row must hold it without the home
    // folder in front, so that it still fits after the home is copied elsewhere.
    form.control<QLabel>("lblPictureFile")->setText(homeFile("Other.jpg"));
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(stored(data::DatabaseFile::Books, "SELECT [FILENAME] FROM [BOOKS] WHERE [ID]=?", id).toString(),
              "Other.jpg");
}

TEST_F(BookFormTest, SaveAppliesTheOwnCopyRuleAndKeepsTheRow)
{
    const qint64 ticked = book("Alpha", {}, {}, true);
    const qint64 unticked = book("Beta", {}, {}, false);
    testdb::insert(path(data::DatabaseFile::Books), "BOOKS", {{"TITLE", "Gamma"}}); // HAVECOPY Null: greyed
    books::frmBooks form;
    const QString sql = "SELECT [STORAGEID] FROM [BOOKS] WHERE [ID]=?";

    ASSERT_TRUE(form.findRecord(ticked));
    // Two blanks count as no number, so the ticked row is saved with "N/A".
    form.control<QLineEdit>("txtStorageID")->setText("  ");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(stored(data::DatabaseFile::Books, sql, ticked).toString(), "N/A");
    EXPECT_EQ(data::appGlobals().CurrentRecordID, ticked);

    ASSERT_TRUE(form.findRecord(unticked));
    // Without the tick the typed number is not kept: A12 is stored as an empty text.
    form.control<QLineEdit>("txtStorageID")->setText("A12");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(stored(data::DatabaseFile::Books, sql, unticked).toString(), "");

    // Back on the ticked row, a real number replaces the "N/A" stored before and also stays in the
    // box after the save.
    ASSERT_TRUE(form.findRecord(ticked));
    form.control<QLineEdit>("txtStorageID")->setText("A12");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(stored(data::DatabaseFile::Books, sql, ticked).toString(), "A12");
    EXPECT_EQ(form.control<QLineEdit>("txtStorageID")->text(), "A12");
}

TEST_F(BookFormTest, TreeGroupsAtLoadByButtonAndAfterSavingANewRecord)
{
    // One row has no author and another no category. Each is absent from the tree grouped by the
    // field it lacks: " blank" from the categories and "'Quoted" from the authors. Grouping by
    // initial shows all four.
    book("zebra", "Smith", "Kids' books");
    book("'Quoted", "", "Kids' books");
    book(" blank", "Jones", "");
    book("9 Lives", "Smith", "Crime");
    books::frmBooks form;
    EXPECT_EQ(treeTexts(form), QStringList({"Crime", "9 LIVES", "Kids' books", "'QUOTED", "ZEBRA"}))
        << "categories at load; one with an apostrophe groups";

    QTest::mouseClick(form.control<QPushButton>("cmdAll"), Qt::LeftButton);
    EXPECT_EQ(treeTexts(form), QStringList({"9", "9 LIVES", "Z", "ZEBRA", "#", " BLANK", "'QUOTED"}))
        << "blank and quote initials stand under \"#\" after Z; lower case under its capital";

    QTest::mouseClick(form.control<QPushButton>("cmdAuthor"), Qt::LeftButton);
    EXPECT_EQ(treeTexts(form), QStringList({"Jones", " BLANK", "Smith", "ZEBRA", "9 LIVES"}))
        << "authors' records in table order, showing their titles";

    // The tree is grouped by author at this point, so the head "9" expected first below shows that
    // saving the new record switched the grouping. The new record also becomes the tree's current
    // item.
    form.AddNewRecord();
    EXPECT_TRUE(form.newRecordAdded());
    form.control<QLineEdit>("txtTitle")->setText("Apple");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(stored(data::DatabaseFile::Books, "SELECT [TITLE] FROM [BOOKS] WHERE [ID]=?",
                     data::appGlobals().CurrentRecordID)
                  .toString(),
              "Apple");
    EXPECT_EQ(treeTexts(form).first(), "9") << "a saved new record rebuilds the tree by initial";
    EXPECT_TRUE(treeTexts(form).contains("APPLE"));
    EXPECT_EQ(form.tree()->currentItem()->text(0), "APPLE");
}

// A file made without the indexes that order a book's records gets them at the window's first open, and its records
// and trees stand in the same order with them as the whole-table sort gave without them: ties in the order the
// rows were added, letter case and other alphabets where they were.
TEST_F(BookFormTest, AFileMadeBeforeGetsItsIndexesAndKeepsItsOrder)
{
    const QString file = path(data::DatabaseFile::Books);
    // The rows hold equal titles in the same and in different letter case, an empty title, empty
    // categories and non-Latin letters, which are the cases where an index with another collation
    // or tie order would move a record.
    const std::pair<const char*, const char*> rows[] = {
        {"beta", "Crime"}, {"Alpha", "crime"},  {"BETA", "Kids"},   {"山田", "Kids"}, {"Škoda", ""}, {"beta", "Crime"},
        {"", "Kids"},      {"9 Lives", "Kids"}, {"alpha", "Crime"}, {"Zoo", "Škola"}, {"ALPHA", ""}, {"Beta", "Kids"}};
    for (const auto& [title, category] : rows)
        book(QString::fromUtf8(title), {}, QString::fromUtf8(category));
    const auto engineIndexes = [&] {
        QStringList names;
        for (const QVariantMap& row : testdb::rows(
                 file, "SELECT name FROM sqlite_schema WHERE type = 'index' AND name LIKE 'engine%' ORDER BY name"))
            names << row.first().toString();
        return names;
    };
    // Builds the trees straight from the file, without a form. Each node is written as text|tag,
    // because equal titles such as the two "beta" rows differ only in their tag.
    const auto trees = [&] {
        QStringList out;
        for (const auto& [grouping, field] : {std::pair{common::TreeGrouping::ByCategory, "TITLE"},
                                              std::pair{common::TreeGrouping::ByInitial, "TITLE"}}) {
            for (const common::RecordTreeNode& node :
                 common::BuildRecordTree({file, "BOOKS", field, grouping, "K", true}).nodes)
                out << node.text + u'|' + node.tag;
        }
        return out;
    };
    // Walks the form's navigator from the first record until moveNext fails and collects the keys.
    // An empty book gives an empty list.
    const auto shownOrder = [](RecordBookForm& form) {
        QList<qint64> ids;
        for (bool more = form.navigator().moveFirst(); more; more = form.navigator().moveNext())
            ids << form.navigator().currentKey();
        return ids;
    };
    // The trees and the sorted keys must be taken before the form is built, since building it
    // creates the indexes and there would be nothing left to compare with.
    ASSERT_TRUE(engineIndexes().isEmpty());
    const QStringList treesBefore = trees();
    QList<qint64> sorted;
    for (const QVariantMap& row : testdb::rows(file, "SELECT [ID] FROM [BOOKS] ORDER BY [Title]"))
        sorted << row.first().toLongLong();

    books::frmBooks form;
    EXPECT_EQ(engineIndexes(), QStringList({"engine_BOOKS_CATEGORY_TITLE", "engine_BOOKS_TITLE"}));
    EXPECT_EQ(trees(), treesBefore);
    EXPECT_EQ(shownOrder(form), sorted);
    // The count rules out that both orders agree because the same rows are missing from each: all
    // 12 must be there.
    EXPECT_EQ(sorted.size(), qsizetype(std::size(rows)));
}

TEST_F(BookFormTest, TreeClickWritesTheEditsAndMovesOnlyForARecord)
{
    const qint64 a = book("Alpha", "", "Crime");
    const qint64 b = book("Beta", "", "Crime");
    books::frmBooks form;
    ASSERT_TRUE(form.findRecord(a));
    form.control<QLineEdit>("txtOnLoan")->setText("Sue");
    // The tree reads Crime, Alpha, Beta, so item 0 is the group head and item 2 is Beta's record.
    // An empty record tag is what marks a head.
    QTreeWidgetItem* head = form.tree()->topLevelItem(0);
    ASSERT_TRUE(head->data(0, common::kRecordTagRole).toString().isEmpty());
    // The click on the head still saves the typed loan, although the form stays on the same
    // record.
    form.treeNodeClicked(head);
    EXPECT_EQ(data::appGlobals().CurrentRecordID, a) << "a group head does not move";
    EXPECT_EQ(stored(data::DatabaseFile::Books, "SELECT [ONLOAN] FROM [BOOKS] WHERE [ID]=?", a).toString(), "Sue");
    form.treeNodeClicked(form.tree()->topLevelItem(2));
    EXPECT_EQ(data::appGlobals().CurrentRecordID, b);
}

TEST_F(BookFormTest, NewRecordIsStoredAtOnceWithTheBooksDefaults)
{
    books::frmBooks books;
    books.AddNewRecord();
    EXPECT_TRUE(books.control("cmdDelete")->isEnabled());
    // No Save is called: the row is already in the table, and CurrentRecordID holds its key.
    // COMMENTS is filled in from the start.
    const qint64 id = data::appGlobals().CurrentRecordID;
    const auto row = testdb::rows(path(data::DatabaseFile::Books), "SELECT * FROM [BOOKS] WHERE [ID]=?", {id});
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0]["TITLE"].toString(), "");
    EXPECT_TRUE(row[0]["COMMENTS"].toString().startsWith("If you have the Internet connected"));
    EXPECT_TRUE(row[0]["USERNAME"].isNull()) << "a book stores no user name";

    // Music does store the user's name, taken from the "Ann" that SetUp puts in the globals.
    books::frmMusic music;
    music.AddNewRecord();
    EXPECT_EQ(stored(data::DatabaseFile::Music, "SELECT [UsersName] FROM [MUSIC] WHERE [ID]=?",
                     data::appGlobals().CurrentRecordID)
                  .toString(),
              "Ann");
}

TEST_F(BookFormTest, ABookWhoseFileCannotBeReadSaysSoInsteadOfShowingNoRecords)
{
    const QString movies = path(data::DatabaseFile::Movies);
    {
        // The inner block closes the file, so the bytes are on disk before the form opens it. One
        // repeated byte is no database header, so the open must fail.
        QFile file(movies);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, '\x5a'));
    }
    testsupport::ScriptedAnswers script;
    // The answer is scripted before the form is built, because the message appears during
    // construction.
    script.answer(dialogs::Answer::OK);
    books::frmMovies form;
    EXPECT_TRUE(script.lastMessage().startsWith("The book's file could not be read:"));
    EXPECT_TRUE(script.lastMessage().contains(QDir::toNativeSeparators(movies)));
    EXPECT_EQ(QFile(movies).size(), 8192) << "the file is left as it was";
}

TEST_F(BookFormTest, TooLongTextIsReportedAndTheEditsStay)
{
    const qint64 id = book("Alpha", "Old");
    books::frmBooks form;
    ASSERT_TRUE(form.findRecord(id));
    const QString tooLong(150, u'x'); // AUTHOR holds 100
    form.control<QPlainTextEdit>("txtAuthor")->setPlainText(tooLong);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    // A refused save returns false after its message and leaves both the box and the row as they
    // were. The user can shorten the text and save again, as the last lines do.
    EXPECT_FALSE(form.Save());
    EXPECT_TRUE(script.lastMessage().contains("could not be saved"));
    EXPECT_EQ(form.control<QPlainTextEdit>("txtAuthor")->toPlainText(), tooLong);
    EXPECT_EQ(stored(data::DatabaseFile::Books, "SELECT [AUTHOR] FROM [BOOKS] WHERE [ID]=?", id).toString(), "Old");
    form.control<QPlainTextEdit>("txtAuthor")->setPlainText("New");
    EXPECT_TRUE(form.Save());
}

TEST_F(BookFormTest, DeletingTheLastRowEmptiesTheBook)
{
    book("Alpha", "", "Crime");
    books::frmBooks form;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    // No findRecord is needed: the form already stands on the only row, as the title quoted in the
    // question shows. With no row left, saving and deleting are disabled and the tree is empty,
    // without even the Crime head.
    form.Delete();
    EXPECT_EQ(script.calls().at(0).text, "Do you want to Delete this Record ?\n\n\"Alpha\"");
    EXPECT_EQ(script.calls().at(0).title, "Question?");
    EXPECT_FALSE(form.control("cmdUpdate")->isEnabled());
    EXPECT_FALSE(form.control("cmdDelete")->isEnabled());
    EXPECT_EQ(form.tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(testdb::rows(path(data::DatabaseFile::Books), "SELECT [ID] FROM [BOOKS]").isEmpty());
}

TEST_F(BookFormTest, SeenAndOwnCopyFollowTheShownRowAndTheTick)
{
    const QString movies = path(data::DatabaseFile::Movies);
    const qint64 seen = testdb::insert(movies, "MOVIES", {{"TITLE", "A"}, {"SEEN", true}, {"HAVECOPY", true}});
    const qint64 unseen = testdb::insert(movies, "MOVIES", {{"TITLE", "B"}, {"SEEN", false}, {"HAVECOPY", false}});
    books::frmMovies form;
    form.show();
    // isVisible() is true only if all parents are visible too, so the form is shown and the panel
    // holding these controls brought forward before anything is checked.
    form.ShowInfo(4);
    const auto visible = [&](const char* name) { return form.control(name)->isVisible(); };
    ASSERT_TRUE(form.findRecord(seen));
    EXPECT_TRUE(visible("cboRating"));
    EXPECT_TRUE(visible("txtStorageID"));
    ASSERT_TRUE(form.findRecord(unseen));
    EXPECT_FALSE(visible("cboRating"));
    EXPECT_FALSE(visible("Label1(5)"));
    EXPECT_FALSE(visible("lblLibrary"));
    form.control<QCheckBox>("chkSeen")->setCheckState(Qt::Checked);
    EXPECT_TRUE(visible("cboRating")) << "ticking shows at once";

    books::frmBooks books; // the books' storage number follows the row as well
    // This form is never shown, so isVisible() would be false in any case. isHidden() tells
    // whether the control itself was hidden.
    EXPECT_EQ(books.control("txtStorageID")->isHidden(), true);
}

TEST_F(BookFormTest, ListsOfferNewValuesAfterSave)
{
    const qint64 id = book("Alpha", "", "Crime");
    books::frmBooks form;
    auto* category = form.control<QComboBox>("cboCategory");
    // The list is reached before its entries are counted, here and again after the save.
    testsupport::reachList(category);
    EXPECT_EQ(category->count(), 1);
    ASSERT_TRUE(form.findRecord(id));
    // The table has one row, so the save exchanges its only category: the count stays 1 while the
    // entry changes from Crime to Travel.
    category->setEditText("Travel");
    ASSERT_TRUE(form.Save());
    testsupport::reachList(category);
    EXPECT_EQ(category->count(), 1) << "the old category is gone from the table";
    EXPECT_EQ(category->itemText(0), "Travel");
    EXPECT_EQ(category->currentText(), "Travel");
}

TEST_F(BookFormTest, TracksFollowTheShownRecordAndGoWithIt)
{
    const QString music = path(data::DatabaseFile::Music);
    const qint64 a = testdb::insert(music, "MUSIC", {{"TITLE", "A"}});
    const qint64 b = testdb::insert(music, "MUSIC", {{"TITLE", "B"}});
    testdb::insert(music, "Tracks", {{"ID", a}, {"TRACK", "a1"}});
    testdb::insert(music, "Tracks", {{"ID", a}, {"TRACK", "a2"}});
    testdb::insert(music, "Tracks", {{"ID", b}, {"TRACK", "b1"}});
    books::frmMusic form;
    auto* grid = form.control<common::DataGrid>("grdTracks");
    common::RecordsetModel& tracks = grid->model();
    const auto texts = [&] {
        QStringList out;
        for (int r = 0; r < tracks.recordCount(); ++r)
            out << tracks.value(r, "TRACK").toString();
        return out;
    };
    ASSERT_TRUE(form.findRecord(a));
    EXPECT_EQ(texts(), QStringList({"a1", "a2"}));
    // Rows count from 0, so row 1 is "a2".
    ASSERT_TRUE(tracks.writeCell(1, 1, "a2 (live)").ok());
    // Writing to the row just past the last one adds a track. The grid supplies the owner's ID
    // itself, as the query below finds three tracks under a.
    ASSERT_TRUE(tracks.writeCell(tracks.recordCount(), 1, "a3").ok()) << "the add row";
    EXPECT_EQ(testdb::rows(music, "SELECT [TRACK] FROM [Tracks] WHERE [ID]=? ORDER BY [TRACK]", {a}).size(), 3);
    // Tracks of one record share its ID, so an update that picked its row by ID alone would have
    // renamed "a1" as well.
    EXPECT_EQ(
        stored(data::DatabaseFile::Music, "SELECT [TRACK] FROM [Tracks] WHERE [ID]=? AND [TRACK]='a1'", a).toString(),
        "a1")
        << "changing one track leaves its record's others";

    ASSERT_TRUE(form.findRecord(b));
    EXPECT_EQ(texts(), QStringList({"b1"}));

    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    // The form has moved to b in between, so it must return to a before deleting. The delete takes
    // a's tracks with it and leaves b's track alone.
    ASSERT_TRUE(form.findRecord(a));
    form.Delete();
    EXPECT_TRUE(testdb::rows(music, "SELECT [TRACK] FROM [Tracks] WHERE [ID]=?", {a}).isEmpty());
    EXPECT_EQ(testdb::rows(music, "SELECT [TRACK] FROM [Tracks] WHERE [ID]=?", {b}).size(), 1);
}

TEST_F(BookFormTest, NoTrackCanBeTypedWithoutARecord)
{
    books::frmMusic form;
    const auto* grid = form.control<common::DataGrid>("grdTracks");
    // A track is stored under its record's ID, and an empty book has none to give, so the grid is
    // disabled and its model offers no add row.
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_FALSE(grid->model().allowAddNew());
}

TEST_F(BookFormTest, KeyFiltersTurnApostrophesAndDropEnter)
{
    books::frmMusic form;
    form.AddNewRecord();
    form.show();
    // The panel with these two boxes is brought forward before keys are sent to them.
    form.ShowInfo(1);
    // The filters differ by control: the artist's box turns an apostrophe into a backtick, while
    // the distributor's box keeps the apostrophe and ignores Return, although it is a multi-line
    // editor.
    QTest::keyClicks(form.control("txtArtist"), "O'Brien");
    EXPECT_EQ(form.control<QLineEdit>("txtArtist")->text(), "O`Brien");
    auto* distributor = form.control<QPlainTextEdit>("txtDistributor");
    QTest::keyClicks(distributor, "It's");
    QTest::keyClick(distributor, Qt::Key_Return);
    EXPECT_EQ(distributor->toPlainText(), "It's");
}

TEST_F(BookFormTest, MoviesNavigatorHandsTheFocusToTheTree)
{
    testdb::insert(path(data::DatabaseFile::Movies), "MOVIES", {{"TITLE", "A"}});
    const qint64 b = testdb::insert(path(data::DatabaseFile::Movies), "MOVIES", {{"TITLE", "B"}});
    books::frmMovies form;
    form.show();
    // The focus starts on the title, so finding it on the tree afterwards proves that the
    // navigator moved it.
    form.control("txtTitle")->setFocus();
    auto* next = form.findChild<QWidget*>("dtaMoviesDataNext");
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    // Pending events are run before the focus is read. The form's own focusWidget() is used, which
    // does not need the window to be the active one.
    QCoreApplication::processEvents();
    EXPECT_EQ(data::appGlobals().CurrentRecordID, b);
    EXPECT_EQ(form.focusWidget(), form.tree());
}

TEST_F(BookFormTest, ViewWritesThePageOfTheShownBoxesAndOpensIt)
{
    const qint64 id = book("Alpha", "Ann\r\nBob", "Crime");
    books::frmBooks form;
    ASSERT_TRUE(form.findRecord(id));
    // The page is made from the boxes and not from the table, so the unsaved title must appear in
    // it, with & written as &amp;. The author's two lines become two separate address lines.
    form.control<QLineEdit>("txtTitle")->setText("Alpha & Omega"); // not saved yet
    testsupport::LaunchRecorder browser;
    ASSERT_TRUE(form.ViewPage());
    ASSERT_EQ(browser.opened(), QStringList({homeFile("Book.HTML")}));
    const QByteArray page = readHomeFile("Book.HTML");
    EXPECT_TRUE(page.contains("\r\nAlpha &amp; Omega\r\n"));
    EXPECT_TRUE(page.contains(" - Ann</address> <address>\r\n"));
    EXPECT_TRUE(page.contains(" - Bob</address> <address>\r\n"));
    EXPECT_FALSE(page.contains("<img")) << "a default picture is left off";
}

TEST_F(BookFormTest, APageThatCannotBeWrittenIsReported)
{
    book("Alpha");
    books::frmBooks form;
    ASSERT_TRUE(QDir(home()).mkdir("Book.HTML")); // a folder stands where the page goes
    testsupport::LaunchRecorder browser;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    EXPECT_FALSE(form.ViewPage());
    EXPECT_TRUE(script.lastMessage().contains("Book.HTML"));
    // The browser must not be started for a page that was not written.
    EXPECT_TRUE(browser.opened().isEmpty());
}

TEST_F(BookFormTest, APageNoProgramOpensIsReportedWithItsPath)
{
    book("Alpha");
    books::frmBooks form;
    testsupport::LaunchRecorder browser;
    // The page is written before the launch is tried, so it stays on disk when the launch fails,
    // and the message gives its path.
    browser.setSucceeds(false);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    EXPECT_FALSE(form.ViewPage());
    EXPECT_EQ(script.lastMessage(),
              "The page was saved as " + homeFile("Book.HTML") + " but no program is set up to open it.");
    EXPECT_TRUE(readHomeFile("Book.HTML").contains("Alpha"));
}

TEST_F(BookFormTest, ChosenColourIsStoredAsItsNumberAndReadAtTheNextLoad)
{
    {
        books::frmMovies form;
        testsupport::ScriptedAnswers script;
        script.colour(QColor(0x10, 0x20, 0x30));
        // The form lives only in this block, so it is gone before the ini file is read.
        form.chooseColour();
    }
    const QString ini = QString::fromUtf8(readHomeFile("zeltoreminder.ini"));
    // The number has red in the lowest byte: 0x10, 0x20, 0x30 becomes 0x302010. arg() writes it in
    // decimal, so the file holds MovieBackColour=3153936.
    EXPECT_TRUE(ini.contains(QStringLiteral("MovieBackColour=%1").arg(0x302010))) << ini.toStdString();
    // A new form has to take the colour from the ini file.
    books::frmMovies again;
    EXPECT_EQ(again.palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
}

TEST_F(BookFormTest, ClosingWritesTheEditsAndLeavesTheShownRecord)
{
    const qint64 a = book("Alpha");
    const qint64 b = book("Beta");
    auto form = std::make_unique<books::frmBooks>();
    // The second record is used so that staying on it can be told apart from falling back to the
    // first.
    ASSERT_TRUE(form->findRecord(b));
    form->control<QLineEdit>("txtOnLoan")->setText("Tim");
    // Save is never called here: closing the window writes the typed loan itself.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(data::appGlobals().CurrentRecordID, b);
    EXPECT_EQ(stored(data::DatabaseFile::Books, "SELECT [ONLOAN] FROM [BOOKS] WHERE [ID]=?", b).toString(), "Tim");
    EXPECT_NE(a, b);
}

// A logout or shutdown (SIGTERM) ends the program as ✕ would end its windows: the modal one open keeps its edits.
TEST_F(BookFormTest, EndedByTheSystemAWindowKeepsWhatWasTyped)
{
    const qint64 b = book("Beta");
    books::frmBooks form;
    ASSERT_TRUE(form.findRecord(b));
    form.control<QLineEdit>("txtOnLoan")->setText("Tim");
    // The watch must exist before the signal is raised, since SIGTERM would otherwise end the test
    // process.
    const platform::TerminateWatch watch;
    bool shown = false;
    // The timer fires once the application's event loop runs. The signal is raised first and the
    // form then opens its own nested loop, so the ending is handled while a modal window is up and
    // has to close it. The flag proves that this code was reached.
    QTimer::singleShot(0, &form, [&] {
        ASSERT_EQ(::raise(SIGTERM), 0);
        shown = true;
        form.exec();
    });
    // This returns only when the ending has left the form's loop and the application's loop as
    // well.
    QApplication::exec();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(stored(data::DatabaseFile::Books, "SELECT [ONLOAN] FROM [BOOKS] WHERE [ID]=?", b).toString(), "Tim");
}

} // namespace

namespace {

TEST_F(BookFormTest, MusicOpenedOnANewRecordShowsItsTreeAndEverySaveUpdatesIt)
{
    const QString music = path(data::DatabaseFile::Music);
    testdb::insert(music, "MUSIC", {{"TITLE", "Blue"}, {"CATEGORY", "Jazz"}});
    // The openers go into a registry shared by the whole process, so the test takes them out again
    // at its end.
    books::registerBookForms();
    QStringList atOpen;
    QStringList afterSave;
    QStringList afterEdit;
    common::RecordFormContext context;
    // The opener calls showModal in place of running the dialog, with the form already on its
    // record. All the typing and saving therefore happens inside the callback, which must close
    // the form before it returns.
    context.showModal = [&](QDialog& dialog) {
        auto& form = static_cast<RecordBookForm&>(dialog);
        atOpen = treeTexts(form);
        form.control<QLineEdit>("txtTitle")->setText("Abbey");
        (void)form.Save();
        afterSave = treeTexts(form);
        form.control<QLineEdit>("txtTitle")->setText("Zoo");
        (void)form.Save();
        afterEdit = treeTexts(form);
        form.close();
    };
    // Id 0 asks the opener for a new record; what comes back is the key of the record last shown.
    EXPECT_GT((*common::RecordForms::instance().registered("U"))(context, 0), 0);
    EXPECT_EQ(atOpen, QStringList({"Jazz", "BLUE"})) << "the book's records, as at a plain open";
    EXPECT_TRUE(afterSave.contains("ABBEY")) << afterSave.join(u',').toStdString();
    // The second save is of a record that is no longer new, and the tree must still follow: ZOO
    // takes the place of ABBEY.
    EXPECT_TRUE(afterEdit.contains("ZOO")) << afterEdit.join(u',').toStdString();
    EXPECT_FALSE(afterEdit.contains("ABBEY")) << afterEdit.join(u',').toStdString();

    // New, then Escape: the blank record goes and no other is handed back for the opener's list to jump to.
    context.showModal = [](QDialog& dialog) { dialog.reject(); };
    EXPECT_EQ((*common::RecordForms::instance().registered("U"))(context, 0), 0);
    // Blue and the record renamed to Zoo remain, so the rejected blank record has left no row
    // behind.
    EXPECT_EQ(testdb::rows(music, "SELECT [ID] FROM [MUSIC]").size(), 2);
    for (const char* code : {"K", "V", "U"})
        common::RecordForms::instance().unregisterForm(code);
}

TEST_F(BookFormTest, RegisteredOpenersStandOnTheRecordOrAddOneAndHandBackTheLastShown)
{
    const qint64 a = book("Alpha");
    books::registerBookForms();
    const common::RecordFormOpener* open = common::RecordForms::instance().registered("K");
    ASSERT_NE(open, nullptr);
    EXPECT_NE(common::RecordForms::instance().registered("V"), nullptr);
    EXPECT_NE(common::RecordForms::instance().registered("U"), nullptr);

    QString shownTitle;
    common::RecordFormContext context;
    // The callback notes the title it is shown, types a loan and closes without saving, which
    // leaves the writing to the close.
    context.showModal = [&](QDialog& form) {
        shownTitle = form.findChild<QLineEdit*>("txtTitle")->text();
        form.findChild<QLineEdit*>("txtOnLoan")->setText("Max");
        form.close();
    };
    EXPECT_EQ((*open)(context, a), a);
    EXPECT_EQ(shownTitle, "Alpha");
    EXPECT_EQ(stored(data::DatabaseFile::Books, "SELECT [ONLOAN] FROM [BOOKS] WHERE [ID]=?", a).toString(), "Max");

    // Id 0 adds a record. The empty title shows that the form stood on the new row and not on
    // Alpha.
    const qint64 added = (*open)(context, 0);
    EXPECT_GT(added, a) << "a blank record was added and shown";
    EXPECT_EQ(shownTitle, "");
    for (const char* code : {"K", "V", "U"})
        common::RecordForms::instance().unregisterForm(code);
}

} // namespace

namespace {

// Fixture for checks that loop over all book definitions; it makes the databases that the loop
// then opens through the globals.
class EveryBookClosingTest : public testdb::DatabaseHomeTest
{
protected:
    void SetUp() override
    {
        DatabaseHomeTest::SetUp();
        makeAllDatabases(true);
    }
};

// Every book's window that writes its record as it closes asks before a refused write (here the file refuses every
// change of the row, as a value the field cannot take would) costs the edits: No keeps the window with every edit,
// Yes closes and writes nothing of them.
TEST_F(EveryBookClosingTest, ARefusedWriteAsksBeforeTheWindowClosesAndNoKeepsTheEdits)
{
    for (const books::BookDef* def : books::bookDefs()) {
        SCOPED_TRACE(def->formName.toStdString());
        const QString path = data::appGlobals().databasePath(def->file);
        const QString connect = data::databaseFileSpec(def->file).connect;
        // The file is opened with the connect string of its specification, and the same string is
        // used for the snapshots below.
        auto db = dao::Engine::instance().openDatabase(path, dao::OpenOptions{.connect = connect});
        ASSERT_TRUE(db.ok());
        // DEFAULT VALUES makes a row without naming a column, so the same statement serves the
        // different tables.
        ASSERT_TRUE(db->execute("INSERT INTO [" + def->table + "] DEFAULT VALUES"));
        const qint64 id = db->lastInsertRowId();
        // The trigger is created after the insert and aborts updates of this table, while reading
        // still works. SQLite trigger names are unique within a file, so two definitions sharing
        // one file would fail at this assert.
        ASSERT_TRUE(db->execute("CREATE TRIGGER [refuse] BEFORE UPDATE ON [" + def->table +
                                "] BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The row is kept as it was before the form touches it, for the comparison at the end.
        const QList<QVariantMap> before = testdb::rows(path, "SELECT * FROM [" + def->table + "]", {}, connect);
        RecordBookForm form(*def);
        form.show();
        ASSERT_TRUE(form.findRecord(id));
        // The first bound text box the user can type into.
        QLineEdit* box = nullptr;
        for (const books::ControlDef& c : def->controls) {
            auto* edit = qobject_cast<QLineEdit*>(form.control(c.name));
            const common::FieldBinder* binder = edit ? common::FieldBinder::of(edit) : nullptr;
            // The box must be bound to a field, otherwise its text would not be part of the record
            // and closing would have nothing to write. It must also be enabled and not read-only,
            // and have no entry in the binder.
            if (binder && !binder->fieldOf(edit).isEmpty() && edit->isEnabled() && !edit->isReadOnly() &&
                !binder->entryOf(edit)) {
                box = edit;
                break;
            }
        }
        ASSERT_TRUE(box) << "a book without a text box";
        box->setText(QStringLiteral("typed"));
        {
            testsupport::ScriptedAnswers script;
            // The book tells the refusal, then asks.
            script.answer(dialogs::Answer::OK).answer(dialogs::Answer::No);
            form.reject();
            EXPECT_TRUE(script.lastMessage().contains("Close anyway? Your changes to this record will be lost."))
                << script.lastMessage().toStdString();
        }
        EXPECT_TRUE(form.isVisible()) << "No keeps the window";
        EXPECT_EQ(box->text(), "typed");
        {
            // The edits are still unsaved, so the second attempt brings both dialogs up again and
            // needs its own pair of answers.
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::OK).answer(dialogs::Answer::Yes);
            form.reject();
        }
        EXPECT_FALSE(form.isVisible()) << "Yes closes";
        EXPECT_EQ(testdb::rows(path, "SELECT * FROM [" + def->table + "]", {}, connect), before)
            << "and writes nothing of the edits";
    }
}

} // namespace
