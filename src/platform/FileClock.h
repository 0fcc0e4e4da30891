#pragma once

#include <QString>
#include <ctime>

namespace platform {

// Whether a file's times lie far enough behind `now` that any later write must give it other times. File times move
// in steps of the file system's clock: a write within the same step as the last keeps them, so a file read in that
// step can change unseen. Times of whole seconds are taken as a clock of coarse steps (FAT's are two seconds).
[[nodiscard]] bool fileTimesSettled(const timespec& modified, const timespec& changed, const timespec& now);

// The same for the file at `path` (not followed if a link), now; false when it cannot be looked at.
[[nodiscard]] bool fileTimesSettled(const QString& path);

} // namespace platform
