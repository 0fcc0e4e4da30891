/*
 * Converts positions and sizes from the current scale units into device dots and passes drawing on
 * to a PrintDevice. The conversions rest on dotsPerUnitX and dotsPerUnitY, which derive a factor
 * from the scale mode and the device's resolution or, in user mode, its printable area. The
 * drawing methods take their positions as arguments and leave currentX and currentY alone; moving
 * those is the caller's part.
 */
#include "print/PrintDevice.h"

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

constexpr double kTwipsPerInch = 1440.0;

// Units of the fixed scale modes per inch; pixel and user modes are handled apart.
double unitsPerInch(int mode, bool vertical)
{
    switch (mode) {
    case 1:
        return kTwipsPerInch;
    case 2:
        return 72.0;
    // A character cell is 120 by 240 twips, so an inch holds 12 across and 6 down.
    case 4:
        return vertical ? kTwipsPerInch / 240.0 : kTwipsPerInch / 120.0;
    case 5:
        return 1.0;
    case 6:
        return 25.4;
    case 7:
        return 2.54;
    default:
        return kTwipsPerInch;
    }
}

} // namespace

void PrinterObject::resetDefaults()
{
    currentX = 0;
    currentY = 0;
    font = FontSpec();
    foreColor = qRgb(0, 0, 0);
    drawMode = 13;
    drawStyle = 0;
    m_scaleMode = 1;
    m_userWidth = 0;
    m_userHeight = 0;
}

bool PrinterObject::setScaleMode(int mode)
{
    if (mode < 0 || mode > 7)
        return false;
    // Both sizes are read while the old mode is in force: an 8.5 inch wide page in mode 5 gives a
    // user width of 8.5, so a unit stays one inch. Mode 0 set again keeps the scale it has.
    if (mode == 0 && m_scaleMode != 0) {
        // The present page size becomes the user scale.
        m_userWidth = scaleWidth();
        m_userHeight = scaleHeight();
    }
    m_scaleMode = mode;
    return true;
}

void PrinterObject::setScaleWidth(double width)
{
    if (width == 0)
        return;
    // Must come before the mode changes, as scaleHeight converts by the mode still set.
    m_userHeight = scaleHeight();
    m_userWidth = width;
    m_scaleMode = 0;
}

double PrinterObject::dotsPerUnitX() const
{
    if (m_scaleMode == 3)
        return 1.0;
    // The user width spans the printable area: 4800 dots over 100 units give 48 dots a unit, and
    // the factor follows the area when the page is turned. A width of 0 counts a unit as one dot
    // instead of dividing by zero.
    if (m_scaleMode == 0)
        return m_userWidth == 0 ? 1.0 : m_device.printableDots().width() / m_userWidth;
    return m_device.dotsPerInch() / unitsPerInch(m_scaleMode, false);
}

double PrinterObject::dotsPerUnitY() const
{
    if (m_scaleMode == 3)
        return 1.0;
    if (m_scaleMode == 0)
        return m_userHeight == 0 ? 1.0 : m_device.printableDots().height() / m_userHeight;
    return m_device.dotsPerInch() / unitsPerInch(m_scaleMode, true);
}

double PrinterObject::scaleWidth() const
{
    return m_device.printableDots().width() / dotsPerUnitX();
}

double PrinterObject::scaleHeight() const
{
    return m_device.printableDots().height() / dotsPerUnitY();
}

bool PrinterObject::setOrientation(int orientation)
{
    if (orientation != 1 && orientation != 2)
        return false;
    m_device.setOrientation(static_cast<Orientation>(orientation));
    return true;
}

// A text of several lines (CR LF pairs) measures as its widest line and the sum of its line heights.
double PrinterObject::textWidth(const QString& text) const
{
    // Nearly every text is one line: it is measured as it stands, without a copy.
    if (!text.contains(QLatin1Char('\n')))
        return std::max(0.0, m_device.textDots(text, font).width()) / dotsPerUnitX();
    double widest = 0;
    for (const QStringView line : QStringView(text).split(u"\r\n"))
        widest = std::max(widest, m_device.textDots(line.toString(), font).width());
    return widest / dotsPerUnitX();
}

double PrinterObject::textHeight(const QString& text) const
{
    // A closing pair counts the empty line after it, so "A" with a CR LF is two lines high; an
    // empty text is one line high.
    const qsizetype lines = text.count(QStringLiteral("\r\n")) + 1;
    return static_cast<double>(lines) * m_device.textDots(QString(), font).height() / dotsPerUnitY();
}

QPointF PrinterObject::toDots(double x, double y) const
{
    return {x * dotsPerUnitX(), y * dotsPerUnitY()};
}

QRectF PrinterObject::boxDots(double x1, double y1, double x2, double y2) const
{
    // Normalising lets the two corners come in any order.
    return QRectF(toDots(x1, y1), toDots(x2, y2)).normalized();
}

PenSpec PrinterObject::pen(QRgb colour) const
{
    return {QColor(colour), drawStyle, drawMode};
}

void PrinterObject::printText(double x, double y, const QString& text)
{
    if (!text.isEmpty())
        m_device.drawText(toDots(x, y), text, font, QColor(foreColor));
}

void PrinterObject::line(double x1, double y1, double x2, double y2, QRgb colour)
{
    m_device.drawLine(toDots(x1, y1), toDots(x2, y2), pen(colour));
}

void PrinterObject::box(double x1, double y1, double x2, double y2, QRgb colour)
{
    m_device.drawBox(boxDots(x1, y1, x2, y2), pen(colour));
}

void PrinterObject::fillBox(double x1, double y1, double x2, double y2, QRgb colour)
{
    m_device.fillBox(boxDots(x1, y1, x2, y2), QColor(colour));
}

void PrinterObject::picture(double x, double y, double width, double height, const QImage& image)
{
    if (image.isNull())
        return;
    m_device.drawPicture(QRectF(toDots(x, y), QSizeF(width * dotsPerUnitX(), height * dotsPerUnitY())), image);
}

// 3780 dots per metre give 96.012, rounded to 96 dpi; at that, 192 pixels are 2 inches, or 2880
// units in twip mode. The axes are worked out apart, since a picture's resolution may differ
// between them.
QSizeF PrinterObject::naturalSize(const QImage& image) const
{
    // Files keep their resolution in whole dots per metre; the dpi it stood for is a whole number.
    const double dpiX = image.dotsPerMeterX() > 0 ? std::round(image.dotsPerMeterX() * 0.0254) : 96.0;
    const double dpiY = image.dotsPerMeterY() > 0 ? std::round(image.dotsPerMeterY() * 0.0254) : 96.0;
    const double inchesW = image.width() / dpiX;
    const double inchesH = image.height() / dpiY;
    return {inchesW * m_device.dotsPerInch() / dotsPerUnitX(), inchesH * m_device.dotsPerInch() / dotsPerUnitY()};
}

} // namespace printing
