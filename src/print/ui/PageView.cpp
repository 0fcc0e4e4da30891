/*
 * Paints a shared page picture one to one, copying just the exposed rectangle.
 */
#include "print/ui/PageView.h"

#include <QPaintEvent>
#include <QPainter>

namespace printing {

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    // Qt no longer erases the background, so paintEvent has to cover the exposed area itself, with
    // or without a picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::show(const QImage& page)
{
    m_page = page;
    resize(page.size());
    update();
}

void PageView::release()
{
    m_page = QImage();
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    if (m_page.isNull()) {
        painter.fillRect(area, palette().window());
        return;
    }
    painter.drawImage(area.topLeft(), m_page, area);
}

} // namespace printing
