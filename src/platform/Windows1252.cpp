#include "platform/Windows1252.h"

#include <array>

namespace platform {

namespace {

// Bytes 0x80 to 0x9F; 0 marks the five the code page leaves unassigned. Every other byte is its Latin-1 value.
constexpr std::array<char16_t, 32> kHighRow = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encodeOne(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    for (std::size_t i = 0; i < kHighRow.size(); ++i) {
        if (kHighRow[i] != 0 && kHighRow[i] == unit)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray toWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the basic plane is one "?", not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        bytes.append(c.isSurrogate() ? '?' : encodeOne(c.unicode()));
    }
    return bytes;
}

QString fromWindows1252(QByteArrayView bytes)
{
    // Written straight into a text of its size: an import decodes millions of fields.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x80 && value < 0xA0) {
            const char16_t unit = kHighRow[value - 0x80];
            *out++ = unit != 0 ? unit : u'?';
        } else {
            *out++ = value;
        }
    }
    return text;
}

} // namespace platform
