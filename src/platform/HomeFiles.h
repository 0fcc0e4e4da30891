#pragma once

#include <QString>

// How the databases, the settings file and the wallpaper list name a file. A file inside the app home is kept by
// its name relative to the home, so that a copy of the folder (a restored backup, a copy on a stick, a second family
// folder) shows its own pictures and plays its own sounds; any other file by its full path. Every place that stores
// or reads such a name goes through these two functions.
namespace platform {

// The folder's canonical form where it exists, so that a link or "a/../b" names the same folder.
[[nodiscard]] QString canonicalFolder(const QString& folder);

// The value to store for `path`: relative to `home` for a file inside it (links resolved, so no "../" ever comes
// out), else the path as it is. A value that is already relative is kept.
[[nodiscard]] QString storedHomeFile(const QString& path, const QString& home);
[[nodiscard]] QString storedHomeFile(const QString& path);

// The full path a stored value names: a relative value lies in `home` (one that leads out of it with "../" names no
// file and gives ""); a full path whose file is gone but whose tail, after the folders of an old home, names a
// file in `home` gives that file (the value came along with a copied folder). Blank values come back as they are.
[[nodiscard]] QString homeFilePath(const QString& value, const QString& home);
[[nodiscard]] QString homeFilePath(const QString& value);

// The value to store for a name shown as `shown` that was read from the value `stored` (through homeFilePath): a
// gone file's full path as it stands while the name shown is still what it resolved to, so a file found here by its
// tail keeps its own name; else storedHomeFile of `shown`.
[[nodiscard]] QString storedHomeFile(const QString& shown, const QString& stored, const QString& home);

// True when a full path names a file inside `home`, compared as storedHomeFile does.
[[nodiscard]] bool isInsideHome(const QString& path, const QString& home);

} // namespace platform
