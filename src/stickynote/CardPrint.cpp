/*
 * Splits a card's plain text into lines, tells whether they fit, and draws the same card up to
 * kMaxCopies times in two columns. Places are reckoned in twips, 1440 to the inch, and become
 * device dots only when drawn. printCardSheet does not check the lines itself, so cardPrintRefusal
 * has to be asked first.
 */
#include "stickynote/CardPrint.h"

#include "print/PrintDevice.h"

#include <algorithm>
#include <cmath>

namespace stickynote {

QStringList cardTextLines(const QString& plainText)
{
    QString text = plainText;
    // Goes before the split, which would otherwise leave a carriage return at the end of each such
    // line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text.split(u'\n');
}

std::optional<QString> cardPrintRefusal(const QStringList& lines)
{
    for (qsizetype i = 0; i < std::min<qsizetype>(4, lines.size()); ++i) {
        if (lines.at(i).toUpper().trimmed().size() > kMaxFirstLinesWidth)
            return lines.at(i) + QStringLiteral("\r\nThe above line has exceed 37 characters and may run into your "
                                                "picture");
    }
    // Blank lines count too, and text ending in a line break has an empty last line.
    if (lines.size() > kMaxCardLines)
        return QStringLiteral("You have exceeded the maximum (8) lines.\r\nEnsure you have no blank lines .. Click at "
                              "the end of the last line and press the delete key to remove\r\nPlease remove before "
                              "printing");
    return std::nullopt;
}

QString clampCopiesText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Text that is no number, or is negative, comes back as typed; printCardSheet raises a
    // negative count to 0.
    return ok && value > kMaxCopies ? QString::number(kMaxCopies) : text;
}

QPoint cardPlace(int k, int topTwips, int leftTwips, int pageWidthTwips)
{
    if (k <= 5)
        return {leftTwips, topTwips + (k - 1) * 3000};
    // Card 7 on a page 11520 twips wide starts at 5760 + 300 = 6060 across and 3000 below the top;
    // leftTwips moves only the first column.
    return {static_cast<int>(std::nearbyint(pageWidthTwips / 2.0)) + 300, topTwips + (k - 6) * 3000};
}

void printCardSheet(printing::PrintDevice& device, const CardSheet& sheet)
{
    const double dotsPerTwip = device.dotsPerInch() / 1440.0;
    const int pageWidthTwips = static_cast<int>(std::nearbyint(device.printableDots().width() / dotsPerTwip));
    const printing::FontSpec font{QStringLiteral("Arial"), 10, false, false};
    const double lineDots = device.textDots(QStringLiteral("A"), font).height() + 30 * dotsPerTwip;
    const int copies = std::clamp(sheet.copies, 0, kMaxCopies);
    for (int k = 1; k <= copies; ++k) {
        const QPoint place = cardPlace(k, sheet.topTwips, sheet.leftTwips, pageWidthTwips);
        double y = place.y() * dotsPerTwip;
        for (const QString& line : sheet.lines) {
            device.drawText(QPointF(place.x() * dotsPerTwip, y), line, font, Qt::black);
            y += lineDots;
        }
        if (!sheet.picture.isNull() && !sheet.pictureTwips.isEmpty()) {
            const QRectF target((place.x() + 3000) * dotsPerTwip, place.y() * dotsPerTwip,
                                sheet.pictureTwips.width() * 1.5 * dotsPerTwip,
                                sheet.pictureTwips.height() * 1.5 * dotsPerTwip);
            device.drawPicture(target, sheet.picture);
        }
    }
    // Reached with 0 copies as well, when nothing has been drawn.
    device.endDoc();
}

} // namespace stickynote
