#include "platform/ReplacementFile.h"

#include "platform/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ReplacementFile::Refusal ReplacementFile::refusal(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return Refusal::None;
    if (S_ISLNK(info.st_mode))
        return Refusal::Link;
    if (!S_ISREG(info.st_mode))
        return Refusal::NotAFile;
    return info.st_uid == ::geteuid() ? Refusal::None : Refusal::OtherUser;
}

ReplacementFile::ReplacementFile(const QString& path) : m_path(path) {}

ReplacementFile::~ReplacementFile()
{
    discard();
}

int ReplacementFile::create()
{
    discard();
    // A new file a killed copy left (the half-written printout of an earlier run) is swept; one another copy is
    // writing now is held locked and stays.
    removeLeftoverDrafts(m_path);
    const QFileInfo info(m_path);
    for (;;) {
        QByteArray temp =
            QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX"));
        // mkostemp makes the file with O_EXCL, readable and writable by its owner alone.
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return errno;
        struct stat opened
        {
        };
        struct stat named
        {
        };
        // Held locked while it is written; a sweep that took it before the lock makes us start again.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::lstat(temp.constData(), &named) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
            m_fd = fd;
            m_temp = temp;
            return 0;
        }
        ::close(fd);
    }
}

QString ReplacementFile::writePath() const
{
    if (m_fd < 0)
        return {};
    const QString own = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    return QFileInfo::exists(own) ? own : QFile::decodeName(m_temp);
}

int ReplacementFile::commit()
{
    if (m_fd < 0)
        return EBADF;
    struct stat opened
    {
    };
    struct stat named
    {
    };
    int error = 0;
    if (::fsync(m_fd) != 0 || ::fstat(m_fd, &opened) != 0)
        error = errno;
    // The new file's name must still be ours: in a folder others can write, it could have been swapped.
    else if (::lstat(m_temp.constData(), &named) != 0)
        error = errno;
    else if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        error = EEXIST;
    else if (::rename(m_temp.constData(), QFile::encodeName(m_path).constData()) != 0)
        error = errno;
    if (error != 0) {
        discard();
        return error;
    }
    m_temp.clear();
    ::close(m_fd);
    m_fd = -1;
    const int folder =
        ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return 0;
}

void ReplacementFile::discard()
{
    if (!m_temp.isEmpty()) {
        // Only our own file goes: a name swapped in meanwhile is left alone.
        struct stat opened
        {
        };
        struct stat named
        {
        };
        if (m_fd >= 0 && ::fstat(m_fd, &opened) == 0 && ::lstat(m_temp.constData(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(m_temp.constData());
        m_temp.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace platform
