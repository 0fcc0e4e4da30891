#include "platform/AppHomeFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qint64 kHomeFileChunk = 64 * 1024;

HomeFileRead notRead(HomeFileState state, QString reason)
{
    return {state, {}, std::move(reason)};
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

HomeFileRead openAppHomeFile(const QString& path, QFile& file)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {};
        if (error == ELOOP)
            return notRead(HomeFileState::NotAFile, QStringLiteral("it is a link, which is not followed"));
        if (error == ENXIO)
            return notRead(HomeFileState::NotAFile, QStringLiteral("it is not a regular file"));
        return notRead(HomeFileState::Unreadable, systemErrorText(error));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return notRead(HomeFileState::Unreadable, file.errorString());
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        file.close();
        return notRead(HomeFileState::Unreadable, systemErrorText(error));
    }
    if (!S_ISREG(info.st_mode)) {
        file.close();
        return notRead(HomeFileState::NotAFile, QStringLiteral("it is not a regular file"));
    }
    return {HomeFileState::Read, {}, {}};
}

HomeFileRead readAppHomeFile(const QString& path, qint64 cap)
{
    QFile file;
    if (HomeFileRead opened = openAppHomeFile(path, file); !opened.ok())
        return opened;
    const qint64 limit = std::max<qint64>(cap, 0);
    QByteArray bytes;
    // One byte past the cap tells a file that is larger, or that grew since it was looked at.
    const qint64 wanted = limit + 1;
    bytes.reserve(std::min<qint64>(std::max<qint64>(file.size(), 0) + 1, wanted));
    while (bytes.size() < wanted) {
        const qint64 room = std::min(kHomeFileChunk, wanted - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + room);
        const qint64 n = file.read(bytes.data() + at, room);
        if (n < 0)
            return notRead(HomeFileState::Unreadable, file.errorString());
        bytes.resize(at + n);
        if (n == 0)
            break;
    }
    if (bytes.size() > limit) {
        bytes.truncate(limit);
        return {HomeFileState::TooLarge, std::move(bytes), QStringLiteral("it is larger than %1 bytes").arg(limit)};
    }
    return {HomeFileState::Read, std::move(bytes), {}};
}

} // namespace platform
