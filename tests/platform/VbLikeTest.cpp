/*
 * Checks vb::Like, which matches a whole text against a pattern with "*", "?", "#" and bracket
 * lists. The result has three states: match, no match, or no value when the pattern itself is
 * malformed.
 */
#include "platform/VbRuntime.h"

#include <gtest/gtest.h>

namespace {

TEST(VbLike, PatternTable)
{
    constexpr auto cs = Qt::CaseSensitive;
    constexpr auto ci = Qt::CaseInsensitive;
    struct Case
    {
        const char16_t* text;
        const char16_t* pattern;
        Qt::CaseSensitivity sensitivity;
        std::optional<bool> expected; // no value: the pattern is no pattern
    };
    // Inside brackets "*", "?" and "#" stand for themselves, and so does a "-" at the end. A
    // leading "!" negates the list, but "[!]" has nothing to negate and matches a plain "!". Empty
    // brackets match no character at all, so "a[]bc" equals "abc". An unclosed bracket or a
    // reversed range such as "[z-a]" gives no value, which is not the same as false.
    const Case cases[] = {
        {u"Smith", u"S*", cs, true},
        {u"smith", u"S*", cs, false},
        {u"smith", u"S*", ci, true},
        {u"Smith", u"*ith", cs, true},
        {u"Smith", u"?mith", cs, true},
        {u"Smith", u"?ith", cs, false},
        {u"Smith", u"Smit", cs, false}, // the whole text must match
        {u"", u"*", cs, true},
        {u"", u"?", cs, false},
        {u"", u"", cs, true},
        {u"mississippi", u"*sip*", cs, true},
        {u"mississippi", u"m*iss*pi", cs, true},
        {u"mississippi", u"m*iss*x", cs, false},
        {u"aXbXc", u"*X*X*", cs, true},
        {u"aXb", u"*X*X*", cs, false},
        {u"a1", u"a#", cs, true},
        {u"ab", u"a#", cs, false},
        {u"Flat 12B", u"Flat ##?", cs, true},
        {u"b", u"[abc]", cs, true},
        {u"d", u"[abc]", cs, false},
        {u"d", u"[!abc]", cs, true},
        {u"a", u"[!abc]", cs, false},
        {u"m", u"[a-z]", cs, true},
        {u"M", u"[a-z]", cs, false},
        {u"M", u"[a-z]", ci, true},
        {u"7", u"[0-5a-f]", cs, false},
        {u"e", u"[0-5a-f]", cs, true},
        {u"*", u"[*]", cs, true},
        {u"x", u"[*]", cs, false},
        {u"a?c", u"a[?]c", cs, true},
        {u"abc", u"a[?]c", cs, false},
        {u"#1", u"[#]#", cs, true},
        {u"-", u"[a-]", cs, true},
        {u"!", u"[!]", cs, true},
        {u"abc", u"a[]bc", cs, true},
        {u"ÉLAN", u"él*", ci, true},
        {u"straße", u"STRASSE", ci, false}, // one character for one character
        {u"x😀y", u"x?y", cs, true},         // a character beyond 16 bits is one character
        {u"a", u"[a", cs, std::nullopt},
        {u"a", u"*[", cs, std::nullopt},
        {u"a", u"[z-a]", cs, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::Like(c.text, c.pattern, c.sensitivity), c.expected)
            << QString::fromUtf16(c.text).toStdString() << " Like " << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(VbLike, LongTextsStayFast)
{
    // Many stars over a text that almost matches: must not backtrack exponentially.
    const QString text = QString(5000, u'a') + u'b';
    // The text ends in "b" and the pattern in "c", so no placement of the stars can succeed. A
    // matcher that retries them all would have to exhaust every combination over 5000 letters
    // before it could answer false.
    const QString pattern = QStringLiteral("*a*a*a*a*a*a*a*a*a*a*c");
    EXPECT_EQ(vb::Like(text, pattern), false);
}

} // namespace
