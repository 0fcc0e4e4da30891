#include "contacts/ContactCategories.h"

#include "dbsupport/DbFiles.h"
#include "platform/dao/Database.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace contacts {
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
    void contact(int id, const QVariant& category)
    {
        testdb::insert(m_path, "Contacts", {{"ID", id}, {"SORTNAME", QString::number(id)}, {"Category", category}});
    }
    QList<CategoryChoice> load()
    {
        auto loaded = contacts::LoadCategories(m_path);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? std::string() : loaded.error().description.toStdString());
        return loaded.ok() ? *loaded : QList<CategoryChoice>();
    }
    // "category:invisible" of every contact in ID order.
    QStringList contactStates() const
    {
        QStringList out;
        for (const QVariantMap& r :
             testdb::rows(m_path, "SELECT [CATEGORY],[CATEGORIES],[INVISIBLE] FROM [Contacts] ORDER BY [ID]"))
            out << QStringLiteral("%1/%2:%3")
                       .arg(r["CATEGORY"].toString(), r["CATEGORIES"].toString(),
                            r["INVISIBLE"].toBool() ? "hidden" : "shown");
        return out;
    }

    QString m_path;
};

TEST_F(ContactCategoriesTest, OpeningTidiesListsOnceByCaseAndAddsNewCategoriesAsVisible)
{
    contact(1, "Family");
    contact(2, "FAMILY");
    contact(3, " Kids' club ");
    contact(4, QVariant());
    contact(5, "Golf");
    testdb::insert(m_path, "Category", {{"Category", "golf"}, {"Invisible", true}});

    EXPECT_EQ(load(), QList<CategoryChoice>({{"Family", true}, {"Golf", false}, {"Kids` club", true}}));
    EXPECT_EQ(contactStates(),
              QStringList({"Family/:shown", "FAMILY/:shown", "Kids` club/Kids` club:shown", "/:shown", "Golf/:shown"}));
    const QList<QVariantMap> rows = testdb::rows(m_path, "SELECT [Category],[Invisible] FROM [Category]");
    ASSERT_EQ(rows.size(), 3) << "one new row each for Family and the club, none more for Golf";

    // A second opening finds the rows made by the first.
    EXPECT_EQ(load().size(), 3);
    EXPECT_EQ(testdb::rows(m_path, "SELECT * FROM [Category]").size(), 3);
}

// Opening and closing the window without a change leaves the contacts whose category it did not tidy as they
// were, and a list of categories that a card brought stays whole.
TEST_F(ContactCategoriesTest, OnlyTidiedCategoriesAreWrittenAndListsNamingThemStay)
{
    struct Case
    {
        QVariant category;
        QVariant categories;
        const char* after; // category/categories
    };
    const Case cases[] = {
        {"Group 4", "Family;Golf", "Group 4/Family;Golf"},                     // untouched: not the window's to rewrite
        {"Kid's Club", "Family; kid's club", "Kid`s Club/Family; kid's club"}, // the list names it as the card has it
        {"Kid's Club", "Kid`s Club", "Kid`s Club/Kid`s Club"},
        {"Kid's Club", "Golf", "Kid`s Club/Kid`s Club"}, // a list without it takes the copy
        {"O'Neill", QVariant(), "O`Neill/O`Neill"},
        {QVariant(), "Family", "/Family"},
    };
    int id = 0;
    for (const Case& c : cases)
        testdb::insert(
            m_path, "Contacts",
            {{"ID", ++id}, {"SORTNAME", QString::number(id)}, {"Category", c.category}, {"Categories", c.categories}});
    (void)load();
    ASSERT_TRUE(contacts::SaveCategoryVisibility(m_path, load()).ok());
    const QList<QVariantMap> rows =
        testdb::rows(m_path, "SELECT [CATEGORY],[CATEGORIES] FROM [Contacts] ORDER BY [ID]");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]["CATEGORY"].toString() + "/" + rows[i]["CATEGORIES"].toString(), QString(cases[i].after))
            << i;
}

// Another program changes contacts between the tidy's reading and its writing: those keep the other program's
// change and are counted; the rest are tidied.
TEST_F(ContactCategoriesTest, ATidyLeavesContactsAnotherProgramChangedAfterTheRead)
{
    contact(1, "Kid's Club"); // Categories Null: still written
    contact(2, "Kid's Club");
    testdb::insert(m_path, "Contacts", {{"ID", 3}, {"SORTNAME", "3"}, {"Category", "O'Neill"}, {"Categories", "Golf"}});
    contact(4, "O'Neill");
    const auto otherProgram = [](dao::Database& db) {
        ASSERT_TRUE(db.execute(QStringLiteral("UPDATE [Contacts] SET [Category]='Chess' WHERE [ID]=2")).ok());
        ASSERT_TRUE(db.execute(QStringLiteral("UPDATE [Contacts] SET [Categories]='Golf;Chess' WHERE [ID]=3")).ok());
    };
    contacts::CategoryTidy tidy;
    ASSERT_TRUE(contacts::LoadCategories(m_path, &tidy, otherProgram).ok());
    EXPECT_EQ(tidy.tidied, QList<qint64>({1, 4}));
    EXPECT_EQ(tidy.leftChanged, 2);
    EXPECT_EQ(contactStates(), QStringList({"Kid`s Club/Kid`s Club:shown", "Chess/:shown", "O'Neill/Golf;Chess:shown",
                                            "O`Neill/O`Neill:shown"}));
}

TEST_F(ContactCategoriesTest, ClosingCopiesTheChoiceOntoEveryContactOfTheCategory)
{
    contact(1, "Family");
    contact(2, "FAMILY");
    contact(3, "50%_off");
    contact(4, QVariant());
    contact(5, "50x1off"); // what the pattern characters would match
    testdb::insert(m_path, "Category", {{"Category", "Family"}, {"Invisible", false}});
    testdb::insert(m_path, "Category", {{"Category", "Family"}, {"Invisible", false}});
    QList<CategoryChoice> choices = load();
    for (CategoryChoice& c : choices)
        c.visible = c.category.toUpper() != QLatin1String("FAMILY") && c.category != QLatin1String("50%_off");

    ASSERT_TRUE(contacts::SaveCategoryVisibility(m_path, choices).ok());
    EXPECT_EQ(contactStates(),
              QStringList({"Family/:hidden", "FAMILY/:hidden", "50%_off/:hidden", "/:shown", "50x1off/:shown"}));
    const QList<QVariantMap> family =
        testdb::rows(m_path, "SELECT [Invisible] FROM [Category] WHERE [Category]='Family'");
    ASSERT_EQ(family.size(), 2);
    EXPECT_NE(family[0]["INVISIBLE"].toBool(), family[1]["INVISIBLE"].toBool()) << "only the first row is written";
    EXPECT_EQ(load().at(2), (CategoryChoice{"Family", false}));
}

TEST_F(ContactCategoriesTest, AMissingBookIsAnErrorNotACrash)
{
    EXPECT_FALSE(contacts::LoadCategories(homeFile("NONE.MDB")).ok());
    EXPECT_FALSE(contacts::SaveCategoryVisibility(homeFile("NONE.MDB"), {{"A", true}}).ok());
}

} // namespace
