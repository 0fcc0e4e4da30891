/*
 * Pins the conversion between QString and Windows-1252 bytes in both directions. The first test
 * compares the bytes made from chosen texts, with a question mark for what the code page lacks;
 * the second decodes all 256 byte values and encodes the result again. Five bytes have no
 * character, so the round trip is exact once they are replaced by the mark.
 */
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252Test, EncodesTheCodePageAndMarksTheRest)
{
    struct Case
    {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    // U+1F600 takes two QChars but must give one mark, so the encoder has to consume a surrogate
    // pair as a unit.
    const Case cases[] = {
        {"ASCII", QStringLiteral("Ab 1,\"\r\n"), QByteArray("Ab 1,\"\r\n")},
        {"Latin-1 letters", QStringLiteral("caf\u00E9 \u00FF"), QByteArray("caf\xE9 \xFF")},
        {"the 0x80 row", QStringLiteral("\u20AC\u201C\u2122\u0178"), QByteArray("\x80\x93\x99\x9F")},
        {"not in the code page", QStringLiteral("\u0100\u4E2D"), QByteArray("??")},
        {"C1 controls are not in it", QString(QChar(0x81)), QByteArray("?")},
        {"one mark for a pair of surrogates", QString::fromUcs4(U"a\U0001F600b"), QByteArray("a?b")},
        {"a lone surrogate", QString(QChar(0xD800)) + u'x', QByteArray("?x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::toWindows1252(c.text), c.bytes) << c.name;
}

TEST(Windows1252Test, DecodesEveryByteAndRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = platform::fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE9), QChar(0xE9));
    EXPECT_EQ(text.at(0), QChar(0));
    for (const int unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text.at(unassigned), QChar(u'?')) << unassigned;

    // An unassigned byte decodes to a question mark and cannot come back, so 0x81 becomes 0x3F in
    // the expected bytes too.
    QByteArray assigned = all;
    for (const char unassigned : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
        assigned.replace(QByteArray(1, unassigned), "?");
    EXPECT_EQ(platform::toWindows1252(platform::fromWindows1252(assigned)), assigned);
}

} // namespace
