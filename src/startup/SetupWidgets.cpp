/*
 * Runs a callback on a control's double-clicks, through an event filter installed at construction.
 */
#include "startup/SetupWidgets.h"

#include <QEvent>
#include <QWidget>

namespace startup {

// The control, as QObject parent, deletes this object.
DoubleClickAction::DoubleClickAction(QWidget& control, std::function<void()> action)
    : QObject(&control), m_action(std::move(action))
{
    control.installEventFilter(this);
}

bool DoubleClickAction::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        m_action();
        // True stops the event here, so the control itself never receives it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace startup
