#pragma once

#include "print/PrintDevice.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace printing {

// What the print dialog is asked for one job.
struct PrintRequest
{
    // The document's name: the job's name at the printer and the title of a PDF file.
    QString title;
    // The PDF file offered, without folder; it is offered in the user's documents folder.
    QString fileName;
    // Pages of the job; 0 offers no page range.
    int pageCount = 0;
    // The range offered (from 1; `toPage` 0 or beyond the job: to the last page).
    int fromPage = 1;
    int toPage = 0;
};

// Where the user sent the job.
struct PrintChoice
{
    std::shared_ptr<PrintDevice> device;
    // The printer behind `device`; null for a device that is no printer.
    QPrinter* printer = nullptr;
    // A file (one document for the whole job), not a printer.
    bool toFile = false;
    // The pages chosen (from 1; `toPage` 0: to the last page).
    int fromPage = 1;
    int toPage = 0;
    // How often the program itself plays the pages; copies a printer makes on its own are not counted here.
    int copies = 1;
};

// Asks where a job goes; nothing when the user cancels.
using PrintChooser = std::function<std::optional<PrintChoice>(const PrintRequest&)>;

// Asks through the installed chooser: the desktop's print dialog in the programs. Where none is installed,
// the system printer, or a PDF file the user names where no printer is installed.
[[nodiscard]] std::optional<PrintChoice> choosePrint(const PrintRequest& request);
// Installs the chooser (empty: the fallback above); returns the one it replaces.
PrintChooser setPrintChooser(PrintChooser chooser);

// A file name made of a document's name: characters a file name may not hold become "_"; `fallback` when
// nothing is left.
[[nodiscard]] QString documentFileName(const QString& title, const QString& suffix, const QString& fallback);

// A device that carries several plays into one document: each play's end becomes one page break before the
// next play's first drawing, and the document ends at `finish` (or when the device goes).
class JoinedDevice final : public PrintDevice
{
public:
    explicit JoinedDevice(PrintDevice& inner) : m_inner(inner) {}
    ~JoinedDevice() override { finish(); }
    JoinedDevice(const JoinedDevice&) = delete;
    JoinedDevice& operator=(const JoinedDevice&) = delete;

    [[nodiscard]] double dotsPerInch() const override { return m_inner.dotsPerInch(); }
    [[nodiscard]] QSizeF printableDots() const override { return m_inner.printableDots(); }
    [[nodiscard]] QSizeF paperTwips() const override { return m_inner.paperTwips(); }
    [[nodiscard]] Orientation orientation() const override { return m_inner.orientation(); }
    void setOrientation(Orientation orientation) override { m_inner.setOrientation(orientation); }
    [[nodiscard]] QSizeF textDots(const QString& text, const FontSpec& font) const override
    {
        return m_inner.textDots(text, font);
    }
    void drawText(QPointF topLeft, const QString& text, const FontSpec& font, QColor colour) override;
    void drawLine(QPointF from, QPointF to, const PenSpec& pen) override;
    void drawBox(const QRectF& box, const PenSpec& pen) override;
    void fillBox(const QRectF& box, QColor colour) override;
    void drawPicture(const QRectF& target, const QImage& picture) override;
    void newPage() override { ++m_pendingPages; }
    // A play ended: its trailing page breaks go, and the next drawing starts one new page.
    void endDoc() override { m_pendingPages = m_drew ? 1 : 0; }
    void finish();

private:
    PrintDevice& inner();

    PrintDevice& m_inner;
    int m_pendingPages = 0;
    bool m_drew = false;
    bool m_finished = false;
};

} // namespace printing
