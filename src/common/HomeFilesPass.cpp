/*
 * Goes once through the databases, the settings and the wallpaper list and replaces full file
 * names with names relative to the app home. RewriteHomeFilesOnce checks the done mark and calls
 * RewriteHomeFiles, which gathers the counts and failures of the three kinds of store in one
 * outcome. The decision about each value lies in rewrittenHomeFile, which returns relative names
 * untouched, so the pass can be repeated after a partial failure. The done mark is written only
 * when the outcome holds no failure.
 */
#include "common/HomeFilesPass.h"

#include "common/DbValues.h"
#include "common/PictureSets.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "common/WallpaperRotation.h"
#include "data/SchemaTables.h"
#include "platform/HomeFiles.h"

#include <QDir>
#include <QFileInfo>

namespace common {

namespace {

constexpr char kDoneKey[] = "HomeFilesRelative";

// The backup register's FILENAME names the user's own file to back up, wherever it lies: it stays as typed.
bool holdsHomeFiles(const data::TableSpec& table)
{
    // compare gives 0 for equal names, so the nonzero result, read as true, means any table but
    // this one.
    return QLatin1String(table.name.data(), qsizetype(table.name.size())).compare(u"FILEBACKUP", Qt::CaseInsensitive);
}

QStringList homeFileFields(const data::TableSpec& table)
{
    QStringList fields;
    if (!holdsHomeFiles(table))
        return fields;
    for (const data::FieldSpec& field : table.fields) {
        const QString name = QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
        if (isHomeFileField(name))
            fields << name;
    }
    return fields;
}

// Rewrites the full paths of one table's file fields; the count of values changed.
dao::Result<int> rewriteTable(dao::Database& db, const QString& table, const QStringList& fields, const QString& home)
{
    QStringList columns;
    QStringList full;
    for (const QString& field : fields) {
        columns << QStringLiteral("[%1]").arg(field);
        // Only rows where at least one of the fields starts with a slash are fetched. A fetched
        // row may still hold relative or empty values in its other fields; these come back
        // unchanged from rewrittenHomeFile and cause no UPDATE.
        full << QStringLiteral("substr([%1],1,1)='/'").arg(field);
    }
    // The rowid is selected under a name of its own so that the UPDATE below can address the row
    // without knowing the table's key.
    auto rows = db.openRecordset(QStringLiteral("SELECT rowid AS [HOMEFILEROW],%1 FROM [%2] WHERE %3")
                                     .arg(columns.join(u','), table, full.join(QStringLiteral(" OR "))),
                                 dao::RecordsetType::Snapshot);
    if (!rows)
        return rows.error();
    int changed = 0;
    for (; !rows->eof(); (void)rows->moveNext()) {
        const QVariant row = rows->get("HOMEFILEROW");
        for (const QString& field : fields) {
            const QString value = db::text(rows->get(field));
            const QString stored = rewrittenHomeFile(value, home);
            if (stored == value)
                continue;
            // The new text and the rowid are bound as parameters, so quotes in a file name cannot
            // break the statement. The first failed update ends the table, and the caller then
            // rolls back the whole file.
            if (dao::Status s =
                    db.execute(QStringLiteral("UPDATE [%1] SET [%2]=? WHERE rowid=?").arg(table, field), {stored, row});
                !s.ok())
                return s.error();
            // Counts values, not rows: a row with two rewritten pictures adds 2.
            ++changed;
        }
    }
    return changed;
}

dao::Result<int> rewriteDatabase(const QString& path, const data::FileSchema& schema, const QString& home)
{
    QList<std::pair<QString, QStringList>> tables;
    for (const data::TableSpec& table : schema.tables) {
        if (const QStringList fields = homeFileFields(table); !fields.isEmpty())
            tables.append({QString::fromLatin1(table.name.data(), qsizetype(table.name.size())), fields});
    }
    // A database without a path or a file counts as nothing to do, not as a failure, so it does
    // not keep the pass from being recorded as done.
    if (tables.isEmpty() || path.isEmpty() || !QFileInfo(path).isFile())
        return 0;
    auto db = db::open(path);
    if (!db)
        return db.error();
    // One transaction spans all tables of the file, so an error in a later table also undoes the
    // earlier ones and no count is reported for the file.
    if (dao::Status begun = db->beginTrans(); !begun.ok())
        return begun.error();
    int changed = 0;
    for (const auto& [table, fields] : tables) {
        const dao::Result<int> done = rewriteTable(*db, table, fields, home);
        if (!done) {
            (void)db->rollback();
            return done.error();
        }
        changed += *done;
    }
    if (dao::Status committed = db->commitTrans(); !committed.ok())
        return committed.error();
    return changed;
}

// The settings that name one file: the month and calculator pictures, the window's picture, the alert sound and the
// wallpaper on show.
QList<std::string_view> fileKeys()
{
    QList<std::string_view> keys;
    for (const SettingKey& key : monthPictureKeys())
        keys << key.name;
    keys << "SetupPicture"
         << "SoundFile"
         << "WallpaperCurrent";
    return keys;
}

// Changed keys are collected in the writer and committed together. If the commit fails, the count
// is 0 and one failure names the settings file.
int rewriteSettings(const QString& iniPath, const QString& home, QStringList& failures)
{
    SettingsWriter out(iniPath);
    int changed = 0;
    for (const std::string_view key : fileKeys()) {
        const QString value = readStartSetting(iniPath, key);
        if (const QString stored = rewrittenHomeFile(value, home); stored != value) {
            out.write(key, stored);
            ++changed;
        }
    }
    // With no changed key the commit is skipped.
    if (changed > 0 && !out.commit()) {
        failures << QStringLiteral("%1: %2").arg(iniPath, out.lastError());
        return 0;
    }
    return changed;
}

// The list is written back whole, so unchanged entries are gathered too, in their old order; the
// file is left alone when no entry changed.
int rewriteWallpaperList(const QString& home, QStringList& failures)
{
    const QString listFile = QDir(home).filePath(QStringLiteral("Wallpaper.txt"));
    const QStringList stored = ReadStoredWallpaperList(listFile);
    QStringList entries;
    int changed = 0;
    for (const QString& entry : stored) {
        const QString rewritten = rewrittenHomeFile(entry, home);
        // The comparison adds 1 for a changed entry and 0 otherwise.
        changed += rewritten != entry;
        entries << rewritten;
    }
    if (changed == 0)
        return 0;
    if (!WriteWallpaperList(listFile, entries)) {
        failures << QStringLiteral("%1 could not be written").arg(listFile);
        return 0;
    }
    return changed;
}

} // namespace

QString rewrittenHomeFile(const QString& value, const QString& home)
{
    if (value.trimmed().isEmpty() || QDir::isRelativePath(value))
        return value;
    if (const QString inside = platform::storedHomeFile(value, home); inside != value)
        return inside;
    // A file that is there stays where the user chose it, whatever folder lies above it.
    if (QFileInfo::exists(value.trimmed()))
        return value;
    // A gone file that its tail finds here came along with a copy of the home: named relative to it, the copy keeps
    // to its own file even when a folder turns up at the old place again.
    if (const QString found = platform::homeFilePath(value, home); found != value) {
        const QString stored = platform::storedHomeFile(found, home);
        // If the found file still has no relative form, the original value is kept rather than
        // swapped for another full path.
        return QDir::isRelativePath(stored) ? stored : value;
    }
    return value;
}

// A failure in one store is noted with its path and the rest still run, so the outcome can hold
// both rewritten values and failures.
HomeFilesPassOutcome RewriteHomeFiles(const data::AppGlobals& g, const QString& home)
{
    HomeFilesPassOutcome outcome;
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto file = static_cast<data::DatabaseFile>(i);
        if (file == data::DatabaseFile::Passwords || file == data::DatabaseFile::Journal)
            continue;
        const QString& path = g.databasePath(file);
        const dao::Result<int> done = rewriteDatabase(path, data::fileSchema(file), home);
        if (done)
            outcome.rewritten += *done;
        else
            outcome.failures << QStringLiteral("%1: %2").arg(path, done.error().description);
    }
    outcome.rewritten += rewriteSettings(g.IniPath, home, outcome.failures);
    outcome.rewritten += rewriteWallpaperList(home, outcome.failures);
    return outcome;
}

void RewriteHomeFilesOnce(const data::AppGlobals& g, const QString& home)
{
    // A missing or unreadable mark counts as not done, so the pass runs.
    if (readTruthSetting(g.IniPath, kDoneKey).value_or(false))
        return;
    const HomeFilesPassOutcome outcome = RewriteHomeFiles(g, home);
    for (const QString& failure : outcome.failures)
        qWarning("file names of the app home not rewritten: %s", qPrintable(failure));
    // Without the mark the next start tries again; values already made relative are passed over
    // then.
    if (!outcome.failures.isEmpty())
        return;
    // The mark is also set when nothing needed changing. If it cannot be written, the only result
    // is a warning and another pass at the next start.
    if (!WriteIniSetting(g.IniPath, QString::fromLatin1(kSettingsSection), QString::fromLatin1(kDoneKey),
                         truthText(true))
             .ok())
        qWarning("%s not written to %s", kDoneKey, qPrintable(g.IniPath));
}

} // namespace common
