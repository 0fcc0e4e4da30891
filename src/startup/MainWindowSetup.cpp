#include "startup/MainWindowSetup.h"

#include "common/RecordForms.h"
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
    // The exchange's window, through the registry as the record books are; a program without it opens nothing.
    const common::RecordFormOpener* transfer =
        common::RecordForms::instance().registered(QString::fromUtf16(common::kTransferWindow));
    if (!transfer)
        return;
    common::RecordFormContext context;
    context.parent = &window;
    context.busy = &window.busyProgress();
    (void)(*transfer)(context, outlookImport ? 1 : 0);
}

} // namespace startup
