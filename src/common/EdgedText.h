#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

class QPainter;

namespace common {

// Draws the text with its baseline at `baseline`. Light text gets a dark edge under it first, so a white title
// still reads on the light paper picture.
void drawEdgedText(QPainter& painter, QPoint baseline, const QString& text, const QColor& colour);

} // namespace common
