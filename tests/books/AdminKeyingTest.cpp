#include "books/AdminLogin.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/UnlockCatchUp.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Dao.h"
#include "platform/dao/SecureFile.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using books::ChangeOutcome;
using common::PasswordHashCost;
using common::RekeyStep;

const QString kSetting = QStringLiteral("setting-key");

// The vault and the journal under the setting's key, each with one row the tests look for.
class AdminKeyingTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        dao::securefile::useFastKeyDerivationForTests();
        m_saved = data::appGlobals();
        m_data = homeFile("ZELTO.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_data, data::DatabaseFile::Main));
        testdb::insert(m_data, "Setup", {{"DeleteAfterDays", 0}});
        m_files.paths = {homeFile("DATAP.MDB"), homeFile("DATAJ.MDB")};
        m_files.settingKey = kSetting;
        ASSERT_TRUE(testdb::makeDatabase(m_files.paths[0], data::DatabaseFile::Passwords, connect(kSetting)));
        ASSERT_TRUE(testdb::makeDatabase(m_files.paths[1], data::DatabaseFile::Journal, connect(kSetting)));
        testdb::insert(m_files.paths[0], "PASSWORDS", {{"ORGANISATION", "Bank"}}, connect(kSetting));
        testdb::insert(m_files.paths[1], "JOURNAL", {{"NOTES", "dear diary"}}, connect(kSetting));
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }
    static QString connect(const QString& key) { return data::connectText(key); }
    ChangeOutcome change(const QString& oldText, const QString& newText)
    {
        m_now += 60'000;
        return books::ChangeAdminPassword(m_data, {oldText, newText, newText, "hint"}, m_delay,
                                          PasswordHashCost::minimum(), m_files)
            .outcome;
    }
    // Which of the keys opens the file and finds its row: the index, or -1 for none.
    int openingKey(const QString& path, const QStringList& keys) const
    {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            auto db = dao::Engine::instance().openDatabase(path, {.connect = connect(keys[i])});
            if (!db)
                continue;
            const bool vault = path.endsWith("DATAP.MDB");
            auto rs =
                db->openRecordset(vault ? "SELECT [ORGANISATION] FROM [PASSWORDS]" : "SELECT [NOTES] FROM [JOURNAL]",
                                  dao::RecordsetType::Snapshot);
            if (rs && rs->recordCount() == 1)
                return int(i);
        }
        return -1;
    }
    data::AppGlobals m_saved;
    QString m_data;
    books::ProtectedFiles m_files;
    std::int64_t m_now = 0;
    books::RetryDelay m_delay{[this] { return m_now; }};
};

TEST_F(AdminKeyingTest, OnlyTheCurrentAdminPasswordOpensBothFiles)
{
    ASSERT_EQ(change("", "Garden42"), ChangeOutcome::Updated);
    const QStringList keys{kSetting, "wrong", common::adminFileKey("Garden42")};
    for (const QString& path : m_files.paths)
        EXPECT_EQ(openingKey(path, keys), 2) << path.toStdString();
    EXPECT_EQ(common::adminFileKey("gARDEN42"), common::adminFileKey("Garden42")) << "as the prompt accepts it";
    EXPECT_EQ(data::appGlobals().DatabasePassword, common::adminFileKey("Garden42")) << "unlocked for this run";

    EXPECT_EQ(change("Wrong", "Other7"), ChangeOutcome::OldRefused);
    for (const QString& path : m_files.paths)
        EXPECT_EQ(openingKey(path, keys), 2) << "a refused change touches nothing";

    ASSERT_EQ(change("Garden42", "Other7"), ChangeOutcome::Updated);
    const QStringList after{kSetting, common::adminFileKey("Garden42"), common::adminFileKey("Other7")};
    for (const QString& path : m_files.paths)
        EXPECT_EQ(openingKey(path, after), 2) << path.toStdString();
}

TEST_F(AdminKeyingTest, APromptAcceptedOnFilesLeftUnderTheSettingKeyLocksThemWithThePassword)
{
    // A password set before the files were keyed by it (an earlier version of the program).
    ASSERT_TRUE(common::SetAdminPassword(m_data, "Garden42", "hint", PasswordHashCost::minimum()).ok());
    data::appGlobals().DatabasePassword = kSetting;
    // What start-up left for the unlock runs once the files open with the key, not at a refusal.
    QStringList caughtUp;
    data::deferUntilUnlocked("work", [&] { caughtUp << data::appGlobals().DatabasePassword; });
    m_now += 60'000;
    ASSERT_EQ(books::ValidateAdminPassword(m_data, "wrong", m_delay, m_files).outcome, books::LoginOutcome::Refused);
    EXPECT_TRUE(caughtUp.isEmpty());
    m_now += 60'000;
    ASSERT_EQ(books::ValidateAdminPassword(m_data, "garden42", m_delay, m_files).outcome, books::LoginOutcome::Granted);
    for (const QString& path : m_files.paths)
        EXPECT_EQ(openingKey(path, {kSetting, common::adminFileKey("Garden42")}), 1);
    EXPECT_EQ(data::appGlobals().DatabasePassword, common::adminFileKey("Garden42"));
    EXPECT_EQ(caughtUp, QStringList{common::adminFileKey("Garden42")});
}

TEST_F(AdminKeyingTest, AChangeKilledAtAnyStepLeavesEachFileUnderTheOldOrTheNewKey)
{
    ASSERT_EQ(change("", "Garden42"), ChangeOutcome::Updated);
    const QStringList keys{common::adminFileKey("Garden42"), common::adminFileKey("Other7")};
    // Every step of each file, the step after the last file too (before the hash is written).
    for (int file = 0; file < 2; ++file) {
        for (const RekeyStep step : {RekeyStep::Read, RekeyStep::NewWritten, RekeyStep::Replaced}) {
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                int seen = 0;
                m_files.hook = [&](RekeyStep at) {
                    if (at == step && seen == file)
                        _exit(0); // killed here, nothing cleaned up
                    if (at == RekeyStep::Replaced)
                        ++seen;
                };
                (void)books::ChangeAdminPassword(m_data, {"Garden42", "Other7", "Other7", "hint"}, m_delay,
                                                 PasswordHashCost::minimum(), m_files);
                _exit(1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "stopped at the step";
            for (const QString& path : m_files.paths)
                EXPECT_NE(openingKey(path, keys), -1)
                    << path.toStdString() << " file " << file << " step " << int(step);
            EXPECT_EQ(books::ValidateAdminPassword(m_data, "Garden42", m_delay, {}).outcome,
                      books::LoginOutcome::Granted)
                << "the old password stands until the files are done";
            // Making the same change again finishes it.
            ASSERT_EQ(change("Garden42", "Other7"), ChangeOutcome::Updated);
            for (const QString& path : m_files.paths)
                EXPECT_EQ(openingKey(path, keys), 1);
            ASSERT_EQ(change("Other7", "Garden42"), ChangeOutcome::Updated);
        }
    }
}

TEST_F(AdminKeyingTest, AFileNoKeyOpensStopsTheChangeBeforeTheHashIsStored)
{
    ASSERT_EQ(change("", "Garden42"), ChangeOutcome::Updated);
    m_files.settingKey = "another";
    // The journal locked by a password nobody knows any more.
    dao::securefile::ReadResult read = dao::securefile::read(m_files.paths[1], common::adminFileKey("Garden42"));
    ASSERT_EQ(read.error, 0);
    QFile::remove(m_files.paths[1]);
    ASSERT_EQ(dao::securefile::write(m_files.paths[1], "lost", read.plain), 0);
    EXPECT_EQ(change("Garden42", "Other7"), ChangeOutcome::FilesNotRekeyed);
    EXPECT_EQ(books::ValidateAdminPassword(m_data, "Garden42", m_delay, {}).outcome, books::LoginOutcome::Granted);
    EXPECT_EQ(books::ValidateAdminPassword(m_data, "Other7", m_delay, {}).outcome, books::LoginOutcome::Refused);
}

} // namespace
