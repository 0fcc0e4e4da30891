#include "startup/StartupPaths.h"

#include "common/DatabasePathSetting.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "data/ContentStamp.h"
#include "data/SchemaTables.h"
#include "platform/AppHomeFile.h"
#include "platform/HomeFiles.h"
#include "platform/IniFile.h"
#include "platform/PrivateFile.h"
#include "startup/StandInRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace startup {

namespace {

// The program folder's files that stood in for a configured file that was missing at some start (a family folder
// being made, a drive not mounted). Such a file is no sign that this folder is a copy of the configured file's
// folder: the settings keep to the configured file once it is back.
const QString kStandInList = QStringLiteral(".standin-files");
const QString kHomeFolderKey = QString::fromLatin1(common::kHomeFolderKey);

QSet<QString> readStandIns(const QString& programFolder)
{
    // A pipe planted under the name would hold every start.
    const platform::HomeFileRead list = platform::readAppHomeFile(QDir(programFolder).filePath(kStandInList), 64 << 10);
    if (!list.ok()) {
        if (list.state != platform::HomeFileState::Missing)
            qWarning("The list of stand-in database files was not read: %s", qUtf8Printable(list.whyNot()));
        return {};
    }
    QSet<QString> names;
    for (const QByteArray& line : list.bytes.split('\n')) {
        if (const QString name = QString::fromUtf8(line).trimmed(); !name.isEmpty())
            names.insert(name);
    }
    return names;
}

bool writeStandIns(const QString& programFolder, const QSet<QString>& names)
{
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    if (!platform::writePrivateFile(QDir(programFolder).filePath(kStandInList), sorted.join(u'\n').toUtf8() + '\n')) {
        qWarning("The list of stand-in database files was not written in %s", qUtf8Printable(programFolder));
        return false;
    }
    return true;
}

} // namespace

DatabasePathsOutcome ResolveDatabasePaths(const QString& iniPath, const QString& programFolder,
                                          data::AppGlobals& globals)
{
    DatabasePathsOutcome outcome;
    // Written back in one go: a first start names every file, and each write replaces the whole settings file.
    platform::IniFile::KeyValues written;
    const QString section = QString::fromLatin1(common::kSettingsSection);
    QSet<QString> standIns = readStandIns(programFolder);
    // A run whose list was not written (a full disk, a stop before it) is named by its note, and listed now.
    bool unlisted = false;
    if (standIns.isEmpty()) {
        for (const QString& name : standInsOfUnlistedRun(programFolder))
            standIns.insert(name);
        unlisted = !standIns.isEmpty();
    }
    QSet<QString> newStandIns;
    const QString thisFolder = platform::canonicalFolder(programFolder);
    const QString recordedFolder = common::ReadIniSetting(iniPath, section, kHomeFolderKey, QString());
    const bool settingsOfThisFolder =
        !recordedFolder.isEmpty() && platform::canonicalFolder(recordedFolder) == thisFolder;
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto file = static_cast<data::DatabaseFile>(i);
        const data::FileSchema& schema = data::fileSchema(file);
        const QString key = QString::fromLatin1(schema.pathKey.data(), qsizetype(schema.pathKey.size()));
        const QString configured = common::ReadIniSetting(iniPath, section, key, QString());
        common::DatabasePathReading reading = common::readDatabasePath(configured, programFolder);
        if (reading.fromOtherHome && (settingsOfThisFolder || standIns.contains(QFileInfo(reading.path).fileName())))
            reading = {configured.trimmed(), false};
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
            if (!configured.trimmed().isEmpty() && !sameFile) {
                // For this run only: the key keeps naming the file, which the next start looks for again, unless
                // the user agrees to keep the one used now (keepReplacedPaths).
                outcome.replaced.append({key, configured, path});
                newStandIns.insert(QFileInfo(path).fileName());
                globals.databasePath(file) = path;
                continue;
            }
        }
        // A file of the program folder is written relative to it, so that a copy of the folder keeps to its own.
        if (const QString stored = common::storedDatabasePath(path, programFolder); stored != configured)
            written.append({key, stored});
        globals.databasePath(file) = path;
    }
    if (unlisted || !(newStandIns - standIns).isEmpty()) {
        if (standIns.isEmpty())
            beginStandInRun(programFolder);
        if (writeStandIns(programFolder, standIns | newStandIns))
            standInListWritten(programFolder);
    }
    if (!standIns.isEmpty() && newStandIns.isEmpty()) {
        // A stand-in the user chose to keep is the file in use now: nothing of it is away.
        QSet<QString> inUse;
        for (int i = 0; i < data::DatabaseFileCount; ++i)
            inUse.insert(QFileInfo(globals.databasePath(static_cast<data::DatabaseFile>(i))).absoluteFilePath());
        for (const QString& name : standIns) {
            const QString file = QDir(programFolder).filePath(name);
            if (QFileInfo(file).isFile() && !inUse.contains(QFileInfo(file).absoluteFilePath()))
                outcome.standInsBack << file;
        }
        outcome.standInsBack.sort();
    }
    if (!settingsOfThisFolder && !thisFolder.isEmpty()) {
        // On its own (a home copied whole, every path already its own) the folder is recorded in the start's one
        // write after its window, which a family's start after a restore or a copy then does not wait for; no path
        // read in this run depends on it.
        if (written.isEmpty())
            data::keepSettingAfterStart(iniPath, kHomeFolderKey, thisFolder);
        else
            written.append({kHomeFolderKey, thisFolder});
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
    const bool sealed = std::ranges::any_of(replaced, [](const ReplacedPath& r) {
        return r.key == QLatin1String("DataPDBPath") || r.key == QLatin1String("DataJDBPath");
    });
    if (sealed)
        text += QStringLiteral("\nThe password vault or the journal used in their place is sealed with this "
                               "installation's general key, not with the family's admin password: an entry saved "
                               "in it now is kept only as safe as this computer's folder, and stays out of the "
                               "family's vault and journal.\n");
    text += QStringLiteral("\nThe settings still name the files that were not found, and the next start looks for "
                           "them again. If a file lies on a drive or network folder that is not connected, or is "
                           "still being made by another start, close the program, connect it, and start again.\n\n"
                           "Use the files named above instead from now on?");
    return text;
}

QStringList keepReplacedPaths(const QString& iniPath, const QList<ReplacedPath>& replaced, const QString& programFolder)
{
    platform::IniFile::KeyValues written;
    for (const ReplacedPath& r : replaced)
        written.append({r.key, common::storedDatabasePath(r.used, programFolder)});
    QStringList unwritten;
    if (const platform::IniWriteResult result =
            platform::IniFile(iniPath).writeStrings(QString::fromLatin1(common::kSettingsSection), written);
        !result.ok()) {
        qWarning("Database paths not written to %s: %s", qUtf8Printable(iniPath), qUtf8Printable(result.message));
        for (const auto& keyValue : written)
            unwritten << keyValue.first;
    }
    return unwritten;
}

QString standInsBackNotice(const QStringList& standIns, const QString& programFolder, const QStringList& records)
{
    QString text = QStringLiteral("The family's database files are found again and are used from now on.\n\nWhile "
                                  "they were missing, this program worked on files of its own folder, %1, in their "
                                  "place. Whatever was saved then is in those files only, not in the family's "
                                  "files:\n")
                       .arg(QDir::toNativeSeparators(programFolder));
    for (const QString& file : standIns)
        text += QStringLiteral("\n%1").arg(QDir::toNativeSeparators(file));
    if (records.isEmpty()) {
        text += QStringLiteral("\n\nNo record added to them then is known to this program (vault and journal "
                               "entries, and files from before it kept count, are not counted). Those files are kept "
                               "as they are.\n\nRemind you of them at the next start?");
        return text;
    }
    text += records.size() == 1 ? QStringLiteral("\n\nThey hold 1 record written then:\n")
                                : QStringLiteral("\n\nThey hold %1 records written then:\n").arg(records.size());
    for (const QString& record : records)
        text += QStringLiteral("\n    %1").arg(record);
    text += QStringLiteral("\n\nVault and journal entries saved then are not among them: they stay in those "
                           "files.\n\nBring these records into the family's files now?\n\nYes: each is added to "
                           "the family's files once, a changed one written over the family's record it was (where "
                           "that record changed too, you choose whose stays), and the stand-in files are no longer "
                           "mentioned.\nNo: they are "
                           "kept where they are, and not mentioned again.\nCancel: nothing changes, and you are "
                           "asked again at the next start.");
    return text;
}

dialogs::ListRequest standInsBackQuestion(const QStringList& standIns, const QString& programFolder,
                                          const QList<StandInRecord>& records)
{
    constexpr int kFirstNamed = 3;
    QString text = standInsBackNotice(standIns, programFolder, {});
    text = text.left(text.indexOf(QLatin1String("\n\nNo record added")));
    QStringList written;
    QStringList deleted;
    dialogs::ListRequest question;
    for (const StandInRecord& r : records) {
        (r.deleted ? deleted : written) << r.name;
        question.items.append({r.name, r.deleted, false});
    }
    const auto firstOf = [](const QStringList& names) {
        QString shown = names.mid(0, kFirstNamed).join(QStringLiteral("; "));
        if (names.size() > kFirstNamed)
            shown += QStringLiteral(" and %1 more").arg(names.size() - kFirstNamed);
        return shown;
    };
    if (!written.isEmpty())
        text += written.size() == 1 ? QStringLiteral("\n\nThey hold 1 record written then: %1.").arg(firstOf(written))
                                    : QStringLiteral("\n\nThey hold %1 records written then: %2.")
                                          .arg(written.size())
                                          .arg(firstOf(written));
    if (!deleted.isEmpty())
        text += QStringLiteral("\n\n%1 deleted then %2 still in the family's files: %3. Tick each one to delete from "
                               "the family's files too; an unticked one is kept there.")
                    .arg(deleted.size() == 1 ? QStringLiteral("1 record")
                                             : QStringLiteral("%1 records").arg(deleted.size()),
                         deleted.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"), firstOf(deleted));
    if (const qsizetype again = std::ranges::count_if(records, [](const StandInRecord& r) { return r.again; }))
        text += QStringLiteral("\n\nThe family's files are older than the last return of records from these files (put "
                               "back from a copy?): %1 brought in then %2 not in them, and %3 brought in again as "
                               "new, never into another record of the same number.")
                    .arg(again == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(again),
                         again == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                         again == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
    question.text = text;
    question.after = QStringLiteral(
        "Vault and journal entries saved then are not among them: they stay in those files.\n\nBring these records "
        "into the family's files now?\n\nYes: each is added to the family's files once; of a changed one only what "
        "was changed on the stand-in files is written over the family's record (where both changed the same field, "
        "you choose whose stays); and the stand-in files are no longer mentioned.\nNo: they are kept where they are, "
        "and not mentioned again.\nCancel: nothing changes, and you are asked again at the next start.");
    return question;
}

void forgetStandIns(const QString& programFolder)
{
    // The list goes last: while it is there the next start finishes the end, and a note still of the run keeps every
    // copy it names.
    if (!forgetStandInBaseline(programFolder))
        return;
    if (QFile::remove(QDir(programFolder).filePath(kStandInList)))
        standInReturnStepDone(kStandInList);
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
