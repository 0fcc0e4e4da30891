/*
 * Splits text into the items that commas and line ends separate. InputItems reads one item per
 * pass and carries afterComma into the next, which is how it tells a blank line, skipped, from a
 * missing item after a comma, kept as an empty string. The line a, "b c" x, gives a, then b c,
 * then an empty item.
 */
#include "platform/VbRuntime.h"

namespace vb {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Past one line end at pos (CR LF, LF or CR).
qsizetype skipLineEnd(QStringView text, qsizetype pos)
{
    if (pos < text.size() && text[pos] == u'\r') {
        ++pos;
    }
    if (pos < text.size() && text[pos] == u'\n') {
        ++pos;
    }
    return pos;
}

} // namespace

QStringList InputItems(QStringView content)
{
    QStringList items;
    qsizetype pos = 0;
    bool afterComma = false;
    while (true) {
        while (pos < content.size() && (isBlank(content[pos]) || (!afterComma && isLineEnd(content[pos])))) {
            ++pos;
        }
        if (pos >= content.size() || isLineEnd(content[pos])) {
            if (afterComma) {
                items.append(QString());
                pos = skipLineEnd(content, pos);
                afterComma = false;
                continue;
            }
            break;
        }
        qsizetype end = pos;
        if (content[pos] == u'"') {
            const qsizetype close = content.indexOf(u'"', pos + 1);
            // A quote left open takes in the rest of the content, line ends included.
            const qsizetype stop = close < 0 ? content.size() : close;
            items.append(content.mid(pos + 1, stop - pos - 1).toString());
            end = close < 0 ? stop : close + 1;
            // Text between the closing quote and the next separator is dropped.
            while (end < content.size() && content[end] != u',' && !isLineEnd(content[end])) {
                ++end;
            }
        } else {
            while (end < content.size() && content[end] != u',' && !isLineEnd(content[end])) {
                ++end;
            }
            qsizetype last = end;
            // Unquoted items lose their trailing blanks; the leading ones were skipped above.
            while (last > pos && isBlank(content[last - 1])) {
                --last;
            }
            items.append(content.mid(pos, last - pos).toString());
        }
        afterComma = end < content.size() && content[end] == u',';
        pos = afterComma ? end + 1 : skipLineEnd(content, end);
    }
    return items;
}

} // namespace vb
