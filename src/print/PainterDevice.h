#pragma once

#include "print/PrintDevice.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <vector>

class QPaintDevice;

namespace printing {

// A piece of a text: `length` characters from `start`, either ordinary text or pictographs (emoji and the like)
// that the font itself lacks, which only a colour fallback font shows.
struct GlyphRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool colour = false;
};

// The text cut into runs of ordinary text and runs of such pictographs, whole characters as the reader sees them
// (an emoji with its modifiers, joiners and variation marks stays in one run).
[[nodiscard]] std::vector<GlyphRun> colourGlyphRuns(const QString& text, const QFont& font);

// Whether a text holds a pictograph that the font itself lacks.
[[nodiscard]] bool needsColourGlyphs(const QString& text, const QFont& font);

// The drawing shared by the printer and the image pages: one QPainter, opened at the first drawing call, with
// page breaks held back until something is drawn on the next page.
class PainterDevice : public PrintDevice
{
public:
    [[nodiscard]] QSizeF textDots(const QString& text, const FontSpec& font) const override;

    void drawText(QPointF topLeft, const QString& text, const FontSpec& font, QColor colour) override;
    void drawLine(QPointF from, QPointF to, const PenSpec& pen) override;
    void drawBox(const QRectF& box, const PenSpec& pen) override;
    void fillBox(const QRectF& box, QColor colour) override;
    void drawPicture(const QRectF& target, const QImage& picture) override;
    void newPage() override;
    void endDoc() override;

    // Whether anything was drawn since the device was made.
    [[nodiscard]] bool drewAnything() const { return m_started; }

protected:
    // The device measured on and painted on.
    [[nodiscard]] virtual QPaintDevice* paintDevice() const = 0;
    // Opens the painter on the first page; false when the device cannot be painted on.
    virtual bool beginDocument(QPainter& painter) = 0;
    // Starts the next page with the painter open.
    virtual void beginNextPage(QPainter& painter) = 0;
    // Closes the painter; the document is finished.
    virtual void finishDocument(QPainter& painter);
    // Forgets cached measurements after the device's resolution or page changed.
    void metricsChanged() const { m_fonts.clear(); }
    // The painter, for a device that must move it to another surface.
    [[nodiscard]] QPainter& painter() { return m_painter; }
    // Whether a page break waits for something to be drawn on the next page.
    [[nodiscard]] bool pagePending() const { return m_pendingPages > 0; }
    // Closes the painter and forgets the document, so the next drawing call opens it again.
    void restart();

    [[nodiscard]] static QFont qtFont(const FontSpec& font);
    // Whether the surface shows the colour glyphs that font fallback finds (emoji): a raster page does, a PDF or a
    // printer drops them, so there such a text is painted as a picture.
    [[nodiscard]] virtual bool showsColourGlyphs() const { return true; }

private:
    [[nodiscard]] QPainter* ready();
    // Draws the pictographs of `text` at `topLeft` as a picture of this device's resolution, drawn with the same
    // fallback fonts as the screen.
    void drawColourGlyphs(QPainter& painter, QPointF topLeft, const QString& text, const QFont& font, QColor colour);
    // The measures of one font: its metrics and the widths of the texts measured in it.
    struct FontMeasures
    {
        FontSpec font;
        QFontMetricsF metrics;
        qreal height = 0;
        QHash<QString, qreal> widths;
    };
    [[nodiscard]] FontMeasures& measures(const FontSpec& font) const;
    void applyPen(QPainter& painter, const PenSpec& pen) const;

    QPainter m_painter;
    bool m_started = false;
    bool m_failed = false;
    int m_pendingPages = 0;
    // The fonts measured lately, the last used first: a report switches among a few fonts on every page.
    mutable std::vector<FontMeasures> m_fonts;
};

} // namespace printing
