#pragma once

#include <QString>
#include <ctime>

namespace platform {

// Whether a file time lies far enough behind `now` that any later write must move it. File times move in steps of the
// file system's clock: a write within the same step as the last keeps them, so a file read in that step can change
// unseen. A time of whole seconds is taken as a clock of coarse steps (FAT's are two seconds).
[[nodiscard]] bool fileTimeSettled(const timespec& time, const timespec& now);

// The same for the modification time of the file at `path` (a link followed, as QFileInfo's times are), now; false
// when it cannot be looked at.
[[nodiscard]] bool modificationSettled(const QString& path);

} // namespace platform
