/*
 * Works out how a text breaks into lines and how large a picture is shown, from the arguments
 * alone and without touching a widget. wrapDetailsText takes its width from detailsLineWidth once,
 * for the whole text, so a single lower-case letter widens all its lines.
 */
#include "mainwindow/DetailsText.h"

#include <cmath>

namespace mainwindow {

namespace {

// Halves go to the even number, as every rounding of the panel does.
int roundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Strips the blank character alone; QString::trimmed would also take tabs and stray line breaks
// off the ends.
QString trimBlanks(QString piece)
{
    qsizetype start = 0;
    while (start < piece.size() && piece[start] == u' ')
        ++start;
    qsizetype end = piece.size();
    while (end > start && piece[end - 1] == u' ')
        --end;
    return piece.mid(start, end - start);
}

} // namespace

int detailsLineWidth(const QString& text, bool maximised, bool howTo)
{
    // A text of digits and signs, such as "12:30", equals its upper-case form too and gets the
    // narrow width. The how-to width does not apply to such texts.
    if (text == text.toUpper())
        return maximised ? 60 : 40;
    if (howTo)
        return maximised ? 90 : 70;
    return maximised ? 70 : 50;
}

QStringList wrapDetailsText(const QString& text, bool maximised, bool howTo)
{
    const qsizetype width = detailsLineWidth(text, maximised, howTo);
    QStringList lines;
    qsizetype position = 0;
    do {
        const QString window = text.mid(position, width);
        QString piece;
        if (const qsizetype lineBreak = window.indexOf(QLatin1String("\r\n")); lineBreak >= 0) {
            piece = window.left(lineBreak);
            position += lineBreak + 2;
        } else {
            const qsizetype left = text.size() - position;
            // Reached for an empty text, which gives no lines.
            if (left == 0)
                break;
            if (left > width) {
                // A word longer than the line has no blank to break at: it is cut at the width.
                const qsizetype blank = window.lastIndexOf(u' ');
                piece = blank >= 0 ? window.left(blank) : window;
                // Steps over the blank as well. At width 50 with the last blank at index 46, the
                // piece has 46 characters and the next starts 47 further on; without a blank both
                // numbers are 50 and no character is lost.
                position += blank >= 0 ? blank + 1 : width;
            } else {
                piece = text.mid(position);
                position = text.size();
            }
        }
        piece = trimBlanks(piece);
        if (!piece.isEmpty())
            lines.append(piece);
    } while (position < text.size());
    return lines;
}

QSize detailsPictureSize(QSizeF natural, double panelHeight)
{
    if (natural.width() <= 0 || natural.height() <= 0)
        return {};
    const int limit = roundEven(panelHeight + 60);
    const int w = roundEven(natural.width());
    const int h = roundEven(natural.height());
    const auto ratio = static_cast<float>(natural.height() / natural.width());
    // With a panel height of 2940 the limit is 3000: a picture of 6000 by 4500 becomes 3000 by
    // 2250, and one of 4500 by 6000 becomes 2250 by 3000.
    if (w > h)
        return w >= limit ? QSize(limit, roundEven(limit * static_cast<double>(ratio))) : QSize(w, h);
    return h >= limit ? QSize(roundEven(limit / static_cast<double>(ratio)), limit) : QSize(w, h);
}

} // namespace mainwindow
