/*
 * Checks the helpers for the subject list and the shopping list against a main database made for
 * each test. Rows go in, a helper runs, and the tables are read back in ID order, so that rows
 * kept come before rows added. Where a helper asks or tells the user something, a script set up
 * before the call gives the answers and records the messages.
 */
#include "common/SubjectsShopping.h"

#include "DbFixture.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

using dialogs::Answer;

class SubjectsShoppingTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_data = makeDatabase(data::DatabaseFile::Main);
    }
    QStringList subjects()
    {
        QStringList out;
        for (const QVariantMap& row : rows(m_data, "SELECT [SUBJECT] FROM [SUBJECTS] ORDER BY [ID]"))
            out << row.value("SUBJECT").toString();
        return out;
    }
    QList<QVariantMap> shopping()
    {
        return rows(m_data, "SELECT [ITEM], [NUMBER], [PICK] FROM [SHOPPING] ORDER BY [ID]");
    }

    QString m_data;
};

TEST_F(SubjectsShoppingTest, RebuildKeepsListedAddsMissingDropsEmpty)
{
    insert(m_data, "SUBJECTS", {{"SUBJECT", "BIRTHDAY"}});
    insert(m_data, "SUBJECTS", {{"SUBJECT", ""}});
    insert(m_data, "SUBJECTS", {{"SUBJECT", QVariant()}});
    insert(m_data, "SUBJECTS", {{"SUBJECT", "Holiday"}}); // kept though no event has it
    // Birthday is already listed in capitals and is not added again, and the two spellings of
    // anniversary give one entry. The empty subject and the last one, which has 21 characters,
    // give none.
    for (const char* subject : {"Birthday", "Anniversary", "anniversary", "Mum's visit", "", "A subject over twenty"})
        insert(m_data, "EVENTS", {{"SUBJECT", subject}});
    // Letters beyond ASCII are matched without regard to case as well, so this event adds nothing
    // beside the listed subject in capitals.
    insert(m_data, "EVENTS", {{"SUBJECT", QString::fromUtf8("\u00e9t\u00e9")}});
    insert(m_data, "SUBJECTS", {{"SUBJECT", QString::fromUtf8("\u00c9T\u00c9")}});

    ASSERT_TRUE(common::RebuildSubjectList(m_data).ok());
    const QStringList list = subjects();
    EXPECT_EQ(list.mid(0, 3), QStringList({"BIRTHDAY", "Holiday", QString::fromUtf8("\u00c9T\u00c9")}));
    ASSERT_EQ(list.size(), 5);
    // Compared in capitals, because either spelling of anniversary may be the one that was added.
    EXPECT_EQ(list.mid(3).join(u'|').toUpper(), "ANNIVERSARY|MUM'S VISIT");
    EXPECT_TRUE(list.contains("Mum's visit"));

    ASSERT_TRUE(common::RebuildSubjectList(m_data).ok()); // a second run adds nothing
    EXPECT_EQ(subjects(), list);
}

TEST_F(SubjectsShoppingTest, SubjectFileLookup)
{
    insert(m_data, "SUBJECTS", {{"SUBJECT", "Birthday"}});
    insert(m_data, "SUBJECTS", {{"SUBJECT", "Golf"}});
    EXPECT_FALSE(*common::SubjectFileExists(m_data, home()));
    // One subject with a file is enough: Birthday still has none when the answer turns to true.
    writeHomeFile("Golf.TXT", "\"x\"\r\n");
    EXPECT_TRUE(*common::SubjectFileExists(m_data, home()));
}

TEST_F(SubjectsShoppingTest, ShoppingItemExistsTellsTheUser)
{
    insert(m_data, "SHOPPING", {{"ITEM", "Milk"}});
    testsupport::ScriptedAnswers script;
    script.answer(Answer::OK);
    EXPECT_TRUE(*common::ShoppingItemExists(m_data, "milk"));
    EXPECT_EQ(script.lastMessage(), "This item has been entered already !");
    EXPECT_FALSE(*common::ShoppingItemExists(m_data, "Baker's bread"));
    EXPECT_EQ(script.calls().size(), 1u);
}

TEST_F(SubjectsShoppingTest, OfferShoppingItemPicksOrAdds)
{
    insert(m_data, "SHOPPING", {{"ITEM", "Eggs"}, {"NUMBER", 12}, {"PICK", false}});
    testsupport::ScriptedAnswers script;
    // Three answers serve four calls, in order: eggs, bread, cheese. The empty item asks nothing
    // and so uses none.
    script.answer(Answer::Yes).answer(Answer::Yes).answer(Answer::No);

    ASSERT_TRUE(common::OfferShoppingItem(m_data, "eggs").ok());
    EXPECT_EQ(script.lastMessage(), "Do you wish to place the following item\n\neggs\n\ninto the Shopping List?");
    EXPECT_EQ(script.calls().back().style, dialogs::Buttons::YesNo | dialogs::Icon::Question);
    ASSERT_TRUE(common::OfferShoppingItem(m_data, "Baker's bread").ok());
    ASSERT_TRUE(common::OfferShoppingItem(m_data, "Cheese").ok()); // No: nothing written
    ASSERT_TRUE(common::OfferShoppingItem(m_data, "").ok());       // asks nothing

    const QList<QVariantMap> list = shopping();
    ASSERT_EQ(list.size(), 2);
    // The stored spelling and the number 12 survive; only PICK changes. A new item starts with the
    // number 1 and is picked at once.
    EXPECT_EQ(list[0].value("ITEM").toString(), "Eggs");
    EXPECT_EQ(list[0].value("NUMBER").toInt(), 12);
    EXPECT_TRUE(list[0].value("PICK").toBool());
    EXPECT_EQ(list[1].value("ITEM").toString(), "Baker's bread");
    EXPECT_EQ(list[1].value("NUMBER").toInt(), 1);
    EXPECT_TRUE(list[1].value("PICK").toBool());
}

} // namespace
