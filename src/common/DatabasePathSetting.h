#pragma once

#include <QString>

// How the settings file names a database file. A file inside the program folder is kept by its path relative to
// the folder, so that a copy of the folder (a restored backup, a copy on a stick, a second family folder) uses its
// own files; any other file by its full path. Both forms are read.
namespace common {

// The key of section Settings naming the folder the settings file was last read in. A settings file that names
// its own folder so was not copied from another folder, whatever files it names there: its folder's files of the
// same names are no copy's (they stood in for those files while they were away).
inline constexpr char kHomeFolderKey[] = "HomeFolder";

// The value to write for `path` (a full path).
[[nodiscard]] QString storedDatabasePath(const QString& path, const QString& programFolder);

struct DatabasePathReading
{
    QString path;               // the full path to use; empty for an empty value
    bool fromOtherHome = false; // the value named another program folder's file; this folder's file is used
};

// The file a key's value names: a relative value lies in the program folder. A full path into another program
// folder (one that holds its own zeltoreminder.ini) while this folder holds a file of the same name gives this
// folder's file: such a value was copied along with the settings file, unless this folder's settings file names
// this folder as its own (kHomeFolderKey).
[[nodiscard]] DatabasePathReading readDatabasePath(const QString& value, const QString& programFolder);

} // namespace common
