#include "platform/AppHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

namespace platform {

namespace {
const QString kAppFolderName = QStringLiteral("Zeltoplan");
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
    QDirIterator it(resourcesDir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = source.relativeFilePath(from);
        const QString to = target.filePath(relative);
        if (QFileInfo::exists(to))
            continue;
        QDir().mkpath(QFileInfo(to).absolutePath());
        // A failed copy of a shipped file is not fatal: the feature that needs it reports the missing file.
        QFile::copy(from, to);
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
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
