#pragma once

#include "data/ProtectedKeyRecord.h"
#include "platform/dao/Error.h"

#include <QString>
#include <QStringList>
#include <functional>

// Moving the vault and the journal from one key to another as one transaction that survives being stopped at any
// point: the change is recorded as pending first, then every file and its backup is keyed anew, then the new hash
// is stored, and only then is the record cleared. A change between two admin passwords keys the files first under
// a stage key of its own, which the record seals under both passwords so that either carries a stopped change that
// far; at its end they are keyed once more under the new password's key, which the record never holds, so that
// nothing the old password reaches (a record, a hash or a file copied before or during the change) opens what is
// written after it. Last, the new password's hash is stored once more with a salt of its own, so that a copy of the
// record put back after the change names a hash the folder no longer has.
namespace books {

// Every step that changes a file, in the order they run; tests stop the change at each.
enum class KeyStep { RecordWritten, FileRead, FileWritten, FileReplaced, HashWritten, RecordCleared, HashRenewed };
using KeyStepHook = std::function<void(KeyStep)>;

// The files keyed by the admin password while one is set, and the key they have without one.
struct ProtectedFiles
{
    QStringList paths;
    QString settingKey;
    KeyStepHook hook{};
};

// The program's: DATAP.MDB and DATAJ.MDB and the DatabasePassword setting's key.
[[nodiscard]] ProtectedFiles programProtectedFiles();

// Each protected file followed by its backup.
[[nodiscard]] QStringList protectedCopies(const ProtectedFiles& files);

// One change of the files' key.
struct KeyChange
{
    QString oldKey;
    QString newKey;
    // Whether a protected file still under the setting's key is taken over: only when the first admin password is
    // set, or for a folder whose files were never keyed (an earlier version).
    bool takeOverSettingKey = false;
    data::PendingKeyChange pending;
    // A change between two admin passwords: `newKey` is its stage key and `finalKey` the new password's, empty when
    // only the old password was typed, which carries the change no further than the stage key.
    bool staged = false;
    QString finalKey{};

    // The key the files end under; empty when this run cannot reach it.
    [[nodiscard]] QString endKey() const { return staged ? finalKey : newKey; }
};

// A new random stage key for a change.
[[nodiscard]] QString freshStageKey();
// The stage key of a change opened with the new password's key; for a record of an earlier version, that key.
[[nodiscard]] QString stageKeyOf(const data::PendingKeyChange& pending, const QString& newKey);

// The old key and the stage key each sealed under the other, and the stage key under the new password's key, so that
// either password carries a stopped change as far as the stage key.
[[nodiscard]] bool sealKeys(data::PendingKeyChange& pending, const QString& oldKey, const QString& stageKey,
                            const QString& newKey);
// The other key of a pending change opened with the typed one's; empty when it does not open.
[[nodiscard]] QString unsealKey(const QByteArray& sealed, const QString& key);

// Seals the proof of the record's pending change under `key`: the key of the password in force when the change
// began, or for a first password the new one.
[[nodiscard]] bool proveRecord(data::ProtectedKeyRecord& record, const QString& key);
// Whether the record's proof opens with `key` and covers everything the record says now.
[[nodiscard]] bool recordProvenBy(const data::ProtectedKeyRecord& record, const QString& key);

// Puts every protected file and backup still under `otherKey` back under `key`, as a change that is rolled back;
// one under neither is left as it is. The names of those put back.
[[nodiscard]] QStringList keyBack(const ProtectedFiles& files, const QString& otherKey, const QString& key);

// Whether every protected file opens with the old or the new key of the change (backups are not asked): the
// check made before anything is written. The error names the first file that does not.
[[nodiscard]] dao::Status checkKeyChange(const ProtectedFiles& files, const KeyChange& change);

// Stores the hash of `password`, the one in force, anew and records that it was (see ProtectedKeyRecord::renewHash).
void renewHash(const QString& dataPath, const QString& password, data::ProtectedKeyRecord& record);

// Records the change as pending, with its proof, and carries it out (finishKeyChange).
[[nodiscard]] dao::Status runKeyChange(const QString& dataPath, const ProtectedFiles& files, const KeyChange& change);

// Carries out a change recorded as pending: keys every protected file and backup still under the old key by the
// new one (already done ones are left), stores the new hash and hint; a staged change then keys them all once more
// under its end key, when known (without it, the record stays for the new password). Then it clears the record.
// Stopped anywhere, it can be run again.
[[nodiscard]] dao::Status finishKeyChange(const QString& dataPath, const ProtectedFiles& files,
                                          const KeyChange& change);

} // namespace books
