#include "platform/IniDocument.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace platform {

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView kUtf16LeBom("\xFF\xFE");
constexpr QByteArrayView kUtf16BeBom("\xFE\xFF");

// One line of the text, as offsets into it.
struct Line
{
    qsizetype begin = 0; // first character
    qsizetype end = 0;   // one past the last character before the line break
    qsizetype next = 0;  // first character of the following line; equals end when no break follows
};

enum class LineKind { Other, Header, Key };

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QStringView name;  // section or key name, trimmed
    QStringView value; // key lines: everything after the first '='
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && isBlank(s[first]))
        ++first;
    while (last > first && isBlank(s[last - 1]))
        --last;
    return s.sliced(first, last - first);
}

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

Line lineAt(QStringView text, qsizetype begin)
{
    Line line{begin, begin, begin};
    while (line.end < text.size() && !isBreak(text[line.end]))
        ++line.end;
    line.next = line.end;
    if (line.next < text.size()) {
        const bool crlf = text[line.next] == u'\r' && line.next + 1 < text.size() && text[line.next + 1] == u'\n';
        line.next += crlf ? 2 : 1;
    }
    return line;
}

ParsedLine parse(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (t.isEmpty() || t.front() == u';')
        return {};
    if (t.front() == u'[') {
        // "[name" without its bracket is no header; such a line leaves the current section as it was.
        const qsizetype close = t.indexOf(u']');
        if (close < 0)
            return {};
        return {LineKind::Header, trimBlanks(t.sliced(1, close - 1)), {}};
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return {};
    const QStringView name = trimBlanks(t.first(eq));
    if (name.isEmpty())
        return {};
    return {LineKind::Key, name, t.sliced(eq + 1)};
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key is, or where it would go.
struct Location
{
    std::optional<Line> header;  // the first section of the name
    std::optional<Line> key;     // the first line of the key in that section
    QStringView storedKeyName;   // the key's name as the file spells it
    std::optional<Line> lastKey; // the section's last key line before the end of the section
};

Location locate(QStringView text, QStringView section, QStringView key)
{
    Location where;
    for (qsizetype pos = 0; pos < text.size();) {
        const Line line = lineAt(text, pos);
        pos = line.next;
        const ParsedLine parsed = parse(text.sliced(line.begin, line.end - line.begin));
        if (parsed.kind == LineKind::Header) {
            if (where.header)
                return where; // the first section of the name has ended
            if (sameName(parsed.name, section))
                where.header = line;
        } else if (parsed.kind == LineKind::Key && where.header) {
            if (sameName(parsed.name, key)) {
                where.key = line;
                where.storedKeyName = parsed.name;
                return where;
            }
            where.lastKey = line;
        }
    }
    return where;
}

QString unquote(QStringView raw)
{
    QStringView v = trimBlanks(raw);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return v.toString();
}

// New lines follow the file's own line ending; a file that has none gets CR LF.
QString lineEnding(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return QStringLiteral("\n");
        if (text[i] == u'\r')
            return (i + 1 < text.size() && text[i + 1] == u'\n') ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QStringLiteral("\r\n");
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument doc;
    if (bytes.startsWith(kUtf16LeBom) || bytes.startsWith(kUtf16BeBom)) {
        doc.m_bom = true;
        doc.m_encoding = bytes.startsWith(kUtf16LeBom) ? Encoding::Utf16LE : Encoding::Utf16BE;
        QStringDecoder utf16(doc.m_encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE
                                                                 : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        doc.m_text = utf16.decode(QByteArrayView(bytes).sliced(kUtf16LeBom.size()));
        doc.makeIndex();
        return doc;
    }
    doc.m_bom = bytes.startsWith(kUtf8Bom);
    const QByteArrayView body = QByteArrayView(bytes).sliced(doc.m_bom ? kUtf8Bom.size() : 0);
    doc.m_text.reserve(body.size());
    std::optional<QStringDecoder> cp1252;
    for (qsizetype pos = 0; pos < body.size();) {
        qsizetype end = pos;
        while (end < body.size() && body[end] != '\r' && body[end] != '\n')
            ++end;
        const QByteArrayView raw = body.sliced(pos, end - pos);
        // A second mark stays in the text; the default decoder would swallow it.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString line = utf8.decode(raw);
        if (utf8.hasError()) {
            if (!cp1252)
                cp1252.emplace("windows-1252", QStringConverter::Flag::Stateless);
            // A Qt built without ICU lacks the code page; Latin-1 differs from it only in 0x80 to 0x9F.
            line = cp1252->isValid() ? cp1252->decode(raw) : QString::fromLatin1(raw);
            doc.m_legacyLines.insert(line, raw.toByteArray());
        }
        doc.m_text += line;
        pos = end;
        while (pos < body.size() && (body[pos] == '\r' || body[pos] == '\n'))
            doc.m_text += QLatin1Char(body[pos++]);
    }
    doc.makeIndex();
    return doc;
}

QByteArray IniDocument::toBytes() const
{
    if (m_encoding != Encoding::Utf8) {
        QStringEncoder utf16(m_encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        return (m_encoding == Encoding::Utf16LE ? kUtf16LeBom : kUtf16BeBom).toByteArray() + utf16.encode(m_text);
    }
    QByteArray out;
    if (m_bom)
        out += kUtf8Bom;
    if (m_legacyLines.isEmpty())
        return out + m_text.toUtf8();
    const QStringView text(m_text);
    for (qsizetype pos = 0; pos < text.size();) {
        const Line line = lineAt(text, pos);
        const QStringView content = text.sliced(line.begin, line.end - line.begin);
        const auto legacy = m_legacyLines.constFind(content.toString());
        out += legacy != m_legacyLines.constEnd() ? *legacy : content.toUtf8();
        out += text.sliced(line.end, line.next - line.end).toLatin1();
        pos = line.next;
    }
    return out;
}

void IniDocument::makeIndex()
{
    QHash<QString, KeyLines> index;
    std::optional<QString> current; // the section whose first occurrence the lines are in
    const QStringView text(m_text);
    for (qsizetype pos = 0; pos < text.size();) {
        const Line line = lineAt(text, pos);
        pos = line.next;
        const ParsedLine parsed = parse(text.sliced(line.begin, line.end - line.begin));
        if (parsed.kind == LineKind::Other)
            continue;
        // ASCII names alone fold as the lookup's comparison does.
        if (!QtPrivate::isAscii(parsed.name))
            return;
        const QString name = parsed.name.toString().toLower();
        if (parsed.kind == LineKind::Header) {
            current.reset();
            if (!index.contains(name)) {
                index.insert(name, {});
                current = name;
            }
        } else if (current) {
            KeyLines& keys = index[*current];
            if (!keys.contains(name))
                keys.insert(name, {line.begin, line.end});
        }
    }
    m_index = std::move(index);
}

std::optional<QString> IniDocument::value(QStringView section, QStringView key) const
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    if (m_index && QtPrivate::isAscii(section) && QtPrivate::isAscii(key)) {
        const auto keys = m_index->constFind(section.toString().toLower());
        if (keys == m_index->cend())
            return std::nullopt;
        const auto found = keys->constFind(key.toString().toLower());
        if (found == keys->cend())
            return std::nullopt;
        return unquote(parse(QStringView(m_text).sliced(found->first, found->second - found->first)).value);
    }
    const Location where = locate(m_text, section, key);
    if (!where.key)
        return std::nullopt;
    const Line& line = *where.key;
    return unquote(parse(QStringView(m_text).sliced(line.begin, line.end - line.begin)).value);
}

bool IniDocument::setValue(QStringView section, QStringView key, QStringView value)
{
    if (!isValidSectionName(section) || !isValidKeyName(key))
        return false;
    section = trimBlanks(section);
    key = trimBlanks(key);
    QString oneLine = value.toString();
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');

    m_index.reset();
    const Location where = locate(m_text, section, key);
    if (where.key) {
        const QString line = where.storedKeyName.toString() + u'=' + oneLine;
        m_text.replace(where.key->begin, where.key->end - where.key->begin, line);
        return true;
    }

    const QString eol = lineEnding(m_text);
    const QString line = key.toString() + u'=' + oneLine + eol;
    if (where.header) {
        const Line& after = where.lastKey ? *where.lastKey : *where.header;
        // The anchor may be the file's last line without a break of its own.
        m_text.insert(after.next, after.next == after.end ? eol + line : line);
        return true;
    }
    if (!m_text.isEmpty() && !isBreak(m_text.back()))
        m_text += eol;
    m_text += u'[' + section.toString() + u']' + eol + line;
    return true;
}

bool IniDocument::isValidSectionName(QStringView section)
{
    return !trimBlanks(section).isEmpty() && !section.contains(u'\r') && !section.contains(u'\n') &&
           !section.contains(u']');
}

bool IniDocument::isValidKeyName(QStringView key)
{
    const QStringView name = trimBlanks(key);
    return !name.isEmpty() && !key.contains(u'\r') && !key.contains(u'\n') && !key.contains(u'=') &&
           name.front() != u';' && name.front() != u'[';
}

} // namespace platform
