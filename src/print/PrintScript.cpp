/*
 * Turns drawing commands into the text lines of a print script and takes such lines apart again.
 * The writers append bytes to a buffer and leave the line end to the caller, except in the header.
 * For reading, ScriptLines cuts the script into views, and the parsers walk a line from left to
 * right with a position that fieldUntil and after move along, so those calls must stay in the
 * order of the fields. Both sides have to agree on the separators and the quote marker. The views
 * point into the caller's bytes, which must outlive them.
 */
#include "print/PrintScript.h"

#include "platform/VbRuntime.h"
#include "print/ScriptNumbers.h"

#include <array>
#include <cmath>

namespace printing {

namespace {

constexpr QByteArrayView kRule = "'**************************************************************";

// Keeps one command on one line, as a break inside a text or file name would end the line for
// ScriptLines. Each byte is replaced on its own, so CR LF becomes two blanks.
QByteArray encoded(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // A line break becomes a blank; in UTF-8 both bytes stand only for themselves.
    for (char& c : bytes) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return bytes;
}

// The marker must go before the conversion: 0xFF is not valid UTF-8, and fromUtf8 would turn it
// into a replacement character.
QString decoded(QByteArray bytes)
{
    bytes.replace(kQuoteMarker, '"');
    return QString::fromUtf8(bytes);
}

// The field from `from` up to (not including) the next `stop`, or to the end; `from` moves past the stop.
QByteArrayView fieldUntil(QByteArrayView line, qsizetype& from, char stop)
{
    if (from >= line.size()) {
        from = line.size();
        return {};
    }
    const qsizetype end = line.indexOf(stop, from);
    const qsizetype last = end < 0 ? line.size() : end;
    const QByteArrayView field = line.sliced(from, last - from);
    // With "12,34", a start of 0 and a comma as stop, the field is "12" and `from` becomes 3.
    // Without a stop the rest of the line is the field and later calls give empty ones.
    from = end < 0 ? line.size() : end + 1;
    return field;
}

// Position just after the next `c` at or after `from`, or the line's end.
qsizetype after(QByteArrayView line, qsizetype from, char c)
{
    if (from >= line.size())
        return line.size();
    const qsizetype at = line.indexOf(c, from);
    // A missing separator leads to the line's end and not to an error, so the fields read after it
    // come out empty.
    return at < 0 ? line.size() : at + 1;
}

} // namespace

QByteArray scriptHeader(const QDateTime& jobStart, const QString& shortDateFormat, const QString& programTitle)
{
    QByteArray header;
    header += kRule.toByteArray() + kLineEnd;
    header +=
        "'*      GENERATED: " + encoded(vb::Format(jobStart, shortDateFormat + QStringLiteral(" HH:MM:SS"))) + kLineEnd;
    header += "'* SOURCE PROGRAM: " + encoded(programTitle) + kLineEnd;
    header += kRule.toByteArray() + kLineEnd;
    return header;
}

// The text is cut at its first letter outside ASCII, and both halves must replace quotes and line
// breaks alike. For `5" é` the first three letters are copied directly and "é" goes through
// encoded. The cut cannot split a surrogate pair, as both its halves lie above 0x80.
void appendQuotedText(QByteArray& out, QStringView text)
{
    out += '"';
    qsizetype ascii = 0;
    while (ascii < text.size() && text[ascii].unicode() < 0x80)
        ++ascii;
    // Report texts are mostly plain ASCII: those letters are their own bytes and go over one by one.
    const qsizetype start = out.size();
    // The new bytes are not initialised, so the loop has to fill each one. The pointer is taken
    // after the resize because that may move the buffer.
    out.resize(start + ascii);
    char* at = out.data() + start;
    for (qsizetype i = 0; i < ascii; ++i) {
        const auto c = static_cast<char>(text[i].unicode());
        at[i] = c == '"' ? kQuoteMarker : c == '\r' || c == '\n' ? ' ' : c;
    }
    if (ascii < text.size()) {
        QByteArray rest = encoded(text.sliced(ascii).toString());
        rest.replace('"', kQuoteMarker);
        out += rest;
    }
    out += '"';
}

QByteArray quotedText(const QString& text)
{
    QByteArray bytes;
    appendQuotedText(bytes, text);
    return bytes;
}

// The parser cuts x and y at commas, so the text of a number must not contain one.
void appendTextLine(QByteArray& out, QByteArrayView word, double x, double y, QStringView text)
{
    out += word;
    out += ' ';
    appendSingleText(out, x);
    out += ',';
    appendSingleText(out, y);
    out += ", ";
    appendQuotedText(out, text);
}

QByteArray textLine(QByteArrayView word, double x, double y, const QString& text)
{
    QByteArray line;
    appendTextLine(line, word, x, y, text);
    return line;
}

void appendLineLine(QByteArray& out, double x1, double y1, bool step, double x2, double y2,
                    std::optional<double> colour, QStringView box)
{
    out += "LINE (";
    appendDoubleText(out, x1);
    out += ',';
    appendDoubleText(out, y1);
    out += ")-";
    if (step)
        out += "STEP";
    out += '(';
    appendDoubleText(out, x2);
    out += ',';
    appendDoubleText(out, y2);
    out += "),";
    if (colour)
        appendDoubleText(out, *colour);
    // This comma is written even without a colour, so that the box keeps its place: `LINE
    // (10,20)-(30,40),,B`.
    out += ',';
    if (!box.isEmpty())
        out += encoded(box.toString());
}

QByteArray lineLine(double x1, double y1, bool step, double x2, double y2, std::optional<double> colour,
                    const QString& box)
{
    QByteArray line;
    appendLineLine(line, x1, y1, step, x2, y2, colour, box);
    return line;
}

QByteArray pictureLine(const QString& file, double x, double y, const PictureExtras& extras)
{
    QByteArray line = "PAINTPICTURE [" + encoded(file) + "](" + singleText(x) + ")<" + singleText(y);
    // With no extras the line ends in `<y>` and has no comma after y, so parsePictureArgs leaves
    // the size at 0. A width is joined by a comma in place of the `>`.
    if (!extras.width)
        line += '>';
    else
        line += ',' + doubleText(*extras.width);
    for (const std::optional<double>& value :
         {extras.height, extras.sourceX, extras.sourceY, extras.sourceWidth, extras.sourceHeight, extras.rasterOp}) {
        if (value)
            line += ',' + doubleText(*value);
    }
    return line;
}

QByteArray GetScriptCommand(QByteArrayView line)
{
    const qsizetype blank = line.indexOf(' ');
    return (blank < 0 ? line : line.first(blank)).toByteArray().toUpper();
}

// Only blanks count, not tabs. The result is a view into the same bytes, empty when the line holds
// nothing but blanks.
QByteArrayView trimmedLine(QByteArrayView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin] == ' ')
        ++begin;
    while (end > begin && line[end - 1] == ' ')
        --end;
    return line.sliced(begin, end - begin);
}

QByteArrayView ScriptLines::next()
{
    const qsizetype start = m_pos;
    qsizetype end = m_bytes.indexOf('\n', start);
    if (end < 0) {
        end = m_bytes.size();
        m_pos = end;
    } else {
        m_pos = end + 1;
    }
    // The first test keeps an empty line from looking at the byte before it. For "A\r\nB" the
    // first call gives "A" and moves to 3, the second gives "B" and reaches the end.
    if (end > start && m_bytes[end - 1] == '\r')
        --end;
    return m_bytes.sliced(start, end - start);
}

int countPages(QByteArrayView script)
{
    int pages = 1;
    ScriptLines lines(script);
    while (!lines.atEnd()) {
        const QByteArrayView line = lines.next();
        // Cheap test first: only lines starting with N can be the word.
        if (!line.isEmpty() && (line[0] == 'N' || line[0] == 'n') && GetScriptCommand(line) == "NEWPAGE")
            ++pages;
    }
    return pages;
}

// Items are joined without a separator: `LPRINT 10,20, "Sum: ";[0]` with "42" as the first field
// gives x 10, y 20 and the text "Sum: 42". Every branch of the loop either moves the position on
// or leaves the loop.
TextArgs parseTextArgs(QByteArrayView line, const QStringList& fieldList)
{
    TextArgs args;
    qsizetype pos = after(line, 0, ' ');
    args.x = readNumber(fieldUntil(line, pos, ','));
    args.y = readNumber(fieldUntil(line, pos, ','));
    while (pos < line.size()) {
        const char c = line[pos];
        if (c == ' ' || c == ';') {
            ++pos;
        } else if (c == '"') {
            const qsizetype close = line.indexOf('"', pos + 1);
            // A text without its closing quote runs to the end of the line. A quote inside the
            // text cannot end it early, as it is stored as the marker.
            const qsizetype end = close < 0 ? line.size() : close;
            args.text += decoded(line.sliced(pos + 1, end - pos - 1).toByteArray());
            pos = end + 1;
        } else if (c == '[') {
            const qsizetype close = line.indexOf(']', pos + 1);
            const qsizetype end = close < 0 ? line.size() : close;
            const int index = readWholeNumber(line.sliced(pos + 1, end - pos - 1));
            if (index >= 0 && index < fieldList.size())
                args.text += fieldList.at(index);
            pos = end + 1;
        } else {
            break; // a comment, or nothing the writers produce
        }
    }
    return args;
}

LineArgs parseLineArgs(QByteArrayView line)
{
    LineArgs args;
    qsizetype pos = after(line, 0, '(');
    args.x1 = readNumber(fieldUntil(line, pos, ','));
    args.y1 = readNumber(fieldUntil(line, pos, ')'));
    // Skips the `-` or `-STEP` between the two points. In `LINE (10,20)-STEP(30,40),255,BF` the
    // second point is 30,40, the colour 255 and the box "BF".
    pos = after(line, pos, '(');
    args.x2 = readNumber(fieldUntil(line, pos, ','));
    args.y2 = readNumber(fieldUntil(line, pos, ')'));
    args.step = line.indexOf("STEP") >= 0;
    pos = after(line, pos, ',');
    const QByteArrayView colour = trimmedLine(fieldUntil(line, pos, ','));
    if (!colour.isEmpty())
        args.colour = readNumber(colour);
    args.box = trimmedLine(line.sliced(std::min(pos, line.size()))).toByteArray();
    return args;
}

PictureArgs parsePictureArgs(QByteArrayView line)
{
    PictureArgs args;
    const qsizetype open = line.indexOf('[');
    if (open < 0)
        return args;
    // The name ends at the last "](": what follows it (numbers and separators) never holds that pair.
    qsizetype close = line.lastIndexOf("](");
    // Also true when no "](" was found, since the position is then -1. The first "]" after the
    // opening bracket ends the name instead.
    if (close < open)
        close = line.indexOf(']', open + 1);
    if (close < 0)
        return args;
    args.file = QString::fromUtf8(line.sliced(open + 1, close - open - 1));
    qsizetype pos = after(line, close, '(');
    args.x = readNumber(fieldUntil(line, pos, ')'));
    pos = after(line, pos, '<');
    args.y = readNumber(fieldUntil(line, pos, ','));
    if (pos < line.size()) {
        args.width = readNumber(fieldUntil(line, pos, ','));
        args.height = readNumber(fieldUntil(line, pos, ','));
    }
    return args;
}

std::optional<QRgb> paletteColour(int index)
{
    static constexpr std::array<QRgb, 16> kPalette{
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255)};
    if (index < 0 || index > 15)
        return std::nullopt;
    return kPalette[static_cast<std::size_t>(index)];
}

// Red sits in the lowest byte, so 255 is pure red and 16711680 pure blue. Numbers below 0 or above
// 16777215 become black.
QRgb colourFromNumber(double number)
{
    const double rounded = std::nearbyint(number);
    const auto value = rounded < 0 || rounded > 16777215.0 ? 0u : static_cast<unsigned>(rounded);
    return qRgb(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

} // namespace printing
