#include "common/ClickablePanel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace common {

ClickablePanel::ClickablePanel(const QString& objectName, QWidget* parent) : QLabel(parent)
{
    setObjectName(objectName);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::TabFocus);
}

void ClickablePanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_down = true;
        Q_EMIT pressed();
    }
    QLabel::mousePressEvent(event);
}

void ClickablePanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDown = m_down;
    m_down = false;
    if (wasDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickablePanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT pressed();
        Q_EMIT clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void ClickablePanel::enterEvent(QEnterEvent* event)
{
    Q_EMIT entered();
    QLabel::enterEvent(event);
}

} // namespace common
