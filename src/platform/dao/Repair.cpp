#include "platform/dao/Connection.h"
#include "platform/dao/Engine.h"
#include "platform/dao/ErrorMap.h"
#include "platform/dao/JetFunctions.h"
#include "platform/dao/SecureFile.h"
#include "platform/dao/TableSql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <limits>
#include <sodium.h>
#include <sqlite3.h>

// Repair: check a file and, when it is damaged, copy what can still be read into a new file. The damaged
// file is never deleted; it is moved aside so whatever it holds stays available.
namespace dao {

using namespace detail;

namespace {

const char* const kSource = Source::Engine;

enum class Check { Ok, Damaged, Busy };

Check integrity(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    bool ok = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        ok = rc == SQLITE_ROW &&
             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == QLatin1String("ok");
    }
    sqlite3_finalize(st);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return Check::Busy;
    return ok ? Check::Ok : Check::Damaged;
}

QString text(sqlite3_stmt* st, int col)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return t ? QString::fromUtf8(t) : QString();
}

bool exec(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Whether a seek to the first row from `rowid` on reads: it descends to the page that would hold `rowid`, which a
// damaged page stops. The row found, or none past the table's end.
enum class Seek { Row, End, Damaged };
Seek seekFrom(sqlite3* db, const QString& table, sqlite3_int64 rowid, sqlite3_int64& found)
{
    sqlite3_stmt* st = nullptr;
    const QString sql =
        QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1").arg(quoteName(table));
    Seek seek = Seek::Damaged;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(st, 1, rowid);
        const int rc = sqlite3_step(st);
        // A row before the one sought is a page whose cells are out of order: damage too.
        if (rc == SQLITE_ROW && sqlite3_column_int64(st, 0) >= rowid) {
            found = sqlite3_column_int64(st, 0);
            seek = Seek::Row;
        } else if (rc == SQLITE_DONE) {
            seek = Seek::End;
        }
    }
    sqlite3_finalize(st);
    return seek;
}

// The first readable row after `last`, past a damaged page: farther and farther ahead until a seek reads, then back
// to the first row a seek can reach, so no readable row after the damage is skipped. False past the table's end (or
// when nothing after `last` can be reached).
bool nextReadableRow(sqlite3* db, const QString& table, sqlite3_int64 last, sqlite3_int64& next)
{
    constexpr sqlite3_int64 kFarthest = sqlite3_int64(1) << 62;
    sqlite3_int64 failing = last; // a seek from here fails (or reads nothing new)
    sqlite3_int64 gap = 1;
    sqlite3_int64 found = 0;
    for (;;) {
        if (last > kFarthest - gap)
            return false;
        const Seek seek = seekFrom(db, table, last + gap, found);
        if (seek == Seek::End)
            return false;
        if (seek == Seek::Row)
            break;
        failing = last + gap;
        if (gap == kFarthest) // doubled once more it would overflow
            return false;
        gap *= 2;
    }
    // A seek from `failing` fails and one from `reading` reads: the first row a seek reaches lies between.
    sqlite3_int64 reading = last + gap;
    next = found;
    while (reading - failing > 1) {
        const sqlite3_int64 middle = failing + (reading - failing) / 2;
        sqlite3_int64 at = 0;
        if (seekFrom(db, table, middle, at) == Seek::Row) {
            reading = middle;
            next = at;
        } else {
            failing = middle;
        }
    }
    return true;
}

// Copies the rows of one table in the order of their row ids; past rows that cannot be read (a damaged page) the
// copy goes on at the next row that can be. False when some rows were lost.
bool copyRows(sqlite3* from, sqlite3* to, const QString& table)
{
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(from,
                           QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid >= ? ORDER BY rowid")
                               .arg(quoteName(table))
                               .toUtf8()
                               .constData(),
                           -1, &read, nullptr) != SQLITE_OK) {
        sqlite3_finalize(read);
        return false;
    }
    const int columns = sqlite3_column_count(read) - 1;
    QString marks = QStringLiteral("?");
    marks += QStringLiteral(",?").repeated(std::max(columns - 1, 0));
    sqlite3_stmt* write = nullptr;
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoteName(table), marks);
    if (sqlite3_prepare_v2(to, insert.toUtf8().constData(), -1, &write, nullptr) != SQLITE_OK) {
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        return false;
    }
    bool whole = true;
    constexpr sqlite3_int64 kFirst = std::numeric_limits<sqlite3_int64>::min();
    sqlite3_int64 resumeAt = kFirst;
    for (;;) {
        sqlite3_reset(read);
        sqlite3_bind_int64(read, 1, resumeAt);
        bool readAny = false;
        sqlite3_int64 last = 0; // the highest row id read in this pass
        int rc;
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            last = readAny ? std::max(last, sqlite3_column_int64(read, 0)) : sqlite3_column_int64(read, 0);
            readAny = true;
            for (int c = 0; c < columns; ++c)
                sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c + 1));
            if (sqlite3_step(write) != SQLITE_DONE)
                whole = false;
            sqlite3_reset(write);
        }
        if (rc == SQLITE_DONE)
            break;
        whole = false;
        // After the last row read; a row found but not read is passed over, so each try gets further (cells out of
        // order cannot take it back).
        const sqlite3_int64 passed = resumeAt == kFirst ? 0 : resumeAt;
        const sqlite3_int64 after = readAny ? std::max(last, passed) : passed;
        if (!nextReadableRow(from, table, after, resumeAt) || resumeAt <= after)
            break;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    return whole;
}

struct Salvage
{
    bool readable = false; // the schema and at least one table could be read
    QStringList damaged;
};

// Everything readable of `from` into the empty database `to`: tables, then rows, counters and indexes.
Salvage salvage(sqlite3* from, sqlite3* to)
{
    Salvage result;
    struct Object
    {
        QString type, name, sql;
    };
    QList<Object> objects;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(from, "SELECT type, name, sql FROM sqlite_schema", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return result;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        objects.append({text(st, 0), text(st, 1), text(st, 2)});
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return result;

    exec(to, QStringLiteral("PRAGMA application_id=%1").arg(qint32(kApplicationId)));
    exec(to, QStringLiteral("BEGIN"));
    QStringList tables;
    for (const Object& o : objects) {
        if (o.type == QLatin1String("table") && !o.name.startsWith(QLatin1String("sqlite_")) && exec(to, o.sql))
            tables << o.name;
    }
    int readTables = 0;
    for (const QString& table : tables) {
        if (copyRows(from, to, table))
            ++readTables;
        else
            result.damaged << table;
    }
    // Counters go on from where they were, not from the largest row that survived.
    exec(to, QStringLiteral("DELETE FROM sqlite_sequence"));
    sqlite3_stmt* seq = nullptr;
    if (sqlite3_prepare_v2(from, "SELECT name, seq FROM sqlite_sequence", -1, &seq, nullptr) == SQLITE_OK) {
        while (sqlite3_step(seq) == SQLITE_ROW) {
            sqlite3_stmt* put = nullptr;
            if (sqlite3_prepare_v2(to, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)", -1, &put, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_value(put, 1, sqlite3_column_value(seq, 0));
                sqlite3_bind_value(put, 2, sqlite3_column_value(seq, 1));
                sqlite3_step(put);
            }
            sqlite3_finalize(put);
        }
    }
    sqlite3_finalize(seq);
    // An index the damaged rows now break is left out rather than failing the whole salvage.
    for (const Object& o : objects) {
        if (o.type == QLatin1String("index") && !o.sql.isEmpty())
            exec(to, o.sql);
    }
    exec(to, QStringLiteral("COMMIT"));
    result.readable = readTables > 0 || (tables.isEmpty() && !objects.isEmpty());
    return result;
}

// "<path>.corrupt-<time>", made unique.
QString asideName(const QString& path)
{
    const QString base =
        path + QStringLiteral(".corrupt-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int i = 1; QFileInfo::exists(name); ++i)
        name = base + QStringLiteral("-%1").arg(i);
    return name;
}

// Moves the file and, for a database of ours, its journal aside; the journal belongs to it and must not meet a new
// file at the path. A journal beside a file that is not ours is another program's, and is never touched.
Status moveAside(const QString& path, QString& aside, bool withJournal = true)
{
    aside = asideName(path);
    if (!QFile::rename(path, aside))
        return layerError(Err::PermissionDenied, kSource, QFileInfo(path).fileName());
    if (!withJournal)
        return {};
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString sibling = path + QLatin1String(suffix);
        if (QFileInfo::exists(sibling))
            QFile::rename(sibling, aside + QLatin1String(suffix));
    }
    return {};
}

Result<RepairReport> repairProtected(const QString& path, const QString& connect)
{
    RepairReport report;
    const QString password = passwordOf(connect);
    if (password.isEmpty())
        return report; // cannot be read without its password, so it is left as it is
    // Held from the check to the new file, so that a save by another program is neither missed nor lost.
    Result<std::unique_ptr<securefile::WriteLock>> lock = takeWriteLock(path, kSource);
    if (!lock)
        return lock.error();
    Result<std::shared_ptr<Connection>> c =
        Connection::open(path, OpenOptions{.readOnly = true, .connect = connect, .evenIfDamaged = true});
    if (!c) {
        if (c.number() != Err::NotADatabase && c.number() != Err::Corrupt)
            return c.error();
    } else if (integrity((*c)->db()) == Check::Ok) {
        Engine::instance().forgetDamaged(path);
        return report;
    }

    RawDb fresh;
    if (sqlite3_open_v2(":memory:", &fresh.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return layerError(Err::OutOfMemory, kSource);
    // The salvaged rows are clear text: no temporary file may hold them.
    exec(fresh.db, QStringLiteral("PRAGMA temp_store=MEMORY"));
    (void)registerJetFunctions(fresh.db);
    const Salvage saved = c ? salvage((*c)->db(), fresh.db) : Salvage{};
    if (Status s = moveAside(path, report.asidePath); !s)
        return s.error();
    if (!saved.readable) {
        report.outcome = RepairReport::Outcome::MovedAside;
        return report;
    }
    sqlite3_int64 size = 0;
    unsigned char* data = sqlite3_serialize(fresh.db, "main", &size, 0);
    if (!data)
        return layerError(Err::OutOfMemory, kSource);
    const int error =
        securefile::write(path, password, QByteArray::fromRawData(reinterpret_cast<const char*>(data), size));
    sodium_memzero(data, static_cast<std::size_t>(size));
    sqlite3_free(data);
    if (error != 0)
        return layerError(error, kSource, QFileInfo(path).fileName());
    report.outcome = RepairReport::Outcome::Salvaged;
    report.damagedTables = saved.damaged;
    return report;
}

} // namespace

Result<QString> Engine::setAside(const QString& path)
{
    if (!QFileInfo::exists(path))
        return layerError(Err::FileNotFound, kSource, path);
    QString aside;
    const FileKind kind = fileKind(path);
    if (Status s = moveAside(path, aside, kind == FileKind::Plain || kind == FileKind::Protected); !s)
        return s.error();
    return aside;
}

QString Engine::newestSetAside(const QString& path)
{
    // No path names no folder: the working folder is not looked through.
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    const QRegularExpression aside(QStringLiteral("^") + QRegularExpression::escape(info.fileName()) +
                                   QStringLiteral("\\.corrupt-(\\d{8}-\\d{6})(?:-(\\d+))?$"));
    // The time it was set aside is in its name (asideName); a second one in the same second has a number.
    QString newest;
    std::pair<QString, int> newestKey;
    const QDir folder(info.absolutePath());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = aside.match(name);
        if (!match.hasMatch())
            continue;
        const std::pair<QString, int> key{match.captured(1), match.captured(2).toInt()};
        if (newest.isEmpty() || key > newestKey) {
            newest = folder.filePath(name);
            newestKey = key;
        }
    }
    return newest;
}

Result<RepairReport> Engine::repairDatabase(const QString& path, const QString& connect)
{
    const FileKind kind = fileKind(path);
    if (kind == FileKind::Missing)
        return layerError(Err::FileNotFound, kSource, path);
    if (kind == FileKind::Link)
        return linkRefusedError(path, kSource);
    if (kind == FileKind::Protected)
        return repairProtected(path, connect);
    if (kind != FileKind::Plain)
        return layerError(Err::NotADatabase, kSource, QFileInfo(path).fileName());

    RepairReport report;
    Check check = Check::Damaged;
    {
        RawDb db;
        const QByteArray name = QFile::encodeName(path);
        // Read-write, so that a journal left by a crashed writer is rolled back first: that is recovery, not damage.
        const int rc = sqlite3_open_v2(name.constData(), &db.db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            return storageError(db.db, rc, kSource);
        sqlite3_busy_timeout(db.db, busyTimeout());
        // An index on one of our SQL functions cannot be checked without them, and must not look damaged.
        (void)registerJetFunctions(db.db);
        check = integrity(db.db);
    }
    if (check == Check::Busy)
        return layerError(Err::FileLocked, kSource, QFileInfo(path).fileName());
    // Whole after all (a journal rolled back, a copy put in its place meanwhile): it may be used again.
    if (check == Check::Ok) {
        Engine::instance().forgetDamaged(path);
        return report;
    }

    const QString sibling = path + QStringLiteral(".salvage");
    QFile::remove(sibling);
    // Created owner-only; a file that cannot be made here is left to the engine's open below to report.
    (void)createOwnerOnlyFile(sibling);
    Salvage saved;
    {
        RawDb from, to;
        const QByteArray name = QFile::encodeName(path);
        const QByteArray target = QFile::encodeName(sibling);
        if (sqlite3_open_v2(name.constData(), &from.db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_open_v2(target.constData(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                SQLITE_OK) {
            (void)registerJetFunctions(from.db);
            (void)registerJetFunctions(to.db);
            saved = salvage(from.db, to.db);
            if (saved.readable && integrity(to.db) != Check::Ok)
                saved.readable = false;
        }
    }
    if (Status s = moveAside(path, report.asidePath); !s) {
        QFile::remove(sibling);
        return s.error();
    }
    if (!saved.readable) {
        QFile::remove(sibling);
        report.outcome = RepairReport::Outcome::MovedAside;
        return report;
    }
    if (!QFile::rename(sibling, path)) {
        // Put the original back rather than leave no file at all.
        QFile::rename(report.asidePath, path);
        QFile::remove(sibling);
        return layerError(Err::PermissionDenied, kSource, QFileInfo(path).fileName());
    }
    report.outcome = RepairReport::Outcome::Salvaged;
    report.damagedTables = saved.damaged;
    return report;
}

} // namespace dao
