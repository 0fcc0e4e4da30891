#include "platform/SharedLock.h"

#include "platform/AppHomeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Whether the name still stands for the opened file: a holder that let go removed it, and a waiter that took the
// removed file's lock holds nothing.
bool stillNamed(const QString& path, int fd)
{
    struct stat named
    {
    };
    struct stat opened
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

} // namespace

SharedLock::SharedLock(QString path) : m_path(std::move(path)) {}

SharedLock::~SharedLock()
{
    unlock();
}

bool SharedLock::lock(std::chrono::milliseconds wait)
{
    if (m_state == State::Locked)
        return true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + wait;
    for (;;) {
        QString why;
        int error = 0;
        const int fd = openHomeFd(m_path, O_RDWR | O_CREAT, &why, &error);
        if (fd < 0) {
            m_state = State::CannotLock;
            m_reason = why.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : why;
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (!lockHomeFile(fd, std::max(left, std::chrono::milliseconds(0)))) {
            const int number = errno;
            ::close(fd);
            m_state = number == EWOULDBLOCK ? State::Held : State::CannotLock;
            m_reason = number == EWOULDBLOCK ? QStringLiteral("another program holds it")
                                             : QString::fromLocal8Bit(std::strerror(number));
            return false;
        }
        if (!stillNamed(m_path, fd)) {
            ::close(fd);
            if (Clock::now() < until)
                continue;
            m_state = State::Held;
            m_reason = QStringLiteral("another program holds it");
            return false;
        }
        // Who holds it, in the form Qt's lock files have; a failed write only loses that detail.
        const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                  QCoreApplication::applicationName().toUtf8() + '\n' +
                                  QSysInfo::machineHostName().toUtf8() + '\n';
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, holder.constData(), size_t(holder.size()), 0);
        m_fd = fd;
        m_state = State::Locked;
        m_reason.clear();
        return true;
    }
}

void SharedLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, and only while the name is still this file.
    if (stillNamed(m_path, m_fd))
        (void)::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
    m_state = State::Unlocked;
}

} // namespace platform
