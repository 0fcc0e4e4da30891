#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace startup {

// Runs an action when the watched control is double-clicked.
class DoubleClickAction : public QObject
{
    Q_OBJECT

public:
    DoubleClickAction(QWidget& control, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_action;
};

} // namespace startup
