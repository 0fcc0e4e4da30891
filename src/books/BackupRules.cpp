#include "books/BackupRules.h"

#include "data/CreateDatabase.h"
#include "data/DatabaseInUse.h"
#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/ReplacementFile.h"
#include "platform/SameFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace books {

QString backupCopyTarget(const QString& folder, const QString& sourcePath)
{
    QString target = folder;
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    const qsizetype slash = sourcePath.lastIndexOf(QLatin1Char('/'));
    return target + (slash < 0 ? sourcePath : sourcePath.mid(slash + 1));
}

bool isSameFile(const QString& a, const QString& b)
{
    return platform::sameFile(a, b);
}

QString copiedToItselfMessage()
{
    return QStringLiteral("A file cannot be copied to itself!");
}

namespace {

// Whether the file is one of the family's databases or a backup of one: the files in use, or a file of one of
// their names wherever it lies (a copy of the data folder, an older backup).
bool isOwnDatabase(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    const data::AppGlobals& globals = data::appGlobals();
    for (const data::FileSchema& schema : data::allFileSchemas()) {
        const QString name = QString::fromUtf8(schema.defaultFileName.data(), qsizetype(schema.defaultFileName.size()));
        if (info.fileName().compare(name, Qt::CaseInsensitive) == 0 ||
            info.fileName().compare(data::backupPath(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (int i = 0; i < data::DatabaseFileCount && !canonical.isEmpty(); ++i) {
        const QString& inUse = globals.databasePath(static_cast<data::DatabaseFile>(i));
        if (!inUse.isEmpty() && (QFileInfo(inUse).canonicalFilePath() == canonical ||
                                 QFileInfo(data::backupPath(inUse)).canonicalFilePath() == canonical))
            return true;
    }
    return false;
}

// Gives the new file the mode. A folder that keeps no mode per file (a FAT memory stick) refuses any other than
// its own, and what it shows is the mount's, the same for every file there: the copy goes on.
bool restrictMode(int fd, mode_t mode)
{
    if (::fchmod(fd, mode) == 0)
        return true;
    const int error = errno;
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP)
        return false;
    struct statfs folder
    {
    };
    if (::fstatfs(fd, &folder) != 0) {
        errno = error;
        return false;
    }
    constexpr long kFat = 0x4d44; // MSDOS_SUPER_MAGIC
    constexpr long kExFat = 0x2011BAB0;
    constexpr long kNtfs = 0x5346544e;
    constexpr long kNtfs3 = 0x7366746e;
    const long type = static_cast<long>(folder.f_type);
    errno = error;
    return type == kFat || type == kExFat || type == kNtfs || type == kNtfs3;
}

} // namespace

std::optional<QString> liveDatabaseRefusal(const QString& target)
{
    const std::optional<data::DatabaseFile> live = data::databaseInUseAt(target);
    if (!live)
        return std::nullopt;
    const QString inUse = QDir::toNativeSeparators(data::appGlobals().databasePath(*live));
    const QString named = QDir::toNativeSeparators(target);
    return (named == inUse ? QStringLiteral("%1 is a database file in use now.\n\n").arg(named)
                           : QStringLiteral("%1 is the database file in use now:\n%2\n\n").arg(named, inUse)) +
           QStringLiteral("A copy is never put over a database in use: the records saved in it since the copy was "
                          "made would be lost, here and in every other program working on it. Nothing was copied; "
                          "please choose another folder for the copy.");
}

std::optional<QString> copyForBackup(const QString& source, const QString& target)
{
    if (isSameFile(source, target))
        return copiedToItselfMessage();
    if (std::optional<QString> refused = liveDatabaseRefusal(target))
        return refused;
    // A pipe or a device named as the source is refused in words, never waited on.
    QFile in;
    if (const platform::HomeFileRead opened = platform::openAppHomeFile(source, in); !opened.ok())
        return QStringLiteral("%1 could not be read: %2").arg(source, opened.whyNot());
    const auto unwritten = [&target](int error) {
        return QStringLiteral("%1 could not be written: %2")
            .arg(target, error == ENOSPC || error == EDQUOT || error == EFBIG ? QStringLiteral("Disk full.")
                                                                              : qt_error_string(error));
    };
    // The copy is readable by no more people than the file: a database of ours by its owner alone.
    struct stat info
    {
    };
    if (::fstat(in.handle(), &info) != 0)
        return QStringLiteral("%1 could not be read: %2").arg(source, qt_error_string(errno));
    mode_t mode = info.st_mode & 0777;
    if (isOwnDatabase(source))
        mode &= S_IRUSR | S_IWUSR;
    platform::ReplacementFile out(target);
    if (const int error = out.create(); error != 0)
        return unwritten(error);
    if (!restrictMode(out.fd(), mode))
        return unwritten(errno);
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray buffer = in.read(kChunk);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            return QStringLiteral("%1 could not be read: %2").arg(source, in.errorString());
        if (!platform::writeAll(out.fd(), buffer))
            return unwritten(errno);
    }
    if (const int error = out.commit(); error != 0)
        return unwritten(error);
    return std::nullopt;
}

ProgramStarter detachedStarter()
{
    return [](const QString& program) { return QProcess::startDetached(program, {}); };
}

QString runConfirmation(const QString& program)
{
    return QStringLiteral("Start the backup program\n%1 ?").arg(QDir::toNativeSeparators(program));
}

} // namespace books
