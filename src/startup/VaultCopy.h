#pragma once

#include "platform/dao/Error.h"

#include <QString>

// Old main databases kept the password vault's rows in a PASSWORDS table of their own; they belong in the
// vault file.
namespace startup {

struct VaultCopyResult
{
    int copied = 0;
    // Rows the main database gave up, the vault holding them.
    int removed = 0;
    // The vault was held by another program, so nothing was copied this time.
    bool vaultLocked = false;
    // The first failure; a main database without a PASSWORDS table is no failure.
    dao::Status status;
};

// Copies every row of ZELTO.MDB's PASSWORDS table into the vault unless the vault already holds a row equal in
// ORGANISATION, WEBSITE, USERNAME, PASSWORD and REGONUMBER (letter case ignored, as the database compares). The
// texts are copied exactly as they are, a missing one as the empty text, so repeated runs copy each row once.
// Then every row of the main database's table that the vault holds whole is removed from it, its bytes overwritten:
// the main database is not encrypted. Rows copied before a failure stay in the vault, and the main database's rows
// all stay then.
[[nodiscard]] VaultCopyResult UpdatePasswordData(const QString& dataPath, const QString& vaultPath,
                                                 const QString& vaultConnect);

// The copy between the program's files (data::appGlobals()). A vault keyed by an admin password not given yet in
// this process is left alone and copied into once the password unlocks it.
[[nodiscard]] VaultCopyResult UpdatePasswordDataNowOrAtUnlock();

// What the user is told when the vault was locked.
[[nodiscard]] QString vaultLockedNotice(const QString& vaultPath);

} // namespace startup
