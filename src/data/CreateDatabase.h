#pragma once

#include "data/DatabaseRegister.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace data {

// The steps of a rebuild, in the order they run.
enum class RebuildStep {
    MakeTempFile,
    ReadVersion,
    Repair,
    RestoreBackup,
    RepairRestored,
    WriteBackup,
    Compact,
    OpenCopy,
    CreateCopy,
    BeginPass,
    BeforeUpdate,
    DeleteQueries,
    SetAside,
    BuildDefinitions,
    DropOldTables,
    DecideTables,
    ApplyTables,
    DeleteRelations,
    AfterUpdate,
    WriteVersion,
    CommitPass,
    CopyBack,
};
inline constexpr int RebuildStepCount = int(RebuildStep::CopyBack) + 1;

[[nodiscard]] const char* rebuildStepName(RebuildStep step);

// Told before every attempt at a step. An error it returns is taken for the step's own failure: tests fail a
// rebuild at any step, or hold it there.
class RebuildProbe
{
public:
    virtual ~RebuildProbe() = default;
    virtual dao::Status beforeStep(RebuildStep step) = 0;
    // Asked after a hook (BeforeUpdate, AfterUpdate) let the rebuild go on; false stops it as the hook would.
    virtual bool hookGoesOn(RebuildStep hook)
    {
        Q_UNUSED(hook);
        return true;
    }
};

struct RebuildOptions
{
    // The program's short date pattern, for files whose restore question shows the backup's date alone.
    // Empty: "dd/mm/yyyy" or "mm/dd/yyyy" by the locale's order of day and month.
    QString shortDateFormat{};
    // Whether a table creator that traps its errors skips a failing field. Empty: IsTestDbMode().
    std::function<bool()> testMode{};
    RebuildProbe* probe = nullptr;
    // Rows a new file is to hold from the start, written into it before it is put in place. What this cannot
    // write is left out of the file and not reported: the caller's later pass over the files in place writes it.
    std::function<dao::Status(dao::Database& db)> newFileRows{};
    // The folders where a file at the path that is no database at all may be set aside, when it carries the
    // file's own name (MOVIES.MDB): the app home and the folders of the family's other database files. Any other
    // such file is the user's or another program's, named by mistake: it is refused and left as it is. Empty: the
    // app home alone.
    QStringList familyFolders{};
};

enum class RebuildResult {
    Rebuilt,      // the rebuilt copy, with its version, replaced (or became) the file
    NotRebuilt,   // declined, stopped by a hook, or failed and reported; the file is as the repair left it
    CloseProgram, // Cancel in the file-in-use box: the update is abandoned and the program is to close
};

// The backup beside a database file: its file name cut before the first "." with ".BAK" appended
// (ZELTO.MDB gives ZELTO.BAK); a name without "." gets ".BAK" appended whole.
[[nodiscard]] QString backupPath(const QString& path);
// The newest file set aside in place of the database at `path` ("<path>.corrupt-<time>"); empty when there is none.
[[nodiscard]] QString setAsideFile(const QString& path);

// The lock file that goes with a temporary copy: its name with the last three characters replaced by "ldb".
[[nodiscard]] QString lockFileName(const QString& tempFile);

// Opens, repairs, backs up, compacts and rebuilds one database file to the definitions of this build and
// records `version` in it. All schema work happens in a temporary copy, in one transaction, which replaces
// the file in one consistent copy at the end, so the file is always either the old one or the finished new
// one. A new file is made in memory and written once, complete. A file held by another program asks
// Retry or Cancel; any other failure is reported to the user. The temporary copy and its side files are gone when it
// returns.
[[nodiscard]] RebuildResult CreateDatabase(const DatabaseFileSpec& file, const QString& path, std::int16_t version,
                                           const RebuildOptions& options = {});

} // namespace data
