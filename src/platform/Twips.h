#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

// Window and control geometry comes in twips (1440 to the inch). At 96 dpi a pixel is 15 twips; on a
// screen with another logical dpi the pixel count scales with it, so layouts keep their size in inches.
namespace platform {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr double kStandardDpi = 96.0;

// The logical dpi of the screen; 96 when there is none (no display, or before the window is shown).
double logicalDpi(const QScreen* screen);

// A dpi of 0 or less counts as 96. Each value is rounded to the nearest pixel or twip, halves away from zero. A
// rectangle converts its position and its size, so two rectangles of equal size stay equal wherever they lie.
int twipsToPixels(int twips, double dpi = kStandardDpi);
int pixelsToTwips(int pixels, double dpi = kStandardDpi);
QPoint twipsToPixels(QPoint twips, double dpi = kStandardDpi);
QPoint pixelsToTwips(QPoint pixels, double dpi = kStandardDpi);
QSize twipsToPixels(QSize twips, double dpi = kStandardDpi);
QSize pixelsToTwips(QSize pixels, double dpi = kStandardDpi);
QRect twipsToPixels(const QRect& twips, double dpi = kStandardDpi);
QRect pixelsToTwips(const QRect& pixels, double dpi = kStandardDpi);

// The same on a given screen (nullptr: 96 dpi).
template <typename T> T twipsToPixels(const T& twips, const QScreen* screen)
{
    return twipsToPixels(twips, logicalDpi(screen));
}
template <typename T> T pixelsToTwips(const T& pixels, const QScreen* screen)
{
    return pixelsToTwips(pixels, logicalDpi(screen));
}

} // namespace platform
