#pragma once

#include "data/Globals.h"
#include "data/SeedSupport.h"

#include <QSet>
#include <QString>

// Example rows for a new user: two contacts and a picture set of one of them, a garden plant, and four
// profiles with a picture set of one of them. Every person, firm, address and number in them is made up.
namespace data {

// The logo picture the third sample profile shows: varnik2.jpg in the program folder, its name matched without
// regard to letter case; empty when there is none. The path names the file as it is spelt on disk.
[[nodiscard]] QString FindLogoPicture(const QString& programFolder);

// Adds each group of sample rows whose table is empty: the contacts (CONTACTS.MDB at ContactsDBPath), the rose
// (GARDEN.MDB at GardenDBPath) and the profiles (ZELTO.MDB at DataPath). A picture set is added only together
// with its owner, under the owner's new ID. Picture paths are the program folder's files, whether or not they
// are there. Each group is written whole or not at all; a failed group is returned and the others still run. The
// files in `madeWithRows` (made by this start with their rows, or to be) are left alone.
[[nodiscard]] SeedFailures AddSampleRows(const AppGlobals& globals, const QString& programFolder,
                                         const QString& logoPicturePath, const QSet<DatabaseFile>& madeWithRows = {});
// The same for one open file of the kind given; nothing for a file without sample rows.
[[nodiscard]] dao::Status AddSampleRows(dao::Database& db, DatabaseFile file, const QString& programFolder,
                                        const QString& logoPicturePath);

} // namespace data
