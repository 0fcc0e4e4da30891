/*
 * Draws text into an off-screen image and copies that image to the widget on each paint, so
 * printed text need not be drawn again. The public position is in twips and the image in pixels;
 * toPixels and toTwips convert between them at the screen's dpi. Print splits text into lines,
 * drawLine draws and records each one, and both move the position. Cls starts a new card by
 * resetting image, position and record together, while font and colour carry over.
 */
#include "mainwindow/DetailsCanvas.h"

#include "common/EdgedText.h"
#include "common/SettingsFile.h"
#include "platform/PictureFile.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

// Cls runs here so that the buffer exists before any text is measured or printed against it.
DetailsCanvas::DetailsCanvas(QWidget* parent)
    : QWidget(parent), m_backgroundColour(176, 196, 222) // white titles and black text both read on it
{
    Cls();
}

// Goes through Cls, so everything printed so far is lost: set the background before printing. An
// empty name removes the picture.
void DetailsCanvas::setBackgroundPicture(const QString& file)
{
    m_background = file.isEmpty() ? QImage() : platform::readPicture(file);
    Cls();
}

void DetailsCanvas::setBackgroundColour(const QColor& colour)
{
    m_backgroundColour = colour;
    Cls();
}

void DetailsCanvas::Cls()
{
    // The buffer of the same size is cleared where it is: a new one would fault in fresh memory at each card.
    if (m_buffer.size() == size().expandedTo(QSize(1, 1)) && !m_buffer.isNull()) {
        // Set again even for a reused buffer, because the dpi may have changed since it was made.
        setBufferDpi(m_buffer);
        drawBackground(m_buffer);
    } else {
        m_buffer = newBuffer(size());
    }
    CurrentX = 0;
    CurrentY = 0;
    m_printed.clear();
    setAccessibleDescription({});
    drew();
    update();
}

void DetailsCanvas::Print(const QString& text, bool endLine)
{
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        drawLine(lines[i]);
        // Breaks between lines always move down; after the last line only endLine decides. "a\nb"
        // without it leaves the position just behind "b". An empty text with endLine advances one
        // line.
        if (i + 1 < lines.size() || endLine) {
            CurrentX = 0;
            CurrentY += textHeight();
        }
    }
    setAccessibleDescription(printedText());
    drew();
    update();
}

void DetailsCanvas::drawLine(const QString& line)
{
    // Recorded before CurrentX moves, so the entry holds the line's starting point. Empty lines
    // are recorded too.
    m_printed.push_back({line, QPoint(CurrentX, CurrentY), m_foreColour, m_bold, m_fontSize, m_fontName});
    const QFont font = currentFont();
    const QFontMetrics metrics(font, &m_buffer);
    if (!line.isEmpty()) {
        QPainter painter(&m_buffer);
        painter.setFont(font);
        // CurrentY is the top of the line; adding the ascent gives the baseline.
        common::drawEdgedText(painter, QPoint(toPixels(CurrentX), toPixels(CurrentY) + metrics.ascent()), line,
                              common::ColourFromNumber(m_foreColour));
    }
    CurrentX += toTwips(metrics.horizontalAdvance(line));
}

void DetailsCanvas::setFontName(const QString& name)
{
    m_fontName = name;
}

void DetailsCanvas::setFontSize(double points)
{
    // QFont needs a point size above zero, so other values leave the current size in place.
    if (points > 0)
        m_fontSize = points;
}

void DetailsCanvas::setFontBold(bool bold)
{
    m_bold = bold;
}

void DetailsCanvas::setForeColor(std::int32_t colour)
{
    m_foreColour = colour;
}

// Measures the widget, not the buffer, which can be larger after the widget has shrunk.
int DetailsCanvas::scaleWidth() const
{
    return toTwips(width());
}

int DetailsCanvas::scaleHeight() const
{
    return toTwips(height());
}

// Measured against the buffer, whose dpi the text is drawn with; Print uses this height as its
// line step.
int DetailsCanvas::textHeight() const
{
    return toTwips(QFontMetrics(currentFont(), &m_buffer).height());
}

QString DetailsCanvas::printedText() const
{
    QStringList lines;
    for (const Printed& p : m_printed)
        lines << p.text;
    return lines.join(u'\n');
}

void DetailsCanvas::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, m_buffer);
}

void DetailsCanvas::resizeEvent(QResizeEvent* event)
{
    // Keep what was printed: grow the buffer over a fresh background, never shrink it.
    if (width() > m_buffer.width() || height() > m_buffer.height()) {
        // Takes the larger of each side: a 400 x 300 buffer and a 300 x 500 widget give 400 x 500,
        // so text outside the visible part survives. The next Cls brings the buffer back to the
        // widget's size.
        QImage grown = newBuffer(size().expandedTo(m_buffer.size()));
        // The temporary painter ends with this statement, before the image is assigned to
        // m_buffer.
        QPainter(&grown).drawImage(0, 0, m_buffer);
        m_buffer = grown;
    }
    QWidget::resizeEvent(event);
}

void DetailsCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Sent in twips so that receivers can compare it directly with the positions of printed text.
    Q_EMIT mouseReleased(event->button(), QPoint(toTwips(at.x()), toTwips(at.y())));
    QWidget::mouseReleaseEvent(event);
}

QFont DetailsCanvas::qfont(const Font& font)
{
    QFont made(font.name);
    made.setPointSizeF(font.points);
    made.setBold(font.bold);
    return made;
}

QFont DetailsCanvas::currentFont() const
{
    return qfont({m_fontName, m_fontSize, m_bold});
}

// Draws into a throwaway image, so the buffer, the record and the drawing count stay as they are.
void DetailsCanvas::prepareFonts(std::initializer_list<Font> fonts) const
{
    // The printable ASCII characters from blank to tilde, built on the first call and then reused.
    static const QString letters = [] {
        QString all;
        for (char16_t c = u' '; c <= u'~'; ++c)
            all += QChar(c);
        return all;
    }();
    QImage sample(QSize(4, 4), QImage::Format_RGB32);
    // The sample needs the buffer's dpi, since the same point size at another dpi is a different
    // pixel size.
    setBufferDpi(sample);
    QPainter painter(&sample);
    for (const Font& font : fonts) {
        painter.setFont(qfont(font));
        painter.drawText(QPoint(0, 2), letters);
    }
}

double DetailsCanvas::dpi() const
{
    return platform::logicalDpi(screen());
}

int DetailsCanvas::toPixels(int twips) const
{
    return platform::twipsToPixels(twips, dpi());
}

int DetailsCanvas::toTwips(int pixels) const
{
    return platform::pixelsToTwips(pixels, dpi());
}

QImage DetailsCanvas::newBuffer(QSize pixels) const
{
    // At least 1 x 1, because an image without area is null and cannot be painted on or measured
    // against.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    setBufferDpi(image);
    drawBackground(image);
    return image;
}

void DetailsCanvas::setBufferDpi(QImage& image) const
{
    // Fonts on the buffer take the screen's dpi, so a line's height in twips matches what is drawn.
    const int dotsPerMeter = static_cast<int>(dpi() / 0.0254 + 0.5);
    // At 96 dpi this is 96 / 0.0254 = 3779.5, rounded to 3780 dots per metre.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

void DetailsCanvas::drawBackground(QImage& image) const
{
    // The fill comes first: it wipes the old text from a reused buffer and shows wherever the
    // picture is smaller than the image.
    image.fill(m_backgroundColour);
    if (!m_background.isNull())
        QPainter(&image).drawImage(0, 0, m_background);
}
