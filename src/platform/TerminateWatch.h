#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM and SIGHUP (logout, shutdown, kill) into a normal quit of the application, run by the event loop:
// the quit closes the windows as ✕ does and runs aboutToQuit, so each saves what it holds on the way out.
// Only one may exist.
class TerminateWatch : public QObject
{
public:
    explicit TerminateWatch(QObject* parent = nullptr);
    ~TerminateWatch() override;

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
