#include "mainwindow/GridArrangement.h"

#include "mainwindow/FrameLayout.h"

#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

constexpr auto kApps = static_cast<std::size_t>(DueGrid::Appointments);
constexpr auto kBills = static_cast<std::size_t>(DueGrid::Bills);
constexpr auto kEvents = static_cast<std::size_t>(DueGrid::Events);

// The input for the window at the design size, with the loaded default widths.
SizeGridsInput designInput(const QString& code)
{
    SizeGridsInput in;
    in.sectionCode = code;
    in.panel = layOutFrame(QSize(9870, 7275)).gridPanel; // 725, 360, 8520 x 4830
    in.dueWidths[kApps] = {0, 1500, 500, 1000, 1300, 550};
    in.dueWidths[kBills] = {0, 1500, 500, 3000, 1000, 700};
    in.dueWidths[kEvents] = {0, 1300, 510, 1600, 3300, 3000, 500, 510, 500};
    in.subjectWidths.assign(8, 1000);
    in.chrome.panNewWidth = 915;
    in.chrome.statusBarWidth = 9870;
    in.chrome.panInfoLeft = 1200;
    in.chrome.panPeriodLeft = 3000;
    in.chrome.panAppointWidth = 2000;
    return in;
}

TEST(SizeGrids, DueListCodesPlaceTheirGridsAndButtons)
{
    // The panel is 8520 x 4830: grids are 8500 wide.
    const struct
    {
        const char* code;
        std::array<bool, 3> visible;
        std::array<int, 3> tops;    // of the shown grids
        std::array<int, 3> heights; // of the shown grids
        bool search;
    } cases[] = {
        {"A", {true, false, false}, {0, 0, 0}, {4820, 0, 0}, true},
        {"B", {false, true, false}, {0, 0, 0}, {0, 4820, 0}, false},
        {"E", {false, false, true}, {0, 0, 0}, {0, 0, 4820}, true},
        {"All", {true, true, true}, {0, 1604, 3208}, {1604, 1604, 1604}, false},
        {"AB", {true, true, false}, {0, 2445, 0}, {2415, 2415, 0}, false},
        {"AE", {true, false, true}, {0, 0, 2445}, {2415, 0, 2415}, false},
        {"BE", {false, true, true}, {0, 0, 2445}, {0, 2415, 2415}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const GridArrangement a = SizeGrids(designInput(c.code));
        for (std::size_t g = 0; g < 3; ++g) {
            EXPECT_EQ(a.dueVisible[g], c.visible[g]) << g;
            EXPECT_EQ(a.dueRects[g].width(), 8500);
            if (c.visible[g]) {
                EXPECT_EQ(a.dueRects[g], QRect(10, c.tops[g], 8500, c.heights[g])) << g;
            }
        }
        EXPECT_EQ(a.searchVisible, c.search);
        EXPECT_FALSE(a.newRecord.visible);
        EXPECT_EQ(a.editA.visible, c.visible[kApps]);
        EXPECT_EQ(a.editB.visible, c.visible[kBills]);
        EXPECT_EQ(a.editE.visible, c.visible[kEvents]);
        EXPECT_EQ(a.editA.caption, "New/Edit");
        // The edit buttons sit 375 below the top of their grid, 220 in from the panel's right.
        EXPECT_EQ(a.editB.pos, QPoint(8520 - 220, a.dueRects[kBills].top() + 375));
    }
}

TEST(SizeGrids, AFeatureSwitchedOffLeavesItsRoomOrPlacesNothing)
{
    SizeGridsInput all = designInput("All");
    all.features.set(Feature::Bills, false);
    const GridArrangement a = SizeGrids(all);
    EXPECT_TRUE(a.dueVisible[kApps]);
    EXPECT_FALSE(a.dueVisible[kBills]);
    EXPECT_FALSE(a.editB.visible);
    // The events grid stays below the room of the hidden bills grid.
    EXPECT_EQ(a.dueRects[kEvents].top(), 1604 + 1604);
    EXPECT_FALSE(a.newRecord.visible);

    SizeGridsInput ab = designInput("AB");
    ab.features.set(Feature::Bills, false);
    const GridArrangement b = SizeGrids(ab);
    EXPECT_EQ(b.dueVisible, (std::array<bool, 3>{false, false, false}));
    EXPECT_FALSE(b.searchVisible);
    EXPECT_FALSE(b.editA.visible);
    EXPECT_FALSE(b.editB.visible);
}

TEST(SizeGrids, DueTextColumnsTakeTheRoomTheOthersLeave)
{
    const GridArrangement a = SizeGrids(designInput("All"));
    EXPECT_EQ(a.dueWidths[kApps][4], 8500 - (1500 + 500 + 1000 + 550) - 600);
    EXPECT_EQ(a.dueWidths[kBills][3], 8500 - (1500 + 500 + 1000 + 700) - 600);
    // The events grid leaves its file-name column out of the sum.
    EXPECT_EQ(a.dueWidths[kEvents][4], 8500 - (1300 + 510 + 1600 + 500 + 510 + 500) - 600);
}

TEST(SizeGrids, RecordBooksSetColumnsFromTheLayoutTableAndTheRestFromTheWidth)
{
    SizeGridsInput in = designInput("K");
    in.layouts[LayoutEntry::BOOKS].widths = {0, 2000, 600, 2500};
    GridArrangement a = SizeGrids(in);
    EXPECT_TRUE(a.subjectVisible);
    EXPECT_EQ(a.subjectRect, QRect(10, 0, 8500, 4820));
    EXPECT_EQ(a.subjectWidths, (std::map<int, int>{{1, 8500 - 3100 - 600 - 195}, {2, 600}, {3, 2500}}));
    EXPECT_TRUE(a.searchVisible);
    EXPECT_TRUE(a.newRecord.visible);
    EXPECT_TRUE(a.editS.visible);
    EXPECT_EQ(a.editS.caption, "Edit");
    EXPECT_EQ(a.newRecord.pos, QPoint(8520 - 220 - 915 - 20, 375));

    // "C" on a grid 8000 wide: two fifths and the rest.
    in = designInput("C");
    in.panel.setWidth(8020);
    a = SizeGrids(in);
    EXPECT_EQ(a.subjectWidths, (std::map<int, int>{{1, 3200}, {2, 4200}}));

    // "T": a fixed first column whatever the table holds.
    in = designInput("T");
    in.layouts[LayoutEntry::EMERGENCY].widths = {0, 9999, 9999};
    a = SizeGrids(in);
    EXPECT_EQ(a.subjectWidths, (std::map<int, int>{{1, 3500}, {2, 8500 - 3500 - 600}}));

    // "P" sets seven columns, no rest, and moves the search box under the grid's top.
    in = designInput("P");
    in.searchPos = QPoint(0, 4000);
    a = SizeGrids(in);
    EXPECT_EQ(a.subjectWidths.size(), 7u);
    EXPECT_TRUE(a.repaintSubjects);
    EXPECT_EQ(a.searchPos, QPoint(725 + 20, 375));

    // A narrow window gives a negative rest column, written as it is.
    in = designInput("W");
    in.layouts[LayoutEntry::PASSWORDS].widths = {0, 2000, 1500, 1500};
    in.panel.setWidth(3000);
    a = SizeGrids(in);
    EXPECT_EQ(a.subjectWidths.at(1), 2980 - 3000 - 600);
}

TEST(SizeGrids, ShoppingToDoAndCodesWithoutARule)
{
    SizeGridsInput in = designInput("H");
    in.shoppingTotal = 12.5;
    GridArrangement a = SizeGrids(in);
    EXPECT_EQ(a.subjectCaption, QString("SHOPPING LIST ... 12.50"));
    EXPECT_EQ(a.editS.caption, "Clear");
    EXPECT_FALSE(a.newRecord.visible);
    EXPECT_TRUE(a.editS.visible);

    // Lists that could not be summed leave the caption; the button still clears.
    in.shoppingTotal.reset();
    a = SizeGrids(in);
    EXPECT_FALSE(a.subjectCaption.has_value());
    EXPECT_EQ(a.editS.caption, "Clear");

    a = SizeGrids(designInput("G"));
    EXPECT_TRUE(a.subjectVisible);
    EXPECT_FALSE(a.editS.visible);
    EXPECT_FALSE(a.newRecord.visible);

    for (const char* code : {"EX", "IN", "S", "nonsense"}) {
        SCOPED_TRACE(code);
        SizeGridsInput other = designInput(code);
        other.subjectVisible = true;
        a = SizeGrids(other);
        EXPECT_EQ(a.dueVisible, (std::array<bool, 3>{false, false, false}));
        EXPECT_TRUE(a.subjectWidths.empty());
        EXPECT_EQ(a.newRecord.visible, QString(code) == "nonsense");
        EXPECT_EQ(a.editS.visible, QString(code) != "S");
    }
}

TEST(SizeGrids, BarsAndIdempotence)
{
    const SizeGridsInput in = designInput("A");
    const GridArrangement a = SizeGrids(in);
    EXPECT_EQ(a.panInfoWidth, 9870 - 20 - 1200 - 375 - 375);
    EXPECT_EQ(a.panPeriodWidth, 9870 - 150 - 3000 - 5 * 375);
    EXPECT_EQ(a.panAppointPos, QPoint(a.panInfoWidth - 2000 - 50, 60));

    // Running it again on what it produced changes nothing.
    SizeGridsInput again = in;
    again.dueRects = a.dueRects;
    again.dueWidths = a.dueWidths;
    const GridArrangement b = SizeGrids(again);
    EXPECT_EQ(b.dueRects, a.dueRects);
    EXPECT_EQ(b.dueWidths, a.dueWidths);
}

TEST(UpdateRowHeight, KeepsWhatTheUserDraggedForTheNextLayout)
{
    GridLayouts layouts;
    layouts[LayoutEntry::BOOKS].widths = {0, 2000, 600, 2500};

    // The user widens column 2 of the books grid; the next books layout keeps it and recomputes column 1.
    UpdateRowHeight("K", {}, GridReading{300.4, {0, 5000, 1234.5, 2500}}, layouts);
    EXPECT_EQ(layouts[LayoutEntry::BOOKS].rowHeight, 300);
    EXPECT_EQ(layouts[LayoutEntry::BOOKS].widths, (std::vector<std::int16_t>{0, 5000, 1234, 2500}));
    SizeGridsInput in = designInput("K");
    in.layouts = layouts;
    const GridArrangement a = SizeGrids(in);
    EXPECT_EQ(a.subjectWidths.at(2), 1234);
    EXPECT_EQ(a.subjectWidths.at(1), 8500 - (1234 + 2500) - 600 - 195);

    // Too wide for the file: kept at the widest it holds.
    UpdateRowHeight("K", {}, GridReading{270, {0, 40000, 600, 2500}}, layouts);
    EXPECT_EQ(layouts[LayoutEntry::BOOKS].widths[1], 32767);

    // The private numbers keep only the emergency row height.
    const auto emergencyWidths = layouts[LayoutEntry::EMERGENCY].widths;
    UpdateRowHeight("T", {}, GridReading{555, {0, 1, 2}}, layouts);
    EXPECT_EQ(layouts[LayoutEntry::EMERGENCY].rowHeight, 555);
    EXPECT_EQ(layouts[LayoutEntry::EMERGENCY].widths, emergencyWidths);

    // The combined due lists keep their three row heights; the stacked pairs keep nothing.
    UpdateRowHeight("All", {301, 302, 303}, {}, layouts);
    EXPECT_EQ(layouts.APPS, 301);
    EXPECT_EQ(layouts.BILLS, 302);
    EXPECT_EQ(layouts.EVENTS, 303);
    const GridLayouts before = layouts;
    UpdateRowHeight("AB", {1, 1, 1}, GridReading{1, {1, 1, 1, 1}}, layouts);
    EXPECT_EQ(layouts, before);

    // Recipes keep columns 1 and 3 only.
    UpdateRowHeight("R", {}, GridReading{270, {0, 11, 22, 33}}, layouts);
    EXPECT_EQ(layouts[LayoutEntry::RECIPE].widths, (std::vector<std::int16_t>{0, 11, 0, 33}));
}

} // namespace
