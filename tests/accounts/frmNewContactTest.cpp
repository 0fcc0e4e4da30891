/*
 * Drives the new-contact dialog through CheckForContact, which asks about an unlisted vendor name,
 * shows the dialog modally and gives back the name as stored. Because that call blocks until the
 * dialog closes, each test first queues the answers to the message boxes and the actions to run on
 * the dialog, and only then makes the call. Results are read from the dialog, the contacts
 * database and the record of questions asked. The last test builds the dialog directly and needs
 * no modal loop.
 */
#include "accounts/frmNewContact.h"

#include "AccountsFixture.h"
#include "data/Globals.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

class frmNewContactTest : public accountstest::AccountsFixture
{
protected:
    // Runs `user` on the new-contact dialog once it is shown modally, then closes it.
    static void whenShown(std::function<void(accounts::frmNewContact&)> user)
    {
        // The zero timer fires only when an event loop runs, here the dialog's own. `user` is
        // captured by copy because whenShown has returned by then. A failed ASSERT leaves just
        // this lambda, not the test.
        QTimer::singleShot(0, qApp, [user] {
            auto* dialog = qobject_cast<accounts::frmNewContact*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            user(*dialog);
            dialog->close();
        });
    }
};

TEST_F(frmNewContactTest, ATypedVendorIsOfferedAndAddedAsABusiness)
{
    data::appGlobals().ContactsUpperCase = false;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    // Proves that the callback ran to its end; without it, a dialog that never appeared could pass
    // unnoticed.
    bool checked = false;
    whenShown([&](accounts::frmNewContact& d) {
        EXPECT_FALSE(d.fraBusiness->isHidden());
        EXPECT_TRUE(d.fraPrivate->isHidden());
        EXPECT_EQ(d.txtCompanyName->text(), QStringLiteral("kestrel glazing"));
        EXPECT_EQ(d.txtSurname->text(), QStringLiteral("kestrel glazing"));
        EXPECT_EQ(d.cboSalutation->currentText(), QStringLiteral("Mr."));
        EXPECT_EQ(d.cboGender->currentText(), QStringLiteral("Gender"));
        EXPECT_FALSE(d.chkPrivate->isChecked());
        d.cmdSave->click();
        EXPECT_FALSE(d.isVisible()); // a successful Save closes the dialog
        EXPECT_EQ(d.result(), QDialog::Accepted);
        checked = true;
    });
    EXPECT_EQ(accounts::CheckForContact(QStringLiteral("kestrel glazing")), QStringLiteral("Kestrel Glazing"));
    ASSERT_TRUE(checked);
    EXPECT_EQ(script.calls().front().title, QStringLiteral("Add New Contact"));
    EXPECT_EQ(script.calls().size(), 1u); // closing after a Save asks nothing

    const QList<QVariantMap> saved = rows(m_contacts, QStringLiteral("SELECT * FROM [Contacts]"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].value("SORTNAME").toString(), QStringLiteral("Kestrel Glazing"));

    // Listed names, in any case and with the apostrophe typed, and empty names ask nothing.
    addContact(QStringLiteral("O`Dell, Ivo"));
    EXPECT_TRUE(accounts::CheckForContact(QStringLiteral("KESTREL GLAZING")).isEmpty());
    // The stored name has a backtick where this one has an apostrophe, so a match here shows that
    // the two are treated alike. A missed match would raise the call count above 1.
    accounts::CheckForContact(QStringLiteral("o'dell, ivo"));
    accounts::CheckForContact(QString());
    EXPECT_EQ(script.calls().size(), 1u);
}

TEST_F(frmNewContactTest, ClosingUnsavedAsksAndNoAddsNothing)
{
    testsupport::ScriptedAnswers script;
    // Answers are used in order: Yes opens the dialog, No declines the save offered when whenShown
    // closes it.
    script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::No);
    whenShown([](accounts::frmNewContact&) {});
    accounts::CheckForContact(QStringLiteral("Quill Books"));
    EXPECT_EQ(script.lastMessage(), QStringLiteral("You have NOT saved this Contact!\r\nDo you want to Save?"));
    EXPECT_EQ(count(m_contacts, QStringLiteral("Contacts")), 0);
}

TEST_F(frmNewContactTest, UntickingPrivateKeepsOnlyTheSurnameAsTheCompany)
{
    accounts::frmNewContact d;
    // The dialog itself is never shown, so the checks use isHidden, a widget's own state;
    // isVisible would be false throughout.
    d.fraBusiness->show();
    d.chkPrivate->click();
    EXPECT_FALSE(d.fraPrivate->isHidden());
    d.txtFirstName->setText(QStringLiteral("Ivo"));
    d.txtMiddleName->setText(QStringLiteral("Jan"));
    d.txtSurname->setText(QStringLiteral(" Lindqvist "));
    d.chkPrivate->click();
    EXPECT_TRUE(d.fraPrivate->isHidden());
    EXPECT_TRUE(d.txtFirstName->text().isEmpty());
    EXPECT_TRUE(d.txtMiddleName->text().isEmpty());
    EXPECT_EQ(d.txtCompanyName->text(), QStringLiteral("Lindqvist"));

    // A database that cannot be written is reported and the dialog stays usable, nothing marked saved.
    data::appGlobals().ContactsDBPath = homeFile(QStringLiteral("missing/CONTACTS.MDB"));
    testsupport::ScriptedAnswers script;
    // OK acknowledges the failed save; No answers the question that reject() asks because the
    // contact is still unsaved.
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::No);
    d.cmdSave->click();
    EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("The contact was not saved.")));
    EXPECT_FALSE(d.saved());
    d.reject();
}

} // namespace
