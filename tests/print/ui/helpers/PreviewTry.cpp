// A small program that prints a six-page list to the preview, for trying the preview window by hand:
//   preview_try [mail server]
#include "data/Globals.h"
#include "platform/ui/Dialogs.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/ui/frmPreview.h"

#include <QApplication>

// Sets up the shared facade, draws the pages through it and ends the document; the exit code is 0
// if PrintEndDoc() reports success and 1 if not.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zelto Reminder"));
    // A named local, so that it lives until main returns; an unnamed temporary would be gone at
    // once.
    const dialogs::WidgetDialogs dialogsShown;
    printing::installPreviewWindow();
    if (argc > 1)
        data::appGlobals().MailServer = QString::fromLocal8Bit(argv[1]);

    printing::PrintFacade& facade = printing::printFacade();
    facade.SetPrintTarget(QStringLiteral("SCREEN"));
    facade.SetPreviewTitle(QStringLiteral("Print Preview"));
    facade.SetPrintFontName(QStringLiteral("Arial"));
    facade.SetPrintFontSize(10);
    facade.SetPrintOrientation(1);
    facade.SetPrintScaleMode(6);
    // Runs on across the pages, so page 2 starts at appointment 40 and the last row is 239, with
    // an amount of 298.75.
    int row = 0;
    for (int page = 1; page <= 6; ++page) {
        facade.SetPrintFontBold(true);
        printing::PrintCell(facade, 10, QStringLiteral("L"), QStringLiteral("Diary - page %1").arg(page), true);
        facade.SetPrintFontBold(false);
        for (int line = 0; line < 40; ++line, ++row) {
            printing::PrintCell(facade, 10, QStringLiteral("L"), QStringLiteral("Appointment %1").arg(row), false);
            printing::PrintCell(facade, 90, QStringLiteral("L"), QStringLiteral("Dentist, Hill Street"), false);
            printing::PrintMoneyCell(facade, 195, QStringLiteral("R"), row * 1.25, true);
        }
        facade.DrawPrintLine(10, facade.GetPrintCurrentY(), QString(), 195, facade.GetPrintCurrentY(), 0);
        // A new page is begun only between pages; one after the sixth would add an empty seventh.
        if (page < 6)
            facade.PrintNewPage();
    }
    return facade.PrintEndDoc() ? 0 : 1;
}
