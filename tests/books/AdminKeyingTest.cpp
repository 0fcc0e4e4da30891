#include "books/AdminLogin.h"
#include "data/CreateDatabase.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/ProtectedKeyRecord.h"
#include "data/UnlockCatchUp.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Dao.h"
#include "platform/dao/SecureFile.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using books::ChangeOutcome;
using books::LoginOutcome;
using common::PasswordHashCost;

const QString kSetting = QStringLiteral("setting-key");

// The vault and the journal under the setting's key, each with one row the tests look for, and their backups as a
// rebuild leaves them (byte copies).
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
        for (const QString& path : m_files.paths)
            ASSERT_TRUE(QFile::copy(path, data::backupPath(path)));
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }
    static QString connect(const QString& key) { return data::connectText(key); }
    static QString key(const QString& password) { return common::adminFileKey(password); }
    ChangeOutcome change(const QString& oldText, const QString& newText, const QString& confirmation = {})
    {
        m_now += 60'000;
        return books::ChangeAdminPassword(m_data,
                                          {oldText, newText, confirmation.isEmpty() ? newText : confirmation, "hint"},
                                          m_delay, PasswordHashCost::minimum(), m_files)
            .outcome;
    }
    ChangeOutcome remove(const QString& oldText)
    {
        m_now += 60'000;
        return books::RemoveAdminPassword(m_data, oldText, m_delay, m_files).outcome;
    }
    books::LoginResult login(const QString& typed)
    {
        m_now += 60'000;
        return books::ValidateAdminPassword(m_data, typed, m_delay, m_files);
    }
    // Whether the file opens with the key and holds its one row (a backup holds the same row as its file).
    static bool readsUnder(const QString& path, const QString& key)
    {
        auto db = dao::Engine::instance().openDatabase(path, {.connect = connect(key)});
        if (!db)
            return false;
        const bool vault = QFileInfo(path).fileName().startsWith("DATAP");
        auto rs = db->openRecordset(vault ? "SELECT [ORGANISATION] FROM [PASSWORDS]" : "SELECT [NOTES] FROM [JOURNAL]",
                                    dao::RecordsetType::Snapshot);
        return rs && rs->recordCount() == 1;
    }
    QStringList copies() const { return books::protectedCopies(m_files); }
    // Every file of the data folder, hidden ones too, that opens with the key.
    QStringList filesOpeningWith(const QString& key) const
    {
        QStringList found;
        const QDir home(homeFile(""));
        for (const QString& name : home.entryList(QDir::Files | QDir::Hidden)) {
            dao::securefile::ReadResult read = dao::securefile::read(home.filePath(name), key);
            if (read.error == 0)
                found << name;
        }
        return found;
    }
    // The files of the data folder, to be put back as they were.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        const QDir home(homeFile(""));
        for (const QString& name : home.entryList(QDir::Files | QDir::Hidden))
            files.insert(name, readHomeFile(name));
        return files;
    }
    void restore(const QMap<QString, QByteArray>& files) const
    {
        const QDir home(homeFile(""));
        for (const QString& name : home.entryList(QDir::Files | QDir::Hidden))
            QFile::remove(home.filePath(name));
        for (auto it = files.begin(); it != files.end(); ++it)
            writeHomeFile(it.key(), it.value());
        for (const QString& name : files.keys())
            QFile::setPermissions(home.filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    data::AppGlobals m_saved;
    QString m_data;
    books::ProtectedFiles m_files;
    std::int64_t m_now = 0;
    books::RetryDelay m_delay{[this] { return m_now; }};
};

TEST_F(AdminKeyingTest, OnlyTheCurrentAdminPasswordOpensTheFilesAndTheirBackups)
{
    // Leftovers of an earlier run that was stopped: a copy being keyed and a half-written save.
    ASSERT_TRUE(QFile::copy(m_files.paths[0], m_files.paths[0] + ".rekey"));
    ASSERT_TRUE(QFile::copy(m_files.paths[1], homeFile(".DATAJ.MDB.a1B2c3")));
    ASSERT_EQ(change("", "Garden42"), ChangeOutcome::Updated);
    for (const QString& path : copies())
        EXPECT_TRUE(readsUnder(path, key("Garden42"))) << path.toStdString();
    EXPECT_EQ(filesOpeningWith(kSetting), QStringList()) << "a copy of the folder gives nothing to the default key";
    EXPECT_EQ(key("gARDEN42"), key("Garden42")) << "as the prompt accepts it";
    EXPECT_EQ(data::appGlobals().DatabasePassword, key("Garden42")) << "unlocked for this run";

    EXPECT_EQ(change("Wrong", "Other7"), ChangeOutcome::OldRefused);
    for (const QString& path : copies())
        EXPECT_TRUE(readsUnder(path, key("Garden42"))) << "a refused change touches nothing";

    ASSERT_EQ(change("Garden42", "Other7"), ChangeOutcome::Updated);
    for (const QString& path : copies())
        EXPECT_TRUE(readsUnder(path, key("Other7"))) << path.toStdString();
    EXPECT_EQ(filesOpeningWith(kSetting) + filesOpeningWith(key("Garden42")), QStringList());
    EXPECT_FALSE(data::readProtectedKeyRecord(m_data).pending);
}

TEST_F(AdminKeyingTest, ThePasswordWithABlankAtItsEndIsRefusedSoTheKeyIsWhatIsTyped)
{
    EXPECT_EQ(change("", "Garden42 ", "Garden42"), ChangeOutcome::BlankAtEdge);
    EXPECT_EQ(change("", " Garden42", "Garden42"), ChangeOutcome::BlankAtEdge);
    EXPECT_FALSE(common::IsAdminPasswordSet(m_data).value());
    for (const QString& path : copies())
        EXPECT_TRUE(readsUnder(path, kSetting)) << "nothing written";
    // Confirmed with a blank, the password itself has none: what was compared is what keys.
    ASSERT_EQ(change("", "Garden42", "Garden42 "), ChangeOutcome::Updated);
    EXPECT_EQ(login("Garden42").outcome, LoginOutcome::Granted);
    for (const QString& path : copies())
        EXPECT_TRUE(readsUnder(path, key("Garden42")));
}

TEST_F(AdminKeyingTest, APlantedVaultIsRefusedAndLeftAsItIs)
{
    ASSERT_EQ(change("", "Garden42"), ChangeOutcome::Updated);
    // Someone who can write the data folder swaps in a vault of their own under the public key.
    const QString vault = m_files.paths[0];
    ASSERT_TRUE(QFile::remove(vault));
    ASSERT_TRUE(testdb::makeDatabase(vault, data::DatabaseFile::Passwords, connect(kSetting)));
    testdb::insert(vault, "PASSWORDS", {{"ORGANISATION", "Planted"}}, connect(kSetting));
    const QByteArray planted = readHomeFile("DATAP.MDB");

    const books::LoginResult result = login("Garden42");
    EXPECT_EQ(result.outcome, LoginOutcome::Granted);
    EXPECT_TRUE(result.message.contains("DATAP.MDB")) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains("someone else")) << result.message.toStdString();
    EXPECT_EQ(readHomeFile("DATAP.MDB"), planted) << "left untouched";
    EXPECT_EQ(data::appGlobals().DatabasePassword, key("Garden42")) << "so the window refuses it in words";
    EXPECT_TRUE(readsUnder(m_files.paths[1], key("Garden42")));
    // A change refuses it too, before anything is written.
    EXPECT_EQ(change("Garden42", "Other7"), ChangeOutcome::FilesNotRekeyed);
    EXPECT_EQ(login("Garden42").outcome, LoginOutcome::Granted);
}

TEST_F(AdminKeyingTest, FilesOfAnEarlierVersionAreTakenOverOnceAndTheUserIsTold)
{
    // A password set by an earlier version, which left the files under the setting's key and recorded nothing.
    ASSERT_TRUE(common::SetAdminPassword(m_data, "Garden42", "hint", PasswordHashCost::minimum()).ok());
    data::appGlobals().DatabasePassword = kSetting;
    QStringList caughtUp;
    data::deferUntilUnlocked("work", [&] { caughtUp << data::appGlobals().DatabasePassword; });
    ASSERT_EQ(login("wrong").outcome, LoginOutcome::Refused);
    EXPECT_TRUE(caughtUp.isEmpty());
    const books::LoginResult result = login("garden42");
    ASSERT_EQ(result.outcome, LoginOutcome::Granted);
    EXPECT_TRUE(result.message.contains("earlier version")) << result.message.toStdString();
    for (const QString& path : copies())
        EXPECT_TRUE(readsUnder(path, key("Garden42"))) << path.toStdString();
    EXPECT_EQ(caughtUp, QStringList{key("Garden42")});
    EXPECT_TRUE(data::readProtectedKeyRecord(m_data).keyed);

    // Once taken over, a journal put back under the setting's key is not.
    dao::securefile::ReadResult read = dao::securefile::read(m_files.paths[1], key("Garden42"));
    ASSERT_EQ(read.error, 0);
    ASSERT_TRUE(QFile::remove(m_files.paths[1]));
    ASSERT_EQ(dao::securefile::write(m_files.paths[1], kSetting, read.plain), 0);
    EXPECT_TRUE(login("Garden42").message.contains("DATAJ.MDB"));
    EXPECT_TRUE(readsUnder(m_files.paths[1], kSetting));
}

TEST_F(AdminKeyingTest, AFileNoKeyOpensIsToldAtLoginAndStopsAChangeBeforeAnythingIsWritten)
{
    ASSERT_EQ(change("", "Garden42"), ChangeOutcome::Updated);
    // The journal locked by a password nobody knows any more.
    dao::securefile::ReadResult read = dao::securefile::read(m_files.paths[1], key("Garden42"));
    ASSERT_EQ(read.error, 0);
    ASSERT_TRUE(QFile::remove(m_files.paths[1]));
    ASSERT_EQ(dao::securefile::write(m_files.paths[1], "lost", read.plain), 0);
    const books::LoginResult result = login("Garden42");
    EXPECT_EQ(result.outcome, LoginOutcome::Granted);
    EXPECT_TRUE(result.message.contains("DATAJ.MDB") && result.message.contains("neither"))
        << result.message.toStdString();
    EXPECT_EQ(change("Garden42", "Other7"), ChangeOutcome::FilesNotRekeyed);
    EXPECT_FALSE(data::readProtectedKeyRecord(m_data).pending);
    EXPECT_EQ(login("Garden42").outcome, LoginOutcome::Granted);
    EXPECT_EQ(login("Other7").outcome, LoginOutcome::Refused);
    EXPECT_TRUE(readsUnder(m_files.paths[0], key("Garden42")));
}

TEST_F(AdminKeyingTest, RemovingThePasswordNeedsTheOldOneAndGivesTheFilesBackToTheSettingKey)
{
    EXPECT_EQ(remove("anything"), ChangeOutcome::NotSet);
    ASSERT_EQ(change("", "Garden42"), ChangeOutcome::Updated);
    EXPECT_EQ(remove("Wrong"), ChangeOutcome::OldRefused);
    EXPECT_TRUE(readsUnder(m_files.paths[0], key("Garden42")));
    ASSERT_EQ(remove("garden42"), ChangeOutcome::Removed);
    EXPECT_FALSE(common::IsAdminPasswordSet(m_data).value());
    for (const QString& path : copies())
        EXPECT_TRUE(readsUnder(path, kSetting)) << path.toStdString();
    EXPECT_EQ(data::appGlobals().DatabasePassword, kSetting);
    EXPECT_EQ(login("").outcome, LoginOutcome::Granted);
    EXPECT_TRUE(books::removalWarning().contains("anyone with a copy"));
    // Set again afterwards, the files are taken over as at the first time.
    ASSERT_EQ(change("", "Other7"), ChangeOutcome::Updated);
    for (const QString& path : copies())
        EXPECT_TRUE(readsUnder(path, key("Other7")));
}

// What someone who can write the data folder but does not know the password leaves as the record of a change.
class AdminRecordTest : public AdminKeyingTest
{
protected:
    using Kind = data::PendingKeyChange::Kind;
    void SetUp() override
    {
        AdminKeyingTest::SetUp();
        books::adminHashCost() = PasswordHashCost::minimum();
        ASSERT_EQ(change("", "Garden42"), ChangeOutcome::Updated);
    }
    void TearDown() override
    {
        books::adminHashCost() = PasswordHashCost::interactive();
        AdminKeyingTest::TearDown();
    }
    QString storedHash() const { return common::StoredAdminHash(m_data).value(); }
    void plant(Kind kind, const QString& oldHash, const QString& newHash, const QByteArray& oldKeyUnderNew = {},
               const QByteArray& newKeyUnderOld = {})
    {
        const data::PendingKeyChange pending{kind, oldHash, newHash, "hint", oldKeyUnderNew, newKeyUnderOld};
        ASSERT_TRUE(data::writeProtectedKeyRecord(m_data, {true, pending}));
    }
    // The record as it stood while `run` was at `step`.
    QByteArray recordDuring(books::KeyStep step, const std::function<void()>& run)
    {
        QByteArray record;
        m_files.hook = [&](books::KeyStep now) {
            if (now == step && record.isEmpty())
                record = readHomeFile("ADMINKEY.DAT");
        };
        run();
        m_files.hook = {};
        return record;
    }
    // A new start, then the owner's login with the password in force: granted, every row of every copy there under
    // it, nothing under the default key, and the record set aside and named.
    void ownerGetsEverything(const std::string& where, const QString& asked, const QStringList& plantedCopies = {})
    {
        dao::securefile::forgetKeys();
        data::appGlobals().DatabasePassword = kSetting;
        const books::LoginResult result = login("Garden42");
        ASSERT_EQ(result.outcome, LoginOutcome::Granted) << where << " " << result.message.toStdString();
        EXPECT_TRUE(result.message.contains("cannot verify") && result.message.contains(asked) &&
                    result.message.contains("ADMINKEY.DAT.unverified"))
            << where << " " << result.message.toStdString();
        EXPECT_TRUE(QFileInfo::exists(homeFile("ADMINKEY.DAT.unverified"))) << where;
        EXPECT_FALSE(data::readProtectedKeyRecord(m_data).pending) << where;
        for (const QString& path : copies()) {
            if (!plantedCopies.contains(QFileInfo(path).fileName())) {
                EXPECT_TRUE(readsUnder(path, key("Garden42"))) << where << " " << path.toStdString();
            }
        }
        EXPECT_EQ(filesOpeningWith(kSetting), plantedCopies) << where;
        EXPECT_EQ(data::appGlobals().DatabasePassword, key("Garden42")) << where;
        // The state is whole: the same password again, and no other.
        EXPECT_EQ(login("Garden42").outcome, LoginOutcome::Granted) << where;
        EXPECT_EQ(login("Other7").outcome, LoginOutcome::Refused) << where;
        EXPECT_EQ(login("Intruder1").outcome, LoginOutcome::Refused) << where;
    }
};

TEST_F(AdminRecordTest, ARecordThatDoesNotProveItselfIsSetAsideAndTheOwnerKeepsEverything)
{
    const QString another = common::HashAdminPassword("Intruder1", PasswordHashCost::minimum());
    const QByteArray garbage = QByteArray("ZELTOSEC") + QByteArray(120, '\x5a');
    // A removal the owner made once, of this same password, before setting it again.
    const QByteArray earlierRemoval =
        recordDuring(books::KeyStep::RecordWritten, [&] { ASSERT_EQ(remove("Garden42"), ChangeOutcome::Removed); });
    ASSERT_EQ(change("", "Garden42"), ChangeOutcome::Updated);
    // A change to another password and back.
    const QByteArray earlierChange = recordDuring(
        books::KeyStep::RecordWritten, [&] { ASSERT_EQ(change("Garden42", "Other7"), ChangeOutcome::Updated); });
    ASSERT_EQ(change("Other7", "Garden42"), ChangeOutcome::Updated);
    ASSERT_FALSE(earlierRemoval.isEmpty());
    ASSERT_FALSE(earlierChange.isEmpty());

    const PasswordHashCost own = PasswordHashCost::interactive();
    const QString costly = common::HashAdminPassword("Intruder1", {own.operations + 1, own.memoryBytes});
    // A container's header asking for more than any key the program makes or made, twelve passes over 64 MiB:
    // magic, version, passes, memory, length, then salt, nonce and what would be the sealed bytes.
    QByteArray costlySeal = QByteArray("ZELTOSEC\x01", 9);
    for (const quint64 number : {quint64(12), quint64(64) << 20, quint64(16)}) {
        const quint64 stored = qToLittleEndian(number);
        costlySeal += QByteArray(reinterpret_cast<const char*>(&stored), 8);
    }
    costlySeal += QByteArray(16 + 24 + 16 + 16, '\x07');
    struct Case
    {
        const char* name;
        std::function<void()> plant;
        QString asked;
        QStringList plantedCopies{};
    };
    const Case cases[] = {
        {"a removal naming the owner's hash", [&] { plant(Kind::Remove, storedHash(), {}); }, "removed"},
        {"a removal naming another hash", [&] { plant(Kind::Remove, another, {}); }, "removed"},
        {"a change to the owner's hash from another",
         [&] { plant(Kind::Change, another, storedHash(), garbage, garbage); }, "changed"},
        {"an earlier removal replayed", [&] { writeHomeFile("ADMINKEY.DAT", earlierRemoval); }, "removed"},
        {"an earlier change replayed", [&] { writeHomeFile("ADMINKEY.DAT", earlierChange); }, "changed"},
        {"a set naming another hash", [&] { plant(Kind::Set, {}, another); }, "set"},
        {"a set naming the owner's hash beside a backup under the default key",
         [&] {
             plant(Kind::Set, {}, storedHash());
             ASSERT_TRUE(QFile::remove(data::backupPath(m_files.paths[0])));
             ASSERT_TRUE(testdb::makeDatabase(data::backupPath(m_files.paths[0]), data::DatabaseFile::Passwords,
                                              connect(kSetting)));
         },
         "set",
         {"DATAP.BAK"}},
        {"a change from the owner's hash with garbage keys",
         [&] { plant(Kind::Change, storedHash(), another, garbage, garbage); }, "changed"},
        {"a change from the owner's hash with keys sealed by someone else",
         [&] {
             const QByteArray sealed = dao::securefile::seal(key("Intruder1"), key("Intruder1").toUtf8());
             plant(Kind::Change, storedHash(), another, sealed, sealed);
         },
         "changed"},
        {"a set from the owner's hash naming one of a costlier kind than the program's own",
         [&] { plant(Kind::Set, storedHash(), costly); }, "far more work"},
        {"a change from the owner's hash with a key sealed at a costlier derivation than the program's own",
         [&] { plant(Kind::Change, storedHash(), another, costlySeal, costlySeal); }, "far more work"},
        {"garbage", [&] { writeHomeFile("ADMINKEY.DAT", QByteArray("\x00\xff{not a record", 15)); }, "cannot be read"},
        {"a pending change of no known kind",
         [&] { writeHomeFile("ADMINKEY.DAT", R"({"keyed": true, "pending": {"kind": "wipe"}})"); }, "cannot be read"},
    };
    const QMap<QString, QByteArray> start = snapshot();
    for (const Case& c : cases) {
        restore(start);
        c.plant();
        ownerGetsEverything(c.name, c.asked, c.plantedCopies);
    }
}

// An earlier version wrote no proof: its record of a change stopped half way is not acted on either, but the
// password typed, where the owner's, gets every file back.
TEST_F(AdminRecordTest, AnEarlierVersionsRecordOfAStoppedChangeGoesBackToThePasswordTyped)
{
    QMap<QString, QByteArray> stopped;
    m_files.hook = [&](books::KeyStep step) {
        if (step == books::KeyStep::FileReplaced && stopped.isEmpty())
            stopped = snapshot(); // the vault is under the new password, the rest not yet
    };
    ASSERT_EQ(change("Garden42", "Other7"), ChangeOutcome::Updated);
    m_files.hook = {};
    restore(stopped);
    // An earlier version keyed the files straight to the new key, sealed the two keys under each other and wrote
    // no proof.
    data::ProtectedKeyRecord record = data::readProtectedKeyRecord(m_data);
    ASSERT_TRUE(record.pending);
    const QString stage = books::unsealKey(record.pending->newKeyUnderOld, key("Garden42"));
    ASSERT_TRUE(common::RekeyProtectedFile(m_files.paths[0], {stage}, key("Other7")));
    record.pending->oldKeyUnderNew = dao::securefile::seal(key("Other7"), key("Garden42").toUtf8());
    record.pending->newKeyUnderOld = dao::securefile::seal(key("Garden42"), key("Other7").toUtf8());
    record.pending->stageKeyUnderNew.clear();
    record.pending->proof.clear();
    ASSERT_TRUE(data::writeProtectedKeyRecord(m_data, record));
    ASSERT_TRUE(readsUnder(m_files.paths[0], key("Other7")));
    stopped = snapshot();

    for (const QString& typed : {QString("Garden42"), QString("Other7")}) {
        restore(stopped);
        const std::string where = typed.toStdString();
        dao::securefile::forgetKeys();
        const books::LoginResult result = login(typed);
        ASSERT_EQ(result.outcome, LoginOutcome::Granted) << where;
        EXPECT_TRUE(result.message.contains("cannot verify") && result.message.contains("with the one you entered") &&
                    result.message.contains(typed == "Garden42" ? "DATAP.MDB" : "DATAJ.MDB"))
            << where << " " << result.message.toStdString();
        for (const QString& path : copies())
            EXPECT_TRUE(readsUnder(path, key(typed))) << where << " " << path.toStdString();
        EXPECT_EQ(filesOpeningWith(kSetting), QStringList()) << where;
        EXPECT_EQ(login(typed).outcome, LoginOutcome::Granted) << where;
        EXPECT_EQ(login(typed == "Garden42" ? "Other7" : "Garden42").outcome, LoginOutcome::Refused) << where;
    }
}

TEST_F(AdminRecordTest, ARecordSayingTheFilesWereNeverKeyedAdoptsNoPlantedVault)
{
    ASSERT_TRUE(data::writeProtectedKeyRecord(m_data, {false, std::nullopt}));
    const QString vault = m_files.paths[0];
    ASSERT_TRUE(QFile::remove(vault));
    ASSERT_TRUE(testdb::makeDatabase(vault, data::DatabaseFile::Passwords, connect(kSetting)));
    const QByteArray planted = readHomeFile("DATAP.MDB");
    const books::LoginResult result = login("Garden42");
    EXPECT_EQ(result.outcome, LoginOutcome::Granted);
    EXPECT_TRUE(result.message.contains("someone else")) << result.message.toStdString();
    EXPECT_EQ(readHomeFile("DATAP.MDB"), planted);
    EXPECT_FALSE(readsUnder(vault, key("Garden42")));
}

// One operation of the kill table: what runs, and the two passwords a user may try afterwards (empty: none set).
struct Operation
{
    const char* name;
    QString before; // the admin password set before it runs; empty: none
    QString oldPassword;
    QString newPassword;
};

class AdminKillTableTest : public AdminKeyingTest, public ::testing::WithParamInterface<Operation>
{
protected:
    ChangeOutcome run(const Operation& op)
    {
        return op.newPassword.isEmpty() ? remove(op.oldPassword) : change(op.oldPassword, op.newPassword);
    }
    // The user tries the passwords in this order until one is accepted; then every row must read under the key
    // the program then holds, and with a password set nothing may open with the default key.
    void recoverAndCheck(const QStringList& tries, const std::string& where, bool changeAfter = true)
    {
        // As at a new start: the files' key is the setting's until a password unlocks them.
        dao::securefile::forgetKeys();
        data::appGlobals().DatabasePassword = kSetting;
        bool granted = false;
        for (const QString& typed : tries) {
            const books::LoginResult result = login(typed);
            if (result.outcome == LoginOutcome::Granted) {
                granted = true;
                if (!data::readProtectedKeyRecord(m_data).pending)
                    break;
                // The old password carries a stopped change as far as its stage key: every row reads, and the new
                // password alone ends it.
                EXPECT_EQ(typed, GetParam().oldPassword) << where;
                for (const QString& path : copies())
                    EXPECT_TRUE(readsUnder(path, data::appGlobals().DatabasePassword)) << where;
                continue;
            }
            ASSERT_EQ(result.outcome, LoginOutcome::Refused) << where << " " << result.message.toStdString();
        }
        ASSERT_TRUE(granted) << where << ": locked out";
        EXPECT_FALSE(data::readProtectedKeyRecord(m_data).pending) << where;
        const QString inForce = data::appGlobals().DatabasePassword;
        for (const QString& path : copies())
            EXPECT_TRUE(readsUnder(path, inForce)) << where << " " << path.toStdString();
        if (common::IsAdminPasswordHashed(m_data).value()) {
            EXPECT_EQ(filesOpeningWith(kSetting), QStringList()) << where;
        }
        if (!changeAfter)
            return;
        // And the accepted state is whole: the next change from it goes through.
        const QString current = common::IsAdminPasswordHashed(m_data).value() ? currentPassword() : QString();
        EXPECT_EQ(change(current, "Final9"), ChangeOutcome::Updated) << where;
        for (const QString& path : copies())
            EXPECT_TRUE(readsUnder(path, key("Final9"))) << where << " " << path.toStdString();
    }
    // The change has finished. Each record of it put back, as a copy taken while it ran or a backup of the folder
    // from then would be, as it is and (`rollBack`) with the stored hash rolled back to each hash it names: the old
    // password opens nothing, neither through the program nor with the keys the record seals under it, and the new
    // one everything.
    void replaysRefused(const QList<QByteArray>& records, const std::string& where, bool rollBack = false)
    {
        const Operation op = GetParam();
        const QMap<QString, QByteArray> finished = snapshot();
        const QString oldKey = op.oldPassword.isEmpty() ? kSetting : key(op.oldPassword);
        for (qsizetype i = 0; i < records.size(); ++i) {
            restore(finished);
            writeHomeFile("ADMINKEY.DAT", records.at(i));
            const data::ProtectedKeyRecord captured = data::readProtectedKeyRecord(m_data);
            QStringList reached{oldKey};
            QStringList hashes{QString()};
            if (captured.pending) {
                if (const QString stage = books::unsealKey(captured.pending->newKeyUnderOld, oldKey); !stage.isEmpty())
                    reached << stage;
                for (const QString& hash : {captured.pending->oldHash, captured.pending->newHash}) {
                    if (rollBack && !hash.isEmpty())
                        hashes << hash;
                }
            }
            for (const QString& hash : hashes) {
                const std::string which = where + ", record " + std::to_string(i) + " put back" +
                                          (hash.isEmpty() ? std::string() : ", hash rolled back");
                restore(finished);
                writeHomeFile("ADMINKEY.DAT", records.at(i));
                if (!hash.isEmpty()) {
                    ASSERT_TRUE(common::StoreAdminHash(m_data, hash, "hint")) << which;
                }
                dao::securefile::forgetKeys();
                data::appGlobals().DatabasePassword = kSetting;
                const books::LoginResult old = login(op.oldPassword);
                EXPECT_NE(old.outcome, LoginOutcome::Granted) << which << " " << old.message.toStdString();
                EXPECT_EQ(data::appGlobals().DatabasePassword, kSetting) << which;
                for (const QString& reachable : reached)
                    EXPECT_EQ(filesOpeningWith(reachable), QStringList()) << which;
                const books::LoginResult fresh = login(op.newPassword);
                ASSERT_EQ(fresh.outcome, LoginOutcome::Granted) << which << " " << fresh.message.toStdString();
                EXPECT_EQ(data::appGlobals().DatabasePassword, key(op.newPassword)) << which;
                for (const QString& path : copies())
                    EXPECT_TRUE(readsUnder(path, key(op.newPassword))) << which << " " << path.toStdString();
                EXPECT_EQ(login(op.oldPassword).outcome, LoginOutcome::Refused) << which;
            }
        }
    }
    QString currentPassword() const
    {
        for (const QString& candidate : {GetParam().oldPassword, GetParam().newPassword}) {
            if (!candidate.isEmpty() && common::CheckAdminPassword(m_data, candidate).valueOr(false))
                return candidate;
        }
        return {};
    }
};

TEST_P(AdminKillTableTest, StoppedAtEveryStepTheOwnerGetsEveryRowBackWithAPasswordTheyKnow)
{
    const Operation op = GetParam();
    if (!op.before.isEmpty()) {
        ASSERT_EQ(change("", op.before), ChangeOutcome::Updated);
    }
    const QMap<QString, QByteArray> start = snapshot();
    int steps = 0;
    // Every record of the change as it stood at the stops so far.
    QList<QByteArray> records;
    for (int stopAt = 0;; ++stopAt) {
        restore(start);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            int seen = 0;
            m_files.hook = [&](books::KeyStep) {
                if (seen++ == stopAt)
                    _exit(0); // killed here, nothing cleaned up
            };
            _exit(run(op) == (op.newPassword.isEmpty() ? ChangeOutcome::Removed : ChangeOutcome::Updated) ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 2) << "the operation itself failed";
        if (WEXITSTATUS(status) == 1) {
            // Ran to its end: every step has been a stop.
            if (!op.newPassword.isEmpty())
                replaysRefused(records, std::string(op.name) + " run to its end", true);
            break;
        }
        ++steps;
        const QMap<QString, QByteArray> stopped = snapshot();
        const std::string where = std::string(op.name) + " stopped at step " + std::to_string(stopAt);
        if (const QByteArray record = stopped.value("ADMINKEY.DAT"); !record.isEmpty() && !records.contains(record))
            records << record;
        // Finished at the next login, then the records so far put back.
        if (!op.newPassword.isEmpty()) {
            recoverAndCheck({op.newPassword}, where + ", finished", false);
            replaysRefused(records, where + ", finished");
        }
        // A user who believes the change went through tries the new password first; one who does not, the old.
        recoverAndCheck({op.newPassword, op.oldPassword}, where + ", new first");
        restore(stopped);
        recoverAndCheck({op.oldPassword, op.newPassword}, where + ", old first");
    }
    // Record, four copies read, written and replaced, hash, record cleared, hash renewed.
    EXPECT_GE(steps, 15) << op.name;
}

INSTANTIATE_TEST_SUITE_P(SetChangeRemove, AdminKillTableTest,
                         ::testing::Values(Operation{"set", {}, {}, "Garden42"},
                                           Operation{"change", "Garden42", "Garden42", "Other7"},
                                           Operation{"remove", "Garden42", "Garden42", {}}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
