#include "platform/pim/ContentLines.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace platform::pim {

namespace {

constexpr qsizetype kFoldOctets = 75;

// Parameter values with these characters must be quoted.
bool needsQuotes(const QString& value)
{
    for (const QChar c : value) {
        if (c == u':' || c == u';' || c == u',')
            return true;
    }
    return false;
}

} // namespace

QString escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u',' || c == u';') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString unescapeText(QStringView text)
{
    // Written through a pointer into room for the whole text: the values of every card read pass through here.
    QString out(text.size(), Qt::Uninitialized);
    QChar* o = out.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == size) {
            *o++ = c;
            continue;
        }
        const QChar next = text[++i];
        // "\\", "\,", "\;" and anything else escaped stand for themselves
        *o++ = next == u'n' || next == u'N' ? QChar(u'\n') : next;
    }
    out.truncate(o - out.constData());
    return out;
}

Property Property::fromText(const QString& name, const QString& text)
{
    return Property{{}, name.toUpper(), {}, escapeText(text)};
}

Property Property::fromComponents(const QString& name, const QStringList& parts)
{
    QStringList escaped;
    escaped.reserve(parts.size());
    for (const QString& part : parts)
        escaped.append(escapeText(part));
    return Property{{}, name.toUpper(), {}, escaped.join(u';')};
}

QString Property::text() const
{
    // Most values hold no escape: they are handed out shared rather than copied.
    if (!value.isEmpty() && !value.contains(u'\\'))
        return value;
    return unescapeText(value);
}

QStringList Property::components() const
{
    // Each part unescaped straight from the value: a card's name and addresses are split for every card read.
    QStringList parts;
    const QStringView text(value);
    parts.reserve(text.count(u';') + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i; // an escaped character, a separator too, belongs to the part
        else if (text[i] == u';') {
            parts.append(unescapeText(text.sliced(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(unescapeText(text.sliced(start)));
    return parts;
}

QStringList Property::parameter(const QString& parameterName) const
{
    QStringList values;
    for (const Parameter& p : parameters) {
        if (p.name.compare(parameterName, Qt::CaseInsensitive) == 0)
            values += p.values;
    }
    return values;
}

bool areAscii(const QVarLengthArray<QStringView, 8>& words)
{
    return std::all_of(words.cbegin(), words.cend(), [](QStringView word) {
        return std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() <= 0x7f; });
    });
}

QVarLengthArray<QStringView, 8> Property::typeWords() const
{
    QVarLengthArray<QStringView, 8> words;
    for (const Parameter& parameter : parameters) {
        if (parameter.name.compare(u"TYPE", Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& given : parameter.values) {
            qsizetype start = 0;
            for (qsizetype comma = given.indexOf(u','); comma >= 0; comma = given.indexOf(u',', start)) {
                words.append(QStringView(given).sliced(start, comma - start));
                start = comma + 1;
            }
            words.append(QStringView(given).sliced(start));
        }
    }
    return words;
}

bool Property::hasType(const QString& type) const
{
    for (const QString& given : parameter(QStringLiteral("TYPE"))) {
        for (const QString& word : given.split(u',')) {
            if (word.trimmed().compare(type, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

namespace {

// The line of the file that starts at `start`: where its text ends (before CR LF or LF) and where the next begins.
struct FileLine
{
    qsizetype textEnd = 0;
    qsizetype next = 0;
};

// A line ends at LF, CR LF, a lone CR (old Macintosh files) or CR CR LF (CR LF written through a text-mode
// stream once more, as some Windows programs do). The lines of a file are found in turn through its bytes: the next LF
// is looked for once and kept until a line passes it, so a file of lone CRs is not searched to its end for each line.
class FileLines
{
public:
    explicit FileLines(QByteArrayView bytes) : m_bytes(bytes) {}

    FileLine at(qsizetype start)
    {
        const qsizetype size = m_bytes.size();
        const char* data = m_bytes.data();
        if (m_lf < start) {
            const void* lf = std::memchr(data + start, '\n', static_cast<std::size_t>(size - start));
            m_lf = lf ? static_cast<const char*>(lf) - data : size;
        }
        const void* cr = std::memchr(data + start, '\r', static_cast<std::size_t>(m_lf - start));
        const qsizetype textEnd = cr ? static_cast<const char*>(cr) - data : m_lf;
        qsizetype next = textEnd;
        qsizetype returns = 0;
        while (next < size && data[next] == '\r' && returns < 2) {
            ++next;
            ++returns;
        }
        if (next < size && data[next] == '\n')
            ++next;
        else if (returns == 2)
            --next; // two CRs without LF are two line ends
        return {textEnd, next};
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_lf = -1; // the first LF at or after the last line looked at, or the end
};

} // namespace

bool linesWithin(QByteArrayView bytes, qsizetype limit)
{
    qsizetype line = 0; // the unfolded line so far
    FileLines lines(bytes);
    for (qsizetype i = 0; i < bytes.size();) {
        const FileLine at = lines.at(i);
        const bool continuation = i > 0 && (bytes[i] == ' ' || bytes[i] == '\t');
        line = continuation ? line + (at.textEnd - i - 1) : at.textEnd - i;
        if (line > limit)
            return false;
        i = at.next;
    }
    return true;
}

namespace {

QList<QByteArrayView> unfold(QByteArrayView bytes, QByteArray& storage, QList<LineSpan>* spans)
{
    // First the folds go: a line end followed by a blank or a tab joins the two lines.
    storage.clear();
    storage.reserve(bytes.size() + 1); // a last line without its line end gains one
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    QList<LineSpan> logical; // every line, the empty ones too
    FileLines fileLines(bytes);
    while (i < size) {
        const FileLine at = fileLines.at(i);
        if (spans && (storage.isEmpty() || storage.back() == '\n'))
            logical.append(LineSpan{i, i});
        storage.append(bytes.sliced(i, at.textEnd - i));
        i = at.next;
        if (i < size && (bytes[i] == ' ' || bytes[i] == '\t') && !storage.isEmpty() && storage.back() != '\n') {
            ++i; // a continuation: no line end, its blank dropped
        } else {
            storage.append('\n');
            if (spans)
                logical.back().end = i;
        }
    }
    QList<QByteArrayView> lines;
    lines.reserve(std::count(storage.cbegin(), storage.cend(), '\n'));
    const QByteArrayView text(storage);
    qsizetype start = 0;
    qsizetype k = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (end > start) {
            lines.append(text.sliced(start, end - start));
            if (spans)
                spans->append(logical.value(k));
        }
        start = end + 1;
        ++k;
    }
    return lines;
}

} // namespace

QList<QByteArrayView> unfoldLines(QByteArrayView bytes, QByteArray& storage)
{
    return unfold(bytes, storage, nullptr);
}

QList<QByteArrayView> unfoldLines(QByteArrayView bytes, QByteArray& storage, QList<LineSpan>& spans)
{
    spans.clear();
    return unfold(bytes, storage, &spans);
}

namespace {

// Property and parameter names repeat in every card; one shared upper-case copy of each spares two allocations
// per line when thousands of cards are read.
QString upperName(QByteArrayView name)
{
    thread_local QHash<QByteArray, QString> names;
    const auto found = names.constFind(QByteArray::fromRawData(name.data(), name.size()));
    if (found != names.constEnd())
        return *found;
    QString upper = QString::fromUtf8(name).trimmed().toUpper();
    if (names.size() < 1024)
        names.insert(name.toByteArray(), upper);
    return upper;
}

} // namespace

bool parseLine(QByteArrayView line, Property& property, QByteArrayView* rawValue)
{
    property = Property{};
    const qsizetype size = line.size();
    // Name and group run to the first ";" or ":".
    qsizetype i = 0;
    while (i < size && line[i] != ';' && line[i] != ':')
        ++i;
    if (i == 0 || i == size)
        return false;
    const QByteArrayView fullName = line.first(i);
    const auto dotAt =
        std::find(std::make_reverse_iterator(fullName.end()), std::make_reverse_iterator(fullName.begin()), '.');
    const qsizetype dot = dotAt.base() - fullName.begin() - 1;
    if (dot >= 0)
        property.group = QString::fromUtf8(fullName.first(dot));
    property.name = upperName(fullName.sliced(dot + 1));
    if (property.name.isEmpty())
        return false;

    while (i < size && line[i] == ';') {
        ++i;
        const qsizetype nameStart = i;
        while (i < size && line[i] != '=' && line[i] != ';' && line[i] != ':')
            ++i;
        Parameter parameter;
        const QString parameterName = upperName(line.sliced(nameStart, i - nameStart));
        if (i < size && line[i] == '=') {
            parameter.name = parameterName;
            ++i;
            for (;;) {
                QByteArrayView quoted;
                if (i < size && line[i] == '"') {
                    const qsizetype close = line.indexOf('"', i + 1);
                    if (close < 0)
                        return false;
                    quoted = line.sliced(i + 1, close - i - 1);
                    i = close + 1;
                }
                const qsizetype rest = i;
                while (i < size && line[i] != ',' && line[i] != ';' && line[i] != ':')
                    ++i;
                // A value is most often unquoted: made straight from the line's bytes, null when it has none.
                const QByteArrayView after = line.sliced(rest, i - rest);
                if (quoted.isNull()) {
                    parameter.values.append(after.isEmpty() ? QString() : QString::fromUtf8(after));
                } else {
                    QByteArray value = quoted.toByteArray();
                    value.append(after);
                    parameter.values.append(QString::fromUtf8(value));
                }
                if (i < size && line[i] == ',') {
                    ++i;
                    continue;
                }
                break;
            }
        } else {
            // Older cards name a type alone ("TEL;WORK;VOICE:").
            parameter.name = QStringLiteral("TYPE");
            parameter.values.append(parameterName);
        }
        property.parameters.append(std::move(parameter));
    }
    if (i >= size || line[i] != ':')
        return false;
    property.value = QString::fromUtf8(line.sliced(i + 1));
    if (rawValue)
        *rawValue = line.sliced(i + 1);
    return true;
}

void appendLine(QByteArray& out, const Property& property)
{
    QString text;
    if (!property.group.isEmpty())
        text += property.group + u'.';
    text += property.name;
    for (const Parameter& parameter : property.parameters) {
        text += u';' + parameter.name + u'=';
        for (qsizetype v = 0; v < parameter.values.size(); ++v) {
            if (v > 0)
                text += u',';
            const QString& value = parameter.values[v];
            text += needsQuotes(value) ? u'"' + value + u'"' : value;
        }
    }
    text += u':' + property.value;

    const QByteArray utf8 = text.toUtf8();
    qsizetype start = 0;
    qsizetype limit = kFoldOctets;
    while (utf8.size() - start > limit) {
        qsizetype cut = start + limit;
        // Never between the bytes of one character: continuation bytes are 10xxxxxx.
        while (cut > start && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        out += utf8.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = kFoldOctets - 1; // the leading blank counts
    }
    out += utf8.mid(start);
    out += "\r\n";
}

} // namespace platform::pim
