#pragma once

#include <QChar>
#include <array>
#include <optional>

// The code page of the rich-text files' "\'hh" escapes and of their bytes outside the escapes.
namespace rtf::detail {

// The character of each byte; bytes the code page leaves undefined keep their Latin-1 meaning.
[[nodiscard]] const std::array<QChar, 256>& windows1252Table();

// The byte of a character, when the code page has one.
[[nodiscard]] std::optional<unsigned char> windows1252Byte(QChar c);

} // namespace rtf::detail
