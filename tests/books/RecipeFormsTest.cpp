/*
 * Drives the recipe and profile windows against real database files in a temporary home, and
 * checks both what the controls show and what the tables hold. The shared fixture makes fresh
 * databases and points the application's globals at them before a form is built, since the forms
 * find their files and settings through those globals. Questions a form would ask are answered
 * from a script queued beforehand, in the order the form asks them. Results are then read straight
 * from the files, so a value shown but not stored is caught.
 */
#include "books/frmProfile.h"
#include "books/frmRecipes.h"
#include "common/DataGrid.h"
#include "common/RecordTreeView.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Dao.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class RecipeFormsTest : public testsupport::TempHomeTest
{
protected:
    // The base class comes first because homeFile() needs the temporary home. The globals are
    // copied before the first change, so TearDown can put back exactly what was there.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        m_saved = g;
        g.IniPath = homeFile("zeltoreminder.ini");
        g.UserName = "Ann";
        for (const auto file : {data::DatabaseFile::Recipe, data::DatabaseFile::Main}) {
            // The file is named after the enum's number, which keeps the two databases apart
            // without a table of names.
            const QString path = homeFile(QString::number(int(file)) + ".MDB");
            ASSERT_TRUE(testdb::makeDatabase(path, file));
            // databasePath() gives a reference into the globals, so this assignment is what makes
            // the forms open the new file.
            g.databasePath(file) = path;
        }
        g.DataPath = g.databasePath(data::DatabaseFile::Main);
    }
    void TearDown() override
    {
        // The globals are put back before the base class ends its part, so that they no longer
        // name paths in the temporary home.
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }
    static QString path(data::DatabaseFile file) { return data::appGlobals().databasePath(file); }
    // Reads the top level only. Letter headings and names both sit there, so a list such as "H",
    // "Harrow, Tessa" shows the grouping as well as the order.
    static QStringList treeTexts(const books::RecordBookForm& form)
    {
        QStringList out;
        for (int i = 0; i < form.tree()->topLevelItemCount(); ++i)
            out << form.tree()->topLevelItem(i)->text(0);
        return out;
    }
    // The rows of a query, each its values in the order of the fields named by the SELECT.
    static QList<QVariantList> rows(data::DatabaseFile file, const QString& sql, const QVariantList& params = {})
    {
        // Cuts the field list out of the SQL: mid(7) skips "SELECT ", so "SELECT [ITEM],[NUMBER]
        // FROM ..." leaves ITEM and NUMBER. The text must therefore start with exactly that word
        // and blank, have " FROM " in capitals, and name plain fields without commas inside them.
        const QString select = sql.section(QStringLiteral(" FROM "), 0, 0).mid(7);
        QStringList fields;
        for (const QString& f : select.split(u','))
            fields << f.trimmed().remove(u'[').remove(u']').toUpper();
        QList<QVariantList> out;
        for (const QVariantMap& row : testdb::rows(path(file), sql, params)) {
            QVariantList values;
            // The row is a map sorted by name, so the values are picked out one by one to restore
            // the SELECT's order. A name the row lacks gives an invalid QVariant and not an error.
            for (const QString& f : fields)
                values << row.value(f);
            out << values;
        }
        return out;
    }

    // A whole copy of the globals, so a test may change any field without restoring it itself.
    data::AppGlobals m_saved;
};

TEST_F(RecipeFormsTest, IngredientLinesBelongToTheShownRecipeAndGoOnTheShoppingList)
{
    // A second recipe with a line of its own, which must not turn up among the new recipe's lines
    // further down.
    const qint64 other = testdb::insert(path(data::DatabaseFile::Recipe), "RECIPE", {{"TITLE", "Soup"}});
    testdb::insert(path(data::DatabaseFile::Recipe), "Ingredients", {{"ID", other}, {"INGREDIENT", "leek"}});
    // Stored in capitals, not picked and with a number other than 1, so that the test can tell an
    // updated line from a newly added one.
    testdb::insert(path(data::DatabaseFile::Main), "SHOPPING", {{"ITEM", "EGGS"}, {"NUMBER", 6}, {"PICK", false}});
    books::frmRecipes form;
    form.AddNewRecord();
    const qint64 id = form.navigator().currentKey();
    // value(0) gives an empty list when no row is found, so a missing record fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(rows(data::DatabaseFile::Recipe, "SELECT [UsersName] FROM [RECIPE] WHERE [ID]=?", {id}).value(0),
              QVariantList{"Ann"})
        << "stored at once, with the user";
    common::DataGrid& grid = form.ingredients();
    // Writing to the row after the last one starts a new line. Column 3 is the ingredient, so the
    // third write, which goes to column 1, leaves a line whose ingredient is null.
    ASSERT_TRUE(grid.model().writeCell(0, 3, QStringLiteral("eggs")).ok());
    ASSERT_TRUE(grid.model().writeCell(1, 3, QStringLiteral("Baker's flour")).ok());
    ASSERT_TRUE(grid.model().writeCell(2, 1, QStringLiteral("1")).ok());
    EXPECT_EQ(
        rows(data::DatabaseFile::Recipe, "SELECT [INGREDIENT] FROM [Ingredients] WHERE [ID]=? ORDER BY rowid", {id}),
        (QList<QVariantList>{{"eggs"}, {"Baker's flour"}, {QVariant()}}))
        << "each line carries the new recipe's ID";

    {
        testsupport::ScriptedAnswers script;
        // Three answers for four calls: they are used up in order, and the last call must not need
        // one.
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes).answer(dialogs::Answer::No);
        form.offerIngredient(0); // listed in another case: picked, its number kept
        form.offerIngredient(1); // new, with an apostrophe
        form.offerIngredient(0); // No
        form.offerIngredient(2); // blank ingredient: asks nothing
        // Index 1 is the second question, the one for the flour. The apostrophe has to appear
        // unchanged in it.
        EXPECT_EQ(script.calls().at(1).text,
                  QStringLiteral("Do you wish to place this Ingredient \r\n\r\nBaker's flour\r\n\r\ninto the Shopping "
                                 "List?"));
    }
    // "eggs" found the line "EGGS" and only set its pick, leaving the 6. The flour was added with
    // the number 1. Two rows in all means that neither the refusal nor the blank line added
    // anything.
    EXPECT_EQ(rows(data::DatabaseFile::Main, "SELECT [ITEM],[NUMBER],[PICK] FROM [SHOPPING] ORDER BY [ID]"),
              (QList<QVariantList>{{"EGGS", 6, true}, {"Baker's flour", 1, true}}));
}

TEST_F(RecipeFormsTest, TypedApostrophesAndEnterAreFiltered)
{
    testdb::insert(path(data::DatabaseFile::Recipe), "RECIPE", {{"TITLE", "Soup"}});
    books::frmRecipes recipes;
    struct Case
    {
        const char* control;
        const char* typed;
        const char* shown;
    };
    // Reads either kind of control, since the cases below mix combo boxes and plain line edits.
    const auto text = [](QWidget* w) {
        if (auto* box = qobject_cast<QComboBox*>(w))
            return box->currentText();
        return qobject_cast<QLineEdit*>(w)->text();
    };
    // In the title and the category a typed apostrophe turns into a backtick, and Enter leaves no
    // trace in the title. The source keeps its apostrophe.
    for (const Case c : {Case{"txtTitle", "Gran's\npie", "Gran`spie"}, Case{"cboCategory", "Kids' tea", "Kids` tea"},
                         Case{"cboSource", "Jo's", "Jo's"}}) {
        QWidget* w = recipes.control(QLatin1String(c.control));
        // For a combo box the keys must go to its inner line edit, which is where typed text
        // arrives.
        auto* typedInto =
            qobject_cast<QComboBox*>(w) ? qobject_cast<QComboBox*>(w)->lineEdit() : qobject_cast<QLineEdit*>(w);
        typedInto->clear();
        typedInto->setFocus();
        // The line break is taken out of the typed text and sent as a Return key after it.
        // "Gran's\npie" is therefore typed as "Gran'spie" followed by Return.
        QTest::keyClicks(typedInto, QString::fromUtf8(c.typed).replace(u'\n', QString()));
        if (QByteArray(c.typed).contains('\n'))
            QTest::keyClick(typedInto, Qt::Key_Return);
        EXPECT_EQ(text(w), QLatin1String(c.shown)) << c.control;
    }
    books::frmProfile profile;
    for (const char* name : {"txtSurname", "txtNames"}) {
        auto* box = profile.control<QLineEdit>(QLatin1String(name));
        box->setFocus();
        QTest::keyClicks(box, "O'Hara");
        EXPECT_EQ(box->text(), "O`Hara") << name;
    }
    auto* category = profile.control<QComboBox>("cboCategory");
    {
        // Each key past the field's size is said, not dropped without a word.
        testsupport::ScriptedAnswers script;
        // 60 keys against a limit of 50 leave 10 refused ones. Each brings up its own message, so
        // ten answers are queued.
        for (int i = 0; i < 10; ++i)
            script.answer(dialogs::Answer::OK);
        QTest::keyClicks(category->lineEdit(), QString(60, u'x'));
        EXPECT_EQ(script.lastMessage(), "The box \"Category\" is too small for the data you tried to add. It holds at "
                                        "most 50 characters.");
    }
    EXPECT_EQ(category->currentText().size(), 50);
}

TEST_F(RecipeFormsTest, ColumnWidthsComeFromTheSettingsAboveTheirLeast)
{
    QFile ini(data::appGlobals().IniPath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Written before the form exists, so the values are there whenever it reads them. Columns 2
    // and 5 are left out on purpose to show what a missing entry gives.
    ini.write("[Settings]\r\nINGREDCOL1WIDTH=100\r\nINGREDCOL4WIDTH=1500\r\n");
    ini.close();
    books::frmRecipes form;
    form.resize(1200, 800);
    common::DataGrid& grid = form.ingredients();
    // Widths are whole pixels on the screen: within a pixel of the twips asked for.
    EXPECT_NEAR(grid.columnWidthTwips(1), 600, 15) << "under the least";
    EXPECT_NEAR(grid.columnWidthTwips(2), 950, 15) << "missing";
    EXPECT_NEAR(grid.columnWidthTwips(4), 1500, 15) << "larger stays";
    EXPECT_NEAR(grid.columnWidthTwips(5), 425, 15);
    const int gridWidth = static_cast<int>(form.rects().get("grdIngredients").width);
    // The ingredient column gets what is left of the grid's width once the other four columns and
    // a further 600 twips are taken off.
    EXPECT_NEAR(grid.columnWidthTwips(3), gridWidth - 600 - 950 - 1500 - 425 - 600, 20);
    // A dragged column gives its width to the ingredient column at once.
    const int before = grid.columnWidthTwips(3);
    // From 1500 to 1800 is 300 more, which the ingredient column must lose so that the total stays
    // the same.
    grid.setColumnWidthTwips(4, 1800);
    EXPECT_NEAR(grid.columnWidthTwips(3), before - 300, 20);
    form.SaveGridSettings();
    QFile stored(data::appGlobals().IniPath);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // Compared with the width the grid reports and not with 1800, because rounding to whole pixels
    // may have moved it by a few twips.
    EXPECT_TRUE(stored.readAll().contains("INGREDCOL4WIDTH=" + QByteArray::number(grid.columnWidthTwips(4))));
}

TEST_F(RecipeFormsTest, ProfileExampleTreeAndPictureSetsRenumbered)
{
    // Pictures the example and the sets show.
    for (const char* name : {"ProfileExample.jpg", "p1.jpg", "p2.jpg", "p3.jpg"}) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(homeFile(name)));
    }
    books::frmProfile form;
    {
        testsupport::ScriptedAnswers script;
        // Yes to the question on a new record fills in the example profile. The No further down
        // gives an empty one.
        script.answer(dialogs::Answer::Yes);
        form.AddNewRecord();
    }
    const qint64 id = form.navigator().currentKey();
    EXPECT_EQ(
        rows(data::DatabaseFile::Main, "SELECT [SURNAME],[CATEGORY],[FILENAME] FROM [PROFILE] WHERE [ID]=?", {id}),
        (QList<QVariantList>{{"Harrow", "UNCATEGORIZED", "ProfileExample.jpg"}}))
        << "the example is saved at once";
    // A heading with the first letter comes before the name, which is shown as surname, comma,
    // given names.
    EXPECT_EQ(treeTexts(form), (QStringList{"H", "Harrow, Tessa"}));

    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        form.AddNewRecord();
    }
    EXPECT_TRUE(form.control<QTextEdit>("txtNotes")->toPlainText().startsWith("Born:\n\nSpouse:"));
    // setText() sends no key events, so the apostrophe stays, unlike one typed in the box. The
    // small "d" must still be filed under the heading "D", and without given names no comma
    // follows.
    form.control<QLineEdit>("txtSurname")->setText("d'Arcy");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(treeTexts(form), (QStringList{"D", "d'Arcy", "H", "Harrow, Tessa"}));
    form.control<QPushButton>("cmdCategory")->click();
    // Only a difference is checked here. The point is that the tree has left the surname order, so
    // that the Save after it has something to restore.
    EXPECT_NE(treeTexts(form), (QStringList{"D", "d'Arcy", "H", "Harrow, Tessa"}));
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(treeTexts(form), (QStringList{"D", "d'Arcy", "H", "Harrow, Tessa"})) << "a Save shows them by surname";

    // Goes back to the example by its key, because the current record is now d'Arcy.
    ASSERT_TRUE(form.findRecord(id));
    form.ShowInfo(3);
    // On this page the New button serves the picture sets, which its changed caption shows. The
    // click below therefore adds a set and not a profile.
    EXPECT_EQ(form.control<QPushButton>("cmdNew")->text(), "Pics");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        QTest::mouseClick(form.control<QPushButton>("cmdNew"), Qt::LeftButton);
    }
    ASSERT_EQ(form.pictureSets().recordCount(), 1);
    const char* files[] = {"p1.jpg", "p2.jpg", "p3.jpg"};
    // The numbers give the wanted places: p1 goes third, p2 first and p3 second, so the order
    // after saving is p2, p3, p1.
    const char* numbers[] = {"3", "1", "2"};
    for (int i = 0; i < 3; ++i) {
        form.control<QLabel>(QStringLiteral("lblOtherPicture(%1)").arg(i))->setText(homeFile(files[i]));
        auto* number = form.control<QLineEdit>(QStringLiteral("txtPicNum(%1)").arg(i));
        number->setFocus();
        // Selecting the old number first makes the typed digit replace it instead of being added
        // to it.
        number->selectAll();
        QTest::keyClicks(number, numbers[i]);
    }
    // Typing the numbers only marks the set for sorting. The Save that follows does the
    // reordering.
    ASSERT_TRUE(form.pictureSetPanel().resortMarked());
    ASSERT_TRUE(form.Save());
    // The files have moved into the new order and the numbers run from 1 to 6 again, covering the
    // places without a picture too. Files in the home folder are stored by bare name, although the
    // labels held full paths.
    EXPECT_EQ(
        rows(data::DatabaseFile::Main,
             "SELECT [PICFILE1],[PICFILE2],[PICFILE3],[PIC1SORTNUM],[PIC6SORTNUM] FROM [PROFILEDATA] WHERE [ID]=?",
             {id}),
        (QList<QVariantList>{{"p2.jpg", "p3.jpg", "p1.jpg", 1.0, 6.0}}));
    EXPECT_EQ(form.control<QLabel>("lblOtherPicture(0)")->text(), homeFile("p2.jpg")) << "shown in the new order";

    // The page lists the set's pictures; Delete takes the sets with the profile.
    testsupport::LaunchRecorder launched;
    ASSERT_TRUE(form.ViewPage());
    QFile page(homeFile("PROFILE.HTML"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The marker is counted once for each picture of the set, hence 3.
    EXPECT_EQ(page.readAll().count("align='center'></ADDRESS>"), 3);
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        form.Delete();
    }
    // The rows are looked up by the profile's ID, so a set left behind without its profile would
    // show here.
    EXPECT_TRUE(rows(data::DatabaseFile::Main, "SELECT [ID] FROM [PROFILEDATA] WHERE [ID]=?", {id}).isEmpty());
}

} // namespace

namespace {

TEST_F(RecipeFormsTest, ProfileDeleteTakesItsPictureSetsWithTheRowOrNeither)
{
    const QString zelto = path(data::DatabaseFile::Main);
    const qint64 kept = testdb::insert(zelto, "PROFILE", {{"SURNAME", "Adams"}});
    const qint64 gone = testdb::insert(zelto, "PROFILE", {{"SURNAME", "Baker"}});
    // Two sets for each profile, so that deleting only the shown or the first set would be
    // noticed.
    for (const qint64 id : {kept, gone}) {
        testdb::insert(zelto, "PROFILEDATA", {{"ID", id}, {"PICFILE1", "one.jpg"}});
        testdb::insert(zelto, "PROFILEDATA", {{"ID", id}, {"PICFILE1", "two.jpg"}});
    }
    // Counts the rows of a table that carry the given ID. PROFILEDATA uses the profile's ID as its
    // own link, so one query serves both tables.
    const auto count = [this](const char* table, qint64 id) {
        return rows(data::DatabaseFile::Main, QStringLiteral("SELECT [ID] FROM [%1] WHERE [ID]=?").arg(table), {id})
            .size();
    };
    books::frmProfile form;
    ASSERT_TRUE(form.findRecord(kept));
    {
        // The file refuses to delete that profile's row (as a locked row would): its sets stay with it.
        auto db = dao::Engine::instance().openDatabase(zelto);
        ASSERT_TRUE(db);
        // RAISE(ABORT) undoes the failing statement alone and leaves an open transaction as it
        // was. If the sets have already been deleted by then, they come back only when the form
        // rolls back the whole deletion. The WHEN clause limits this to one profile, so the other
        // can still be deleted.
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON [PROFILE] WHEN OLD.[ID]=%1 "
                                               "BEGIN SELECT RAISE(ABORT, 'kept'); END")
                                    .arg(kept))
                        .ok());
        ASSERT_TRUE(db->close().ok());
    }
    {
        testsupport::ScriptedAnswers script;
        // Yes confirms the deletion, and OK closes the message that reports its failure.
        script.answer(dialogs::Answer::Yes);
        script.answer(dialogs::Answer::OK);
        form.Delete();
        EXPECT_TRUE(script.lastMessage().startsWith("The record could not be saved"))
            << script.lastMessage().toStdString();
    }
    EXPECT_EQ(count("PROFILE", kept), 1);
    // Both sets must still be there. A count of 0 beside a kept profile would mean that the two
    // deletions were not done as one.
    EXPECT_EQ(count("PROFILEDATA", kept), 2);
    EXPECT_EQ(form.navigator().currentKey(), kept) << "the window stays on the profile kept";

    ASSERT_TRUE(form.findRecord(gone));
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        form.Delete();
    }
    EXPECT_EQ(count("PROFILE", gone), 0);
    EXPECT_EQ(count("PROFILEDATA", gone), 0);
    // The trigger guards only the PROFILE row, so this also shows that the second deletion chose
    // its sets by ID.
    EXPECT_EQ(count("PROFILEDATA", kept), 2);
}

} // namespace

namespace {

TEST_F(RecipeFormsTest, ProfilePageShowsTheMainPictureAtItsOwnSizeNotASetPicturesSize)
{
    // The shapes are far apart, 4:3 against 1:4, so a ratio on the page tells clearly which
    // picture was measured.
    ASSERT_TRUE(QImage(400, 300, QImage::Format_RGB32).save(homeFile("wide.jpg")));
    ASSERT_TRUE(QImage(100, 400, QImage::Format_RGB32).save(homeFile("tall.jpg")));
    const QString zelto = path(data::DatabaseFile::Main);
    const qint64 id = testdb::insert(zelto, "PROFILE", {{"SURNAME", "Adams"}, {"FILENAME", homeFile("wide.jpg")}});
    testdb::insert(zelto, "PROFILEDATA", {{"ID", id}, {"PICFILE1", homeFile("tall.jpg")}});
    books::frmProfile form;
    ASSERT_TRUE(form.findRecord(id));
    form.ShowInfo(3); // the set's tall picture is drawn after the main one
    testsupport::LaunchRecorder browser;
    ASSERT_TRUE(form.ViewPage());
    QFile page(homeFile("PROFILE.HTML"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The main picture is expected on the page's first line, so only that line is searched and a
    // set picture further down can't match by mistake.
    const QString first = QString::fromLatin1(page.readLine());
    ASSERT_TRUE(first.contains("wide.jpg")) << first.toStdString();
    const QRegularExpressionMatch size = QRegularExpression("width=([0-9.]+) height=([0-9.]+)").match(first);
    ASSERT_TRUE(size.hasMatch()) << first.toStdString();
    // The ratio is checked and not the size itself, so the page is free to scale the picture. 400
    // by 300 gives about 1.33, while the tall picture would give 0.25. The 0.05 leaves room for
    // rounding.
    EXPECT_NEAR(size.captured(1).toDouble() / size.captured(2).toDouble(), 4.0 / 3.0, 0.05) << first.toStdString();
}

} // namespace
