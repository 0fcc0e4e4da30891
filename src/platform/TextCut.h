#pragma once

#include <QString>

namespace platform {

// The first `width` characters of `text`, a field's width as the database counts it: a character outside the basic
// plane (a surrogate pair) is one, and is never split in two, so no cut leaves half a pair for a later conversion to
// store as "?". A text of the basic plane is cut as QString::left cuts it; nothing is left of a width of 0 or less.
[[nodiscard]] QString cutToWidth(QString text, qsizetype width);

// The characters of `text` as a field's width counts them: a pair is one.
[[nodiscard]] qsizetype characterCount(QStringView text);

} // namespace platform
