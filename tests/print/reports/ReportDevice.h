#pragma once

#include "print/PrintDevice.h"

#include <QString>
#include <QStringList>

namespace testreports {

// A device with fixed metrics near those of a sheet of A4 (one dot per twip): a character is `charWidth` x size
// dots wide (10 unless a test makes it a fraction, as a real font's widths are), a line 22 x size dots high; the
// printable area is 11000 x 17000 twips in portrait. Nothing is drawn: the reports' tests read the script.
class ReportDevice final : public printing::PrintDevice
{
public:
    double dotsPerInch() const override { return 1440; }
    QSizeF printableDots() const override { return portrait() ? QSizeF(11000, 17000) : QSizeF(17000, 11000); }
    QSizeF paperTwips() const override { return portrait() ? QSizeF(11906, 16838) : QSizeF(16838, 11906); }
    printing::Orientation orientation() const override { return m_orientation; }
    void setOrientation(printing::Orientation orientation) override { m_orientation = orientation; }
    QSizeF textDots(const QString& text, const printing::FontSpec& font) const override
    {
        return {static_cast<double>(text.size()) * charWidth * font.size, 22 * font.size};
    }

    void drawText(QPointF, const QString&, const printing::FontSpec&, QColor) override {}
    void drawLine(QPointF, QPointF, const printing::PenSpec&) override {}
    void drawBox(const QRectF&, const printing::PenSpec&) override {}
    void fillBox(const QRectF&, QColor) override {}
    void drawPicture(const QRectF&, const QImage&) override {}
    void newPage() override {}
    void endDoc() override {}

    double charWidth = 10;

private:
    bool portrait() const { return m_orientation == printing::Orientation::Portrait; }

    printing::Orientation m_orientation = printing::Orientation::Portrait;
};

} // namespace testreports
