/*
 * Converts between Windows-1252 bytes and characters, both ways from one 32-entry table, because
 * outside 0x80 to 0x9F the byte and the character code are the same number.
 */
#include "platform/rtf/Windows1252.h"

namespace rtf::detail {

namespace {

// Bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

const std::array<QChar, 256>& windows1252Table()
{
    // Built once on the first call; the returned reference stays valid afterwards.
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = QChar(static_cast<char16_t>(b));
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] != 0)
                t[static_cast<std::size_t>(0x80 + i)] = QChar(kHigh[i]);
        }
        return t;
    }();
    return table;
}

std::optional<unsigned char> windows1252Byte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i) {
        // U+2019 is entry 18, which gives byte 0x92.
        if (kHigh[i] != 0 && kHigh[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    }
    // U+0081 ends here although byte 0x81 maps to it above: the two directions are not exact
    // inverses.
    return std::nullopt;
}

} // namespace rtf::detail
