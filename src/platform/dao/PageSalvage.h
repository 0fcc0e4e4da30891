#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <limits>
#include <utility>

// Reads rows straight from the pages of a damaged database image, without the engine: the engine stops at the
// first page of a table it cannot read, and every row under that page is then out of its reach though it may
// lie intact on its own page. Used by the repair alone.
namespace dao::detail {

// A value as a page stores it.
struct StoredValue
{
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // Text (in the image's encoding, see PageImage::textEncoding) or Blob
};

struct StoredRow
{
    qint64 rowid = 0;
    QList<StoredValue> values;
};
// Overwrites the texts and blobs of the rows: those of a password file are clear text.
void wipe(QList<StoredRow>& rows);

// A range of row ids (low, high] that a table's tree gives to a page that cannot be read.
struct RowSpan
{
    static constexpr qint64 kNone = std::numeric_limits<qint64>::min();
    static constexpr qint64 kAll = std::numeric_limits<qint64>::max();
    qint64 low = kNone; // exclusive; kNone: no lower bound
    qint64 high = kAll; // inclusive; kAll: no upper bound
    [[nodiscard]] bool holds(qint64 rowid) const { return (low == kNone || rowid > low) && rowid <= high; }
};

// The pages of a database image, of a page size taken from its header or, when the header is damaged, found from
// the pages themselves.
class PageImage
{
public:
    explicit PageImage(QByteArray bytes);

    [[nodiscard]] int pageSize() const { return m_pageSize; }
    [[nodiscard]] quint32 pageCount() const { return m_pageCount; }
    // 1 UTF-8, 2 UTF-16le, 3 UTF-16be.
    [[nodiscard]] int textEncoding() const { return m_encoding; }
    // Whether the page holds a table b-tree page of the kind (0x05 interior, 0x0D leaf) with a sound header.
    [[nodiscard]] bool isTablePage(quint32 page, bool leaf) const;
    // The cells of a leaf: each row whose record can be read; `unread` counts the others.
    [[nodiscard]] QList<StoredRow> leafRows(quint32 page, qint64& unread) const;
    // The children of an interior table page, each with the highest row id under it (the right-most: kAll).
    [[nodiscard]] QList<std::pair<quint32, qint64>> children(quint32 page) const;
    // The pages of the free list, which hold nothing live.
    [[nodiscard]] QSet<quint32> freePages() const;

private:
    [[nodiscard]] QByteArrayView page(quint32 number) const;
    [[nodiscard]] int usable() const { return m_pageSize - m_reserved; }
    [[nodiscard]] bool payload(QByteArrayView pageBytes, int offset, qint64 size, QByteArray& out) const;
    [[nodiscard]] int score(int pageSize) const;

    QByteArray m_bytes;
    int m_pageSize = 4096;
    int m_reserved = 0;
    int m_encoding = 1;
    quint32 m_pageCount = 0;
};

// What a walk down a table's tree reached: its leaves, every page it went through, and the spans of row ids under
// pages it could not read.
struct TreeWalk
{
    QList<quint32> leaves;
    QList<RowSpan> leafSpans; // the span its parent gives each leaf
    QSet<quint32> pages;
    QList<RowSpan> lost;
};
[[nodiscard]] TreeWalk walkTable(const PageImage& image, quint32 root);

// One row of the schema table.
struct SchemaEntry
{
    QString type, name, table;
    quint32 root = 0;
    QString sql;
};
// The schema as page 1's tree holds it; when that cannot be read, the schema rows found on pages no tree reaches.
[[nodiscard]] QList<SchemaEntry> readSchema(const PageImage& image);

// A table as the new file declares it, for telling its rows from another table's.
struct TableShape
{
    QString name;
    quint32 root = 0;
    QStringList types;    // declared types, upper case, one per column
    int rowidColumn = -1; // the column that is the row id (stored as Null in the record), or -1
};

struct TableRows
{
    QList<StoredRow> rows; // by row id, each once
    qint64 unread = 0;     // rows known to be lost: cells that cannot be read, row ids missing under lost pages
    bool damaged = false;  // its tree could not be walked whole
};

// The rows of every table: those its tree reaches, and, for a table whose tree is damaged, those on leaf pages no
// tree reaches (nor the free list) whose row ids lie where its tree lost pages and whose records fit the table
// (a page that fits two such tables goes to neither). A leaf that two trees lead to (a pointer damaged to another
// table's page) is the table's whose root it is, else the one table whose columns it fits, else no table's; a tree
// that loses it has lost its span.
// A row id is taken once, first from the tree; a table whose tree is whole gets nothing from other pages, so a
// deleted row never comes back.
[[nodiscard]] QList<TableRows> readTables(const PageImage& image, const QList<TableShape>& tables);

// Decodes one record: false when it does not hold together.
[[nodiscard]] bool decodeRecord(QByteArrayView record, QList<StoredValue>& values);

} // namespace dao::detail
