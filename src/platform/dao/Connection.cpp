#include "platform/dao/Connection.h"

#include "platform/AppHomeFile.h"
#include "platform/LocalDisk.h"
#include "platform/dao/Catalogue.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Engine.h"
#include "platform/dao/ErrorMap.h"
#include "platform/dao/JetFunctions.h"
#include "platform/dao/RecordsetData.h"
#include "platform/dao/WipingAllocator.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao::detail {

namespace {

constexpr char kHeaderMagic[] = "SQLite format 3"; // followed by a zero byte
constexpr int kApplicationIdOffset = 68;
// The page cache of a file connection, in KiB: a household's largest table (ten years of diary) fits.
constexpr int kPageCacheKiB = 32 * 1024;
// The page cache while a single pass reads a table once: enough for the pages on its way down.
constexpr int kSinglePassCacheKiB = 1024;
// How much of a file on a local disk is mapped: more than a household's largest file.
constexpr qint64 kMappedBytes = qint64(256) * 1024 * 1024;

// Wipes a clear database image before its memory is given back.
void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

} // namespace

Result<std::unique_ptr<securefile::WriteLock>> takeWriteLock(const QString& path, const char* source)
{
    // Another program's save is waited for as the engine waits for a plain file; one held past that is refused.
    auto lock = std::make_unique<securefile::WriteLock>(path);
    if (lock->isHeld())
        return lock;
    if (lock->error() != EWOULDBLOCK)
        return layerError(Err::PermissionDenied, source, QFileInfo(path).fileName());
    return layerErrorText(Err::FileLocked, source, fileInUseText(path));
}

QString fileInUseText(const QString& path)
{
    return QStringLiteral("%1 is being saved by another program right now (another copy of Zeltoplan on this data "
                          "folder, or one that is stopped). Nothing was written: try again in a moment.")
        .arg(QFileInfo(path).fileName());
}

bool hasDatabaseHeader(const QByteArray& firstBytes)
{
    return firstBytes.size() >= 100 && std::memcmp(firstBytes.constData(), kHeaderMagic, 16) == 0;
}

bool hasOurHeader(const QByteArray& firstBytes)
{
    if (!hasDatabaseHeader(firstBytes))
        return false;
    const quint32 id = qFromBigEndian<quint32>(firstBytes.constData() + kApplicationIdOffset);
    return id == kApplicationId;
}

QString passwordOf(const QString& connect)
{
    static const QRegularExpression pwd(QStringLiteral("(?:^|;)\\s*pwd\\s*=([^;]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pwd.match(connect);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool createOwnerOnlyFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QByteArray readFileStart(const QString& path, qint64 bytes)
{
    // Not a plain open: its close would drop the locks another connection of the process holds on the file.
    return Engine::instance().readFileHead(path, static_cast<int>(bytes));
}

Connection::~Connection()
{
    (void)close();
}

Status Connection::checkOpen(const char* source) const
{
    if (!m_db)
        return layerError(Err::ObjectInvalid, source);
    return {};
}

Result<std::shared_ptr<Connection>> Connection::open(const QString& path, const OpenOptions& options)
{
    installWipingAllocator();
    const char* source = Source::Engine;
    const QString fileName = QFileInfo(path).fileName();
    const FileKind kind = Engine::fileKind(path);
    if (kind == FileKind::Missing)
        return layerError(Err::FileNotFound, source, path);
    if (kind == FileKind::Link)
        return Engine::linkRefusedError(path, source);
    if (kind == FileKind::Empty || kind == FileKind::Foreign)
        return layerError(Err::NotADatabase, source, fileName);
    if (!options.evenIfDamaged && Engine::instance().knownDamaged(path))
        return Engine::damagedFileError(path, source);

    std::shared_ptr<Connection> c(new Connection);
    c->m_path = path;
    c->m_readOnly = options.readOnly;
    if (kind == FileKind::Protected) {
        const QString password = passwordOf(options.connect);
        if (password.isEmpty())
            return layerError(Err::BadPassword, source);
        securefile::ReadResult read = securefile::read(path, password);
        if (read.error != 0) {
            wipe(read.plain);
            return layerError(read.error, source, read.error == Err::FileNotFound ? path : fileName);
        }
        // The identity of the content that was read, not of whatever lies there by now.
        c->m_stamp = read.stamp;
        c->m_password = password;
        c->m_protected = true;
        if (Status s = c->loadImage(std::move(read.plain), source); !s)
            return s.error();
        return c;
    }

    // The engine's own files beside it are never opened when they are no regular file (planted there): say which.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString beside = path + QLatin1String(suffix);
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(beside).constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return layerErrorText(Err::Generic, source,
                                  QStringLiteral("%1 cannot be opened: beside it, %2 is not a regular file (a pipe, a "
                                                 "device or a link), which is not opened for safety. Remove it or "
                                                 "move it away, then try again.")
                                      .arg(fileName, QFileInfo(beside).fileName()));
    }
    const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const QByteArray native = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(native.constData(), &c->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const Error e = storageError(c->m_db, rc, source);
        sqlite3_close_v2(c->m_db);
        c->m_db = nullptr;
        return e;
    }
    c->m_cache = std::make_unique<StatementCache>(c->m_db);
    c->m_catalogue = std::make_unique<Catalogue>(*c);
    if (Status s = c->configure(false, source); !s)
        return s.error();
    if (options.exclusive && !options.readOnly) {
        if (Status s = c->takeExclusiveLock(source); !s)
            return s.error();
        c->m_exclusive = true;
    }
    return c;
}

Result<std::shared_ptr<Connection>> Connection::create(const QString& path, const QString& password)
{
    installWipingAllocator();
    const char* source = Source::Engine;
    const FileKind kind = Engine::fileKind(path);
    if (kind == FileKind::Link)
        return Engine::linkRefusedError(path, source);
    if (kind != FileKind::Missing && kind != FileKind::Empty)
        return layerError(Err::DatabaseExists, source, QFileInfo(path).fileName());

    std::shared_ptr<Connection> c(new Connection);
    c->m_path = path;
    c->m_password = password;
    c->m_protected = !password.isEmpty();
    // No path: a plain database that stays in memory until the engine writes it out whole.
    const bool inMemory = c->m_protected || path.isEmpty();
    // An empty file at the path is what the first save replaces, not a change by another process.
    if (c->m_protected)
        c->m_stamp = securefile::stamp(path);
    const QByteArray native = inMemory ? QByteArray(":memory:") : QFile::encodeName(path);
    if (!inMemory && kind == FileKind::Missing && !createOwnerOnlyFile(path))
        return fileError(errno, source, path);
    const int rc = sqlite3_open_v2(native.constData(), &c->m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    const auto removeOurFile = [&] {
        if (!inMemory && kind == FileKind::Missing)
            QFile::remove(path);
    };
    if (rc != SQLITE_OK) {
        const Error e = storageError(c->m_db, rc, source);
        sqlite3_close_v2(c->m_db);
        c->m_db = nullptr;
        removeOurFile();
        return e;
    }
    c->m_cache = std::make_unique<StatementCache>(c->m_db);
    c->m_catalogue = std::make_unique<Catalogue>(*c);
    Status s = c->configure(inMemory, source, true);
    // A file being made is of no use until it is complete: it is written without a sync per statement and
    // synced once when it is closed. A crash meanwhile leaves a file that the start-up makes anew.
    if (s && !inMemory) {
        s = c->run(QStringLiteral("PRAGMA synchronous=OFF"), source);
        if (s)
            s = c->run(QStringLiteral("PRAGMA journal_mode=MEMORY"), source);
        c->m_syncOnClose = true;
    }
    if (s)
        s = c->run(QStringLiteral("PRAGMA application_id=%1").arg(qint32(kApplicationId)), source);
    // For a password file this write also saves the first encrypted image.
    if (s)
        s = c->write([&] { return c->m_catalogue->createTables(source); }, source);
    if (!s) {
        (void)c->close();
        removeOurFile();
        return s.error();
    }
    return c;
}

Result<std::shared_ptr<Connection>> Connection::openImage(const QByteArray& image, const char* source)
{
    std::shared_ptr<Connection> c(new Connection);
    if (Status s = c->loadImage(image, source); !s)
        return s.error();
    return c;
}

Status Connection::configure(bool inMemory, const char* source, bool creating)
{
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, Engine::instance().busyTimeout());
    // Double-quoted text is always a name, never a string literal.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (!registerJetFunctions(m_db))
        return layerError(Err::Generic, source, QStringLiteral("the SQL functions could not be registered"));
    if (Status s = run(QStringLiteral("PRAGMA foreign_keys=OFF"), source); !s)
        return s;
    // The clear image of a password file must not spill into temporary files (sorts, VACUUM's copy).
    if (inMemory)
        return run(QStringLiteral("PRAGMA temp_store=MEMORY"), source);
    // The data folder may be shared over a network, where a write-ahead log is unsafe.
    if (!m_readOnly) {
        if (Status s = run(QStringLiteral("PRAGMA journal_mode=DELETE"), source); !s)
            return s;
    }
    if (Status s = run(QStringLiteral("PRAGMA synchronous=FULL"), source); !s)
        return s;
    // A list read in the order of an index visits the table's pages out of order; with the default 2 MB
    // cache they were read from the file again and again. The cache grows only with the pages read.
    if (Status s = run(QStringLiteral("PRAGMA cache_size=-%1").arg(kPageCacheKiB), source); !s)
        return s;
    m_fileCache = true;
    // Only on a disk that stays, as a mapped file whose disk goes away ends the program where a read would have
    // failed.
    m_mappable = platform::onFixedLocalDisk(m_path);
    // Reads the header now, so a file held exclusively elsewhere fails here (3356) rather than later.
    Stmt st;
    int rc = prepare(QStringLiteral("PRAGMA application_id"), st);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW)
        return fail(rc, source);
    if (!creating && quint32(sqlite3_column_int(st.get(), 0)) != kApplicationId)
        return layerError(Err::NotADatabase, source, QFileInfo(m_path).fileName());
    return {};
}

Status Connection::takeExclusiveLock(const char* source)
{
    if (Status s = run(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"), source); !s)
        return s;
    // The lock is taken by the first write transaction and then held until the connection closes.
    if (Status s = run(QStringLiteral("BEGIN EXCLUSIVE"), source); !s)
        return s;
    return run(QStringLiteral("COMMIT"), source);
}

int Connection::prepare(const QString& sql, Stmt& out)
{
    if (!m_db)
        return SQLITE_MISUSE;
    return m_cache->prepare(sql, out);
}

Error Connection::fail(int code, const char* source) const
{
    Error error = storageError(m_db, code, source, m_readOnly, QFileInfo(m_path).fileName());
    if (error.number == Err::Corrupt || error.number == Err::NotADatabase)
        return damaged(std::move(error));
    return error;
}

Status Connection::refuseIfDamaged(const char* source) const
{
    if (!m_path.isEmpty() && Engine::instance().knownDamaged(m_path))
        return Engine::damagedFileError(m_path, source);
    return {};
}

Error Connection::damaged(Error error) const
{
    // The engine does not say which file of a connection with others attached failed: a check of each tells.
    QList<std::pair<QByteArray, QString>> files; // schema and path
    if (m_db) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto* schema = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                const auto* file = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                if (schema && file && *file && qstrcmp(schema, "temp") != 0)
                    files.append({QByteArray(schema), QString::fromUtf8(file)});
            }
        }
        sqlite3_finalize(st);
    }
    QStringList culprits;
    if (files.size() > 1) {
        for (const auto& [schema, file] : std::as_const(files)) {
            QByteArray check = "PRAGMA \"" + schema + "\".quick_check(1)";
            sqlite3_stmt* st = nullptr;
            int rc = sqlite3_prepare_v2(m_db, check.constData(), -1, &st, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_step(st);
            const bool whole =
                rc == SQLITE_ROW && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
            const bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
            sqlite3_finalize(st);
            if (!whole && !busy)
                culprits << file;
        }
    }
    if (culprits.isEmpty() && !m_path.isEmpty())
        culprits << m_path;
    if (culprits.isEmpty())
        return error;
    for (const QString& file : std::as_const(culprits))
        Engine::instance().noteDamaged(file);
    // In the words every later refusal of the file uses, so the user is told of it once; a header found unreadable
    // after the file opened is damage too.
    QList<Error> errors = Engine::instance().errors(); // the engine's own, then the numbered one
    error = Engine::damagedFileError(culprits.first(), error.source.toLatin1().constData());
    if (errors.isEmpty())
        errors = {error};
    else
        errors.last() = error;
    Engine::instance().setErrors(errors);
    return error;
}

Status Connection::run(const QString& sql, const char* source)
{
    Stmt st;
    int rc = prepare(sql, st);
    if (rc != SQLITE_OK)
        return fail(rc, source);
    if (!st)
        return {};
    do
        rc = sqlite3_step(st.get());
    while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE)
        return fail(rc, source);
    return {};
}

Status Connection::runOnce(const QString& sql, const char* source)
{
    if (Status s = checkOpen(source); !s)
        return s;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, source);
    return {};
}

void Connection::holdPageCacheSmall(bool hold)
{
    m_singlePasses += hold ? 1 : -1;
    // Only the outermost pass changes the size, on a file's connection (configure): the size it had before, which
    // its owner may have set to its own, comes back after.
    if (!m_fileCache || m_singlePasses != (hold ? 1 : 0) || !m_db)
        return;
    // The pages a pass read through the file's map go with the pass, as those of the cache do.
    if (!hold)
        unmapFile();
    if (hold) {
        m_heldCacheSize.reset();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA cache_size", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            m_heldCacheSize = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        if (!m_heldCacheSize)
            return;
    } else if (!m_heldCacheSize) {
        return;
    }
    const qint64 size = hold ? -qint64(kSinglePassCacheKiB) : *m_heldCacheSize;
    rawExec(QByteArray("PRAGMA cache_size=" + QByteArray::number(size)).constData());
}

void Connection::mapFile()
{
    // Each page read from the file is a system call, and a list read in an index's order reads its table's pages out
    // of order, a call a page: mapped, the file is read without them. Not for every connection: making a map and
    // taking it down costs more than the calls it saves on a read of a few pages or of a table once in order.
    if (!m_mappable || m_mappedBytes != 0 || !m_db)
        return;
    m_mappedBytes = kMappedBytes;
    rawExec(QByteArray("PRAGMA mmap_size=" + QByteArray::number(m_mappedBytes)).constData());
}

void Connection::unmapFile()
{
    // Until it is asked for again: a connection kept to tell whether the file changed holds no map meanwhile.
    if (m_mappedBytes == 0 || !m_db)
        return;
    m_mappedBytes = 0;
    rawExec("PRAGMA mmap_size=0");
}

void Connection::setTriggersOn(bool on) const
{
    if (m_db)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, on ? 1 : 0, nullptr);
}

void Connection::rawExec(const char* sql) const
{
    if (m_db)
        sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

quint64 Connection::nextSerial()
{
    static std::atomic<quint64> serials{0};
    return ++serials;
}

qint64 Connection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

Status Connection::writeWrapped(const std::function<Status()>& op, const char* source, bool singleStatement)
{
    if (Status s = checkOpen(source); !s)
        return s;
    if (m_readOnly)
        return layerError(Err::NotUpdatable, source);
    if (m_inWrite)
        return op();
    m_inWrite = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inWrite};

    if (m_depth > 0) {
        if (singleStatement)
            return op();
        if (Status s = run(QStringLiteral("SAVEPOINT dao_write"), source); !s)
            return s;
        const Status s = op();
        if (!s)
            rawExec("ROLLBACK TO dao_write");
        rawExec("RELEASE dao_write");
        if (!s)
            m_catalogue->invalidate();
        return s;
    }

    std::unique_ptr<securefile::WriteLock> lock;
    if (isProtected()) {
        Result<std::unique_ptr<securefile::WriteLock>> taken = takeWriteLock(m_path, source);
        if (!taken)
            return taken.error();
        lock = std::move(*taken);
        if (Status s = reloadIfChanged(source, false); !s)
            return s;
    } else if (singleStatement) {
        return op();
    }

    if (Status s = run(QStringLiteral("BEGIN IMMEDIATE"), source); !s)
        return s;
    if (const Status s = op(); !s) {
        rawExec("ROLLBACK");
        m_catalogue->invalidate();
        return s;
    }
    if (Status s = run(QStringLiteral("COMMIT"), source); !s) {
        rawExec("ROLLBACK");
        m_catalogue->invalidate();
        return s;
    }
    if (isProtected()) {
        if (Status s = saveImage(source); !s) {
            // What is on disk stays the truth: drop the change that could not be saved.
            (void)reloadIfChanged(source, true);
            return s;
        }
    }
    return {};
}

Status Connection::beginTrans()
{
    const char* source = Source::Database;
    if (Status s = checkOpen(source); !s)
        return s;
    if (!m_readOnly) {
        if (Status s = refuseIfDamaged(source); !s)
            return s;
    }
    if (m_depth > 0) {
        if (Status s = run(QStringLiteral("SAVEPOINT dao_t%1").arg(m_depth), source); !s)
            return s;
        ++m_depth;
        m_levelTicks.push_back(m_tick);
        return {};
    }
    if (isProtected() && !m_readOnly) {
        // Held to CommitTrans, so no other process writes the file in between.
        Result<std::unique_ptr<securefile::WriteLock>> taken = takeWriteLock(m_path, source);
        if (!taken)
            return taken.error();
        if (Status s = reloadIfChanged(source, false); !s)
            return s;
        m_transactionLock = std::move(*taken);
    }
    if (Status s = run(m_readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), source); !s) {
        m_transactionLock.reset();
        return s;
    }
    m_depth = 1;
    m_levelTicks.assign(1, m_tick);
    return {};
}

Status Connection::commitTrans()
{
    const char* source = Source::Database;
    if (Status s = checkOpen(source); !s)
        return s;
    if (m_depth == 0)
        return layerError(Err::NoTransaction, source);
    if (engineEndedTransaction())
        return layerError(Err::NoTransaction, source);
    if (m_depth > 1) {
        if (Status s = run(QStringLiteral("RELEASE dao_t%1").arg(m_depth - 1), source); !s)
            return s;
        --m_depth;
        m_levelTicks.pop_back();
        return {};
    }
    // A failed COMMIT (another reader holding on past the busy timeout) would leave the transaction open, and what
    // the caller wrote next would be held in it: reported done, never kept, or kept by a later commit after the
    // caller had undone its other half (the cards of an export). It is rolled back here.
    if (Status s = run(QStringLiteral("COMMIT"), source); !s) {
        (void)rollback();
        return s;
    }
    m_depth = 0;
    Status saved;
    if (isProtected() && !m_readOnly) {
        saved = saveImage(source);
        if (!saved)
            (void)reloadIfChanged(source, true);
    }
    finishTransaction();
    return saved;
}

Status Connection::rollback()
{
    const char* source = Source::Database;
    if (Status s = checkOpen(source); !s)
        return s;
    if (m_depth == 0)
        return layerError(Err::NoTransaction, source);
    m_catalogue->invalidate();
    if (engineEndedTransaction())
        return {};
    if (m_depth > 1) {
        const QString name = QStringLiteral("dao_t%1").arg(m_depth - 1);
        if (Status s = run(QStringLiteral("ROLLBACK TO ") + name, source); !s)
            return s;
        rawExec(QStringLiteral("RELEASE %1").arg(name).toUtf8().constData());
        --m_depth;
        undoAddedRows(m_levelTicks.back());
        m_levelTicks.pop_back();
        return {};
    }
    const Status s = run(QStringLiteral("ROLLBACK"), source);
    m_depth = 0;
    undoAddedRows(m_levelTicks.empty() ? m_tick : m_levelTicks.front());
    finishTransaction();
    return s;
}

bool Connection::engineEndedTransaction()
{
    // A full disk or a lack of memory part way through a statement makes the engine roll back the whole
    // transaction by itself: every level of it is gone, and the connection holds none any more.
    if (!m_db || !sqlite3_get_autocommit(m_db))
        return false;
    m_catalogue->invalidate();
    undoAddedRows(m_levelTicks.empty() ? m_tick : m_levelTicks.front());
    m_depth = 0;
    finishTransaction();
    return true;
}

void Connection::finishTransaction()
{
    m_transactionLock.reset();
    m_levelTicks.clear();
}

void Connection::undoAddedRows(quint64 levelTick)
{
    for (RecordsetData* data : m_watchers)
        dropRowsAddedAfter(*data, levelTick);
}

void Connection::watchAddedRows(RecordsetData* data)
{
    if (std::find(m_watchers.cbegin(), m_watchers.cend(), data) == m_watchers.cend())
        m_watchers.push_back(data);
}

void Connection::unwatchAddedRows(RecordsetData* data)
{
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), data), m_watchers.end());
}

Status Connection::refresh(const char* source)
{
    if (!isProtected() || m_depth > 0 || !m_db)
        return {};
    return reloadIfChanged(source, false);
}

Status Connection::reloadIfChanged(const char* source, bool force)
{
    if (m_path.isEmpty())
        return {};
    const std::optional<securefile::Stamp> now = securefile::stamp(m_path);
    // A file that vanished keeps what is in memory; the next save writes it anew.
    if (!now || (!force && now == m_stamp))
        return {};
    securefile::ReadResult read = securefile::read(m_path, m_password);
    if (read.error != 0) {
        wipe(read.plain);
        return layerError(read.error, source, QFileInfo(m_path).fileName());
    }
    const securefile::Stamp loaded = read.stamp;
    if (Status s = loadImage(std::move(read.plain), source); !s)
        return s;
    m_stamp = loaded;
    return {};
}

Status Connection::loadImage(QByteArray plain, const char* source)
{
    installWipingAllocator();
    if (!hasOurHeader(plain.left(100))) {
        wipe(plain);
        return layerError(Err::NotADatabase, source, QFileInfo(m_path).fileName());
    }
    sqlite3* fresh = nullptr;
    if (sqlite3_open_v2(":memory:", &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(fresh);
        wipe(plain);
        return layerError(Err::OutOfMemory, source);
    }
    const sqlite3_int64 size = plain.size();
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
    if (!buffer) {
        sqlite3_close_v2(fresh);
        wipe(plain);
        return layerError(Err::OutOfMemory, source);
    }
    std::memcpy(buffer, plain.constData(), static_cast<size_t>(size));
    wipe(plain);
    const int rc = sqlite3_deserialize(fresh, "main", buffer, size, size,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK) {
        const Error e = storageError(fresh, rc, source);
        sqlite3_close_v2(fresh);
        return e;
    }
    // Each image gets a connection of its own: swapping the image under a connection that has run
    // statements leaves stale schema objects behind (table-valued pragmas crashed on them).
    m_cache.reset();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = fresh;
    ++m_image;
    m_cache = std::make_unique<StatementCache>(m_db);
    if (m_catalogue)
        m_catalogue->invalidate();
    else
        m_catalogue = std::make_unique<Catalogue>(*this);
    return configure(true, source);
}

Result<QByteArray> Connection::serialize(const char* source) const
{
    if (Status s = checkOpen(source); !s)
        return s.error();
    sqlite3_int64 size = 0;
    unsigned char* data = sqlite3_serialize(m_db, "main", &size, 0);
    if (!data)
        return fail(SQLITE_NOMEM, source);
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    sodium_memzero(data, static_cast<size_t>(size));
    sqlite3_free(data);
    return bytes;
}

Status Connection::saveImage(const char* source)
{
    // Called under the write lock. A file replaced since it was loaded is never written over: its rows would
    // be lost.
    const std::optional<securefile::Stamp> onDisk = securefile::stamp(m_path);
    if (onDisk && onDisk != m_stamp)
        return layerError(Err::FileChanged, source, QFileInfo(m_path).fileName());
    sqlite3_int64 size = 0;
    unsigned char* data = sqlite3_serialize(m_db, "main", &size, 0);
    if (!data)
        return layerError(Err::OutOfMemory, source);
    // Encrypted straight from SQLite's copy; the clear image never reaches the disk.
    const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    securefile::Stamp written;
    const int error = securefile::write(m_path, m_password, view, &written);
    sodium_memzero(data, static_cast<size_t>(size));
    sqlite3_free(data);
    if (error != 0)
        return layerError(error, source, QFileInfo(m_path).fileName());
    m_stamp = written;
    return {};
}

Status Connection::close()
{
    if (!m_db)
        return {};
    if (m_depth > 0) {
        rawExec("ROLLBACK");
        m_depth = 0;
        undoAddedRows(m_levelTicks.empty() ? m_tick : m_levelTicks.front());
        finishTransaction();
    }
    // Recordsets stay readable after their database closed.
    for (RecordsetData* data : std::vector<RecordsetData*>(m_watchers))
        readAbsentRows(*data);
    m_cache.reset();
    const int rc = sqlite3_close_v2(m_db);
    m_db = nullptr;
    if (m_syncOnClose && rc == SQLITE_OK) {
        m_syncOnClose = false;
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fdatasync(fd) == 0;
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (!synced)
            return fileError(error, Source::Database, m_path);
    }
    if (!m_password.isEmpty()) {
        sodium_memzero(m_password.data(), static_cast<size_t>(m_password.size()) * sizeof(QChar));
        m_password.clear();
    }
    if (rc != SQLITE_OK)
        return storageErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)), Source::Database);
    return {};
}

} // namespace dao::detail
