/*
 * Places the controls of two book windows from the inner width and height, reading and writing
 * named rectangles in one shared LayoutRects. Each pass works outward from fixed edges: the tab
 * strip at the top and the button row at the bottom are settled first, and the page boxes fill the
 * band between them. Many steps read a position that an earlier step has just written, so the
 * statements cannot be reordered freely. Both passes hand their picture page to the same ten-slot
 * routine and return the working values they derived.
 */
#include "books/HealthLayout.h"

#include <algorithm>
#include <cmath>

namespace books {

namespace {

// Short notation for reading and moving rectangles by name. A read returns a TwipRect by value, so
// a rectangle kept in a local variable does not follow later writes; read it again after moving
// the control.
class Placer
{
public:
    explicit Placer(LayoutRects& r) : m_r(r) {}
    [[nodiscard]] TwipRect operator()(const QString& name) const { return m_r.get(name); }
    [[nodiscard]] TwipRect operator()(const char* name) const { return m_r.get(QLatin1String(name)); }
    void left(const QString& n, double v) { m_r.setLeft(n, v); }
    void top(const QString& n, double v) { m_r.setTop(n, v); }
    void width(const QString& n, double v) { m_r.setWidth(n, v); }
    void height(const QString& n, double v) { m_r.setHeight(n, v); }

private:
    // Not owned: each write goes straight into the caller's rectangles, which must outlive the
    // Placer.
    LayoutRects& m_r;
};

QString name(const char* n)
{
    return QLatin1String(n);
}

// The button row from the right edge: each button 10 left of the one before, all 10 above the bottom edge.
int buttonRow(Placer& p, double w, double h, std::initializer_list<const char*> row)
{
    // The row needs at least one name. The first one becomes the rightmost button, and its height
    // alone fixes the common top of the row.
    const QString first = name(*row.begin());
    p.left(first, w - p(first).width - 10);
    QString before = first;
    for (auto it = row.begin() + 1; it != row.end(); ++it) {
        // The step is a fixed 710 whatever the button's width, so the gap is 10 only for a button
        // 700 wide. With the first at 9000, the next two stand at 8290 and 7580.
        p.left(name(*it), double(p(before).left) - 710);
        before = name(*it);
    }
    const int b = roundTwips(h - p(first).height - 10);
    for (const char* n : row)
        p.top(name(n), b);
    return b;
}

// Indexed by the meal number: 0 breakfast, 1 lunch, 2 dinner. The layout stacks the rows in this
// order.
const char* const kMeals[] = {"txtBreakfastDay", "txtLunchDay", "txtDinnerDay"};

} // namespace

// The meal must be 0 to 2, as it indexes the table without a check; the layout passes days 0 to 6.
QString mealBoxName(int meal, int day)
{
    return slotName(kMeals[meal], day);
}

// The panel must already have its final size, since the pictures are cut from it. A panel 10000
// wide and 6000 high gives pictures of 1950 by 2450: the upper row starts at left 30, 2010, 3990,
// 5970 and 7950, the lower row at top 10 + 2450 + 550 = 3010.
void layOutTenSlots(LayoutRects& rects, const QString& panel)
{
    Placer p(rects);
    const TwipRect pics = p(panel);
    for (int i = 0; i < 10; ++i) {
        const QString img = slotName("imgOther", i);
        p.width(img, double(pics.width) / 5 - 50);
        p.height(img, double(pics.height) / 2 - 550);
        if (i < 5) {
            p.top(img, 10);
            // The lower bound of 0 only keeps the name valid for the first slot, which ignores
            // this rectangle and starts at 30.
            const TwipRect before = p(slotName("imgOther", std::max(0, i - 1)));
            p.left(img, i == 0 ? 30.0 : double(before.left) + before.width + 30);
        } else {
            // The lower row copies its lefts from the slot five places earlier, so the upper row
            // has to be placed first. The 550 between the rows holds a caption: 50 of gap and 500
            // of height.
            const TwipRect first = p(slotName("imgOther", 0));
            p.left(img, p(slotName("imgOther", i - 5)).left);
            p.top(img, double(first.top) + first.height + 550);
        }
    }
    for (int i = 0; i < 10; ++i) {
        const TwipRect img = p(slotName("imgOther", i));
        const QString caption = slotName("txtCaption", i);
        const QString number = slotName("txtPicNum", i);
        p.left(caption, img.left);
        p.top(caption, double(img.top) + img.height + 50);
        p.width(caption, img.width);
        p.height(caption, 500);
        // The number box ends flush with the caption's right edge and sits directly on its top.
        // The caption's left, width and top must therefore be set before these two lines.
        p.left(number, double(p(caption).left) + p(caption).width - p(number).width);
        p.top(number, double(p(caption).top) - p(number).height);
    }
}

// The steps build on each other: name panel, corner buttons, button row, meal planner, then the
// page boxes and what they hold. Widths and heights that are not set here are the design sizes
// already in the rectangles.
HealthLayoutPass layOutHealth(double w, double h, LayoutRects& rects)
{
    Placer p(rects);
    HealthLayoutPass pass;
    // 1. The name panel under the tab strip.
    p.left(name("panName"), p("TabStrip1").left);
    p.top(name("panName"), double(p("TabStrip1").top) + p("TabStrip1").height + 10);
    pass.pageTop = roundTwips(double(p("panName").top) + p("panName").height + 10);
    // 2. Colour and slide show in the top right corner.
    p.left(name("cmdColor"), w - p("cmdColor").width);
    // Placed from the colour button, which the line above has just moved; the tab strip's width in
    // turn depends on this left edge.
    p.left(name("cmdSlideShow"), double(p("cmdColor").left) - p("cmdSlideShow").width - 20);
    p.top(name("cmdSlideShow"), p("cmdColor").top);
    // The tabs' captions are wider in the desktop's font: the strip takes the room up to the slide-show button.
    p.width(name("TabStrip1"), double(p("cmdSlideShow").left) - 20 - p("TabStrip1").left);
    // 3-5. The button row and the navigators on the bottom edge.
    p.top(name("dtaHealthData"), h - p("dtaHealthData").height - 20);
    p.top(name("dtaGeneral"), h - p("dtaGeneral").height - 20);
    pass.buttonTop =
        buttonRow(p, w, h, {"cmdNew", "cmdDelete", "cmdUpdate", "cmdView", "cmdShow", "cmdInfo", "cmdPrint"});
    // The page starts 10 under the name panel and ends 10 above the buttons. With the panel's
    // bottom at 1500 and the buttons at 8000, the top is 1510 and the height 6480, which ends at
    // 7990.
    pass.pageHeight = roundTwips(pass.buttonTop - (double(p("panName").top) + p("panName").height) - 20);
    // 6-10. The meal planner: seven day columns, three meal rows.
    for (const char* l : {"lblBreakfast", "lblLunch", "lblDinner"})
        p.left(name(l), 50);
    pass.columnStart = roundTwips(double(p("lblBreakfast").left) + p("lblBreakfast").width + 20);
    // One seventh of the width right of the meal labels. With w 12000 and a label 900 wide, the
    // column start is 970 and the quotient 10980 / 7 = 1568.57; the box width is floored to 1568,
    // while the step for the day headings is rounded separately.
    const double quotient = (w - (pass.columnStart + 50)) / 7;
    pass.dayStep = roundTwips(quotient);
    pass.mealWidth = int(std::floor(quotient));
    for (int i = 0; i < 7; ++i) {
        p.left(slotName("lblDay", i), pass.columnStart + 50 + i * pass.dayStep);
        p.top(slotName("lblDay", i), pass.pageTop);
    }
    // Sunday's breakfast box is the anchor of the grid: the other twenty boxes take their position
    // from it directly or through a neighbour.
    const QString breakfast0 = mealBoxName(0, 0);
    p.left(breakfast0, double(p("lblBreakfast").left) + p("lblBreakfast").width + 50);
    p.top(breakfast0, double(p("lblDay(0)").top) + p("lblDay(0)").height + 60);
    // A third of the room from the first box down to 20 above the buttons. With the buttons at
    // 8000 and the box at 1980 this is 2000; as each row overlaps the last by 20, the rows start
    // at 1980, 3960 and 5940 and end at 7940.
    pass.mealHeight = roundTwips((pass.buttonTop - 20 - double(p(breakfast0).top)) / 3);
    p.width(breakfast0, pass.mealWidth);
    p.height(breakfast0, pass.mealHeight);
    for (int meal = 1; meal < 3; ++meal) {
        const QString box = mealBoxName(meal, 0);
        p.left(box, p(breakfast0).left);
        p.top(box, double(p(mealBoxName(meal - 1, 0)).top) + pass.mealHeight - 20);
        p.width(box, p(breakfast0).width);
        p.height(box, pass.mealHeight);
    }
    // Days run in the outer loop because each box is placed from the same meal's box of the day
    // before, overlapping it by 10. Day 0 was placed above, and its tops serve the whole row.
    for (int day = 1; day < 7; ++day) {
        for (int meal = 0; meal < 3; ++meal) {
            const QString box = mealBoxName(meal, day);
            const TwipRect before = p(mealBoxName(meal, day - 1));
            p.left(box, double(before.left) + before.width - 10);
            p.top(box, p(mealBoxName(meal, 0)).top);
            p.width(box, pass.mealWidth);
            p.height(box, pass.mealHeight);
        }
    }
    // The meal labels get their tops only now, when the first box of each row stands.
    p.top(name("lblBreakfast"), p(mealBoxName(0, 0)).top);
    p.top(name("lblLunch"), p(mealBoxName(1, 0)).top);
    p.top(name("lblDinner"), p(mealBoxName(2, 0)).top);
    // 11-14. The page boxes over the band between the name panel and the button row.
    for (const char* page : {"picWeight", "picPictures", "picNotes", "picVisits"}) {
        p.left(name(page), 50);
        p.top(name(page), pass.pageTop);
        p.width(name(page), w - 60);
        p.height(name(page), pass.pageHeight);
    }
    p.left(name("txtNotes"), double(p("picNotes").width) * 0.33);
    p.width(name("txtNotes"), w - p("txtNotes").left - 50);
    // From its own top, so that its bottom border stays on the page.
    p.height(name("txtNotes"), double(p("picNotes").height) - p("txtNotes").top - 10);
    p.top(name("picImage"), p("txtNotes").top);
    p.width(name("grdWeight"), double(p("picWeight").width) - 20);
    p.height(name("grdWeight"), double(p("picWeight").height) - 20);
    // 15-17. Ten pictures in two rows of five.
    layOutTenSlots(rects, name("picPictures"));
    // 19-22.
    p.left(name("cmdSortPic"), double(p("cmdInfo").left) - p("cmdSortPic").width);
    // Uses its own height, so its bottom edge is 10 above the window's, like that of the button
    // row's first button.
    p.top(name("cmdSortPic"), h - 10 - p("cmdSortPic").height);
    p.width(name("grdVisits"), double(p("picVisits").width) - 100);
    p.height(name("grdVisits"), double(p("picVisits").height) - 100);
    p.top(name("lblInfo"), double(p("dtaHealthData").top) - 300);
    return pass;
}

// Follows the same scheme as the health pass, but the tab strip spans the whole width and the
// pages begin directly under it.
GolfLayoutPass layOutGolf(double w, double h, LayoutRects& rects)
{
    Placer p(rects);
    GolfLayoutPass pass;
    p.width(name("TabStrip1"), w);
    pass.pageTop = roundTwips(double(p("TabStrip1").top) + p("TabStrip1").height + 20);
    p.left(name("cmdColor"), w - p("cmdColor").width);
    p.top(name("dtaSport"), h - p("dtaSport").height - 20);
    p.top(name("dtaPersonal"), h - p("dtaPersonal").height - 20);
    pass.buttonTop = buttonRow(p, w, h, {"cmdNew", "cmdDelete", "cmdUpdate", "cmdView", "cmdScores", "cmdInfo"});
    // Here the page ends exactly at the button row. With the strip's bottom at 500 and the buttons
    // at 7000, the top is 520 and the height 6480.
    pass.pageHeight = roundTwips(pass.buttonTop - (double(p("TabStrip1").top) + p("TabStrip1").height) - 20);
    for (const char* page : {"picScores", "picPictures"}) {
        p.left(name(page), 50);
        p.top(name(page), pass.pageTop);
        p.width(name(page), w - 60);
        p.height(name(page), pass.pageHeight);
    }
    p.left(name("picNotes"), 0);
    p.top(name("picNotes"), pass.pageTop);
    p.width(name("picNotes"), w - 10);
    p.height(name("picNotes"), pass.pageHeight);
    // The notes box right of where the name box stands, under the date row.
    const TwipRect date = p("txtDate");
    // Starts a chain: the date label takes the notes box's left, the date box follows the label,
    // and the calendar button follows the date box. Moving one of them out of order would use an
    // old position.
    p.left(name("txtNotes"), double(p("txtName").left) + p("txtName").width + 50);
    p.top(name("txtNotes"), double(date.top) + date.height + 10);
    p.width(name("txtNotes"), w - p("txtNotes").left - 50);
    // The box starts 10 under the date row and ends 40 above the page's height. With a page 6480
    // high and the date row's bottom at 600, it runs from 610 to 6440.
    p.height(name("txtNotes"), double(p("picNotes").height) - (double(date.top) + date.height) - 50);
    p.left(name("lblDate"), p("txtNotes").left);
    p.top(name("lblDate"), p("lblName").top);
    p.left(name("txtDate"), double(p("lblDate").left) + p("lblDate").width + 50);
    p.left(name("cmdCalendar"), double(p("txtDate").left) + p("txtDate").width + 20);
    p.width(name("grdSport"), double(p("picScores").width) - 20);
    p.height(name("grdSport"), double(p("picScores").height) - 20);
    layOutTenSlots(rects, name("picPictures"));
    // The slide-show button continues the navigator on the bottom edge, taking its top and height,
    // so the navigator must have been placed before.
    p.left(name("cmdSlideShow"), double(p("dtaPersonal").left) + p("dtaPersonal").width + 20);
    p.top(name("cmdSlideShow"), p("dtaPersonal").top);
    p.height(name("cmdSlideShow"), p("dtaPersonal").height);
    p.left(name("cmdSortPic"), double(p("cmdSlideShow").left) + p("cmdSlideShow").width);
    p.top(name("cmdSortPic"), p("dtaPersonal").top);
    return pass;
}

} // namespace books
