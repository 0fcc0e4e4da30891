/*
 * Keeps one registered timer for the program and lets a scope hold it still; the QPointer turns
 * null when the timer is destroyed.
 */
#include "common/ReminderTimer.h"

#include <QPointer>
#include <QTimer>

namespace common {

namespace {

QPointer<QTimer>& registered()
{
    static QPointer<QTimer> timer;
    return timer;
}

} // namespace

void setReminderTimer(QTimer* timer)
{
    registered() = timer;
}

QTimer* reminderTimer()
{
    return registered().data();
}

ReminderTimerPause::ReminderTimerPause()
{
    if (QTimer* timer = reminderTimer()) {
        m_wasRunning = timer->isActive();
        timer->stop();
    }
}

// In nested pauses the inner one finds the timer stopped and leaves it so; the outermost restarts
// it.
ReminderTimerPause::~ReminderTimerPause()
{
    if (QTimer* timer = reminderTimer(); timer && m_wasRunning)
        timer->start();
}

} // namespace common
