#include "exchange/CsvReader.h"

#include "platform/Windows1252.h"

#include <csv.h>
#include <memory>

namespace exchange {

namespace {

struct Collector
{
    bool utf8 = false;
    qsizetype line = 0;      // line being fed
    qsizetype startLine = 0; // line where the open record began; 0 while none is open
    QStringList fields;
    QList<CsvRecord> records;

    QString decode(const char* data, std::size_t size) const
    {
        const auto length = static_cast<qsizetype>(size);
        return utf8 ? QString::fromUtf8(data, length) : platform::fromWindows1252(QByteArray(data, length));
    }
};

void onField(void* data, std::size_t size, void* context)
{
    auto* collector = static_cast<Collector*>(context);
    collector->fields.append(collector->decode(static_cast<const char*>(data), size));
}

void onRecordEnd(int, void* context)
{
    auto* collector = static_cast<Collector*>(context);
    collector->records.append(
        {collector->startLine > 0 ? collector->startLine : collector->line, std::move(collector->fields)});
    collector->fields = {};
    collector->startLine = 0;
}

bool isBlank(QByteArrayView line)
{
    for (const char c : line) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// Where the line starting at `from` ends, past its CR LF, LF or lone CR.
qsizetype lineEnd(const QByteArray& bytes, qsizetype from)
{
    for (qsizetype i = from; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n')
            return i + 1;
        if (bytes.at(i) == '\r')
            return (i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ? i + 2 : i + 1;
    }
    return bytes.size();
}

} // namespace

CsvReadResult CsvReader::read(const QByteArray& bytes)
{
    CsvReadResult result;
    csv_parser parser;
    if (csv_init(&parser, 0) != 0) {
        result.error = QStringLiteral("out of memory");
        return result;
    }
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> owner(&parser, csv_free);

    Collector collector;
    qsizetype pos = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        collector.utf8 = true;
        pos = 3;
    }
    // Fed a line at a time so each record knows the line it starts on.
    while (pos < bytes.size()) {
        const qsizetype end = lineEnd(bytes, pos);
        ++collector.line;
        const QByteArrayView line(bytes.constData() + pos, end - pos);
        if (collector.startLine == 0 && !isBlank(line))
            collector.startLine = collector.line;
        const auto size = static_cast<std::size_t>(line.size());
        if (csv_parse(&parser, line.data(), size, onField, onRecordEnd, &collector) != size) {
            result.error = QString::fromUtf8(csv_strerror(csv_error(&parser)));
            result.records = std::move(collector.records);
            return result;
        }
        pos = end;
    }
    csv_fini(&parser, onField, onRecordEnd, &collector);
    result.records = std::move(collector.records);
    return result;
}

} // namespace exchange
