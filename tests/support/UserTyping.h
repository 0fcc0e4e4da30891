#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

// A click into a box that did not have the focus, then keys typed, as the user does: the focus arrives first
// (by the mouse), then the press and release at the box's middle, then the keys.
inline void clickAndType(QLineEdit& box, const QString& text)
{
    box.setEnabled(true);
    box.setReadOnly(false);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&box, &in);
    QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
    QTest::keyClicks(&box, text);
}

} // namespace testsupport
