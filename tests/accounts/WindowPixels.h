#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

namespace accountstest {

// The colour the window shows at a spot that no control covers.
inline QColor freeSpotColour(QWidget& window)
{
    const QImage shown = window.grab().toImage();
    for (int y = shown.height() - 4; y > 0; y -= 7)
        for (int x = 4; x < shown.width(); x += 7)
            if (!window.childAt(x, y))
                return shown.pixelColor(x, y);
    return {};
}

// Colours equal but for what a picture file's compression changes.
inline bool sameColour(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

} // namespace accountstest
