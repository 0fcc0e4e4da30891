#include "platform/AppHomeFile.h"
#include "platform/dao/Connection.h"
#include "platform/dao/Engine.h"
#include "platform/dao/ErrorMap.h"
#include "platform/dao/JetFunctions.h"
#include "platform/dao/PageSalvage.h"
#include "platform/dao/SecureFile.h"
#include "platform/dao/TableSql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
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

struct Salvage
{
    bool readable = false; // the schema and at least one table could be read
    QStringList damaged;
    QList<SalvagedTable> tables;
};

// The table as the new file declares it: its columns' types and the column that is the row id.
TableShape shapeOf(sqlite3* db, const QString& table, quint32 root)
{
    TableShape shape{table, root, {}, -1};
    sqlite3_stmt* st = nullptr;
    int keys = 0;
    int key = -1;
    if (sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)).toUtf8().constData(), -1,
                           &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            shape.types << text(st, 2).toUpper();
            if (sqlite3_column_int(st, 5) > 0) {
                ++keys;
                key = static_cast<int>(shape.types.size()) - 1;
            }
        }
    }
    sqlite3_finalize(st);
    // Only a lone INTEGER PRIMARY KEY is the row id itself.
    if (keys == 1 && shape.types.value(key) == QLatin1String("INTEGER"))
        shape.rowidColumn = key;
    return shape;
}

void bindStored(sqlite3_stmt* st, int at, const StoredValue& v, int encoding)
{
    switch (v.kind) {
    case StoredValue::Kind::Null:
        sqlite3_bind_null(st, at);
        break;
    case StoredValue::Kind::Integer:
        sqlite3_bind_int64(st, at, v.integer);
        break;
    case StoredValue::Kind::Real:
        sqlite3_bind_double(st, at, v.real);
        break;
    case StoredValue::Kind::Text:
        if (encoding == 1)
            sqlite3_bind_text(st, at, v.bytes.constData(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text64(st, at, v.bytes.constData(), static_cast<sqlite3_uint64>(v.bytes.size()),
                                SQLITE_TRANSIENT, encoding == 2 ? SQLITE_UTF16LE : SQLITE_UTF16BE);
        break;
    case StoredValue::Kind::Blob:
        sqlite3_bind_blob(st, at, v.bytes.constData(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    }
}

// Writes the rows read for one table; a row the new file refuses counts as one that could not be read. The row id
// is kept, so a row keeps its number and counters go on from where they were.
qint64 writeRows(sqlite3* to, const TableShape& shape, const QList<StoredRow>& rows, int encoding, qint64& refused)
{
    qint64 written = 0;
    QList<sqlite3_stmt*> inserts(shape.types.size() + 1, nullptr); // by the number of values a row has
    for (const StoredRow& row : rows) {
        const qsizetype n = row.values.size();
        if (!inserts[n]) {
            QStringList names{QStringLiteral("rowid")};
            sqlite3_stmt* info = nullptr;
            if (sqlite3_prepare_v2(to, QStringLiteral("SELECT name FROM pragma_table_info(?)").toUtf8().constData(), -1,
                                   &info, nullptr) == SQLITE_OK) {
                const QByteArray table = shape.name.toUtf8();
                sqlite3_bind_text(info, 1, table.constData(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
                while (sqlite3_step(info) == SQLITE_ROW && names.size() <= n)
                    names << quoteName(text(info, 0));
            }
            sqlite3_finalize(info);
            const QString sql =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                    .arg(quoteName(shape.name), names.join(u','), QStringLiteral(",?").repeated(names.size() - 1));
            (void)sqlite3_prepare_v2(to, sql.toUtf8().constData(), -1, &inserts[n], nullptr);
        }
        sqlite3_stmt* insert = inserts[n];
        if (!insert) {
            ++refused;
            continue;
        }
        sqlite3_bind_int64(insert, 1, row.rowid);
        for (qsizetype c = 0; c < n; ++c) {
            if (c == shape.rowidColumn)
                sqlite3_bind_int64(insert, static_cast<int>(c) + 2, row.rowid);
            else
                bindStored(insert, static_cast<int>(c) + 2, row.values[c], encoding);
        }
        if (sqlite3_step(insert) == SQLITE_DONE)
            ++written;
        else
            ++refused;
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    for (sqlite3_stmt* st : inserts)
        sqlite3_finalize(st);
    return written;
}

// Everything readable of the database image into the empty database `to`: tables, then rows, counters and indexes.
// The rows are read from the pages themselves, so rows under a damaged page of a table's tree are found on their
// own pages.
Salvage salvage(const QByteArray& bytes, sqlite3* to)
{
    Salvage result;
    const PageImage image(bytes);
    const QList<SchemaEntry> schema = readSchema(image);

    exec(to, QStringLiteral("PRAGMA application_id=%1").arg(qint32(kApplicationId)));
    exec(to, QStringLiteral("BEGIN"));
    QList<TableShape> shapes;
    std::optional<qsizetype> sequence;
    for (const SchemaEntry& e : schema) {
        if (e.type != QLatin1String("table") || e.root < 1)
            continue;
        if (e.name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0) {
            sequence = shapes.size();
            shapes.append(TableShape{e.name, e.root, {QString(), QString()}, -1});
        } else if (!e.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) && exec(to, e.sql)) {
            shapes.append(shapeOf(to, e.name, e.root));
        }
    }
    QList<TableRows> read = readTables(image, shapes);
    int readTables = 0;
    for (qsizetype t = 0; t < shapes.size(); ++t) {
        if (t == sequence)
            continue;
        SalvagedTable told{shapes[t].name, 0, read[t].unread};
        told.kept = writeRows(to, shapes[t], read[t].rows, image.textEncoding(), told.unread);
        if (told.kept > 0 || !read[t].damaged)
            ++readTables;
        if (read[t].damaged || told.unread > 0)
            result.damaged << told.name;
        result.tables.append(told);
    }
    // Counters go on from where they were, not from the largest row that survived.
    exec(to, QStringLiteral("DELETE FROM sqlite_sequence"));
    if (sequence) {
        sqlite3_stmt* put = nullptr;
        if (sqlite3_prepare_v2(to, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)", -1, &put, nullptr) ==
            SQLITE_OK) {
            for (const StoredRow& row : read[*sequence].rows) {
                if (row.values.size() != 2)
                    continue;
                bindStored(put, 1, row.values[0], image.textEncoding());
                bindStored(put, 2, row.values[1], image.textEncoding());
                sqlite3_step(put);
                sqlite3_reset(put);
            }
        }
        sqlite3_finalize(put);
    }
    for (TableRows& rows : read)
        wipe(rows.rows);
    // An index the damaged rows now break is left out rather than failing the whole salvage. Views and triggers
    // come last, so no trigger fires on the rows put back.
    for (const char* type : {"index", "view", "trigger"}) {
        for (const SchemaEntry& e : schema) {
            if (e.type == QLatin1String(type) && !e.sql.isEmpty())
                exec(to, e.sql);
        }
    }
    exec(to, QStringLiteral("COMMIT"));
    result.readable = readTables > 0;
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
    Salvage saved;
    if (securefile::ReadResult image = securefile::read(path, password); image.error == 0) {
        saved = salvage(image.plain, fresh.db);
        sodium_memzero(image.plain.data(), static_cast<std::size_t>(image.plain.size()));
    }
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
    report.tables = saved.tables;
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
    // The whole file, read by pages: a file larger than this is no household's.
    constexpr qint64 kLargest = qint64(4) << 30;
    if (const platform::HomeFileRead image = platform::readAppHomeFile(path, kLargest); image.ok()) {
        RawDb to;
        const QByteArray target = QFile::encodeName(sibling);
        if (sqlite3_open_v2(target.constData(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
            SQLITE_OK) {
            (void)registerJetFunctions(to.db);
            saved = salvage(image.bytes, to.db);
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
    report.tables = saved.tables;
    return report;
}

} // namespace dao
