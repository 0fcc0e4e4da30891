#include "exchange/CsvReader.h"

#include "platform/Windows1252.h"

#include <algorithm>
#include <csv.h>
#include <memory>

namespace exchange {

namespace {

// Far above any record of the program's files (a contact has 92 fields, 20,000 contacts under two million), far
// below what exhausts memory: a file of nothing but commas takes about 24 bytes a comma.
constexpr qsizetype kLongestLine = qsizetype(2) << 20;
constexpr qsizetype kMostFields = 3'000'000;
constexpr qsizetype kMostRecordFields = 10'000;
// A line is fed in pieces of this size, so the counts are checked inside a long line as well.
constexpr qsizetype kPiece = qsizetype(64) << 10;

struct Collector
{
    bool utf8 = false;
    qsizetype line = 0;      // line being fed
    qsizetype startLine = 0; // line where the open record began; 0 while none is open
    QStringList fields;
    QList<CsvRecord> records;
    qsizetype fieldCount = 0; // of the whole file
    bool overfull = false;    // a record had too many fields; it and what follows are not kept

    QString decode(const char* data, std::size_t size) const
    {
        const auto length = static_cast<qsizetype>(size);
        return utf8 ? QString::fromUtf8(data, length) : platform::fromWindows1252(QByteArrayView(data, length));
    }
};

void onField(void* data, std::size_t size, void* context)
{
    auto* collector = static_cast<Collector*>(context);
    ++collector->fieldCount;
    if (collector->fields.size() >= kMostRecordFields || collector->overfull) {
        collector->overfull = true; // the reading ends with an error after this piece
        return;
    }
    collector->fields.append(collector->decode(static_cast<const char*>(data), size));
}

void onRecordEnd(int, void* context)
{
    auto* collector = static_cast<Collector*>(context);
    if (!collector->overfull)
        collector->records.append(
            {collector->startLine > 0 ? collector->startLine : collector->line, std::move(collector->fields)});
    collector->fields = {};
    // Room for as many fields as the last record had: the records of one file are alike.
    if (!collector->records.isEmpty())
        collector->fields.reserve(collector->records.constLast().fields.size());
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
    // The parser grows its field buffer by this much at a time (128 bytes by default): a megabyte field would be
    // copied thousands of times wherever realloc cannot grow a block in place.
    csv_set_blk_size(&parser, static_cast<std::size_t>(kPiece));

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
        // A line or a file of nothing but commas would otherwise take many times its size in memory.
        const auto stop = [&](const QString& error) {
            result.error = error;
            result.records = std::move(collector.records);
            return result;
        };
        if (line.size() > kLongestLine)
            return stop(QStringLiteral("line %1 is longer than %2 MB").arg(collector.line).arg(kLongestLine >> 20));
        for (qsizetype at = 0; at < line.size(); at += kPiece) {
            const auto piece = static_cast<std::size_t>(std::min(kPiece, line.size() - at));
            if (csv_parse(&parser, line.data() + at, piece, onField, onRecordEnd, &collector) != piece)
                return stop(QString::fromUtf8(csv_strerror(csv_error(&parser))));
            if (collector.fieldCount > kMostFields)
                return stop(QStringLiteral("more than %1 fields by line %2").arg(kMostFields).arg(collector.line));
            if (collector.overfull)
                return stop(QStringLiteral("the record of line %1 has more than %2 fields")
                                .arg(collector.line)
                                .arg(kMostRecordFields));
        }
        pos = end;
    }
    csv_fini(&parser, onField, onRecordEnd, &collector);
    result.records = std::move(collector.records);
    return result;
}

} // namespace exchange
