#pragma once

#include <QString>

// Messages between the users of a shared data folder.
namespace common {

// The message itself is stored by the message window, and reaches the recipient through the message check of
// the main window. This system has no network pop-up, so the sender is told so; nothing is started.
void SendNetMessage(const QString& recipient, const QString& sender, const QString& message);

// What the sender is told.
[[nodiscard]] QString netMessageNotice(const QString& recipient);

} // namespace common
