/*
 * Drives the password and journal windows against real database files in a temporary home, with
 * scripted answers for the message boxes. The first fixture covers ordinary use: storing,
 * ordering, masking, web links, copying, deleting and failing to open. The fixtures derived from
 * it change the admin password while a window is open, which gives the files a new key while the
 * window still holds the old one. The shared state is data::appGlobals(), whose paths, key and
 * current record id both the forms and the helpers read, so it has to be set before a form is
 * built. Results are mostly read back from the file under an explicit key, not from the form.
 */
#include "books/AdminLogin.h"
#include "books/SecretClipboard.h"
#include "books/frmNotes.h"
#include "books/frmPasswords.h"
#include "common/AdminPrompt.h"
#include "common/RecordForms.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/ProtectedKeyRecord.h"
#include "dbsupport/DbFiles.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives each test its own vault, locked with a fixed key. The globals are changed freely by the
// tests and put back as a whole afterwards.
class PasswordsFormTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        // The whole struct is copied before the first change, so TearDown can undo whatever a test
        // sets, including paths and key.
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
    // The key is written out here and not taken from the globals, so the helpers can still read
    // the vault while a test has a wrong key in force.
    static QString connect() { return data::connectText("vault-key"); }
    qint64 account(const QString& organisation, const QString& site = {})
    {
        return testdb::insert(data::appGlobals().DataPDBPath, "PASSWORDS",
                              {{"ORGANISATION", organisation}, {"Website", site}, {"PASSWORD", "pw"}}, connect());
    }
    QVariantMap row(qint64 id)
    {
        // value(0) yields an empty map when there is no such row, so a caller's comparison fails
        // instead of reading out of range.
        return testdb::rows(data::appGlobals().DataPDBPath, "SELECT * FROM [PASSWORDS] WHERE [ID]=?", {id}, connect())
            .value(0);
    }
    // Opens the vault through the registry as the main window does; true when a window was shown.
    bool openThroughRegistry(qint64 id)
    {
        bool shown = false;
        common::RecordFormContext context;
        // Replaces the modal run with a flag: the dialog is never executed, so the test does not
        // block, and the flag stays false if opening gives up earlier.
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
    // AddNewRecord leaves the id of the row it has just inserted in CurrentRecordID; the tests use
    // it to find that row in the file.
    const qint64 id = data::appGlobals().CurrentRecordID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(row(id).value("USERSNAME").toString(), "Ann") << "stored before any Save";
    EXPECT_TRUE(form.control("txtOrganisation")->hasFocus() || !form.isVisible());

    QTest::keyClicks(form.control("txtOrganisation"), "Bob's");
    QTest::keyClicks(form.control("txtUsername"), "o'neil");
    QTest::keyClicks(form.control("txtPassword"), "it's'");
    ASSERT_TRUE(form.Save());
    const QVariantMap stored = row(id);
    // An apostrophe in the organisation is stored as a backquote, while user name and password
    // must come back exactly as typed, or they would no longer log in.
    EXPECT_EQ(stored.value("ORGANISATION").toString(), "Bob`s");
    EXPECT_EQ(stored.value("USERNAME").toString(), "o'neil");
    EXPECT_EQ(stored.value("PASSWORD").toString(), "it's'");
}

TEST_F(PasswordsFormTest, RowsInOrganisationOrderWithThePasswordMaskedUntilShown)
{
    // Zebra goes in first, so the order of ids and the order of organisations differ and the form
    // cannot pass by showing the oldest row.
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
    // Still the two entries from the first row: the file: address was not passed on.
    EXPECT_EQ(launcher.opened().size(), 2);
}

TEST_F(PasswordsFormTest, ACopiedPasswordIsMarkedSecretAndCleared)
{
    account("A");
    books::frmPasswords form;
    // A QLineEdit in Password mode does not copy by itself, so the form has to handle this key.
    QTest::keyClick(form.control("txtPassword"), Qt::Key_C, Qt::ControlModifier); // masked: still copies
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), "pw");
    // This is the clipboard hint by which KDE's clipboard history knows to leave out a password.
    EXPECT_EQ(copied->data("x-kde-passwordManagerHint"), "secret");
    books::SecretClipboard& secret = books::SecretClipboard::instance();
    EXPECT_TRUE(secret.pending());
    // Called directly so that the test need not wait for the time to run out.
    secret.expire();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    form.findChild<QAction*>("actCopyPassword")->trigger();
    // The clipboard now holds something other than the copied password, so the expiry that follows
    // must not clear it.
    QGuiApplication::clipboard()->setText("the user's own copy");
    secret.expire();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's own copy") << "a later copy is left alone";
}

TEST_F(PasswordsFormTest, DeletingTheLastRowLeavesOnlyNew)
{
    account("Only");
    books::frmPasswords form;
    testsupport::ScriptedAnswers script;
    // The answer must be queued before Delete, which asks for confirmation.
    script.answer(dialogs::Answer::Yes);
    form.Delete();
    EXPECT_FALSE(form.control("cmdUpdate")->isEnabled());
    EXPECT_FALSE(form.control("cmdDelete")->isEnabled());
    EXPECT_TRUE(form.control("cmdNew")->isEnabled());
}

TEST_F(PasswordsFormTest, AWrongKeyOrAMissingFileShowsNoWindow)
{
    const qint64 id = account("A");
    // The file keeps its old key; just the key held by the program is wrong.
    data::appGlobals().DatabasePassword = "not-the-key";
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        EXPECT_FALSE(openThroughRegistry(id));
        EXPECT_TRUE(script.lastMessage().startsWith("The password file could not be opened"));
        // The message must not reveal the key that was tried.
        EXPECT_FALSE(script.lastMessage().contains("not-the-key"));
    }
    data::appGlobals().DatabasePassword = "vault-key";
    // The same row opens once the right key is back, so the refusal came from the key and not from
    // the row. No answer is scripted because no message is expected.
    EXPECT_TRUE(openThroughRegistry(id));

    data::appGlobals().DataPDBPath = homeFile("gone/DATAP.MDB");
    // The main file is named as well, so that a fallback to it could be noticed.
    data::appGlobals().DataPath = homeFile("ZELTO.MDB");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    EXPECT_FALSE(openThroughRegistry(0));
    EXPECT_TRUE(script.lastMessage().startsWith("The password file is missing"));
    EXPECT_FALSE(QFile::exists(homeFile("gone/DATAP.MDB"))) << "never made anew, never the main file instead";
}

// Two programs on one data folder: this one (A) has the vault open with a new entry typed; the other (B) changes the
// admin password, or changes and then removes it.
class VaultKeyChangeTest : public PasswordsFormTest
{
protected:
    void SetUp() override
    {
        PasswordsFormTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        g.DataPath = homeFile("ZELTO.MDB");
        // No journal in these tests, so a password change has just the vault to re-key;
        // JournalKeyChangeTest sets the path again.
        g.DataJDBPath.clear();
        ASSERT_TRUE(testdb::makeDatabase(g.DataPath, data::DatabaseFile::Main));
        testdb::insert(g.DataPath, "Setup", {{"DeleteAfterDays", 0}});
        m_general = data::databasePasswordSetting(g.IniPath);
        // Takes the place of the password dialog. It counts how often it is asked and says yes
        // when m_typed passes the real check against the main database.
        m_savedPrompt = common::setAdminPrompt([this](QWidget*) {
            // m_delay reads its time from m_now, which moves just when a test moves it. Stepping
            // on before an attempt keeps the wait after earlier attempts from refusing it.
            m_now += 60'000;
            ++m_prompts;
            // An empty m_typed means the prompt was closed, so no password is checked at all.
            return !m_typed.isEmpty() &&
                   books::ValidateAdminPassword(data::appGlobals().DataPath, m_typed, m_delay).outcome ==
                       books::LoginOutcome::Granted;
        });
    }
    void TearDown() override
    {
        // The prompt set above captures this fixture, so it must be replaced before the fixture
        // goes away.
        common::setAdminPrompt(m_savedPrompt);
        PasswordsFormTest::TearDown();
    }
    // An empty vault locked with the admin password "Garden42", which this program holds; or with none set.
    void freshFolder(bool locked = true)
    {
        data::AppGlobals& g = data::appGlobals();
        // The stored hash and the key record go first. Otherwise the change from an empty password
        // below would meet the password left by the previous round of a loop.
        ASSERT_TRUE(common::StoreAdminHash(g.DataPath, {}, {}).ok());
        QFile::remove(data::protectedKeyRecordPath(g.DataPath));
        QFile::remove(g.DataPDBPath);
        // The vault starts under the general key, the one used while no admin password is set;
        // setting a password then re-keys it.
        ASSERT_TRUE(testdb::makeDatabase(g.DataPDBPath, data::DatabaseFile::Passwords, data::connectText(m_general)));
        g.DatabasePassword = m_general;
        if (locked) {
            ASSERT_EQ(change("", "Garden42"), books::ChangeOutcome::Updated);
            // A password change also updates the key in the globals, which otherProgram has to
            // undo.
            ASSERT_EQ(g.DatabasePassword, common::adminFileKey("Garden42"));
        }
        m_prompts = 0;
        m_typed.clear();
    }
    books::ChangeOutcome change(const QString& from, const QString& to)
    {
        m_now += 60'000;
        return books::ChangeAdminPassword(data::appGlobals().DataPath, {from, to, to, "shed"}, m_delay,
                                          common::PasswordHashCost::minimum())
            .outcome;
    }
    // What B does; this program still holds the key it had.
    void otherProgram(bool removes)
    {
        // The other program is played in this same process, so its change would hand this side the
        // new key. The old key is kept and put back at the end, leaving the open form with a key
        // that no longer fits.
        const QString held = data::appGlobals().DatabasePassword;
        ASSERT_EQ(change("Garden42", "Other7"), books::ChangeOutcome::Updated);
        if (removes) {
            m_now += 60'000;
            ASSERT_EQ(books::RemoveAdminPassword(data::appGlobals().DataPath, "Other7", m_delay).outcome,
                      books::ChangeOutcome::Removed);
        }
        data::appGlobals().DatabasePassword = held;
    }
    QList<QVariantMap> rows(const QString& key) const
    {
        return testdb::rows(data::appGlobals().DataPDBPath, "SELECT * FROM [PASSWORDS]", {}, data::connectText(key));
    }
    // A new entry typed, not saved.
    static void typeEntry(books::frmPasswords& form)
    {
        // AddNewRecord already stores an empty row, so the file holds a blank entry under the old
        // key before anything is typed.
        form.AddNewRecord();
        QTest::keyClicks(form.control("txtOrganisation"), "Bank");
        QTest::keyClicks(form.control("txtPassword"), "s3cret");
    }
    // The key of the files while no admin password is set, read from the settings.
    QString m_general;
    QString m_typed; // what the user types into the admin prompt; empty: the prompt is closed
    int m_prompts = 0;
    std::int64_t m_now = 0;
    books::RetryDelay m_delay{[this] { return m_now; }};
    common::AdminPrompt m_savedPrompt;
};

TEST_F(VaultKeyChangeTest, SaveAsksForTheKeyInForceAndKeepsTheEntryForARetry)
{
    struct Case
    {
        const char* name;
        bool removes;
        QString typed;
    };
    // After a removal the general key is in force, which the program can find without asking, so
    // nothing needs to be typed. After a change just "Other7" leads to the new key.
    const Case cases[] = {{"changed, then removed", true, {}}, {"changed", false, "Other7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        books::frmPasswords form;
        typeEntry(form);
        otherProgram(c.removes);
        const QString inForce = c.removes ? m_general : common::adminFileKey("Other7");

        // The password not known at first: nothing is written, the entry stays on screen for a retry.
        m_typed.clear();
        {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::OK);
            // With the password removed the first Save succeeds and no prompt appears. With it
            // changed the prompt is closed, so Save returns false and the typed text must survive
            // for the second try.
            EXPECT_EQ(form.Save(), c.removes);
            EXPECT_TRUE(script.lastMessage().contains(c.removes ? "removed" : "changed"))
                << script.lastMessage().toStdString();
        }
        EXPECT_EQ(m_prompts, c.removes ? 0 : 1);
        if (!c.removes) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(form.control("txtOrganisation"))->text(), "Bank");
            m_typed = c.typed;
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::OK);
            EXPECT_TRUE(form.Save());
        }
        // Reading under the key in force also shows that the entry went into the vault as it is
        // now locked.
        const QList<QVariantMap> stored = rows(inForce);
        ASSERT_EQ(stored.size(), 1) << "one row, the entry, and no blank one beside it";
        EXPECT_EQ(stored.value(0).value("ORGANISATION").toString(), "Bank");
        EXPECT_EQ(stored.value(0).value("PASSWORD").toString(), "s3cret");
        EXPECT_EQ(data::appGlobals().DatabasePassword, inForce);
        // Everything is saved, so the window must close without a question; no answer is scripted
        // for one.
        form.reject();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
}

// ✕, Escape, Alt+F4 and Delete without the new password: the window is never trapped; closing drops the entry, and
// its empty row goes once the vault is unlocked again.
TEST_F(VaultKeyChangeTest, WithoutTheNewPasswordTheWindowCanBeLeftAndItsEmptyRowGoesAtTheNextUnlock)
{
    const std::pair<const char*, std::function<void(books::frmPasswords&)>> leaves[] = {
        {"close box", [](books::frmPasswords& form) { form.close(); }},
        {"Escape", [](books::frmPasswords& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        freshFolder();
        books::frmPasswords form;
        form.show();
        typeEntry(form);
        const qint64 id = data::appGlobals().CurrentRecordID;
        otherProgram(false);
        {
            // Delete → Yes: told, asked for the password, nothing deleted, the window still there.
            testsupport::ScriptedAnswers script;
            // Yes confirms the deletion and OK closes the message about the changed password. The
            // prompt is then closed, since freshFolder emptied m_typed.
            script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
            form.Delete();
            // Runs whatever Delete left in the event queue before the message is checked.
            QApplication::processEvents();
            EXPECT_TRUE(script.lastMessage().contains("changed")) << script.lastMessage().toStdString();
        }
        {
            testsupport::ScriptedAnswers script;
            // OK closes the message about the new key, and Yes agrees to drop what was typed.
            script.answer(dialogs::Answer::OK).answer(dialogs::Answer::Yes);
            leave(form);
            EXPECT_EQ(script.lastMessage(), "Without the admin password now in force, what you typed cannot be saved. "
                                            "Close the window and drop it?");
        }
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(data::appGlobals().CurrentRecordID, 0);
        // The empty row stored by AddNewRecord is still there, because removing it needs the new
        // key, which this program does not have yet.
        const QList<QVariantMap> left = rows(common::adminFileKey("Other7"));
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left.value(0).value("ID").toLongLong(), id);
        EXPECT_EQ(left.value(0).value("ORGANISATION").toString(), "") << "nothing typed was written";
        // The owner unlocks the vault later in this run: the empty row goes.
        m_now += 60'000;
        // A granted password brings the new key, and with it the row left behind is removed
        // without any window being open.
        ASSERT_EQ(books::ValidateAdminPassword(data::appGlobals().DataPath, "Other7", m_delay).outcome,
                  books::LoginOutcome::Granted);
        EXPECT_TRUE(rows(common::adminFileKey("Other7")).isEmpty());
    }
}

// With no admin password set, the other program sets one: the next row this window reads is not shown as empty
// without a word.
TEST_F(VaultKeyChangeTest, AListReadUnderAKeySetElsewhereIsToldAndReadAgainWithThePasswordTyped)
{
    freshFolder(false);
    for (const char* organisation : {"Alpha", "Beta"})
        testdb::insert(data::appGlobals().DataPDBPath, "PASSWORDS", {{"ORGANISATION", organisation}},
                       data::connectText(m_general));
    books::frmPasswords form;
    auto* organisation = qobject_cast<QLineEdit*>(form.control("txtOrganisation"));
    ASSERT_EQ(organisation->text(), "Alpha");
    m_now += 60'000;
    ASSERT_EQ(change("", "Garden42"), books::ChangeOutcome::Updated);
    // The change above has put the new key into the globals; going back to the old one makes this
    // window unaware of it.
    data::appGlobals().DatabasePassword = m_general;
    m_typed = "Garden42";
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    // Moving on reads the next row with the outdated key. The form must report this, ask once and
    // read again, ending on Beta with both rows counted and not on an empty list.
    form.navigator().moveNext();
    QApplication::processEvents();
    EXPECT_TRUE(script.lastMessage().contains("set or changed")) << script.lastMessage().toStdString();
    EXPECT_EQ(m_prompts, 1);
    EXPECT_EQ(organisation->text(), "Beta");
    EXPECT_EQ(form.navigator().recordCount(), 2);
}

// The journal is keyed as the vault is: its window is never trapped either.
class JournalKeyChangeTest : public VaultKeyChangeTest
{
protected:
    void SetUp() override
    {
        VaultKeyChangeTest::SetUp();
        // Set after the base SetUp, which clears this path. The file itself is made by
        // freshJournal.
        data::appGlobals().DataJDBPath = homeFile("DATAJ.MDB");
    }
    void freshJournal()
    {
        const QString& path = data::appGlobals().DataJDBPath;
        QFile::remove(path);
        // The journal has to exist under the general key before freshFolder sets the admin
        // password, so that the change re-keys it together with the vault.
        ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Journal, data::connectText(m_general)));
        freshFolder();
    }
    QList<QVariantMap> journal(const QString& key) const
    {
        return testdb::rows(data::appGlobals().DataJDBPath, "SELECT * FROM [JOURNAL]", {}, data::connectText(key));
    }
    static void typeEntry(books::frmNotes& form)
    {
        form.AddNewRecord();
        form.control<QTextEdit>("txtNotes")->setPlainText("Dear diary");
    }
};

TEST_F(JournalKeyChangeTest, SaveAsksForTheKeyInForceAndStoresTheEntryOnce)
{
    freshJournal();
    books::frmNotes form(true);
    form.show();
    typeEntry(form);
    otherProgram(false);
    // The right password is ready before the first Save, so one prompt and one call are enough
    // here.
    m_typed = "Other7";
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        EXPECT_TRUE(form.Save());
        EXPECT_TRUE(script.lastMessage().contains("the journal is now locked")) << script.lastMessage().toStdString();
    }
    EXPECT_EQ(m_prompts, 1);
    const QList<QVariantMap> stored = journal(common::adminFileKey("Other7"));
    // The row made by AddNewRecord was filled in; a second row would mean the entry had been
    // inserted again after the key change.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.value(0).value("NOTESDISPLAY").toString(), "Dear diary");
    form.reject();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(JournalKeyChangeTest, WithoutTheNewPasswordTheWindowCanBeLeftAndItsEmptyRowGoesAtTheNextUnlock)
{
    const std::pair<const char*, std::function<void(books::frmNotes&)>> leaves[] = {
        {"close box", [](books::frmNotes& form) { form.close(); }},
        {"Escape", [](books::frmNotes& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        freshJournal();
        books::frmNotes form(true);
        form.show();
        typeEntry(form);
        const qint64 id = data::appGlobals().CurrentRecordID;
        otherProgram(false);
        {
            testsupport::ScriptedAnswers script;
            // The same two answers as for the vault: OK to the message, Yes to dropping the entry.
            script.answer(dialogs::Answer::OK).answer(dialogs::Answer::Yes);
            leave(form);
            EXPECT_EQ(script.lastMessage(), "Without the admin password now in force, what you typed cannot be saved. "
                                            "Close the window and drop it?");
        }
        EXPECT_FALSE(form.isVisible());
        const QList<QVariantMap> left = journal(common::adminFileKey("Other7"));
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left.value(0).value("ID").toLongLong(), id);
        EXPECT_EQ(left.value(0).value("NOTESDISPLAY").toString(), "") << "nothing typed was written";
        m_now += 60'000;
        // Unlocking clears the empty row out of the journal as well as the vault.
        ASSERT_EQ(books::ValidateAdminPassword(data::appGlobals().DataPath, "Other7", m_delay).outcome,
                  books::LoginOutcome::Granted);
        EXPECT_TRUE(journal(common::adminFileKey("Other7")).isEmpty());
    }
}

} // namespace
