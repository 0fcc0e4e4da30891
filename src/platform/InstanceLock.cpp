#include "platform/InstanceLock.h"

#include "platform/AppHomeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Whether `fd` is the file at `path` (not a file removed from it or replaced since it was opened).
bool isFileAt(int fd, const QString& path)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A removed lock file is noticed at once through the watcher; this look also catches what it cannot see (a
// folder shared over the network, a watch the system ran out of).
constexpr int kRecheckMs = 2000;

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
    m_watcher.reset();
    m_recheck.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLockResult InstanceLock::acquire()
{
    if (m_fd >= 0) {
        InstanceLockResult result;
        result.path = m_path;
        result.outcome = InstanceLockResult::Outcome::Acquired;
        return result;
    }
    InstanceLockResult result = lockAt(m_fd);
    if (result.acquired())
        watch();
    return result;
}

bool InstanceLock::holdsThePath() const
{
    return m_fd >= 0 && isFileAt(m_fd, m_path);
}

bool InstanceLock::reclaim()
{
    if (m_fd < 0)
        return false;
    if (!holdsThePath()) {
        int fd = -1;
        if (!lockAt(fd).acquired())
            return false;
        ::close(m_fd);
        m_fd = fd;
    }
    // A watch ends with the file it watched.
    if (m_watcher && !m_watcher->files().contains(m_path))
        m_watcher->addPath(m_path);
    return true;
}

void InstanceLock::watch()
{
    // Watched from the program's event loop; a lock taken elsewhere is checked only when asked.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    m_watcher = std::make_unique<QFileSystemWatcher>(QStringList{m_path});
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, [this] { (void)reclaim(); });
    m_recheck = std::make_unique<QTimer>();
    QObject::connect(m_recheck.get(), &QTimer::timeout, [this] { (void)reclaim(); });
    m_recheck->start(kRecheckMs);
}

InstanceLockResult InstanceLock::lockAt(int& lockedFd) const
{
    InstanceLockResult result;
    result.path = m_path;
    // Never through a link another user planted.
    int openError = 0;
    QString why;
    int fd = -1;
    // A file removed between the open and the lock is no lock at the path: opened again.
    for (int tries = 0;; ++tries) {
        fd = openHomeFd(m_path, O_RDWR | O_CREAT, &why, &openError);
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
        if (isFileAt(fd, m_path))
            break;
        ::close(fd);
        if (tries == 10) {
            result.error = QStringLiteral("the file is removed as soon as it is made");
            return result;
        }
    }
    // Who holds it, for the message a second copy shows. A failed write only loses that detail.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                              QCoreApplication::applicationName().toUtf8() + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, holder.constData(), static_cast<size_t>(holder.size()), 0);
    lockedFd = fd;
    result.outcome = InstanceLockResult::Outcome::Acquired;
    return result;
}

} // namespace platform
