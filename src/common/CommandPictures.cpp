#include "common/CommandPictures.h"

#include <QPainter>
#include <QPixmap>

namespace common {

namespace {

// A sheet with a folded corner, ruled lines and a total, at the size given.
QPixmap invoiceSheet(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);
    const QPolygonF sheet({{5, 1}, {22, 1}, {28, 7}, {28, 31}, {5, 31}});
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.setBrush(QColor(210, 210, 210));
    p.drawPolygon(QPolygonF({{22, 1}, {22, 7}, {28, 7}}));
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    for (int y = 11; y <= 21; y += 5)
        p.drawLine(QPointF(9, y), QPointF(24, y));
    p.fillRect(QRectF(15, 24, 10, 4), QColor(0, 128, 0));
    return pixmap;
}

} // namespace

QIcon commandPicture(const QString& name)
{
    QIcon icon;
    if (name == u"cmdInvoice") {
        for (const int side : {16, 24, 32, 48})
            icon.addPixmap(invoiceSheet(side));
    }
    return icon;
}

} // namespace common
