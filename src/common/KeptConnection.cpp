#include "common/KeptConnection.h"

#include "common/DbValues.h"

#include <QFile>
#include <sys/stat.h>

namespace common::db {

KeptConnection& KeptConnection::instance()
{
    (void)dao::Engine::instance(); // made first, so it outlives the connection kept here
    static KeptConnection connection;
    return connection;
}

KeptConnection& KeptConnection::forDetails()
{
    (void)dao::Engine::instance();
    static KeptConnection connection;
    return connection;
}

KeptConnection::~KeptConnection()
{
    forget();
}

dao::Result<dao::Database*> KeptConnection::open(const QString& path)
{
    const std::optional<FileId> id = fileId(path);
    if (m_db && m_path == path && m_db->isOpen() && id && id == m_id)
        return &*m_db;
    forget();
    auto db = common::db::open(path);
    if (!db)
        return db.error();
    m_db = std::move(*db);
    // The file is not mapped: a mapping keeps every page a read touched in the program's memory for as long as the
    // connection lives, the whole diary after one scan. The engine's own page cache is bounded, at 8 MiB: room for
    // the pages of a few months of a large diary, whose appointments lie one to a page, so a month shown again is
    // not read from the file anew.
    (void)m_db->execute(QStringLiteral("PRAGMA cache_size=-8192"));
    m_path = path;
    m_id = id;
    return &*m_db;
}

dao::Result<dao::Recordset> KeptConnection::snapshot(const QString& path, const QString& sql,
                                                     const QVariantList& params)
{
    auto db = open(path);
    if (!db)
        return db.error();
    auto rows = (*db)->openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rows)
        forget();
    return rows;
}

void KeptConnection::forget()
{
    if (m_db)
        (void)m_db->close();
    m_db.reset();
    m_path.clear();
    m_id.reset();
}

std::optional<KeptConnection::FileId> KeptConnection::fileId(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileId{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
}

} // namespace common::db
