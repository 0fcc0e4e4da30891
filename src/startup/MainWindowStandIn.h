#pragma once

#include <QWidget>
#include <memory>

namespace startup {

// A plain main window for the start-up to show until the organiser's own main window takes its place: the
// title, the Setup command and Quit.
[[nodiscard]] std::unique_ptr<QWidget> makeMainWindowStandIn();

} // namespace startup
