/*
 * Exercises the category window's two halves against a real contacts database: LoadCategories,
 * which also adds missing rows to the Category table, and SaveCategoryVisibility, which carries
 * the choices over to the contacts' Invisible flag. Tests insert contacts first, load the list,
 * change the visible flags in it and save it back. The results are read straight from the tables,
 * so the stored spelling of each category is checked along with the flags.
 */
#include "contacts/ContactCategories.h"

#include "dbsupport/DbFiles.h"
#include "platform/dao/Database.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace contacts {
// GoogleTest finds this by the argument's namespace, so it must stay in contacts. A failed
// comparison then prints Golf- for a hidden category and Family+ for a visible one.
void PrintTo(const CategoryChoice& c, std::ostream* os)
{
    *os << c.category.toStdString() << (c.visible ? "+" : "-");
}
} // namespace contacts

namespace {

using contacts::CategoryChoice;

class ContactCategoriesTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile("CONTACTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Contacts));
    }
    // The ID is given by the test so that contactStates lists contacts in a known order; an empty
    // QVariant leaves the category without a value.
    void contact(int id, const QVariant& category)
    {
        testdb::insert(m_path, "Contacts", {{"ID", id}, {"SORTNAME", QString::number(id)}, {"Category", category}});
    }
    QList<CategoryChoice> load()
    {
        // A fatal assertion can't be used in a function that returns a value, so a failed load is
        // recorded and an empty list returned. The error is read only when there is one.
        auto loaded = contacts::LoadCategories(m_path);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? std::string() : loaded.error().description.toStdString());
        return loaded.ok() ? *loaded : QList<CategoryChoice>();
    }
    // "category:invisible" of every contact in ID order.
    QStringList contactStates() const
    {
        QStringList out;
        // All three values go into a single arg call, which fills the places in one pass, so a
        // percent sign inside a category such as 50%_off is not taken for a place. A contact with
        // neither field reads as "/:shown".
        for (const QVariantMap& r :
             testdb::rows(m_path, "SELECT [CATEGORY],[CATEGORIES],[INVISIBLE] FROM [Contacts] ORDER BY [ID]"))
            out << QStringLiteral("%1/%2:%3")
                       .arg(r["CATEGORY"].toString(), r["CATEGORIES"].toString(),
                            r["INVISIBLE"].toBool() ? "hidden" : "shown");
        return out;
    }

    QString m_path;
};

TEST_F(ContactCategoriesTest, OpeningListsOnceByCaseAndAddsNewCategoriesAsVisible)
{
    contact(1, "Family");
    contact(2, "FAMILY");
    contact(3, "Kids' club");
    contact(4, QVariant());
    contact(5, "Golf");
    // The table already knows golf as hidden, so the contact's Golf must take that flag and add no
    // row. Family and FAMILY share one new row, Kids' club gets another, and the contact without a
    // category adds none: 1 + 2 = 3 rows.
    testdb::insert(m_path, "Category", {{"Category", "golf"}, {"Invisible", true}});

    EXPECT_EQ(load(), QList<CategoryChoice>({{"Family", true}, {"Golf", false}, {"Kids' club", true}}));
    const QList<QVariantMap> rows = testdb::rows(m_path, "SELECT [Category],[Invisible] FROM [Category]");
    ASSERT_EQ(rows.size(), 3) << "one new row each for Family and the club, none more for Golf";

    // A second opening finds the rows made by the first.
    EXPECT_EQ(load().size(), 3);
    EXPECT_EQ(testdb::rows(m_path, "SELECT * FROM [Category]").size(), 3);
}

// Opening and closing the window without a change leaves every contact's Category and Categories as they were,
// an apostrophe included: the list is shared with the contact's card. Hiding a category changes only the
// Invisible flag of its contacts.
TEST_F(ContactCategoriesTest, OpeningAndClosingKeepEveryCategoryAsStored)
{
    struct Case
    {
        QVariant category;
        QVariant categories;
        const char* after; // category/categories:invisible, after the window, then after hiding "Kid's Club"
        const char* hidden;
    };
    // Hiding goes by Category without regard to case, so the second and third contacts are hidden.
    // The second also shows that a list in Categories with a non-English letter survives, and the
    // fourth that outer spaces are kept.
    const Case cases[] = {
        {"Group 4", "Family;Golf", "Group 4/Family;Golf:shown", "Group 4/Family;Golf:shown"},
        {"Kid's Club", "Kid's Club,Škola", "Kid's Club/Kid's Club,Škola:shown", "Kid's Club/Kid's Club,Škola:hidden"},
        {"kid's club", "Golf", "kid's club/Golf:shown", "kid's club/Golf:hidden"},
        {" O'Neill ", QVariant(), " O'Neill /:shown", " O'Neill /:shown"},
        {QVariant(), "Family", "/Family:shown", "/Family:shown"},
    };
    int id = 0;
    for (const Case& c : cases)
        testdb::insert(
            m_path, "Contacts",
            {{"ID", ++id}, {"SORTNAME", QString::number(id)}, {"Category", c.category}, {"Categories", c.categories}});
    // Saving the loaded list untouched stands for opening and closing the window without a change.
    ASSERT_TRUE(contacts::SaveCategoryVisibility(m_path, load()).ok());
    QStringList after;
    for (const Case& c : cases)
        after << QString::fromUtf8(c.after);
    EXPECT_EQ(contactStates(), after);

    QList<CategoryChoice> choices = load();
    // Without this entry the loop below would hide nothing and the later comparison would fail for
    // a less obvious reason.
    ASSERT_TRUE(choices.contains(CategoryChoice{"Kid's Club", true}));
    for (CategoryChoice& c : choices)
        c.visible = c.category != QLatin1String("Kid's Club");
    ASSERT_TRUE(contacts::SaveCategoryVisibility(m_path, choices).ok());
    QStringList hidden;
    for (const Case& c : cases)
        hidden << QString::fromUtf8(c.hidden);
    EXPECT_EQ(contactStates(), hidden);
    EXPECT_TRUE(load().contains(CategoryChoice{"Kid's Club", false}));
}

TEST_F(ContactCategoriesTest, ClosingCopiesTheChoiceOntoEveryContactOfTheCategory)
{
    contact(1, "Family");
    contact(2, "FAMILY");
    contact(3, "50%_off");
    // In an SQL pattern, 50%_off would also match 50x1off, with the percent sign taking x and the
    // underscore taking 1; that contact must stay shown.
    contact(4, QVariant());
    contact(5, "50x1off"); // what the pattern characters would match
    testdb::insert(m_path, "Category", {{"Category", "Family"}, {"Invisible", false}});
    // The same category stands in the table twice on purpose, to show how a save treats duplicate
    // rows.
    testdb::insert(m_path, "Category", {{"Category", "Family"}, {"Invisible", false}});
    QList<CategoryChoice> choices = load();
    // Upper-casing the name hides the family entry whichever spelling the list uses.
    for (CategoryChoice& c : choices)
        c.visible = c.category.toUpper() != QLatin1String("FAMILY") && c.category != QLatin1String("50%_off");

    ASSERT_TRUE(contacts::SaveCategoryVisibility(m_path, choices).ok());
    EXPECT_EQ(contactStates(),
              QStringList({"Family/:hidden", "FAMILY/:hidden", "50%_off/:hidden", "/:shown", "50x1off/:shown"}));
    const QList<QVariantMap> family =
        testdb::rows(m_path, "SELECT [Invisible] FROM [Category] WHERE [Category]='Family'");
    // Fatal, because the next check indexes both rows.
    ASSERT_EQ(family.size(), 2);
    EXPECT_NE(family[0]["INVISIBLE"].toBool(), family[1]["INVISIBLE"].toBool()) << "only the first row is written";
    // Index 2 is Family because the two names beginning with 50 sort before it. It loads as hidden
    // although its second row still says visible.
    EXPECT_EQ(load().at(2), (CategoryChoice{"Family", false}));
}

TEST_F(ContactCategoriesTest, AMissingBookIsAnErrorNotACrash)
{
    // NONE.MDB is never created in this test, so both calls must report failure through their
    // result.
    EXPECT_FALSE(contacts::LoadCategories(homeFile("NONE.MDB")).ok());
    EXPECT_FALSE(contacts::SaveCategoryVisibility(homeFile("NONE.MDB"), {{"A", true}}).ok());
}

} // namespace
