/*
 * Builds the bytes of an exchange file in memory, one encoded record per call, in call order; an
 * empty field list adds a bare line end.
 */
#include "exchange/CsvWriter.h"

#include "platform/Windows1252.h"

namespace exchange {

void CsvWriter::addRecord(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        QString field = fields.at(i);
        field.replace(u'"', QStringLiteral("\"\""));
        line += u'"' + field + u'"';
    }
    line += QStringLiteral("\r\n");
    m_bytes += platform::toWindows1252(line);
}

} // namespace exchange
