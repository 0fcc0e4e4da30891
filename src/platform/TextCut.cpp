/*
 * Walks UTF-16 text so that a surrogate pair counts as one character, both for cutting and for
 * counting.
 */
#include "platform/TextCut.h"

#include <algorithm>

namespace platform {

QString cutToWidth(QString text, qsizetype width)
{
    if (width <= 0)
        return {};
    // Each character takes at least one unit, so this text already fits.
    if (text.size() <= width)
        return text;
    qsizetype units = 0;
    for (qsizetype taken = 0; taken < width && units < text.size(); ++taken) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    text.truncate(units);
    return text;
}

qsizetype characterCount(QStringView text)
{
    return text.size() - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

} // namespace platform
