#include "platform/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Whether the file at `path` is already a private file of ours holding `bytes`. A link is never taken for one.
bool holds(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); // a FIFO must not block
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                (info.st_mode & 07777) == (S_IRUSR | S_IWUSR) && info.st_size == bytes.size();
    QByteArray stored(same ? bytes.size() : 0, Qt::Uninitialized);
    for (qsizetype done = 0; same && done < stored.size();) {
        const ssize_t n = ::read(fd, stored.data() + done, std::size_t(stored.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        same = n > 0;
        done += std::max<ssize_t>(n, 0);
    }
    ::close(fd);
    return same && stored == bytes;
}

// A file's new content, written and synced beside it under a hidden name, put in its place by commit(); removed
// when dropped before that, so the old file stays as it was.
class Draft
{
public:
    explicit Draft(const QString& path) : m_path(path) {}
    ~Draft()
    {
        if (!m_temp.isEmpty())
            ::unlink(m_temp.constData());
    }
    Draft(const Draft&) = delete;
    Draft& operator=(const Draft&) = delete;

    // The system's error number of the write, 0 when the draft is whole on disk or nothing needs replacing.
    [[nodiscard]] int write(const QByteArray& bytes)
    {
        // Unchanged content stays in its file, synced when it was written: the start-up writes its feed of the
        // period's appointments every time, mostly as it was.
        if (holds(QFile::encodeName(m_path), bytes))
            return 0;
        const QFileInfo info(m_path);
        QByteArray temp =
            QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX"));
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return errno;
        m_temp = temp;
        int error = 0;
        if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        return error;
    }

    // Renames the draft over the file, in one step; the system's error number, 0 when it is in place.
    [[nodiscard]] int commit()
    {
        if (m_temp.isEmpty())
            return 0;
        const QFileInfo info(m_path);
        if (::rename(m_temp.constData(), QFile::encodeName(m_path).constData()) != 0)
            return errno;
        m_temp.clear();
        const int folder =
            ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            (void)::fsync(folder);
            ::close(folder);
        }
        return 0;
    }

private:
    QString m_path;
    QByteArray m_temp; // empty: nothing to put in place
};

} // namespace

bool writePrivateFile(const QString& path, const QByteArray& bytes)
{
    return writePrivateFileError(path, bytes) == 0;
}

int writePrivateFileError(const QString& path, const QByteArray& bytes)
{
    return writePrivateFilesError({{path, bytes}});
}

int writePrivateFilesError(const QList<PrivateFileContent>& files, qsizetype* failed)
{
    const auto failure = [failed](qsizetype index, int error) {
        if (failed)
            *failed = index;
        return error;
    };
    std::deque<Draft> drafts; // not moved once made
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (const int error = drafts.emplace_back(files.at(i).path).write(files.at(i).bytes); error != 0)
            return failure(i, error);
    }
    // Only renames are left, which need no room: the files change together but for a rename refused, or the
    // process ended, between two of them.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (const int error = drafts.at(std::size_t(i)).commit(); error != 0)
            return failure(i, error);
    }
    return 0;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace platform
