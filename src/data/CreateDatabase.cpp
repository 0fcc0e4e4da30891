/*
 * Brings a database file to a wanted version by building its schema anew and carrying the old rows
 * across. An existing file is checked or repaired, backed up when intact, and compacted into a
 * temporary file; a missing or empty one is normally built in memory. The schema work runs in one
 * transaction on that working copy, and the result is written to the real path in the last step.
 * The parts of the run go through a common step runner, which offers Retry when a file is in use
 * and turns other errors into a stop. The table steps share member lists filled by earlier steps,
 * so their order matters.
 */
#include "data/CreateDatabase.h"

#include "data/RepairNotice.h"
#include "data/TableCarryOver.h"
#include "data/TableCreator.h"
#include "data/basDatabase.h"
#include "platform/AppHome.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Dao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace data {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kProcedureName = QStringLiteral("CreateDatabase");
// Locale and format option of a new or compacted file; the engine accepts both and needs neither.
const QString kLocale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");
constexpr int kFormatOption = 32;
constexpr int kNewDatabaseQueryTimeout = 60;

// Indexed by the integer value of RebuildStep, so the names must stand in the order of the enum. A
// name too many does not compile, but one too few leaves a null pointer at the end.
constexpr const char* kStepNames[RebuildStepCount] = {
    "MakeTempFile", "ReadVersion",      "Repair",        "RestoreBackup", "RepairRestored", "WriteBackup",
    "Compact",      "OpenCopy",         "CreateCopy",    "BeginPass",     "BeforeUpdate",   "DeleteQueries",
    "SetAside",     "BuildDefinitions", "DropOldTables", "DecideTables",  "ApplyTables",    "DeleteRelations",
    "AfterUpdate",  "WriteVersion",     "CommitPass",    "CopyBack",
};

// The schema pass runs inside the transaction on the temporary copy; each of its steps also runs in a nested
// one, so a step that is tried again starts from where it started before.
bool isPassStep(RebuildStep step)
{
    // Both bounds are left out: BeginPass and CommitPass open and commit the outer transaction
    // themselves and must not be wrapped in a nested one. A step added to the enum between them
    // gets its nested transaction through this comparison alone.
    return step > RebuildStep::BeginPass && step < RebuildStep::CommitPass;
}

QString inUseText(const dao::Error& error)
{
    // The runner asks this for two errors, PermissionDenied and FileLocked. The first gets the
    // fixed sentence; the second shows the engine's own description.
    const QString first =
        error.number == dao::Err::PermissionDenied
            ? QStringLiteral("The database is currently in use by someone else and cannot be updated, find out who "
                             "else is running the program and get them to close it.")
            : error.description;
    return first + kCrLf + kCrLf +
           QStringLiteral("Click on retry to try again or cancel to abort the update and close the program.");
}

// Empties a file that a failed attempt may have written into, so the engine may write a new database there.
dao::Status emptyFile(const QString& path)
{
    // QFileInfo gives size 0 for a missing file as well, so a file that is not there counts as
    // emptied and is not created here.
    if (QFileInfo(path).size() == 0 || QFile::resize(path, 0))
        return {};
    return dao::Error{kPathFileAccessError, QStringLiteral("Zeltoplan"),
                      QStringLiteral("The temporary file %1 cannot be emptied.").arg(path)};
}

// One call of CreateDatabase.
class Rebuild
{
public:
    Rebuild(const DatabaseFileSpec& file, const QString& path, std::int16_t version, const RebuildOptions& options)
        : m_file(file), m_path(path), m_version(version), m_options(options)
    {
    }
    // The object owns an open database and a temporary file that its destructor removes; a copy
    // would remove the same file while the other one still works on it.
    Rebuild(const Rebuild&) = delete;
    Rebuild& operator=(const Rebuild&) = delete;
    // After run() this is a second clean-up, which finds no temporary file name left. It matters
    // when run() is left early, for instance by an exception.
    ~Rebuild() { cleanUp(); }

    RebuildResult run();

private:
    // Go carries on with the next step. Stop ends the run as NotRebuilt: a reported failure, a
    // refused file, a hook that declines or a No to a new database. Quit comes from the in-use
    // question when it is not answered with Retry, and ends as CloseProgram.
    enum class Flow { Go, Stop, Quit };

    Flow runSteps();
    Flow openExisting();
    Flow schemaPass();

    // Runs one step; a file held by someone else asks Retry or Cancel and runs the step again on Retry; any
    // other failure is reported.
    Flow step(RebuildStep step, const std::function<dao::Status()>& work);
    dao::Status attempt(RebuildStep step, const std::function<dao::Status()>& work);
    void reportFailure(const dao::Error& error) const;
    [[nodiscard]] bool hookGoesOn(RebuildStep hook) const
    {
        return !m_options.probe || m_options.probe->hookGoesOn(hook);
    }

    dao::Status repair(bool& intact);
    [[nodiscard]] bool mayBeSetAside() const;
    void refuseForeignFile() const;
    bool askRestore() const;
    bool askNewDatabase() const;
    [[nodiscard]] QString backupDateText() const;

    dao::Status setTablesAside();
    dao::Status buildDefinitions();
    dao::Status dropOldTables();
    dao::Status addOwnColumns(dao::TableDef& def, const dao::TableDef& old) const;
    dao::Status decideTables();
    dao::Status applyTables();
    dao::Status appendAll();

    void cleanUp();

    // The specification and the options are held by reference, so the caller's objects must
    // outlive this one; the path and the version are copies.
    const DatabaseFileSpec& m_file;
    const QString m_path;
    const std::int16_t m_version;
    const RebuildOptions& m_options;

    // Stays empty for a build in memory, which is how cleanUp() knows that there is no file to
    // remove.
    QString m_tempFile;
    // A new file, made in memory and written out once it is complete.
    bool m_inMemory = false;
    QString m_backupPath;
    // Where the file that could not be used was moved, when it was.
    QString m_asidePath;
    // Remains 0 for a file whose version could not be read; BeforeUpdate and AfterUpdate are given
    // this value.
    std::int16_t m_oldVersion = 0;
    // True while there is old content to carry over. It chooses between merging with old tables
    // and plainly appending new ones, and openExisting() clears it when the user agrees to start
    // with a new database.
    bool m_present = false;
    // The file was set aside by an earlier start, whose questions were never answered (a kill, a No, a full disk):
    // they are asked again instead of a new file being made in silence.
    bool m_resumeAside = false;
    dao::Database m_db;
    QStringList m_oldTables;
    std::vector<dao::TableDef> m_definitions;
    // Runs parallel to m_definitions, as does m_oldPresent: the same index means the same table.
    // decideTables() sizes and fills both, and it runs only when old content is present.
    std::vector<bool> m_changed;
    std::vector<bool> m_oldPresent;
};

// Cleans up before the result is returned, so the caller finds the temporary file closed and its
// removal already attempted, whatever the outcome.
RebuildResult Rebuild::run()
{
    const Flow flow = runSteps();
    cleanUp();
    switch (flow) {
    case Flow::Go:
        return RebuildResult::Rebuilt;
    case Flow::Stop:
        return RebuildResult::NotRebuilt;
    case Flow::Quit:
        return RebuildResult::CloseProgram;
    }
    return RebuildResult::NotRebuilt;
}

Rebuild::Flow Rebuild::runSteps()
{
    // Taken once, before anything touches the path. The decisions below rest on this first look,
    // even after a repair or a restore has changed what lies there.
    const dao::FileKind before = dao::Engine::fileKind(m_path);
    if (before == dao::FileKind::Missing) {
        m_asidePath = setAsideFile(m_path);
        m_resumeAside = !m_asidePath.isEmpty();
    }
    // A file that is no database and may not be set aside is left as it is, and nothing is made beside it.
    if (before == dao::FileKind::Foreign && dao::Engine::holdsNoDatabase(m_path) && !mayBeSetAside()) {
        refuseForeignFile();
        return Flow::Stop;
    }
    // A missing file with an earlier copy set aside is not built in memory: the user may still
    // choose to restore the backup, and that way leads through compacting into a temporary file.
    m_inMemory = (before == dao::FileKind::Missing || before == dao::FileKind::Empty) && !m_resumeAside;
    Flow flow = step(RebuildStep::MakeTempFile, [&]() -> dao::Status {
        if (m_inMemory)
            return {};
        dao::Result<QString> name = MakeTempFileName(QStringLiteral("cdb"));
        if (name)
            m_tempFile = *name;
        return name.status();
    });
    if (flow != Flow::Go)
        return flow;

    flow = step(RebuildStep::ReadVersion, [&]() -> dao::Status {
        // A file that is no database at all has no version; it is set aside below like a damaged one.
        if (before == dao::FileKind::Foreign)
            return {};
        const dao::Result<std::int16_t> version =
            m_file.isProtected() ? GetProtectedDatabaseVersion(m_path, m_file.connect) : GetDatabaseVersion(m_path);
        // A refused read goes back to the step runner, which may offer Retry or stop the run.
        // Other failures to read a version are not errors here: the version becomes 0 and the run
        // continues.
        if (!version && versionReadRefused(version.number()))
            return version.status();
        m_oldVersion = version.valueOr(0);
        return {};
    });
    if (flow != Flow::Go)
        return flow;

    // A file of no bytes (a start killed while creating it) holds nothing to repair or keep.
    m_present = (before != dao::FileKind::Missing && before != dao::FileKind::Empty) || m_resumeAside;
    if (m_present) {
        flow = openExisting();
        if (flow != Flow::Go)
            return flow;
    }
    // Asked anew rather than as an else, because openExisting() may have cleared the flag. In that
    // case the new database goes into the temporary file, which is emptied first, and not into
    // memory.
    if (!m_present) {
        flow = step(RebuildStep::CreateCopy, [&]() -> dao::Status {
            if (!m_inMemory) {
                if (dao::Status emptied = emptyFile(m_tempFile); !emptied)
                    return emptied;
            }
            dao::Result<dao::Database> db =
                m_inMemory
                    ? dao::Engine::instance().createDatabaseInMemory()
                    : dao::Engine::instance().createDatabase(m_tempFile, kLocale + m_file.connect, kFormatOption);
            if (!db)
                return db.status();
            m_db = std::move(*db);
            m_db.setQueryTimeout(kNewDatabaseQueryTimeout);
            return {};
        });
        if (flow != Flow::Go)
            return flow;
    }

    flow = schemaPass();
    if (flow != Flow::Go)
        return flow;

    // Commits the outer transaction opened by BeginPass. The temporary file must then be closed
    // before it is copied to the real path, while the database in memory has to stay open because
    // the next step saves from it. Rows offered for a new file are added after the commit, and
    // their failure only logs a warning, so the file is still written.
    flow = step(RebuildStep::CommitPass, [&]() -> dao::Status {
        if (dao::Status committed = m_db.commitTrans(); !committed)
            return committed;
        if (!m_inMemory)
            return m_db.close();
        if (m_options.newFileRows) {
            if (const dao::Status rows = m_options.newFileRows(m_db); !rows)
                qWarning("Rows of the new file %s left to the pass over the files: %d %s", qUtf8Printable(m_path),
                         rows.number(), qUtf8Printable(rows.error().description));
        }
        return {};
    });
    if (flow != Flow::Go)
        return flow;

    return step(RebuildStep::CopyBack, [&] {
        return m_inMemory ? dao::Engine::instance().saveNewDatabase(m_db, m_path, m_file.connect)
                          : dao::Engine::instance().copyDatabase(m_tempFile, m_path);
    });
}

Rebuild::Flow Rebuild::openExisting()
{
    // Set before anything else because both the restore question and the backup step use it.
    m_backupPath = backupPath(m_path);
    bool intact = false;
    Flow flow = Flow::Go;
    if (!m_resumeAside)
        flow = step(RebuildStep::Repair, [&] { return repair(intact); });
    if (flow != Flow::Go)
        return flow;

    // The path is empty here either because the repair moved the file aside or because an earlier
    // start already had. Both cases ask the same questions.
    if (!QFileInfo::exists(m_path)) {
        if (QFileInfo::exists(m_backupPath) && askRestore()) {
            flow = step(RebuildStep::RestoreBackup,
                        [&] { return dao::Engine::instance().copyDatabase(m_backupPath, m_path); });
            if (flow != Flow::Go)
                return flow;
            // The backup may be damaged as well, so it goes through the same repair, which can
            // move it aside in turn. That is why the path is tested again below before a new
            // database is offered.
            flow = step(RebuildStep::RepairRestored, [&] { return repair(intact); });
            if (flow != Flow::Go)
                return flow;
        }
        if (!QFileInfo::exists(m_path)) {
            // The caller reads this flag after a Yes and creates an empty database instead of
            // opening a compacted copy; a No ends the run with nothing made.
            m_present = false;
            return askNewDatabase() ? Flow::Go : Flow::Stop;
        }
    }

    // A file that failed its check is only what could be salvaged; the backup keeps the last good copy.
    if (intact) {
        // Comes before compacting and the schema work, so the backup holds the content as it was
        // before this run changed its tables.
        flow = step(RebuildStep::WriteBackup,
                    [&] { return dao::Engine::instance().copyDatabaseOverUnused(m_path, m_backupPath); });
        if (flow != Flow::Go)
            return flow;
    }
    flow = step(RebuildStep::Compact, [&]() -> dao::Status {
        if (dao::Status emptied = emptyFile(m_tempFile); !emptied)
            return emptied;
        return dao::Engine::instance().compactDatabase(m_path, m_tempFile, kLocale, kFormatOption, m_file.connect);
    });
    if (flow != Flow::Go)
        return flow;
    return step(RebuildStep::OpenCopy, [&]() -> dao::Status {
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(m_tempFile, true, false, m_file.connect);
        if (!db)
            return db.status();
        m_db = std::move(*db);
        return {};
    });
}

Rebuild::Flow Rebuild::schemaPass()
{
    // Opens the outer transaction, which is committed by CommitPass in the caller. On an early
    // return it is left open; cleanUp() then closes the working copy, and nothing of it reaches
    // the real path.
    Flow flow = step(RebuildStep::BeginPass, [&] { return m_db.beginTrans(); });
    if (flow != Flow::Go)
        return flow;

    bool goOn = true;
    flow = step(RebuildStep::BeforeUpdate, [&]() -> dao::Status {
        // The probe's hook is asked only if BeforeUpdate agrees. A refusal is not an error: the
        // step itself succeeds, and the flag turns into a silent Stop afterwards. The tables still
        // have their old names at this point.
        goOn = BeforeUpdate(m_db, m_oldVersion, m_version) && hookGoesOn(RebuildStep::BeforeUpdate);
        return {};
    });
    if (flow != Flow::Go || !goOn)
        return flow == Flow::Go ? Flow::Stop : flow;

    // The order is a chain of needs. Old tables must give up their names before new ones are
    // appended, the definitions must exist before it is known which old tables are obsolete, and
    // the decisions must be made before they are applied. A rollback does not reset members, so
    // steps that fill lists clear or reassign them when run again.
    const std::pair<RebuildStep, std::function<dao::Status()>> passSteps[] = {
        {RebuildStep::DeleteQueries,
         [&]() -> dao::Status {
             dao::QueryDefs queries = m_db.queryDefs();
             while (queries.count() > 0) {
                 // The count is read again after each removal, and a failed removal leaves the
                 // loop, so it cannot spin on a query that refuses to go.
                 if (dao::Status removed = queries.remove(QString()); !removed)
                     return removed;
             }
             return {};
         }},
        {RebuildStep::SetAside, [&] { return m_present ? setTablesAside() : dao::Status(); }},
        {RebuildStep::BuildDefinitions, [&] { return buildDefinitions(); }},
        {RebuildStep::DropOldTables, [&] { return m_present ? dropOldTables() : dao::Status(); }},
        {RebuildStep::DecideTables, [&] { return m_present ? decideTables() : dao::Status(); }},
        {RebuildStep::ApplyTables,
         [&]() -> dao::Status {
             // With old content the tables are merged by what decideTables() found; without it the
             // definitions are simply appended. The engine's indexes are created in both cases.
             if (dao::Status applied = m_present ? applyTables() : appendAll(); !applied)
                 return applied;
             // A table that was made anew lost its engine's indexes with the old one.
             return CreateEngineIndexes(m_db, m_file.engineIndexes);
         }},
        {RebuildStep::DeleteRelations,
         [&]() -> dao::Status {
             dao::Relations relations = m_db.relations();
             while (relations.count() > 0) {
                 if (dao::Status removed = relations.remove(QString()); !removed)
                     return removed;
             }
             return {};
         }},
    };
    for (const auto& [passStep, work] : passSteps) {
        flow = step(passStep, work);
        if (flow != Flow::Go)
            return flow;
    }

    flow = step(RebuildStep::AfterUpdate, [&]() -> dao::Status {
        // Runs when the new tables are filled and the remains of the old ones are gone, still
        // inside the outer transaction, so a refusal here discards the whole pass.
        goOn = AfterUpdate(m_db, m_oldVersion, m_version) && hookGoesOn(RebuildStep::AfterUpdate);
        return {};
    });
    if (flow != Flow::Go || !goOn)
        return flow == Flow::Go ? Flow::Stop : flow;

    // The version goes in with the tables, so the file and its version are replaced together.
    return step(RebuildStep::WriteVersion, [&] { return writeDatabaseVersion(m_db, m_version); });
}

Rebuild::Flow Rebuild::step(RebuildStep which, const std::function<dao::Status()>& work)
{
    // Loops only as long as the file is in use and the user answers Retry. For example, FileLocked
    // shows the question, Retry runs the work once more, and a success then returns Go; another
    // kind of error on the second try is reported and returns Stop.
    for (;;) {
        const dao::Status status = attempt(which, work);
        if (status)
            return Flow::Go;
        const dao::Error& error = status.error();
        if (error.number != dao::Err::PermissionDenied && error.number != dao::Err::FileLocked) {
            reportFailure(error);
            return Flow::Stop;
        }
        const dialogs::Answer answer =
            dialogs::message(inUseText(error), dialogs::Buttons::RetryCancel | dialogs::Icon::Exclamation |
                                                   dialogs::DefaultButton::First);
        if (answer != dialogs::Answer::Retry)
            return Flow::Quit;
    }
}

dao::Status Rebuild::attempt(RebuildStep which, const std::function<dao::Status()>& work)
{
    // Asked before every try, retries included. An error from the probe takes the place of the
    // work and is handled as if the step itself had failed.
    if (m_options.probe) {
        if (dao::Status injected = m_options.probe->beforeStep(which); !injected)
            return injected;
    }
    if (!isPassStep(which))
        return work();
    if (dao::Status begun = m_db.beginTrans(); !begun)
        return begun;
    dao::Status done = work();
    if (done)
        return m_db.commitTrans();
    (void)m_db.rollback();
    // The error of the work is returned and the rollback's own result dropped, since the error
    // number decides between a Retry question and a report.
    return done;
}

void Rebuild::reportFailure(const dao::Error& error) const
{
    if (m_file.constructionErrorBox)
        dialogs::message(error.description + kCrLf +
                             QStringLiteral("You have encountered a database construction error"),
                         dialogs::Buttons::OK);
    ReportDatabaseError(error, kProcedureName);
}

// Sets intact only when it succeeds, and true only for a file that needed no repair. Success does
// not mean that a file is still at the path: it may have been moved aside, which the caller has to
// test for.
dao::Status Rebuild::repair(bool& intact)
{
    // Whatever lies at the path and cannot be opened as a database is beyond repair, and is kept aside as the
    // repair keeps a damaged file, so the same questions follow.
    if (dao::Engine::fileKind(m_path) == dao::FileKind::Foreign) {
        // One that cannot even be read (another user's, a failing disk) is not ours to move.
        if (!dao::Engine::holdsNoDatabase(m_path))
            return dao::Error{kPathFileAccessError, QStringLiteral("CreateDatabase"),
                              QStringLiteral("The file cannot be read: ") + QDir::toNativeSeparators(m_path)};
        dao::Result<QString> aside = dao::Engine::instance().setAside(m_path);
        if (!aside)
            return aside.status();
        intact = false;
        m_asidePath = *aside;
        return {};
    }
    const dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(m_path, m_file.connect);
    if (!report)
        return report.status();
    intact = report->outcome == dao::RepairReport::Outcome::Intact;
    // Overwritten only when this repair moved something. If the first repair set the damaged file
    // aside and the restored backup then proves intact, the earlier path is kept.
    if (!report->asidePath.isEmpty())
        m_asidePath = report->asidePath;
    tellRepair(m_path, *report);
    return {};
}

bool Rebuild::mayBeSetAside() const
{
    const QFileInfo info(m_path);
    // Only a file bearing the name the specification gives it, in either case of letters, may be
    // moved; a setting that points to some other file must not cost the user that file.
    if (info.fileName().compare(m_file.fileName, Qt::CaseInsensitive) != 0)
        return false;
    // A journal beside it belongs to another program's live database: neither is ours to move.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        // exists() follows links and says no for a link whose target is gone, so the link itself
        // is tested too.
        if (QFileInfo::exists(m_path + QLatin1String(suffix)) || QFileInfo(m_path + QLatin1String(suffix)).isSymLink())
            return false;
    }
    // The canonical path is empty for a folder that does not exist. Without the emptiness test
    // below, a missing folder would equal a missing family folder and pass as one of the family's.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QStringList family =
        m_options.familyFolders.isEmpty() ? QStringList{platform::appHome()} : m_options.familyFolders;
    return !folder.isEmpty() &&
           std::ranges::any_of(family, [&](const QString& f) { return QFileInfo(f).canonicalFilePath() == folder; });
}

void Rebuild::refuseForeignFile() const
{
    dialogs::message(QStringLiteral("The setting %1 names the file %2, which is not a Zeltoplan database.")
                             .arg(m_file.pathKey, QDir::toNativeSeparators(m_path)) +
                         kCrLf + kCrLf +
                         QStringLiteral("The file is left as it is, and what is kept in that database is not "
                                        "available until the setting names a database file (in Setup or in "
                                        "zeltoreminder.ini)."),
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

bool Rebuild::askRestore() const
{
    const QString text = QStringLiteral("Database was corrupted beyond repair.") + kCrLf +
                         QStringLiteral("A backup has been found dated: ") + backupDateText() + kCrLf +
                         QStringLiteral("Would you like to restore this copy?");
    return dialogs::message(text, dialogs::Buttons::YesNo | dialogs::Icon::Question | dialogs::DefaultButton::First) ==
           dialogs::Answer::Yes;
}

bool Rebuild::askNewDatabase() const
{
    // The line about the damaged file appears only when a copy was set aside, in this run or an
    // earlier one.
    const QString text =
        QStringLiteral("Database was corrupted beyond repair and should be recreated.") + kCrLf +
        QStringLiteral("If you have a backup you should restore the file: ") + m_path + kCrLf +
        (m_asidePath.isEmpty() ? QString() : QStringLiteral("The damaged file is kept as: ") + m_asidePath + kCrLf) +
        kCrLf + QStringLiteral("Would you like to create a new database?");
    return dialogs::message(text, dialogs::Buttons::YesNo | dialogs::Icon::Question | dialogs::DefaultButton::First) ==
           dialogs::Answer::Yes;
}

QString Rebuild::backupDateText() const
{
    const QDateTime changed = vb::wallClock(QFileInfo(m_backupPath).lastModified());
    if (m_file.backupDateStyle == BackupDateStyle::GeneralDateTime)
        return vb::Format(changed, u"General Date");
    // The caller's short date format wins; without one, the order of day and month follows the
    // system's day order.
    QString pattern = m_options.shortDateFormat;
    if (pattern.isEmpty())
        pattern =
            vb::dayOrder() == vb::DayOrder::DayFirst ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("mm/dd/yyyy");
    return vb::Format(changed, pattern);
}

dao::Status Rebuild::setTablesAside()
{
    // Names are gathered first and renamed in a second loop, so the collection is not changed
    // while it is walked. Tables with attributes set keep their names and take no part in the
    // pass.
    m_oldTables.clear();
    dao::Result<dao::TableDefs> defs = m_db.tableDefs();
    if (!defs)
        return defs.status();
    for (const dao::TableDef& def : *defs) {
        if (def.attributes() == 0)
            m_oldTables.append(def.name());
    }
    for (const QString& name : std::as_const(m_oldTables)) {
        if (dao::Status renamed = defs->rename(name, setAsideName(name)); !renamed)
            return renamed;
    }
    return {};
}

dao::Status Rebuild::buildDefinitions()
{
    m_definitions.clear();
    // Without a test mode function in the options, the program's own IsTestDbMode decides;
    // createTableDef() is handed the function, not its answer.
    const std::function<bool()> testMode =
        m_options.testMode ? m_options.testMode : std::function<bool()>(IsTestDbMode);
    for (const TableSpec& spec : m_file.tables) {
        dao::Result<dao::TableDef> def = createTableDef(spec, testMode);
        if (!def)
            return def.status();
        m_definitions.push_back(std::move(*def));
    }
    return {};
}

dao::Status Rebuild::dropOldTables()
{
    dao::Result<dao::TableDefs> defs = m_db.tableDefs();
    if (!defs)
        return defs.status();
    for (const QString& name : std::as_const(m_oldTables)) {
        // A table that is still defined is left under its set-aside name for decideTables() and
        // applyTables(). The others end here: the program's own additions get their name back, the
        // rest are removed with their rows.
        const bool defined = std::any_of(m_definitions.begin(), m_definitions.end(), [&](const dao::TableDef& def) {
            return def.name().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (defined)
            continue;
        // A table the program adds at first use is the build's too: it goes back as it was, rows and all.
        const bool own = std::any_of(m_file.additions.begin(), m_file.additions.end(), [&](const ProgramAddition& a) {
            return a.isTable() &&
                   name.compare(QLatin1String(a.table.data(), qsizetype(a.table.size())), Qt::CaseInsensitive) == 0;
        });
        if (dao::Status done = own ? defs->rename(setAsideName(name), name) : defs->remove(setAsideName(name)); !done)
            return done;
    }
    return {};
}

dao::Status Rebuild::addOwnColumns(dao::TableDef& def, const dao::TableDef& old) const
{
    for (const ProgramAddition& addition : m_file.additions) {
        const QString table = QLatin1String(addition.table.data(), qsizetype(addition.table.size()));
        const QString column = QLatin1String(addition.column.data(), qsizetype(addition.column.size()));
        // Skips whole-table additions, columns of other tables and columns the definition already
        // has. The last test also makes a retried step harmless, since columns added by the first
        // try are found and not added twice.
        if (addition.isTable() || table.compare(def.name(), Qt::CaseInsensitive) != 0 || def.findField(column))
            continue;
        // As the file holds it, so its values are neither converted nor cut.
        if (const dao::Field* held = old.findField(column)) {
            dao::Field field = *held;
            field.setOrdinalPosition(-1);
            if (dao::Status added = def.appendField(field); !added)
                return added;
        }
    }
    return {};
}

dao::Status Rebuild::decideTables()
{
    // Starts from the case of a table the file does not have: it counts as changed with no old
    // rows, so applyTables() just appends it.
    m_changed.assign(m_definitions.size(), true);
    m_oldPresent.assign(m_definitions.size(), false);
    dao::Result<dao::TableDefs> defs = m_db.tableDefs();
    if (!defs)
        return defs.status();
    for (std::size_t i = 0; i < m_definitions.size(); ++i) {
        const dao::TableDef* old = defs->find(setAsideName(m_definitions[i].name()));
        if (!old || old->attributes() != 0)
            continue;
        m_oldPresent[i] = true;
        // A column the program added to the table is part of its definition where the file holds it.
        if (dao::Status added = addOwnColumns(m_definitions[i], *old); !added)
            return added;
        // Compared after the program's own columns were added; otherwise such a column alone would
        // make the table look changed and have it rebuilt.
        const dao::Result<bool> changed = TableDefChanged(m_db, m_definitions[i]);
        if (!changed)
            return changed.status();
        m_changed[i] = *changed;
    }
    return {};
}

// Takes one of three ways per definition. Unchanged: the old table is renamed back. Changed with
// an old table: append, copy the rows, remove the old one. Changed without one: append only. A
// table can be marked unchanged only after its old one was found, so the rename has something to
// work on.
dao::Status Rebuild::applyTables()
{
    dao::Result<dao::TableDefs> defs = m_db.tableDefs();
    if (!defs)
        return defs.status();
    for (std::size_t i = 0; i < m_definitions.size(); ++i) {
        const dao::TableDef& def = m_definitions[i];
        const QString oldName = setAsideName(def.name());
        if (!m_changed[i]) {
            // Its rows, indexes and counter stay exactly as they were.
            if (dao::Status renamed = defs->rename(oldName, def.name()); !renamed)
                return renamed;
            continue;
        }
        if (dao::Status appended = defs->append(def); !appended)
            return appended;
        if (m_oldPresent[i]) {
            // The copy must succeed before the old table is removed, as that table holds the rows
            // in this working copy; an error returns first and the nested transaction is rolled
            // back.
            if (dao::Status copied = CopyTableData(m_db, def); !copied)
                return copied;
            if (dao::Status removed = defs->remove(oldName); !removed)
                return removed;
        }
    }
    return {};
}

dao::Status Rebuild::appendAll()
{
    for (const dao::TableDef& def : m_definitions) {
        if (dao::Status appended = m_db.appendTableDef(def); !appended)
            return appended;
    }
    return {};
}

void Rebuild::cleanUp()
{
    // Every failure here is harmless: nothing may be left open or behind.
    (void)m_db.close();
    // The database is closed before its file is removed, and an uncommitted pass goes with it.
    // Clearing the name makes a second call stop here.
    if (m_tempFile.isEmpty())
        return;
    RemoveTempFile(m_tempFile);
    m_tempFile.clear();
    m_oldTables.clear();
}

} // namespace

const char* rebuildStepName(RebuildStep step)
{
    const int i = int(step);
    // A value outside the enum's range gives "?" instead of reading past the table.
    return i >= 0 && i < RebuildStepCount ? kStepNames[i] : "?";
}

QString backupPath(const QString& path)
{
    // Only the file name is cut, so a "." in a folder name cannot move the backup out of the file's folder.
    const QString name = QFileInfo(path).fileName();
    // Cuts at the first dot, not the last: /d/plan.v2.mdb gives /d/plan.BAK, and a name without a
    // dot, /d/plan, gives the same. For /d/plan.BAK the result would be the file itself, so it
    // becomes /d/plan.BAK.BAK.
    const qsizetype dot = name.indexOf(u'.');
    const QString backup =
        path.left(path.size() - name.size()) + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".BAK");
    // A file that is itself named *.BAK keeps its backup apart from itself.
    return backup == path ? path + QStringLiteral(".BAK") : backup;
}

QString setAsideFile(const QString& path)
{
    return dao::Engine::newestSetAside(path);
}

QString lockFileName(const QString& tempFile)
{
    // Replaces the last three characters, so the name must end in a three-letter extension:
    // cdb1.tmp becomes cdb1.ldb.
    return tempFile.left(tempFile.size() - 3) + QStringLiteral("ldb");
}

RebuildResult CreateDatabase(const DatabaseFileSpec& file, const QString& path, std::int16_t version,
                             const RebuildOptions& options)
{
    // Lives for this one call, which is what allows it to keep references to the caller's
    // specification and options.
    Rebuild rebuild(file, path, version, options);
    return rebuild.run();
}

} // namespace data
