/*
 * Opens, locks and reads files of the app home. openHomeFd checks the kind of the file on the open
 * descriptor; openAppHomeFile hands that descriptor to a QFile and turns a failure into a
 * HomeFileState; the two reading functions build on it and add a size cap, readOwnHomeFile also a
 * check of owner and mode. The lock functions work on a descriptor the caller already holds and
 * leave it open whatever the result.
 */
#include "platform/AppHomeFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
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

int openHomeFd(const QString& path, int flags, QString* reason, int* error, mode_t mode)
{
    const auto fail = [&](int number, QString why) {
        if (reason)
            *reason = std::move(why);
        if (error)
            *error = number;
        // Set last, because the string work and the close before it may change errno.
        errno = number;
        return -1;
    };
    // O_NOFOLLOW concerns the last part of the path; the folders above it may be links. O_NONBLOCK
    // lets the open of a pipe return at once, so that its kind can be looked at.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        const int number = errno;
        // ENOTDIR means that a part of the path meant as a folder is none, so no such file exists.
        // The empty reason is what openAppHomeFile takes for Missing.
        if (number == ENOENT || number == ENOTDIR)
            return fail(number, {});
        if (number == ELOOP)
            return fail(number, QStringLiteral("it is a link, which is not followed"));
        // A pipe opened for writing alone while nobody reads it, or a socket.
        if (number == ENXIO)
            return fail(number, QStringLiteral("it is not a regular file"));
        return fail(number, systemErrorText(number));
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        // Kept before the close, which may overwrite errno.
        const int number = errno;
        ::close(fd);
        return fail(number, systemErrorText(number));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(EINVAL, QStringLiteral("it is not a regular file"));
    }
    // A regular file never waits: what is left is the usual blocking descriptor.
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool tryLockHomeFile(int fd)
{
    // Five tries with four naps of 20 ms between them, about 80 ms in all; no nap follows the last
    // try.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (attempt < 4)
            ::usleep(20'000);
    }
    return false;
}

bool lockHomeFile(int fd, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + wait;
    // Short naps at first, as a save of the other program's is usually over within them.
    std::chrono::milliseconds nap(2);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const Clock::time_point now = Clock::now();
        // Checked after a try, so a wait of zero still makes one.
        if (now >= until) {
            // The last try may have ended with EINTR; the caller sees a timeout either way.
            errno = EWOULDBLOCK;
            return false;
        }
        // The nap is cut to the time left, so a last try comes at the deadline.
        std::this_thread::sleep_for(std::min<Clock::duration>(nap, until - now));
        // Naps run 2, 4, 8, 16, 32 and then 40 ms.
        nap = std::min(nap * 2, std::chrono::milliseconds(40));
    }
}

HomeFileRead openAppHomeFile(const QString& path, QFile& file)
{
    QString reason;
    int error = 0;
    const int fd = openHomeFd(path, O_RDONLY, &reason, &error);
    if (fd < 0) {
        if (reason.isEmpty())
            return {};
        return notRead(error == ELOOP || reason == QStringLiteral("it is not a regular file")
                           ? HomeFileState::NotAFile
                           : HomeFileState::Unreadable,
                       reason);
    }
    // Once open, the QFile owns the descriptor and closes it; until then it has to be closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return notRead(HomeFileState::Unreadable, file.errorString());
    }
    return {HomeFileState::Read, {}, {}};
}

HomeFileRead readAppHomeFile(const QString& path, qint64 cap)
{
    QFile file;
    if (HomeFileRead opened = openAppHomeFile(path, file); !opened.ok())
        return opened;
    // A negative cap counts as 0, which lets only an empty file through.
    const qint64 limit = std::max<qint64>(cap, 0);
    QByteArray bytes;
    // One byte past the cap tells a file that is larger, or that grew since it was looked at.
    const qint64 wanted = limit + 1;
    // The size only guides the reservation; the loop below decides how much is read.
    bytes.reserve(std::min<qint64>(std::max<qint64>(file.size(), 0) + 1, wanted));
    while (bytes.size() < wanted) {
        const qint64 room = std::min(kHomeFileChunk, wanted - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + room);
        const qint64 n = file.read(bytes.data() + at, room);
        if (n < 0)
            return notRead(HomeFileState::Unreadable, file.errorString());
        // A read may give less than asked for, so the buffer shrinks to what came and the loop
        // goes on until a read gives nothing. With a cap of 10, a file of 12 bytes stops at 11 and
        // is cut to 10 as TooLarge.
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

HomeFileRead readOwnHomeFile(const QString& path, qint64 cap)
{
    QFile file;
    if (HomeFileRead opened = openAppHomeFile(path, file); !opened.ok())
        return opened;
    struct stat info
    {
    };
    // Asked of the open descriptor, so owner, mode and size belong to the very file that is read.
    if (::fstat(file.handle(), &info) != 0)
        return notRead(HomeFileState::Unreadable, systemErrorText(errno));
    if (info.st_uid != ::geteuid())
        return notRead(HomeFileState::Unreadable, QStringLiteral("it belongs to another user"));
    // One bit for group or others is enough to refuse: 0600 passes, 0640 does not.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return notRead(HomeFileState::Unreadable, QStringLiteral("other users may read or change it"));
    const qint64 limit = std::max<qint64>(cap, 0);
    // No note larger than its cap is read at all; one byte past the cap tells a file that grew meanwhile.
    if (info.st_size > limit)
        return notRead(HomeFileState::TooLarge, QStringLiteral("it is larger than %1 bytes").arg(limit));
    QByteArray bytes = file.read(info.st_size + 1);
    if (bytes.size() > limit) {
        bytes.truncate(limit);
        return {HomeFileState::TooLarge, std::move(bytes), QStringLiteral("it is larger than %1 bytes").arg(limit)};
    }
    return {HomeFileState::Read, std::move(bytes), {}};
}

} // namespace platform
