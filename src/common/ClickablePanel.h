#pragma once

#include <QLabel>

namespace common {

// A small raised panel that acts as a button or a signal: the status-bar indicators, the reminder text, the
// edit and new-record buttons of the grids. It reports a press, a click (press and release over it, or Space or
// Enter while it has the focus) and the pointer coming over it.
class ClickablePanel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickablePanel(const QString& objectName, QWidget* parent = nullptr);

Q_SIGNALS:
    void pressed();
    void clicked();
    void entered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    bool m_down = false;
};

} // namespace common
