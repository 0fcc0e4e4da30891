/*
 * Answers the print code's measuring questions from fixed arithmetic and turns each drawing call
 * into text that a test can compare. The orientation set last is the only state besides the log;
 * it swaps width and height of the page and the paper but leaves text sizes alone. Nothing is
 * reset when a page or a job ends, so the log of one device runs on through the jobs printed on
 * it.
 */
#pragma once

#include "print/PrintDevice.h"

#include <QString>
#include <QStringList>

namespace testprint {

// A device with fixed metrics (one dot per twip): a character is 10 x size dots wide, a line 24 x size dots
// high, so Times 10 gives 100 x 240. The printable area is 10000 x 15000 twips in portrait. Every drawing call
// is logged as a line of text.
class FakeDevice final : public printing::PrintDevice
{
public:
    double dotsPerInch() const override { return 1440; }
    QSizeF printableDots() const override { return portrait() ? QSizeF(10000, 15000) : QSizeF(15000, 10000); }
    QSizeF paperTwips() const override { return portrait() ? QSizeF(11906, 16838) : QSizeF(16838, 11906); }
    printing::Orientation orientation() const override { return m_orientation; }
    void setOrientation(printing::Orientation orientation) override { m_orientation = orientation; }
    QSizeF textDots(const QString& text, const printing::FontSpec& font) const override
    {
        // The string is measured as one line: a CR LF pair counts as two more characters and adds
        // no height, so a caller that wants the widest line must split first. Name and bold do not
        // count. "A" at size 12 gives 120 x 288.
        return {static_cast<double>(text.size()) * 10 * font.size, 24 * font.size};
    }

    void drawText(QPointF at, const QString& text, const printing::FontSpec& font, QColor colour) override
    {
        // The text goes in last because arg() fills the lowest marker left: a text holding "%1"
        // put in earlier would be taken for a marker by the calls after it. The mask drops the
        // alpha byte, so opaque red is logged as #ff0000.
        log << QStringLiteral("text %1,%2 %3 %4%5%6 #%7 %8")
                   .arg(at.x())
                   .arg(at.y())
                   .arg(font.name)
                   .arg(font.size)
                   .arg(font.bold ? QStringLiteral(" bold") : QString())
                   .arg(font.underline ? QStringLiteral(" underline") : QString())
                   .arg(colour.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                   .arg(text);
    }
    void drawLine(QPointF from, QPointF to, const printing::PenSpec& pen) override
    {
        log << QStringLiteral("line %1,%2-%3,%4 #%5 style %6")
                   .arg(from.x())
                   .arg(from.y())
                   .arg(to.x())
                   .arg(to.y())
                   .arg(pen.colour.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                   .arg(pen.drawStyle);
    }
    void drawBox(const QRectF& box, const printing::PenSpec& pen) override
    {
        log << QStringLiteral("box %1 #%2").arg(rect(box)).arg(pen.colour.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    }
    void fillBox(const QRectF& box, QColor colour) override
    {
        log << QStringLiteral("fill %1 #%2").arg(rect(box)).arg(colour.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    }
    void drawPicture(const QRectF& target, const QImage& picture) override
    {
        log << QStringLiteral("picture %1 %2x%3").arg(rect(target)).arg(picture.width()).arg(picture.height());
    }
    void newPage() override { log << QStringLiteral("newpage"); }
    void endDoc() override { log << QStringLiteral("enddoc"); }

    QStringList log;

private:
    bool portrait() const { return m_orientation == printing::Orientation::Portrait; }
    static QString rect(const QRectF& r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    printing::Orientation m_orientation = printing::Orientation::Portrait;
};

} // namespace testprint
