/*
 * Asks where a print job goes and turns the answer into a PrintChoice. askPrintDialog sets up a
 * QPrinter, lets the dialog change it, reads the pages and copies back from it and then hands it
 * over to a PrinterDevice.
 */
#include "print/ui/PrintDialog.h"

#include "platform/AppHome.h"
#include "print/PrinterDevice.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace printing {

namespace {

// A modal window goes first, because it blocks the others and the print dialog has to open over
// it.
QWidget* ownerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

namespace {

QString offeredFile(const PrintRequest& request)
{
    const QString fileName = request.fileName.isEmpty()
                                 ? documentFileName(request.title, QStringLiteral(".pdf"), QStringLiteral("Print"))
                                 : request.fileName;
    return offeredPrintoutPath(QDir(platform::documentsFolder()).filePath(fileName));
}

// What the dialog reads from the printer when it is made: the document's name and where the job goes.
void preparePrinter(QPrinter& printer, const PrintRequest& request)
{
    printer.setDocName(request.title);
    printer.setCreator(QGuiApplication::applicationDisplayName());
    QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
    // Without a default printer the first one listed is taken; with none at all the job starts out
    // as a PDF file.
    if (chosen.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
        chosen = QPrinterInfo::availablePrinters().constFirst();
    if (chosen.isNull()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(offeredFile(request));
    } else {
        printer.setPrinterName(chosen.printerName());
    }
}

void prepareDialog(QPrintDialog& dialog, const PrintRequest& request)
{
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.pageCount > 0);
    if (request.pageCount > 0) {
        // A last page before the first one or beyond the job means up to the end. With 10 pages, 4
        // to 0 becomes 4 to 10 and shows as a page range, while 1 to 0 becomes 1 to 10 and shows
        // as all pages.
        const int to = request.toPage < request.fromPage || request.toPage > request.pageCount ? request.pageCount
                                                                                               : request.toPage;
        const int from = std::clamp(request.fromPage, 1, to);
        dialog.setMinMax(1, request.pageCount);
        dialog.setFromTo(from, to);
        dialog.setPrintRange(from == 1 && to == request.pageCount ? QAbstractPrintDialog::AllPages
                                                                  : QAbstractPrintDialog::PageRange);
    }
    // The dialog's file box otherwise offers the working folder, also while a printer is chosen.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(offeredFile(request));
}

} // namespace

std::optional<PrintChoice> askPrintDialog(const PrintRequest& request, QWidget* parent)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    preparePrinter(*printer, request);
    QPrintDialog dialog(printer.get(), parent ? parent : ownerWindow());
    prepareDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintChoice choice;
    choice.toFile = printer->outputFormat() == QPrinter::PdfFormat;
    // The pages must be read here, before setFromTo(0, 0) clears them on the printer.
    if (request.pageCount > 0 && dialog.printRange() == QAbstractPrintDialog::PageRange) {
        choice.fromPage = printer->fromPage();
        choice.toPage = printer->toPage();
    }
    // Only the pages chosen are drawn, so the printer is not to pick pages again.
    printer->setPrintRange(QPrinter::AllPages);
    printer->setFromTo(0, 0);
    // A printer that makes copies itself gets the job once; for others the count is passed on, so
    // 3 copies give 3 here.
    choice.copies = printer->supportsMultipleCopies() ? 1 : std::max(1, printer->copyCount());
    // The raw pointer is taken first, since the move on the next line leaves `printer` empty.
    choice.printer = printer.get();
    choice.device = PrinterDevice::fromPrinter(std::move(printer));
    return choice;
}

void installPrintDialog()
{
    setPrintChooser([](const PrintRequest& request) { return askPrintDialog(request); });
}

} // namespace printing
