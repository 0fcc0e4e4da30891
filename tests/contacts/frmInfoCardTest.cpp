/*
 * Drives a real contact card form against a temporary contacts database and checks which details
 * reach the card. The fixture creates the database and publishes its path through the application
 * globals; each test then inserts its contacts before constructing the form. From there a test
 * selects a name, optionally unticks detail rows, adds the entry, and compares the list, the
 * preview text and the button states.
 */
#include "contacts/frmInfoCard.h"

#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using contacts::frmInfoCard;

class frmInfoCardTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile("CONTACTS.MDB");
        // A fatal failure here leaves SetUp early, and GoogleTest then skips the test body.
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Contacts));
        data::appGlobals().ContactsDBPath = m_path;
    }
    void contact(const QString& sortName, const testdb::Row& extra = {})
    {
        testdb::Row row{{"SORTNAME", sortName}, {"Invisible", false}};
        row << extra;
        testdb::insert(m_path, "Contacts", row);
    }

    QString m_path;
};

TEST_F(frmInfoCardTest, UntickedRowsStayOffTheCardAndADuplicateInOtherCaseIsIgnored)
{
    contact("LEE, Ann", {{"HomeAddressCity", "Perth"}, {"MobileTelephoneNumber", "0400"}});
    contact("lee, ann");
    frmInfoCard card;
    EXPECT_FALSE(card.cmdAdd->isEnabled());
    card.chooseContact("LEE, Ann");
    ASSERT_EQ(card.lvInfo->topLevelItemCount(), 2);
    EXPECT_TRUE(card.cmdAdd->isEnabled());
    card.lvInfo->topLevelItem(0)->setCheckState(0, Qt::Unchecked); // the city
    card.cmdAdd->click();
    EXPECT_EQ(card.lstList->count(), 1);
    EXPECT_EQ(card.txtdata->toPlainText(), "LEE, Ann\n0400\n");
    EXPECT_FALSE(card.cmdAdd->isEnabled());
    EXPECT_TRUE(card.cmdPrint->isEnabled());

    // Add is called directly because click() does nothing on a disabled button, so this reaches
    // the duplicate check itself. The two names differ only in case, and the count stays at 1.
    card.chooseContact("lee, ann");
    card.Add();
    EXPECT_EQ(card.lstList->count(), 1);
}

TEST_F(frmInfoCardTest, ATwentyFirstEntryIsRefusedUntilOneIsRemoved)
{
    // Two-digit padding gives NAME 00 to NAME 20, one contact more than the card accepts, and
    // keeps text order equal to numeric order.
    for (int i = 0; i < 21; ++i)
        contact(QStringLiteral("NAME %1").arg(i, 2, 10, QLatin1Char('0')));
    frmInfoCard card;
    for (int i = 0; i < 20; ++i) {
        card.chooseContact(QStringLiteral("NAME %1").arg(i, 2, 10, QLatin1Char('0')));
        card.Add();
    }
    ASSERT_EQ(card.lstList->count(), 20);
    card.chooseContact("NAME 20");
    EXPECT_FALSE(card.cmdAdd->isEnabled());
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        card.Add();
        EXPECT_EQ(script.lastMessage(), "You have reached the maximum of 20 entries");
    }
    EXPECT_EQ(card.lstList->count(), 20);
    // Entries were added in order, so index 3 holds NAME 03. Removing it moves later entries down
    // one: NAME 04 lands at index 3, and index 19 becomes free for NAME 20, which is still
    // selected.
    card.RemoveCardEntry(3);
    EXPECT_EQ(card.lblNum->text(), "19");
    EXPECT_TRUE(card.cmdAdd->isEnabled());
    card.Add();
    EXPECT_EQ(card.lstList->count(), 20);
    EXPECT_EQ(card.entries().at(19).Name, "NAME 20");
    EXPECT_EQ(card.entries().at(3).Name, "NAME 04");
}

// The details, and what Add stores, follow the highlighted name however it was chosen, so that one person's
// name never carries another's address and phones.
TEST_F(frmInfoCardTest, TheDetailsFollowANameChosenWithTheKeyboard)
{
    contact("ABABAB, Name202", {{"HomeAddressStreet", "203 High Street"}, {"HomeTelephoneNumber", "02 10016402"}});
    contact("MÜLLER, Anna", {{"HomeAddressCity", "Köln"}});
    contact("山田, 太郎", {{"MobileTelephoneNumber", "090 1234"}});
    frmInfoCard card;
    card.show();
    card.chooseContact("ABABAB, Name202");
    ASSERT_EQ(card.lvInfo->topLevelItemCount(), 2);

    card.lstContacts->setFocus();
    // Real key events move the highlight without going through chooseContact.
    QTest::keyClick(card.lstContacts, Qt::Key_End);
    ASSERT_EQ(card.lstContacts->currentItem()->text(), "山田, 太郎");
    ASSERT_EQ(card.lvInfo->topLevelItemCount(), 1);
    EXPECT_EQ(card.lvInfo->topLevelItem(0)->text(1), "090 1234");
    card.cmdAdd->click();
    EXPECT_EQ(card.txtdata->toPlainText(), "山田, 太郎\n090 1234\n");

    QTest::keyClick(card.lstContacts, Qt::Key_Up);
    ASSERT_EQ(card.lvInfo->topLevelItemCount(), 1);
    EXPECT_EQ(card.lvInfo->topLevelItem(0)->text(1), "Köln");
    card.cmdAdd->click();
    EXPECT_EQ(card.entries().at(1).Name, "MÜLLER, Anna");
    EXPECT_EQ(card.entries().at(1).City, "Köln");
    // The first contact has a home number, so an empty value here shows nothing carried over from
    // it.
    EXPECT_TRUE(card.entries().at(1).Home.isEmpty());
}

} // namespace
