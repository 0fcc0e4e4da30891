/*
 * Fills an area with 256 stacked bands, working out each edge from the band number so that
 * rounding errors do not add up.
 */
#include "books/ColourRamp.h"

#include <QPainter>

namespace books {

void paintColourRamp(QPainter& painter, const QRect& area, const std::function<QColor(int band)>& colour)
{
    constexpr int kBands = 256;
    const double bandHeight = static_cast<double>(area.height()) / kBands;
    for (int i = 0; i < kBands; ++i) {
        const int top = area.top() + static_cast<int>(i * bandHeight);
        const int bottom = area.top() + static_cast<int>((i + 1) * bandHeight);
        // In an area 100 pixels high, band 0 rounds to no height; it still gets one pixel.
        painter.fillRect(QRect(area.left(), top, area.width(), std::max(1, bottom - top)), colour(i));
    }
}

} // namespace books
