/*
 * Creates, opens, saves, copies and compacts SQLite database files, plain or password-protected,
 * and remembers which files were found damaged. Nearly every operation first sorts its paths with
 * fileKind, refuses links and foreign files where they matter, and then picks a route: SQLite's
 * own backup or VACUUM for plain files, encrypted bytes or an in-memory image for protected ones.
 * Whole plain copies are built in a part file beside the target and renamed into place. The error
 * list and the list of damaged files are shared state of the single engine, guarded by one mutex.
 */
#include "platform/dao/Engine.h"

#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/dao/Connection.h"
#include "platform/dao/ErrorMap.h"
#include "platform/dao/JetFunctions.h"
#include "platform/dao/SecureFile.h"
#include "platform/dao/WipingAllocator.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

using namespace detail;

namespace {

const char* const kSource = Source::Engine;

// Reads the whole source into memory before it looks at the destination, then hands the bytes to
// one private-file write. If the destination is already a password container, `lock` lives until
// the function returns and so covers that write; a missing or plain destination takes no lock.
Status copyBytesAtomically(const QString& source, const QString& destination)
{
    QFile in;
    if (!platform::openAppHomeFile(source, in).ok())
        return fileError(EACCES, kSource, source);
    const QByteArray bytes = in.readAll();
    // A password file is replaced only under its lock, so a writer in another process does not interleave.
    std::unique_ptr<securefile::WriteLock> lock;
    if (securefile::isContainer(destination)) {
        Result<std::unique_ptr<securefile::WriteLock>> taken = takeWriteLock(destination, kSource);
        if (!taken)
            return taken.error();
        lock = std::move(*taken);
    }
    if (const int error = platform::writePrivateFileError(destination, bytes); error != 0)
        return layerError(error == ENOSPC || error == EDQUOT ? Err::DiskFull : Err::PermissionDenied, kSource,
                          QFileInfo(destination).fileName());
    return {};
}

// fsync of a file or folder: 0 or the errno.
int syncFile(const QString& path)
{
    // O_RDONLY is enough for fsync and is the only access mode a folder can be opened with.
    // O_NONBLOCK keeps the open from hanging should the path name a pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is saved before close, which could overwrite it.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// sqlite3_backup of a whole database from one open connection into another.
Status backup(sqlite3* from, sqlite3* to)
{
    // SQLite reports a failed init on the destination connection, so the error is read from `to`.
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        return storageError(to, sqlite3_errcode(to), kSource);
    int rc;
    // A step of -1 copies all remaining pages, so one pass normally ends with SQLITE_DONE. Any
    // other result than SQLITE_OK, a busy file included, also ends the loop and is judged after
    // the finish.
    do
        rc = sqlite3_backup_step(b, -1);
    while (rc == SQLITE_OK);
    // The finish is due after a failed step too, since it releases the backup object. The step's
    // own error is reported first, as it names the cause.
    const int finish = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        return storageErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)), kSource);
    if (finish != SQLITE_OK)
        return storageError(to, finish, kSource);
    return {};
}

// A complete copy of the database `from` at `destination`: built beside it and renamed over it, so no half-written
// file is ever there.
Status writeWholeFile(sqlite3* from, const QString& destination)
{
    // In the same folder as the destination, because a rename replaces a file in one step only
    // within one file system.
    const QString part = destination + QStringLiteral(".part");
    // A leftover from an interrupted copy would otherwise be in the way of the new part file.
    QFile::remove(part);
    if (!createOwnerOnlyFile(part))
        return fileError(errno, kSource, part);
    {
        // The scope ends the use of `to` before the part file is synced and renamed below.
        RawDb to;
        const QByteArray name = QFile::encodeName(part);
        const int rc = sqlite3_open_v2(name.constData(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            const Status s = storageError(to.db, rc, kSource);
            QFile::remove(part);
            return s;
        }
        // Nobody else sees the part file: it needs no journal and no sync until it is complete.
        sqlite3_exec(to.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        // On failure the connection is closed by hand, so that the part file is removed after its
        // handle is given up; the null then leaves `to` nothing to close a second time.
        if (Status s = backup(from, to.db); !s) {
            sqlite3_close_v2(to.db);
            to.db = nullptr;
            QFile::remove(part);
            return s;
        }
    }
    // The data must be on disk before the name changes. Renamed first, a power cut could leave the
    // destination's name on a file whose pages were not yet written.
    if (const int error = syncFile(part); error != 0) {
        QFile::remove(part);
        return fileError(error, kSource, destination);
    }
    // Replaces an existing destination in one step: a reader finds either the old file or the
    // complete new one. errno is kept before the removal, which may change it.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(destination).constData()) != 0) {
        const int error = errno;
        QFile::remove(part);
        return fileError(error, kSource, destination);
    }
    // The new name is kept once its folder is synced; a folder that refuses (some network shares) changes nothing.
    (void)syncFile(QFileInfo(destination).absolutePath());
    return {};
}

} // namespace

Engine& Engine::instance()
{
    // Stands before the engine's first construction and runs again on each call. SQLite accepts
    // another allocator only before it is initialised, so the order counts.
    installWipingAllocator();
    static Engine engine;
    return engine;
}

// Returns up to `bytes` bytes from the start of the file, or an empty array for an empty file or
// any failure. It goes through SQLite's file layer rather than a plain open and close: on POSIX
// systems, closing any descriptor of a file drops all the locks the process holds on it, including
// those of open SQLite connections, and SQLite's layer takes care of that.
QByteArray Engine::readFileHead(const QString& path, int bytes) const
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || bytes <= 0)
        return {};
    auto* file = static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile));
    if (!file)
        return {};
    // Zeroed so that pMethods is null if xOpen fails before setting it; the close below relies on
    // this.
    std::memset(file, 0, static_cast<size_t>(vfs->szOsFile));
    const QByteArray name = QFile::encodeName(path);
    int opened = 0;
    sqlite3_int64 size = 0;
    QByteArray head;
    int rc = vfs->xOpen(vfs, name.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_NOFOLLOW,
                        &opened);
    if (rc == SQLITE_OK)
        rc = file->pMethods->xFileSize(file, &size);
    if (rc == SQLITE_OK && size > 0) {
        // Cut to the file's size because xRead reports a short read as an error. With `bytes` 100
        // and a file of 60, exactly 60 are asked for and returned.
        head.resize(static_cast<qsizetype>(std::min<sqlite3_int64>(size, bytes)));
        rc = file->pMethods->xRead(file, head.data(), static_cast<int>(head.size()), 0);
    }
    // SQLite's rule is that xClose is due whenever xOpen has set pMethods, even if xOpen itself
    // failed, so the test is on the pointer and not on `rc`.
    if (file->pMethods)
        file->pMethods->xClose(file);
    sqlite3_free(file);
    return rc == SQLITE_OK ? head : QByteArray();
}

QList<Error> Engine::errors() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so a later setErrors does not change what the caller
    // holds.
    return m_errors;
}

void Engine::setErrors(QList<Error> errors)
{
    const std::lock_guard lock(m_mutex);
    m_errors = std::move(errors);
}

namespace {

// Whether the engine finds nothing wrong in a quick look at every page; a file busy elsewhere counts as whole.
bool passesQuickCheck(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    // The argument 1 stops the check at the first problem. A whole database gives a single row
    // reading "ok"; a damaged one gives a description or an error code.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    // The mask reduces an extended result code to its primary one: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY. The text belongs to the statement, so it is compared
    // before the finalize.
    const bool whole =
        (rc == SQLITE_ROW && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0) ||
        (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    sqlite3_finalize(st);
    return whole;
}

} // namespace

// Builds the identity by which a damaged file is remembered: canonical path, device, inode and
// birth time. A repaired or restored file renamed into the same path has another inode and so does
// not match the old entry. Returns nothing for an empty path or one that statx cannot read.
std::optional<Engine::DamagedFile> Engine::damagedFileAt(const QString& path)
{
    // The keyword `struct` is needed because the function statx has the same name as the type.
    struct statx info
    {
    };
    if (path.isEmpty() ||
        ::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    // Birth time in nanoseconds: 2 s and 5 ns give 2000000005. It tells a new file from an old one
    // whose inode number was reused. Where the file system does not report it, 0 stands in and the
    // other parts decide.
    const qint64 born =
        (info.stx_mask & STATX_BTIME) ? qint64(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec : 0;
    // Major and minor device numbers share one value, the major in the upper 32 bits.
    return DamagedFile{QFileInfo(path).canonicalFilePath(), (quint64(info.stx_dev_major) << 32) | info.stx_dev_minor,
                       quint64(info.stx_ino), born};
}

void Engine::noteDamaged(const QString& path)
{
    // The file is examined before the mutex is taken, so slow storage does not hold up other
    // threads. A file that is gone is not noted.
    const std::optional<DamagedFile> file = damagedFileAt(path);
    if (!file)
        return;
    const std::lock_guard lock(m_mutex);
    if (!m_damaged.contains(*file))
        m_damaged.append(*file);
    // Stored while the mutex is still held, so the count follows the list's changes in order.
    // Relaxed ordering is enough, as the list itself is read under the mutex.
    m_damagedCount.store(int(m_damaged.size()), std::memory_order_relaxed);
}

bool Engine::knownDamaged(const QString& path) const
{
    // Skips the statx call and the lock when no damaged file is known.
    if (!anyKnownDamaged())
        return false;
    const std::optional<DamagedFile> file = damagedFileAt(path);
    if (!file)
        return false;
    const std::lock_guard lock(m_mutex);
    return m_damaged.contains(*file);
}

// Needed after a damaged file was overwritten in place, as copy does through the backup: its inode
// and birth time stay, so the entry would go on matching the now whole file.
void Engine::forgetDamaged(const QString& path)
{
    if (!anyKnownDamaged())
        return;
    const std::optional<DamagedFile> file = damagedFileAt(path);
    if (!file)
        return;
    const std::lock_guard lock(m_mutex);
    m_damaged.removeAll(*file);
    m_damagedCount.store(int(m_damaged.size()), std::memory_order_relaxed);
}

Error Engine::damagedFileError(const QString& path, const char* source)
{
    // Only builds the error and notes nothing. The message takes the bare file name, while `file`
    // carries the full path.
    Error error = layerError(Err::Corrupt, source, QFileInfo(path).fileName());
    error.file = path;
    error.description += QStringLiteral(" Nothing is read from it or saved into it until it is repaired or its backup "
                                        "restored.");
    return error;
}

// Sorts a path by the first test that fits, so the order matters: link, missing, not a regular
// file, empty, plain header, container. A folder is Foreign, and so is a file whose start matches
// neither format.
FileKind Engine::fileKind(const QString& path)
{
    const QFileInfo info(path);
    // Before anything that follows it: where a link leads is not the file the settings name.
    if (info.isSymLink())
        return FileKind::Link;
    if (!info.exists())
        return FileKind::Missing;
    if (!info.isFile())
        return FileKind::Foreign;
    // Told apart from Foreign because callers accept an empty file as a place to write a new
    // database.
    if (info.size() == 0)
        return FileKind::Empty;
    if (hasOurHeader(readFileStart(path)))
        return FileKind::Plain;
    if (securefile::isContainer(path))
        return FileKind::Protected;
    return FileKind::Foreign;
}

Error Engine::linkRefusedError(const QString& path, const char* source)
{
    const QFileInfo link(path);
    const QString target = link.symLinkTarget();
    // The two-argument arg() fills both places in one pass, so a file name that itself contains
    // "%2" is left as it is.
    Error error = layerErrorText(
        Err::LinkRefused, source,
        QStringLiteral("The file '%1' is a link to %2. For safety the program does not follow links to its data files.")
            .arg(link.fileName(),
                 target.isEmpty() ? QStringLiteral("a file elsewhere") : QStringLiteral("'%1'").arg(target)));
    error.file = path;
    return error;
}

bool Engine::holdsNoDatabase(const QString& path)
{
    // True for something that is not a regular file, or for a file whose start could be read and
    // matches no known format. A file that yields no bytes gives false, since an unreadable file
    // may still be a database.
    if (fileKind(path) != FileKind::Foreign)
        return false;
    return !QFileInfo(path).isFile() || !readFileStart(path).isEmpty();
}

Result<Database> Engine::createDatabase(const QString& path, const QString& locale, int options)
{
    Q_UNUSED(options);
    // `locale` is the carrier of the password; `options` has no effect.
    Result<std::shared_ptr<Connection>> c = Connection::create(path, passwordOf(locale));
    if (!c)
        return c.error();
    return Database(std::move(*c));
}

Result<Database> Engine::createDatabaseInMemory()
{
    Result<std::shared_ptr<Connection>> c = Connection::create(QString(), QString());
    if (!c)
        return c.error();
    return Database(std::move(*c));
}

// Writes an open, unprotected database to a destination that is missing or empty. With no password
// in `connect` it takes the part-file route; with one it encrypts a serialized image. An open
// transaction is refused, as its changes may yet be rolled back.
Status Engine::saveNewDatabase(const Database& db, const QString& destination, const QString& connect)
{
    const std::shared_ptr<Connection>& c = db.m_connection;
    if (!c || !c->isOpen())
        return layerError(Err::ObjectInvalid, kSource);
    if (c->isProtected() || c->depth() > 0)
        return layerError(Err::InvalidOperation, kSource);
    const FileKind target = fileKind(destination);
    if (target != FileKind::Missing && target != FileKind::Empty)
        return layerError(Err::DatabaseExists, kSource, QFileInfo(destination).fileName());
    const QString password = passwordOf(connect);
    if (password.isEmpty())
        return writeWholeFile(c->db(), destination);
    // Encrypted straight from the engine's copy of the image; the clear image never reaches the disk.
    sqlite3_int64 size = 0;
    // With flags 0 SQLite returns a separate copy that the caller must release with sqlite3_free.
    unsigned char* data = sqlite3_serialize(c->db(), "main", &size, 0);
    if (!data)
        return layerError(Err::OutOfMemory, kSource);
    // Wraps the buffer without copying it, so `view` must not be used once `data` is freed.
    const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const int error = securefile::write(destination, password, view);
    // Wiped before the result is looked at, so the clear bytes go on failure as well as on
    // success.
    sodium_memzero(data, static_cast<size_t>(size));
    sqlite3_free(data);
    if (error != 0)
        return layerError(error, kSource, QFileInfo(destination).fileName());
    return {};
}

Result<Database> Engine::openDatabase(const QString& path, const OpenOptions& options)
{
    Result<std::shared_ptr<Connection>> c = Connection::open(path, options);
    if (!c && c.number() == Err::FileNotFound) {
        // A file the repair set aside, and that the user never had made anew, is not merely missing.
        if (const QString aside = newestSetAside(path); !aside.isEmpty()) {
            Error error = c.error();
            // For a path ending in "Accounts.db" the message speaks of "The accounts file". The
            // error number stays FileNotFound; only the description changes.
            error.description = QStringLiteral("The %1 file was damaged and set aside as %2.")
                                    .arg(QFileInfo(path).completeBaseName().toLower(), aside);
            return error;
        }
    }
    if (!c)
        return c.error();
    return Database(std::move(*c));
}

Result<Database> Engine::openDatabase(const QString& path, bool exclusive, bool readOnly, const QString& connect)
{
    return openDatabase(path, OpenOptions{exclusive, readOnly, connect});
}

// Writes a compacted copy of `source` to a destination that is missing or empty; the source stays
// where it is. Without a password SQLite writes the copy straight to the file; with one the work
// is done on an image in memory and the result encrypted.
Status Engine::compactDatabase(const QString& source, const QString& destination, const QString& destinationLocale,
                               int options, const QString& sourceConnect)
{
    Q_UNUSED(options);
    const FileKind target = fileKind(destination);
    if (target != FileKind::Missing && target != FileKind::Empty)
        return layerError(Err::DatabaseExists, kSource, QFileInfo(destination).fileName());
    const FileKind kind = fileKind(source);
    if (kind == FileKind::Missing)
        return layerError(Err::FileNotFound, kSource, source);
    if (kind == FileKind::Link)
        return linkRefusedError(source, kSource);
    if (kind != FileKind::Plain && kind != FileKind::Protected)
        return layerError(Err::NotADatabase, kSource, QFileInfo(source).fileName());

    // The destination's own password wins. Failing that, a protected source passes its password
    // on, so compacting does not silently drop the protection. A plain source with a password in
    // `destinationLocale` comes out protected.
    QString password = passwordOf(destinationLocale);
    if (password.isEmpty() && kind == FileKind::Protected)
        password = passwordOf(sourceConnect);

    // A plain source is opened read-only, a protected one is not.
    Result<std::shared_ptr<Connection>> src =
        Connection::open(source, OpenOptions{false, kind == FileKind::Plain, sourceConnect});
    if (!src)
        return src.error();
    Connection& c = **src;

    if (password.isEmpty()) {
        // VACUUM INTO accepts an existing file only if it is empty, so the file can be made
        // beforehand with the owner's permissions.
        if (target == FileKind::Missing && !createOwnerOnlyFile(destination))
            return fileError(errno, kSource, destination);
        Stmt st;
        int rc = c.prepare(QStringLiteral("VACUUM INTO ?"), st);
        if (rc == SQLITE_OK) {
            const QByteArray name = QFile::encodeName(destination);
            // SQLITE_TRANSIENT makes SQLite copy the name, which is gone by the time the statement
            // runs.
            rc = sqlite3_bind_text(st.get(), 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st.get());
        if (rc == SQLITE_DONE)
            return {};
        // The error is taken before the removal. Only a file made here is removed; an empty one
        // that was there before is left to its owner.
        const Error e = c.fail(rc, kSource);
        if (target == FileKind::Missing)
            QFile::remove(destination);
        return e;
    }
    // A password file is compacted in memory: no clear copy is ever written to disk.
    Result<QByteArray> image = c.serialize(kSource);
    if (!image)
        return image.error();
    Result<std::shared_ptr<Connection>> work = Connection::openImage(*image, kSource);
    // Wiped as soon as the image has been opened, and before the result is checked, so both
    // outcomes clear it.
    sodium_memzero(image->data(), static_cast<std::size_t>(image->size()));
    if (!work)
        return work.error();
    if (Status s = (*work)->run(QStringLiteral("VACUUM"), kSource); !s)
        return s;
    Result<QByteArray> compacted = (*work)->serialize(kSource);
    if (!compacted)
        return compacted.error();
    const int error = securefile::write(destination, password, *compacted);
    sodium_memzero(compacted->data(), static_cast<std::size_t>(compacted->size()));
    if (error != 0)
        return layerError(error, kSource, QFileInfo(destination).fileName());
    return {};
}

Status Engine::copyDatabase(const QString& source, const QString& destination)
{
    return copy(source, destination, false);
}

Status Engine::copyDatabaseOverUnused(const QString& source, const QString& destination)
{
    return copy(source, destination, true);
}

// Refuses unsuitable files first, then takes one of three routes: a protected source as raw bytes,
// a plain one into a live plain destination through SQLite's backup, or a plain one into a whole
// new file renamed into place. `destinationUnused` is the caller's word that no connection has the
// destination open.
Status Engine::copy(const QString& source, const QString& destination, bool destinationUnused)
{
    // A damaged file copied over a backup would leave no whole copy anywhere.
    if (knownDamaged(source))
        return damagedFileError(source, kSource);
    const FileKind kind = fileKind(source);
    if (kind == FileKind::Missing)
        return layerError(Err::FileNotFound, kSource, source);
    if (kind == FileKind::Link)
        return linkRefusedError(source, kSource);
    if (kind != FileKind::Plain && kind != FileKind::Protected)
        return layerError(Err::NotADatabase, kSource, QFileInfo(source).fileName());
    const FileKind target = fileKind(destination);
    // Neither written through nor replaced by a file: the link is the user's.
    if (target == FileKind::Link)
        return linkRefusedError(destination, kSource);
    if (target == FileKind::Foreign)
        return layerError(Err::NotADatabase, kSource, QFileInfo(destination).fileName());

    // A password file is copied as its encrypted bytes, which keeps the protection and needs no password.
    if (kind == FileKind::Protected)
        return copyBytesAtomically(source, destination);

    RawDb from;
    const QByteArray sourceName = QFile::encodeName(source);
    int rc = sqlite3_open_v2(sourceName.constData(), &from.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        return storageError(from.db, rc, kSource);
    sqlite3_busy_timeout(from.db, busyTimeout());
    // A backup is replaced only by a whole file: the copy takes the pages as they are, damaged or not.
    // An index on one of our SQL functions is read with them.
    (void)registerJetFunctions(from.db);
    // This route replaces the destination outright, so a damaged source is caught here, noted for
    // later calls, and the destination left untouched. A source that is merely busy passes.
    if (destinationUnused && !passesQuickCheck(from.db)) {
        noteDamaged(source);
        return damagedFileError(source, kSource);
    }

    // A rename would not reach connections that already have the destination open: they would go
    // on using the old file under its old inode.
    if (target == FileKind::Plain && !destinationUnused) {
        // Into the live file through the engine's locking: other connections see a consistent file.
        RawDb to;
        const QByteArray name = QFile::encodeName(destination);
        rc = sqlite3_open_v2(name.constData(), &to.db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            return storageError(to.db, rc, kSource);
        sqlite3_busy_timeout(to.db, busyTimeout());
        const Status copied = backup(from.db, to.db);
        // The file holds the whole copy now, whatever was damaged in it before.
        if (copied)
            forgetDamaged(destination);
        return copied;
    }

    // Reached for a missing, empty or protected destination, and for a plain one declared unused.
    return writeWholeFile(from.db, destination);
}

} // namespace dao
