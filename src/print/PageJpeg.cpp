#include "print/PageJpeg.h"

#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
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
    const bool existed = ::stat(nativePath.constData(), &before) == 0;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB888))) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    if (existed) {
        // The replaced file's times and permissions; a creation time cannot be set on Linux.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ::utimensat(AT_FDCWD, nativePath.constData(), times, 0);
        ::chmod(nativePath.constData(), before.st_mode & 07777);
    }
    return true;
}

} // namespace printing
