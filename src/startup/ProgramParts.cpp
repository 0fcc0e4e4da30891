/*
 * Joins the parts of the program by having each put its forms or callbacks into a shared place.
 * The calls run in one fixed sequence, and the accounts part also gets a callback that opens the
 * settings dialog.
 */
#include "startup/ProgramParts.h"

#include "accounts/AccountsPostings.h"
#include "accounts/frmEnterBill.h"
#include "accounts/frmReport.h"
#include "books/BookForms.h"
#include "books/RecordBookForm.h"
#include "common/ProgramVersion.h"
#include "contacts/ContactForms.h"
#include "exchange/frmImportEvents.h"
#include "mainwindow/frmAbout.h"
#include "print/ui/frmPreview.h"
#include "startup/ReportMenu.h"
#include "startup/frmSetup.h"

#include <QComboBox>
#include <QTabWidget>

namespace startup {

void registerProgramParts()
{
    // The initialiser of a local static runs once, under the language's own locking, so further
    // calls do nothing.
    static const bool registered = [] {
        printing::installPreviewWindow();
        installReportMenu();
        // The record books open through the browser's registry; their web button and picture line name the program.
        books::setBookHost({frmAbout::webSite(),
                            frmAbout::productName().toUpper() + u' ' + QString::number(common::kProgramMajorVersion)});
        books::registerBookForms();
        accounts::registerRecordForms();
        accounts::registerPostings();
        exchange::registerTransferWindow();
        accounts::reportStarters().openFiscalSetup = [] {
            frmSetup setup;
            // Index 4 is the fifth tab. The dialog is built anew at each call, so the green month
            // box does not carry over to another Setup window.
            setup.SSTab1->setCurrentIndex(4);
            setup.cboMonth->setStyleSheet(QStringLiteral("background-color: #00ff00;"));
            setup.exec();
        };
        contacts::registerContactForms();
        return true;
    }();
    (void)registered;
}

} // namespace startup
