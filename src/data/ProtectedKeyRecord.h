#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the data folder records about the key of its two protected files (the vault and the journal), in
// "ADMINKEY.DAT" beside ZELTO.MDB, owner-only. It holds no password and no key in the clear.
namespace data {

// A change of the admin password that was begun: kept until every file is under the new key and the new hash is
// stored, so that a change stopped half way is finished at the next login instead of locking the owner out.
struct PendingKeyChange
{
    enum class Kind { Set, Change, Remove };
    Kind kind = Kind::Set;
    QString oldHash; // the stored hash before the change; empty when none was set
    QString newHash; // the hash once it is done; empty for a removal
    QString hint;
    // A change only: the old key and the change's stage key, each sealed under the other, so that either password
    // carries the change as far as the stage key.
    QByteArray oldKeyUnderNew{};
    QByteArray newKeyUnderOld{};
    // Sealed under the key of the password in force when the change began (a first password: the new one), over
    // everything else the record says, so that a record nobody with that password wrote is not acted on.
    QByteArray proof{};
    // A change only: the stage key sealed under the new password's key, which alone seals the files at the end
    // under a key the record never holds. Empty in a record of an earlier version, whose stage key was the new one.
    QByteArray stageKeyUnderNew{};
};

struct ProtectedKeyRecord
{
    // The files have been keyed by an admin password here: a protected file found under the setting's key from
    // then on is not taken over. False for a folder of an earlier version, whose files are taken over once.
    bool keyed = false;
    std::optional<PendingKeyChange> pending{};
    // There is a record (read or not): the files were keyed here at some time.
    bool found = false;
    // There is one, but it is not a record this program wrote.
    bool damaged = false;
    // A change has been finished, but the hash it stored, which its record named, is still the stored one: the next
    // accepted login stores the password's hash anew with a salt of its own, so that a copy of that record put back
    // later fits no state of the folder.
    bool renewHash = false;
};

[[nodiscard]] QString protectedKeyRecordPath(const QString& dataPath);
// A record that is missing reads as the default; one that cannot be read as keyed and damaged, with nothing pending.
[[nodiscard]] ProtectedKeyRecord readProtectedKeyRecord(const QString& dataPath);
// Replaces the record in one step; false when it could not be written.
[[nodiscard]] bool writeProtectedKeyRecord(const QString& dataPath, const ProtectedKeyRecord& record);
// What a pending change's proof covers: every field of the record but the proof itself, in one fixed form.
[[nodiscard]] QByteArray provenContent(const ProtectedKeyRecord& record);
// Renames the record in place to a name of its own, for the user to look at; that name, or empty on failure.
[[nodiscard]] QString moveProtectedKeyRecordAside(const QString& dataPath);

} // namespace data
