#include "startup/StartupPaths.h"

#include "common/DatabasePathSetting.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "data/SchemaTables.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace startup {

DatabasePathsOutcome ResolveDatabasePaths(const QString& iniPath, const QString& programFolder,
                                          data::AppGlobals& globals)
{
    DatabasePathsOutcome outcome;
    // Written back in one go: a first start names every file, and each write replaces the whole settings file.
    platform::IniFile::KeyValues written;
    const QString section = QString::fromLatin1(common::kSettingsSection);
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto file = static_cast<data::DatabaseFile>(i);
        const data::FileSchema& schema = data::fileSchema(file);
        const QString key = QString::fromLatin1(schema.pathKey.data(), qsizetype(schema.pathKey.size()));
        const QString configured = common::ReadIniSetting(iniPath, section, key, QString());
        const common::DatabasePathReading reading = common::readDatabasePath(configured, programFolder);
        QString path = reading.path;
        if (reading.fromOtherHome)
            outcome.otherHome.append({key, configured, path});
        // A path that cannot be examined (a share that is not mounted) counts as missing.
        if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
            const QString named = path;
            path = QDir(programFolder)
                       .filePath(QString::fromLatin1(schema.defaultFileName.data(),
                                                     qsizetype(schema.defaultFileName.size())));
            // The program folder's own file, named by a first start that ended before making it, is no
            // replacement: it is made where the key already points.
            const bool sameFile = QDir::cleanPath(named.trimmed()) == QDir::cleanPath(path);
            if (!configured.trimmed().isEmpty() && !sameFile)
                outcome.replaced.append({key, configured, path});
        }
        // A file of the program folder is written relative to it, so that a copy of the folder keeps to its own.
        if (const QString stored = common::storedDatabasePath(path, programFolder); stored != configured)
            written.append({key, stored});
        globals.databasePath(file) = path;
    }
    if (written.isEmpty())
        return outcome;
    if (const platform::IniWriteResult result = platform::IniFile(iniPath).writeStrings(section, written);
        !result.ok()) {
        qWarning("Database paths not written to %s: %s", qUtf8Printable(iniPath), qUtf8Printable(result.message));
        for (const auto& keyValue : written)
            outcome.unwritten << keyValue.first;
    }
    return outcome;
}

QString missingDatabaseNotice(const QList<ReplacedPath>& replaced)
{
    QString text = replaced.size() == 1 ? QStringLiteral("A database file named in the settings was not found:\n")
                                        : QStringLiteral("Database files named in the settings were not found:\n");
    for (const ReplacedPath& r : replaced)
        text += QStringLiteral("\n%1\n    not found; using %2 instead.\n").arg(r.configured, r.used);
    text += QStringLiteral("\nIf a file lies on a drive or network folder that is not connected, close the program, "
                           "connect it, and set the path again in Setup or in zeltoreminder.ini.");
    return text;
}

QString otherHomeNotice(const QList<ReplacedPath>& taken, const QString& programFolder)
{
    QString text = QStringLiteral("This data folder, %1, seems to be a copy of another one: its settings named "
                                  "database files of another data folder. This folder's own files are used instead, "
                                  "so that the other folder is left as it is:\n")
                       .arg(programFolder);
    for (const ReplacedPath& t : taken)
        text += QStringLiteral("\n%1\n    instead of %2\n").arg(t.used, t.configured);
    text += QStringLiteral("\nTo use the other folder's files on purpose, set their paths again in Setup or in "
                           "zeltoreminder.ini.");
    return text;
}

} // namespace startup
