#include "common/DatabasePathSetting.h"

#include "platform/AppHome.h"
#include "platform/HomeFiles.h"

#include <QDir>
#include <QFileInfo>

namespace common {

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
    if (platform::canonicalFolder(folder) != platform::canonicalFolder(programFolder) &&
        QFileInfo(QDir(folder).filePath(platform::settingsFileName())).isFile() && QFileInfo(ownFile).isFile())
        return {ownFile, true};
    return {value, false};
}

} // namespace common
