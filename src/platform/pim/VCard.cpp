#include "platform/pim/VCard.h"

#include "platform/Windows1252.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace platform::pim {

using namespace Qt::StringLiterals;

namespace {

// Names of other lengths are told apart without folding letters: a card's lines are looked through by name often.
bool named(const Property& property, const QString& name)
{
    return property.name.size() == name.size() && property.name.compare(name, Qt::CaseInsensitive) == 0;
}

bool sameWord(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// vCard 2.1 gives the encoding as "ENCODING=QUOTED-PRINTABLE" or as the bare word.
bool isQuotedPrintable(const Property& property)
{
    for (const Parameter& parameter : property.parameters) {
        if (parameter.name != "ENCODING"_L1 && parameter.name != "TYPE"_L1)
            continue;
        for (const QString& value : parameter.values) {
            if (sameWord(value, "QUOTED-PRINTABLE"))
                return true;
        }
    }
    return false;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "=XX" is one octet, "=" at the end of a line a soft line break; any other "=" stands for itself.
QByteArray decodeQuotedPrintable(QByteArrayView in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '=') {
            out += c;
            continue;
        }
        if (i + 2 < in.size() && hexDigit(in[i + 1]) >= 0 && hexDigit(in[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(in[i + 1]) * 16 + hexDigit(in[i + 2]));
            i += 2;
        } else if (i + 1 < in.size()) {
            out += c;
        }
    }
    return out;
}

// Bytes of the card's CHARSET; without one UTF-8, and bytes that are no UTF-8 as Windows-1252, which the
// phones and mail programs that leave it out wrote.
QString decodeCharset(const QByteArray& bytes, const QString& charset)
{
    if (!charset.isEmpty() && !sameWord(charset, "UTF-8") && !sameWord(charset, "UTF8")) {
        if (sameWord(charset, "WINDOWS-1252") || sameWord(charset, "CP1252"))
            return fromWindows1252(bytes);
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

// A decoded value back in the escaped form the properties keep: its line breaks become "\n".
QString withEscapedBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

// Drops the encoding and character-set parameters once the value is decoded; vCard 2.1's "7BIT" and "8BIT" say
// only that the value is plain text.
void dropDecodedParameters(Property& property, bool quotedPrintable)
{
    if (quotedPrintable) {
        for (Parameter& parameter : property.parameters) {
            if (parameter.name == "TYPE"_L1)
                parameter.values.removeIf([](const QString& v) { return sameWord(v, "QUOTED-PRINTABLE"); });
        }
    }
    property.parameters.removeIf([quotedPrintable](const Parameter& parameter) {
        if (parameter.name == "CHARSET"_L1 || parameter.values.isEmpty())
            return true;
        if (parameter.name != "ENCODING"_L1)
            return false;
        return quotedPrintable || (parameter.values.size() == 1 && (sameWord(parameter.values.front(), "7BIT") ||
                                                                    sameWord(parameter.values.front(), "8BIT")));
    });
}

// vCard 4.0 gives a number as a "tel:" address; the card keeps the number.
void plainNumber(Property& property)
{
    if (property.name != "TEL"_L1 || !property.value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        return;
    property.value.remove(0, 4);
    property.parameters.removeIf([](const Parameter& p) { return p.name == "VALUE"_L1; });
}

} // namespace

QString VCard::version() const
{
    return text(QStringLiteral("VERSION"));
}

QString VCard::uid() const
{
    return text(QStringLiteral("UID"));
}

QString VCard::formattedName() const
{
    return text(QStringLiteral("FN"));
}

const Property* VCard::first(const QString& name) const
{
    for (const Property& property : properties) {
        if (named(property, name))
            return &property;
    }
    return nullptr;
}

QList<const Property*> VCard::all(const QString& name) const
{
    QList<const Property*> found;
    for (const Property& property : properties) {
        if (named(property, name))
            found.append(&property);
    }
    return found;
}

QString VCard::text(const QString& name) const
{
    const Property* property = first(name);
    return property ? property->text() : QString();
}

void VCard::set(const Property& property)
{
    for (qsizetype i = 0; i < properties.size(); ++i) {
        if (named(properties[i], property.name)) {
            properties[i] = property;
            for (qsizetype j = properties.size() - 1; j > i; --j) {
                if (named(properties[j], property.name))
                    properties.removeAt(j);
            }
            return;
        }
    }
    properties.append(property);
}

void VCard::remove(const QString& name)
{
    properties.removeIf([&](const Property& p) { return named(p, name); });
}

bool VCard::isGroup() const
{
    static const QString kinds[] = {QStringLiteral("KIND"), QStringLiteral("X-ADDRESSBOOKSERVER-KIND")};
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [this](const QString& kind) { return text(kind).compare(u"group", Qt::CaseInsensitive) == 0; });
}

namespace {

QList<VCard> readCards(QByteArrayView bytes, QList<CardSpans>* spans, QString* error, qsizetype* faulty)
{
    QList<VCard> cards;
    qsizetype faults = 0;
    if (faulty)
        *faulty = 0;
    if (!linesWithin(bytes)) {
        if (error)
            *error = QStringLiteral("a line of the file is longer than an address book writes");
        return cards;
    }
    // The card being read. Only vCard 2.1's AGENT may hold a card of its own, whose lines are passed over; any other
    // BEGIN inside a card makes it a faulty card, read to the next END and left out whole.
    VCard current;
    CardSpans currentSpans;
    bool open = false;
    bool inAgent = false;
    bool broken = false;
    const auto close = [&](LineSpan end) {
        if (broken) {
            ++faults;
        } else {
            cards.append(std::move(current));
            if (spans) {
                currentSpans.end = end;
                spans->append(std::move(currentSpans));
            }
        }
        current = VCard{};
        currentSpans = CardSpans{};
        open = inAgent = broken = false;
    };
    QByteArray storage;
    QList<LineSpan> lineSpans;
    const QList<QByteArrayView> lines = spans ? unfoldLines(bytes, storage, lineSpans) : unfoldLines(bytes, storage);
    for (qsizetype l = 0; l < lines.size(); ++l) {
        Property property;
        QByteArrayView raw;
        if (!parseLine(lines[l], property, &raw))
            continue;
        if (property.name == "BEGIN"_L1 && property.value.compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            if (open && !broken) {
                inAgent = !inAgent && !current.properties.isEmpty() && current.properties.back().name == "AGENT"_L1 &&
                          current.properties.back().value.isEmpty();
                if (inAgent) {
                    current.properties.removeLast(); // the agent's card is no part of this one
                    if (spans)
                        currentSpans.properties.removeLast();
                } else {
                    broken = true;
                }
            }
            open = true;
            // Room for the lines left, up to a card's usual number: a file of many cards does not reserve for all.
            if (!inAgent && current.properties.isEmpty())
                current.properties.reserve(std::min<qsizetype>(lines.size() - l, 32));
        } else if (property.name == "END"_L1 && property.value.compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            if (inAgent)
                inAgent = false;
            else if (open)
                close(spans ? lineSpans.at(l) : LineSpan{});
        } else if (open && !inAgent && !broken) {
            const qsizetype firstLine = l;
            const bool quotedPrintable = isQuotedPrintable(property);
            const QStringList charset = property.parameter(QStringLiteral("CHARSET"));
            if (quotedPrintable) {
                // A soft line break ("=" last) goes on with the next line, which starts without a blank; an empty
                // line after it ends the value (Android ends a value so), lest the next property be swallowed. The
                // lines lie in one text, each ended by one line break: more between two is an empty line.
                QByteArray encoded = raw.toByteArray();
                while (encoded.endsWith('=') && l + 1 < lines.size()) {
                    encoded.chop(1);
                    const char* end = lines[l].data() + lines[l].size();
                    if (lines[l + 1].data() - end > 1)
                        break;
                    encoded += lines[++l];
                }
                property.value = withEscapedBreaks(decodeCharset(decodeQuotedPrintable(encoded), charset.value(0)));
            } else if (!charset.isEmpty() || !raw.isValidUtf8()) {
                property.value = decodeCharset(raw.toByteArray(), charset.value(0));
            }
            dropDecodedParameters(property, quotedPrintable);
            plainNumber(property);
            current.properties.append(std::move(property));
            if (spans)
                currentSpans.properties.append(LineSpan{lineSpans.at(firstLine).begin, lineSpans.at(l).end});
        }
    }
    if (open) // cut off at the end of the file
        close(LineSpan{bytes.size(), bytes.size()});
    if (faulty)
        *faulty = faults;
    if (cards.isEmpty() && error)
        *error = faults > 0 ? QStringLiteral("every card of the file begins another inside it")
                            : QStringLiteral("no BEGIN:VCARD in the file");
    return cards;
}

// The line end the file's lines have: CR LF unless its first line ends otherwise.
QByteArray lineEndOf(QByteArrayView bytes)
{
    const qsizetype at = bytes.indexOf('\n');
    const qsizetype cr = bytes.indexOf('\r');
    if (at < 0)
        return cr < 0 ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    return at > 0 && bytes[at - 1] == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

QByteArray lineOf(const Property& property, const QByteArray& lineEnd)
{
    QByteArray line;
    appendLine(line, property);
    if (lineEnd != "\r\n")
        line.replace("\r\n", lineEnd);
    return line;
}

} // namespace

QList<VCard> readVCards(QByteArrayView bytes, QString* error, qsizetype* faulty)
{
    return readCards(bytes, nullptr, error, faulty);
}

QList<VCard> readVCards(QByteArrayView bytes, QList<CardSpans>& spans, QString* error, qsizetype* faulty)
{
    spans.clear();
    return readCards(bytes, &spans, error, faulty);
}

QByteArray spliceCard(QByteArrayView bytes, const CardSpans& spans, const QList<CardEdit>& edits)
{
    const QByteArray lineEnd = lineEndOf(bytes);
    // What goes in place of each property's lines, and what is added before END.
    QHash<qsizetype, std::optional<QByteArray>> replaced;
    QByteArray added;
    for (const CardEdit& edit : edits) {
        if (edit.kind == CardEdit::Append)
            added += lineOf(edit.property, lineEnd);
        else if (edit.index >= 0 && edit.index < spans.properties.size())
            replaced.insert(edit.index, edit.kind == CardEdit::Replace ? std::optional(lineOf(edit.property, lineEnd))
                                                                       : std::nullopt);
    }
    QByteArray out;
    out.reserve(bytes.size() + added.size() + 256);
    qsizetype at = 0;
    for (qsizetype i = 0; i < spans.properties.size(); ++i) {
        const auto found = replaced.constFind(i);
        if (found == replaced.cend())
            continue;
        const LineSpan& span = spans.properties.at(i);
        out += bytes.sliced(at, span.begin - at);
        if (*found)
            out += **found;
        at = span.end;
    }
    const qsizetype endAt = std::clamp<qsizetype>(spans.end.begin, at, bytes.size());
    out += bytes.sliced(at, endAt - at);
    // A file whose last line had no line end gets one before what is added.
    if (!added.isEmpty() && !out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
        out += lineEnd;
    out += added;
    if (spans.end.begin >= bytes.size() && !added.isEmpty() && spans.end.end == spans.end.begin)
        out += "END:VCARD" + lineEnd; // a card cut off at the file's end is ended
    out += bytes.sliced(endAt);
    return out;
}

void applyEdits(VCard& card, const QList<CardEdit>& edits)
{
    QList<std::optional<Property>> kept(card.properties.cbegin(), card.properties.cend());
    QList<Property> added;
    for (const CardEdit& edit : edits) {
        if (edit.kind == CardEdit::Append)
            added << edit.property;
        else if (edit.index >= 0 && edit.index < kept.size())
            kept[edit.index] = edit.kind == CardEdit::Replace ? std::optional(edit.property) : std::nullopt;
    }
    card.properties.clear();
    for (std::optional<Property>& p : kept) {
        if (p)
            card.properties << std::move(*p);
    }
    card.properties << added;
}

QByteArray writeVCard(const VCard& card)
{
    QByteArray out;
    out.reserve(64 * (card.properties.size() + 3));
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (const Property& property : card.properties) {
        if (named(property, QStringLiteral("VERSION")) || named(property, QStringLiteral("BEGIN")) ||
            named(property, QStringLiteral("END")))
            continue;
        appendLine(out, property);
    }
    out += "END:VCARD\r\n";
    return out;
}

} // namespace platform::pim
