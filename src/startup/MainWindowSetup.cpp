#include "startup/MainWindowSetup.h"

#include "exchange/frmImportEvents.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/frmQuillo.h"

namespace startup {

SetupHost setupHostOf(frmQuillo& window)
{
    SetupHost host;
    host.mainWindow = &window;
    host.applyGridFont = [&window](const QFont& font) { window.applyGridFont(font); };
    host.applyGridBold = [&window](bool bold) { window.applyGridBold(bold); };
    host.detailsPicture = [&window] { return window.picDetails().grab(); };
    // Closing the main window saves its grid settings and ends the program.
    host.endProgram = [&window] { window.close(); };
    return host;
}

void showSetupOver(frmQuillo& window)
{
    frmSetup dialog(setupHostOf(window), &window);
    dialog.exec();
}

void showTransferOver(frmQuillo& window, bool outlookImport)
{
    exchange::TransferHost host;
    host.mainWindow = &window;
    host.busy = &window.busyProgress();
    exchange::showTransferWindow(std::move(host), outlookImport);
}

} // namespace startup
