/*
 * Computes the place of every part of the window frame from the inner size and the design sizes.
 * Most rectangles are derived from ones placed just before, so the order of the statements in
 * layOutFrame matters: the side columns come first, then the bottom band, which hangs on them and
 * on the grid panel, then the details panel between its neighbours. Nothing is kept between calls.
 * The background choice is a separate function that shares no data with the layout.
 */
#include "mainwindow/FrameLayout.h"

#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "mainwindow/GridSettings.h"

namespace mainwindow {

namespace {

constexpr int kOverlap = 10; // stacked category buttons overlap by this much

// QRect::bottom() is top + height - 1; this gives the edge itself, so neighbours meet without a
// one-twip error. Top 360 and height 660 give 1020, not 1019.
int bottom(const QRect& r)
{
    return r.top() + r.height();
}

int right(const QRect& r)
{
    return r.left() + r.width();
}

} // namespace

FrameGeometry layOutFrame(QSize inner, const FrameMetrics& m)
{
    const int w = inner.width();
    const int h = inner.height();
    FrameGeometry g;
    auto& cat = g.categoryButtons;
    const QSize button = m.categoryButton;
    const int below = m.toolbarTop + m.toolbarHeight;

    // With the default sizes and an inner width of 12000 the panel runs from 725 to 11375, and its
    // bottom lies 1740 twips above the status bar.
    g.gridPanel = QRect(button.width() + 50, below, w - 2 * button.width(),
                        h - (m.toolbarHeight + m.statusBarHeight) - kBottomBandHeight);

    cat[0] = QRect(QPoint(m.categoryLeft, below), button);
    // The right column reaches 50 twips past the inner edge, so its left edge meets the grid panel's right.
    cat[8] = QRect(QPoint(w - button.width() + 50, below), button);

    // Places a button under one that must already be placed. From a top of 360 and a height of
    // 660, the next top is 360 + 660 - 10 = 1010.
    auto stack = [&](int index, int above, int overlap, int left) {
        cat[index] = QRect(QPoint(left, bottom(cat[above]) - overlap), button);
    };
    for (int i = 1; i <= 7; ++i)
        stack(i, i - 1, kOverlap, cat[0].left());
    g.panBackup = cat[5].topLeft();
    stack(17, 7, kOverlap, cat[0].left());
    stack(18, 17, kOverlap, cat[0].left());
    for (int i = 9; i <= 15; ++i)
        stack(i, i - 1, kOverlap, cat[8].left());
    g.panMessages = cat[13].topLeft();
    // The profile button sits flush under recipes: 10 twips lower than every other stacked neighbour.
    stack(19, 15, 0, cat[8].left());
    stack(20, 19, kOverlap, cat[8].left());

    cat[22] = QRect(QPoint(700, h - m.statusBarHeight - button.height() - 30), button);
    g.invoice = QRect(QPoint(cat[22].left() + button.width() + 20, cat[22].top()), m.bigButton);
    g.calculator = QRect(QPoint(cat[20].left() - m.bigButton.width(), cat[22].top()), m.bigButton);
    g.calendar = QRect(QPoint(g.calculator.left() - m.bigButton.width(), g.calculator.top()), m.bigButton);
    cat[21] = QRect(QPoint(g.calendar.left(), g.calendar.top() - 20 - button.height()), button);
    cat[16] = QRect(QPoint(g.calculator.left(), g.calculator.top() - 20 - button.height()), button);

    // Works leftwards from the right end: for a width of 12000 the lefts are 11605, 11210 and so
    // on, 395 apart.
    int left = w - 20 - m.toolButtonWidth;
    for (int& toolLeft : g.toolButtonLefts) {
        toolLeft = left;
        left -= m.toolButtonWidth + 20;
    }

    g.picAd2 = QRect(QPoint(right(g.gridPanel) - m.picAd2.width(), bottom(g.gridPanel)), m.picAd2);
    const int detailsTop = g.picAd2.top();
    const int detailsLeft = right(g.invoice);
    // The width is what remains between the invoice and calendar buttons: with the default sizes w
    // - 4055, so 7945 for a width of 12000 and negative below 4055.
    g.picDetails =
        QRect(detailsLeft, detailsTop, g.calendar.left() - 10 - detailsLeft, h - m.statusBarHeight - detailsTop);
    g.picImage = QPoint(right(g.picDetails), g.picDetails.top());

    cat[23] = QRect(QPoint(cat[22].left(), cat[22].top() - 20 - button.height()), button);
    cat[24] = QRect(QPoint(cat[23].left() + button.width(), cat[23].top()), button);

    g.cmdBackgroundLeft = w - m.statusButtonWidth;
    g.cmdInfoLeft = g.cmdBackgroundLeft - m.statusButtonWidth;
    return g;
}

FrameBackground frameBackground(bool pictureLoaded, const QString& screenBackColour, std::int32_t currentColour)
{
    if (pictureLoaded)
        return {0xFFFFFF, false};
    const std::optional<std::int32_t> number = common::ParseColourNumber(screenBackColour);
    return {number && common::isValidColourNumber(*number) ? *number : currentColour, true};
}

} // namespace mainwindow
