#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The room a DiskRoomLimit leaves; negative without one.
std::atomic<qint64> g_roomLeft{-1};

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

// A draft's hidden name beside `path`: "." + name + "." + six letters or digits.
QByteArray draftTemplate(const QString& path)
{
    const QFileInfo info(path);
    return QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX"));
}

// A new draft file, held under an exclusive lock for as long as it is open: a sweep of leftover drafts (of a killed
// write) takes only one whose lock is free, so it never removes one that a running copy is writing. -1 on failure,
// with errno set.
int makeLockedDraft(QByteArray& temp, const QString& path)
{
    for (;;) {
        temp = draftTemplate(path);
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat opened
        {
        };
        struct stat named
        {
        };
        // A sweep that took the new file before its lock removed it: made again under another name.
        if (locked == 0 && ::fstat(fd, &opened) == 0 && ::lstat(temp.constData(), &named) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
            return fd;
        const int error = locked == 0 ? 0 : errno;
        ::close(fd);
        if (error != 0) {
            ::unlink(temp.constData());
            errno = error;
            return -1;
        }
    }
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
        if (m_fd >= 0)
            ::close(m_fd);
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
        QByteArray temp;
        m_fd = makeLockedDraft(temp, m_path);
        if (m_fd < 0)
            return errno;
        m_temp = temp;
        if (::fchmod(m_fd, S_IRUSR | S_IWUSR) != 0 || !writeAll(m_fd, bytes) || ::fsync(m_fd) != 0)
            return errno;
        return 0;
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
        // Open, and so locked, until it is in place.
        ::close(m_fd);
        m_fd = -1;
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
    int m_fd = -1;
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
    // What an earlier write of these files left when it was killed goes first. Only a file being replaced is looked
    // for: a new file (a picture put once into a folder of thousands) would list its whole folder at every write.
    for (const PrivateFileContent& file : files) {
        if (QFileInfo::exists(file.path))
            removeLeftoverDrafts(file.path);
    }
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

DiskRoomLimit::DiskRoomLimit(qint64 room)
{
    g_roomLeft = room;
}

DiskRoomLimit::~DiskRoomLimit()
{
    g_roomLeft = -1;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        std::size_t size = std::size_t(bytes.size() - done);
        // Under a DiskRoomLimit, what is left of its room is taken (a copy writes beside the event loop).
        qint64 room = g_roomLeft.load();
        while (room >= 0 && !g_roomLeft.compare_exchange_weak(room, room - std::min(qint64(size), room))) {
        }
        if (room == 0) {
            errno = ENOSPC;
            return false;
        }
        if (room > 0)
            size = std::min(size, std::size_t(room));
        const ssize_t n = ::write(fd, bytes.constData() + done, size);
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

bool removeAbandonedDraft(const QString& draft)
{
    const QByteArray name = QFile::encodeName(draft);
    // A link or a pipe is no draft of ours, and must not block the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    const bool abandoned = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Removed while the lock is held, so a writer that made it just now finds it gone and makes another.
    const bool removed = abandoned && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

int removeLeftoverDrafts(const QString& path)
{
    const QFileInfo info(path);
    const QRegularExpression draft(QStringLiteral("^\\.") + QRegularExpression::escape(info.fileName()) +
                                   QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDir folder(info.absolutePath());
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (draft.match(name).hasMatch() && removeAbandonedDraft(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace platform
