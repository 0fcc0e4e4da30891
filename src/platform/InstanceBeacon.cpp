#include "platform/InstanceBeacon.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr QByteArrayView kRequest = "raise\n";
constexpr QByteArrayView kAnswer = "ok\n";
// A copy that does not answer in this time is taken as gone; the second start then says so in words.
constexpr int kAnswerTimeoutMs = 3000;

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
bool isUsersPeer(const QLocalSocket& socket, uid_t user)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == user;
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
    : QObject(parent), m_server(new QLocalServer(this)), m_user(user)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder)) {
        qWarning("%s is no folder of this user's alone; no second start can reach this one", qPrintable(folder));
        return;
    }
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        qWarning("%s cannot be listened at: %s", qPrintable(path), qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceBeacon::answer);
}

InstanceBeacon::~InstanceBeacon()
{
    m_server->close();
}

bool InstanceBeacon::isListening() const
{
    return m_server->isListening();
}

void InstanceBeacon::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!isUsersPeer(*socket, m_user)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > 64)
                    socket->abort(); // no request of ours
                return;
            }
            const bool raise = socket->readLine(64) == kRequest;
            socket->write(kAnswer.data(), kAnswer.size());
            socket->flush();
            socket->disconnectFromServer();
            if (raise)
                Q_EMIT raiseRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0)
            read();
    }
}

bool InstanceBeacon::callRunning(const QString& path, uid_t user)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kAnswerTimeoutMs) || !isUsersPeer(socket, user))
        return false;
    socket.write(kRequest.data(), kRequest.size());
    if (!socket.waitForBytesWritten(kAnswerTimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs))
            return false;
    }
    return socket.readLine(64) == kAnswer;
}

bool InstanceBeacon::isAnswering(const QString& path, uid_t user)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    const bool connected = socket.waitForConnected(kAnswerTimeoutMs) && isUsersPeer(socket, user);
    socket.abort();
    return connected;
}

} // namespace platform
