#pragma once

#include "platform/dao/Error.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>

// The admin password that guards the password vault and the journal. ZELTO.MDB's Setup row keeps a salted,
// slow hash of it (AdminPasswordHash; empty when none is set) and the user's hint; the password itself is
// stored nowhere.
namespace common {

// The work a hash costs. Tests use the cheapest; the program the interactive level of the hash library.
struct PasswordHashCost
{
    unsigned long long operations;
    std::size_t memoryBytes;

    [[nodiscard]] static PasswordHashCost interactive();
    [[nodiscard]] static PasswordHashCost minimum();
};

// The stored form of a password (a self-describing hash text with its own random salt) made of the password in
// capitals, since the same password in capitals or small letters is accepted; empty when hashing failed (no
// memory).
[[nodiscard]] QString HashAdminPassword(const QString& password,
                                        PasswordHashCost cost = PasswordHashCost::interactive());

// Whether the typed password is accepted:
// - no Setup row: nothing is accepted;
// - no admin password set: every text is accepted;
// - else the password, in capitals, must match the stored hash (compared in constant time); a hash stored
//   before passwords were taken in capitals still matches the text as typed.
// A stored hash that asks more than IsOwnHashCost is not verified: the check fails with an error that says so.
// A Setup row carried over from an old program holds only that program's weak check value in AdminPassword; it
// is checked by that value until the user sets a password again, which replaces it. It is not replaced on a
// check: a text that merely shares the old check value would then become the password and lock the user out.
[[nodiscard]] dao::Result<bool> CheckAdminPassword(const QString& dataPath, const QString& typed);
[[nodiscard]] dao::Result<bool> CheckAdminPassword(const QString& typed);

// A check passed once in a run is not hashed again while the stored hash stays the same: the vault opens at once
// the second time. Storing a hash forgets them; so does this.
void ForgetPassedAdminChecks();
// How many slow hash comparisons this run has made.
[[nodiscard]] int AdminPasswordSlowChecks();

// Whether an admin password is set.
[[nodiscard]] dao::Result<bool> IsAdminPasswordSet(const QString& dataPath);
// Whether one is set with its hash (not only an old program's check value); 3021 when there is no Setup row.
[[nodiscard]] dao::Result<bool> IsAdminPasswordHashed(const QString& dataPath);

// Stores the new password's hash and the hint in the Setup row; an empty password clears the admin password.
// The caller has checked the old password first. 3021 when there is no Setup row.
[[nodiscard]] dao::Status SetAdminPassword(const QString& dataPath, const QString& newPassword, const QString& hint,
                                           PasswordHashCost cost = PasswordHashCost::interactive());
[[nodiscard]] dao::Status SetAdminPassword(const QString& newPassword, const QString& hint);

// The stored hash; empty when none is set (an old program's check value is no hash). 3021 without a Setup row.
[[nodiscard]] dao::Result<QString> StoredAdminHash(const QString& dataPath);
// Whether the hash asks no more work than the hashes this program makes: a higher cost written into the data
// folder would hold a login up for minutes. A hash that asks more is never verified.
[[nodiscard]] bool IsOwnHashCost(const QString& hash);
// Whether the typed text is the password of `hash`, as CheckAdminPassword compares; false for an empty hash or one
// that asks more than IsOwnHashCost.
[[nodiscard]] bool MatchesAdminHash(const QString& hash, const QString& typed);
// Stores the hash of the typed text anew, with a new salt and the stored hash's cost; the hint and the rest of the
// Setup row stay. False, with nothing written, when the text is not the stored password or nothing could be written.
[[nodiscard]] bool RenewAdminHash(const QString& dataPath, const QString& typed);
// Stores a hash made before (empty: none) and the hint, as SetAdminPassword does.
[[nodiscard]] dao::Status StoreAdminHash(const QString& dataPath, const QString& hash, const QString& hint);

// The stored hint with a blank on each side; " You can enter a password hint in the Setup area " when there is
// no Setup row.
[[nodiscard]] dao::Result<QString> GetPasswordHint(const QString& dataPath);
[[nodiscard]] dao::Result<QString> GetPasswordHint();

// ---- The two protected files keyed by the admin password ----
// While an admin password is set, DATAP.MDB and DATAJ.MDB are encrypted under a key derived from it, so the key no
// longer lies beside the data in the settings; without one they keep the DatabasePassword setting's key.

// The text the protected files are keyed by for this admin password: the password in capitals, as it is accepted.
[[nodiscard]] QString adminFileKey(const QString& adminPassword);

// The steps of one file's re-encryption, for tests that stop the process at each of them.
enum class RekeyStep { Read, NewWritten, Replaced };
using RekeyHook = std::function<void(RekeyStep)>;

// Re-encrypts one protected file under `newKey` with a new salt: its content is read with the first of `oldKeys`
// that opens it, written whole to a new file beside it and renamed over it, so the file on disk is at every moment
// either the old one or the new one. A file already under `newKey` or missing is left as it is. 3031 when no key
// opens it. Copies a stopped run left beside it (its ".rekey" file, half-written save copies) are removed.
[[nodiscard]] dao::Status RekeyProtectedFile(const QString& path, const QStringList& oldKeys, const QString& newKey,
                                             const RekeyHook& hook = {});

// Which of `keys` opens the protected file: its index; -1 when none does, -2 when there is no file.
[[nodiscard]] int protectedFileKey(const QString& path, const QStringList& keys);

} // namespace common
