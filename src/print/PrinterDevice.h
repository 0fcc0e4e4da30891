#pragma once

#include "print/PainterDevice.h"

#include <QString>
#include <memory>

class QPrinter;

namespace printing {

// The system's printer, or a PDF file where no printer is installed. Measuring never starts a job; a job
// starts at the first drawing call and goes to the printer (or is written) at endDoc. One device is one job.
class PrinterDevice final : public PainterDevice
{
public:
    // The default printer (else the first installed one); null when none is installed.
    [[nodiscard]] static std::unique_ptr<PrinterDevice> systemPrinter(const QString& documentName);
    // A PDF file with the locale's default paper, for measuring and for output where no printer is installed.
    [[nodiscard]] static std::unique_ptr<PrinterDevice> pdfFile(const QString& path, const QString& documentName);

    ~PrinterDevice() override;

    [[nodiscard]] double dotsPerInch() const override;
    [[nodiscard]] QSizeF printableDots() const override;
    [[nodiscard]] QSizeF paperTwips() const override;
    [[nodiscard]] Orientation orientation() const override;
    void setOrientation(Orientation orientation) override;

    [[nodiscard]] QPrinter& printer() const { return *m_printer; }

protected:
    [[nodiscard]] QPaintDevice* paintDevice() const override;
    bool beginDocument(QPainter& painter) override;
    void beginNextPage(QPainter& painter) override;

private:
    explicit PrinterDevice(std::unique_ptr<QPrinter> printer);

    std::unique_ptr<QPrinter> m_printer;
};

// Whether at least one printer is installed.
[[nodiscard]] bool printerInstalled();
// The system printer when one is installed, else a PDF file the user names (offered as `pdfFileName`); null when
// the user cancels.
[[nodiscard]] std::unique_ptr<PrinterDevice> printerOrPdfFile(const QString& jobTitle, const QString& pdfFileName);
// Whether printing can be used: no printer is installed (pages then go to a PDF file), or the default one reports a
// page width.
[[nodiscard]] bool PrinterPresent();

} // namespace printing
