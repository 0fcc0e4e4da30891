#pragma once

#include <QIcon>
#include <QString>

// The pictures of the main window's command buttons, drawn so they need no image files. A window a command opens
// shows its command's picture as its icon.
namespace common {

// The picture of the command button `name` ("cmdInvoice", the Income and Expenses categories "cmdCat_23" and
// "cmdCat_24"); an empty icon for a button without one.
[[nodiscard]] QIcon commandPicture(const QString& name);

} // namespace common
