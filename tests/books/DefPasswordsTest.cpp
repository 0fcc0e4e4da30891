/*
 * Checks two parts of the password book without opening a window: which website texts become an
 * address to open, and where the layout puts boxes and buttons for a given width and height.
 */
#include "books/DefPasswords.h"

#include "common/BookLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(VaultWebAddress, OnlyHttpAndHttpsAddressesOpen)
{
    const struct
    {
        const char* text;
        const char* opened; // nullptr: nothing opens
    } cases[] = {
        {"www.x.org", "https://www.x.org"},
        {"  www.x.org/a b", "https://www.x.org/a%20b"},
        {"http://x.org/p?q=1", "http://x.org/p?q=1"},
        {"HTTPS://x", "https://x"}, // holds "//"
        {"x.org", nullptr},
        {"", nullptr},
        {"file:///bin/sh", nullptr},
        {"//host/x", nullptr},
        {"javascript:x", nullptr},
        {"javascript://www.x.org", nullptr},
        {"ftp://x.org", nullptr},
        {"WWW.X.ORG", nullptr}, // "www" in capitals does not count
        {"http:", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url = books::vaultWebAddress(QString::fromUtf8(c.text));
        // An empty result compares as an empty address below, so a wrongly refused text fails with
        // its name instead of reading an empty optional.
        if (!c.opened)
            EXPECT_FALSE(url) << c.text << " opened " << url.value_or(QUrl()).toString().toStdString();
        else
            EXPECT_EQ(url.value_or(QUrl()).toString(QUrl::FullyEncoded), c.opened) << c.text;
    }
}

TEST(VaultLayout, ButtonsKeepTheBottomRightAndBoxesStretch)
{
    const books::BookDef& def = books::passwordsBook();
    for (const int w : {7560, 12000}) {
        const int h = w == 7560 ? 3960 : 8000;
        // Fresh design rectangles for each size, because the layout changes them in place and the
        // second size must not start from the first.
        books::LayoutRects r = books::designRects(def);
        books::layOutBook(def, w, h, r);
        const books::TwipRect news = r.get("cmdNew");
        // At width 7560 this is 6710, which puts cmdDelete at 5990, cmdInfo at 4550 and the right
        // edge of dtaPasswordData at 4450.
        EXPECT_EQ(news.left, w - 700 - 150);
        EXPECT_EQ(news.top, h - 750 - 100);
        EXPECT_EQ(r.get("cmdDelete").left, news.left - 720);
        EXPECT_EQ(r.get("cmdInfo").left, news.left - 3 * 720);
        EXPECT_EQ(r.get("cmdInfo").top, news.top);
        EXPECT_EQ(r.get("dtaPasswordData").top, h - 270 - 100);
        EXPECT_EQ(r.get("dtaPasswordData").left, 90);
        EXPECT_EQ(r.get("dtaPasswordData").right(), r.get("cmdInfo").left - 100);
        EXPECT_EQ(r.get("cmdWeb").left, w - 150 - 675);
        EXPECT_EQ(r.get("txtWebsite").right(), r.get("cmdWeb").left - 50) << "the top boxes stop short of the button";
        EXPECT_EQ(r.get("txtOther").right(), w - 150);
        // The same at both heights: this box stretches in width only.
        EXPECT_EQ(r.get("txtOther").height, 1815);
    }
    EXPECT_LE(books::minimumClientSize(def).width(), 7560);
}

} // namespace
