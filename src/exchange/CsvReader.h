#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

struct CsvRecord
{
    qsizetype line = 0; // 1-based line of the file where the record starts
    QStringList fields;
};

struct CsvReadResult
{
    QList<CsvRecord> records;
    QString error; // empty unless the reader ran out of memory or a field was too big; the records before it stay
};

// Reads comma-separated records leniently, so files of the older writer, which left an embedded quote
// undoubled, still read: a stray quote stays in its field, and an unterminated quote runs to the end of the
// file. Quoted commas and line breaks stay in their field; empty lines are skipped; CR LF, LF and a lone CR each
// end a line. A UTF-8 byte order mark at the start makes the file UTF-8, else the bytes are Windows-1252. A line
// longer than 2 MB, a record of more than 10,000 fields or more than three million fields in all end the reading
// with an error; the records before stay.
class CsvReader
{
public:
    [[nodiscard]] static CsvReadResult read(const QByteArray& bytes);
};

} // namespace exchange
