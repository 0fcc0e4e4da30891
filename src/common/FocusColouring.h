#pragma once

#include <QObject>

class QWidget;

namespace common {

// Entry fields show which one has the focus: the edit colour on gaining it, the default colour on losing it.
// The colours are read from the running values at each change, so a colour saved meanwhile applies.
class FocusColouring : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    void watch(QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace common
