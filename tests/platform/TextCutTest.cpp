/*
 * Checks that text is cut to a width counted in characters, although QString counts UTF-16 units
 * and stores an emoji as two. A table covers chosen edge cases, and a sweep compares each cut of
 * one mixed text with the same number of its code points.
 */
#include "platform/TextCut.h"

#include <gtest/gtest.h>

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(CutToWidth, CountsAPairAsOneCharacterAndNeverSplitsIt)
{
    const struct
    {
        const char* label;
        QString text;
        qsizetype width;
        QString expected;
    } cases[] = {
        {"plain text cut as left cuts it", u8("Grandma's recipes"), 7, u8("Grandma")},
        {"plain text that fits is whole", u8("Tea"), 3, u8("Tea")},
        {"accented letters are one unit each", u8("Crème brûlée"), 5, u8("Crème")},
        {"a pair straddling the width is kept whole", u8("ab😀c"), 3, u8("ab😀")},
        {"a pair after the width is dropped whole", u8("abc😀"), 3, u8("abc")},
        {"text that fits in characters is whole", u8("a😀b"), 3, u8("a😀b")},
        {"only pairs", u8("😀🎂😀"), 2, u8("😀🎂")},
        {"a lone half counts as a character", QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("bc"), 2,
         QStringLiteral("a") + QChar(0xD83D)},
        {"width 0 leaves nothing", u8("abc"), 0, QString()},
        {"a negative width leaves nothing", u8("abc"), -1, QString()},
        {"empty text", QString(), 5, QString()},
    };
    for (const auto& c : cases) {
        const QString cut = platform::cutToWidth(c.text, c.width);
        EXPECT_EQ(cut, c.expected) << c.label;
        // Fails only if the cut ends between two halves that belong together. The lone half in the
        // table passes, because a "b" follows it.
        EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate() && c.text.size() > cut.size() &&
                     c.text.at(cut.size()).isLowSurrogate())
            << c.label << ": half a pair left at the end";
    }
}

// Whatever the text, the cut is a prefix that ends on a character boundary and is never longer than the width in
// characters: a sweep over every width of a mixed text.
TEST(CutToWidth, EveryWidthOfAMixedTextEndsOnACharacter)
{
    const QString text = u8("a😀bé🎂🎂c d😀");
    const QList<uint> characters = text.toUcs4();
    // Goes one past the ten characters, so a width larger than the text is covered too.
    for (qsizetype width = 0; width <= characters.size() + 1; ++width) {
        const QString cut = platform::cutToWidth(text, width);
        EXPECT_TRUE(text.startsWith(cut)) << width;
        // The minimum is needed because first() must not be asked for more than the list holds.
        const QList<uint> expected = characters.first(std::min(width, characters.size()));
        EXPECT_EQ(cut.toUcs4(), expected) << width;
    }
}

} // namespace
