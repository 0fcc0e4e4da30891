#pragma once

#include <QHashFunctions>
#include <QString>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace dao::detail {

// A prepared statement for one use: borrowed from the cache (reset and handed back on destruction) or made
// for this use alone (finalized on destruction).
class Stmt
{
public:
    Stmt() = default;
    Stmt(sqlite3_stmt* stmt, bool* inUse) : m_stmt(stmt), m_inUse(inUse) {}
    ~Stmt();
    Stmt(Stmt&& other) noexcept;
    Stmt& operator=(Stmt&& other) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    [[nodiscard]] sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

private:
    void release();

    sqlite3_stmt* m_stmt = nullptr;
    bool* m_inUse = nullptr; // nullptr: owned by this object
};

// Statements prepared once per connection and kept, so that a loop of inserts costs what a raw prepared
// insert costs.
class StatementCache
{
public:
    explicit StatementCache(sqlite3* db) : m_db(db) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // SQLite's result code. `sql` must hold one statement; the text after it is ignored.
    [[nodiscard]] int prepare(const QString& sql, Stmt& out);
    // Finalizes every statement not in use (all of them when none is borrowed).
    void clear();

private:
    struct Entry
    {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    static constexpr std::size_t kMaxEntries = 256;
    struct Hash
    {
        std::size_t operator()(const QString& s) const noexcept { return qHash(s); }
    };

    sqlite3* m_db;
    std::unordered_map<QString, std::unique_ptr<Entry>, Hash> m_entries;
    // The text prepared last and its entry, known again without hashing it (sameStoredText).
    QString m_lastText;
    Entry* m_lastEntry = nullptr;
};

} // namespace dao::detail
