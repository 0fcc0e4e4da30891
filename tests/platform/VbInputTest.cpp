/*
 * Checks how vb::InputItems cuts text into items at commas and line ends, with double quotes
 * protecting both.
 */
#include "platform/VbRuntime.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(VbInput, ListItems)
{
    struct Case
    {
        const char16_t* content;
        std::vector<std::string> expected;
    };
    // Blank lines add no item, but a comma promises one more, so "a," and "a,\r\nb" each hold an
    // empty item. Blanks are trimmed outside quotes and kept inside. Text between a closing quote
    // and the next comma is dropped.
    const Case cases[] = {
        {u"\"/home/kim/a.jpg\"\r\n\"/home/kim/b c.jpg\"\r\n", {"/home/kim/a.jpg", "/home/kim/b c.jpg"}},
        {u"\"a\",\"b\"\n\"c\"", {"a", "b", "c"}},
        {u"\"a, with comma\",  plain text  ,x", {"a, with comma", "plain text", "x"}},
        {u"\"quoted\" tail,next", {"quoted", "next"}},
        {u"  \"  kept blanks  \"", {"  kept blanks  "}},
        {u"one\r\n\r\n\r\ntwo\rthree", {"one", "two", "three"}},
        {u"a,\r\nb", {"a", "", "b"}},
        {u"a,", {"a", ""}},
        {u",", {"", ""}},
        {u"\"two\r\nlines\",x", {"two\r\nlines", "x"}},
        {u"\"unclosed", {"unclosed"}},
        {u"", {}},
        {u" \r\n\t", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items;
        for (const QString& item : vb::InputItems(c.content)) {
            items.push_back(item.toStdString());
        }
        EXPECT_EQ(items, c.expected) << QString::fromUtf16(c.content).toStdString();
    }
}

} // namespace
