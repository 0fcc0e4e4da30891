#include "common/DatabasePathSetting.h"

#include "platform/HomeFiles.h"

#include <QDir>
#include <QFileInfo>

namespace common {

namespace {

const QString kSettingsFile = QStringLiteral("zeltoreminder.ini");

// The folder's canonical form where it exists, so that a link or "a/../b" names the same folder.
QString folderKey(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString storedDatabasePath(const QString& path, const QString& programFolder)
{
    return platform::storedHomeFile(path, programFolder);
}

DatabasePathReading readDatabasePath(const QString& value, const QString& programFolder)
{
    if (value.trimmed().isEmpty())
        return {value, false};
    if (QDir::isRelativePath(value))
        return {QDir::cleanPath(QDir(programFolder).filePath(value)), false};
    const QFileInfo file(value);
    const QString folder = file.absolutePath();
    const QString ownFile = QDir(programFolder).filePath(file.fileName());
    if (folderKey(folder) != folderKey(programFolder) && QFileInfo(QDir(folder).filePath(kSettingsFile)).isFile() &&
        QFileInfo(ownFile).isFile())
        return {ownFile, true};
    return {value, false};
}

} // namespace common
