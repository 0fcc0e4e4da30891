/*
 * Puts print jobs on paper through a QPrinter or into a PDF file, and supplies the resolution and
 * page size they are laid out with. A PDF goes into a replacement file first: openPdfTarget checks
 * the wanted name and points the printer at the replacement, the pages are drawn, then
 * closePdfTarget checks the result, restores the printer's file name and commits. Both the painter
 * path (beginDocument, finishDocument) and printDirectly depend on that order. Trouble with the
 * file is told to the user here, in a message. The free functions at the end help to choose a
 * device and a file name.
 */
#include "print/PrinterDevice.h"

#include "data/DatabaseInUse.h"
#include "platform/Prompter.h"
#include "platform/ReplacementFile.h"
#include "print/PrintChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace printing {

namespace {

// A twip is a twentieth of a point, so an A4 page of 595 by 842 points measures 11900 by 16840
// twips.
constexpr double kTwipsPerPoint = 20.0;

void tell(const QString& text)
{
    dialogs::message(text, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

PrinterDevice::PrinterDevice(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

// An open document has to be ended here: once this destructor is done, the printer is destroyed
// and the base class no longer reaches the overrides of this class.
PrinterDevice::~PrinterDevice()
{
    endDoc();
}

// Takes the default printer, else the first one installed. The result is null when there is none,
// so callers must test it.
std::unique_ptr<PrinterDevice> PrinterDevice::systemPrinter(const QString& documentName)
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (all.isEmpty())
            return nullptr;
        info = all.first();
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setDocName(documentName);
    return std::unique_ptr<PrinterDevice>(new PrinterDevice(std::move(printer)));
}

std::unique_ptr<PrinterDevice> PrinterDevice::pdfFile(const QString& path, const QString& documentName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setDocName(documentName);
    return std::unique_ptr<PrinterDevice>(new PrinterDevice(std::move(printer)));
}

std::unique_ptr<PrinterDevice> PrinterDevice::fromPrinter(std::unique_ptr<QPrinter> printer)
{
    return std::unique_ptr<PrinterDevice>(new PrinterDevice(std::move(printer)));
}

void PrinterDevice::endDoc()
{
    PainterDevice::endDoc();
    restart();
}

PrinterDevice::Layout PrinterDevice::layout() const
{
    // The layout is kept after the first reading until setOrientation drops it. Once `m_handedOut`
    // is set it is read afresh each time, as the page setup may then change without this class
    // noticing.
    if (m_layout)
        return *m_layout;
    const QPageLayout page = m_printer->pageLayout();
    const int resolution = m_printer->resolution();
    // The printable size leaves out the margins and is in dots, while the paper size is the full
    // sheet in twips. Both follow the orientation.
    Layout layout{.dotsPerInch = static_cast<double>(resolution),
                  .printableDots = page.paintRectPixels(resolution).size(),
                  .paperTwips = page.fullRectPoints().size() * kTwipsPerPoint,
                  .orientation =
                      page.orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait};
    if (!m_handedOut)
        m_layout = layout;
    return layout;
}

double PrinterDevice::dotsPerInch() const
{
    return layout().dotsPerInch;
}

QSizeF PrinterDevice::printableDots() const
{
    return layout().printableDots;
}

QSizeF PrinterDevice::paperTwips() const
{
    return layout().paperTwips;
}

Orientation PrinterDevice::orientation() const
{
    return layout().orientation;
}

void PrinterDevice::setOrientation(Orientation orientation)
{
    // Inside a job this shapes the next page.
    m_printer->setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    // The kept layout has to go before metricsChanged, so that a measurement taken from there on
    // reads the turned page.
    m_layout.reset();
    metricsChanged();
}

QPaintDevice* PrinterDevice::paintDevice() const
{
    return m_printer.get();
}

bool PrinterDevice::beginDocument(QPainter& painter)
{
    // This comes before the painter begins because the printer opens its output under the name set
    // at that moment.
    if (!openPdfTarget())
        return false;
    if (painter.begin(m_printer.get()))
        return true;
    closePdfTarget();
    return false;
}

void PrinterDevice::finishDocument(QPainter& painter)
{
    // The painter must end first: that is when the PDF gets its trailer, which closePdfTarget
    // looks for before it commits the file.
    painter.end();
    closePdfTarget();
}

// For callers that drive the QPrinter themselves. `print` must have finished its output when it
// returns, as the file is checked right after it. Without a PDF target the result is true once
// `print` has run.
bool PrinterDevice::printDirectly(const std::function<void(QPrinter&)>& print)
{
    if (!openPdfTarget())
        return false;
    print(*m_printer);
    return closePdfTarget();
}

bool PrinterDevice::openPdfTarget()
{
    const QString path = m_printer->outputFileName();
    // An empty name means a real printer, which needs no file. A target already open is kept, so a
    // second call changes nothing.
    if (path.isEmpty() || m_pdfTarget)
        return true;
    const QString shown = QDir::toNativeSeparators(path);
    // The pages may hold the vault's passwords or the journal: they go into a file of the user's alone, never
    // through a link planted under the name nor into a file someone else owns.
    if (data::databaseInUseAt(path)) {
        tell(QStringLiteral("%1 is a database file in use now. The printout is never written over it: please choose "
                            "another name.")
                 .arg(shown));
        return false;
    }
    switch (platform::ReplacementFile::refusal(path)) {
    case platform::ReplacementFile::Refusal::None:
        break;
    case platform::ReplacementFile::Refusal::Link:
        tell(QStringLiteral("%1 is a link to another file. The printout is not written through it: please choose "
                            "another name.")
                 .arg(shown));
        return false;
    case platform::ReplacementFile::Refusal::OtherUser:
        tell(QStringLiteral("%1 belongs to another user. The printout is not written into it: please choose another "
                            "name.")
                 .arg(shown));
        return false;
    case platform::ReplacementFile::Refusal::NotAFile:
        tell(QStringLiteral("%1 is not a file. The printout cannot be written there: please choose another name.")
                 .arg(shown));
        return false;
    }
    auto target = std::make_unique<platform::ReplacementFile>(path);
    if (const int error = target->create(); error != 0) {
        tell(QStringLiteral("The printout cannot be written in %1:\n%2")
                 .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), systemError(error)));
        return false;
    }
    // The printer is changed only after the replacement file exists, so a refused or failed name
    // leaves it as it was. The wanted name is kept for closePdfTarget to put back.
    m_pdfName = path;
    m_printer->setOutputFileName(target->writePath());
    m_pdfTarget = std::move(target);
    return true;
}

namespace {

// Qt's PDF writer says nothing of a write that failed (a full disk): a file cut short lacks the trailer it ends with.
bool endsAsPdf(int fd)
{
    struct stat info
    {
    };
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size < 8)
        return false;
    char tail[64];
    // Only the last 64 bytes are read: from 936 in a file of 1000 bytes, from 0 in one of 40.
    const off_t from = std::max<off_t>(0, info.st_size - off_t(sizeof tail));
    const ssize_t n = ::pread(fd, tail, std::size_t(info.st_size - from), from);
    return n > 0 && QByteArray::fromRawData(tail, qsizetype(n)).contains("%%EOF");
}

} // namespace

bool PrinterDevice::closePdfTarget()
{
    if (!m_pdfTarget)
        return true;
    // Moving the target out first marks it as closed, so a further call returns true at once. The
    // replacement file itself lives until this method returns.
    const std::unique_ptr<platform::ReplacementFile> target = std::move(m_pdfTarget);
    // This must be read before the output name is set back, while the printer still stands as the
    // job left it.
    const bool written = m_printer->printerState() != QPrinter::Error && endsAsPdf(target->fd());
    m_printer->setOutputFileName(std::exchange(m_pdfName, QString()));
    const QString shown = QDir::toNativeSeparators(m_printer->outputFileName());
    if (!written) {
        tell(QStringLiteral("The printout could not be written to %1.").arg(shown));
        return false;
    }
    if (const int error = target->commit(); error != 0) {
        tell(QStringLiteral("The printout could not be saved as %1:\n%2").arg(shown, systemError(error)));
        return false;
    }
    return true;
}

void PrinterDevice::beginNextPage(QPainter& painter)
{
    // The painter stays active over the page change, so nothing has to be done to it here.
    Q_UNUSED(painter);
    m_printer->newPage();
}

bool printerInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

// Null when no choice was made, and also when the chosen device is not a PrinterDevice.
std::shared_ptr<PrinterDevice> printerOrPdfFile(const QString& jobTitle, const QString& pdfFileName)
{
    const std::optional<PrintChoice> choice = choosePrint({.title = jobTitle, .fileName = pdfFileName});
    if (!choice)
        return nullptr;
    return std::dynamic_pointer_cast<PrinterDevice>(choice->device);
}

bool PrinterPresent()
{
    if (!printerInstalled())
        return true;
    const std::unique_ptr<PrinterDevice> printer = PrinterDevice::systemPrinter(QString());
    return printer && printer->printableDots().width() != 0;
}

// A name that may be written is returned unchanged, even if a file is there already. Otherwise
// "report.pdf" becomes "report (2).pdf", then "report (3).pdf" and so on up to 999; if none of
// these is free the result is empty.
QString offeredPrintoutPath(const QString& path)
{
    if (platform::ReplacementFile::refusal(path) == platform::ReplacementFile::Refusal::None)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2; n < 1000; ++n) {
        const QString other =
            info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(info.completeBaseName()).arg(n).arg(suffix));
        // Free: nothing there at all, not even a link to nothing.
        struct stat st
        {
        };
        // Only ENOENT counts as free. Any other error, such as a folder that may not be searched,
        // passes over the name.
        if (::lstat(QFile::encodeName(other).constData(), &st) != 0 && errno == ENOENT)
            return other;
    }
    return {};
}

} // namespace printing
