#include "print/PainterDevice.h"

#include <QPaintDevice>
#include <QPaintEngine>

namespace printing {

QFont PainterDevice::qtFont(const FontSpec& font)
{
    QFont qfont(font.name);
    // The smallest size a printer font takes; 0 or less is not a size.
    qfont.setPointSizeF(font.size > 0.5 ? font.size : 0.5);
    qfont.setBold(font.bold);
    qfont.setUnderline(font.underline);
    return qfont;
}

const QFontMetricsF& PainterDevice::metrics(const FontSpec& font) const
{
    if (!m_metrics || !(m_metricsFont == font)) {
        m_metrics.emplace(qtFont(font), paintDevice());
        m_metricsFont = font;
    }
    return *m_metrics;
}

QSizeF PainterDevice::textDots(const QString& text, const FontSpec& font) const
{
    const QFontMetricsF& fm = metrics(font);
    return {fm.horizontalAdvance(text), fm.height()};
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
    painter->setFont(qtFont(font));
    painter->setPen(colour);
    painter->setBackgroundMode(Qt::TransparentMode);
    // The text's cell top lies at the position, as the classic print method places it.
    painter->drawText(QPointF(topLeft.x(), topLeft.y() + metrics(font).ascent()), text);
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
