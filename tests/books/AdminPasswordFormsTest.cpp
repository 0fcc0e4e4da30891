/*
 * Drives the password prompt and the change dialog as a user would, with keys, clicks and focus
 * changes, and checks what is granted, shown and stored. The forms take their database path, retry
 * delay and hash cost from objects shared by the whole process, so the fixture replaces these
 * before each test and puts them back afterwards. Boxes and buttons are found by object name,
 * which makes those names part of what is tested. Message boxes are answered by a script that has
 * to exist before the step that raises them.
 */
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
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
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
        // Saved before the first change, so that TearDown can restore every global, including the
        // access flag that the prompts set.
        m_saved = data::appGlobals();
        data::appGlobals().DataPath = homeFile("ZELTO.MDB");
        ASSERT_TRUE(testdb::makeDatabase(data::appGlobals().DataPath, data::DatabaseFile::Main));
        testdb::insert(data::appGlobals().DataPath, "Setup", {{"DeleteAfterDays", 0}});
        // The function hands out the shared delay itself, so assigning to it changes what the
        // forms use. The new one reads this fixture's clock and must not outlive it.
        books::adminRetryDelay() = books::RetryDelay([this] { return m_now; });
        books::adminHashCost() = common::PasswordHashCost::minimum();
    }
    void TearDown() override
    {
        // A fresh delay drops the reference to this fixture's clock, and with it the refusals the
        // test has collected.
        books::adminRetryDelay() = books::RetryDelay();
        books::adminHashCost() = common::PasswordHashCost::interactive();
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }
    void setPassword(const QString& password)
    {
        // Stores the password without going through a form, so the retry delay is not touched.
        ASSERT_TRUE(common::SetAdminPassword(data::appGlobals().DataPath, password, "the shed",
                                             common::PasswordHashCost::minimum())
                        .ok());
    }
    // Types into the prompt's box and presses Enter.
    bool prompt(const QString& typed)
    {
        // Moves past a wait left by an earlier refusal, since the delay is shared by all prompts
        // and not kept in the form.
        m_now += 60'000;
        books::frmPasswordAdmin form;
        auto* box = form.findChild<QLineEdit*>("txtPassword");
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        // The form's own answer and the global access flag have to agree, after a refusal as well
        // as after a grant.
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
        // Lives only for this block: the refusal raises a message that needs an answer, while the
        // granted prompts around it raise none.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        EXPECT_FALSE(prompt("garden"));
        EXPECT_EQ(script.lastMessage(), "Invalid Password\nAccess Denied");
    }
    EXPECT_TRUE(prompt("GARDEN42"));

    books::frmPasswordAdmin form;
    // The hint was stored as "the shed"; the blanks on both sides are added for display.
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->toolTip(), " the shed ");
}

TEST_F(AdminPasswordFormsTest, AnEarlyTryWaitsAndKeepsThePromptOpen)
{
    setPassword("Garden42");
    books::frmPasswordAdmin form;
    auto* box = form.findChild<QLineEdit*>("txtPassword");
    testsupport::ScriptedAnswers script;
    // Two answers, one for the refusal of "wrong" and one for the request to wait.
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    box->setText("wrong");
    form.ValidatePassword();
    // The clock has not moved since the refusal, so even the right password has to wait.
    box->setText("Garden42");
    form.ValidatePassword();
    EXPECT_EQ(script.lastMessage(), "Please wait a second before you try again.");
    EXPECT_FALSE(form.granted());
    m_now += 1000;
    // The box is not filled again: the try that had to wait left "Garden42" in it, and after 1000
    // ms the same text is accepted.
    form.ValidatePassword();
    EXPECT_TRUE(form.granted());
}

// Back from the change dialog, however it closed, the prompt takes the next try in its password box.
TEST_F(AdminPasswordFormsTest, ThePromptIsWideEnoughForItsWholeTitle)
{
    // Qt can append this name to window titles, which makes the title longer. It belongs to the
    // whole application and is therefore cleared at the end.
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
    // Takes the place of the real change dialog: it pulls the focus into a box of its own and then
    // closes as if cancelled.
    form.showChangeDialog = [](QWidget& prompt) {
        QDialog dialog(&prompt);
        auto* field = new QLineEdit(&dialog);
        // exec() does not return until the dialog closes, so the steps that close it are queued
        // first and run inside its event loop.
        QTimer::singleShot(0, &dialog, [&dialog, field] {
            field->setFocus();
            dialog.reject();
        });
        dialog.exec();
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Puts the focus on the button first, so that finding it in the password box later is the
    // prompt's doing and not the state it opened in.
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
    // The new password and the hint are filled in once and have to survive the two failed attempts
    // below.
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
    // The wrong old password started a wait. Without this step the next attempt would be told to
    // wait instead of reaching the check of the two new passwords.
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
        // The clock has not moved since the mismatch, and the change still goes through: an
        // attempt with the right old password starts no wait.
        confirm->setText("Orchard7");
        dialog.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_EQ(script.calls().at(0).title, "Password Change Notification");
        EXPECT_EQ(script.calls().at(0).style.value(), 16) << "OK with the stop icon";
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(*common::CheckAdminPassword("orchard7"));
    EXPECT_FALSE(*common::CheckAdminPassword("Garden42"));
    // The hint is handed out with a blank on each side, though "apples" was typed.
    EXPECT_EQ(*common::GetPasswordHint(), " apples ");
}

// The hint stored is the hint the box shows: nothing left in the Setup row is glued in front of what is typed.
TEST_F(AdminPasswordFormsTest, TheHintStoredIsTheOneTheBoxShows)
{
    // An empty hash with a hint gives the state for the first round: no password, but a hint left
    // over.
    ASSERT_TRUE(common::StoreAdminHash(data::appGlobals().DataPath, {}, "Oma").ok());
    for (const bool set : {false, true}) {
        SCOPED_TRACE(set ? "a password set" : "none set, a hint left behind");
        if (set)
            setPassword("Garden42");
        books::frmPasswordUpdate dialog;
        auto* oldBox = dialog.findChild<QLineEdit*>("txtOldPassword");
        auto* hint = dialog.findChild<QLineEdit*>("txtPasswordHint");
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::focusWidget(), oldBox);
        QTest::keyClicks(oldBox, set ? "Garden42" : "");
        // Straight from the old password into the hint box with the mouse.
        QTest::mouseClick(hint, Qt::LeftButton);
        // Lets work queued by the click and the focus change finish before the box is read.
        QApplication::processEvents();
        EXPECT_EQ(hint->text(), set ? "the shed" : "Oma") << "the box shows what it holds";
        // Inserting replaces a selection, so the result is "Tür" alone only if the whole hint was
        // selected. Otherwise the old text would remain beside it.
        hint->insert("Tür"); // typed as an input method would; the key simulator knows no umlauts
        EXPECT_EQ(hint->text(), "Tür") << "typing over the hint shown replaces it";
        // Back into the old password and out again: the hint typed is not replaced by the stored one.
        oldBox->setFocus();
        // Leaving the old password box is what brings up the stored hint, so this second exit
        // would overwrite the typed one if the dialog did not tell them apart.
        QTest::keyClick(oldBox, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(hint->text(), "Tür");
        dialog.findChild<QLineEdit*>("txtNewPassword")->setText("Orchard7");
        dialog.findChild<QLineEdit*>("txtConfirmPassword")->setText("Orchard7");
        m_now += 60'000;
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        dialog.acceptChange();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        // Reads the column itself, because the function that returns the hint adds blanks around
        // it.
        EXPECT_EQ(testdb::rows(data::appGlobals().DataPath, "SELECT [PasswordHint] FROM [Setup]")
                      .value(0)
                      .value("PASSWORDHINT")
                      .toString(),
                  "Tür");
        if (set)
            break;
        // The first round has set a password. Storing an empty hash removes it before the second
        // round sets its own.
        ASSERT_TRUE(common::StoreAdminHash(data::appGlobals().DataPath, {}, "Oma").ok());
    }
}

// The old password typed and left with Tab: the stored hint shows; a click into it later and typing replaces it,
// while a hint the user typed is edited where the click puts the cursor.
TEST_F(AdminPasswordFormsTest, AClickIntoTheStoredHintAndTypingReplacesIt)
{
    setPassword("Garden42");
    books::frmPasswordUpdate dialog;
    auto* oldBox = dialog.findChild<QLineEdit*>("txtOldPassword");
    auto* newBox = dialog.findChild<QLineEdit*>("txtNewPassword");
    auto* hint = dialog.findChild<QLineEdit*>("txtPasswordHint");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(oldBox, "Garden42");
    QTest::keyClick(oldBox, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(hint->text(), "the shed");
    ASSERT_EQ(QApplication::focusWidget(), newBox);
    // A click in the middle would normally just place the cursor. The insert below replaces
    // everything only because the click selects the stored hint.
    QTest::mouseClick(hint, Qt::LeftButton, {}, QPoint(hint->width() / 2, hint->height() / 2));
    QApplication::processEvents();
    hint->insert("Tür"); // typed as an input method would; the key simulator knows no umlauts
    EXPECT_EQ(hint->text(), "Tür");
    // Out and back in: the user's own hint is not selected, the click puts the cursor at the end.
    newBox->setFocus();
    // Close to the right edge, beyond the short text, so the cursor lands behind its last letter.
    // Had the hint been selected, typing " 7" would leave only that.
    QTest::mouseClick(hint, Qt::LeftButton, {}, QPoint(hint->width() - 4, hint->height() / 2));
    QApplication::processEvents();
    QTest::keyClicks(hint, " 7");
    EXPECT_EQ(hint->text(), "Tür 7");
}

// After a refusal the prompt closes; the password a user types again must not land, in clear, in a cell of the
// window behind it.
TEST_F(AdminPasswordFormsTest, AfterARefusalTheWindowBehindTakesNoTyping)
{
    setPassword("Garden42");
    QMainWindow window;
    auto* grid = new QTableWidget(3, 2, &window);
    window.setCentralWidget(grid);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A current cell with the focus is the risky state: by default a table opens an editor in it
    // at the first key typed.
    grid->setCurrentCell(0, 0);
    grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    m_now += 60'000;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    // AskAdminPassword returns only when the prompt has closed, so the typing is queued beforehand
    // and finds the prompt as the active modal window.
    QTimer::singleShot(0, &window, [] {
        auto* box = QApplication::activeModalWidget()->findChild<QLineEdit*>("txtPassword");
        QTest::keyClicks(box, "wrong");
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(books::AskAdminPassword(&window));
    EXPECT_EQ(script.lastMessage(), "Invalid Password\nAccess Denied");
    // The desktop gives the window behind the keyboard back.
    window.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window);
    // Keys go to whatever holds the focus, or to the window itself if nothing does, as with a real
    // keyboard.
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : &window, "Tresor");
    EXPECT_FALSE(grid->isPersistentEditorOpen(grid->model()->index(0, 0)));
    // The table was created without items, so one in this cell would mean that typed text had been
    // stored there.
    EXPECT_EQ(grid->item(0, 0), nullptr);
    // A cell being edited would have the focus in a line edit, even before anything is stored.
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
}

TEST_F(AdminPasswordFormsTest, WithoutAnInstalledPromptNothingIsGranted)
{
    const common::AdminPrompt previous = common::setAdminPrompt({});
    // Starts from granted, so the flag being false afterwards shows that the call takes access
    // away and does not merely leave it alone.
    data::appGlobals().AdminAccessGranted = true;
    EXPECT_FALSE(common::AskAdminAccess(nullptr));
    EXPECT_FALSE(data::appGlobals().AdminAccessGranted);
    common::setAdminPrompt([](QWidget*) { return true; });
    EXPECT_TRUE(common::AskAdminAccess(nullptr));
    EXPECT_TRUE(data::appGlobals().AdminAccessGranted);
    // The prompt is shared by the whole process, so the one found at the start is put back for
    // other tests.
    common::setAdminPrompt(previous);
}

} // namespace
