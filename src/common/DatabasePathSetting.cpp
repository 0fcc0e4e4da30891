/*
 * Converts between the full path of a database file and the text kept for it in the settings.
 * Reading anchors a relative value at the program folder, and tests a full path for having come
 * along with settings copied from another program folder.
 */
#include "common/DatabasePathSetting.h"

#include "platform/AppHome.h"
#include "platform/HomeFiles.h"
#include "platform/IniFile.h"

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
    const QString thisFolder = platform::canonicalFolder(programFolder);
    // Any one of these keeps the value as written: it already points into this folder, its folder
    // holds no settings file, or this folder has no file of that name to use instead.
    if (platform::canonicalFolder(folder) == thisFolder ||
        !QFileInfo(QDir(folder).filePath(platform::settingsFileName())).isFile() || !QFileInfo(ownFile).isFile())
        return {value, false};
    const QString recorded = platform::IniFile(QDir(programFolder).filePath(platform::settingsFileName()))
                                 .readString(u"Settings", QString::fromLatin1(kHomeFolderKey), u"");
    if (!recorded.isEmpty() && platform::canonicalFolder(recorded) == thisFolder)
        return {value, false};
    return {ownFile, true};
    return {value, false};
}

} // namespace common
