#pragma once

#include "common/FeatureSwitches.h"
#include "mainwindow/GridLayouts.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <vector>

// Where the four grids of the grid panel and their buttons go for a display code, and which column widths they
// get, as plain geometry in twips. The grids' rectangles and the buttons' positions are in the grid panel's
// coordinates; the status-bar and toolbar widths in their bars'.
namespace mainwindow {

// The sizes of the controls around the grids that the arrangement reads but does not change.
struct GridChrome
{
    int panNewWidth = 915;
    int statusBarWidth = 9870;
    int panInfoLeft = 0;
    int cmdInfoWidth = 375;
    int cmdBackgroundWidth = 375;
    int panPeriodLeft = 0;
    int panPeriodHeight = 325;
    int cmdEmailWidth = 375;
    int panAppointWidth = 0;
};

struct SizeGridsInput
{
    QString sectionCode;
    FeatureFlags features = FeatureFlags::allOn();
    QRect panel; // SSPanel1 in the window: its Left, Width and Height are the reference of every rule
    GridLayouts layouts;
    // What the grids hold now: the rule of a code changes only what it names.
    std::array<QRect, kDueGridCount> dueRects{};
    std::array<DueColumnWidths, kDueGridCount> dueWidths{};
    bool subjectVisible = false;
    std::vector<int> subjectWidths; // by column index
    QPoint searchPos;               // panSearch now
    // The shopping book's total; no value when the shopping lists could not be summed.
    std::optional<double> shoppingTotal;
    QString numberFormat = QStringLiteral("######0.00");
    GridChrome chrome;
};

struct PanelButton
{
    QPoint pos;
    bool visible = false;
    QString caption;
};

struct GridArrangement
{
    std::array<QRect, kDueGridCount> dueRects{};
    std::array<bool, kDueGridCount> dueVisible{};
    std::array<DueColumnWidths, kDueGridCount> dueWidths{};
    QRect subjectRect;
    bool subjectVisible = false;
    // Column index: width, for the columns this code sets; values may be negative on a narrow window.
    std::map<int, int> subjectWidths;
    std::optional<QString> subjectCaption; // only the shopping book sets one
    bool searchVisible = false;            // shown, and the search box takes the focus
    QPoint searchPos;
    bool requerySubjects = false; // the subject navigator re-reads its rows
    bool repaintSubjects = false;
    PanelButton editA;
    PanelButton editB;
    PanelButton editE;
    PanelButton editS;
    PanelButton newRecord;
    int panInfoWidth = 0;
    int panPeriodWidth = 0;
    int toolButtonHeight = 0; // of cmdSticky, cmdEmail, cmdWallpaper, cmdColor and cmdZeltoquiet
    QPoint panAppointPos;     // in panInfo
};

// `SizeGrids`: the common steps, the rule of the display code, then the buttons and bars. A code without a
// rule of its own ("S", "EX", "IN" or any other) runs the common steps only; a due-list code whose switches are
// off places no grid. Nothing is clamped.
[[nodiscard]] GridArrangement SizeGrids(const SizeGridsInput& input);

// What a grid shows of its row height and column widths (twips), by column index.
struct GridReading
{
    double rowHeight = 0;
    std::vector<double> widths;
};

// `UpdateRowHeight`: keeps the row height and column widths of the grid shown for the code in the layout
// table, each rounded and held to what the file can store. A code with nothing to keep changes nothing.
void UpdateRowHeight(const QString& sectionCode, const std::array<double, kDueGridCount>& dueRowHeights,
                     const GridReading& subject, GridLayouts& layouts);

} // namespace mainwindow
