#include "mainwindow/ReminderNotices.h"

#include "platform/AppHomeFile.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mainwindow {

namespace {

// Enough for months of a busy diary; a larger file is not ours and is left alone.
constexpr qint64 kMostBytes = 256 * 1024;

QByteArray keyOf(double id, const QDateTime& moment)
{
    return QByteArray::number(static_cast<qint64>(id)) + '\t' +
           moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm")).toLatin1();
}

// The day a line's notice was due; invalid for a line that is no notice.
QDate dayOf(const QByteArray& line)
{
    const qsizetype tab = line.indexOf('\t');
    return tab < 0 ? QDate() : QDate::fromString(QString::fromLatin1(line.mid(tab + 1, 10)), Qt::ISODate);
}

bool writeAll(int fd, const QByteArray& bytes, off_t at)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), at + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

class LockedFile
{
public:
    // Only a record of the user's own that nobody else can write may silence a notice; one held by another process
    // past a short try is not waited for (the GUI thread asks), and the notice is then sent.
    explicit LockedFile(const QString& path)
    {
        m_fd = platform::openHomeFd(path, O_RDWR | O_CREAT);
        struct stat st
        {
        };
        if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || st.st_size > kMostBytes || st.st_uid != ::geteuid() ||
                          (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !platform::tryLockHomeFile(m_fd))) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~LockedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd); // lets go of the lock
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] QByteArray readAll() const
    {
        QByteArray bytes;
        char buffer[8192];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || bytes.size() + n > kMostBytes)
                break;
            bytes.append(buffer, n);
            at += n;
        }
        return bytes;
    }

private:
    int m_fd = -1;
};

} // namespace

QString noticeRecordPath(const QString& dataPath)
{
    return QFileInfo(dataPath).absoluteDir().filePath(QString::fromLatin1(kNoticeRecordFile));
}

bool ReminderNoticeRecord::claim(const QString& dataPath, double id, const QDateTime& moment)
{
    if (dataPath != m_dataPath) {
        m_dataPath = dataPath;
        m_known.clear();
    }
    const QByteArray key = keyOf(id, moment);
    if (m_known.contains(QString::fromLatin1(key)))
        return false;
    m_known.insert(QString::fromLatin1(key));

    // Locked while it is read and written, so two programs looking at one moment never both send.
    const LockedFile file(noticeRecordPath(dataPath));
    if (file.fd() < 0)
        return true;
    const QByteArray bytes = file.readAll();
    // Only whole lines count: one cut short by a crash is no notice.
    QByteArrayList lines = bytes.split('\n');
    lines.removeLast();
    if (lines.contains(key))
        return false;
    // Notices of days gone are dropped once the file has a few of them, so it stays small.
    const QDate oldest = moment.date().addDays(-1);
    QByteArrayList kept;
    for (const QByteArray& line : std::as_const(lines)) {
        const QDate day = dayOf(line);
        if (day.isValid() && day >= oldest)
            kept << line;
    }
    const QByteArray entry = key + '\n';
    if (kept.size() + 32 < lines.size()) {
        const QByteArray whole = kept.join('\n') + (kept.isEmpty() ? QByteArray() : QByteArray("\n")) + entry;
        if (writeAll(file.fd(), whole, 0))
            (void)::ftruncate(file.fd(), static_cast<off_t>(whole.size()));
    } else {
        // A line cut short before is closed first, so the new one stands whole.
        const bool cut = !bytes.isEmpty() && !bytes.endsWith('\n');
        (void)writeAll(file.fd(), cut ? '\n' + entry : entry, static_cast<off_t>(bytes.size()));
    }
    (void)::fdatasync(file.fd());
    return true;
}

} // namespace mainwindow
