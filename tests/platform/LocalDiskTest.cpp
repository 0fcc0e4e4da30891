#include "platform/LocalDisk.h"

#include <gtest/gtest.h>

namespace {

// Only disks that stay under a file in use count as local: a network share, a memory stick or a file system run by
// another program can go away under it.
TEST(LocalDiskTest, OnlyDisksThatStayCountAsLocal)
{
    const struct
    {
        long type;
        bool fixed;
        const char* name;
    } cases[] = {
        {0xEF53, true, "ext4"},        {0x58465342, true, "xfs"},     {0x9123683E, true, "btrfs"},
        {0x01021994, true, "tmpfs"},   {0x794C7630, true, "overlay"}, {0x6969, false, "nfs"},
        {0xFF534D42, false, "cifs"},   {0xFE534D42, false, "smb2"},   {0x65735546, false, "fuse"},
        {0x4D44, false, "vfat"},       {0x2011BAB0, false, "exfat"},  {0x01021997, false, "9p"},
        {0x786F4256, false, "vboxsf"}, {0, false, "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::isFixedLocalDiskType(c.type), c.fixed) << c.name;
    EXPECT_FALSE(platform::onFixedLocalDisk(QStringLiteral("/no/such/folder/file"))) << "cannot be told";
}

} // namespace
