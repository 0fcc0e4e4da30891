#include "common/ListOnDemand.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace common {

ListOnDemand::ListOnDemand(std::function<void()> fill, QObject* parent) : QObject(parent), m_fill(std::move(fill)) {}

void ListOnDemand::watch(QComboBox* box)
{
    m_boxes.append(box);
    box->installEventFilter(this);
    if (QLineEdit* edit = box->lineEdit())
        edit->installEventFilter(this);
}

void ListOnDemand::invalidate()
{
    m_filled = false;
    for (const QPointer<QComboBox>& box : std::as_const(m_boxes)) {
        if (box && (box->hasFocus() || (box->lineEdit() && box->lineEdit()->hasFocus()))) {
            ensureFilled();
            return;
        }
    }
}

void ListOnDemand::ensureFilled()
{
    if (m_filled)
        return;
    m_filled = true; // before the fill: what it does to the boxes must not start it again
    m_fill();
}

bool ListOnDemand::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // The focus can come back to a box while a dialog closes, in the middle of what the dialog was for: the
        // list is read once that is done, before the keys typed next.
        if (!m_filled)
            QMetaObject::invokeMethod(this, &ListOnDemand::ensureFilled, Qt::QueuedConnection);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        ensureFilled();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace common
