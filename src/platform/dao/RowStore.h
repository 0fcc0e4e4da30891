#pragma once

#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace dao::detail {

// The rows of a materialised recordset, compactly: 16 bytes a cell, texts and bytes as UTF-8 in large
// chunks, so a wide table of thousands of rows needs neither a heap block per value nor a QVariant per cell.
// Rows are only appended; a changed value is stored anew.
class RowStore
{
public:
    explicit RowStore(int columns = 0) : m_columns(columns) {}

    [[nodiscard]] int columns() const { return m_columns; }
    [[nodiscard]] int rows() const { return m_rows; }

    // Appends the current result row of `stmt`, columns first .. first + columns() - 1.
    void appendRow(sqlite3_stmt* stmt, int first);
    // Replaces a row's values with the current result row of `stmt`.
    void replaceRow(int row, sqlite3_stmt* stmt, int first);
    // Appends a row without values, to be given them by replaceRow before it is read. A block of such rows takes
    // no memory until one of them is given values.
    void appendAbsent();
    // Appends a row of values in storage form, one per column. Where `isText` is set for a column, its value is
    // the text already in UTF-8 in `texts`.
    void appendValues(const std::vector<QVariant>& values, const std::vector<char>& isText,
                      const std::vector<QByteArray>& texts);

    // Storage form (see ValueConversion.h).
    [[nodiscard]] QVariant value(int row, int column) const;
    // Bytes held, for measurements.
    [[nodiscard]] std::size_t bytesUsed() const;

private:
    enum Kind : std::uint8_t { Null, Integer, Real, Text, Blob };
    // Left unset when made: a block's memory is touched only by the rows given to it, which set every cell.
    struct Cell
    {
        Kind kind;
        std::uint32_t size;
        union {
            std::int64_t integer;
            double real;
            std::uint64_t ref; // chunk << 32 | offset
        };
    };
    static_assert(sizeof(Cell) == 16);
    static constexpr int kRowsPerBlock = 256;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    Cell* rowCells(int row) const;
    Cell* allocatedRowCells(int row);
    void setNull(int row);
    void readRow(Cell* cells, sqlite3_stmt* stmt, int first);
    void newRow();
    std::uint64_t storeBytes(const char* data, std::size_t size);
    const char* bytesAt(std::uint64_t ref) const;

    int m_columns;
    int m_rows = 0;
    std::vector<std::unique_ptr<Cell[]>> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::vector<std::size_t> m_chunkSizes;
    std::size_t m_chunkUsed = kChunkBytes; // no open chunk yet
};

} // namespace dao::detail
