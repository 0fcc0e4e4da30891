/*
 * Shows and removes the application's wait pointer for a scope: the constructor calls the stored
 * function with true, the destructor with false, and an empty function is skipped.
 */
#include "platform/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

void showWaitCursor(bool on)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

WaitCursor::WaitCursor(std::function<void(bool)> show) : m_show(std::move(show))
{
    if (m_show)
        m_show(true);
}

WaitCursor::~WaitCursor()
{
    if (m_show)
        m_show(false);
}

} // namespace platform
