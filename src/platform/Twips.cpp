/*
 * Converts lengths, points, sizes and rectangles between twips and pixels. The compound forms
 * convert part by part through the two int functions, which share one rounding rule and one
 * fallback for an unusable dpi.
 */
#include "platform/Twips.h"

#include <QScreen>
#include <cmath>

namespace platform {

namespace {

int roundHalfAway(double value)
{
    // Symmetric about zero: at 96 dpi, 8 twips are 0.53 pixels and give 1, and -8 give -1.
    return static_cast<int>(std::lround(value));
}

double usableDpi(double dpi)
{
    // NaN fails this comparison too, so pixelsToTwips does not divide by zero or NaN.
    return dpi > 0 ? dpi : kStandardDpi;
}

} // namespace

double logicalDpi(const QScreen* screen)
{
    if (!screen)
        return kStandardDpi;
    return usableDpi(screen->logicalDotsPerInch());
}

int twipsToPixels(int twips, double dpi)
{
    return roundHalfAway(static_cast<double>(twips) * usableDpi(dpi) / kTwipsPerInch);
}

int pixelsToTwips(int pixels, double dpi)
{
    return roundHalfAway(static_cast<double>(pixels) * kTwipsPerInch / usableDpi(dpi));
}

QPoint twipsToPixels(QPoint twips, double dpi)
{
    return {twipsToPixels(twips.x(), dpi), twipsToPixels(twips.y(), dpi)};
}

QPoint pixelsToTwips(QPoint pixels, double dpi)
{
    return {pixelsToTwips(pixels.x(), dpi), pixelsToTwips(pixels.y(), dpi)};
}

QSize twipsToPixels(QSize twips, double dpi)
{
    return {twipsToPixels(twips.width(), dpi), twipsToPixels(twips.height(), dpi)};
}

QSize pixelsToTwips(QSize pixels, double dpi)
{
    return {pixelsToTwips(pixels.width(), dpi), pixelsToTwips(pixels.height(), dpi)};
}

QRect twipsToPixels(const QRect& twips, double dpi)
{
    return {twipsToPixels(twips.topLeft(), dpi), twipsToPixels(twips.size(), dpi)};
}

QRect pixelsToTwips(const QRect& pixels, double dpi)
{
    return {pixelsToTwips(pixels.topLeft(), dpi), pixelsToTwips(pixels.size(), dpi)};
}

} // namespace platform
