#include "platform/InstanceLock.h"

#include "platform/AppHomeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// "<pid>\n<program>\n<host>\n", as the holder wrote it.
void readHolder(int fd, InstanceLockResult& result)
{
    char buffer[512];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0)
        return;
    const QStringList lines = QString::fromUtf8(buffer, n).split(QLatin1Char('\n'));
    result.pid = lines.value(0).trimmed().toLongLong();
    result.host = lines.value(2).trimmed();
}

} // namespace

QString instanceLockMessage(const InstanceLockResult& result, const QString& program)
{
    if (result.outcome == InstanceLockResult::Outcome::HeldByOther) {
        QString where;
        if (!result.host.isEmpty())
            where += QStringLiteral(" on the computer %1").arg(result.host);
        if (result.pid > 0)
            where += QStringLiteral(" (process %1)").arg(result.pid);
        return QStringLiteral("%1 is already running%2. Use the copy that is open, or close it before you start "
                              "%1 again.\n\nLock file: %3")
            .arg(program, where, result.path);
    }
    return QStringLiteral("%1 cannot start: its lock file %2 cannot be created or locked (%3).")
        .arg(program, result.path, result.error);
}

InstanceLock::InstanceLock(const QString& folder, const QString& lockName) : m_path(QDir(folder).filePath(lockName)) {}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLockResult InstanceLock::acquire()
{
    InstanceLockResult result;
    result.path = m_path;
    if (m_fd >= 0) {
        result.outcome = InstanceLockResult::Outcome::Acquired;
        return result;
    }
    // Never through a link another user planted.
    int openError = 0;
    QString why;
    const int fd = openHomeFd(m_path, O_RDWR | O_CREAT, &why, &openError);
    if (fd < 0) {
        result.error = why.isEmpty() ? errorText(openError) : why;
        return result;
    }
    int rc = 0;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            result.outcome = InstanceLockResult::Outcome::HeldByOther;
            readHolder(fd, result);
        } else {
            result.error = errorText(error);
        }
        ::close(fd);
        return result;
    }
    // Who holds it, for the message a second copy shows. A failed write only loses that detail.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                              QCoreApplication::applicationName().toUtf8() + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, holder.constData(), static_cast<size_t>(holder.size()), 0);
    m_fd = fd;
    result.outcome = InstanceLockResult::Outcome::Acquired;
    return result;
}

} // namespace platform
