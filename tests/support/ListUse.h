#pragma once

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>

namespace testsupport {

// The user reaches a combo box (the focus comes to it): lists read on their first use are read then.
inline void reachList(QComboBox* box)
{
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(box, &focus);
    QCoreApplication::processEvents();
}

} // namespace testsupport
