#include "platform/pim/ContentLines.h"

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

// Splits at each `separator` that is not escaped by a backslash.
QStringList splitUnescaped(QStringView text, QChar separator)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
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
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == u'n' || next == u'N')
            out += u'\n';
        else
            out += next; // "\\", "\,", "\;" and anything else escaped stand for themselves
    }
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
    return unescapeText(value);
}

QStringList Property::components() const
{
    QStringList parts = splitUnescaped(value, u';');
    for (QString& part : parts)
        part = unescapeText(part);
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

QStringList unfoldLines(QByteArrayView bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QStringList lines;
    QString current;
    bool any = false;
    qsizetype i = 0;
    while (i <= text.size()) {
        qsizetype end = text.indexOf(u'\n', i);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(i, end - i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t') && any) {
            current += line.mid(1);
        } else {
            if (any && !current.isEmpty())
                lines.append(current);
            current = line.toString();
            any = true;
        }
        i = end + 1;
    }
    if (any && !current.isEmpty())
        lines.append(current);
    return lines;
}

bool parseLine(const QString& line, Property& property)
{
    property = Property{};
    // Name and group run to the first ";" or ":".
    qsizetype i = 0;
    while (i < line.size() && line[i] != u';' && line[i] != u':')
        ++i;
    if (i == 0 || i == line.size())
        return false;
    const QString fullName = line.left(i);
    const qsizetype dot = fullName.lastIndexOf(u'.');
    property.group = dot >= 0 ? fullName.left(dot) : QString();
    property.name = fullName.mid(dot + 1).toUpper();
    if (property.name.isEmpty())
        return false;

    while (i < line.size() && line[i] == u';') {
        ++i;
        const qsizetype nameStart = i;
        while (i < line.size() && line[i] != u'=' && line[i] != u';' && line[i] != u':')
            ++i;
        Parameter parameter;
        const QString parameterName = line.mid(nameStart, i - nameStart).trimmed().toUpper();
        if (i < line.size() && line[i] == u'=') {
            parameter.name = parameterName;
            ++i;
            for (;;) {
                QString value;
                if (i < line.size() && line[i] == u'"') {
                    const qsizetype close = line.indexOf(u'"', i + 1);
                    if (close < 0)
                        return false;
                    value = line.mid(i + 1, close - i - 1);
                    i = close + 1;
                }
                while (i < line.size() && line[i] != u',' && line[i] != u';' && line[i] != u':')
                    value += line[i++];
                parameter.values.append(value);
                if (i < line.size() && line[i] == u',') {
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
        property.parameters.append(parameter);
    }
    if (i >= line.size() || line[i] != u':')
        return false;
    property.value = line.mid(i + 1);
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
