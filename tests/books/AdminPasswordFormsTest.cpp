#include "books/AdminPasswordForms.h"

#include "books/AdminLogin.h"
#include "common/AdminPrompt.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/ui/Dialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class AdminPasswordFormsTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_saved = data::appGlobals();
        data::appGlobals().DataPath = homeFile("ZELTO.MDB");
        ASSERT_TRUE(testdb::makeDatabase(data::appGlobals().DataPath, data::DatabaseFile::Main));
        testdb::insert(data::appGlobals().DataPath, "Setup", {{"DeleteAfterDays", 0}});
        books::adminRetryDelay() = books::RetryDelay([this] { return m_now; });
        books::adminHashCost() = common::PasswordHashCost::minimum();
    }
    void TearDown() override
    {
        books::adminRetryDelay() = books::RetryDelay();
        books::adminHashCost() = common::PasswordHashCost::interactive();
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }
    void setPassword(const QString& password)
    {
        ASSERT_TRUE(common::SetAdminPassword(data::appGlobals().DataPath, password, "the shed",
                                             common::PasswordHashCost::minimum())
                        .ok());
    }
    // Types into the prompt's box and presses Enter.
    bool prompt(const QString& typed)
    {
        m_now += 60'000;
        books::frmPasswordAdmin form;
        auto* box = form.findChild<QLineEdit*>("txtPassword");
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(form.granted(), data::appGlobals().AdminAccessGranted);
        return form.granted();
    }
    std::int64_t m_now = 0;
    data::AppGlobals m_saved;
};

TEST_F(AdminPasswordFormsTest, PromptGrantsOnEnterAndTellsARefusal)
{
    EXPECT_TRUE(prompt("")) << "none set: any text, the empty one too";
    setPassword("Garden42");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        EXPECT_FALSE(prompt("garden"));
        EXPECT_EQ(script.lastMessage(), "Invalid Password\nAccess Denied");
    }
    EXPECT_TRUE(prompt("GARDEN42"));

    books::frmPasswordAdmin form;
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->toolTip(), " the shed ");
}

TEST_F(AdminPasswordFormsTest, AnEarlyTryWaitsAndKeepsThePromptOpen)
{
    setPassword("Garden42");
    books::frmPasswordAdmin form;
    auto* box = form.findChild<QLineEdit*>("txtPassword");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    box->setText("wrong");
    form.ValidatePassword();
    box->setText("Garden42");
    form.ValidatePassword();
    EXPECT_EQ(script.lastMessage(), "Please wait a second before you try again.");
    EXPECT_FALSE(form.granted());
    m_now += 1000;
    form.ValidatePassword();
    EXPECT_TRUE(form.granted());
}

// Back from the change dialog, however it closed, the prompt takes the next try in its password box.
TEST_F(AdminPasswordFormsTest, ThePromptIsWideEnoughForItsWholeTitle)
{
    QApplication::setApplicationDisplayName("Zelto Reminder");
    books::frmPasswordAdmin form;
    form.show();
    EXPECT_GE(form.width(), dialogs::titleWidth(form));
    QApplication::setApplicationDisplayName({});
}

TEST_F(AdminPasswordFormsTest, AfterTheChangeDialogThePasswordBoxHasTheFocus)
{
    books::frmPasswordAdmin form;
    auto* box = form.findChild<QLineEdit*>("txtPassword");
    auto* change = form.findChild<QPushButton*>("cmdChange");
    form.showChangeDialog = [](QWidget& prompt) {
        QDialog dialog(&prompt);
        auto* field = new QLineEdit(&dialog);
        QTimer::singleShot(0, &dialog, [&dialog, field] {
            field->setFocus();
            dialog.reject();
        });
        dialog.exec();
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    change->setFocus();
    QTest::mouseClick(change, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    EXPECT_EQ(box->text(), "abc");
}

TEST_F(AdminPasswordFormsTest, ChangeDialogStoresOnlyAfterEveryCheck)
{
    setPassword("Garden42");
    books::frmPasswordUpdate dialog;
    auto* oldBox = dialog.findChild<QLineEdit*>("txtOldPassword");
    auto* newBox = dialog.findChild<QLineEdit*>("txtNewPassword");
    auto* confirm = dialog.findChild<QLineEdit*>("txtConfirmPassword");
    auto* hint = dialog.findChild<QLineEdit*>("txtPasswordHint");
    newBox->setText("Orchard7");
    hint->setText("apples");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        oldBox->setText("wrong");
        confirm->setText("Orchard7");
        QTest::keyClick(confirm, Qt::Key_Return);
        EXPECT_EQ(script.lastMessage(), "Incorrect Current Password Entered");
    }
    m_now += 60'000;
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        oldBox->setText("Garden42");
        confirm->setText("Orchard8");
        dialog.acceptChange();
        EXPECT_EQ(script.calls().at(0).title, "Password(s) Missing");
    }
    EXPECT_TRUE(*common::CheckAdminPassword("Garden42")) << "nothing stored yet";
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        confirm->setText("Orchard7");
        dialog.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_EQ(script.calls().at(0).title, "Password Change Notification");
        EXPECT_EQ(script.calls().at(0).style.value(), 16) << "OK with the stop icon";
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(*common::CheckAdminPassword("orchard7"));
    EXPECT_FALSE(*common::CheckAdminPassword("Garden42"));
    EXPECT_EQ(*common::GetPasswordHint(), " apples ");
}

TEST_F(AdminPasswordFormsTest, WithoutAnInstalledPromptNothingIsGranted)
{
    const common::AdminPrompt previous = common::setAdminPrompt({});
    data::appGlobals().AdminAccessGranted = true;
    EXPECT_FALSE(common::AskAdminAccess(nullptr));
    EXPECT_FALSE(data::appGlobals().AdminAccessGranted);
    common::setAdminPrompt([](QWidget*) { return true; });
    EXPECT_TRUE(common::AskAdminAccess(nullptr));
    EXPECT_TRUE(data::appGlobals().AdminAccessGranted);
    common::setAdminPrompt(previous);
}

} // namespace
