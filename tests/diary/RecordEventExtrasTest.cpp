#include "DiaryFixture.h"
#include "diary/frmRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testdb::Row;

class RecordEventExtrasTest : public diarytest::DiaryFixture
{
protected:
    qint64 birthday(const Row& extra = {})
    {
        Row row{{"DATE", diarytest::at(2003, 12, 17)}, {"SUBJECT", "Birthday"}, {"EVENT", "Tom"}};
        row.append(extra);
        return insert("EVENTS", row);
    }
};

TEST_F(RecordEventExtrasTest, CardAndEmailBoxesFollowTheirCheckBoxesAndKeepTheStoredValues)
{
    const qint64 id = birthday({{"CARD", true}, {"CARDPURCHASED", true}, {"EMAIL", false}});
    diary::frmRecord& form = open("E", id);
    EXPECT_FALSE(form.chkCardBuy->isHidden());
    EXPECT_FALSE(form.lblCardSent->isHidden());
    EXPECT_TRUE(form.txtEmail->isHidden()) << "no automatic e-mail: no address box";
    EXPECT_TRUE(form.lblEmail2->isHidden());
    EXPECT_FALSE(form.lblEmail1->isHidden());

    form.chkCard->click();
    for (QWidget* w : {static_cast<QWidget*>(form.lblCardBuy), static_cast<QWidget*>(form.chkCardBuy),
                       static_cast<QWidget*>(form.lblCardSent), static_cast<QWidget*>(form.chkCardSent)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_TRUE(form.chkCardBuy->isChecked()) << "hiding keeps the value";

    form.chkEmail->click();
    EXPECT_FALSE(form.txtEmail->isHidden());
    EXPECT_FALSE(form.lblEmail2->isHidden());
    form.chkEmail->click();
    EXPECT_TRUE(form.txtEmail->isHidden());
    EXPECT_FALSE(form.chkEmail->isHidden());
    EXPECT_FALSE(form.lblEmail1->isHidden());

    close();
    const auto stored = rows("select [CARD], [CARDPURCHASED] from [EVENTS]");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored[0]["CARD"].toBool());
    EXPECT_TRUE(stored[0]["CARDPURCHASED"].toBool());
}

TEST_F(RecordEventExtrasTest, DoubleClickOnTheAddressTakesTheContactsFirstEmail)
{
    const QString contacts = homeFile("CONTACTS.MDB");
    ASSERT_TRUE(testdb::makeDatabase(contacts, data::DatabaseFile::Contacts));
    data::appGlobals().ContactsDBPath = contacts;
    const qint64 tom = testdb::insert(contacts, "CONTACTS", {{"EMAIL1ADDRESS", "o'neil@example.org"}});
    const qint64 noMail = testdb::insert(contacts, "CONTACTS", {{"EMAIL1ADDRESS", QVariant()}});

    struct Case
    {
        const char* what;
        qint64 emailId;
        bool contactsThere;
        QString expected;
    };
    const Case cases[] = {
        {"the contact's address", tom, true, "o'neil@example.org"},
        {"a contact without an address", noMail, true, ""},
        {"no contact", 0, true, ""},
        {"a deleted contact", tom + 100, true, ""},
        {"no contacts file", tom, false, ""},
    };
    for (const Case& c : cases) {
        data::appGlobals().ContactsDBPath = c.contactsThere ? contacts : homeFile("missing.mdb");
        const qint64 id = birthday({{"EMAIL", true}, {"EMAILID", c.emailId}, {"EMAILADDRESS", "old@example.org"}});
        diary::frmRecord& form = open("E", id);
        form.show();
        QTest::mouseDClick(form.txtEmail, Qt::LeftButton);
        EXPECT_EQ(form.txtEmail->text(), c.expected) << c.what;
        close();
        EXPECT_EQ(rows(QStringLiteral("select [EMAILADDRESS] from [EVENTS] where [ID] = %1").arg(id))[0]["EMAILADDRESS"]
                      .toString(),
                  c.expected)
            << c.what << ": stored on close";
    }
}

TEST_F(RecordEventExtrasTest, ChoosingBirthdayEmptiesAndClosesDateTo)
{
    insert("Subjects", {{"Subject", "Holiday"}});
    insert("Subjects", {{"Subject", "Birthday"}});
    const qint64 id = insert(
        "EVENTS",
        {{"DATE", diarytest::at(2003, 12, 17)}, {"DATETO", "20/12/2003"}, {"SUBJECT", "Holiday"}, {"EVENT", "Coast"}});
    diary::frmRecord& form = open("E", id);
    ASSERT_TRUE(form.txtDateTo->isEnabled());
    const int birthdayIndex = form.cboSubject->findText("Birthday", Qt::MatchFixedString);
    const int holidayIndex = form.cboSubject->findText("Holiday", Qt::MatchFixedString);
    ASSERT_GE(birthdayIndex, 0);
    ASSERT_GE(holidayIndex, 0);
    form.cboSubject->setCurrentIndex(birthdayIndex);
    Q_EMIT form.cboSubject->activated(birthdayIndex);
    EXPECT_TRUE(form.txtDateTo->text().isEmpty());
    EXPECT_FALSE(form.txtDateTo->isEnabled());
    form.cboSubject->setCurrentIndex(holidayIndex);
    Q_EMIT form.cboSubject->activated(holidayIndex);
    EXPECT_TRUE(form.txtDateTo->isEnabled());
}

} // namespace
