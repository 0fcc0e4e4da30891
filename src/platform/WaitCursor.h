#pragma once

#include <functional>

namespace platform {

// Turns the wait pointer on or off; nested calls stack. Does nothing without a GUI application.
void showWaitCursor(bool on);

// Shows the wait pointer for its lifetime, so an early return never leaves it on. A caller may pass its own
// way of showing it (tests record the calls).
class WaitCursor
{
public:
    explicit WaitCursor(std::function<void(bool)> show = showWaitCursor);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    std::function<void(bool)> m_show;
};

} // namespace platform
