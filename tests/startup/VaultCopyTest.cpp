/*
 * Moves login rows from the plain main database into the encrypted password database, and checks
 * both files afterwards. The fixture makes the two files; tests with rows to copy add a PASSWORDS
 * table to the main one, run the copy, then compare the returned counts and flags with what the
 * files hold. A row passes two steps: it is added to the vault unless an equal row is there, and
 * it leaves the main file once the vault holds the whole of it. A vault that is locked or under
 * another key must leave the source rows where they are for a later attempt.
 */
#include "startup/VaultCopy.h"

#include "StartupFixture.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/UnlockCatchUp.h"
#include "platform/dao/SecureFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class VaultCopy : public startuptest::StartupFixture
{
protected:
    // A fresh main database has no PASSWORDS table, so the tests that need rows call
    // addSourceTable() themselves.
    void SetUp() override
    {
        StartupFixture::SetUp();
        main = makeDatabase(data::DatabaseFile::Main);
        vault = makeDatabase(data::DatabaseFile::Passwords);
        // Read under the password in force at set-up. A test that changes DatabasePassword has to
        // ask the spec again, as the admin password test does.
        connect = data::databaseFileSpec(data::DatabaseFile::Passwords).connect;
    }
    void addSourceTable()
    {
        auto db = dao::Engine::instance().openDatabase(main);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute("CREATE TABLE PASSWORDS (ID INTEGER PRIMARY KEY, ORGANISATION TEXT, WEBSITE TEXT, "
                                "USERNAME TEXT, PASSWORD TEXT, REGONUMBER TEXT)")
                        .ok());
    }
    // Hands over both paths and the connect string itself, so these tests do not depend on the
    // paths in the globals.
    startup::VaultCopyResult copy() const { return startup::UpdatePasswordData(main, vault, connect); }
    // Sorted by ID so that index 0 is the row stored first.
    QList<QVariantMap> vaultRows() { return rows(vault, "SELECT * FROM [PASSWORDS] ORDER BY [ID]", connect); }

    QString main;
    QString vault;
    QString connect;
};

TEST_F(VaultCopy, TextsArriveExactlyAndEachRowOnlyOnce)
{
    addSourceTable();
    // An apostrophe would end a text pasted into SQL, and the outer spaces would vanish in a trim,
    // so these values show that texts travel as they are.
    insert(main, "PASSWORDS",
           {{"ORGANISATION", "O'Brien's Bank"},
            {"WEBSITE", "bank.example"},
            {"USERNAME", " jo "},
            {"PASSWORD", "it's 'quoted'  "},
            {"REGONUMBER", "R1"}});
    // Leaves WEBSITE and REGONUMBER null in the source, to see them arrive as empty texts.
    insert(main, "PASSWORDS", {{"ORGANISATION", "Library"}, {"USERNAME", "reader"}, {"PASSWORD", "pw"}});

    const startup::VaultCopyResult first = copy();
    EXPECT_TRUE(first.status.ok());
    EXPECT_EQ(first.copied, 2);
    const QList<QVariantMap> copied = vaultRows();
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[0]["ORGANISATION"], "O'Brien's Bank");
    EXPECT_EQ(copied[0]["USERNAME"], " jo ");
    EXPECT_EQ(copied[0]["PASSWORD"], "it's 'quoted'  ") << "a password is never altered";
    EXPECT_EQ(copied[1]["WEBSITE"], "") << "a missing website is stored empty";
    EXPECT_EQ(copied[1]["REGONUMBER"], "");

    // Equal to the number copied, since neither row has anything outside the five fields.
    EXPECT_EQ(first.removed, 2);
    EXPECT_TRUE(rows(main, "SELECT * FROM [PASSWORDS]").isEmpty()) << "held in the vault, they leave the clear file";

    // Opening Setup again copies nothing more.
    EXPECT_EQ(copy().copied, 0);
    EXPECT_EQ(vaultRows().size(), 2);
}

// The main database is not encrypted: a row the vault holds leaves no byte of itself in it, and a row the vault does
// not hold whole (a note the five fields leave out), or any row when the copy failed, stays.
TEST_F(VaultCopy, ARowTheVaultHoldsLeavesTheClearFileWithoutATrace)
{
    addSourceTable();
    {
        auto db = dao::Engine::instance().openDatabase(main);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute("ALTER TABLE PASSWORDS ADD COLUMN NOTES TEXT").ok());
        // The index holds a second copy of the password text in the file, so deleting the row
        // alone would not be enough.
        ASSERT_TRUE(db->execute("CREATE INDEX ByPassword ON PASSWORDS (PASSWORD)").ok());
    }
    // A text unlikely to occur in the file by chance, since the search below goes through raw
    // bytes.
    const QByteArray secret = "Zx9-kept-secret-4417";
    insert(main, "PASSWORDS", {{"ORGANISATION", "Bank"}, {"USERNAME", "ann"}, {"PASSWORD", QString(secret)}});
    insert(main, "PASSWORDS",
           {{"ORGANISATION", "Surgery"}, {"PASSWORD", "kept-with-note"}, {"NOTES", "PIN on the fridge"}});
    // Reads the file itself because a query no longer shows deleted rows whose bytes still lie in
    // free pages.
    const auto fileHolds = [this](const QByteArray& text) {
        QFile file(main);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
    };
    // Shows that the search finds the text while the row is there; without this the later check
    // for its absence would prove little.
    ASSERT_TRUE(fileHolds(secret));

    // A locked vault: nothing copied, nothing given up.
    const int previousTimeout = dao::Engine::instance().busyTimeout();
    // Shortens the wait for a busy file, so the copy gives up soon on the lock taken below.
    dao::Engine::instance().setBusyTimeout(20);
    {
        // Held until the end of the block; the copy after it needs the vault free again.
        const dao::securefile::WriteLock otherProgram(vault);
        ASSERT_TRUE(otherProgram.isHeld());
        EXPECT_EQ(copy().removed, 0);
    }
    dao::Engine::instance().setBusyTimeout(previousTimeout);
    EXPECT_EQ(rows(main, "SELECT * FROM [PASSWORDS]").size(), 2);

    const startup::VaultCopyResult result = copy();
    EXPECT_TRUE(result.status.ok()) << result.status.number();
    EXPECT_EQ(result.copied, 2);
    // Both rows reach the vault, but the one with a note stays in the main file: 2 copied, 1
    // removed.
    EXPECT_EQ(result.removed, 1);
    const QList<QVariantMap> left = rows(main, "SELECT * FROM [PASSWORDS]");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0]["NOTES"], "PIN on the fridge") << "the vault has no such field: the row stays";
    EXPECT_FALSE(fileHolds(secret)) << "neither the row nor its index entry stays in the file's free pages";
    EXPECT_EQ(vaultRows().size(), 2);
    EXPECT_EQ(vaultRows()[0]["PASSWORD"], QString(secret));
}

TEST_F(VaultCopy, EqualInTheFiveFieldsIsEqualButAMissingWebsiteIsNotAnEmptyOne)
{
    addSourceTable();
    insert(main, "PASSWORDS",
           {{"ORGANISATION", "Gym"},
            {"WEBSITE", "gym.example"},
            {"USERNAME", "me"},
            {"PASSWORD", "x"},
            {"REGONUMBER", "7"}});
    insert(main, "PASSWORDS", {{"ORGANISATION", "Club"}, {"USERNAME", "me"}, {"PASSWORD", "y"}, {"REGONUMBER", ""}});
    // Already in the vault: the gym with another note, in other letter case; the club with no website at all.
    insert(vault, "PASSWORDS",
           {{"ORGANISATION", "GYM"},
            {"Website", "gym.example"},
            {"USERNAME", "me"},
            {"PASSWORD", "x"},
            {"REGONUMBER", "7"},
            {"OTHER", "locker 12"}},
           connect);
    // QVariant() stores a null website, while the copy writes the source's missing one as an empty
    // text, and the two count as different.
    insert(
        vault, "PASSWORDS",
        {{"ORGANISATION", "Club"}, {"Website", QVariant()}, {"USERNAME", "me"}, {"PASSWORD", "y"}, {"REGONUMBER", ""}},
        connect);

    EXPECT_EQ(copy().copied, 1) << "the club's empty website does not match the vault's missing one";
    EXPECT_EQ(copy().copied, 0);
    // Two rows were there before and the club's was added once, so 2 + 1 = 3; the gym matched in
    // spite of its capitals.
    EXPECT_EQ(vaultRows().size(), 3);
}

TEST_F(VaultCopy, NothingToCopyLeavesTheVaultAlone)
{
    const startup::VaultCopyResult result = copy();
    EXPECT_TRUE(result.status.ok()) << "a main database without the table is the usual case";
    EXPECT_EQ(result.copied, 0);
    EXPECT_FALSE(result.vaultLocked);
}

TEST_F(VaultCopy, ALockedVaultIsReportedAndCopiesNothing)
{
    addSourceTable();
    insert(main, "PASSWORDS", {{"ORGANISATION", "Bank"}, {"PASSWORD", "p"}});
    // The engine is shared by the tests of the process, so its timeout is put back below.
    const int previousTimeout = dao::Engine::instance().busyTimeout();
    dao::Engine::instance().setBusyTimeout(20);
    {
        const dao::securefile::WriteLock otherProgram(vault);
        ASSERT_TRUE(otherProgram.isHeld());
        const startup::VaultCopyResult result = copy();
        EXPECT_TRUE(result.vaultLocked) << result.status.number();
        EXPECT_EQ(result.copied, 0);
    }
    dao::Engine::instance().setBusyTimeout(previousTimeout);
    EXPECT_TRUE(vaultRows().isEmpty());
    // The row stayed in the main file while the vault was locked, so a plain second call picks it
    // up.
    EXPECT_EQ(copy().copied, 1) << "copied the next time";
    EXPECT_TRUE(startup::vaultLockedNotice(vault).contains(vault));
}

// A vault keyed by an admin password nobody has given yet is not opened; its rows arrive at the unlock.
TEST_F(VaultCopy, AVaultUnderTheAdminPasswordIsCopiedIntoAtItsUnlock)
{
    addSourceTable();
    insert(main, "PASSWORDS", {{"ORGANISATION", "Bank"}, {"PASSWORD", "p"}});
    // The test changes the password and both paths in the globals, so the whole set is kept here
    // and put back at the end.
    const data::AppGlobals saved = data::appGlobals();
    // Changes the vault's key: its content is read with the current password and written again
    // under the admin key, while the globals still hold the old password.
    dao::securefile::ReadResult plain = dao::securefile::read(vault, saved.DatabasePassword);
    ASSERT_EQ(plain.error, 0);
    const QString adminKey = QStringLiteral("admin key");
    ASSERT_TRUE(QFile::remove(vault));
    ASSERT_EQ(dao::securefile::write(vault, adminKey, plain.plain), 0);
    // The call below takes no arguments, so the globals have to name the two files first.
    data::appGlobals().DataPath = main;
    data::appGlobals().DataPDBPath = vault;

    const startup::VaultCopyResult now = startup::UpdatePasswordDataNowOrAtUnlock();
    // A wrong key is told apart from a locked file, hence BadPassword with vaultLocked false.
    EXPECT_EQ(now.status.number(), dao::Err::BadPassword);
    EXPECT_FALSE(now.vaultLocked);
    EXPECT_EQ(now.copied, 0);

    // The new password has to be in place before the catch-up runs, since the vault opens under no
    // other.
    data::appGlobals().DatabasePassword = adminKey;
    data::runUnlockCatchUp();
    // Asked again because the string kept at set-up belongs to the old password.
    const QString unlocked = data::databaseFileSpec(data::DatabaseFile::Passwords).connect;
    EXPECT_EQ(rows(vault, "SELECT [ORGANISATION] FROM [PASSWORDS]", unlocked).size(), 1);
    data::appGlobals() = saved;
}

} // namespace
