#pragma once

#include <QString>
#include <functional>

class QDBusConnection;

// A short message in the desktop's notification area, the way the desktop shows a new mail: it stays there
// after our windows have closed. Sent to the freedesktop notification service on the session bus.
namespace platform {

// Called once the service has answered: true when it showed the notification, false when there was no service
// to take it (no bus, none installed, or it refused), so the caller can show the message its own way.
using NotificationDone = std::function<void(bool shown)>;

// Shows `title` with `body` (plain text) for about ten seconds, sent in the name of the running program
// (QCoreApplication::applicationName); `soundFile`, when given, is offered to the
// service to play as well. The call is sent, not asked about first, so that a service the desktop starts on
// demand is started by it. Never waits: `done` is called later from the event loop (at once when there is no
// bus).
void showDesktopNotification(const QString& title, const QString& body, const QString& soundFile = {},
                             NotificationDone done = {});
// The same on the given bus.
void showDesktopNotification(const QDBusConnection& bus, const QString& title, const QString& body,
                             const QString& soundFile = {}, NotificationDone done = {});

} // namespace platform
