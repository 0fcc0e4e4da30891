#pragma once

#include "print/PainterDevice.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace platform {
class ReplacementFile;
}

namespace printing {

// The system's printer, or a PDF file where no printer is installed. Measuring never starts a job; a job
// starts at the first drawing call and goes to the printer (or is written) at endDoc; drawing after that starts
// the next job on the same printer.
class PrinterDevice final : public PainterDevice
{
public:
    // The default printer (else the first installed one); null when none is installed.
    [[nodiscard]] static std::unique_ptr<PrinterDevice> systemPrinter(const QString& documentName);
    // A PDF file with the locale's default paper, for measuring and for output where no printer is installed.
    [[nodiscard]] static std::unique_ptr<PrinterDevice> pdfFile(const QString& path, const QString& documentName);
    // The printer as set up (by the print dialog).
    [[nodiscard]] static std::unique_ptr<PrinterDevice> fromPrinter(std::unique_ptr<QPrinter> printer);

    ~PrinterDevice() override;

    [[nodiscard]] double dotsPerInch() const override;
    [[nodiscard]] QSizeF printableDots() const override;
    [[nodiscard]] QSizeF paperTwips() const override;
    [[nodiscard]] Orientation orientation() const override;
    void setOrientation(Orientation orientation) override;
    void endDoc() override;

    // Prints by `print`, which draws on the printer itself (a text document's print); a PDF file is written as
    // every printout of the device is. False when nothing was printed; the user has been told why.
    bool printDirectly(const std::function<void(QPrinter&)>& print);

    // The printer itself, for those who set it up or print on it directly. Its holder may change its page at any
    // time, so from then on the device asks the printer at every measure.
    [[nodiscard]] QPrinter& printer() const
    {
        m_handedOut = true;
        m_layout.reset();
        return *m_printer;
    }

protected:
    [[nodiscard]] QPaintDevice* paintDevice() const override;
    [[nodiscard]] bool showsColourGlyphs() const override { return false; }
    bool beginDocument(QPainter& painter) override;
    void beginNextPage(QPainter& painter) override;
    void finishDocument(QPainter& painter) override;

private:
    explicit PrinterDevice(std::unique_ptr<QPrinter> printer);

    // What the printer's page gives the measures: asking the printer costs more than a report line.
    struct Layout
    {
        double dotsPerInch = 0;
        QSizeF printableDots;
        QSizeF paperTwips;
        Orientation orientation = Orientation::Portrait;
    };
    [[nodiscard]] Layout layout() const;

    // A PDF file is written into a new owner-only file beside its name, renamed over it at the end. False when that
    // file cannot be made or the name is refused (a link, another user's file); the user is told.
    bool openPdfTarget();
    // Puts the pages written in place, or drops them when the printer failed; false when they are not in place.
    bool closePdfTarget();

    std::unique_ptr<QPrinter> m_printer;
    // Kept from the last question while only this device changes the printer's page.
    mutable std::optional<Layout> m_layout;
    mutable bool m_handedOut = false;
    // While a PDF job runs: the new file and the name the user chose.
    std::unique_ptr<platform::ReplacementFile> m_pdfTarget;
    QString m_pdfName;
};

// Whether at least one printer is installed.
[[nodiscard]] bool printerInstalled();
// The printer or PDF file the user chooses for a document printed straight away (the print dialog, offering
// `pdfFileName` in the documents folder); null when the user cancels.
[[nodiscard]] std::shared_ptr<PrinterDevice> printerOrPdfFile(const QString& jobTitle, const QString& pdfFileName);
// Whether printing can be used: no printer is installed (pages then go to a PDF file), or the default one reports a
// page width.
[[nodiscard]] bool PrinterPresent();

// The name offered for a printout to a file: `path`, or, where something stands there that must not be replaced (a
// link, also one to nothing, another user's file, a folder, a pipe), the first free one of "NAME (2).pdf",
// "NAME (3).pdf" …: the print dialog may make the file it is offered, which through a link would be made where the
// link points.
[[nodiscard]] QString offeredPrintoutPath(const QString& path);

} // namespace printing
