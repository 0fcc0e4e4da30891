#pragma once

#include "platform/dao/Engine.h"
#include "platform/dao/Error.h"
#include "platform/dao/SecureFile.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/StatementCache.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

struct sqlite3;

namespace dao::detail {

class Catalogue;
struct RecordsetData;

// Marks a file as one of ours (PRAGMA application_id).
inline constexpr quint32 kApplicationId = 0x5A454C54; // "ZELT"

// True when the first bytes of a file or image are a database header carrying our application id.
[[nodiscard]] bool hasOurHeader(const QByteArray& firstBytes);
// True when the first bytes are a database header of any application.
[[nodiscard]] bool hasDatabaseHeader(const QByteArray& firstBytes);
// The password of a connect text (";pwd=secret", key in any case); empty when there is none.
[[nodiscard]] QString passwordOf(const QString& connect);

// One open connection to a database file, shared by the Database and the recordsets opened from it.
// A password file lives in memory: read and decrypted on open, encrypted and written back after every committed
// change, under the file's write lock, and read again first when another process replaced it.
class Connection
{
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static Result<std::shared_ptr<Connection>> open(const QString& path, const OpenOptions& options);
    // A new database at a path with no file or an empty file; a password makes it a password file. No path makes
    // a plain database held in memory only.
    static Result<std::shared_ptr<Connection>> create(const QString& path, const QString& password);
    // A database image held in memory only, never saved (compaction and repair of password files).
    static Result<std::shared_ptr<Connection>> openImage(const QByteArray& image, const char* source);

    [[nodiscard]] sqlite3* db() const { return m_db; }
    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] bool readOnly() const { return m_readOnly; }
    [[nodiscard]] bool exclusive() const { return m_exclusive; }
    [[nodiscard]] bool isProtected() const { return m_protected; }
    [[nodiscard]] const QString& password() const { return m_password; }

    // 3420 when closed.
    [[nodiscard]] Status checkOpen(const char* source) const;

    // A cached statement; SQLite's result code.
    [[nodiscard]] int prepare(const QString& sql, Stmt& out);
    // Records the connection's last failure as the engine's error and returns the numbered error. One that says a
    // file is damaged names the file it came from and notes it (Engine::noteDamaged).
    [[nodiscard]] Error fail(int code, const char* source) const;
    // 3049 when the file is known damaged: nothing is written into it.
    [[nodiscard]] Status refuseIfDamaged(const char* source) const;
    // Runs a statement without parameters or rows (kept in the statement cache).
    Status run(const QString& sql, const char* source);
    // Runs one or more statements once, without caching them (DDL).
    Status runOnce(const QString& sql, const char* source);

    // Runs `op` as one atomic change: in its own transaction, or in a savepoint of the caller's.
    // `singleStatement` lets a plain file rely on the statement's own atomicity.
    template <typename Op> Status write(Op&& op, const char* source, bool singleStatement = false)
    {
        if (Engine::instance().anyKnownDamaged()) {
            if (Status s = refuseIfDamaged(source); !s)
                return s;
        }
        // One statement on a plain file, or inside a transaction, is atomic by itself: the common path of a
        // loop of inserts takes no detour.
        if (singleStatement && m_db && !m_readOnly && !m_inWrite && (m_depth > 0 || !m_protected))
            return op();
        return writeWrapped(std::function<Status()>(std::forward<Op>(op)), source, singleStatement);
    }

    Status beginTrans();
    Status commitTrans();
    Status rollback();
    [[nodiscard]] int depth() const { return m_depth; }

    // Rows a recordset added and keeps by row id only (RecordsetData::addsByRowId). A tick taken at each add
    // orders the adds against the transactions, so a rollback tells the recordset which of its rows it undid;
    // before the connection closes, the recordset reads the rest while it still can.
    [[nodiscard]] quint64 nextTick() { return ++m_tick; }
    void watchAddedRows(RecordsetData* data);
    void unwatchAddedRows(RecordsetData* data);

    // Holds the page cache small while a single pass reads many rows once (true), and gives it its size back
    // after (false): a cache the size of the table would only take fresh memory for pages read once. Passes nest.
    void holdPageCacheSmall(bool hold);
    // Reads the file through a map from now on, on a disk that stays (configure).
    void mapFile();
    // Lets go of the pages read through the file's map, as a cache released lets go of its own.
    void unmapFile();
    // Whether the file's triggers fire on this connection's writes; statements made before are made again.
    void setTriggersOn(bool on) const;

    // A password file replaced on disk by another process is read again (outside transactions).
    Status refresh(const char* source);

    // The whole database as bytes (for copies of password files and in-memory compaction).
    [[nodiscard]] Result<QByteArray> serialize(const char* source) const;

    [[nodiscard]] Catalogue& catalogue() { return *m_catalogue; }
    [[nodiscard]] StatementKind statementKind(const QString& sql) { return m_kinds.of(sql); }

    [[nodiscard]] int queryTimeout() const { return m_queryTimeout; }
    void setQueryTimeout(int seconds) { m_queryTimeout = seconds; }
    [[nodiscard]] int recordsAffected() const { return m_recordsAffected; }
    void setRecordsAffected(int n) { m_recordsAffected = n; }
    [[nodiscard]] qint64 lastInsertRowId() const;

    // Tells this connection from every other one of the run, and each image a password file was read into from
    // the ones before.
    [[nodiscard]] quint64 serial() const { return m_serial; }
    [[nodiscard]] quint64 image() const { return m_image; }

    Status close();

private:
    Connection() = default;
    static quint64 nextSerial();

    Status writeWrapped(const std::function<Status()>& op, const char* source, bool singleStatement);
    [[nodiscard]] Error damaged(Error error) const;
    Status configure(bool inMemory, const char* source, bool creating = false);
    Status takeExclusiveLock(const char* source);
    Status loadImage(QByteArray plain, const char* source);
    Status saveImage(const char* source);
    Status reloadIfChanged(const char* source, bool force);
    void rawExec(const char* sql) const;
    void finishTransaction();      // after the outermost commit or rollback
    bool engineEndedTransaction(); // the transaction the engine rolled back itself, let go of
    void undoAddedRows(quint64 levelTick);

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    bool m_exclusive = false;
    bool m_inWrite = false;
    bool m_protected = false;
    bool m_syncOnClose = false; // a new file, written without syncs until it is closed
    bool m_fileCache = false;   // the page cache has the size of a file's connection
    bool m_mappable = false;    // the file lies on a disk that stays, so it may be read through a map
    qint64 m_mappedBytes = 0;   // how much of the file is read through a map (none until asked, or off a local disk)
    int m_singlePasses = 0;
    std::optional<qint64> m_heldCacheSize; // the page cache's size before the outermost single pass
    int m_depth = 0;
    int m_queryTimeout = 0;
    int m_recordsAffected = 0;
    QString m_password;
    std::optional<securefile::Stamp> m_stamp;
    std::unique_ptr<securefile::WriteLock> m_transactionLock;
    std::unique_ptr<StatementCache> m_cache;
    std::unique_ptr<Catalogue> m_catalogue;
    StatementKinds m_kinds;
    quint64 m_tick = 0;
    quint64 m_serial = nextSerial();
    quint64 m_image = 0;
    std::vector<quint64> m_levelTicks; // the tick at which each open transaction level began
    std::vector<RecordsetData*> m_watchers;
};

// The write lock of a password file, by a short try (3356 with words for the user when another program holds it,
// or another connection of this process).
[[nodiscard]] Result<std::unique_ptr<securefile::WriteLock>> takeWriteLock(const QString& path, const char* source);
// What the user is told when another program holds the write lock of the encrypted file at `path`.
[[nodiscard]] QString fileInUseText(const QString& path);

// A bare engine connection of a copy or a check, closed on every path.
struct RawDb
{
    sqlite3* db = nullptr;
    RawDb() = default;
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    ~RawDb() { sqlite3_close_v2(db); }
};

// Creates an empty file open to its owner only, for the engine to make a database in (it would make one that
// everybody can read). False when something is at the path already or it cannot be created.
[[nodiscard]] bool createOwnerOnlyFile(const QString& path);

// Reads the first bytes of a file; empty when it cannot be read.
[[nodiscard]] QByteArray readFileStart(const QString& path, qint64 bytes = 100);

} // namespace dao::detail
