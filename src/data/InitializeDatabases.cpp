#include "data/InitializeDatabases.h"

#include "data/ContentStamp.h"
#include "data/DateFormats.h"
#include "data/DefaultAccounts.h"
#include "data/DefaultRows.h"
#include "data/EngineIndexes.h"
#include "data/ProtectedKeyRecord.h"
#include "data/RepairCompact.h"
#include "data/SampleRows.h"
#include "data/UnlockCatchUp.h"
#include "data/basDatabase.h"
#include "platform/AppHome.h"
#include "platform/Prompter.h"
#include "platform/WaitCursor.h"
#include "platform/dao/Engine.h"
#include "platform/dao/SecureFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <optional>

namespace data {

namespace {

// Files created when missing, in this order, each directly at the current version. ZELTO.MDB comes after the
// other plain files: made now, its version no longer starts the rebuild of every file, which would only repeat
// the work on files that are new; a file that was there before is still rebuilt when ZELTO.MDB had to be made.
// The two password files come last, as they wait for their slow key, which is derived meanwhile.
constexpr DatabaseFile kCreatedWhenMissing[] = {
    DatabaseFile::Garden,    DatabaseFile::Books,    DatabaseFile::Movies, DatabaseFile::Music,
    DatabaseFile::Notes,     DatabaseFile::HowTo,    DatabaseFile::Recipe, DatabaseFile::Sports,
    DatabaseFile::Contacts,  DatabaseFile::Accounts, DatabaseFile::Main,   DatabaseFile::Journal,
    DatabaseFile::Passwords,
};

// Files of the full rebuild, in this order. The two password files are not compacted afterwards.
struct RebuildEntry
{
    DatabaseFile file;
    bool compact;
};
constexpr RebuildEntry kFullRebuild[] = {
    {DatabaseFile::Main, true},       {DatabaseFile::Garden, true},   {DatabaseFile::Books, true},
    {DatabaseFile::Movies, true},     {DatabaseFile::Music, true},    {DatabaseFile::Notes, true},
    {DatabaseFile::HowTo, true},      {DatabaseFile::Recipe, true},   {DatabaseFile::Sports, true},
    {DatabaseFile::Contacts, true},   {DatabaseFile::Accounts, true}, {DatabaseFile::Journal, false},
    {DatabaseFile::Passwords, false},
};

// The default rows, the chart of accounts and the sample rows of a file made now, in the order the pass over the
// files in place writes them.
dao::Status newFileRows(dao::Database& db, DatabaseFile file, const AppGlobals& globals, const QDateTime& now,
                        const QLocale& locale, const QString& programFolder, const QString& logoPicture)
{
    if (dao::Status s = WriteDefaultRows(db, file, globals, now, locale); !s)
        return s;
    if (file == DatabaseFile::Accounts) {
        if (dao::Status s = FillDefaultAccounts(db); !s)
            return s;
    }
    return AddSampleRows(db, file, programFolder, logoPicture);
}

// Ends the rows given to the files a toolkit makes.
class ForgetRows
{
public:
    explicit ForgetRows(DatabaseToolkit& toolkit) : m_toolkit(toolkit) {}
    ForgetRows(const ForgetRows&) = delete;
    ForgetRows& operator=(const ForgetRows&) = delete;
    ~ForgetRows() { m_toolkit.setNewFileRows({}); }

private:
    DatabaseToolkit& m_toolkit;
};

// The hourglass, with pending window messages let through at each change.
void showHourglass(bool busy)
{
    platform::showWaitCursor(busy);
    QCoreApplication::processEvents();
}

// Files whose failure the user has already been shown, by their rebuild or by this routine.
using Reported = QSet<QString>;
// Files made by this start: at the current version already, with nothing in them to carry over.
using Created = QSet<DatabaseFile>;
// Missing password files and record books left to be made after the rest of the start.
using Waiting = QList<std::pair<DatabaseFile, QString>>;

// The main window of a first start opens the diary alone: every other file is made with the password files, once
// the window shows, each with the rows it would have had if made before it.
bool madeAfterTheWindow(DatabaseFile file)
{
    return file != DatabaseFile::Main;
}

// A file at a database path that cannot be opened as a database at all goes to its rebuild, which keeps it aside
// and offers its backup or a new file, as for a file damaged beyond repair. False when the user chose to close the
// program. A protected file locked by the admin password is left to its unlock.
[[nodiscard]] bool setAsideFileThatIsNoDatabase(DatabaseToolkit& toolkit, DatabaseFile file, const QString& path,
                                                bool keyedByAdmin, const AppGlobals& globals, Reported& reported,
                                                Reported& keptAside)
{
    if (keyedByAdmin && databaseFileSpec(file, globals.DatabasePassword).isProtected())
        return true;
    const RebuildResult result = toolkit.createDatabase(file, path);
    if (result == RebuildResult::NotRebuilt) {
        // Kept aside and not replaced, or refused and left as it is: nothing is rebuilt there at this start.
        reported.insert(path);
        keptAside.insert(path);
    }
    return result != RebuildResult::CloseProgram;
}

// Both passes return false when the user chose to close the program. A file whose rebuild failed has been
// reported by the rebuild itself.
[[nodiscard]] bool createMissingFiles(DatabaseToolkit& toolkit, const AppGlobals& globals, const QString& programFolder,
                                      Reported& reported, Reported& keptAside, Created& created, Waiting* waiting)
{
    const bool keyedByAdmin = readProtectedKeyRecord(globals.DataPath).keyed;
    // Only a first start (no diary yet) knows the main window opens none of the record books that wait: a later
    // start may show the one whose file went missing.
    const dao::FileKind diary = dao::Engine::fileKind(globals.DataPath);
    const bool firstStart = diary == dao::FileKind::Missing || diary == dao::FileKind::Empty;
    for (const DatabaseFile file : kCreatedWhenMissing) {
        const QString& path = globals.databasePath(file);
        const dao::FileKind kind = dao::Engine::fileKind(path);
        if (kind == dao::FileKind::Foreign) {
            // A file that cannot be read is left as it is; the book that opens it says so.
            if (!dao::Engine::holdsNoDatabase(path))
                continue;
            if (!setAsideFileThatIsNoDatabase(toolkit, file, path, keyedByAdmin, globals, reported, keptAside))
                return false;
            continue;
        }
        if (kind != dao::FileKind::Missing && kind != dao::FileKind::Empty)
            continue;
        // Set aside by an earlier start whose questions were never answered: its rebuild asks them again rather
        // than make an empty file in silence.
        if (kind == dao::FileKind::Missing && !setAsideFile(path).isEmpty() &&
            !(keyedByAdmin && databaseFileSpec(file, globals.DatabasePassword).isProtected())) {
            const RebuildResult result = toolkit.createDatabase(file, path);
            if (result == RebuildResult::CloseProgram)
                return false;
            if (result == RebuildResult::Rebuilt) {
                created.insert(file);
            } else {
                reported.insert(path);
                keptAside.insert(path);
            }
            continue;
        }
        // Made now, a protected file would be under the setting's key beside files locked by the admin password;
        // it is made once the password unlocks them, under its key.
        if (keyedByAdmin && databaseFileSpec(file, globals.DatabasePassword).isProtected()) {
            deferUntilUnlocked(QStringLiteral("create ") + path, [file, path, folder = programFolder] {
                const dao::FileKind now = dao::Engine::fileKind(path);
                if (now != dao::FileKind::Missing && now != dao::FileKind::Empty)
                    return;
                StandardDatabaseToolkit unlocked(appGlobals(), folder);
                if (unlocked.createDatabase(file, path) == RebuildResult::NotRebuilt)
                    qWarning("A protected file was not made at its unlock: %s", qUtf8Printable(path));
            });
            created.insert(file);
            continue;
        }
        if (waiting && (databaseFileSpec(file, globals.DatabasePassword).isProtected() ||
                        (firstStart && madeAfterTheWindow(file)))) {
            waiting->append({file, path});
            created.insert(file);
            continue;
        }
        const RebuildResult result = toolkit.createDatabase(file, path);
        if (result == RebuildResult::CloseProgram)
            return false;
        if (result == RebuildResult::NotRebuilt)
            reported.insert(path);
        else
            created.insert(file);
    }
    return true;
}

// Writes what the file lacks through the kept connection when there is one for it; else, or when it does not
// open, through a connection of its own.
void seedThrough(const KeptDataConnection& kept, const QString& path,
                 const std::function<dao::Status(dao::Database&)>& write, SeedFailures& failures)
{
    if (kept) {
        if (const dao::Result<dao::Database*> db = kept.open(path)) {
            if (const dao::Status status = write(**db); !status) {
                failures.append({path, status.error()});
                kept.forget();
            }
            return;
        }
        kept.forget();
    }
    seedFile(path, write, failures);
}

[[nodiscard]] bool rebuildAllFiles(DatabaseToolkit& toolkit, const AppGlobals& globals, const QString& programFolder,
                                   Reported& reported, const Reported& keptAside, const Created& created,
                                   const KeptDataConnection& keptData)
{
    // The rebuild may put another file in the data file's place, or repair it: no connection stays open on it.
    if (keptData)
        keptData.forget();
    for (const RebuildEntry& entry : kFullRebuild) {
        if (created.contains(entry.file))
            continue;
        const QString& path = globals.databasePath(entry.file);
        // The user has just declined a new file in place of one kept aside; a link is not followed, and its book
        // says so.
        if (keptAside.contains(path) || dao::Engine::fileKind(path) == dao::FileKind::Link)
            continue;
        // A protected file locked by the admin password stays untouched until the password unlocks it; then it is
        // brought up to this version, as the rest were now. Where the files have been keyed, one that opens with
        // the setting's key waits too: it is not the owner's, and its backup must not replace the owner's.
        if (const DatabaseFileSpec spec = databaseFileSpec(entry.file, globals.DatabasePassword);
            spec.isProtected() && (readProtectedKeyRecord(globals.DataPath).keyed ||
                                   GetProtectedDatabaseVersion(path, spec.connect).number() == dao::Err::BadPassword)) {
            deferUntilUnlocked(QStringLiteral("rebuild ") + path, [file = entry.file, path, folder = programFolder] {
                // A file gone since start-up is not made anew here: the next start sees to missing files. Nor is
                // one the key in force does not open: the login told the user about it.
                if (!QFileInfo::exists(path) ||
                    GetProtectedDatabaseVersion(path, databaseFileSpec(file, appGlobals().DatabasePassword).connect)
                            .number() == dao::Err::BadPassword)
                    return;
                StandardDatabaseToolkit unlocked(appGlobals(), folder);
                if (unlocked.createDatabase(file, path) == RebuildResult::NotRebuilt)
                    qWarning("A protected file was not brought up to date at its unlock: %s", qUtf8Printable(path));
            });
            continue;
        }
        const RebuildResult result = toolkit.createDatabase(entry.file, path);
        if (result == RebuildResult::CloseProgram)
            return false;
        if (result == RebuildResult::NotRebuilt)
            reported.insert(path);
        if (entry.compact)
            toolkit.repairAndCompact(path);
    }
    return true;
}

// One box for everything the rebuilds did not report already, one entry per file.
void reportFailures(const SeedFailures& failures, Reported& reported)
{
    QStringList entries;
    for (const SeedFailure& failure : failures) {
        if (reported.contains(failure.path))
            continue;
        reported.insert(failure.path);
        entries << failure.path + u'\n' + failure.error.description +
                       QStringLiteral(" (error %1)").arg(failure.error.number);
    }
    if (entries.isEmpty())
        return;
    const QString text = QStringLiteral("These database files could not be prepared:\n\n") +
                         entries.join(QStringLiteral("\n\n")) +
                         QStringLiteral("\n\nThe program starts without what it would have added to them. If another "
                                        "program is using them, close it and start again.");
    dialogs::message(text, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

} // namespace

StandardDatabaseToolkit::StandardDatabaseToolkit(const AppGlobals& globals, QString programFolder,
                                                 KeptDataConnection keptData)
    : m_globals(globals), m_programFolder(std::move(programFolder)), m_keptData(std::move(keptData))
{
}

RebuildResult StandardDatabaseToolkit::createDatabase(DatabaseFile file, const QString& path)
{
    RebuildOptions options;
    options.shortDateFormat = m_globals.ShortDateFormat;
    // A file that is no database is set aside only in the app home or beside the family's other database files.
    options.familyFolders << m_programFolder;
    for (int i = 0; i < DatabaseFileCount; ++i) {
        const QString& other = m_globals.databasePath(static_cast<DatabaseFile>(i));
        if (other == path || other.isEmpty())
            continue;
        if (const dao::FileKind kind = dao::Engine::fileKind(other);
            kind == dao::FileKind::Plain || kind == dao::FileKind::Protected)
            options.familyFolders << QFileInfo(other).absolutePath();
    }
    if (m_newFileRows)
        options.newFileRows = [this, file](dao::Database& db) { return m_newFileRows(file, db); };
    return CreateDatabase(databaseFileSpec(file, m_globals.DatabasePassword), path, CurrentDbVersion, options);
}

dao::Result<std::int16_t> StandardDatabaseToolkit::databaseVersion(const QString& path)
{
    if (m_keptData && path == m_globals.DataPath && dao::Engine::fileKind(path) == dao::FileKind::Plain) {
        if (const dao::Result<dao::Database*> db = m_keptData.open(path)) {
            if (dao::Result<std::int16_t> version = readDatabaseVersion(**db))
                return version;
        }
        // The file is read as any other, and the failure told as for any other.
        m_keptData.forget();
    }
    return GetDatabaseVersion(path);
}

void StandardDatabaseToolkit::repairAndCompact(const QString& path)
{
    RepairAndCompactDatabase(path, m_programFolder);
}

InitializeOutcome InitializeDatabases(AppGlobals& globals, const InitializeOptions& options)
{
    const QString folder = options.programFolder.isEmpty() ? platform::appHome() : options.programFolder;
    const QDateTime now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    const auto standardToolkit = std::make_shared<StandardDatabaseToolkit>(globals, folder, options.keptData);
    DatabaseToolkit& toolkit = options.toolkit ? *options.toolkit : *standardToolkit;

    InitializeOutcome outcome;
    Reported reported;
    {
        const platform::WaitCursor busy(options.showBusy ? options.showBusy : showHourglass);
        RemoveLeftoverTempFiles(folder);
        RemoveLeftoverExchangeDrafts(folder);
        if (const QString dataFolder = QFileInfo(globals.DataPath).absolutePath();
            !globals.DataPath.isEmpty() && dataFolder != QFileInfo(folder).absoluteFilePath())
            RemoveLeftoverTempFiles(dataFolder);
        SetDateFormats(globals, options.locale);
        globals.DatabasePassword = databasePasswordSetting(globals.IniPath);

        // A new password file costs one slow key derivation, which runs while the other files are made. One left
        // for later starts when they are made: the derivation maps and fills its memory in one go, which holds up
        // every mapping the start makes meanwhile, and a start closed at once does not need it.
        const bool newPasswordFile = std::ranges::any_of(kCreatedWhenMissing, [&](DatabaseFile file) {
            const dao::FileKind kind = dao::Engine::fileKind(globals.databasePath(file));
            return databaseFileSpec(file, globals.DatabasePassword).isProtected() &&
                   (kind == dao::FileKind::Missing || kind == dao::FileKind::Empty);
        });
        std::shared_ptr<dao::securefile::KeyAhead> vaultKey;
        if (newPasswordFile && !options.passwordFilesLater)
            vaultKey = std::make_shared<dao::securefile::KeyAhead>(globals.DatabasePassword);

        // A file made now holds its rows from the start; the pass below leaves it alone.
        const QString logoPicture = FindLogoPicture(folder);
        toolkit.setNewFileRows([&](DatabaseFile file, dao::Database& db) {
            return newFileRows(db, file, globals, now, options.locale, folder, logoPicture);
        });
        const ForgetRows forgetRows{toolkit};

        Created created;
        Waiting waiting;
        // Files that were no database, kept aside, with neither their backup nor a new file in their place.
        Reported keptAside;
        if (!createMissingFiles(toolkit, globals, folder, reported, keptAside, created,
                                options.passwordFilesLater ? &waiting : nullptr)) {
            outcome.closeProgram = true;
            return outcome;
        }

        // Only ZELTO.MDB's version decides, and a ZELTO.MDB made just now counts as the oldest. A file that is
        // merely busy, foreign or closed to us never starts a rebuild that could replace it; a damaged one goes to
        // the rebuild, whose repair is for exactly that.
        const dao::Result<std::int16_t> version = toolkit.databaseVersion(globals.DataPath);
        if (keptAside.contains(globals.DataPath)) {
            // Neither restored nor made anew, as the user chose: nothing is rebuilt over the missing diary.
        } else if (!version && versionReadRefused(version.number())) {
            outcome.failures.append({globals.DataPath, version.error()});
        } else if ((version.valueOr(0) < CurrentDbVersion || created.contains(DatabaseFile::Main)) &&
                   !rebuildAllFiles(toolkit, globals, folder, reported, keptAside, created, options.keptData)) {
            outcome.closeProgram = true;
            return outcome;
        } else {
            // Only speed depends on them; the rebuild or the next start makes them. A file made at this start was
            // made with them.
            QList<std::pair<QString, DatabaseFile>> unmade;
            for (const auto& [path, file] :
                 {std::pair{globals.DataPath, DatabaseFile::Main},
                  std::pair{globals.AccountsDBPath, DatabaseFile::Accounts},
                  std::pair{globals.databasePath(DatabaseFile::Recipe), DatabaseFile::Recipe}}) {
                if (!created.contains(file))
                    unmade.append({path, file});
            }
            auto makeIndexes = [unmade] {
                for (const auto& [path, file] : unmade) {
                    if (const dao::Status indexed = CreateEngineIndexes(path, file); !indexed)
                        qWarning("Indexes of %s not made: %d %s", qUtf8Printable(path), indexed.number(),
                                 qUtf8Printable(indexed.error().description));
                }
            };
            if (options.indexesLater)
                outcome.makeIndexes = std::move(makeIndexes);
            else
                makeIndexes();
        }

        // Each file in place is opened once for all it may lack: every open reads the file's whole schema again. A
        // file found lacking nothing, and written by nobody since, is not opened again: a stamp of its content then
        // is kept in the settings.
        CheckedFiles seeded(globals.IniPath, QStringLiteral("SeedRowsChecked"));
        for (const DatabaseFile file :
             {DatabaseFile::Accounts, DatabaseFile::Main, DatabaseFile::Contacts, DatabaseFile::Garden}) {
            if (created.contains(file))
                continue;
            const QString& path = globals.databasePath(file);
            const CheckedFiles::Look look = seeded.begin(path);
            if (seeded.unchanged(look))
                continue;
            const qsizetype failuresBefore = outcome.failures.size();
            seedThrough(
                file == DatabaseFile::Main ? options.keptData : KeptDataConnection{}, path,
                [&](dao::Database& db) {
                    // A step that fails leaves the next to run; the first failure is the one reported.
                    dao::Status first = WriteDefaultRows(db, file, globals, now, options.locale);
                    if (file == DatabaseFile::Accounts) {
                        if (const dao::Status chart = FillDefaultAccounts(db); first && !chart)
                            first = chart;
                    }
                    if (const dao::Status samples = AddSampleRows(db, file, folder, logoPicture); first && !samples)
                        first = samples;
                    return first;
                },
                outcome.failures);
            // Kept only when nothing failed and nothing was written: else the next start looks again.
            if (outcome.failures.size() == failuresBefore)
                seeded.foundInOrder(look);
        }
        seeded.save();

        if (!waiting.isEmpty()) {
            // Their rows are those of this moment: the globals as the passes above saw them, before the start
            // goes on to change them.
            DatabaseToolkit::NewFileRows rows = [kept = AppGlobals(globals), now, locale = options.locale, folder,
                                                 logoPicture](DatabaseFile file, dao::Database& db) {
                return newFileRows(db, file, kept, now, locale, folder, logoPicture);
            };
            // The key derivation goes on meanwhile; the files are made in the order they were met.
            outcome.makePasswordFiles = [waiting, rows = std::move(rows), newPasswordFile,
                                         password = globals.DatabasePassword, standardToolkit, kit = &toolkit] {
                // Derived while the record books before the password files are made.
                std::optional<dao::securefile::KeyAhead> keyAhead;
                if (newPasswordFile)
                    keyAhead.emplace(password);
                kit->setNewFileRows(rows);
                const ForgetRows forget{*kit};
                for (const auto& [file, path] : waiting) {
                    if (kit->createDatabase(file, path) == RebuildResult::CloseProgram)
                        return false;
                }
                return true;
            };
        }
    }
    reportFailures(outcome.failures, reported);
    return outcome;
}

InitializeOutcome InitializeDatabases()
{
    return InitializeDatabases(appGlobals());
}

} // namespace data
