/*
 * Checks what the books' lists offer, given the records stored in the book's table. Each test sets
 * the path of a database first, then has listItems read the values for a list of the book's
 * definition.
 */
#include "books/BookLists.h"

#include "books/AllBooks.h"
#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class BookListsTest : public testsupport::TempHomeTest
{
protected:
    // Needs path to be set. An unknown control or a failed read marks the test as failed and
    // returns an empty list, so the caller's comparisons still run.
    QStringList items(const books::BookDef& def, const QString& control)
    {
        for (const books::ListDef& l : def.lists) {
            if (l.control == control) {
                auto result = books::listItems(path, def, l);
                EXPECT_TRUE(result.ok());
                return result.ok() ? *result : QStringList();
            }
        }
        ADD_FAILURE() << "no list " << control.toStdString();
        return {};
    }
    QString path;
};

TEST_F(BookListsTest, ListsOfferEachStoredValueOnceAndCategoriesSkipEmptyOnes)
{
    path = homeFile("MUSIC.MDB");
    ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Music));
    const books::BookDef& music = books::musicBook();
    EXPECT_EQ(items(music, "cboType"), QStringList({"CD", "Cassette", "LP"})) << "an empty table: fixed items only";
    EXPECT_TRUE(items(music, "cboCategory").isEmpty());

    testdb::insert(path, "MUSIC", {{"TITLE", "A"}, {"TYPE", "CD"}, {"CATEGORY", "Rock"}, {"RATING", "Good"}});
    testdb::insert(path, "MUSIC", {{"TITLE", "B"}, {"TYPE", "CD"}, {"CATEGORY", ""}, {"RATING", "Good"}});
    testdb::insert(path, "MUSIC", {{"TITLE", "C"}, {"CATEGORY", "Kids' songs"}});

    const QStringList types = items(music, "cboType");
    EXPECT_EQ(types.count("CD"), 2) << "a stored CD is listed after the fixed one";
    EXPECT_TRUE(types.contains("")) << "a record without a type adds an empty entry";
    // Three fixed items, the stored CD once although two records hold it, and the empty entry.
    EXPECT_EQ(types.size(), 5);

    const QStringList categories = items(music, "cboCategory");
    // Compared as sets, so the order is left open; record B's empty category must not appear.
    EXPECT_EQ(QSet<QString>(categories.cbegin(), categories.cend()), QSet<QString>({"Rock", "Kids' songs"}));
    const QStringList ratings = items(music, "cboRating");
    EXPECT_EQ(QSet<QString>(ratings.cbegin(), ratings.cend()), QSet<QString>({"Good", ""}));
}

TEST_F(BookListsTest, AMissingFileIsReported)
{
    // Nothing is created at this path. listItems is called directly because items() would count
    // the expected error as a failure.
    path = homeFile("none.mdb");
    EXPECT_FALSE(books::listItems(path, books::booksBook(), books::booksBook().lists.first()).ok());
}

} // namespace
