#include "print/PrinterDevice.h"

#include "print/PrintChoice.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printing {

namespace {

constexpr double kTwipsPerPoint = 20.0;

} // namespace

PrinterDevice::PrinterDevice(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

PrinterDevice::~PrinterDevice()
{
    endDoc();
}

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
    if (m_layout)
        return *m_layout;
    const QPageLayout page = m_printer->pageLayout();
    const int resolution = m_printer->resolution();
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
    m_layout.reset();
    metricsChanged();
}

QPaintDevice* PrinterDevice::paintDevice() const
{
    return m_printer.get();
}

bool PrinterDevice::beginDocument(QPainter& painter)
{
    if (const QString path = m_printer->outputFileName(); !path.isEmpty()) {
        // The pages may hold the vault or the journal: the file is its owner's alone, like the databases. The
        // printer empties and writes the file it finds, keeping its mode.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            (void)::fchmod(fd, S_IRUSR | S_IWUSR);
            ::close(fd);
        }
    }
    return painter.begin(m_printer.get());
}

void PrinterDevice::beginNextPage(QPainter& painter)
{
    Q_UNUSED(painter);
    m_printer->newPage();
}

bool printerInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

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

} // namespace printing
