#include "contacts/ContactCategories.h"

#include "dbsupport/DbFiles.h"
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
    EXPECT_EQ(contactStates(), QStringList({"Family/Family:shown", "FAMILY/FAMILY:shown", "Kids` club/Kids` club:shown",
                                            "/:shown", "Golf/Golf:shown"}));
    const QList<QVariantMap> rows = testdb::rows(m_path, "SELECT [Category],[Invisible] FROM [Category]");
    ASSERT_EQ(rows.size(), 3) << "one new row each for Family and the club, none more for Golf";

    // A second opening finds the rows made by the first.
    EXPECT_EQ(load().size(), 3);
    EXPECT_EQ(testdb::rows(m_path, "SELECT * FROM [Category]").size(), 3);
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
    EXPECT_EQ(contactStates(), QStringList({"Family/Family:hidden", "FAMILY/FAMILY:hidden", "50%_off/50%_off:hidden",
                                            "/:shown", "50x1off/50x1off:shown"}));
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
