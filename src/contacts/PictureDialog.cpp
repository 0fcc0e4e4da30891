/*
 * Paints a stored picture stretched over the whole dialog ahead of the dialog's own painting, and
 * repaints when the picture is replaced.
 */
#include "contacts/PictureDialog.h"

#include <QPainter>

namespace contacts {

void PictureDialog::setBackgroundPicture(const QPixmap& picture)
{
    m_background = picture;
    update();
}

void PictureDialog::paintEvent(QPaintEvent* event)
{
    if (!m_background.isNull())
        QPainter(this).drawPixmap(rect(), m_background);
    QDialog::paintEvent(event);
}

} // namespace contacts
