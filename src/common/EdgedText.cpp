/*
 * Paints light text twice, first a translucent black copy one unit right and down, then the colour
 * over it.
 */
#include "common/EdgedText.h"

#include <QPainter>

namespace common {

void drawEdgedText(QPainter& painter, QPoint baseline, const QString& text, const QColor& colour)
{
    constexpr double kLight = 0.8;
    if (colour.lightnessF() >= kLight) {
        painter.setPen(QColor(0, 0, 0, 170));
        painter.drawText(baseline + QPoint(1, 1), text);
    }
    // The painter keeps this pen afterwards.
    painter.setPen(colour);
    painter.drawText(baseline, text);
}

} // namespace common
