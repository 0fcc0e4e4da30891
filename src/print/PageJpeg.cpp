#include "print/PageJpeg.h"

#include "platform/PrivateFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <fcntl.h>
#include <sys/stat.h>

namespace printing {

bool savePageAsJpeg(const QImage& picture, const QString& path, int quality)
{
    if (picture.isNull())
        return false;
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat before
    {
    };
    // A link at the name is replaced, not written through, and lends nothing of its target.
    const bool existed = ::lstat(nativePath.constData(), &before) == 0 && S_ISREG(before.st_mode);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)) || !platform::writePrivateFile(path, bytes))
        return false;
    if (existed) {
        // The replaced file's times and permissions; a creation time cannot be set on Linux.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ::utimensat(AT_FDCWD, nativePath.constData(), times, AT_SYMLINK_NOFOLLOW);
        ::chmod(nativePath.constData(), before.st_mode & 07777);
    }
    return true;
}

} // namespace printing
