#include "contacts/frmContacts.h"

#include "contacts/ContactForms.h"
#include "contacts/frmCategories.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using contacts::frmContacts;

class frmContactsTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile("CONTACTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Contacts));
        data::appGlobals().ContactsDBPath = m_path;
        data::appGlobals().ContactsUpperCase = true;
    }
    qint64 contact(const QString& last, const QString& first, const QVariant& category = QVariant())
    {
        const QString sort = last.toUpper() + (first.isEmpty() ? QString() : ", " + first);
        return testdb::insert(m_path, "Contacts",
                              {{"LastName", last.toUpper()},
                               {"FirstName", first},
                               {"SORTNAME", sort},
                               {"Fullname", sort},
                               {"Private", true},
                               {"Invisible", false},
                               {"Category", category}});
    }
    static QStringList treeTexts(const frmContacts& form)
    {
        QStringList out;
        for (int i = 0; i < form.tree()->topLevelItemCount(); ++i)
            out << form.tree()->topLevelItem(i)->text(0);
        return out;
    }
    static void type(frmContacts& form, const char* box, const QString& text)
    {
        auto* edit = form.control<QLineEdit>(QLatin1String(box));
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static QString current(frmContacts& form, const char* field)
    {
        return form.navigator().value(QLatin1String(field)).toString();
    }

    QString m_path;
};

TEST_F(frmContactsTest, NewContactIsSavedWithItsKeysAndFoundBySearch)
{
    contact("Adams", "Bo");
    frmContacts form;
    form.AddNewRecord();
    type(form, "txtSurname", "quill");
    type(form, "txtFirstName", "Mara");
    form.control<QPushButton>("cmdUpdate")->click();

    EXPECT_EQ(current(form, "SORTNAME"), "QUILL, Mara");
    EXPECT_EQ(current(form, "LastName"), "QUILL");
    const QStringList tree = treeTexts(form);
    ASSERT_TRUE(tree.contains("QUILL, Mara"));
    EXPECT_EQ(tree.indexOf("QUILL, Mara"), tree.indexOf("Q") + 1);
    EXPECT_EQ(form.tree()->currentItem()->text(0), "QUILL, Mara");

    form.navigator().moveFirst();
    EXPECT_EQ(current(form, "LastName"), "ADAMS");
    type(form, "txtSearch", "qu");
    EXPECT_EQ(current(form, "LastName"), "QUILL");
    EXPECT_EQ(form.tree()->currentItem()->text(0), "QUILL, Mara") << "the tree follows the search";
}

TEST_F(frmContactsTest, SearchTakesPatternsAndNeverFailsOnOddText)
{
    contact("Adams", "Bo");
    contact("Rees", "Al");
    contact("Smith", "Jo");
    contact("O`Neil", "Tess");
    frmContacts form;
    struct Case
    {
        const char* text;
        const char* lastName; // where the navigator stands afterwards
    };
    const Case cases[] = {{"sm", "SMITH"}, {"r*s", "REES"},  {"[", "REES"},   {"'", "REES"},
                          {"%", "REES"},   {"o`", "O`NEIL"}, {"_", "O`NEIL"}, {"a", "ADAMS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each text replaces the last in one change, so a text that finds nothing leaves the contact shown.
        form.control<QLineEdit>("txtSearch")->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(current(form, "LastName"), QString::fromUtf8(c.lastName));
    }
}

TEST_F(frmContactsTest, ApostropheInSurnameBecomesBackquoteAndIncompleteContactAsks)
{
    contact("Adams", "Bo");
    frmContacts form;
    type(form, "txtSurname", "o'hara");
    EXPECT_EQ(form.control<QLineEdit>("txtSurname")->text(), "o`hara");
    type(form, "txtFirstName", "d'arcy");
    EXPECT_EQ(form.control<QLineEdit>("txtFirstName")->text(), "d'arcy");

    form.control<QLineEdit>("txtSurname")->clear();
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::No);
    EXPECT_FALSE(form.SaveContact()) << "Yes goes back to the surname";
    EXPECT_EQ(current(form, "LastName"), "ADAMS");
    EXPECT_TRUE(form.SaveContact());
    EXPECT_EQ(current(form, "SORTNAME"), ", d`arcy");
}

TEST_F(frmContactsTest, SalutationSetsGender)
{
    contact("Adams", "Bo");
    frmContacts form;
    auto* salutation = form.control<QComboBox>("cboSalutation");
    const auto pick = [salutation](const char* text) {
        salutation->setCurrentIndex(salutation->findText(QLatin1String(text)));
        Q_EMIT salutation->activated(salutation->currentIndex());
    };
    pick("Mrs.");
    EXPECT_EQ(form.control<QComboBox>("cboGender")->currentText(), "Female");
    pick("Dr.");
    EXPECT_EQ(form.control<QComboBox>("cboGender")->currentText(), "Female");
    pick("Mr and Mrs.");
    EXPECT_EQ(form.control<QComboBox>("cboGender")->currentText(), "N/A");
    EXPECT_EQ(form.control<QLineEdit>("txtSpouse")->text(), "N/A");
}

TEST_F(frmContactsTest, DeleteRemovesOnlyThatContactsPictureSets)
{
    const qint64 first = contact("Twin", "Al");
    const qint64 second = contact("Twin", "Al");
    testdb::insert(m_path, "ContactData", {{"ID", first}, {"USERNAME", "TWIN, Al"}});
    testdb::insert(m_path, "ContactData", {{"ID", second}, {"USERNAME", "TWIN, Al"}});
    frmContacts form;
    ASSERT_TRUE(form.findRecord(first));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    form.Delete();

    EXPECT_EQ(testdb::rows(m_path, "SELECT * FROM [Contacts]").size(), 1);
    const QList<QVariantMap> sets = testdb::rows(m_path, "SELECT [ID] FROM [ContactData]");
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0]["ID"].toLongLong(), second);
    EXPECT_EQ(form.navigator().currentKey(), second) << "the new first contact is shown";
}

TEST_F(frmContactsTest, UntickedCategoryLeavesTreeAndNavigator)
{
    contact("Adams", "Bo", "Friends");
    const qint64 mara = contact("Quill", "Mara", "Family");
    {
        contacts::frmCategories categories(m_path);
        ASSERT_EQ(categories.list()->topLevelItemCount(), 2);
        for (int i = 0; i < 2; ++i) {
            QTreeWidgetItem* item = categories.list()->topLevelItem(i);
            EXPECT_EQ(item->checkState(0), Qt::Checked);
            if (item->text(0) == "Family")
                item->setCheckState(0, Qt::Unchecked);
        }
        categories.reject();
    }
    frmContacts form;
    EXPECT_FALSE(treeTexts(form).contains("QUILL, Mara"));
    EXPECT_FALSE(form.findRecord(mara));
    EXPECT_EQ(form.navigator().recordCount(), 1);
}

TEST_F(frmContactsTest, OpenersPauseTimersAndTheHiddenOneFindsHiddenContacts)
{
    contact("Adams", "Bo");
    const qint64 hidden = testdb::insert(
        m_path, "Contacts", {{"LastName", "HIDE"}, {"SORTNAME", "HIDE"}, {"Private", true}, {"Invisible", true}});
    QStringList log;
    common::RecordFormContext context;
    context.pauseTimers = [&log] { log << "pause"; };
    context.resumeTimers = [&log] { log << "resume"; };
    qint64 seen = -1;
    context.showModal = [&log, &seen](QDialog& form) {
        log << "shown";
        seen = static_cast<frmContacts&>(form).navigator().currentKey();
    };
    EXPECT_EQ(contacts::openContactIncludingHidden(context, hidden), hidden);
    EXPECT_EQ(seen, hidden);
    EXPECT_EQ(log, QStringList({"pause", "shown", "resume"}));

    contacts::registerContactForms();
    const common::RecordFormOpener* open = common::RecordForms::instance().opener("C");
    ASSERT_NE(open, nullptr);
    log.clear();
    EXPECT_NE((*open)(context, hidden), hidden) << "the registry's opener shows visible contacts only";
    EXPECT_EQ(log, QStringList({"pause", "shown", "resume"}));
    const common::RecordFormOpener* any =
        common::RecordForms::instance().registered(QString::fromUtf16(common::kAnyContactForm));
    ASSERT_NE(any, nullptr);
    EXPECT_EQ((*any)(context, hidden), hidden) << "the accounts' card shows hidden contacts too";
    common::RecordForms::instance().unregisterForm("P");
    common::RecordForms::instance().unregisterForm(QString::fromUtf16(common::kAnyContactForm));
}

} // namespace
