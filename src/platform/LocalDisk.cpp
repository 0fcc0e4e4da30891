/*
 * Tells whether a path lies on a local disk by comparing the type number statfs reports with a
 * fixed list. A type that is not listed counts as not local, so a new file system needs an entry
 * here.
 */
#include "platform/LocalDisk.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <sys/statfs.h>

namespace platform {

bool isFixedLocalDiskType(long type)
{
    static constexpr std::array<long, 11> kFixed{
        0xEF53,     // ext2, ext3, ext4
        0x58465342, // xfs
        0x9123683E, // btrfs
        0xF2F52010, // f2fs
        0x2FC12FC1, // zfs
        0xCA451A4E, // bcachefs
        0x52654973, // reiserfs
        0x3153464A, // jfs
        0x794C7630, // overlay
        0x01021994, // tmpfs
        0x858458F6, // ramfs
    };
    return std::find(kFixed.cbegin(), kFixed.cend(), type) != kFixed.cend();
}

bool onFixedLocalDisk(const QString& path)
{
    struct statfs disk
    {
    };
    // A failed statfs, as for a missing path, gives false before the type is looked at.
    return ::statfs(QFile::encodeName(path).constData(), &disk) == 0 &&
           isFixedLocalDiskType(static_cast<long>(disk.f_type));
}

} // namespace platform
