#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct stat;

namespace platform::pim {

// What tells one content of an item file from another without reading it: where it lies (device and inode), its
// size, and its modification and change times to the nanosecond. A write in place moves both times, and nobody can
// set the change time back; a file put in place by a rename is another inode. A copy that keeps the times (cp -a,
// a restore) is another inode and another change time too, so it is read again.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the plain file at `path` (a link followed, as a read of it does). None for one that cannot be looked at
// or is no plain file, and for one written so lately that a write within the same step of the file clock would leave
// both of its times as they are. Taken before the file is read: a write after it moves the stamp.
[[nodiscard]] std::optional<FileStamp> settledFileStamp(const QString& path);
// The same for a file opened, from what its descriptor told (fstat): a reader takes it before its first read, without
// looking the path up again or asking twice.
[[nodiscard]] std::optional<FileStamp> settledFileStamp(const struct stat& info);

} // namespace platform::pim
