#pragma once

#include <QString>

namespace data {

// What identifies one content of a file: any write, by this program or another, moves its change time, and a file
// put in its place is another inode. Empty for a file that cannot be looked at, or that changed so lately that a
// write within the same tick of the file clock would leave the same times.
[[nodiscard]] QString contentStamp(const QString& path);

} // namespace data
