/*
 * Moves the protected database files and their backups from one admin key to another, in steps
 * that can be taken up again after a stop. runKeyChange writes the pending change and its proof to
 * the record before touching a file. finishKeyChange then rekeys the copies, stores the hash,
 * rekeys them once more in a staged change, and clears the pending entry near the end. The keys
 * that sealKeys puts into the entry let the old or the new password reach the stage key.
 */
#include "books/AdminKeyChange.h"

#include "common/AdminPassword.h"
#include "data/CreateDatabase.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/SecureFile.h"

#include <QDir>
#include <sodium.h>

namespace books {

namespace {

const QString kSource = QStringLiteral("AdminPassword");

dao::Error failure(int number, const QString& text)
{
    return {number, kSource, text};
}

void tell(const ProtectedFiles& files, KeyStep step)
{
    if (files.hook)
        files.hook(step);
}

// Turns the steps of one file into steps of the whole change. The lambda holds files by reference,
// so it must not outlive them.
common::RekeyHook fileHook(const ProtectedFiles& files)
{
    if (!files.hook)
        return {};
    return [&files](common::RekeyStep step) {
        switch (step) {
        case common::RekeyStep::Read:
            files.hook(KeyStep::FileRead);
            break;
        case common::RekeyStep::NewWritten:
            files.hook(KeyStep::FileWritten);
            break;
        case common::RekeyStep::Replaced:
            files.hook(KeyStep::FileReplaced);
            break;
        }
    };
}

} // namespace

ProtectedFiles programProtectedFiles()
{
    const data::AppGlobals& g = data::appGlobals();
    return {{g.DataPDBPath, g.DataJDBPath}, data::databasePasswordSetting(g.IniPath)};
}

// Each file is followed by its backup, and finishKeyChange relies on that: even positions are
// files, odd ones backups. An empty path drops out together with its backup, so A, empty, B gives
// four entries with B at 2.
QStringList protectedCopies(const ProtectedFiles& files)
{
    QStringList copies;
    for (const QString& path : files.paths) {
        if (!path.isEmpty())
            copies << path << data::backupPath(path);
    }
    return copies;
}

// The 32 random bytes become 44 characters of Base64, so the key can be passed as text. Empty when
// libsodium cannot start, which a caller has to treat as failure.
QString freshStageKey()
{
    if (sodium_init() < 0)
        return {};
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), std::size_t(bytes.size()));
    const QString key = QString::fromLatin1(bytes.toBase64());
    sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    return key;
}

// Links the three keys: the new key opens the stage key, the stage key opens the old one, and the
// old key opens the stage key too. newKeyUnderOld thus holds the stage key, not newKey. On false,
// pending may be partly filled.
bool sealKeys(data::PendingKeyChange& pending, const QString& oldKey, const QString& stageKey, const QString& newKey)
{
    pending.oldKeyUnderNew = dao::securefile::seal(stageKey, oldKey.toUtf8());
    pending.newKeyUnderOld = dao::securefile::seal(oldKey, stageKey.toUtf8());
    pending.stageKeyUnderNew = dao::securefile::seal(newKey, stageKey.toUtf8());
    return !pending.oldKeyUnderNew.isEmpty() && !pending.newKeyUnderOld.isEmpty() &&
           !pending.stageKeyUnderNew.isEmpty();
}

QString stageKeyOf(const data::PendingKeyChange& pending, const QString& newKey)
{
    return pending.stageKeyUnderNew.isEmpty() ? newKey : unsealKey(pending.stageKeyUnderNew, newKey);
}

QString unsealKey(const QByteArray& sealed, const QString& key)
{
    dao::securefile::ReadResult read = dao::securefile::readBytes(sealed, key);
    if (read.error != 0)
        return {};
    const QString other = QString::fromUtf8(read.plain);
    sodium_memzero(read.plain.data(), static_cast<std::size_t>(read.plain.size()));
    return other;
}

namespace {

// The proof holds a digest of the record, not the record itself.
QByteArray contentDigest(const data::ProtectedKeyRecord& record)
{
    const QByteArray content = data::provenContent(record);
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), std::size_t(digest.size()),
                       reinterpret_cast<const unsigned char*>(content.constData()), std::size_t(content.size()),
                       nullptr, 0);
    return digest;
}

// The key of the password in force when the change began; a first password, or files taken over for the password
// in force, have only the new one.
QString proofKeyOf(const KeyChange& change)
{
    return change.pending.kind == data::PendingKeyChange::Kind::Set ? change.newKey : change.oldKey;
}

} // namespace

// Call it when the rest of the record is final, since a later change to the proven content breaks
// the proof. The old proof goes first, so a failed seal leaves none behind.
bool proveRecord(data::ProtectedKeyRecord& record, const QString& key)
{
    if (!record.pending || sodium_init() < 0)
        return false;
    record.pending->proof.clear();
    record.pending->proof = dao::securefile::seal(key, contentDigest(record));
    return !record.pending->proof.isEmpty();
}

bool recordProvenBy(const data::ProtectedKeyRecord& record, const QString& key)
{
    if (!record.pending || record.pending->proof.isEmpty() || sodium_init() < 0)
        return false;
    const dao::securefile::ReadResult read = dao::securefile::readBytes(record.pending->proof, key);
    // The digest is taken here with the proof in place but in proveRecord with it cleared, so
    // provenContent has to leave the proof out for the two to agree.
    const QByteArray digest = contentDigest(record);
    return read.error == 0 && read.plain.size() == digest.size() &&
           sodium_memcmp(read.plain.constData(), digest.constData(), std::size_t(digest.size())) == 0;
}

QStringList keyBack(const ProtectedFiles& files, const QString& otherKey, const QString& key)
{
    QStringList back;
    if (otherKey.isEmpty() || otherKey == key)
        return back;
    for (const QString& copy : protectedCopies(files)) {
        // The result is a position in the list passed: 0 is key, which needs no work, and 1 is
        // otherKey. A copy that then fails to be rekeyed is logged and left out of the returned
        // paths.
        if (common::protectedFileKey(copy, {key, otherKey}) != 1)
            continue;
        if (const dao::Status keyed = common::RekeyProtectedFile(copy, {otherKey}, key); keyed)
            back << QDir::toNativeSeparators(copy);
        else
            qWarning("A file could not be locked again with the admin password: %s", qUtf8Printable(copy));
    }
    return back;
}

// Looks at the files but not at their backups, as finishKeyChange leaves alone a backup that no
// key opens.
dao::Status checkKeyChange(const ProtectedFiles& files, const KeyChange& change)
{
    for (const QString& path : files.paths) {
        if (path.isEmpty())
            continue;
        // 0 is the new key, 1 the old one and 2 the general key. A file already under the new key
        // passes, while one under the general key passes only when it is to be taken over.
        const int key = common::protectedFileKey(path, {change.newKey, change.oldKey, files.settingKey});
        if (key == -2 || key == 0 || key == 1 || (key == 2 && change.takeOverSettingKey))
            continue;
        if (key == 2)
            return failure(dao::Err::BadPassword,
                           QStringLiteral("The file %1 is not locked with your admin password but with the general "
                                          "key: it may have been put there by someone else. It was left as it is.")
                               .arg(QDir::toNativeSeparators(path)));
        return failure(dao::Err::BadPassword,
                       QStringLiteral("The file %1 opens with neither your admin password nor the general key. It "
                                      "was left as it is.")
                           .arg(QDir::toNativeSeparators(path)));
    }
    return {};
}

void renewHash(const QString& dataPath, const QString& password, data::ProtectedKeyRecord& record)
{
    // Left undone, the record keeps asking for it and the next login with the password does it.
    if (!common::RenewAdminHash(dataPath, password)) {
        qWarning("The admin password's hash could not be stored anew; the next login does it");
        return;
    }
    // Cleared after the new hash is stored; in the other order a stop in between would lose the
    // renewal.
    record.renewHash = false;
    if (!data::writeProtectedKeyRecord(dataPath, record))
        qWarning("The renewed admin password's hash could not be recorded; the next login renews it again");
}

dao::Status runKeyChange(const QString& dataPath, const ProtectedFiles& files, const KeyChange& change)
{
    data::ProtectedKeyRecord record = data::readProtectedKeyRecord(dataPath);
    record.pending = change.pending;
    record.renewHash = false;
    // The record has to be on disk before the first file changes; otherwise a stop midway would
    // leave files under a key that nothing tells of.
    if (!proveRecord(record, proofKeyOf(change)) || !data::writeProtectedKeyRecord(dataPath, record))
        return failure(dao::Err::Generic,
                       QStringLiteral("The change could not be recorded in ") + data::protectedKeyRecordPath(dataPath));
    tell(files, KeyStep::RecordWritten);
    return finishKeyChange(dataPath, files, change);
}

dao::Status finishKeyChange(const QString& dataPath, const ProtectedFiles& files, const KeyChange& change)
{
    const common::RekeyHook hook = fileHook(files);
    const QStringList copies = protectedCopies(files);
    // In a staged change newKey is the key of the first pass and endKey the one the files finish
    // under.
    const QString endKey = change.endKey();
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const QString& copy = copies.at(i);
        const bool backup = i % 2 == 1;
        // Sealed under the end key already, by a second pass that was stopped.
        if (change.staged && !endKey.isEmpty() && common::protectedFileKey(copy, {endKey}) == 0)
            continue;
        QStringList oldKeys{change.oldKey};
        // A backup may still be from before the first admin password; it is never opened in its place.
        if ((backup || change.takeOverSettingKey) && !oldKeys.contains(files.settingKey))
            oldKeys << files.settingKey;
        const dao::Status keyed = common::RekeyProtectedFile(copy, oldKeys, change.newKey, hook);
        if (keyed)
            continue;
        // A backup that no key opens does not hold up the change. Another error, or a failure on a
        // file itself, returns with the record still pending.
        if (backup && keyed.number() == dao::Err::BadPassword) {
            qWarning("A backup that no key opens was left as it is: %s", qUtf8Printable(copy));
            continue;
        }
        return keyed;
    }
    if (dao::Status stored = common::StoreAdminHash(dataPath, change.pending.newHash, change.pending.hint); !stored)
        return stored;
    tell(files, KeyStep::HashWritten);
    // The end key is not at hand, so the files stay under the key of the first pass and the record
    // stays pending for a call that has it.
    if (endKey.isEmpty() && change.staged)
        return {};
    // The second pass: what the record's keys open is written over by what only the new password opens.
    for (qsizetype i = 0; change.staged && i < copies.size(); ++i) {
        const dao::Status keyed = common::RekeyProtectedFile(copies.at(i), {change.newKey}, endKey, hook);
        if (keyed)
            continue;
        if (i % 2 == 1 && keyed.number() == dao::Err::BadPassword) {
            qWarning("A backup that no key opens was left as it is: %s", qUtf8Printable(copies.at(i)));
            continue;
        }
        return keyed;
    }
    data::ProtectedKeyRecord record = data::readProtectedKeyRecord(dataPath);
    record.pending.reset();
    // An empty new hash means there is no admin password afterwards, so keyed and renewHash both
    // become false.
    record.keyed = !change.pending.newHash.isEmpty();
    record.renewHash = record.keyed;
    if (!data::writeProtectedKeyRecord(dataPath, record))
        return failure(dao::Err::Generic, QStringLiteral("The end of the change could not be recorded in ") +
                                              data::protectedKeyRecordPath(dataPath));
    tell(files, KeyStep::RecordCleared);
    // The change is recorded as complete by now, so a failed renewal is logged by renewHash and
    // does not turn the result into an error.
    if (record.renewHash)
        renewHash(dataPath, endKey, record);
    tell(files, KeyStep::HashRenewed);
    return {};
}

} // namespace books
