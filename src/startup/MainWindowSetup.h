#pragma once

#include "startup/frmSetup.h"

class frmQuillo;

namespace startup {

// What the settings dialog needs of the main window: its grid font and bold style, the picture of its details
// panel, and the window itself to be placed over and, when a database path changed, to be closed.
[[nodiscard]] SetupHost setupHostOf(frmQuillo& window);

// The main window's Setup command: the settings dialog, modal over the window.
void showSetupOver(frmQuillo& window);

// The main window's Export/Import command: the transfer window, modal over the window, with the window's busy
// indicator.
void showTransferOver(frmQuillo& window, bool outlookImport);

} // namespace startup
