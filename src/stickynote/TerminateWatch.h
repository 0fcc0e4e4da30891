#pragma once

#include <QObject>

class QSocketNotifier;

namespace stickynote {

// Turns SIGTERM and SIGHUP (logout, shutdown, kill) into a normal quit of the application, so the windows save
// what they hold on the way out. Only one may exist.
class TerminateWatch : public QObject
{
    Q_OBJECT

public:
    explicit TerminateWatch(QObject* parent = nullptr);
    ~TerminateWatch() override;

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace stickynote
