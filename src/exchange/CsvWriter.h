#pragma once

#include <QByteArray>
#include <QStringList>

namespace exchange {

// Comma-separated records as the exchange files hold them: every field in double quotes, an embedded quote
// doubled, CR LF after each record, Windows-1252.
class CsvWriter
{
public:
    void addRecord(const QStringList& fields);
    [[nodiscard]] const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace exchange
