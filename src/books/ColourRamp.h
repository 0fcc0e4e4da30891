#pragma once

#include <QColor>
#include <QRect>
#include <functional>

class QPainter;

namespace books {

// Paints 256 horizontal bands from the top of the area to its bottom, band i in colour(i), so a window shades
// from its first colour to its last behind its controls.
void paintColourRamp(QPainter& painter, const QRect& area, const std::function<QColor(int band)>& colour);

} // namespace books
