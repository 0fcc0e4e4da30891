#include "platform/AppHome.h"

#include "platform/AppHomeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kAppFolderName = QStringLiteral("Zeltoplan");

// Missing, or an empty copy of a file shipped with content.
bool needsCopy(const QString& from, const QString& to)
{
    const QFileInfo target(to);
    return !target.exists() || (target.isFile() && target.size() == 0 && QFileInfo(from).size() > 0);
}

// The temporary name of a copy: hidden, beside the file.
const QString kCopySuffix = QStringLiteral(".copy-");

// Copies a shipped file under a temporary name and renames it into place, so its name never shows part of it. The
// copies are not synced one by one, which made a first start wait on the disk once per file: a copy that a crash
// cuts short is left empty at most, and is copied again at the next start.
bool copyShippedFile(const QString& from, const QString& to)
{
    QFile in;
    if (!openAppHomeFile(from, in).ok())
        return false;
    const QByteArray bytes = in.readAll();
    const QFileInfo target(to);
    QByteArray temp =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() + kCopySuffix) +
        QByteArrayLiteral("XXXXXX");
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH) == 0;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno != EINTR)
            ok = false;
        else if (n > 0)
            done += n;
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), QFile::encodeName(to).constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

} // namespace

QString resolveAppHome(const AppHomeInputs& inputs)
{
    if (!inputs.envHome.isEmpty())
        return QDir::cleanPath(inputs.envHome);
    if (!inputs.executableDir.isEmpty()) {
        const QFileInfo dir(inputs.executableDir);
        if (dir.isDir() && dir.isWritable() &&
            QFileInfo::exists(QDir(inputs.executableDir).filePath(settingsFileName())))
            return QDir::cleanPath(inputs.executableDir);
    }
    return QDir::cleanPath(QDir(inputs.xdgDataHome).filePath(kAppFolderName));
}

AppHomeInputs currentAppHomeInputs()
{
    AppHomeInputs in;
    in.envHome = qEnvironmentVariable("ZELTO_HOME");
    if (QCoreApplication::instance())
        in.executableDir = QCoreApplication::applicationDirPath();
    in.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (in.xdgDataHome.isEmpty())
        in.xdgDataHome = QDir::home().filePath(QStringLiteral(".local/share"));
    return in;
}

QString appHome()
{
    return resolveAppHome(currentAppHomeInputs());
}

QString appHomeFile(const QString& fileName)
{
    return QDir(appHome()).filePath(fileName);
}

QString shippedResourcesDir()
{
    if (QCoreApplication::instance()) {
        const QDir exe(QCoreApplication::applicationDirPath());
        for (const QString& candidate : {exe.filePath(QStringLiteral("resources")),
                                         exe.filePath(QStringLiteral("../share/zeltoplan/resources"))}) {
            if (QFileInfo(candidate).isDir())
                return QDir::cleanPath(candidate);
        }
    }
    return QStringLiteral(ZELTO_SOURCE_RESOURCES);
}

QString settingsFileName()
{
    return QStringLiteral("zeltoreminder.ini");
}

bool createAppHome(const QString& home)
{
    if (QFileInfo(home).isDir())
        return true;
    const QString parent = QFileInfo(home).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    // Made owner-only from the start: it holds the family's databases and the settings file.
    return ::mkdir(QFile::encodeName(home).constData(), S_IRWXU) == 0 || QFileInfo(home).isDir();
}

bool prepareAppHome(const QString& home, const QString& resourcesDir)
{
    if (!createAppHome(home))
        return false;
    const QDir source(resourcesDir);
    if (!source.exists())
        return true;
    const QDir target(home);
    QSet<QString> cleaned;
    QDirIterator it(resourcesDir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = source.relativeFilePath(from);
        const QString to = target.filePath(relative);
        if (!needsCopy(from, to))
            continue;
        const QString folder = QFileInfo(to).absolutePath();
        QDir().mkpath(folder);
        // What a copy cut short by a crash left behind, once per folder copied into.
        if (!cleaned.contains(folder)) {
            cleaned.insert(folder);
            QDir dir(folder);
            for (const QString& left : dir.entryList({QStringLiteral(".*") + kCopySuffix + QStringLiteral("??????")},
                                                     QDir::Files | QDir::Hidden))
                dir.remove(left);
        }
        // A failed copy of a shipped file is not fatal: the feature that needs it reports the missing file.
        (void)copyShippedFile(from, to);
    }
    return true;
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

} // namespace platform
