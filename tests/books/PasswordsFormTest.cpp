#include "books/SecretClipboard.h"
#include "books/frmPasswords.h"
#include "common/RecordForms.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PasswordsFormTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        m_saved = g;
        g.UserName = "Ann";
        g.DatabasePassword = "vault-key";
        g.DataPDBPath = homeFile("DATAP.MDB");
        ASSERT_TRUE(testdb::makeDatabase(g.DataPDBPath, data::DatabaseFile::Passwords, connect()));
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }
    static QString connect() { return data::connectText("vault-key"); }
    qint64 account(const QString& organisation, const QString& site = {})
    {
        return testdb::insert(data::appGlobals().DataPDBPath, "PASSWORDS",
                              {{"ORGANISATION", organisation}, {"Website", site}, {"PASSWORD", "pw"}}, connect());
    }
    QVariantMap row(qint64 id)
    {
        return testdb::rows(data::appGlobals().DataPDBPath, "SELECT * FROM [PASSWORDS] WHERE [ID]=?", {id}, connect())
            .value(0);
    }
    // Opens the vault through the registry as the main window does; true when a window was shown.
    bool openThroughRegistry(qint64 id)
    {
        bool shown = false;
        common::RecordFormContext context;
        context.showModal = [&](QDialog&) { shown = true; };
        (void)books::openPasswords(context, id);
        return shown;
    }
    data::AppGlobals m_saved;
};

TEST_F(PasswordsFormTest, NewRowIsStoredAtOnceAndApostrophesStayInLoginFields)
{
    account("Zebra Bank");
    books::frmPasswords form;
    EXPECT_EQ(form.windowTitle(), "PASSWORDS");
    form.AddNewRecord();
    const qint64 id = data::appGlobals().CurrentRecordID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(row(id).value("USERSNAME").toString(), "Ann") << "stored before any Save";
    EXPECT_TRUE(form.control("txtOrganisation")->hasFocus() || !form.isVisible());

    QTest::keyClicks(form.control("txtOrganisation"), "Bob's");
    QTest::keyClicks(form.control("txtUsername"), "o'neil");
    QTest::keyClicks(form.control("txtPassword"), "it's'");
    ASSERT_TRUE(form.Save());
    const QVariantMap stored = row(id);
    EXPECT_EQ(stored.value("ORGANISATION").toString(), "Bob`s");
    EXPECT_EQ(stored.value("USERNAME").toString(), "o'neil");
    EXPECT_EQ(stored.value("PASSWORD").toString(), "it's'");
}

TEST_F(PasswordsFormTest, RowsInOrganisationOrderWithThePasswordMaskedUntilShown)
{
    account("Zebra Bank");
    const qint64 alpha = account("Alpha Mail");
    books::frmPasswords form;
    EXPECT_EQ(data::appGlobals().CurrentRecordID, alpha) << "the first row in order of organisation";
    auto* password = form.control<QLineEdit>("txtPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    auto* toggle = form.findChild<QAction*>("actShowPassword");
    ASSERT_TRUE(toggle);
    toggle->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    toggle->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

TEST_F(PasswordsFormTest, WebButtonAndDoubleClickOpenOnlyWebAddresses)
{
    const qint64 safe = account("A", "www.x.org");
    const qint64 unsafe = account("B", "file:///bin/sh");
    books::frmPasswords form;
    testsupport::LaunchRecorder launcher;
    ASSERT_TRUE(form.findRecord(safe));
    form.control<QPushButton>("cmdWeb")->click();
    QTest::mouseDClick(form.control("txtWebsite"), Qt::LeftButton);
    EXPECT_EQ(launcher.opened(), QStringList({"https://www.x.org", "https://www.x.org"}));
    ASSERT_TRUE(form.findRecord(unsafe));
    form.control<QPushButton>("cmdWeb")->click();
    EXPECT_EQ(launcher.opened().size(), 2);
}

TEST_F(PasswordsFormTest, ACopiedPasswordIsMarkedSecretAndCleared)
{
    account("A");
    books::frmPasswords form;
    QTest::keyClick(form.control("txtPassword"), Qt::Key_C, Qt::ControlModifier); // masked: still copies
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), "pw");
    EXPECT_EQ(copied->data("x-kde-passwordManagerHint"), "secret");
    books::SecretClipboard& secret = books::SecretClipboard::instance();
    EXPECT_TRUE(secret.pending());
    secret.expire();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    form.findChild<QAction*>("actCopyPassword")->trigger();
    QGuiApplication::clipboard()->setText("the user's own copy");
    secret.expire();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's own copy") << "a later copy is left alone";
}

TEST_F(PasswordsFormTest, DeletingTheLastRowLeavesOnlyNew)
{
    account("Only");
    books::frmPasswords form;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    form.Delete();
    EXPECT_FALSE(form.control("cmdUpdate")->isEnabled());
    EXPECT_FALSE(form.control("cmdDelete")->isEnabled());
    EXPECT_TRUE(form.control("cmdNew")->isEnabled());
}

TEST_F(PasswordsFormTest, AWrongKeyOrAMissingFileShowsNoWindow)
{
    const qint64 id = account("A");
    data::appGlobals().DatabasePassword = "not-the-key";
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        EXPECT_FALSE(openThroughRegistry(id));
        EXPECT_TRUE(script.lastMessage().startsWith("The password file could not be opened"));
        EXPECT_FALSE(script.lastMessage().contains("not-the-key"));
    }
    data::appGlobals().DatabasePassword = "vault-key";
    EXPECT_TRUE(openThroughRegistry(id));

    data::appGlobals().DataPDBPath = homeFile("gone/DATAP.MDB");
    data::appGlobals().DataPath = homeFile("ZELTO.MDB");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    EXPECT_FALSE(openThroughRegistry(0));
    EXPECT_TRUE(script.lastMessage().startsWith("The password file is missing"));
    EXPECT_FALSE(QFile::exists(homeFile("gone/DATAP.MDB"))) << "never made anew, never the main file instead";
}

} // namespace
