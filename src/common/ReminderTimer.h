#pragma once

class QTimer;

// The main window's clock and appointment check (Timer2). It waits while a modal help window or a rich-text
// pop-up menu is open, so that no reminder fires into a nested event loop.
namespace common {

// The main window registers its timer when it loads; nullptr (or the timer's end) leaves none.
void setReminderTimer(QTimer* timer);
[[nodiscard]] QTimer* reminderTimer();

// Stops the registered timer for its lifetime and starts it again afterwards when it was running.
class ReminderTimerPause
{
public:
    ReminderTimerPause();
    ~ReminderTimerPause();
    ReminderTimerPause(const ReminderTimerPause&) = delete;
    ReminderTimerPause& operator=(const ReminderTimerPause&) = delete;

private:
    bool m_wasRunning = false;
};

} // namespace common
