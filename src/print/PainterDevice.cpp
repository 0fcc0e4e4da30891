#include "print/PainterDevice.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRawFont>
#include <QtMath>
#include <algorithm>
#include <optional>

namespace printing {

bool needsColourGlyphs(const QString& text, const QFont& font)
{
    // The font's own glyphs: the metrics would answer for the fallback fonts too.
    std::optional<QRawFont> own;
    for (const char32_t c : text.toUcs4()) {
        const bool pictograph = (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF);
        if (!pictograph)
            continue;
        if (!own)
            own = QRawFont::fromFont(font);
        if (!own->supportsCharacter(c))
            return true;
    }
    return false;
}

QFont PainterDevice::qtFont(const FontSpec& font)
{
    QFont qfont(font.name);
    // The smallest size a printer font takes; 0 or less is not a size.
    qfont.setPointSizeF(font.size > 0.5 ? font.size : 0.5);
    qfont.setBold(font.bold);
    qfont.setUnderline(font.underline);
    return qfont;
}

PainterDevice::FontMeasures& PainterDevice::measures(const FontSpec& font) const
{
    constexpr std::size_t kFontsKept = 8;
    const auto found =
        std::find_if(m_fonts.begin(), m_fonts.end(), [&font](const FontMeasures& m) { return m.font == font; });
    if (found == m_fonts.begin() && found != m_fonts.end())
        return m_fonts.front();
    if (found != m_fonts.end()) {
        std::rotate(m_fonts.begin(), found, found + 1);
        return m_fonts.front();
    }
    if (m_fonts.size() >= kFontsKept)
        m_fonts.pop_back();
    const QFontMetricsF metrics(qtFont(font), paintDevice());
    m_fonts.insert(m_fonts.begin(), FontMeasures{font, metrics, metrics.height(), {}});
    return m_fonts.front();
}

QSizeF PainterDevice::textDots(const QString& text, const FontSpec& font) const
{
    // A long report measures the same dates, times and headings on every page: each text is shaped once.
    constexpr qsizetype kWidthsKept = 4096;
    FontMeasures& m = measures(font);
    if (text.isEmpty())
        return {0.0, m.height};
    if (m.widths.size() >= kWidthsKept)
        m.widths.clear();
    // Room for all from the start, and one search a text: most texts of a long report are measured once.
    if (m.widths.isEmpty())
        m.widths.reserve(kWidthsKept);
    const qsizetype known = m.widths.size();
    qreal& width = m.widths[text];
    if (m.widths.size() != known)
        width = m.metrics.horizontalAdvance(text);
    return {width, m.height};
}

QPainter* PainterDevice::ready()
{
    if (m_failed)
        return nullptr;
    if (!m_started) {
        m_started = true;
        if (!beginDocument(m_painter)) {
            m_failed = true;
            return nullptr;
        }
    }
    for (; m_pendingPages > 0; --m_pendingPages)
        beginNextPage(m_painter);
    return &m_painter;
}

void PainterDevice::applyPen(QPainter& painter, const PenSpec& pen) const
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                               Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    QPen qpen(pen.colour);
    qpen.setWidthF(0); // one device dot, as a drawing width of 1
    qpen.setStyle(pen.drawStyle >= 0 && pen.drawStyle <= 6 ? kStyles[pen.drawStyle] : Qt::SolidLine);
    painter.setPen(qpen);
    painter.setBrush(Qt::NoBrush);
    // Pen mixes other than copy exist only on raster pages; the printer draws them as copy pen.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    if (painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        if (pen.drawMode == 7)
            mode = QPainter::RasterOp_SourceXorDestination;
        else if (pen.drawMode == 6)
            mode = QPainter::RasterOp_NotDestination;
    }
    painter.setCompositionMode(mode);
}

void PainterDevice::drawText(QPointF topLeft, const QString& text, const FontSpec& font, QColor colour)
{
    QPainter* painter = ready();
    if (!painter)
        return;
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QFont qfont = qtFont(font);
    if (!showsColourGlyphs() && needsColourGlyphs(text, qfont)) {
        // Drawn on a raster page at this device's resolution, with the same fallback as the screen, and placed
        // as a picture.
        const QSizeF size = textDots(text, font);
        QImage picture(qMax(1, qCeil(size.width())), qMax(1, qCeil(size.height())),
                       QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(paintDevice()->logicalDpiX() / 0.0254);
        picture.setDotsPerMeterX(dotsPerMeter);
        picture.setDotsPerMeterY(dotsPerMeter);
        picture.fill(Qt::transparent);
        {
            QPainter onPicture(&picture);
            onPicture.setFont(qfont);
            onPicture.setPen(colour);
            onPicture.drawText(QPointF(0, QFontMetricsF(qfont, &picture).ascent()), text);
        }
        painter->drawImage(QRectF(topLeft, QSizeF(picture.size())), picture);
        return;
    }
    painter->setFont(qfont);
    painter->setPen(colour);
    painter->setBackgroundMode(Qt::TransparentMode);
    // The text's cell top lies at the position, as the classic print method places it.
    painter->drawText(QPointF(topLeft.x(), topLeft.y() + measures(font).metrics.ascent()), text);
}

void PainterDevice::drawLine(QPointF from, QPointF to, const PenSpec& pen)
{
    QPainter* painter = ready();
    if (!painter)
        return;
    applyPen(*painter, pen);
    painter->drawLine(from, to);
}

void PainterDevice::drawBox(const QRectF& box, const PenSpec& pen)
{
    QPainter* painter = ready();
    if (!painter)
        return;
    applyPen(*painter, pen);
    painter->drawRect(box);
}

void PainterDevice::fillBox(const QRectF& box, QColor colour)
{
    QPainter* painter = ready();
    if (!painter)
        return;
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->fillRect(box, colour);
}

void PainterDevice::drawPicture(const QRectF& target, const QImage& picture)
{
    QPainter* painter = ready();
    if (!painter)
        return;
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture);
}

void PainterDevice::newPage()
{
    ++m_pendingPages;
}

void PainterDevice::endDoc()
{
    m_pendingPages = 0;
    if (m_painter.isActive())
        finishDocument(m_painter);
}

void PainterDevice::restart()
{
    if (m_painter.isActive())
        m_painter.end();
    m_started = false;
    m_failed = false;
    m_pendingPages = 0;
}

void PainterDevice::finishDocument(QPainter& painter)
{
    painter.end();
}

} // namespace printing
