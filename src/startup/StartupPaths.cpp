#include "startup/StartupPaths.h"

#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "data/SchemaTables.h"

#include <QDir>
#include <QFileInfo>

namespace startup {

DatabasePathsOutcome ResolveDatabasePaths(const QString& iniPath, const QString& programFolder,
                                          data::AppGlobals& globals)
{
    DatabasePathsOutcome outcome;
    const QString section = QString::fromLatin1(common::kSettingsSection);
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto file = static_cast<data::DatabaseFile>(i);
        const data::FileSchema& schema = data::fileSchema(file);
        const QString key = QString::fromLatin1(schema.pathKey.data(), qsizetype(schema.pathKey.size()));
        QString path = common::ReadIniSetting(iniPath, section, key, QString());
        // A path that cannot be examined (a share that is not mounted) counts as missing.
        if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
            const QString configured = path;
            path = QDir(programFolder)
                       .filePath(QString::fromLatin1(schema.defaultFileName.data(),
                                                     qsizetype(schema.defaultFileName.size())));
            if (!configured.trimmed().isEmpty())
                outcome.replaced.append({key, configured, path});
            if (!common::WriteIniSetting(iniPath, section, key, path).ok())
                outcome.unwritten << key;
        }
        globals.databasePath(file) = path;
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

} // namespace startup
