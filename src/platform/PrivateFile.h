#pragma once

#include <QByteArray>
#include <QString>

// Files that hold the family's own text are readable by their owner alone, like the databases.
namespace platform {

// Replaces the file with `bytes` in one step (a new file beside it, synced and renamed over it), readable and
// writable by the owner only. A link at the path is replaced, never written through. False on any failure; the
// old file is then whole. A private file of ours that holds `bytes` already is left as it is.
[[nodiscard]] bool writePrivateFile(const QString& path, const QByteArray& bytes);
// The same, giving the system's error number of a failure (0 when the file was written).
[[nodiscard]] int writePrivateFileError(const QString& path, const QByteArray& bytes);

} // namespace platform
