#include "platform/InstanceBeacon.h"

#include "platform/Fd.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr QByteArrayView kRequest = "raise\n";
constexpr QByteArrayView kAnswer = "ok\n";
// A copy that does not answer in this time is taken as gone; the second start then says so in words.
constexpr int kAnswerTimeoutMs = 3000;
// The longest request read; a caller that sends more without ending its line is none of ours.
constexpr qsizetype kLongestRequest = 64;

// A folder, not a link, of the user's, that no one else may enter.
bool isPrivateFolder(const QString& folder)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// A folder that is missing is made private; one that is there is taken only when it is private already, never
// changed: it could be a folder others share on purpose.
bool makePrivateFolder(const QString& folder)
{
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(folder);
}

// The peer's user, as the kernel saw it connect or listen.
bool isUsersPeer(int socket, uid_t user)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer && peer.uid == user;
}

// The socket's address; false when the path does not fit in one.
bool addressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

// Connects a caller to the copy listening at the path, a copy of `user`'s; each later wait on the socket is bounded.
bool connectTo(const Fd& socket, const QString& path, uid_t user)
{
    sockaddr_un address{};
    if (!socket.isOpen() || !addressOf(path, address))
        return false;
    const timeval bound{.tv_sec = kAnswerTimeoutMs / 1000, .tv_usec = (kAnswerTimeoutMs % 1000) * 1000};
    if (::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound) != 0 ||
        ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound) != 0)
        return false;
    int connected = -1;
    do {
        connected = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    return connected == 0 && isUsersPeer(socket.get(), user);
}

Fd callerSocket()
{
    return Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

} // namespace

QString beaconFolder(const QString& runtimeFolder, const QString& dataFolder)
{
    if (!runtimeFolder.isEmpty() && isPrivateFolder(runtimeFolder))
        return QDir::cleanPath(runtimeFolder);
    return QDir(dataFolder).filePath(QStringLiteral(".instances"));
}

QString beaconPath(const QString& program, const QString& dataFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = beaconFolder(runtime, dataFolder);
    // The private folder is the data folder's own; the runtime folder is shared by the session's data folders.
    if (folder != QDir::cleanPath(runtime))
        return QDir(folder).filePath(program + QStringLiteral(".sock"));
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash((canonical.isEmpty() ? dataFolder : canonical).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QDir(folder).filePath(program + u'-' + QString::fromLatin1(hash) + QStringLiteral(".sock"));
}

uid_t beaconUser()
{
    return ::geteuid();
}

InstanceBeacon::InstanceBeacon(const QString& path, QObject* parent, uid_t user)
    : QObject(parent), m_path(path), m_user(user)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder)) {
        qWarning("%s is no folder of this user's alone; no second start can reach this one", qPrintable(folder));
        return;
    }
    sockaddr_un address{};
    if (!addressOf(path, address)) {
        qWarning("%s cannot be listened at: the name is too long", qPrintable(path));
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        qWarning("%s cannot be listened at: %s", qPrintable(path), std::strerror(errno));
        return;
    }
    // Whatever a copy that died left at the name goes; the caller's instance lock says none runs. A copy that still
    // answers there runs all the same (its lock file was removed): its socket is never taken from it.
    if (isAnswering(path, user)) {
        qWarning("%s: another copy listens there already", qPrintable(path));
        ::close(fd);
        return;
    }
    (void)::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        qWarning("%s cannot be listened at: %s", qPrintable(path), std::strerror(errno));
        ::close(fd);
        return;
    }
    m_listener = fd;
    m_incoming = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_incoming, &QSocketNotifier::activated, this, &InstanceBeacon::answer);
}

InstanceBeacon::~InstanceBeacon()
{
    // The callers still being answered, then the socket and its name.
    for (QSocketNotifier* caller : findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
        if (caller != m_incoming)
            ::close(static_cast<int>(caller->socket()));
    }
    if (m_listener >= 0) {
        ::close(m_listener);
        (void)::unlink(QFile::encodeName(m_path).constData());
    }
}

bool InstanceBeacon::isListening() const
{
    return m_listener >= 0;
}

void InstanceBeacon::answer()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!isUsersPeer(fd, m_user)) {
            ::close(fd);
            continue;
        }
        auto* caller = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        // Once closed, the descriptor's number may go to another file: the notifier leaves the callers
        // the destructor closes.
        const auto hangUp = [caller, fd] {
            caller->setEnabled(false);
            caller->setParent(nullptr);
            ::close(fd);
            caller->deleteLater();
        };
        connect(caller, &QSocketNotifier::activated, this, [this, hangUp, fd, request = QByteArray()]() mutable {
            char bytes[kLongestRequest];
            const ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (got <= 0) {
                hangUp();
                return;
            }
            request.append(bytes, got);
            const qsizetype end = request.indexOf('\n');
            if (end < 0) {
                if (request.size() > kLongestRequest)
                    hangUp(); // no request of ours
                return;
            }
            const bool raise = request.left(end + 1) == kRequest;
            (void)::send(fd, kAnswer.data(), static_cast<std::size_t>(kAnswer.size()), MSG_NOSIGNAL);
            hangUp();
            if (raise)
                Q_EMIT raiseRequested();
        });
    }
}

bool InstanceBeacon::callRunning(const QString& path, uid_t user)
{
    const Fd socket = callerSocket();
    if (!connectTo(socket, path, user))
        return false;
    if (::send(socket.get(), kRequest.data(), static_cast<std::size_t>(kRequest.size()), MSG_NOSIGNAL) !=
        kRequest.size())
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= kLongestRequest) {
        char bytes[kLongestRequest];
        const ssize_t got = ::recv(socket.get(), bytes, sizeof bytes, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        answer.append(bytes, got);
    }
    return answer.left(answer.indexOf('\n') + 1) == kAnswer;
}

bool InstanceBeacon::isAnswering(const QString& path, uid_t user)
{
    const Fd socket = callerSocket();
    return connectTo(socket, path, user);
}

} // namespace platform
