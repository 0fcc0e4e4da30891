/*
 * Exercises granting, changing and removing the administrator password against a database file
 * built anew for each test. The two helpers for logging in and changing move a fake clock on by a
 * minute before each call, so a refusal earlier in a test does not make the next step wait. Tests
 * of the delay itself call the functions in books directly and move the clock by hand. One retry
 * delay is shared by the calls of a test, and what was stored is judged by logging in again and by
 * reading the hint column.
 */
#include "books/AdminLogin.h"

#include "dbsupport/DbFiles.h"
#include "platform/dao/Dao.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using books::ChangeOutcome;
using books::LoginOutcome;
using common::PasswordHashCost;

class AdminLoginTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_data = homeFile("ZELTO.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_data, data::DatabaseFile::Main));
        // Fills one column only, so each test starts with a Setup row that holds neither password
        // nor hint. The row itself has to be there: without it a login is refused even though no
        // password is set.
        testdb::insert(m_data, "Setup", {{"DeleteAfterDays", 0}});
    }
    LoginOutcome login(const QString& typed)
    {
        // The longest delay is 30 seconds, so 60 always clear it and the outcome is never Wait.
        m_now += 60'000; // past any wait
        return books::ValidateAdminPassword(m_data, typed, m_delay).outcome;
    }
    ChangeOutcome change(const QString& oldText, const QString& newText, const QString& confirm,
                         const QString& hint = "the shed")
    {
        // The old password is checked under the same delay as a login, so the clock has to move
        // here too.
        m_now += 60'000;
        return books::ChangeAdminPassword(m_data, {oldText, newText, confirm, hint}, m_delay,
                                          PasswordHashCost::minimum())
            .outcome;
    }
    QString storedHint()
    {
        // The query spells the column PasswordHint, but the row is read by the name in capitals. A
        // missing hint and an empty one both come back as an empty text.
        return testdb::rows(m_data, "SELECT [PasswordHint] FROM [Setup]").value(0).value("PASSWORDHINT").toString();
    }
    // Puts the Setup row into states that the password functions do not produce. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void execute(const QString& sql)
    {
        auto db = dao::Engine::instance().openDatabase(m_data, {});
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(sql, {}).ok()) << sql.toStdString();
    }
    QString m_data;
    std::int64_t m_now = 0;
    // Reads the time through the fixture, in milliseconds, so changing m_now is all it takes to
    // let time pass.
    books::RetryDelay m_delay{[this] { return m_now; }};
};

TEST_F(AdminLoginTest, NoneSetAcceptsEveryTextThenOnlyThePassword)
{
    for (const QString& text : {QString(), QString("anything"), QString(" ")})
        EXPECT_EQ(login(text), LoginOutcome::Granted) << text.toStdString();

    ASSERT_EQ(change("whatever", "Garden42", "Garden42"), ChangeOutcome::Updated)
        << "with none set the old box takes any text";
    EXPECT_EQ(login("Garden42"), LoginOutcome::Granted);
    EXPECT_EQ(login("gARDEN42"), LoginOutcome::Granted) << "capitals or small letters";
    EXPECT_EQ(login("Garden42 "), LoginOutcome::Refused) << "nothing trimmed";
    EXPECT_EQ(login(""), LoginOutcome::Refused);
    EXPECT_EQ(storedHint(), "the shed");
}

// A hint left behind by a removed password would be offered again for the next one.
TEST_F(AdminLoginTest, RemovingThePasswordRemovesItsHint)
{
    ASSERT_EQ(change("", "Garden42", "Garden42", "Oma"), ChangeOutcome::Updated);
    m_now += 60'000;
    ASSERT_EQ(books::RemoveAdminPassword(m_data, "Garden42", m_delay, {{}, "general key"}).outcome,
              ChangeOutcome::Removed);
    // Any text being accepted again shows that the state is back to none set, not merely that the
    // old password stopped working.
    EXPECT_EQ(login("anything"), LoginOutcome::Granted);
    EXPECT_EQ(storedHint(), "");
}

TEST_F(AdminLoginTest, RefusalsDelayTheNextTryDoublingUpToThirtySeconds)
{
    ASSERT_EQ(change("", "Garden42", "Garden42"), ChangeOutcome::Updated);
    // One entry for each refusal in a row: the wait doubles from 1 to 16, and the next step, 32,
    // is cut to 30 and stays there.
    const int expected[] = {1, 2, 4, 8, 16, 30, 30};
    for (int seconds : expected) {
        // Called directly, because login() would jump over the wait being measured.
        ASSERT_EQ(books::ValidateAdminPassword(m_data, "wrong", m_delay).outcome, LoginOutcome::Refused);
        // A try made during the wait does not count as a refusal. Two are made in each round, yet
        // the next wait is only doubled once.
        const books::LoginResult early = books::ValidateAdminPassword(m_data, "Garden42", m_delay);
        EXPECT_EQ(early.outcome, LoginOutcome::Wait) << "even the right password waits";
        EXPECT_EQ(early.waitSeconds, seconds);
        // Stops one millisecond short of the end: for a wait of 4 seconds the try at 3999 ms still
        // waits, and the one at 4000 ms, in the next round, is checked.
        m_now += seconds * 1000 - 1;
        EXPECT_EQ(books::ValidateAdminPassword(m_data, "Garden42", m_delay).outcome, LoginOutcome::Wait);
        m_now += 1;
    }
    EXPECT_EQ(books::ValidateAdminPassword(m_data, "Garden42", m_delay).outcome, LoginOutcome::Granted);
    ASSERT_EQ(books::ValidateAdminPassword(m_data, "wrong", m_delay).outcome, LoginOutcome::Refused);
    EXPECT_EQ(m_delay.secondsToWait(), 1) << "a success starts the delay again";

    // The change dialog waits as well, and writes nothing meanwhile.
    EXPECT_EQ(
        books::ChangeAdminPassword(m_data, {"Garden42", "x", "x", "h"}, m_delay, PasswordHashCost::minimum()).outcome,
        ChangeOutcome::Wait);
    // The change above had the right old password, matching new ones and a hint, so the delay
    // alone stopped it. The old password still working shows that nothing was written.
    EXPECT_EQ(login("Garden42"), LoginOutcome::Granted);
}

TEST_F(AdminLoginTest, AChangeChecksTheOldPasswordAndEachBoxBeforeWriting)
{
    ASSERT_EQ(change("", "Garden42", "Garden42", "  the shed  "), ChangeOutcome::Updated);
    EXPECT_EQ(storedHint(), "the shed") << "the hint is stored trimmed";
    // Where a row breaks several rules, its outcome shows which check comes first: a blank new
    // password confirmed with "x" gives NewMissing, not Mismatch.
    const struct
    {
        const char* oldText;
        const char* newText;
        const char* confirm;
        QString hint;
        ChangeOutcome outcome;
    } cases[] = {
        {"wrong", "New1", "New1", "h", ChangeOutcome::OldRefused},
        {"4wrong", "New1", "New1", "h", ChangeOutcome::OldRefused}, // a leading number changes nothing
        {"", "New1", "New1", "h", ChangeOutcome::OldRefused},
        {"wrong", "", "", "", ChangeOutcome::OldRefused}, // the old password first
        {"Garden42", "  ", "x", "h", ChangeOutcome::NewMissing},
        {"Garden42", "New1", " ", "h", ChangeOutcome::ConfirmMissing},
        {"Garden42", "New1", "New1", "  ", ChangeOutcome::HintMissing},
        {"Garden42", "New1", "New1", QString(71, 'h'), ChangeOutcome::HintTooLong},
        {"Garden42", "New1", "New2", "h", ChangeOutcome::Mismatch},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(change(c.oldText, c.newText, c.confirm, c.hint), c.outcome) << c.oldText << "/" << c.newText;
        EXPECT_EQ(login("New1"), LoginOutcome::Refused) << "nothing stored";
        // A granted login also resets the delay after the refusals before it, so the rows do not
        // influence each other.
        EXPECT_EQ(login("Garden42"), LoginOutcome::Granted);
        EXPECT_EQ(storedHint(), "the shed");
    }
    // The old password is accepted in small letters here as well, and 70 characters is the longest
    // hint, since 71 were refused above.
    EXPECT_EQ(change("garden42", "New1", "New1", QString(70, 'h')), ChangeOutcome::Updated) << "70 fit";
    EXPECT_EQ(login("Garden42"), LoginOutcome::Refused);
    EXPECT_EQ(login("new1"), LoginOutcome::Granted);
}

TEST_F(AdminLoginTest, ANewPasswordWithABlankAtAnEndIsRefusedSoWhatIsComparedIsWhatIsStored)
{
    EXPECT_EQ(change("", "abc ", "abc"), ChangeOutcome::BlankAtEdge);
    // The message sends the user back to the box for the new password, where the blank was typed.
    EXPECT_EQ(books::changeMessage({ChangeOutcome::BlankAtEdge}).focus, books::ChangeField::New);
    EXPECT_EQ(login("anything"), LoginOutcome::Granted) << "nothing stored";
    ASSERT_EQ(change("", "abc", "abc "), ChangeOutcome::Updated) << "the confirmation compares trimmed";
    EXPECT_EQ(login("abc"), LoginOutcome::Granted);
    EXPECT_EQ(login("abc "), LoginOutcome::Refused);
}

TEST_F(AdminLoginTest, ATextWhoseOldCheckValueIsZeroIsARealPassword)
{
    // "ZZF" sums to 256 in the old check value, which meant "none set".
    ASSERT_EQ(change("", "zzf", "zzf"), ChangeOutcome::Updated);
    // The sum takes each capital's code plus its position: 91 + 92 + 73 = 256, which leaves 0. If
    // that still meant "none set", this login and the next would be granted.
    EXPECT_EQ(login(""), LoginOutcome::Refused);
    EXPECT_EQ(login("other"), LoginOutcome::Refused);
    EXPECT_EQ(login("ZZF"), LoginOutcome::Granted);
}

TEST_F(AdminLoginTest, AnOldCheckValueHoldsUntilTheFirstChange)
{
    // The old program stored ('A'+1 + 'B'+2) mod 256 = 134 for "ab".
    execute("UPDATE [Setup] SET [AdminPassword] = 134");
    EXPECT_EQ(login("ab"), LoginOutcome::Granted);
    EXPECT_EQ(login("AB"), LoginOutcome::Granted);
    // "ac" gives 66 + 70 = 136, not 134.
    EXPECT_EQ(login("ac"), LoginOutcome::Refused);
    EXPECT_EQ(change("ac", "Fresh", "Fresh"), ChangeOutcome::OldRefused);
    ASSERT_EQ(change("ab", "Fresh", "Fresh"), ChangeOutcome::Updated);
    // The change replaces the old check value, so a text that matched it no longer opens anything.
    EXPECT_EQ(login("ab"), LoginOutcome::Refused);
    EXPECT_EQ(login("fresh"), LoginOutcome::Granted);
}

TEST_F(AdminLoginTest, WithoutSetupRowNothingIsGrantedOrWritten)
{
    execute("DELETE FROM [Setup]");
    EXPECT_EQ(login("x"), LoginOutcome::Refused);
    EXPECT_EQ(books::changeMessage({ChangeOutcome::NoSetupRow}).title, "Error In Old Password or User Name");
    const QString missing = homeFile("none.mdb");
    // A database that cannot be opened must not pass for one without a password. Which other
    // outcome it gives is left open.
    EXPECT_NE(books::ValidateAdminPassword(missing, "x", m_delay).outcome, LoginOutcome::Granted);
}

// Someone who can write ZELTO.MDB stores a hash that asks for far more work than the program's own: the login says
// so at once instead of working on it, even where it is a true hash of the password.
TEST_F(AdminLoginTest, AStoredHashCostlierThanTheProgramsOwnIsNotChecked)
{
    const PasswordHashCost own = PasswordHashCost::interactive();
    // One operation more than the interactive cost, with the same memory, is already too much.
    const QString costly = common::HashAdminPassword("Garden42", {own.operations + 1, own.memoryBytes});
    ASSERT_FALSE(costly.isEmpty());
    ASSERT_TRUE(common::StoreAdminHash(m_data, costly, "hint").ok());
    const books::LoginResult result = books::ValidateAdminPassword(m_data, "Garden42", m_delay);
    // Failed, not Refused: the password is right, but it was never compared.
    EXPECT_EQ(result.outcome, LoginOutcome::Failed);
    EXPECT_TRUE(result.message.contains("far more work")) << result.message.toStdString();

    EXPECT_FALSE(common::IsOwnHashCost("$argon2id$v=19$m=1048576,t=64,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNoaGFzaA"));
    EXPECT_FALSE(common::IsOwnHashCost("$argon2id$v=19$m=65536,t=2,p=4$c2FsdHNhbHQ$aGFzaGhhc2hoYXNoaGFzaA"));
    // Low figures alone are not enough, as this argon2i hash is turned down despite its small
    // memory and single pass.
    EXPECT_FALSE(common::IsOwnHashCost("$argon2i$v=19$m=8,t=1,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNoaGFzaA"));
    EXPECT_TRUE(common::IsOwnHashCost(common::HashAdminPassword("x", own)));
    EXPECT_TRUE(common::IsOwnHashCost(common::HashAdminPassword("x", PasswordHashCost::minimum())));
}

} // namespace
