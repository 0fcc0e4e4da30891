#pragma once

#include <QString>

// A short message in the desktop's notification area, the way the desktop shows a new mail: it stays there
// after our windows have closed. Sent to the freedesktop notification service on the session bus.
namespace platform {

// Shows `title` with `body` (plain text) for about ten seconds; `soundFile`, when given, is offered to the
// service to play as well. False when the desktop has no notification service.
bool showDesktopNotification(const QString& title, const QString& body, const QString& soundFile = {});

} // namespace platform
