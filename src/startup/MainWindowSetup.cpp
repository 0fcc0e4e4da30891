#include "startup/MainWindowSetup.h"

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

} // namespace startup
