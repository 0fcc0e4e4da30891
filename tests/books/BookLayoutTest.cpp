/*
 * Checks where the layout of the book windows puts their controls for a given client size. A test
 * takes a set of rectangles from designRects, hands it to layOutBook with a width and a height,
 * and reads the new positions out of the same set. A pass changes the set it is given, so a second
 * pass over it starts from where the first left the controls and can give another result. A test
 * that needs the design places therefore asks for a fresh set.
 */
#include "common/BookLayout.h"

#include "books/AllBooks.h"

#include <gtest/gtest.h>

namespace {

using books::BookDef;
using books::LayoutRects;

// One book with the numbers its layout must give. The pages' top is held twice because it depends
// on where the pass finds the tab strip: the first case gives 675 from the design place and 610
// once a pass has moved the strip.
struct LayoutCase
{
    const BookDef* def;
    int pageHeightOffset; // PageHeight = H - this
    int firstPageTop;     // pages' top on the pass that finds the tab strip at its design place
    int laterPageTop;
    int pagesBelowTree; // page column's gap right of the tree
};

class BookLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(BookLayoutTest, PagesFollowTheTabStripAndEndAboveTheCommandRow)
{
    const LayoutCase& c = GetParam();
    LayoutRects rects = books::designRects(*c.def);
    const double w = 9600;
    for (const double h : {4785.0, 6000.0, 7313.0}) {
        // A fresh set for each height: otherwise the second height would start from the strip as
        // the passes before left it, and the check against firstPageTop would no longer be about
        // the design place.
        rects = books::designRects(*c.def);
        const books::LayoutPass first = books::layOutBook(*c.def, w, h, rects);
        // With h at 4785 and an offset of 1525 the pages are 3260 high. The later pass must give
        // the same height, though the pages' top has shifted by then.
        EXPECT_EQ(first.pageHeight, h - c.pageHeightOffset) << h;
        EXPECT_EQ(first.pageTop, c.firstPageTop);
        const books::LayoutPass later = books::layOutBook(*c.def, w, h, rects);
        EXPECT_EQ(later.pageTop, c.laterPageTop);
        EXPECT_EQ(later.pageHeight, h - c.pageHeightOffset);
        for (const QString& page : c.def->layout.pages) {
            const books::TwipRect r = rects.get(page);
            EXPECT_EQ(r.top, float(c.laterPageTop)) << page.toStdString();
            EXPECT_EQ(r.height, float(later.pageHeight));
            EXPECT_EQ(r.right(), float(w - 50)) << "pages end 50 inside the right border";
        }
    }
}

TEST_P(BookLayoutTest, TreeColumnButtonsAndCommandRowFitTheirEdges)
{
    const LayoutCase& c = GetParam();
    LayoutRects rects = books::designRects(*c.def);
    const double w = 10000;
    const double h = 6000;
    const books::LayoutPass pass = books::layOutBook(*c.def, w, h, rects);
    const books::TwipRect tree = rects.get("TreeView");
    EXPECT_FLOAT_EQ(tree.width, 4350);
    // A gap of 200 starts the pages at 4550; with a gap of 0 they start right at the tree's edge,
    // at 4350.
    EXPECT_EQ(pass.pageLeft, 4350 + c.pagesBelowTree);

    // The grouping buttons exactly cover the tree's width from its left edge.
    const QStringList& buttons = c.def->layout.groupButtons;
    EXPECT_EQ(rects.get(buttons.first()).left, 0);
    EXPECT_FLOAT_EQ(rects.get(buttons.last()).right(), tree.width);
    EXPECT_EQ(rects.get(buttons.first()).top, float(h / 2 - c.def->layout.buttonOffset));

    // The command row from the right: 20 inside the border, 20 apart; the colour button on the border.
    EXPECT_EQ(rects.get("cmdNew").right(), float(w - 20));
    // Six steps of 720, a button's 700 and the 20 right of it, put the left edge at 10000 - 4320 =
    // 5680.
    EXPECT_EQ(rects.get("cmdInfo").left, float(w - 6 * (700 + 20)));
    EXPECT_EQ(rects.get("cmdWeb").top, rects.get("cmdNew").top);
    EXPECT_EQ(rects.get("cmdColor").right(), float(w));
    EXPECT_EQ(rects.get("cmdColor").top, 0);

    // The tree ends 10 above the navigator, whose bottom is 10 above the client area's.
    const books::TwipRect nav = rects.get(c.def->layout.navigator);
    EXPECT_EQ(nav.bottom(), float(h - 10));
    EXPECT_EQ(tree.bottom() + 10, nav.top);
    EXPECT_EQ(nav.width, tree.width);

    EXPECT_EQ(rects.get("TabStrip1").right(), float(w - 50));
    EXPECT_EQ(rects.get("txtTitle").right(), float(w - c.def->layout.titleMargin));
}

// The last argument names each case by its book's formName, which must stay unique and hold only
// characters googletest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Books, BookLayoutTest,
                         ::testing::Values(LayoutCase{&books::booksBook(), 1525, 675, 610, 0},
                                           LayoutCase{&books::moviesBook(), 1485, 705, 665, 200},
                                           LayoutCase{&books::musicBook(), 1535, 705, 715, 0}),
                         [](const auto& tc) { return tc.param.def->formName.toStdString(); });

TEST(BookLayout, WorkingValuesRoundHalvesToEven)
{
    // The halves tell this rounding from one that goes away from zero: 3882.5 gives 3882, not
    // 3883, and -0.5 gives 0, not -1. 3882.49 shows that other values go to the nearest number.
    const std::pair<double, int> cases[] = {{3882.5, 3882}, {3883.5, 3884}, {3882.49, 3882}, {-0.5, 0}, {-1.5, -2}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(books::roundTwips(value), expected) << value;
}

TEST(BookLayout, RecordNumberStandsIntoThePageColumnOrBesideTheTree)
{
    LayoutRects b = books::designRects(books::booksBook());
    const auto pass = books::layOutBook(books::booksBook(), 8925, 4785, b);
    EXPECT_EQ(b.get("lblID").left, float(pass.pageLeft + 300));
    EXPECT_EQ(b.get("lblIDNum").left, b.get("lblID").right() + 10);
    EXPECT_EQ(b.get("lblID").top, 4785 - 300);

    LayoutRects movies = books::designRects(books::moviesBook());
    books::layOutBook(books::moviesBook(), 8925, 4965, movies);
    EXPECT_FLOAT_EQ(movies.get("lblID").left, movies.get("TreeView").right() + 100);
}

TEST(BookLayout, PageContentsFollowTheirPages)
{
    LayoutRects r = books::designRects(books::moviesBook());
    books::layOutBook(books::moviesBook(), 9000, 6000, r);
    const books::TwipRect details = r.get("picDetails");
    // The boxes are stacked: the first takes its height from the page, and each one below starts
    // at the bottom of the one above, so a change to one height moves all that follow.
    EXPECT_FLOAT_EQ(r.get("txtStarring").height, float(details.height * 0.3 - 50));
    EXPECT_EQ(r.get("txtDirector").top, r.get("txtStarring").bottom());
    EXPECT_EQ(r.get("txtProducer").top, r.get("txtDirector").bottom());
    EXPECT_EQ(r.get("cboClassification").top, r.get("txtProducer").bottom());
    EXPECT_EQ(r.get("lblProducer").top, r.get("txtProducer").top + 40);

    LayoutRects m = books::designRects(books::musicBook());
    books::layOutBook(books::musicBook(), 9000, 6000, m);
    EXPECT_EQ(m.get("grdTracks").width, m.get("picTracks").width - 10);
    // The bottom is compared with the page's height, not with its bottom, because rectangles
    // inside a page count from the page's own corner.
    EXPECT_EQ(m.get("txtComments").bottom(), m.get("picReview").height - 10);
    EXPECT_EQ(m.get("TreeView").top, m.get("cmdAll").bottom() + 10);

    LayoutRects b = books::designRects(books::booksBook());
    books::layOutBook(books::booksBook(), 9000, 6000, b);
    EXPECT_EQ(b.get("TabStrip1").top, 255 + 10) << "the tab strip closes up under the title at the end";
    EXPECT_EQ(b.get("txtOnLoan").right(), b.get("picOther").width - 50);
}

// Runs over all of bookDefs, so a new book is covered once it is listed there. The minimum must be
// large enough for two passes, tight in its height, and below the design size both ways.
TEST(BookLayout, MinimumSizeKeepsEverySizeAtOrAboveZero)
{
    for (const BookDef* def : books::bookDefs()) {
        const QSize min = books::minimumClientSize(*def);
        LayoutRects r = books::designRects(*def);
        books::layOutBook(*def, min.width(), min.height(), r);
        books::layOutBook(*def, min.width(), min.height(), r);
        for (auto it = r.all().cbegin(); it != r.all().cend(); ++it) {
            EXPECT_GE(it->width, 0) << def->formName.toStdString() << ' ' << it.key().toStdString();
            EXPECT_GE(it->height, 0) << def->formName.toStdString() << ' ' << it.key().toStdString();
        }
        // The other side of the limit: a single negative height among the book's controls is
        // enough to show that the minimum height cannot be lowered. The width is not tested for
        // this.
        LayoutRects smaller = books::designRects(*def);
        books::layOutBook(*def, min.width(), min.height() - 1, smaller);
        books::layOutBook(*def, min.width(), min.height() - 1, smaller);
        bool negative = false;
        for (const auto& rect : smaller.all())
            negative = negative || rect.height < 0;
        EXPECT_TRUE(negative) << "one twip less turns a height negative";
        EXPECT_LT(min.height(), def->designClient.height());
        EXPECT_LT(min.width(), def->designClient.width());
    }
}

} // namespace
