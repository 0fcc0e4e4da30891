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

class OpenedHomeFile
{
public:
    explicit OpenedHomeFile(int fd) : m_fd(fd) {}
    ~OpenedHomeFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenedHomeFile(const OpenedHomeFile&) = delete;
    OpenedHomeFile& operator=(const OpenedHomeFile&) = delete;

    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

HomeFileRead notRead(HomeFileState state, QString reason)
{
    return {state, {}, std::move(reason)};
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

HomeFileRead readAppHomeFile(const QString& path, qint64 cap)
{
    const OpenedHomeFile file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {};
        if (error == ELOOP)
            return notRead(HomeFileState::NotAFile, QStringLiteral("it is a link, which is not followed"));
        if (error == ENXIO)
            return notRead(HomeFileState::NotAFile, QStringLiteral("it is not a regular file"));
        return notRead(HomeFileState::Unreadable, systemErrorText(error));
    }
    struct stat info
    {
    };
    if (::fstat(file.get(), &info) != 0)
        return notRead(HomeFileState::Unreadable, systemErrorText(errno));
    if (!S_ISREG(info.st_mode))
        return notRead(HomeFileState::NotAFile, QStringLiteral("it is not a regular file"));

    const qint64 limit = std::max<qint64>(cap, 0);
    const auto tooLarge = [&] { return QStringLiteral("it is larger than %1 bytes").arg(limit); };
    QByteArray bytes;
    // One byte past the cap tells a file that is larger, or that grew since it was looked at.
    const qint64 wanted = limit + 1;
    bytes.reserve(std::min<qint64>(std::max<qint64>(info.st_size, 0) + 1, wanted));
    while (bytes.size() < wanted) {
        const qint64 room = std::min(kHomeFileChunk, wanted - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + room);
        const ssize_t n = ::read(file.get(), bytes.data() + at, static_cast<size_t>(room));
        if (n < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        if (n < 0)
            return notRead(HomeFileState::Unreadable, systemErrorText(errno));
        bytes.resize(at + n);
        if (n == 0)
            break;
    }
    if (bytes.size() > limit) {
        bytes.truncate(limit);
        return {HomeFileState::TooLarge, std::move(bytes), tooLarge()};
    }
    return {HomeFileState::Read, std::move(bytes), {}};
}

} // namespace platform
