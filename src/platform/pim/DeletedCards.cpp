#include "platform/pim/DeletedCards.h"

#include "platform/AppHomeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::pim {

namespace {

// Far more than a household deletes; a larger file is not ours and is not read.
constexpr qint64 kLargestList = qint64(16) << 20;

} // namespace

QString deletedCardsFile(const QString& contactsDatabase)
{
    const QFileInfo database(contactsDatabase);
    return database.dir().filePath(database.completeBaseName().toUpper() + QStringLiteral("-DELETED-CARDS.TXT"));
}

QSet<QString> readDeletedCards(const QString& file)
{
    QSet<QString> ids;
    // Never through a link, nor from a pipe or a device.
    const int fd = platform::openHomeFd(file, O_RDONLY);
    if (fd < 0)
        return ids;
    struct stat info;
    QFile list;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestList ||
        !list.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ids;
    }
    const QList<QByteArray> lines = list.read(kLargestList).split('\n');
    for (const QByteArray& line : lines) {
        const QString id = QString::fromUtf8(line).trimmed();
        if (!id.isEmpty())
            ids.insert(id);
    }
    return ids;
}

bool recordDeletedCard(const QString& file, const QString& entryId)
{
    const QString id = entryId.trimmed();
    if (id.isEmpty() || id.contains(u'\n'))
        return false;
    // A pipe planted under the name is refused, not waited on.
    const int fd = platform::openHomeFd(file, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0)
        return false;
    const QByteArray line = id.toUtf8() + '\n';
    bool written = true;
    while (written) {
        const ssize_t n = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
        if (n == line.size())
            break;
        written = n < 0 && errno == EINTR;
    }
    written = written && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

} // namespace platform::pim
