#include "platform/InstanceBeacon.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr QByteArrayView kRequest = "raise\n";
constexpr QByteArrayView kAnswer = "ok\n";
// A copy that does not answer in this time is taken as gone; the second start then says so in words.
constexpr int kAnswerTimeoutMs = 3000;

} // namespace

QString beaconPath(const QString& program, const QString& dataFolder)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash((canonical.isEmpty() ? dataFolder : canonical).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QDir(folder).filePath(program + u'-' + QString::fromLatin1(hash) + QStringLiteral(".sock"));
}

InstanceBeacon::InstanceBeacon(const QString& path, QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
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

bool InstanceBeacon::callRunning(const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kAnswerTimeoutMs))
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

bool InstanceBeacon::isAnswering(const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    const bool connected = socket.waitForConnected(kAnswerTimeoutMs);
    socket.abort();
    return connected;
}

} // namespace platform
