/*
 * Reads a whole picture file into memory through readAppHomeFile and decodes it there, or finds a
 * picture's size from the first part of its file. A file that is there but cannot be read is
 * reported to one process-wide teller, guarded by a mutex, or logged as a warning when none is
 * set. A missing file is not reported: it only gives a null image or an invalid size.
 */
#include "platform/PictureFile.h"

#include "platform/AppHomeFile.h"

#include <QBuffer>
#include <QImageReader>
#include <mutex>

namespace platform {

namespace {

// A picture's head tells its size; a few hundred kilobytes hold it even after a camera's notes.
constexpr qint64 kPictureHeadBytes = 512 * 1024;

std::mutex g_tellerLock;
UnreadPictureTeller g_teller;

void tellUnread(const QString& path, const HomeFileRead& read)
{
    UnreadPictureTeller teller;
    {
        // Copied under the lock but called after it is let go: a teller that installs another
        // teller would otherwise wait on this mutex for good.
        const std::lock_guard lock(g_tellerLock);
        teller = g_teller;
    }
    if (teller)
        teller(path, read.whyNot());
    else
        qWarning("The picture %s was not read: %s", qUtf8Printable(path), qUtf8Printable(read.whyNot()));
}

QImage decoded(QByteArray bytes, QSize scaledTo, QString* reason)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (scaledTo.isValid())
        reader.setScaledSize(scaledTo);
    QImage image = reader.read();
    if (image.isNull() && reason)
        *reason = reader.errorString();
    return image;
}

} // namespace

QImage readPicture(const QString& path, QSize scaledTo, QString* reason)
{
    HomeFileRead read = readAppHomeFile(path, kMostPictureBytes);
    if (!read.ok()) {
        if (read.state != HomeFileState::Missing)
            tellUnread(path, read);
        if (reason)
            *reason = read.whyNot();
        return {};
    }
    return decoded(std::move(read.bytes), scaledTo, reason);
}

QSize pictureSize(const QString& path)
{
    HomeFileRead head = readAppHomeFile(path, kPictureHeadBytes);
    // TooLarge is expected for a file longer than the head limit: the bytes that came with it are
    // still tried.
    if (!head.ok() && head.state != HomeFileState::TooLarge) {
        if (head.state != HomeFileState::Missing)
            tellUnread(path, head);
        return {};
    }
    QBuffer buffer(&head.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() && head.state == HomeFileState::TooLarge)
        size = readPicture(path).size(); // a head past the usual: the whole picture tells
    return size;
}

UnreadPictureTeller setUnreadPictureTeller(UnreadPictureTeller teller)
{
    const std::lock_guard lock(g_tellerLock);
    std::swap(g_teller, teller);
    return teller;
}

} // namespace platform
