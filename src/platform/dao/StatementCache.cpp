/*
 * Lends prepared statements by their SQL text and takes them back when the borrowing Stmt ends.
 * Each cache entry holds the statement and a flag; the Stmt points at that flag and lowers it on
 * release, which makes the entry free again. A Stmt without a flag owns its statement and
 * finalizes it. Borrowed Stmts must therefore end before the cache does.
 */
#include "platform/dao/StatementCache.h"

#include "platform/dao/SqlText.h"

#include <sqlite3.h>

namespace dao::detail {

Stmt::~Stmt()
{
    release();
}

// The source is emptied, so its destructor does not release the statement a second time.
Stmt::Stmt(Stmt&& other) noexcept : m_stmt(other.m_stmt), m_inUse(other.m_inUse)
{
    other.m_stmt = nullptr;
    other.m_inUse = nullptr;
}

Stmt& Stmt::operator=(Stmt&& other) noexcept
{
    // Moving onto itself would otherwise release the statement and lose it.
    if (this != &other) {
        release();
        m_stmt = other.m_stmt;
        m_inUse = other.m_inUse;
        other.m_stmt = nullptr;
        other.m_inUse = nullptr;
    }
    return *this;
}

void Stmt::release()
{
    if (!m_stmt)
        return;
    if (m_inUse) {
        // Every use binds all of its parameters, so old values need no clearing.
        sqlite3_reset(m_stmt);
        *m_inUse = false;
    } else {
        sqlite3_finalize(m_stmt);
    }
    m_stmt = nullptr;
    m_inUse = nullptr;
}

int StatementCache::prepare(const QString& sql, Stmt& out)
{
    // Handing back what the caller still holds comes first, so a loop that reuses one Stmt finds
    // its entry free again.
    out = Stmt();
    if (m_lastEntry && !m_lastEntry->inUse && sameStoredText(sql, m_lastText)) {
        m_lastEntry->inUse = true;
        out = Stmt(m_lastEntry->stmt, &m_lastEntry->inUse);
        return SQLITE_OK;
    }
    const auto it = m_entries.find(sql);
    if (it != m_entries.end() && !it->second->inUse) {
        it->second->inUse = true;
        out = Stmt(it->second->stmt, &it->second->inUse);
        m_lastText = sql;
        m_lastEntry = it->second.get();
        return SQLITE_OK;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // A statement already borrowed (a nested use of the same text) gets a copy of its own.
    const bool cacheIt = it == m_entries.end();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), static_cast<int>(utf8.size()),
                                      cacheIt ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    if (!stmt) // only blanks or a comment
        return SQLITE_OK;
    if (!cacheIt) {
        out = Stmt(stmt, nullptr);
        return SQLITE_OK;
    }
    // Borrowed entries survive clear(), so the map can grow past the limit while they are in use.
    if (m_entries.size() >= kMaxEntries)
        clear();
    auto entry = std::make_unique<Entry>();
    entry->stmt = stmt;
    entry->inUse = true;
    out = Stmt(stmt, &entry->inUse);
    m_lastText = sql;
    // The entry lives on the heap, so this pointer and the Stmt's flag pointer stay good when the
    // map takes it over or rehashes.
    m_lastEntry = entry.get();
    m_entries.emplace(sql, std::move(entry));
    return SQLITE_OK;
}

void StatementCache::clear()
{
    // The shortcut is dropped first, as its entry may be freed below.
    m_lastText.clear();
    m_lastEntry = nullptr;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second->inUse) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->second->stmt);
        it = m_entries.erase(it);
    }
}

} // namespace dao::detail
