/*
 * Computes where the controls of the contacts window stand, in twips, as a set of rectangles
 * looked up by control name. contactsDesignRects() gives the starting set, and SizePage() moves
 * and stretches it in place for a given inner width and height. SizePage() reads back rectangles
 * it has just set, so its statements depend on their order, and it takes the sizes it does not set
 * from the design. contactsMinimumSize() runs the two together on trial sizes to find the smallest
 * window in which no control gets a negative width or height.
 */
#include "contacts/ContactsLayout.h"

#include <algorithm>
#include <cmath>

namespace contacts {

namespace {

// The tree's design left: its left border lies outside the window.
constexpr double kTreeLeft = -120;

// Only the design rectangles go through this list; SizePage() names the same buttons itself, so a
// button added here needs its place there too.
const char* const kCommandRow[] = {"cmdNew", "cmdDelete", "cmdUpdate", "cmdView", "cmdInfo"};

} // namespace

// Builds the name of one element of a control array: "imgOther" and 3 give "imgOther(3)". The
// names written out in full, such as "lblTitle(0)", follow the same form, and a lookup depends on
// the match.
QString arrayName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Holds an entry for each control that SizePage() reads or moves. Many positions here are replaced
// there, but widths and heights often are not: the 700 of a command button or the 2000 of
// txtSearch decides where its neighbours go.
LayoutRects contactsDesignRects()
{
    LayoutRects r;
    const auto put = [&r](const QString& name, float left, float top, float width, float height) {
        r.set(name, TwipRect{left, top, width, height});
    };
    put("picImage", 0, 0, 3000, 2500);
    put("cmdColor", 9000, 0, 700, 315);
    put("cmdSlideShow", 8280, 0, 700, 315);
    put("TreeView", static_cast<float>(kTreeLeft), 3000, 3000, 3000);
    put("lblTitle(0)", 3200, 60, 700, 255);
    put("txtFullName", 3850, 0, 5000, 315);
    put("SSTab1", 3100, 335, 6500, 5000);
    for (const char* name : {"cmdAll", "cmdBusiness", "cmdCategory", "cmdPrivate"})
        put(name, 0, 2700, 700, 315);
    put("dtaContactsData", 1400, 7000, 1600, 315);
    put("cmdUCase", 0, 7000, 700, 315);
    put("cmdEContact", 700, 7000, 700, 315);
    // Takes the same place as cmdEContact, and SizePage() keeps the two together at 700.
    put("cmdCats", 700, 7000, 700, 315);
    for (const char* name : kCommandRow)
        put(name, 9000, 7000, 700, 375);
    put("cmdRefresh", 5400, 7000, 700, 375);
    put("cmdOutlook", 4700, 7000, 900, 375);
    put("panCheckBoxes", 3200, 6800, 4000, 600);
    put("lblID", 3200, 6600, 400, 195);
    put("lblIDNum", 3610, 6600, 1200, 195);
    put("txtSearch", 7500, 6500, 2000, 285);
    put("lblSearch", 6800, 6540, 600, 195);
    put("panPrivate", 50, 350, 6400, 4350);
    for (const char* name : {"panEmail", "panDates", "panOther", "panPhone", "panAddress", "picPictures"})
        put(name, 30, 350, 6400, 4600);
    // The captions below are wider than the design's so the desktop font fits them.
    put("lblSortName1", 100, 4700, 1100, 195);
    put("lblSortName", 1100, 4700, 4000, 195);
    put("lblLastModTime", 120, 4000, 2400, 195);
    put("lblModTime", 2600, 3990, 2500, 195);
    put("lblOutlookID", 120, 3700, 2400, 195);
    put("lblOutlookIDNum", 2600, 3700, 3000, 195);
    put("txtNotes", 50, 350, 6400, 4600);
    put("dtaGeneral", 4700, 6500, 1800, 255);
    put("cmdSortPic", 6520, 6480, 1400, 275); // wide enough for "View All Pics" in the desktop font
    put("chkEventsDOB(0)", 120, 400, 1800, 255);
    put("chkEventsAnn(0)", 120, 2400, 1800, 255);
    put("cmdCalendar", 2000, 400, 375, 285);
    put("cmdAnnivCal", 2000, 2400, 375, 285);
    // The six slots start at 0, 0 because SizePage() places them all; of their sizes, only that of
    // txtPicNum outlives it.
    for (int i = 0; i < 6; ++i) {
        put(arrayName("imgOther", i), 0, 0, 2000, 1700);
        put(arrayName("txtCaption", i), 0, 0, 2000, 500);
        put(arrayName("txtPicNum", i), 0, 0, 400, 285);
    }
    return r;
}

// Lays out the page for the inner size w by h, changing `r` in place. `r` must already hold the
// design's rectangles. Widths and left edges follow from w alone, heights and tops from h alone,
// which contactsMinimumSize() relies on. Small sizes are not caught here: they come out as
// negative widths or heights.
void SizePage(double w, double h, LayoutRects& r)
{
    const auto rect = [&r](const char* name) { return r.get(QLatin1String(name)); };
    const auto left = [&r](const auto& name, double v) { r.setLeft(QString(name), v); };
    const auto top = [&r](const auto& name, double v) { r.setTop(QString(name), v); };
    const auto width = [&r](const auto& name, double v) { r.setWidth(QString(name), v); };
    const auto height = [&r](const auto& name, double v) { r.setHeight(QString(name), v); };

    // The tree takes about a third of the width: 3100 for a w of 10000, which from -120 ends at
    // 2980.
    const double treeWidth = 0.32 * w - 100;
    // Subtracting the negative kTreeLeft adds 120, so a tree width of 3100 puts the tab control at
    // 3230.
    const double tabLeft = std::round(treeWidth - kTreeLeft + 10);
    // With the tab control's top at 335, this leaves 1165 twips under it for the ID, the check
    // boxes, the search and the command row.
    const double tabHeight = h - 1500;

    // Top right.
    left("cmdColor", w - rect("cmdColor").width);
    left("cmdSlideShow", rect("cmdColor").left - rect("cmdSlideShow").width - 20);
    top("cmdSlideShow", rect("cmdColor").top);

    // Left column and tab control.
    width("TreeView", treeWidth);
    left("lblTitle(0)", tabLeft + 100);
    left("SSTab1", tabLeft);
    top("SSTab1", rect("txtFullName").top + rect("txtFullName").height + 20);
    // Needs the left edge set above: the right edge then stays 50 short of the window's.
    width("SSTab1", w - rect("SSTab1").left - 50);
    height("SSTab1", tabHeight);
    for (const char* name : {"cmdAll", "cmdBusiness", "cmdCategory", "cmdPrivate"})
        top(name, h / 2 - 300);
    top("TreeView", rect("cmdAll").top + rect("cmdAll").height);
    top("dtaContactsData", h - rect("dtaContactsData").height - 10);
    top("cmdUCase", rect("dtaContactsData").top + 10);
    height("cmdUCase", 315);
    top("cmdEContact", rect("cmdUCase").top);
    height("cmdCats", 315);
    top("cmdCats", rect("cmdUCase").top);
    left("cmdCats", rect("cmdUCase").left + rect("cmdUCase").width);
    // cmdUCase stands at 0 and cmdCats right after it, so their widths add up to where the
    // navigator starts, 1400. It takes the rest of the tree's width, which is what runs out first
    // in a narrow window.
    left("dtaContactsData", rect("cmdUCase").width + rect("cmdCats").width);
    width("dtaContactsData", treeWidth - rect("dtaContactsData").left);
    // Fills the space between the view buttons and the navigator, ending 10 above the latter. For
    // an h of 8000 the tree's top is 4015 and the navigator's 7675, which leaves a height of 3650.
    height("TreeView", rect("dtaContactsData").top - rect("cmdAll").height - rect("cmdAll").top - 10);

    // The command row, right to left.
    top("cmdColor", 0);
    left("cmdColor", w - rect("cmdColor").width);
    left("cmdNew", w - rect("cmdNew").width - 20);
    const char* previous = "cmdNew";
    for (const char* name : {"cmdDelete", "cmdUpdate", "cmdView", "cmdInfo"}) {
        // Each button is placed from the one before it in the list, so the order of names is the
        // order on screen from the right. The step uses the previous button's width; the gap comes
        // out at 20 because the five share a width of 700. For a w of 10000 the left edges run
        // 9280, 8560, 7840, 7120, 6400.
        left(name, rect(previous).left - rect(previous).width - 20);
        previous = name;
    }
    left("cmdRefresh", rect("cmdInfo").left - rect("cmdRefresh").width - 20);
    left("cmdOutlook", rect("cmdRefresh").left - rect("cmdOutlook").width - 20);
    top("cmdNew", h - rect("cmdNew").height - 10);
    for (const char* name : {"cmdDelete", "cmdUpdate", "cmdView", "cmdInfo", "cmdRefresh", "cmdOutlook"})
        top(name, rect("cmdNew").top);

    // Check boxes, ID and search.
    top("panCheckBoxes", h - rect("panCheckBoxes").height);
    left("panCheckBoxes", tabLeft + 30);
    left("lblID", tabLeft + 30);
    top("lblID", rect("panCheckBoxes").top - 200);
    top("lblIDNum", rect("lblID").top);
    left("lblIDNum", rect("lblID").left + rect("lblID").width + 10);
    // Sits just above the command row, so the row's top must be set first; the search label,
    // dtaGeneral and cmdSortPic take their tops from this one in turn.
    top("txtSearch", rect("cmdNew").top - rect("txtSearch").height - 20);

    // The panels of the tab pages.
    const double panelWidth = std::round(w - rect("SSTab1").left - 100);
    const double sstabHeight = rect("SSTab1").height;
    width("panPrivate", panelWidth - 30);
    height("panPrivate", sstabHeight - 650);
    top("panPrivate", 350);
    left("panPrivate", 50);
    for (const char* name : {"panEmail", "panDates", "panOther", "panPhone", "panAddress"}) {
        left(name, 30);
        width(name, panelWidth - 30);
        // panPhone and panAddress get no top below and keep the design's 350, the same as the
        // others.
        height(name, sstabHeight - 400);
    }
    for (const char* name : {"panEmail", "panDates", "panOther"})
        top(name, 350);
    left("picPictures", 30);
    top("picPictures", 350);
    height("picPictures", sstabHeight - 400);
    width("picPictures", panelWidth - 60);
    left("lblSortName1", 100);
    top("lblSortName1", sstabHeight - rect("lblSortName1").height - 70);
    top("lblSortName", rect("lblSortName1").top);
    left("lblSortName", rect("lblSortName1").left + rect("lblSortName1").width + 100);
    width("lblSortName", (panelWidth - 100) - rect("lblSortName").left);
    // The labels hang from the bottom of panOther, whose height must be set by now. For an h of
    // 8000 the panel is 6100 high, so this top is 5850 and that of lblOutlookID 5635.
    top("lblLastModTime", rect("panOther").top + rect("panOther").height - 600);
    top("lblModTime", rect("lblLastModTime").top - 10);
    top("lblOutlookID", rect("lblLastModTime").top - rect("lblOutlookID").height - 20);
    top("lblOutlookIDNum", rect("lblOutlookID").top);
    left("txtFullName", rect("lblTitle(0)").left + rect("lblTitle(0)").width + 150);
    width("txtFullName", w - rect("txtFullName").left - 700);
    top("txtNotes", 350);
    left("txtNotes", 50);
    width("txtNotes", panelWidth - 30);
    height("txtNotes", sstabHeight - 400);
    left("txtSearch", w - rect("txtSearch").width - 50);

    // The picture-set grid inside picPictures: two rows of three.
    const double cellWidth = rect("picPictures").width / 3 - 50;
    // The 550 kept out of each row is the 50 above a caption and the caption's own 500. For an h
    // of 8000 the picture is 6100 / 2 - 550 = 2500 high. This is the first height to reach zero as
    // the window gets lower.
    const double cellHeight = rect("picPictures").height / 2 - 550;
    for (int i = 0; i < 6; ++i) {
        const QString slot = arrayName("imgOther", i);
        width(slot, cellWidth);
        height(slot, cellHeight);
        if (i < 3) {
            top(slot, 10);
            // Reads the slot to the left, which the loop has already placed; the second row copies
            // its left edges from the slot above in the same way.
            left(slot, i == 0 ? 30 : r.get(arrayName("imgOther", i - 1)).right() + 30);
        } else {
            const TwipRect first = r.get(arrayName("imgOther", 0));
            // Starts where the captions of the first row end: with pictures 2500 high, these run
            // from 2560 to 3060.
            top(slot, first.top + first.height + 550);
            left(slot, r.get(arrayName("imgOther", i - 3)).left);
        }
    }
    for (int i = 0; i < 6; ++i) {
        const TwipRect cell = r.get(arrayName("imgOther", i));
        const QString caption = arrayName("txtCaption", i);
        const QString number = arrayName("txtPicNum", i);
        r.set(caption, TwipRect{cell.left, cell.top + cell.height + 50, cell.width, 500});
        // The number lies over the lower right corner of its picture, its bottom edge level with
        // the caption's top.
        left(number, cell.left + cell.width - r.get(number).width);
        top(number, cell.top + cell.height + 50 - r.get(number).height);
    }

    // Search label, picture-set navigator and gallery button.
    left("lblSearch", rect("txtSearch").left - rect("lblSearch").width - 50);
    top("lblSearch", rect("txtSearch").top + 40);
    top("dtaGeneral", rect("txtSearch").top);
    // Beside the Outlook button, unless that would run the gallery button into the search label.
    left("dtaGeneral", std::min(rect("cmdOutlook").left, rect("lblSearch").left - 100 - rect("cmdSortPic").width - 20 -
                                                             rect("dtaGeneral").width));
    top("cmdSortPic", rect("dtaGeneral").top - 20);
    left("cmdSortPic", rect("dtaGeneral").left + rect("dtaGeneral").width + 20);
    height("cmdSortPic", rect("dtaGeneral").height + 20);

    // The view buttons span the tree's width exactly.
    left("cmdAll", 0);
    width("cmdAll", treeWidth / 4 - 100);
    width("cmdBusiness", treeWidth / 4 + 100);
    left("cmdBusiness", rect("cmdAll").right());
    width("cmdCategory", treeWidth / 4 + 50);
    left("cmdCategory", rect("cmdBusiness").right());
    // Takes what the other three leave, so the four add up to the tree's width: 675, 875, 825 and
    // 725 for 3100. Each left edge is the right edge of the button before, whose width must be set
    // first.
    width("cmdPrivate", treeWidth - rect("cmdAll").width - rect("cmdBusiness").width - rect("cmdCategory").width);
    left("cmdPrivate", rect("cmdCategory").right());

    // Dates page: the calendar buttons beside their first check box.
    left("cmdCalendar", rect("chkEventsDOB(0)").right() + 50);
    left("cmdAnnivCal", rect("chkEventsAnn(0)").right() + 50);
}

namespace {

// Zero still counts as fitting; only a size below it rules a layout out.
bool anyNegative(const LayoutRects& rects)
{
    for (const TwipRect& rect : rects.all()) {
        if (rect.width < 0 || rect.height < 0)
            return true;
    }
    return false;
}

} // namespace

// Comes out at 4695 by 3000 twips with the present design. The width is set by dtaContactsData,
// 0.32 * w - 1500 wide: -2.4 at 4680 and 2.4 at 4695. The height is set by the pictures, which are
// exactly 0 high at 3000. A change to the figures in SizePage() or the design moves this minimum
// by itself.
QSize contactsMinimumSize()
{
    // The design is fixed: the search runs once, not at every opening of the window.
    static const QSize size = [] {
        // The sizes grow with the inner size, so the smallest fitting side (in steps of 15 twips) is found by
        // halving the range: a dozen layouts in place of hundreds at the first opening.
        constexpr int kStep = 15;
        constexpr int kLarge = 20000;
        const LayoutRects design = contactsDesignRects();
        // Works in steps, not twips, and is right only if `fits` stays true once it has become
        // true. A control whose size shrinks as the window grows would break that. `high` is the
        // smallest step known or assumed to fit, and the search ends when `low` meets it.
        const auto smallest = [&design](const auto& fits) {
            int low = 0;
            int high = (kLarge + kStep - 1) / kStep; // kLarge itself when nothing smaller fits
            while (low < high) {
                const int middle = (low + high) / 2;
                if (fits(middle * kStep))
                    high = middle;
                else
                    low = middle + 1;
            }
            return low * kStep;
        };
        const auto fitsAt = [&design](double width, double height) {
            // Each trial starts from a fresh copy, so no size from an earlier trial carries over.
            LayoutRects rects = design;
            SizePage(width, height, rects);
            return !anyNegative(rects);
        };
        // Each side is searched with the other held large, so that only the side under test can
        // produce a negative size. The two results can be joined because no width depends on h and
        // no height on w.
        const int height = smallest([&](int h) { return fitsAt(kLarge, h); });
        const int width = smallest([&](int w) { return fitsAt(w, kLarge); });
        return QSize(width, height);
    }();
    return size;
}

} // namespace contacts
