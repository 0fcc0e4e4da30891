#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>

// The main window's frame around its grid panel, placed by fixed rules on every resize: toolbar on top, status
// bar at the bottom, a column of category buttons on each side, the grid panel in the middle and under it a
// band with more buttons and the details panel. Plain geometry in twips; no minimum size is enforced, so on a
// very small window some sizes come out negative and the window keeps those controls as they were.
namespace mainwindow {

inline constexpr int kCategoryButtonCount = 25;
inline constexpr int kBottomBandHeight = 1740;

// The design sizes that the rules reuse; only the grid panel and the details panel change size.
struct FrameMetrics
{
    int toolbarTop = 0;
    int toolbarHeight = 360;
    int statusBarHeight = 345;
    QSize categoryButton{675, 660};
    int categoryLeft = 30;       // the left column's left, never moved
    QSize bigButton{675, 660};   // cmdInvoice, cmdCalendar, cmdCalculator
    int toolButtonWidth = 375;   // the five toolbar buttons
    int statusButtonWidth = 375; // cmdInfo, cmdBackground
    QSize picAd2{1050, 990};
};

// The toolbar buttons, from the right end.
enum class ToolButton { Sticky, Email, Wallpaper, Color, Zeltoquiet };

struct FrameGeometry
{
    QRect gridPanel; // SSPanel1
    std::array<QRect, kCategoryButtonCount> categoryButtons{};
    QPoint panBackup;   // on the File Backup button
    QPoint panMessages; // on the Messages button
    QRect invoice;
    QRect calendar;
    QRect calculator;
    std::array<int, 5> toolButtonLefts{}; // in the toolbar, by ToolButton
    QRect picAd2;
    QRect picDetails;
    QPoint picImage;           // just beyond the details panel's right edge until a picture is shown
    int cmdBackgroundLeft = 0; // in the status bar
    int cmdInfoLeft = 0;
};

// The frame for a window whose inner size is `inner` twips.
[[nodiscard]] FrameGeometry layOutFrame(QSize inner, const FrameMetrics& metrics = {});

// The window's background after a layout: with a picture loaded the window is white under it and the colour
// button is off; otherwise the colour of ScreenBackColour (its text as read), or the colour the window had when
// that text is no colour number.
struct FrameBackground
{
    std::int32_t colour = 0xFFFFFF;
    bool colourButtonEnabled = true;
};

[[nodiscard]] FrameBackground frameBackground(bool pictureLoaded, const QString& screenBackColour,
                                              std::int32_t currentColour);

} // namespace mainwindow
