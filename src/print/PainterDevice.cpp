/*
 * Turns drawing calls for text, lines, boxes and pictures into calls on one shared QPainter. Each
 * drawing method first asks ready(), which opens the document at the first call and carries out
 * held page breaks, and draws nothing when it gets null. Text sizes come from a small cache of
 * fonts. Where the surface drops colour glyphs, text is cut into runs and the pictographs are
 * painted as images. After endDoc() a drawing call does not open the painter again until restart()
 * has cleared the flags.
 */
#include "print/PainterDevice.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QtMath>
#include <algorithm>
#include <optional>

namespace printing {

namespace {

// Joiners (U+200D) and variation marks (U+FE0F) lie outside both ranges, so they do not decide the
// colour of a cluster by themselves.
bool isPictograph(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF);
}

} // namespace

// The runs cover the text without gaps, and neighbours differ in `colour`. Positions count UTF-16
// units: "A", the emoji U+1F600 and "B" in a font without it give {0, 1}, {1, 2} in colour and {3,
// 1}.
std::vector<GlyphRun> colourGlyphRuns(const QString& text, const QFont& font)
{
    std::vector<GlyphRun> runs;
    const QList<uint> codes = text.toUcs4();
    if (std::none_of(codes.begin(), codes.end(), [](uint c) { return isPictograph(c); })) {
        if (!text.isEmpty())
            runs.push_back({0, text.size(), false});
        return runs;
    }
    // The font's own glyphs: the metrics would answer for the fallback fonts too.
    std::optional<QRawFont> own;
    // One missing pictograph makes the whole cluster colour. The raw font is loaded at the first
    // pictograph met and kept for the rest of the text.
    const auto lacked = [&](QStringView cluster) {
        for (const char32_t c : cluster.toUcs4()) {
            if (!isPictograph(c))
                continue;
            if (!own)
                own = QRawFont::fromFont(font);
            if (!own->supportsCharacter(c))
                return true;
        }
        return false;
    };
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
        const bool colour = lacked(QStringView(text).mid(start, end - start));
        if (!runs.empty() && runs.back().colour == colour)
            runs.back().length = end - runs.back().start;
        else
            runs.push_back({start, end - start, colour});
        start = end;
    }
    return runs;
}

bool needsColourGlyphs(const QString& text, const QFont& font)
{
    const std::vector<GlyphRun> runs = colourGlyphRuns(text, font);
    return std::any_of(runs.begin(), runs.end(), [](const GlyphRun& run) { return run.colour; });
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

// Keeps the fonts in order of last use: with A, B, C kept, asking for C gives C, A, B. The
// reference holds only until the next call or metricsChanged(), since both can move or drop
// entries.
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
    // A full table is emptied whole, before a reference into it is taken below.
    if (m.widths.size() >= kWidthsKept)
        m.widths.clear();
    // Room for all from the start, and one search a text: most texts of a long report are measured once.
    if (m.widths.isEmpty())
        m.widths.reserve(kWidthsKept);
    // operator[] adds a missing text with width 0, so a grown table, not a zero width, tells that
    // the text must be measured.
    const qsizetype known = m.widths.size();
    qreal& width = m.widths[text];
    if (m.widths.size() != known)
        width = m.metrics.horizontalAdvance(text);
    return {width, m.height};
}

// A failed opening is remembered: later calls draw nothing and do not try again until restart().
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
    // Counted down after each page start, so pagePending() is still true inside beginNextPage().
    // Two breaks in a row leave a blank page between.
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
    // The test keeps styles outside 0 to 6 from reading past the table; they become solid lines,
    // while 5 draws none.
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
    painter->setFont(qfont);
    painter->setPen(colour);
    painter->setBackgroundMode(Qt::TransparentMode);
    const QFontMetricsF metrics = measures(font).metrics;
    // The text's cell top lies at the position, as the classic print method places it.
    const double baseline = topLeft.y() + metrics.ascent();
    if (showsColourGlyphs()) {
        painter->drawText(QPointF(topLeft.x(), baseline), text);
        return;
    }
    // Only the pictographs go in as pictures: the rest stays text that a reader can search and copy.
    for (const GlyphRun& run : colourGlyphRuns(text, qfont)) {
        // Measured from the start of the text, not from the end of the last run, so the rounded
        // picture widths do not shift later runs.
        const double x = topLeft.x() + metrics.horizontalAdvance(text.left(run.start));
        const QString piece = text.mid(run.start, run.length);
        if (run.colour) {
            drawColourGlyphs(*painter, QPointF(x, topLeft.y()), piece, qfont, colour);
        } else {
            painter->setFont(qfont);
            painter->setPen(colour);
            painter->drawText(QPointF(x, baseline), piece);
        }
    }
}

void PainterDevice::drawColourGlyphs(QPainter& painter, QPointF topLeft, const QString& text, const QFont& font,
                                     QColor colour)
{
    const QFontMetricsF metrics(font, paintDevice());
    // Rounded up to whole dots (23.2 becomes 24) and at least 1 by 1, since a QImage without area
    // is null.
    QImage picture(qMax(1, qCeil(metrics.horizontalAdvance(text))), qMax(1, qCeil(metrics.height())),
                   QImage::Format_ARGB32_Premultiplied);
    // At 300 dpi this gives 11811 dots per metre. It must be set before the font is used on the
    // picture, or its point size would come out at another resolution.
    const int dotsPerMeter = qRound(paintDevice()->logicalDpiX() / 0.0254);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    picture.fill(Qt::transparent);
    {
        QPainter onPicture(&picture);
        onPicture.setFont(font);
        onPicture.setPen(colour);
        onPicture.drawText(QPointF(0, QFontMetricsF(font, &picture).ascent()), text);
    }
    painter.drawImage(QRectF(topLeft, QSizeF(picture.size())), picture);
}

void PainterDevice::drawLine(QPointF from, QPointF to, const PenSpec& pen)
{
    QPainter* painter = ready();
    if (!painter)
        return;
    applyPen(*painter, pen);
    painter->drawLine(from, to);
}

// Only the outline is drawn, as applyPen() clears the brush.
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
    // A line or box drawn before may have left the painter in an XOR or inverting mode.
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
    // Breaks after the last drawing are dropped, so no blank page ends the document. Without any
    // drawing the painter is not active and nothing is finished.
    m_pendingPages = 0;
    if (m_painter.isActive())
        finishDocument(m_painter);
}

// Ends the painter directly, not through finishDocument(), so what a device does there is skipped.
// Measured fonts stay; metricsChanged() drops those.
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
