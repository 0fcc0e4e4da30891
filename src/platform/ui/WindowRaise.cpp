#include "platform/ui/WindowRaise.h"

#include <QApplication>
#include <QWidget>

namespace platform {

namespace {

void raise(QWidget& window)
{
    if (window.isMinimized() || !window.isVisible())
        window.showNormal();
    window.raise();
    window.activateWindow();
}

} // namespace

void raiseProgramWindows()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        raise(*modal);
        return;
    }
    QWidget* active = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == active || !window->isWindow() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip || window->windowType() == Qt::Desktop)
            continue;
        // A window hidden on purpose stays hidden; a minimised one comes back.
        if (window->isVisible() || window->isMinimized())
            raise(*window);
    }
    if (active)
        raise(*active);
}

} // namespace platform
