#pragma once

#include <QFile>
#include <QString>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace testsupport {

// Gives a file the modification time a clock of whole seconds (FAT, an older network mount) would have given a write
// in `second`: a later write within the same second keeps it. The change time moves to now, as it must.
inline bool setWholeSecondModified(const QString& path, std::time_t second)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {second, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace testsupport
