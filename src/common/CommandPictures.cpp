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

// A coin with an arrow: up and green for money coming in, down and red for money going out.
QPixmap moneyArrow(int side, bool in)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);
    p.setPen(QPen(QColor(120, 90, 0), 1.2));
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QRectF(2, 8, 20, 20));
    p.setPen(QPen(QColor(120, 90, 0), 2));
    p.drawLine(QPointF(12, 12), QPointF(12, 24));
    const QColor arrow = in ? QColor(0, 140, 0) : QColor(190, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    p.drawRect(QRectF(22, in ? 10 : 4, 5, 14));
    p.drawPolygon(in ? QPolygonF({{18, 12}, {24.5, 2}, {31, 12}}) : QPolygonF({{18, 18}, {24.5, 30}, {31, 18}}));
    return pixmap;
}

} // namespace

QIcon commandPicture(const QString& name)
{
    QIcon icon;
    if (name == u"cmdInvoice") {
        for (const int side : {16, 24, 32, 48})
            icon.addPixmap(invoiceSheet(side));
    } else if (name == u"cmdCat_23" || name == u"cmdCat_24") {
        // The Income and Expenses categories.
        for (const int side : {16, 24, 32, 48})
            icon.addPixmap(moneyArrow(side, name == u"cmdCat_23"));
    }
    return icon;
}

} // namespace common
