#include "platform/dao/PageSalvage.h"

#include <QHash>
#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <sodium.h>

namespace dao::detail {

namespace {

constexpr int kHeaderSize = 100;
constexpr quint8 kInteriorTable = 0x05;
constexpr quint8 kLeafTable = 0x0D;
constexpr quint8 kInteriorIndex = 0x02;
constexpr quint8 kLeafIndex = 0x0A;
// Deeper than any tree of a file of ours can grow: a deeper walk is going round in damaged pages.
constexpr int kDeepest = 40;

quint32 be32(QByteArrayView b, qsizetype at)
{
    return qFromBigEndian<quint32>(b.data() + at);
}

quint16 be16(QByteArrayView b, qsizetype at)
{
    return qFromBigEndian<quint16>(b.data() + at);
}

// A variable-length integer at `at`; false when it runs past `end`.
bool varint(QByteArrayView b, qsizetype& at, qsizetype end, qint64& value)
{
    quint64 v = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end)
            return false;
        const auto byte = static_cast<quint8>(b[at++]);
        if (i == 8) {
            v = (v << 8) | byte;
            value = static_cast<qint64>(v);
            return true;
        }
        v = (v << 7) | (byte & 0x7f);
        if (!(byte & 0x80)) {
            value = static_cast<qint64>(v);
            return true;
        }
    }
    return false;
}

// The b-tree header's offset in a page: page 1 has the file header first.
int headerAt(quint32 page)
{
    return page == 1 ? kHeaderSize : 0;
}

} // namespace

PageImage::PageImage(QByteArray bytes) : m_bytes(std::move(bytes))
{
    const QByteArrayView b(m_bytes);
    int fromHeader = 0;
    if (b.size() >= kHeaderSize && b.startsWith(QByteArrayView("SQLite format 3\0", 16))) {
        const int field = be16(b, 16);
        fromHeader = field == 1 ? 65536 : field;
        // The bytes after it are fixed in every file: when they are not, the header is damaged and its count of
        // reserved bytes is no better than the rest (no file of ours reserves any).
        if (b[21] == 64 && b[22] == 32 && b[23] == 32)
            m_reserved = static_cast<quint8>(b[20]);
        const quint32 encoding = be32(b, 56);
        if (encoding >= 1 && encoding <= 3)
            m_encoding = static_cast<int>(encoding);
    }
    // The header's size holds when its count of pages fits the file; else the size at which most pages read as
    // sound ones (a size field overwritten).
    const quint32 headerPages = b.size() >= kHeaderSize ? be32(b, 28) : 0;
    int best = 0;
    if (std::has_single_bit(static_cast<unsigned>(fromHeader)) && fromHeader >= 512 && fromHeader <= 65536 &&
        headerPages > 0 && qint64(headerPages) * fromHeader == b.size())
        best = fromHeader;
    for (int size = 512; size <= 65536 && !best; size *= 2) {
        if (headerPages > 0 && qint64(headerPages) * size == b.size())
            best = size;
    }
    if (!best) {
        int bestScore = -1;
        for (int size = 512; size <= 65536; size *= 2) {
            // On a tie the header's size.
            if (const int s = score(size); s > bestScore || (s == bestScore && size == fromHeader)) {
                best = size;
                bestScore = s;
            }
        }
    }
    m_pageSize = best ? best : 4096;
    if (m_reserved >= m_pageSize - 480)
        m_reserved = 0;
    m_pageCount = static_cast<quint32>(b.size() / m_pageSize);
}

int PageImage::score(int pageSize) const
{
    // Pages whose first byte is a b-tree kind and whose cell count fits: at a wrong size, page starts fall in the
    // middle of other pages, where that is rare.
    int sound = 0;
    const qsizetype pages = m_bytes.size() / pageSize;
    for (qsizetype p = 1; p < pages; ++p) {
        const QByteArrayView page(m_bytes.constData() + p * pageSize, pageSize);
        const auto kind = static_cast<quint8>(page[0]);
        if (kind != kLeafTable && kind != kInteriorTable && kind != kLeafIndex && kind != kInteriorIndex)
            continue;
        const int cells = be16(page, 3);
        const int header = (kind == kLeafTable || kind == kLeafIndex) ? 8 : 12;
        bool fits = cells > 0 && header + 2 * cells <= pageSize;
        for (int i = 0; fits && i < cells; ++i) {
            const int cell = be16(page, header + 2 * i);
            fits = cell >= header + 2 * cells && cell < pageSize;
        }
        if (fits)
            ++sound;
    }
    return sound;
}

QByteArrayView PageImage::page(quint32 number) const
{
    if (number < 1 || number > m_pageCount)
        return {};
    return QByteArrayView(m_bytes.constData() + qsizetype(number - 1) * m_pageSize, m_pageSize);
}

bool PageImage::isTablePage(quint32 number, bool leaf) const
{
    const QByteArrayView p = page(number);
    if (p.isEmpty())
        return false;
    const int at = headerAt(number);
    if (static_cast<quint8>(p[at]) != (leaf ? kLeafTable : kInteriorTable))
        return false;
    const int header = at + (leaf ? 8 : 12);
    const int cells = be16(p, at + 3);
    if (header + 2 * cells > usable())
        return false;
    for (int i = 0; i < cells; ++i) {
        const int cell = be16(p, header + 2 * i);
        if (cell < header + 2 * cells || cell >= usable())
            return false;
    }
    if (!leaf) {
        const quint32 right = be32(p, at + 8);
        if (right < 1 || right > m_pageCount)
            return false;
    }
    return true;
}

bool PageImage::payload(QByteArrayView p, int offset, qint64 size, QByteArray& out) const
{
    const qint64 u = usable();
    const qint64 most = u - 35;
    qint64 local = size;
    if (size > most) {
        const qint64 least = ((u - 12) * 32 / 255) - 23;
        const qint64 k = least + ((size - least) % (u - 4));
        local = k <= most ? k : least;
    }
    if (size < 0 || size > qint64(1) << 31 || offset + local > u)
        return false;
    out = QByteArray(p.data() + offset, static_cast<qsizetype>(local));
    if (local == size)
        return true;
    if (offset + local + 4 > u)
        return false;
    quint32 next = be32(p, offset + local);
    // Each overflow page once at most: a chain that comes back on itself is damaged.
    for (quint32 hops = 0; out.size() < size; ++hops) {
        const QByteArrayView overflow = page(next);
        if (overflow.isEmpty() || hops > m_pageCount)
            return false;
        const qint64 take = std::min<qint64>(u - 4, size - out.size());
        out.append(overflow.data() + 4, static_cast<qsizetype>(take));
        next = be32(overflow, 0);
    }
    return true;
}

QList<StoredRow> PageImage::leafRows(quint32 number, qint64& unread) const
{
    QList<StoredRow> rows;
    if (!isTablePage(number, true))
        return rows;
    const QByteArrayView p = page(number);
    const int at = headerAt(number);
    const int cells = be16(p, at + 3);
    for (int i = 0; i < cells; ++i) {
        qsizetype cell = be16(p, at + 8 + 2 * i);
        qint64 size = 0;
        StoredRow row;
        QByteArray record;
        const bool read = varint(p, cell, usable(), size) && varint(p, cell, usable(), row.rowid) &&
                          payload(p, static_cast<int>(cell), size, record) && decodeRecord(record, row.values);
        // A password file's rows are clear text here: nothing of them stays behind in freed memory.
        sodium_memzero(record.data(), static_cast<std::size_t>(record.size()));
        if (!read) {
            ++unread;
            continue;
        }
        rows.append(std::move(row));
    }
    return rows;
}

QList<std::pair<quint32, qint64>> PageImage::children(quint32 number) const
{
    QList<std::pair<quint32, qint64>> list;
    if (!isTablePage(number, false))
        return list;
    const QByteArrayView p = page(number);
    const int at = headerAt(number);
    const int cells = be16(p, at + 3);
    for (int i = 0; i < cells; ++i) {
        qsizetype cell = be16(p, at + 12 + 2 * i);
        if (cell + 4 > usable())
            continue;
        const quint32 child = be32(p, cell);
        cell += 4;
        qint64 key = 0;
        if (varint(p, cell, usable(), key))
            list.append({child, key});
    }
    list.append({be32(p, at + 8), RowSpan::kAll});
    return list;
}

QSet<quint32> PageImage::freePages() const
{
    QSet<quint32> free;
    if (m_bytes.size() < kHeaderSize)
        return free;
    quint32 trunk = be32(m_bytes, 32);
    while (trunk && !free.contains(trunk)) {
        const QByteArrayView p = page(trunk);
        if (p.isEmpty())
            break;
        free.insert(trunk);
        const quint32 leaves = be32(p, 4);
        for (quint32 i = 0; i < leaves && 8 + 4 * qsizetype(i) + 4 <= usable(); ++i)
            free.insert(be32(p, 8 + 4 * i));
        trunk = be32(p, 0);
    }
    return free;
}

namespace {

void walk(const PageImage& image, quint32 page, RowSpan span, int depth, TreeWalk& into)
{
    if (depth > kDeepest || into.pages.contains(page)) {
        into.lost.append(span);
        return;
    }
    if (image.isTablePage(page, true)) {
        into.pages.insert(page);
        into.leaves.append(page);
        into.leafSpans.append(span);
        return;
    }
    if (!image.isTablePage(page, false)) {
        into.lost.append(span);
        return;
    }
    into.pages.insert(page);
    qint64 low = span.low;
    for (const auto& [child, high] : image.children(page)) {
        // A key out of order is damage: the child keeps at least the span its parent gives it.
        const qint64 top = high == RowSpan::kAll ? span.high : std::min(high, span.high);
        walk(image, child, RowSpan{low, std::max(top, low == RowSpan::kNone ? top : low)}, depth + 1, into);
        if (top != RowSpan::kAll && top > low)
            low = top;
    }
}

} // namespace

TreeWalk walkTable(const PageImage& image, quint32 root)
{
    TreeWalk result;
    walk(image, root, RowSpan{}, 0, result);
    return result;
}

namespace {

QString textOf(const PageImage& image, const StoredValue& v)
{
    if (v.kind != StoredValue::Kind::Text)
        return {};
    if (image.textEncoding() == 1)
        return QString::fromUtf8(v.bytes);
    QByteArray units = v.bytes;
    if ((image.textEncoding() == 3) == (QSysInfo::ByteOrder == QSysInfo::LittleEndian)) {
        for (qsizetype i = 0; i + 1 < units.size(); i += 2)
            std::swap(units[i], units[i + 1]);
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(units.constData()), units.size() / 2);
}

std::optional<SchemaEntry> schemaEntry(const PageImage& image, const StoredRow& row)
{
    static const QStringList kTypes{QStringLiteral("table"), QStringLiteral("index"), QStringLiteral("view"),
                                    QStringLiteral("trigger")};
    const QList<StoredValue>& v = row.values;
    using K = StoredValue::Kind;
    if (v.size() != 5 || v[0].kind != K::Text || v[1].kind != K::Text || v[2].kind != K::Text ||
        v[3].kind != K::Integer || (v[4].kind != K::Text && v[4].kind != K::Null))
        return std::nullopt;
    SchemaEntry e{textOf(image, v[0]), textOf(image, v[1]), textOf(image, v[2]), 0, textOf(image, v[4])};
    if (!kTypes.contains(e.type) || v[3].integer < 0 || v[3].integer > image.pageCount())
        return std::nullopt;
    e.root = static_cast<quint32>(v[3].integer);
    return e;
}

QList<quint32> allLeaves(const PageImage& image)
{
    QList<quint32> leaves;
    for (quint32 p = 1; p <= image.pageCount(); ++p) {
        if (image.isTablePage(p, true))
            leaves.append(p);
    }
    return leaves;
}

// Whether a stored value may sit in a column of the declared type (STRICT tables keep to it; others take any).
bool fits(const StoredValue& v, const QString& type)
{
    using K = StoredValue::Kind;
    if (v.kind == K::Null)
        return true;
    if (type == QLatin1String("INTEGER") || type == QLatin1String("INT"))
        return v.kind == K::Integer;
    if (type == QLatin1String("REAL"))
        return v.kind == K::Integer || v.kind == K::Real;
    if (type == QLatin1String("TEXT"))
        return v.kind == K::Text;
    if (type == QLatin1String("BLOB"))
        return v.kind == K::Blob;
    return true;
}

bool rowFits(const StoredRow& row, const TableShape& shape)
{
    if (row.values.isEmpty() || row.values.size() > shape.types.size())
        return false;
    for (qsizetype c = 0; c < row.values.size(); ++c) {
        if (c == shape.rowidColumn ? row.values[c].kind != StoredValue::Kind::Null
                                   : !fits(row.values[c], shape.types.value(c)))
            return false;
    }
    return true;
}

// Row ids under lost pages that no page gave back: spans merged, an open end bounded by the rows and the
// table's counter. An estimate where rows were deleted before the damage.
qint64 missingIds(QList<RowSpan> lost, const QList<StoredRow>& rows, qint64 counter, qint64 ceiling)
{
    qint64 highest = counter;
    for (const StoredRow& r : rows)
        highest = std::max(highest, r.rowid);
    std::ranges::sort(lost, {}, [](const RowSpan& s) { return s.low; });
    qint64 missing = 0;
    qint64 done = RowSpan::kNone; // ids up to here are counted
    for (const RowSpan& span : lost) {
        const qint64 low = std::max(span.low == RowSpan::kNone ? 0 : span.low, done == RowSpan::kNone ? 0 : done);
        const qint64 high = span.high == RowSpan::kAll ? highest : span.high;
        if (high <= low)
            continue;
        const auto first = std::ranges::upper_bound(rows, low, {}, &StoredRow::rowid);
        const auto last = std::ranges::upper_bound(rows, high, {}, &StoredRow::rowid);
        // Keys of a page damaged in part may span more ids than the file could ever hold: no more is told than that.
        const qint64 here = (high - low) - (last - first);
        missing = here > ceiling - missing ? ceiling : missing + here;
        done = high;
    }
    return missing;
}

// The table a leaf reached by a table walk belongs to: the one walk that reaches it; of several, the table whose root
// it is, else the one whose columns its rows fit; -1 when that cannot be told.
qsizetype leafOwner(const QList<TableShape>& tables, const QList<TreeWalk>& walks, quint32 leaf,
                    const QList<StoredRow>& rows)
{
    QList<qsizetype> reaching;
    for (qsizetype t = 0; t < walks.size(); ++t) {
        if (walks[t].pages.contains(leaf))
            reaching << t;
    }
    if (reaching.size() == 1)
        return reaching.first();
    for (const qsizetype t : reaching) {
        if (tables[t].root == leaf)
            return t;
    }
    qsizetype owner = -1;
    for (const qsizetype t : reaching) {
        if (std::ranges::all_of(rows, [&](const StoredRow& r) { return rowFits(r, tables[t]); }))
            owner = owner == -1 ? t : -2;
    }
    return owner < 0 ? -1 : owner;
}

} // namespace

QList<SchemaEntry> readSchema(const PageImage& image)
{
    QList<SchemaEntry> schema;
    const TreeWalk walked = walkTable(image, 1);
    qint64 unread = 0;
    for (const quint32 leaf : walked.leaves) {
        for (const StoredRow& row : image.leafRows(leaf, unread)) {
            if (const auto e = schemaEntry(image, row))
                schema.append(*e);
        }
    }
    if (!walked.lost.isEmpty() || schema.isEmpty()) {
        // Page 1 lost: schema rows on pages of their own, when the schema was larger than a page.
        const QSet<quint32> free = image.freePages();
        for (const quint32 leaf : allLeaves(image)) {
            if (walked.pages.contains(leaf) || free.contains(leaf))
                continue;
            for (const StoredRow& row : image.leafRows(leaf, unread)) {
                if (const auto e = schemaEntry(image, row);
                    e && std::ranges::none_of(schema, [&](const SchemaEntry& s) { return s.name == e->name; }))
                    schema.append(*e);
            }
        }
    }
    return schema;
}

QList<TableRows> readTables(const PageImage& image, const QList<TableShape>& tables)
{
    QList<TableRows> result(tables.size());
    QList<TreeWalk> walks;
    QSet<quint32> claimed = walkTable(image, 1).pages;
    for (const TableShape& t : tables) {
        walks.append(walkTable(image, t.root));
        claimed.unite(walks.last().pages);
    }
    QList<QSet<qint64>> seen(tables.size());
    for (qsizetype t = 0; t < tables.size(); ++t) {
        TableRows& into = result[t];
        for (qsizetype l = 0; l < walks[t].leaves.size(); ++l) {
            const quint32 leaf = walks[t].leaves[l];
            qint64 unread = 0;
            QList<StoredRow> rows = image.leafRows(leaf, unread);
            if (leafOwner(tables, walks, leaf, rows) != t) {
                walks[t].lost.append(walks[t].leafSpans[l]);
                continue;
            }
            into.unread += unread;
            for (StoredRow& row : rows) {
                if (!seen[t].contains(row.rowid)) {
                    seen[t].insert(row.rowid);
                    into.rows.append(std::move(row));
                }
            }
        }
        into.damaged = !walks[t].lost.isEmpty();
    }
    // Pages no tree reaches, each given to the damaged table all of whose rows it fits, within its lost spans.
    if (std::ranges::any_of(result, &TableRows::damaged)) {
        const QSet<quint32> free = image.freePages();
        for (const quint32 leaf : allLeaves(image)) {
            if (claimed.contains(leaf) || free.contains(leaf))
                continue;
            qint64 unread = 0;
            QList<StoredRow> rows = image.leafRows(leaf, unread);
            // A page of the schema, its first page lost, is no table's.
            if (rows.isEmpty() ||
                std::ranges::all_of(rows, [&](const StoredRow& r) { return schemaEntry(image, r).has_value(); }))
                continue;
            // Rows that fit two damaged tables are not put into either: a row in the wrong table is worse than one
            // counted as lost, whose page stays in the file kept aside.
            qsizetype owner = -1;
            for (qsizetype t = 0; t < tables.size(); ++t) {
                const QList<RowSpan>& lost = walks[t].lost;
                const auto inLostSpan = [&](const StoredRow& r) {
                    return std::ranges::any_of(lost, [&](const RowSpan& s) { return s.holds(r.rowid); });
                };
                if (lost.isEmpty() || !std::ranges::all_of(rows, [&](const StoredRow& r) {
                        return inLostSpan(r) && rowFits(r, tables[t]);
                    }))
                    continue;
                owner = owner == -1 ? t : -2;
            }
            if (owner < 0)
                continue;
            result[owner].unread += unread;
            for (StoredRow& row : rows) {
                if (!seen[owner].contains(row.rowid)) {
                    seen[owner].insert(row.rowid);
                    result[owner].rows.append(std::move(row));
                }
            }
        }
    }
    // The counters, for the open end of a span lost at the right.
    QHash<QString, qint64> counters;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        if (tables[t].name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) != 0)
            continue;
        for (const StoredRow& r : result[t].rows) {
            if (r.values.size() == 2 && r.values[1].kind == StoredValue::Kind::Integer)
                counters.insert(textOf(image, r.values[0]).toLower(), r.values[1].integer);
        }
    }
    for (qsizetype t = 0; t < tables.size(); ++t) {
        std::ranges::sort(result[t].rows, {}, &StoredRow::rowid);
        if (result[t].damaged)
            result[t].unread += missingIds(walks[t].lost, result[t].rows, counters.value(tables[t].name.toLower()),
                                           qint64(image.pageCount()) * image.pageSize() / 4);
    }
    return result;
}

void wipe(QList<StoredRow>& rows)
{
    for (StoredRow& row : rows) {
        for (StoredValue& v : row.values)
            sodium_memzero(v.bytes.data(), static_cast<std::size_t>(v.bytes.size()));
    }
}

bool decodeRecord(QByteArrayView record, QList<StoredValue>& values)
{
    values.clear();
    qsizetype at = 0;
    qint64 headerSize = 0;
    if (!varint(record, at, record.size(), headerSize) || headerSize < at || headerSize > record.size())
        return false;
    QList<qint64> types;
    while (at < headerSize) {
        qint64 type = 0;
        if (!varint(record, at, headerSize, type) || type == 10 || type == 11 || type < 0)
            return false;
        types.append(type);
    }
    qsizetype body = static_cast<qsizetype>(headerSize);
    for (const qint64 type : types) {
        StoredValue v;
        static constexpr std::array<int, 8> kIntegerBytes{0, 1, 2, 3, 4, 6, 8, 8};
        if (type == 0) {
            v.kind = StoredValue::Kind::Null;
        } else if (type <= 6) {
            const int n = kIntegerBytes[static_cast<std::size_t>(type)];
            if (body + n > record.size())
                return false;
            quint64 x = 0;
            for (int i = 0; i < n; ++i)
                x = (x << 8) | static_cast<quint8>(record[body + i]);
            if (n < 8 && (x >> (8 * n - 1)) & 1) // negative: the sign carried into the bytes above
                x |= ~quint64(0) << (8 * n);
            v.kind = StoredValue::Kind::Integer;
            v.integer = static_cast<qint64>(x);
            body += n;
        } else if (type == 7) {
            if (body + 8 > record.size())
                return false;
            const quint64 bits = qFromBigEndian<quint64>(record.data() + body);
            v.kind = StoredValue::Kind::Real;
            std::memcpy(&v.real, &bits, sizeof v.real);
            body += 8;
        } else if (type == 8 || type == 9) {
            v.kind = StoredValue::Kind::Integer;
            v.integer = type - 8;
        } else {
            const qint64 n = (type - (type % 2 ? 13 : 12)) / 2;
            if (n < 0 || body + n > record.size())
                return false;
            v.kind = type % 2 ? StoredValue::Kind::Text : StoredValue::Kind::Blob;
            v.bytes = record.sliced(body, static_cast<qsizetype>(n)).toByteArray();
            body += static_cast<qsizetype>(n);
        }
        values.append(std::move(v));
    }
    return true;
}

} // namespace dao::detail
