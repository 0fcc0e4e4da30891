#pragma once

#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace dao {

// The current row of Database::forEachRow, read straight from the engine: nothing of it is kept once the walk
// moves on. Values read as a recordset reads an expression column (see Recordset); a column outside the row reads
// as Null.
class RowView
{
public:
    explicit RowView(sqlite3_stmt* stmt);

    [[nodiscard]] int columnCount() const { return m_columns; }
    [[nodiscard]] bool isNull(int column) const;
    // Null as a null text, an empty text as an empty (not null) one, a number or bytes as value() gives its text.
    [[nodiscard]] QString text(int column) const;
    // Null as 0, any other value as value() converts it to a whole number.
    [[nodiscard]] qint64 integer(int column) const;
    [[nodiscard]] QVariant value(int column) const;

private:
    [[nodiscard]] int typeOf(int column) const;

    sqlite3_stmt* m_stmt;
    int m_columns;
};

} // namespace dao
