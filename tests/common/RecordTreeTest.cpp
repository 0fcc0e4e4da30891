/*
 * Checks how the rows of a database table become one flat list of header and record nodes, grouped
 * by initial, by category or by a field. The tests add rows through the fixture, build a request
 * and compare the rendered nodes with an expected list. A record's tag is its number in order of
 * insertion, so moving a book call changes the expected tags. A failed read is reported as an
 * error next to the nodes that could still be built.
 */
#include "common/RecordTree.h"

#include "BooksTreeFixture.h"
#include "data/Globals.h"

#include <gtest/gtest.h>

namespace {

using common::RecordTreeNode;
using common::TreeGrouping;

// "H:" for a header, "R:" plus the tag for a record: a tree in one readable list.
QStringList render(const QList<RecordTreeNode>& nodes)
{
    QStringList out;
    // Both values go into one arg call, so a percent sign with a digit inside a tag is not taken
    // for the next placeholder. A header's tag is not rendered; NodeLooks checks it.
    for (const RecordTreeNode& n : nodes)
        out << (n.header ? QStringLiteral("H:") + n.text : QStringLiteral("R%1:%2").arg(n.tag, n.text));
    return out;
}

class RecordTreeTest : public commontest::BooksTreeFixture
{
};

TEST(InitialLetterTest, ALatinLetterWithMarksStandsUnderItsBaseLetter)
{
    struct Case
    {
        const char* name;
        char letter; // 0: no letter, the "#" heading
    };
    // The third Škoda is written as S plus a combining mark and must match the single-character
    // form. The digraph in ǆungla counts as D. The escaped bytes are one character that takes two
    // units in a QString.
    const Case cases[] = {
        {"Škoda", 'S'},
        {"ŠKODA", 'S'},
        {"S\u030Ckoda", 'S'},
        {"éclair", 'E'},
        {"Éclair", 'E'},
        {"Ødegaard", 'O'},
        {"łódź", 'L'},
        {"Ǖber", 'U'},
        {"ǆungla", 'D'},
        {"adams", 'A'},
        {"Даль", 0},
        {"山田", 0},
        {"1st", 0},
        {"", 0},
        {" Adams", 0},
        {"'quoted'", 0},
        {"\xF0\x9F\x98\x80", 0},
        {"Æsop", 'A'}, // listed among the A names, as AE
    };
    // The result counts from A, so S is 18 and A itself is 0; that is why "no letter" has to be
    // -1.
    for (const Case& c : cases)
        EXPECT_EQ(common::initialLetter(QString::fromUtf8(c.name)), c.letter ? c.letter - 'A' : -1) << c.name;
}

TEST_F(RecordTreeTest, EmptyTableGivesAnEmptyTreeInEveryGrouping)
{
    for (TreeGrouping g : {TreeGrouping::ByInitial, TreeGrouping::ByCategory, TreeGrouping::ByField}) {
        // A table without rows is a normal result: no nodes and no error.
        const common::RecordTreeFill fill =
            common::BuildRecordTree(request(g, g == TreeGrouping::ByField ? "AUTHOR" : "TITLE"));
        EXPECT_TRUE(fill.nodes.isEmpty());
        EXPECT_FALSE(fill.error.has_value());
    }
}

TEST_F(RecordTreeTest, ByInitialGroupsDigitsThenLettersThenEveryOtherInitial)
{
    // Tags follow this order: zebra crossing is 1 and the title that is null is 9.
    book("zebra crossing", "", "");
    book("2001 odyssey", "", "");
    book("Apple pie", "", "");
    book("apes and mcdonald", "", "");
    book(" leading blank", "", "");
    book("'quoted'", "", "");
    book(QString::fromUtf8("\u00c9clair"), "", "");
    book(QStringLiteral("Даль"), "", "");
    book(QVariant(), "", "");

    // Letters without records get no heading, so Z follows E directly. Inside a group the titles
    // are sorted, which puts Apes (4) before Apple (3). The null title sorts first under "#", and
    // a leading blank keeps its title out of the L group.
    EXPECT_EQ(render(common::BuildRecordTree(request(TreeGrouping::ByInitial, "TITLE")).nodes),
              QStringList({"H:2", "R2:2001 Odyssey", "H:A", "R4:Apes And McDonald", "R3:Apple Pie", "H:E",
                           QString::fromUtf8("R7:\u00c9clair"), "H:Z", "R1:Zebra Crossing", "H:#",
                           "R9:", "R5: Leading Blank", "R6:'quoted'", QStringLiteral("R8:Даль")}));
    // The upper-case flag changes the shown texts only; headings, order and tags are the same as
    // above.
    EXPECT_EQ(render(common::BuildRecordTree(request(TreeGrouping::ByInitial, "TITLE", true)).nodes),
              QStringList({"H:2", "R2:2001 ODYSSEY", "H:A", "R4:APES AND MCDONALD", "R3:APPLE PIE", "H:E",
                           QString::fromUtf8("R7:\u00c9CLAIR"), "H:Z", "R1:ZEBRA CROSSING", "H:#",
                           "R9:", "R5: LEADING BLANK", "R6:'QUOTED'", QStringLiteral("R8:ДАЛЬ")}));
}

TEST_F(RecordTreeTest, CapitalsAreTheTextsOwnInEveryAlphabet)
{
    // Some capitals are longer than the original: ß becomes SS and the single character ﬁ becomes
    // FI, so the conversion cannot go character by character in place.
    const QStringList titles{"mixed Case 42", "straße", "škoda", "山田 taro",   "ǆungla",
                             "ﬁsh",           "éclair", "",      "a\u00a0b~{z}"};
    for (const QString& title : titles)
        book(title, "", "");
    QStringList shown;
    for (const RecordTreeNode& node : common::BuildRecordTree(request(TreeGrouping::ByInitial, "TITLE", true)).nodes) {
        if (!node.header)
            shown << node.text;
    }
    QStringList expected;
    for (const QString& title : titles)
        expected << title.toUpper();
    // The tree orders by heading and title, the list above by insertion. Sorting both compares the
    // texts alone, and a lost or doubled record still shows as a difference.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
}

TEST_F(RecordTreeTest, ByInitialOfAnotherFieldShowsTitlesUnderDigits)
{
    // Only the shown columns are read: the digit groups still find their records' titles; a record without an
    // author stands under the heading of names no letter takes.
    book("zen garden", "9 muses", "");
    book("moss", "ames", "");
    book("", "", "");
    // Only the record under the digit heading shows its title. Record 2 shows its author Ames, not
    // Moss, and record 3 shows its empty author.
    EXPECT_EQ(render(common::BuildRecordTree(request(TreeGrouping::ByInitial, "AUTHOR")).nodes),
              QStringList({"H:9", "R1:Zen Garden", "H:A", "R2:Ames", "H:#", "R3:"}));
}

TEST_F(RecordTreeTest, NodeLooks)
{
    book("Atlas", "Ames", "Maps");
    const QList<RecordTreeNode> initial = common::BuildRecordTree(request(TreeGrouping::ByInitial, "TITLE")).nodes;
    // One header and one record; the size is asserted first because the checks below index into
    // the list.
    ASSERT_EQ(initial.size(), 2);
    EXPECT_TRUE(initial[0].header);
    EXPECT_EQ(initial[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(initial[0].image, 1);
    EXPECT_EQ(initial[0].tag, "");
    EXPECT_FALSE(initial[1].header);
    EXPECT_EQ(initial[1].colour, QColor(0, 0, 0));
    EXPECT_EQ(initial[1].image, 2);
    const QList<RecordTreeNode> byAuthor = common::BuildRecordTree(request(TreeGrouping::ByField, "AUTHOR")).nodes;
    ASSERT_EQ(byAuthor.size(), 2);
    // Headers of a field grouping are blue, where those of the initial grouping above are red.
    EXPECT_EQ(byAuthor[0].colour, QColor(0, 0, 255));
}

TEST_F(RecordTreeTest, ByCategoryMergesCaseAndSkipsEmpty)
{
    book("Beta", "", "Fiction");
    book("alpha", "", "fiction");
    book("Gamma", "", "");
    book("Delta", "", QVariant());
    // An apostrophe would end a quoted SQL text early if it were joined in unescaped. This row has
    // one in the category, which is used to look up records, and one in the title.
    book("O'Hara's tale", "", "Kids' books");
    const QStringList tree = render(common::BuildRecordTree(request(TreeGrouping::ByCategory, "TITLE")).nodes);
    // Two headers and three records: Gamma with an empty category and Delta with a null one are
    // left out.
    ASSERT_EQ(tree.size(), 5);
    EXPECT_EQ(tree[0].toUpper(), "H:FICTION"); // one group; its header as the engine gives it first
    EXPECT_EQ(tree.mid(1), QStringList({"R2:Alpha", "R1:Beta", "H:Kids' books", "R5:O'Hara's Tale"}));
}

TEST_F(RecordTreeTest, ByFieldShowsTitlesForTitledBooks)
{
    book("Second", "Carter", "");
    book("First", "Adams", "");
    book("Third", "adams", "");
    book("Untold", "", "");
    common::RecordTreeRequest byAuthor = request(TreeGrouping::ByField, "AUTHOR");
    const QStringList tree = render(common::BuildRecordTree(byAuthor).nodes);
    // Adams and adams share one header, Carter has the other, and Untold is missing because its
    // author is empty: two headers and three records.
    ASSERT_EQ(tree.size(), 5);
    EXPECT_EQ(tree[0].toUpper(), "H:ADAMS");
    // Records inside an author's group are ordered by title, First before Third.
    EXPECT_EQ(QStringList(tree.mid(1, 2)).join(u','), "R2:First,R3:Third");
    EXPECT_EQ(tree.mid(3), QStringList({"H:Carter", "R1:Second"}));

    byAuthor.sectionCode = "V"; // any other book shows the grouping field itself
    // Skipping three nodes passes the Adams header and its two records.
    EXPECT_EQ(render(common::BuildRecordTree(byAuthor).nodes).mid(3), QStringList({"H:Carter", "R1:Carter"}));
}

TEST_F(RecordTreeTest, InventoryListsDigitsWithOtherInitialsAndUsesItsItemField)
{
    const QString data = makeDatabase(data::DatabaseFile::Main);
    insert(data, "INVENTORY", {{"ITEM", "3 seat sofa"}});
    insert(data, "INVENTORY", {{"ITEM", "mcintosh amplifier"}});
    const common::RecordTreeFill fill =
        common::BuildRecordTree({data, "INVENTORY", "ITEM", TreeGrouping::ByInitial, "I", false});
    // In the book list a leading digit has its own heading; here the 3 goes under "#" at the end.
    // The word mcintosh becomes Mcintosh, while mcdonald inside a book title above becomes
    // McDonald.
    EXPECT_EQ(render(fill.nodes), QStringList({"H:M", "R2:Mcintosh Amplifier", "H:#", "R1:3 Seat Sofa"}));
    EXPECT_FALSE(fill.error.has_value());
}

TEST_F(RecordTreeTest, FailuresLeaveRowsOutAndAreReported)
{
    // With no database file there is nothing to group, so the error comes with an empty list.
    const common::RecordTreeFill missingFile =
        common::BuildRecordTree({homeFile("NONE.MDB"), "BOOKS", "TITLE", TreeGrouping::ByInitial, "K", false});
    EXPECT_TRUE(missingFile.nodes.isEmpty());
    EXPECT_TRUE(missingFile.error.has_value());

    // A group whose records cannot be read keeps its header and loses only its rows.
    book("Atlas", "", "Maps");
    // The category names can be read without the unknown field NOSUCH, so the heading exists
    // before the read of its records fails.
    const common::RecordTreeFill badField = common::BuildRecordTree(request(TreeGrouping::ByCategory, "NOSUCH"));
    EXPECT_TRUE(badField.error.has_value());
    EXPECT_EQ(render(badField.nodes), QStringList({"H:Maps"}));
}

} // namespace
