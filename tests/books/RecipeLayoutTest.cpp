/*
 * Checks the layout arithmetic of the recipe and profile windows without opening a window. Each
 * test starts from the design rectangles of one book, lays them out in place for a fixed window
 * size in twips, and compares the named controls with worked-out positions. A layout pass reads
 * the rectangles it is about to change, so the number of passes matters: each test ends by
 * repeating the pass at the same size and expecting no change.
 */
#include "books/RecipeLayout.h"

#include "books/AllBooks.h"
#include "common/BookLayout.h"

#include <gtest/gtest.h>

namespace {

using books::LayoutRects;
using books::TwipRect;

// One control and where it should be. Parts that a pass leaves alone, or that are of no interest,
// can be left out of the check.
struct Expected
{
    const char* name;
    TwipRect rect; // a negative part is not checked
};

// Each of the four parts is compared on its own, and the control's name is added to a failure
// because many controls share one call. The comparison allows for float rounding, which matters
// for values such as 2712.5.
void expectPlaces(const LayoutRects& rects, const std::vector<Expected>& expected)
{
    for (const Expected& e : expected) {
        const TwipRect r = rects.get(QLatin1String(e.name));
        if (e.rect.left >= 0) {
            EXPECT_FLOAT_EQ(r.left, e.rect.left) << e.name;
        }
        if (e.rect.top >= 0) {
            EXPECT_FLOAT_EQ(r.top, e.rect.top) << e.name;
        }
        if (e.rect.width >= 0) {
            EXPECT_FLOAT_EQ(r.width, e.rect.width) << e.name;
        }
        if (e.rect.height >= 0) {
            EXPECT_FLOAT_EQ(r.height, e.rect.height) << e.name;
        }
    }
}

TEST(RecipeLayout, PlacesAtNineThousandBySixThousand)
{
    const books::BookDef& def = books::recipesBook();
    // The pass changes this set in place, so it has to begin with the design values, including
    // sizes the pass doesn't set.
    LayoutRects rects = books::designRects(def);
    books::layOutBook(def, 9000, 6000, rects);
    const float x = -1;
    // The numbers hang together. The three buttons share the left pane's 3015 as 1005 each, the
    // tree starts at 2985 and its 2715 end it at 5700, 10 above the record bar at 5710, and the
    // tab strip ends at 3015 plus 5935, 50 short of the window's 9000.
    expectPlaces(rects, {
                            {"TreeView", {0, 2985, 3015, 2715}},
                            {"cmdColor", {8685, 0, x, x}},
                            {"cboCategory", {3850, 315, 4800, x}},
                            {"lblCategory", {3015, 345, x, x}},
                            {"cboSource", {3850, 660, 4800, x}},
                            {"lblSource", {3185, 690, x, x}},
                            {"lblPrepTime", {3065, 1055, x, x}},
                            {"lblCookTime", {5075, 1055, x, x}},
                            {"lblYield", {7085, 1055, x, x}},
                            {"txtPrepTime", {3690, 1025, 1345, x}},
                            {"txtCookTime", {5700, 1025, 1345, x}},
                            {"txtYield", {7530, 1025, 1345, x}},
                            {"txtTitle", {3475, 30, 5125, x}},
                            {"TabStrip1", {3015, 1330, 5935, x}},
                            {"cmdAll", {0, 2700, 1005, x}},
                            {"cmdCategory", {1005, 2700, 1005, x}},
                            {"cmdSource", {2010, 2700, 1005, x}},
                            {"dtaRecipeData", {0, 5710, 3015, x}},
                            {"cmdNew", {8280, 5240, x, x}},
                            {"cmdDelete", {7560, 5240, x, x}},
                            {"cmdUpdate", {6840, 5240, x, x}},
                            {"cmdPrint", {6120, 5240, x, x}},
                            {"cmdView", {5400, 5240, x, x}},
                            {"cmdInfo", {4680, 5240, x, x}},
                            {"cmdWord", {3865, 5240, x, x}},
                            {"picIngredients", {3015, 1675, 5975, 3545}},
                            {"picNotes", {3015, 1675, 5975, 3545}},
                            {"picProcess", {3015, 1675, 5975, 3545}},
                            {"picFullRecipe", {3015, 1675, 5975, 3545}},
                            {"grdIngredients", {0, 0, 5955, 3545}},
                            {"txtNotes", {0, 270, 5925, 3255}},
                            {"txtProcess", {0, 0, 5925, 3525}},
                            {"txtFullRecipe", {0, 0, 5925, 3525}},
                            {"lblID", {3215, 5615, x, x}},
                            {"lblIDNum", {3415, 5615, x, x}},
                        });
    EXPECT_EQ(rects.get(QStringLiteral("txtYield")).right(), 8875);
    // The picture fills the pane above the buttons: 30 narrower than 3015, and as high as the
    // buttons' top at 2700.
    EXPECT_EQ(books::pictureArea(def, rects), QRect(10, 10, 2985, 2700));
    // The ingredient column takes what the least widths of the others leave.
    EXPECT_EQ(books::ingredientColumnWidth(rects.get(QStringLiteral("grdIngredients")).width, {}), 2180);
    // The given widths add up to 3475, and a further 600 is kept free, so 5955 less 4075 leaves
    // 1880.
    EXPECT_EQ(books::ingredientColumnWidth(rects.get(QStringLiteral("grdIngredients")).width, {600, 950, 1500, 425}),
              1880);
    // A grid of 3000 is narrower than the 3775 the other columns need at least, so the result
    // stops at 0.
    EXPECT_EQ(books::ingredientColumnWidth(3000, {}), 0) << "never negative";

    // A copy, because the next pass works on rects itself.
    const LayoutRects once = rects;
    books::layOutBook(def, 9000, 6000, rects);
    EXPECT_EQ(rects.all(), once.all()) << "a second pass at one size changes nothing";
}

TEST(ProfileLayout, PlacesAtTenThousandBySixThousandTwentyFive)
{
    const books::BookDef& def = books::profileBook();
    LayoutRects rects = books::designRects(def);
    books::layOutBook(def, 10000, 6025, rects);
    EXPECT_FLOAT_EQ(rects.get(QStringLiteral("picOther")).top, 975) << "the first pass hangs from the design strip";
    // The first pass placed the panels from the tab strip's old position, giving a top of 975. Now
    // that the strip has moved, the second pass brings them to 965, so the values below hold only
    // after two passes.
    books::layOutBook(def, 10000, 6025, rects);
    const float x = -1;
    // The two buttons halve the pane's 3350. In the picture grid the columns are 2190 apart, a
    // width of 2160 plus a gap of 30, and the rows 2100 apart: 1550 for the picture, 50 between
    // and 500 for the caption. Picture 3 therefore starts the second row at 10 plus 2100.
    expectPlaces(rects, {
                            {"TreeView", {0, 2997.5f, 3350, 2782.5f}},
                            {"cmdColor", {9685, x, x, x}},
                            {"cmdSlideShow", {9350, 0, x, x}},
                            {"TabStrip1", {3350, 620, 5655, x}},
                            {"cmdAll", {0, 2712.5f, 1675, x}},
                            {"cmdCategory", {1675, 2712.5f, 1675, x}},
                            {"dtaProfileData", {x, 5780, 3350, x}},
                            {"cmdNew", {9280, 5265, x, x}},
                            {"cmdDelete", {8560, 5265, x, x}},
                            {"cmdUpdate", {7840, 5265, x, x}},
                            {"cmdView", {7120, 5265, x, x}},
                            {"cmdInfo", {6400, 5265, x, x}},
                            {"picOther", {3350, 965, 6630, 4200}},
                            {"picPictures", {3350, 965, 6630, 4200}},
                            {"txtNotes", {3380, 965, 6600, 4200}},
                            {"txtOther", {150, 690, 6460, 3490}},
                            {"lblSurname", {3400, 70, x, x}},
                            {"txtSurname", {4440, 30, x, x}},
                            {"txtNames", {4440, 315, x, x}},
                            {"lblNames", {3350, 355, x, x}},
                            {"lblID", {3450, 5780, x, x}},
                            {"lblIDNum", {3850, 5780, x, x}},
                            {"dtaPictures", {3350, 5265, 3030, x}},
                            {"cmdSortPic", {5015, 5510, x, x}},
                            {"imgOther(0)", {30, 10, 2160, 1550}},
                            {"imgOther(1)", {2220, 10, 2160, 1550}},
                            {"imgOther(2)", {4410, 10, 2160, 1550}},
                            {"imgOther(3)", {30, 2110, 2160, 1550}},
                            {"imgOther(5)", {4410, 2110, 2160, 1550}},
                            {"txtCaption(0)", {30, 1610, 2160, 500}},
                            {"txtCaption(4)", {2220, 3710, 2160, 500}},
                            {"txtPicNum(0)", {1635, 1385, x, x}},
                            {"txtPicNum(1)", {3825, 1370, x, x}},
                            {"txtPicNum(2)", {6015, 1370, x, x}},
                            {"txtPicNum(5)", {6015, 3470, x, x}},
                        });
    // The area is in whole numbers, so the buttons' top at 2712.5 is cut to 2712.
    EXPECT_EQ(books::pictureArea(def, rects), QRect(10, 10, 3320, 2712));
    const LayoutRects once = rects;
    books::layOutBook(def, 10000, 6025, rects);
    // The third pass finds the strip already in place, so nothing moves any more.
    EXPECT_EQ(rects.all(), once.all());
}

} // namespace
