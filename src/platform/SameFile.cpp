/*
 * Tests two paths from cheapest to dearest, so equal text never touches the disk.
 */
#include "platform/SameFile.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace platform {

bool sameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    // Two missing files both give an empty path and would otherwise match.
    if (!ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath())
        return true;
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    // Inode numbers repeat across devices, so both must agree.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace platform
