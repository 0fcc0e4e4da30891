/*
 * Pins the arithmetic that places the controls of the health and golf windows, without opening
 * either. Each test takes a book's design rectangles, runs the layout for a given window size, and
 * compares the returned measures and the rectangles, which the pass changes in place. The numbers
 * are small whole twips, which a float holds exactly, so plain equality is enough.
 */
#include "books/HealthLayout.h"

#include "books/HealthDefs.h"

#include <gtest/gtest.h>

namespace {

using books::LayoutRects;
using books::TwipRect;

TwipRect at(const LayoutRects& r, const QString& name)
{
    return r.get(name);
}

// The expected places hang together. The page is 60 narrower than the window, 9000 - 60 = 8940,
// and its height is 5240 - 680 - 10 = 4550, which leaves a gap of 10 above the buttons.
TEST(HealthLayout, DesignSizeGivesThePlacesOfTheWindow)
{
    LayoutRects r = books::designRects(books::healthBook());
    const books::HealthLayoutPass pass = books::layOutHealth(9000, 6000, r);
    EXPECT_EQ(pass.pageTop, 680);
    EXPECT_EQ(pass.buttonTop, 5240);
    EXPECT_EQ(pass.pageHeight, 4550);
    for (const char* page : {"picNotes", "picWeight", "picVisits", "picPictures"})
        EXPECT_EQ(at(r, page), (TwipRect{50, 680, 8940, 4550})) << page;
    EXPECT_EQ(at(r, "cmdColor").left, 8685);
    EXPECT_EQ(at(r, "cmdSlideShow").left, 8350);
    // The buttons run from right to left in steps of 710, starting at 9000 - 710 = 8290, so the
    // order of the names in the row matters.
    const float lefts[] = {8290, 7580, 6870, 6160, 5450, 4740, 4030};
    const char* const row[] = {"cmdNew", "cmdDelete", "cmdUpdate", "cmdView", "cmdShow", "cmdInfo", "cmdPrint"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(at(r, row[i]).left, lefts[i]) << row[i];
        EXPECT_EQ(at(r, row[i]).top, 5240) << row[i];
    }
    EXPECT_EQ(at(r, "dtaHealthData").top, 5710);
    EXPECT_EQ(at(r, "dtaGeneral").top, 5665);
    EXPECT_EQ(at(r, "lblInfo").top, 5410);
    EXPECT_EQ(at(r, "cmdSortPic").left, 3375);
    EXPECT_EQ(at(r, "cmdSortPic").top, 5645);

    // The meal planner.
    EXPECT_EQ(pass.columnStart, 745);
    EXPECT_EQ(pass.dayStep, 1172);
    EXPECT_EQ(pass.mealWidth, 1172);
    EXPECT_EQ(pass.mealHeight, 1428);
    // Labels start 50 after columnStart and advance by the day step: 745 + 50 + 6 * 1172 = 7827
    // for Saturday.
    const float labelLefts[] = {795, 1967, 3139, 4311, 5483, 6655, 7827};
    // Boxes start 30 after columnStart and advance by 1162, ten less than their width, so
    // neighbours overlap by 10 and their borders fall together. The rows do the same with 1408
    // against a height of 1428.
    const float boxLefts[] = {775, 1937, 3099, 4261, 5423, 6585, 7747};
    const float rowTops[] = {935, 2343, 3751};
    for (int day = 0; day < 7; ++day) {
        EXPECT_EQ(at(r, QStringLiteral("lblDay(%1)").arg(day)).left, labelLefts[day]);
        for (int meal = 0; meal < 3; ++meal) {
            const TwipRect box = at(r, books::mealBoxName(meal, day));
            EXPECT_EQ(box, (TwipRect{boxLefts[day], rowTops[meal], 1172, 1428})) << meal << " " << day;
        }
    }
    EXPECT_EQ(at(r, "lblLunch").top, 2343);

    // Pictures and grids.
    const float picLefts[] = {30, 1798, 3566, 5334, 7102};
    for (int i = 0; i < 10; ++i) {
        const TwipRect img = at(r, QStringLiteral("imgOther(%1)").arg(i));
        // The lower row starts half a page below the upper one: 10 + 4550 / 2 = 2285. Columns are
        // 1768 apart for a width of 1738, which leaves 30 between pictures.
        EXPECT_EQ(img, (TwipRect{picLefts[i % 5], i < 5 ? 10.f : 2285.f, 1738, 1725})) << i;
        // A caption sits 50 below its picture: 10 + 1725 + 50 = 1785, and 2285 + 1725 + 50 = 4060.
        EXPECT_EQ(at(r, QStringLiteral("txtCaption(%1)").arg(i)).top, i < 5 ? 1785 : 4060);
        const TwipRect number = at(r, QStringLiteral("txtPicNum(%1)").arg(i));
        // The number box is aligned by its right edge with the picture, whatever its own width is.
        EXPECT_EQ(number.left + number.width, picLefts[i % 5] + 1738);
    }
    EXPECT_EQ(at(r, "grdWeight").width, 8920);
    EXPECT_EQ(at(r, "grdWeight").height, 4530);
    EXPECT_EQ(at(r, "grdVisits").width, 8840);
    EXPECT_EQ(at(r, "grdVisits").height, 4450);

    // A second run at the same size changes nothing.
    const LayoutRects first = r;
    // The pass writes into the rectangles it reads, so a place worked out from its own earlier
    // result would drift at every resize. The copy taken before this run would show it.
    books::layOutHealth(9000, 6000, r);
    EXPECT_EQ(r.all(), first.all());
}

// Five more twips spread over seven days add about 0.7 to the step. Rounding then gives 1173 while
// cutting still gives 1172, so the two measures part at this width.
TEST(HealthLayout, DayStepRoundsWhileTheBoxWidthIsCut)
{
    LayoutRects r = books::designRects(books::healthBook());
    const books::HealthLayoutPass pass = books::layOutHealth(9005, 6000, r);
    EXPECT_EQ(pass.dayStep, 1173);
    EXPECT_EQ(pass.mealWidth, 1172);
    EXPECT_EQ(at(r, "lblDay(6)").left, 745 + 50 + 6 * 1173);
    // The box places follow the cut width and not the rounded step: 775 + 6 * 1162 = 7747, the
    // same as at 9000, although the label above has moved.
    EXPECT_EQ(at(r, books::mealBoxName(0, 6)).left, 7747);
}

// The golf pages reach right down to the buttons, 395 + 4850 = 5245, without the gap of 10 that
// the health pages have.
TEST(GolfLayout, DesignSizeGivesThePlacesOfTheWindow)
{
    LayoutRects r = books::designRects(books::sportBook());
    const books::GolfLayoutPass pass = books::layOutGolf(9000, 6005, r);
    EXPECT_EQ(pass.pageTop, 395);
    EXPECT_EQ(pass.buttonTop, 5245);
    EXPECT_EQ(pass.pageHeight, 4850);
    EXPECT_EQ(at(r, "TabStrip1").width, 9000);
    EXPECT_EQ(at(r, "picScores"), (TwipRect{50, 395, 8940, 4850}));
    EXPECT_EQ(at(r, "picPictures"), (TwipRect{50, 395, 8940, 4850}));
    // The notes page starts at 0 but is 50 wider, so its right edge is at 8990 like that of the
    // other pages.
    EXPECT_EQ(at(r, "picNotes"), (TwipRect{0, 395, 8990, 4850}));
    const float lefts[] = {8290, 7580, 6870, 6160, 5450, 4740};
    const char* const row[] = {"cmdNew", "cmdDelete", "cmdUpdate", "cmdView", "cmdScores", "cmdInfo"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(at(r, row[i]).left, lefts[i]) << row[i];
        EXPECT_EQ(at(r, row[i]).top, 5245) << row[i];
    }
    EXPECT_EQ(at(r, "dtaSport").top, 5700);
    EXPECT_EQ(at(r, "dtaPersonal").top, 5670);
    // Ends at 3035 + 405 = 3440, exactly where the sort button begins.
    EXPECT_EQ(at(r, "cmdSlideShow"), (TwipRect{3035, 5670, 405, 315}));
    EXPECT_EQ(at(r, "cmdSortPic").left, 3440);
    EXPECT_EQ(at(r, "cmdSortPic").top, 5670);
    EXPECT_EQ(at(r, "txtNotes"), (TwipRect{4085, 325, 4865, 4850 - 315 - 50}));
    EXPECT_EQ(at(r, "lblDate").left, 4085);
    EXPECT_EQ(at(r, "lblDate").top, 60);
    EXPECT_EQ(at(r, "txtDate").left, 4525);
    EXPECT_EQ(at(r, "cmdCalendar").left, 5760);
    EXPECT_EQ(at(r, "grdSport").width, 8920);
    EXPECT_EQ(at(r, "grdSport").height, 4830);
    const float picLefts[] = {30, 1798, 3566, 5334, 7102};
    for (int i = 0; i < 10; ++i) {
        // The same grid as in the health book, with a taller page: 10 + 4850 / 2 = 2435 for the
        // lower row, and captions again 50 below the pictures.
        EXPECT_EQ(at(r, QStringLiteral("imgOther(%1)").arg(i)),
                  (TwipRect{picLefts[i % 5], i < 5 ? 10.f : 2435.f, 1738, 1875}))
            << i;
        EXPECT_EQ(at(r, QStringLiteral("txtCaption(%1)").arg(i)).top, i < 5 ? 1935 : 4360);
    }
    const LayoutRects first = r;
    books::layOutGolf(9000, 6005, r);
    EXPECT_EQ(r.all(), first.all());
}

} // namespace
