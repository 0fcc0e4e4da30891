/*
 * Reads cells of a statement's current row on demand, converting by the type SQLite reports. The
 * accessors ask typeOf() first, so a column out of range ends as Null before its index reaches the
 * engine. The statement is borrowed, never finalized here, and must outlive the view.
 */
#include "platform/dao/RowView.h"

#include "platform/dao/ValueConversion.h"

#include <sqlite3.h>

namespace dao {

using namespace detail;

RowView::RowView(sqlite3_stmt* stmt) : m_stmt(stmt), m_columns(sqlite3_column_count(stmt)) {}

int RowView::typeOf(int column) const
{
    return column >= 0 && column < m_columns ? sqlite3_column_type(m_stmt, column) : SQLITE_NULL;
}

bool RowView::isNull(int column) const
{
    return typeOf(column) == SQLITE_NULL;
}

QString RowView::text(int column) const
{
    switch (typeOf(column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_TEXT: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        // Asked after sqlite3_column_text, so the count is that of the UTF-8 form.
        const int size = sqlite3_column_bytes(m_stmt, column);
        return size > 0 ? QString::fromUtf8(bytes, size) : QStringLiteral("");
    }
    default:
        // No endless recursion: value() calls back only for SQLITE_TEXT, handled above.
        return value(column).toString();
    }
}

qint64 RowView::integer(int column) const
{
    switch (typeOf(column)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt, column);
    default:
        // Text goes through QString here: "12" gives 12, "abc" gives 0.
        return value(column).toLongLong();
    }
}

QVariant RowView::value(int column) const
{
    switch (typeOf(column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB: {
        // Empty bytes are bytes, not Null, as a recordset holds them.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        const int size = sqlite3_column_bytes(m_stmt, column);
        return size > 0 ? QByteArray(bytes, size) : QByteArray("");
    }
    default:
        return untypedValue(columnStored(m_stmt, column));
    }
}

} // namespace dao
