#pragma once

#include <QString>

namespace platform {

// Whether two paths name one file: the same text, the same canonical path, or (both existing) the same device and
// inode, so a link, a hard link, "..", or another letter case on a folder that ignores case all count.
[[nodiscard]] bool sameFile(const QString& a, const QString& b);

} // namespace platform
