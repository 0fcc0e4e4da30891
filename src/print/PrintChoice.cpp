/*
 * Decides where a print job goes and lets several plays of it share one document. choosePrint asks
 * the chooser held in one shared slot, or falls back to the system printer or a PDF file. The
 * result carries the device, which a JoinedDevice can wrap: it holds back page breaks until
 * something is drawn and ends the document once.
 */
#include "print/PrintChoice.h"

#include "platform/AppHome.h"
#include "platform/Prompter.h"
#include "platform/TextCut.h"
#include "print/PrinterDevice.h"

#include <QDir>
#include <QPrinter>

namespace printing {

namespace {

PrintChooser& installedChooser()
{
    static PrintChooser chooser;
    return chooser;
}

// Without the dialog: the system printer, or a PDF file the user names where no printer is installed.
std::optional<PrintChoice> fallbackChoice(const PrintRequest& request)
{
    std::shared_ptr<PrinterDevice> device;
    if (printerInstalled()) {
        device = PrinterDevice::systemPrinter(request.title);
    } else {
        const QString path = dialogs::saveFile({.title = QStringLiteral("Print to PDF"),
                                                .filter = QStringLiteral("PDF Files (*.pdf)|*.pdf"),
                                                .folder = platform::documentsFolder(),
                                                .fileName = request.fileName});
        if (path.isEmpty())
            return std::nullopt;
        device = PrinterDevice::pdfFile(path, request.title);
    }
    if (!device)
        return std::nullopt;
    PrintChoice choice;
    // Taken while `device` still points to the object, since the move below leaves it null.
    choice.printer = &device->printer();
    choice.toFile = choice.printer->outputFormat() == QPrinter::PdfFormat;
    choice.device = std::move(device);
    choice.fromPage = request.fromPage;
    choice.toPage = request.toPage;
    return choice;
}

} // namespace

std::optional<PrintChoice> choosePrint(const PrintRequest& request)
{
    if (const PrintChooser& chooser = installedChooser())
        return chooser(request);
    return fallbackChoice(request);
}

PrintChooser setPrintChooser(PrintChooser chooser)
{
    return std::exchange(installedChooser(), std::move(chooser));
}

QString documentFileName(const QString& title, const QString& suffix, const QString& fallback)
{
    QString name;
    // "Plan: A/B" becomes "Plan_ A_B"; a title of dots alone is emptied below and gives
    // `fallback`. The second trim removes a blank the cut may leave at the end.
    for (const QChar c : title.trimmed()) {
        const bool unsafe = c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
        name += unsafe ? QChar(u'_') : c;
    }
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    name = platform::cutToWidth(name, 100).trimmed();
    return (name.isEmpty() ? fallback : name) + suffix;
}

PrintDevice& JoinedDevice::inner()
{
    // Breaks counted by newPage are passed on just before a drawing, so those still waiting at the
    // end never reach the device. After a play that drew, endDoc leaves 1 here, and the next
    // play's first drawing starts its page.
    for (; m_pendingPages > 0; --m_pendingPages)
        m_inner.newPage();
    m_drew = true;
    return m_inner;
}

void JoinedDevice::drawText(QPointF topLeft, const QString& text, const FontSpec& font, QColor colour)
{
    inner().drawText(topLeft, text, font, colour);
}

void JoinedDevice::drawLine(QPointF from, QPointF to, const PenSpec& pen)
{
    inner().drawLine(from, to, pen);
}

void JoinedDevice::drawBox(const QRectF& box, const PenSpec& pen)
{
    inner().drawBox(box, pen);
}

void JoinedDevice::fillBox(const QRectF& box, QColor colour)
{
    inner().fillBox(box, colour);
}

void JoinedDevice::drawPicture(const QRectF& target, const QImage& picture)
{
    inner().drawPicture(target, picture);
}

void JoinedDevice::finish()
{
    // The destructor calls this again after an explicit finish; the flag keeps endDoc to one call.
    if (m_finished)
        return;
    m_finished = true;
    m_inner.endDoc();
}

} // namespace printing
