#include "common/AdminPassword.h"

#include "DbFixture.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

using common::PasswordHashCost;

class AdminPasswordTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_data = makeDatabase(data::DatabaseFile::Main);
    }
    bool check(const QString& typed)
    {
        const dao::Result<bool> accepted = common::CheckAdminPassword(m_data, typed);
        EXPECT_TRUE(accepted.ok());
        return accepted.valueOr(false);
    }
    QString hint()
    {
        const dao::Result<QString> text = common::GetPasswordHint(m_data);
        EXPECT_TRUE(text.ok());
        return text.valueOr(QString());
    }
    void plantHash(const QString& hash)
    {
        auto db = dao::Engine::instance().openDatabase(m_data);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute("UPDATE [Setup] SET [AdminPasswordHash]=?", {hash}).ok());
    }
    QString m_data;
};

TEST_F(AdminPasswordTest, WithoutSetupRowNothingIsAccepted)
{
    EXPECT_FALSE(check(""));
    EXPECT_FALSE(check("anything"));
    EXPECT_EQ(hint(), " You can enter a password hint in the Setup area ");
    EXPECT_FALSE(common::SetAdminPassword(m_data, "secret", "", PasswordHashCost::minimum()).ok());
}

TEST_F(AdminPasswordTest, SetCheckedWrongAndCleared)
{
    insert(m_data, "Setup", {{"DeleteAfterDays", 0}});
    EXPECT_TRUE(check("anything")); // none set: every text
    EXPECT_TRUE(check(""));
    EXPECT_FALSE(*common::IsAdminPasswordSet(m_data));
    EXPECT_EQ(hint(), "  ");

    ASSERT_TRUE(common::SetAdminPassword(m_data, "Garden42", "the shed", PasswordHashCost::minimum()).ok());
    EXPECT_TRUE(*common::IsAdminPasswordSet(m_data));
    EXPECT_TRUE(check("Garden42"));
    EXPECT_TRUE(check("garden42")) << "Caps Lock or not, the same password";
    EXPECT_TRUE(check("GARDEN42"));
    EXPECT_FALSE(check("24nedraG")); // the same letters in another order
    EXPECT_FALSE(check("Garden43"));
    EXPECT_FALSE(check(""));
    EXPECT_EQ(hint(), " the shed ");

    // Nothing of the password is stored in the clear; each hash has its own salt.
    const QString stored = scalar(m_data, "SELECT [AdminPasswordHash] FROM [Setup]").toString();
    EXPECT_FALSE(stored.contains("Garden42"));
    EXPECT_FALSE(stored.contains("GARDEN42"));
    EXPECT_NE(common::HashAdminPassword("Garden42", PasswordHashCost::minimum()),
              common::HashAdminPassword("Garden42", PasswordHashCost::minimum()));

    ASSERT_TRUE(common::SetAdminPassword(m_data, "", "", PasswordHashCost::minimum()).ok());
    EXPECT_FALSE(*common::IsAdminPasswordSet(m_data));
    EXPECT_TRUE(check("whatever"));
}

TEST_F(AdminPasswordTest, CheckValueOfAnOldProgramStillGuards)
{
    // "abc" left the check value 204 (66 + 68 + 70).
    insert(m_data, "Setup", {{"AdminPassword", 204.0}, {"PasswordHint", "letters"}});
    EXPECT_TRUE(*common::IsAdminPasswordSet(m_data));
    EXPECT_TRUE(check("abc"));
    EXPECT_TRUE(check("ABC"));
    EXPECT_FALSE(check("abd"));
    EXPECT_FALSE(check(""));
    EXPECT_EQ(scalar(m_data, "SELECT [AdminPasswordHash] FROM [Setup]").toString(), "");

    // Setting a password replaces the old check value.
    ASSERT_TRUE(common::SetAdminPassword(m_data, "n3w", "letters", PasswordHashCost::minimum()).ok());
    EXPECT_EQ(scalar(m_data, "SELECT [AdminPassword] FROM [Setup]").toDouble(), 0.0);
    EXPECT_FALSE(check("abc"));
    EXPECT_TRUE(check("n3w"));
}

// A hash stored before passwords were taken in capitals was made of the text as typed; that text still opens.
TEST_F(AdminPasswordTest, AHashOfTheTextAsTypedStillChecks)
{
    ASSERT_GE(sodium_init(), 0);
    char asTyped[crypto_pwhash_STRBYTES] = {};
    ASSERT_EQ(crypto_pwhash_str(asTyped, "Garden42", 8, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
    insert(m_data, "Setup", {{"AdminPasswordHash", QString::fromLatin1(asTyped)}});
    EXPECT_TRUE(check("Garden42"));
    EXPECT_FALSE(check("Garden43"));
}

// A check passed once is not hashed again in the same run; a refused text, another stored hash or a hash planted
// behind the program's back still takes the full comparison.
TEST_F(AdminPasswordTest, APassedCheckIsRememberedOnlyForItsOwnHash)
{
    insert(m_data, "Setup", {{"DeleteAfterDays", 0}});
    ASSERT_TRUE(common::SetAdminPassword(m_data, "Garden42", "", PasswordHashCost::minimum()).ok());
    const int before = common::AdminPasswordSlowChecks();
    EXPECT_TRUE(check("Garden42"));
    EXPECT_EQ(common::AdminPasswordSlowChecks(), before + 1);
    EXPECT_TRUE(check("garden42")) << "the same password in capitals";
    EXPECT_TRUE(check("Garden42"));
    EXPECT_EQ(common::AdminPasswordSlowChecks(), before + 1);

    EXPECT_FALSE(check("GARDEN43"));
    EXPECT_FALSE(check("GARDEN43"));
    EXPECT_EQ(common::AdminPasswordSlowChecks(), before + 3) << "a refused text is never remembered";

    // Another hash of the same password, written straight into the file: no remembered check matches it.
    plantHash(common::HashAdminPassword("Garden42", PasswordHashCost::minimum()));
    const int planted = common::AdminPasswordSlowChecks();
    EXPECT_TRUE(check("Garden42"));
    EXPECT_EQ(common::AdminPasswordSlowChecks(), planted + 1);
    plantHash(common::HashAdminPassword("other", PasswordHashCost::minimum()));
    EXPECT_FALSE(check("Garden42"));
    EXPECT_TRUE(check("other"));

    // A new password forgets every check passed before it.
    ASSERT_TRUE(common::SetAdminPassword(m_data, "Garden42", "", PasswordHashCost::minimum()).ok());
    const int renewed = common::AdminPasswordSlowChecks();
    EXPECT_TRUE(check("Garden42"));
    EXPECT_EQ(common::AdminPasswordSlowChecks(), renewed + 1);
}

TEST_F(AdminPasswordTest, MissingDatabaseIsAnError)
{
    EXPECT_FALSE(common::CheckAdminPassword(homeFile("NONE.MDB"), "x").ok());
    EXPECT_FALSE(common::GetPasswordHint(homeFile("NONE.MDB")).ok());
}

} // namespace
