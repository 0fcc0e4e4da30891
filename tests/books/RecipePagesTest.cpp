/*
 * Builds the HTML pages of the recipe and profile books from hand-made box contents, without
 * creating a form, and compares the bytes with golden files. A test fills a PageInputs through
 * boxes(), adds picture and database details, and passes it with the book's definition to
 * recordPageBytes. Checks on single fragments stand before each golden comparison, so a failure
 * there names the part that changed. Further calls with empty boxes cover the shortest form of
 * each page.
 */
#include "books/AllBooks.h"
#include "books/PageBoxes.h"
#include "common/RecordPage.h"
#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

namespace {

// Compares with the golden file; ZELTO_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const QByteArray& actual, const char* name)
{
    const QString path = testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/")) + QLatin1String(name);
    QFile file(path);
    // The variable only has to be set: an empty value or 0 also rewrites the file. Nothing is
    // compared in that mode.
    if (qEnvironmentVariableIsSet("ZELTO_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(actual);
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    // The file is opened without QIODevice::Text, so the page's \r\n line ends are compared byte
    // for byte.
    EXPECT_EQ(actual.toStdString(), file.readAll().toStdString()) << name;
}

using booktest::boxes;

class RecipePagesTest : public testsupport::TempHomeTest
{
};

TEST_F(RecipePagesTest, RecipePageListsTheRecipesIngredientLinesAndProcess)
{
    const QString path = homeFile("RECIPE.MDB");
    ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Recipe));
    // ID here is the owning recipe's number and repeats. The row of recipe 4 stands between two
    // rows of recipe 3 and must not reach the page.
    testdb::insert(path, "Ingredients",
                   {{"ID", 3}, {"AMOUNT", "2"}, {"MEASURE", "cups"}, {"INGREDIENT", "flour"}, {"OTHER", "sifted"}});
    testdb::insert(path, "Ingredients", {{"ID", 4}, {"INGREDIENT", "not this one"}});
    testdb::insert(path, "Ingredients", {{"ID", 3}, {"INGREDIENT", "salt"}});
    books::PageInputs in = boxes({{"txtTitle", "Mac & <Cheese>"},
                                  {"cboCategory", "Pasta"},
                                  {"cboSource", "Gran's"},
                                  {"txtProcess", "Boil.\r\n\r\nBake.\r\n"}});
    // The database holds ingredient rows but no recipe row: title, category, source and process
    // come from the boxes alone.
    in.recordId = 3;
    in.databasePath = path;
    in.picturePath = "/pics/mac.jpg";
    in.pictureWidth = 2340;
    in.pictureHeight = 1872;
    dao::Status detail;
    const QByteArray page = books::recordPageBytes(books::recipesBook(), in, &detail);
    EXPECT_TRUE(detail.ok());
    // A line with only its ingredient: two blanks, the word, one blank.
    EXPECT_TRUE(page.contains("<span style='font-style: normal'> -   salt </address> <address>\r\n"));
    EXPECT_TRUE(page.endsWith("</address>\r\n</address>\r\n<p>\r\n"));
    expectGolden(page, "Recipe.HTML");

    // Without ingredient lines and without a process the fixed lines follow each other.
    in.recordId = 9;
    in.picturePath.clear();
    const QByteArray bare = books::recordPageBytes(books::recipesBook(), boxes({}), &detail);
    EXPECT_TRUE(bare.contains("<b>INGREDIENTS</b></address> <address>\r\n</b>\r\n</ul>\r\n"));
    EXPECT_TRUE(bare.contains("</span> </address>\r\n</b>\r\n</address>\r\n"));
}

TEST_F(RecipePagesTest, ProfilePageHasTheSetPicturesWithTheirCaptions)
{
    books::PageInputs in = boxes({{"txtNames", ""},
                                  {"txtSurname", "O'Brien"},
                                  {"cboCategory", "Friends & <Family>"},
                                  {"txtNotes", "Born:\r\n\r\nSpouse:\r\n"}});
    in.picturePath = "/pics/main.jpg";
    in.pictureWidth = 2340;
    in.pictureHeight = 1872;
    in.pictureScale = 0.08; // the window maximised
    const QString two = homeFile("two.jpg");
    QFile f(two);
    // One byte is enough, because the page takes the picture's size from the inputs.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // At their page sizes: a tenth of the drawn size; a missing file without a path.
    in.setPictures = {{two, 153.7, 100, "Second slot\r\nat the lake"}, {"", 216, 155, ""}};
    QByteArray page = books::recordPageBytes(books::profileBook(), in);
    // The temporary home's path is replaced by a fixed word, as the golden file could not match it
    // otherwise.
    page.replace(two.toUtf8(), "$HOME/two.jpg");
    // The main picture is scaled and rounded: 2340 * 0.08 = 187.2 gives 187, and 1872 * 0.08 =
    // 149.76 gives 150. The set pictures below keep their fraction.
    EXPECT_TRUE(page.startsWith("<p><img border='0' src='file:///pics/main.jpg' width=187 height=150"));
    EXPECT_TRUE(page.contains(" width=153.7 height=100 align='center'></ADDRESS>\r\n"));
    EXPECT_TRUE(page.contains("src='' width=216 height=155"));
    expectGolden(page, "ProfileBook.HTML");

    const QByteArray none = books::recordPageBytes(books::profileBook(), boxes({}));
    EXPECT_TRUE(none.startsWith("<address>\r\n"));
    EXPECT_TRUE(none.endsWith("<b>OTHER PICTURES</b>\r\n<p>\r\n"));
}

} // namespace
