#pragma once

#include "print/PrintDevice.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace printing {

// What mailing a printed document's page starts with.
struct PageMail
{
    QString to;
    QString from;
    QString subject;
};

// A finished print job as the facade hands it over: the script's bytes (as written to PRINT.TMP, or kept in
// memory), the texts of field items, the recording printer's sheet and the preview's caption.
struct PrintJob
{
    QByteArray script;
    QStringList fieldList{QString()};
    QSizeF paperTwips{11906, 16838}; // portrait
    QString previewTitle;
    // The report's name: the job's name at the printer and the title of a PDF; empty: the preview's caption.
    QString documentTitle;
    // The preview's mail and booklet buttons may be shown for this job (each also needs its own condition).
    bool mailAllowed = true;
    bool bookletAllowed = true;
    // The job's sheet is its own (an envelope), not the printer's: the printer the user chooses is given it.
    bool ownPaper = false;
    // The recipient, sender and subject of a document's own mail; without a mail server the preview hands the
    // recipient and subject to the desktop's mail program.
    std::optional<PageMail> mailPreset;
};

// Plays a print script to a surface. Every play reads the script from its first line with the surface set
// back to its defaults; setting lines on the pages passed over are applied (only their drawing is left out),
// so a page looks the same however it is reached.
class ScriptPlayer
{
public:
    explicit ScriptPlayer(QByteArray script, QStringList fieldList = {QString()});

    // 1 plus the number of "NEWPAGE" lines.
    [[nodiscard]] int pageCount() const { return m_pageCount; }

    // Draws page `page` (from 0) on the surface. Positions, sizes and font sizes are multiplied by `scale`
    // (the page box's width over the printer page's width), so the same script fills a smaller page box.
    void playPage(int page, PrinterObject& surface, double scale = 1.0);
    // Draws the pages `fromPage` to `toPage` (from 1) as one document and ends it. A `toPage` above the page
    // count or below `fromPage` means the last page; the corrected value is returned. A `fromPage` outside the
    // pages draws nothing.
    int playRange(int fromPage, int toPage, PrinterObject& surface);
    // Walks the whole script, applying font, scale and orientation lines, drawing nothing.
    void playSettingsOnly(PrinterObject& surface);

    // Page `page` (from 0) as an image of the whole sheet at `dpi`.
    [[nodiscard]] QImage pageImage(int page, QSizeF paperTwips, double dpi);
    // The pages `fromPage` to `toPage` (from 1) as images; no blank page trails them.
    [[nodiscard]] std::vector<QImage> pageImages(int fromPage, int toPage, QSizeF paperTwips, double dpi);

private:
    enum class Target { Screen, Printer, Settings };
    enum class Step { Go, PageEnd, DocEnd };

    void rewind(PrinterObject& surface);
    // Acts on one line; `draw` false applies settings only.
    Step act(QByteArrayView rawLine, PrinterObject& surface, Target target, bool draw);
    void drawText(QByteArrayView word, QByteArrayView line, PrinterObject& surface);
    void drawLine(QByteArrayView line, PrinterObject& surface);
    void drawPicture(QByteArrayView line, PrinterObject& surface, bool draw);
    [[nodiscard]] const QImage& picture(const QString& file);

    QByteArray m_script;
    QStringList m_fieldList;
    int m_pageCount = 1;
    double m_scale = 1.0;
    qsizetype m_pos = 0;
    std::map<QString, QImage> m_pictures;
};

} // namespace printing
