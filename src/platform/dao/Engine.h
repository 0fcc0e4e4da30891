#pragma once

#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <optional>

namespace dao {

struct OpenOptions
{
    bool exclusive = false; // no other connection may open the file while this one is open
    bool readOnly = false;
    // ";pwd=secret" opens a password file; other parts of the text are ignored.
    QString connect;
    // Opens a file known damaged (Engine::knownDamaged) as well: for the repair, which reads what it can of it.
    bool evenIfDamaged = false;
};

// What lies at a database path, judged from the file's first bytes without opening it.
enum class FileKind {
    Missing,
    Empty,     // a file of 0 bytes
    Plain,     // one of our database files
    Protected, // one of our password files (encrypted)
    Foreign,   // anything else: never opened for writing, repaired, replaced or deleted
    Link,      // a symbolic link: not followed, nor opened, repaired, replaced or deleted
};

// A table of a salvaged file: the rows kept, and the rows known to be lost (cells that could not be read, and row
// numbers missing where a page of its tree could not be read: an estimate where rows had been deleted).
struct SalvagedTable
{
    QString name;
    qint64 kept = 0;
    qint64 unread = 0;
};

struct RepairReport
{
    enum class Outcome {
        Intact,     // the file passed the check; nothing was changed
        Salvaged,   // the readable tables were copied into a new file now at the path; the old one is aside
        MovedAside, // nothing could be read: the file is aside and no file is left at the path
    };
    Outcome outcome = Outcome::Intact;
    QString asidePath;           // "<path>.corrupt-<time>" when the old file was moved aside
    QStringList damagedTables;   // tables of a salvaged file whose rows could be read only in part or not at all
    QList<SalvagedTable> tables; // every table of a salvaged file
};

// The database engine of the process: creates, opens, compacts, repairs and copies database files, and keeps
// the list of errors of its last failed operation. Use from any thread; each Database belongs to one thread.
class Engine
{
public:
    static Engine& instance();

    // A new, empty database. `locale` may carry ";pwd=secret": the file is then a password file.
    // 3204 when a file of more than 0 bytes exists at the path. `options` is accepted and ignored.
    Result<Database> createDatabase(const QString& path, const QString& locale = {}, int options = 0);
    // A new, empty database held in memory, to be made whole there and then written out by saveNewDatabase, so
    // that its file appears only complete and costs one sync.
    Result<Database> createDatabaseInMemory();
    // Writes a database that is open and outside a transaction as a new file at `destination`, where no file or
    // an empty one lies (else 3204): built beside it under a temporary name, synced, renamed into place, and the
    // folder synced. A `connect` carrying ";pwd=secret" makes it a password file, encrypted from memory. A
    // password file's own connection is refused (it saves itself).
    Status saveNewDatabase(const Database& db, const QString& destination, const QString& connect = {});

    // 3024 missing file (naming where it was set aside, when the repair moved it), 3343 not one of our database files,
    // 3031 wrong or missing password, 3356 held exclusively by another connection (or, for `exclusive`, locked by
    // another one's write), 70 no permission. A password file is never held exclusively: its writes are serialised by a
    // lock file.
    Result<Database> openDatabase(const QString& path, const OpenOptions& options = {});
    Result<Database> openDatabase(const QString& path, bool exclusive, bool readOnly = false,
                                  const QString& connect = {});

    // A compacted copy of `source` at `destination`, which must not exist or be empty (else 3204). A password
    // file needs `sourceConnect`; its copy keeps the protection (in `destinationLocale`'s password when that
    // carries one, else the source's). `options` is accepted and ignored.
    Status compactDatabase(const QString& source, const QString& destination, const QString& destinationLocale = {},
                           int options = 0, const QString& sourceConnect = {});

    // Checks the file and, when it is damaged, salvages what can be read. A file that is not one of ours is
    // never touched (3343); a damaged file is never deleted, only moved aside. A password file is checked only
    // when `connect` carries its password, else it is left as it is.
    Result<RepairReport> repairDatabase(const QString& path, const QString& connect = {});
    // Moves a file that cannot be used as a database out of the way, with its journal, as the repair moves a
    // damaged one: to "<path>.corrupt-<time>", where whatever it holds stays. The new name.
    Result<QString> setAside(const QString& path);
    // The newest file set aside in place of the database at `path` by the repair or setAside; empty when none.
    [[nodiscard]] static QString newestSetAside(const QString& path);
    // The first `bytes` bytes of the file at `path` (fewer when it is shorter), read the engine's way: closing it
    // keeps every lock a connection of this process holds on the file, which a plain close() would drop. Empty when
    // it cannot be read.
    [[nodiscard]] QByteArray readFileHead(const QString& path, int bytes) const;

    // A consistent copy of a live database file, also while other connections use it: for backups, and to
    // write a rebuilt copy back over the file in use (3356 while another connection holds it). The
    // destination is replaced; a destination that exists and is not one of our files is refused (3343).
    // A password file is copied as it is, so the copy keeps its protection.
    Status copyDatabase(const QString& source, const QString& destination);
    // The same for a destination no connection has open (a backup): a complete copy is renamed over it, so it
    // needs no journal of what it replaces.
    Status copyDatabaseOverUnused(const QString& source, const QString& destination);

    // What lies at a path.
    [[nodiscard]] static FileKind fileKind(const QString& path);
    // The error that refuses a symbolic link at a database path, naming where it leads (3051).
    [[nodiscard]] static Error linkRefusedError(const QString& path, const char* source);
    // Whether what lies at a path was read and is no database of ours (or is no file at all). A file this user
    // cannot read (another's, or an error of the disk) is not: it is neither set aside nor replaced.
    [[nodiscard]] static bool holdsNoDatabase(const QString& path);

    // Files found damaged inside by a read or a write of this run (the engine's own report, their header being
    // whole): no connection opens one or writes into it, and none is copied over another file, until it is
    // repaired, set aside or replaced. Known by the file itself, so a new file at the path is not taken for it.
    void noteDamaged(const QString& path);
    [[nodiscard]] bool knownDamaged(const QString& path) const;
    void forgetDamaged(const QString& path);
    // Whether any file is known damaged: the writes of a healthy run ask no more than this.
    [[nodiscard]] bool anyKnownDamaged() const { return m_damagedCount.load(std::memory_order_relaxed) > 0; }
    // The error that refuses a known damaged file.
    [[nodiscard]] static Error damagedFileError(const QString& path, const char* source);

    // The engine's idle call; committed writes are always visible at once, so there is nothing to do.
    void idle(int flags = 0) { Q_UNUSED(flags); }

    // The errors of the last failed operation, in order: for a failure of the storage engine its own error
    // first, then the numbered one that was returned. Successful operations leave the list as it was.
    [[nodiscard]] QList<Error> errors() const;
    // Replaces the list; the layer calls it on every failure, tests to stage a list.
    void setErrors(QList<Error> errors);

    // How long an operation waits for another connection's lock before it fails with 3356 (default 3000 ms).
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }
    [[nodiscard]] int busyTimeout() const { return m_busyTimeoutMs; }

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

private:
    Engine() = default;
    Status copy(const QString& source, const QString& destination, bool destinationUnused);
    struct DamagedFile;
    [[nodiscard]] static std::optional<DamagedFile> damagedFileAt(const QString& path);

    mutable std::mutex m_mutex;
    QList<Error> m_errors;
    // A file by its place and by itself: neither a new file at the place (even one given the old one's inode) nor
    // the file moved elsewhere is it.
    struct DamagedFile
    {
        QString place;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 born = 0; // when the file was made, in nanoseconds; 0 where the file system does not keep it
        bool operator==(const DamagedFile&) const = default;
    };
    QList<DamagedFile> m_damaged;
    std::atomic<int> m_damagedCount{0};
    std::atomic<int> m_busyTimeoutMs{3000};
};

} // namespace dao
