/*
 * Checks how profileTreeNodes turns profile rows into a flat list of red headers and black
 * entries, grouped by surname initial or by category. The helper shown flattens the nodes to
 * strings, checking colours and header tags on the way, so one list comparison covers grouping,
 * order, text and tags.
 */
#include "books/ProfileTree.h"

#include <gtest/gtest.h>

namespace {

using books::ProfileTreeRow;

// Headers as "[X]", entries as their text and tag.
QStringList shown(const QList<common::RecordTreeNode>& nodes)
{
    QStringList out;
    for (const common::RecordTreeNode& n : nodes) {
        if (n.header) {
            EXPECT_TRUE(n.tag.isEmpty());
            EXPECT_EQ(n.colour, QColor(255, 0, 0));
            out << QStringLiteral("[%1]").arg(n.text);
        } else {
            EXPECT_EQ(n.colour, QColor(0, 0, 0));
            out << n.text + u'#' + n.tag;
        }
    }
    return out;
}

// The fields are id, surname, given names and category. Within a group the expected entries keep
// the order of these rows.
const QList<ProfileTreeRow> kRows{
    {QStringLiteral("7"), QString(), QStringLiteral("Nobody"), QStringLiteral("Friends")},
    {QStringLiteral("4"), QStringLiteral(" Blank"), QStringLiteral("Ann"), QString()},
    {QStringLiteral("5"), QStringLiteral("2Pac"), QString(), QStringLiteral("music")},
    {QStringLiteral("1"), QStringLiteral("Adams"), QStringLiteral("Jo"), QStringLiteral("Music")},
    {QStringLiteral("2"), QStringLiteral("de Vries"), QString(), QStringLiteral("O'Hara's")},
    {QStringLiteral("3"), QStringLiteral("Dunn"), QStringLiteral("Kim"), QStringLiteral("Friends")},
};

TEST(ProfileTree, ByInitialOfTheSurname)
{
    EXPECT_EQ(shown(books::profileTreeNodes(kRows, false)),
              (QStringList{"[A]", "Adams, Jo#1", "[D]", "de Vries#2", "Dunn, Kim#3", "[#]", ", Nobody#7",
                           " Blank, Ann#4", "2Pac#5"}))
        << "a lower-case initial under its capital; no surname, a blank or a digit under \"#\" after Z; no \", \" "
           "without given names";
}

TEST(ProfileTree, ByCategory)
{
    // Rows 5 and 1 share one group, headed "music" as the first of them spells it; row 4 has no
    // category and is missing.
    EXPECT_EQ(shown(books::profileTreeNodes(kRows, true)),
              (QStringList{"[Friends]", ", Nobody#7", "Dunn, Kim#3", "[music]", "2Pac#5", "Adams, Jo#1", "[O'Hara's]",
                           "de Vries#2"}))
        << "categories compare without letter case; an empty category is in no group";
    EXPECT_TRUE(books::profileTreeNodes({}, true).isEmpty());
}

} // namespace
