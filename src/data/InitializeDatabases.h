#pragma once

#include "data/CreateDatabase.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <functional>

// Making the thirteen database files ready before any window uses them.
namespace data {

// The schema version of this build.
inline constexpr std::int16_t CurrentDbVersion = 290;

// What the initialisation asks of the database toolkit; tests put a recorder in front of it.
class DatabaseToolkit
{
public:
    virtual ~DatabaseToolkit() = default;
    // Creates or rebuilds the file to CurrentDbVersion; reports its own failures.
    [[nodiscard]] virtual RebuildResult createDatabase(DatabaseFile file, const QString& path) = 0;
    // The version recorded in the file; 0 for a missing file, an error for one that cannot be read.
    [[nodiscard]] virtual dao::Result<std::int16_t> databaseVersion(const QString& path) = 0;
    virtual void repairAndCompact(const QString& path) = 0;
    // The rows a file made from now on is to hold from the start (its default and sample rows); the
    // initialisation sets them before it makes any file and clears them after. A toolkit may leave them out:
    // the initialisation's pass over the files in place writes what a file lacks.
    using NewFileRows = std::function<dao::Status(DatabaseFile file, dao::Database& db)>;
    virtual void setNewFileRows(NewFileRows rows) { Q_UNUSED(rows); }
};

// The connection the program keeps open to its data file for the reads that come often: opened when needed, and
// dropped before a rebuild or after a failed read.
struct KeptDataConnection
{
    std::function<dao::Result<dao::Database*>(const QString& path)> open;
    std::function<void()> forget;
    explicit operator bool() const { return open && forget; }
};

// The toolkit of the running program.
class StandardDatabaseToolkit : public DatabaseToolkit
{
public:
    // Reads the short date pattern from `globals` when it rebuilds, since the initialisation sets it first. The
    // data file's version is read through `keptData` when given.
    StandardDatabaseToolkit(const AppGlobals& globals, QString programFolder, KeptDataConnection keptData = {});

    [[nodiscard]] RebuildResult createDatabase(DatabaseFile file, const QString& path) override;
    [[nodiscard]] dao::Result<std::int16_t> databaseVersion(const QString& path) override;
    void repairAndCompact(const QString& path) override;
    void setNewFileRows(NewFileRows rows) override { m_newFileRows = std::move(rows); }

private:
    const AppGlobals& m_globals;
    QString m_programFolder;
    KeptDataConnection m_keptData;
    NewFileRows m_newFileRows;
};

struct InitializeOptions
{
    QString programFolder{};            // empty: the app home
    QDateTime now{};                    // invalid: the current time
    QLocale locale{};                   // decides the order of day and month of the date patterns
    DatabaseToolkit* toolkit = nullptr; // null: StandardDatabaseToolkit
    // Called with true before the work and with false after it, whatever happens; null: the hourglass pointer
    // when the program has a screen.
    std::function<void(bool busy)> showBusy{};
    // Leaves the missing password files to InitializeOutcome::makePasswordFiles, which derives their slow key while
    // it makes the record books no window of the start opens, left to it as well.
    bool passwordFilesLater = false;
    // Leaves the look for engine indexes missing from the files in place to InitializeOutcome::makeIndexes: only
    // speed depends on them.
    bool indexesLater = false;
    // The data file's version is read and its missing rows are written through this connection, which the
    // program's reads go on to use: each open of the file reads its whole catalogue again.
    KeptDataConnection keptData{};
};

struct InitializeOutcome
{
    // Cancel in the file-in-use question of a rebuild: the program is to close, and nothing further ran.
    bool closeProgram = false;
    // Every file that could not be read or written, in the order met; the user was told about each once.
    SeedFailures failures;
    // Set when files were left to be made (InitializeOptions::passwordFilesLater): makes them in their order, each
    // reporting its own failure, and returns false when the user chose to close the program.
    std::function<bool()> makePasswordFiles{};
    // Set when the look for missing engine indexes was left for later (InitializeOptions::indexesLater).
    std::function<void()> makeIndexes{};
};

// Sets the date patterns, creates each missing database file, rebuilds every file when ZELTO.MDB is below
// CurrentDbVersion, then writes the default rows, the chart of accounts and the sample rows into empty tables.
// Each step runs on its own: a file that cannot be opened keeps only the steps that need it from running, and
// is reported to the user once, at the end, unless its rebuild already reported it. A ZELTO.MDB that is busy,
// foreign or closed to us is not taken for an old one: nothing is rebuilt and the user is told. A damaged one
// goes to the full rebuild, which repairs it or asks about its backup.
[[nodiscard]] InitializeOutcome InitializeDatabases(AppGlobals& globals, const InitializeOptions& options = {});
// The same on the program's globals.
[[nodiscard]] InitializeOutcome InitializeDatabases();

} // namespace data
