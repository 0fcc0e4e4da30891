#pragma once

#include <QString>

namespace platform {

// Whether a file system of this type (statfs's f_type) keeps its files on a disk of this machine that stays: a
// network share or a memory stick can go away under a file in use.
[[nodiscard]] bool isFixedLocalDiskType(long type);

// Whether the file at `path` lies on such a disk; false when that cannot be told.
[[nodiscard]] bool onFixedLocalDisk(const QString& path);

} // namespace platform
