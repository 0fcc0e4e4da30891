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
    // A change only: each key sealed under the other, so that either password finishes it.
    QByteArray oldKeyUnderNew{};
    QByteArray newKeyUnderOld{};
};

struct ProtectedKeyRecord
{
    // The files have been keyed by an admin password here: a protected file found under the setting's key from
    // then on is not taken over. False for a folder of an earlier version, whose files are taken over once.
    bool keyed = false;
    std::optional<PendingKeyChange> pending{};
};

[[nodiscard]] QString protectedKeyRecordPath(const QString& dataPath);
// A record that is missing reads as the default; one that cannot be read as keyed, with nothing pending.
[[nodiscard]] ProtectedKeyRecord readProtectedKeyRecord(const QString& dataPath);
// Replaces the record in one step; false when it could not be written.
[[nodiscard]] bool writeProtectedKeyRecord(const QString& dataPath, const ProtectedKeyRecord& record);

} // namespace data
