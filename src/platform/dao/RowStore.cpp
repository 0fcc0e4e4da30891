#include "platform/dao/RowStore.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace dao::detail {

RowStore::Cell* RowStore::rowCells(int row) const
{
    return m_blocks[static_cast<std::size_t>(row / kRowsPerBlock)].get() +
           static_cast<std::ptrdiff_t>(row % kRowsPerBlock) * m_columns;
}

RowStore::Cell* RowStore::allocatedRowCells(int row)
{
    std::unique_ptr<Cell[]>& block = m_blocks[static_cast<std::size_t>(row / kRowsPerBlock)];
    if (!block) {
        // A recordset of one row of a wide table would otherwise fill a block for 256.
        block = std::make_unique_for_overwrite<Cell[]>(static_cast<std::size_t>(kRowsPerBlock) * m_columns);
        // The block's rows so far are absent ones: they read as Null until given values.
        const int first = row - row % kRowsPerBlock;
        for (int absent = first; absent < std::min(m_rows, first + kRowsPerBlock); ++absent)
            setNull(absent);
    }
    return rowCells(row);
}

void RowStore::setNull(int row)
{
    Cell* cells = rowCells(row);
    for (int c = 0; c < m_columns; ++c)
        cells[c] = Cell{Null, 0, {0}};
}

void RowStore::newRow()
{
    if (m_rows % kRowsPerBlock == 0)
        m_blocks.emplace_back();
    ++m_rows;
}

void RowStore::appendAbsent()
{
    newRow();
    if (m_blocks.back())
        setNull(m_rows - 1);
}

void RowStore::appendRow(sqlite3_stmt* stmt, int first)
{
    newRow();
    readRow(allocatedRowCells(m_rows - 1), stmt, first);
}

void RowStore::appendValues(const std::vector<QVariant>& values, const std::vector<char>& isText,
                            const std::vector<QByteArray>& texts)
{
    newRow();
    Cell* cells = allocatedRowCells(m_rows - 1);
    for (int c = 0; c < m_columns; ++c) {
        Cell& cell = cells[c];
        const auto k = static_cast<std::size_t>(c);
        const QVariant& v = values[k];
        cell.size = 0;
        cell.integer = 0;
        if (isText[k]) {
            const QByteArray& utf8 = texts[k];
            cell.kind = Text;
            cell.size = static_cast<std::uint32_t>(utf8.size());
            cell.ref = utf8.isEmpty() ? 0 : storeBytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            continue;
        }
        switch (v.metaType().id()) {
        case QMetaType::LongLong:
            cell.kind = Integer;
            cell.integer = v.toLongLong();
            break;
        case QMetaType::Double:
            cell.kind = Real;
            cell.real = v.toDouble();
            break;
        case QMetaType::QString: {
            const QByteArray utf8 = v.toString().toUtf8();
            cell.kind = Text;
            cell.size = static_cast<std::uint32_t>(utf8.size());
            cell.ref = utf8.isEmpty() ? 0 : storeBytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            cell.kind = Blob;
            cell.size = static_cast<std::uint32_t>(bytes.size());
            cell.ref = bytes.isEmpty() ? 0 : storeBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            break;
        }
        default:
            cell.kind = Null;
            break;
        }
    }
}

void RowStore::replaceRow(int row, sqlite3_stmt* stmt, int first)
{
    readRow(allocatedRowCells(row), stmt, first);
}

void RowStore::readRow(Cell* cells, sqlite3_stmt* stmt, int first)
{
    for (int c = 0; c < m_columns; ++c) {
        Cell& cell = cells[c];
        const int col = first + c;
        switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_INTEGER:
            cell.kind = Integer;
            cell.size = 0;
            cell.integer = sqlite3_column_int64(stmt, col);
            break;
        case SQLITE_FLOAT:
            cell.kind = Real;
            cell.size = 0;
            cell.real = sqlite3_column_double(stmt, col);
            break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            const int size = sqlite3_column_bytes(stmt, col);
            cell.kind = Text;
            cell.size = static_cast<std::uint32_t>(size);
            cell.ref = size > 0 ? storeBytes(text, static_cast<std::size_t>(size)) : 0;
            break;
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
            const int size = sqlite3_column_bytes(stmt, col);
            cell.kind = Blob;
            cell.size = static_cast<std::uint32_t>(size);
            cell.ref = size > 0 ? storeBytes(data, static_cast<std::size_t>(size)) : 0;
            break;
        }
        default:
            cell.kind = Null;
            cell.size = 0;
            cell.integer = 0;
            break;
        }
    }
}

std::uint64_t RowStore::storeBytes(const char* data, std::size_t size)
{
    // A large value gets a chunk of its own, so the open chunk keeps filling.
    if (size > kChunkBytes / 4) {
        auto chunk = std::make_unique<char[]>(size);
        std::memcpy(chunk.get(), data, size);
        m_chunks.push_back(std::move(chunk));
        m_chunkSizes.push_back(size);
        const std::uint64_t index = m_chunks.size() - 1;
        // The open chunk is not the last one any more.
        m_chunkUsed = kChunkBytes;
        return index << 32;
    }
    if (m_chunkUsed + size > kChunkBytes) {
        m_chunks.push_back(std::make_unique<char[]>(kChunkBytes));
        m_chunkSizes.push_back(kChunkBytes);
        m_chunkUsed = 0;
    }
    const std::uint64_t index = m_chunks.size() - 1;
    std::memcpy(m_chunks.back().get() + m_chunkUsed, data, size);
    const std::uint64_t ref = (index << 32) | m_chunkUsed;
    m_chunkUsed += size;
    return ref;
}

const char* RowStore::bytesAt(std::uint64_t ref) const
{
    return m_chunks[static_cast<std::size_t>(ref >> 32)].get() + (ref & 0xffffffffu);
}

QVariant RowStore::value(int row, int column) const
{
    if (!m_blocks[static_cast<std::size_t>(row / kRowsPerBlock)])
        return QVariant(); // an absent row of a block with no values yet
    const Cell& cell = rowCells(row)[column];
    switch (cell.kind) {
    case Integer:
        return QVariant(qint64(cell.integer));
    case Real:
        return QVariant(cell.real);
    case Text:
        return QVariant(cell.size ? QString::fromUtf8(bytesAt(cell.ref), cell.size) : QString(""));
    case Blob:
        return QVariant(cell.size ? QByteArray(bytesAt(cell.ref), cell.size) : QByteArray(""));
    case Null:
        break;
    }
    return QVariant();
}

std::size_t RowStore::bytesUsed() const
{
    const auto blocks = static_cast<std::size_t>(
        std::count_if(m_blocks.cbegin(), m_blocks.cend(), [](const auto& block) { return block != nullptr; }));
    std::size_t total = blocks * kRowsPerBlock * static_cast<std::size_t>(m_columns) * sizeof(Cell);
    for (const std::size_t size : m_chunkSizes)
        total += size;
    return total;
}

} // namespace dao::detail
