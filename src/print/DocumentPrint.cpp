#include "print/DocumentPrint.h"

#include "print/PainterDevice.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QtMath>
#include <vector>

namespace printing {

namespace {

// Pictures hold this many dots for each of the document's pixels: sharp at a printer's 600 dpi.
constexpr int kDotsPerPixel = 8;

struct Pictograph
{
    int position = 0;
    int length = 0;
    QString text;
    QTextCharFormat format;
};

QImage pictureOf(const QString& text, const QFont& font, const QColor& colour, QSizeF& sizePixels)
{
    const QFontMetricsF metrics(font);
    sizePixels = QSizeF(qMax(1.0, metrics.horizontalAdvance(text)), qMax(1.0, metrics.height()));
    QImage picture(qCeil(sizePixels.width() * kDotsPerPixel), qCeil(sizePixels.height() * kDotsPerPixel),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.scale(kDotsPerPixel, kDotsPerPixel);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(0, metrics.ascent()), text);
    return picture;
}

} // namespace

std::unique_ptr<QTextDocument> documentForPrinting(const QTextDocument& document)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    std::vector<Pictograph> found;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().isImageFormat())
                continue;
            const QString text = fragment.text();
            QFont font = fragment.charFormat().font().resolve(copy->defaultFont());
            for (const GlyphRun& run : colourGlyphRuns(text, font)) {
                if (run.colour)
                    found.push_back({fragment.position() + int(run.start), int(run.length),
                                     text.mid(run.start, run.length), fragment.charFormat()});
            }
        }
    }
    // From the end, so the places before stay where they were found.
    QTextCursor cursor(copy.get());
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const QFont font = it->format.font().resolve(copy->defaultFont());
        const QColor colour =
            it->format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : it->format.foreground().color();
        QSizeF size;
        const QImage picture = pictureOf(it->text, font, colour, size);
        const QString name = QStringLiteral("pictograph:%1").arg(it->position);
        copy->addResource(QTextDocument::ImageResource, QUrl(name), picture);
        QTextImageFormat image;
        image.setName(name);
        image.setWidth(size.width());
        image.setHeight(size.height());
        image.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        cursor.insertImage(image);
    }
    return copy;
}

void printDocument(const QTextDocument& document, QPrinter& printer)
{
    documentForPrinting(document)->print(&printer);
}

} // namespace printing
