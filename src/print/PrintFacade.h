#pragma once

#include "print/PrintDevice.h"
#include "print/PrintScript.h"
#include "print/ScriptPlayer.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace printing {

// What a finished job is handed to: the preview shows a "SCREEN" job and returns when it closes; "PRINTER"
// and "EMAIL" jobs go their own way. The script is deleted when the handler returns.
using JobHandler = std::function<void(const PrintJob& job, const QString& target)>;

struct FacadeOptions
{
    // The moment written into the script's header; empty: the clock.
    std::function<QDateTime()> clock{};
    // Date pattern of the header; empty: the program's ShortDateFormat.
    QString shortDateFormat{};
    // Program title of the header; empty: the application's display name.
    QString programTitle{};
    // Folder of PRINT.TMP; empty: the private print folder of this user.
    QString scriptFolder{};
};

// The printer facade: the vocabulary of a printer for every report. Requests act on the measuring printer
// (position, font, scale, page size) but draw nothing; each drawing or setting request is appended as one line
// to the print script. PrintEndDoc hands the finished script to the job handler.
class PrintFacade
{
public:
    explicit PrintFacade(PrintDevice& printer, FacadeOptions options = {});
    ~PrintFacade();
    PrintFacade(const PrintFacade&) = delete;
    PrintFacade& operator=(const PrintFacade&) = delete;

    void setJobHandler(JobHandler handler) { m_handler = std::move(handler); }
    // The next job is recorded in memory only and never reaches a disk: for printouts of clear-text secrets.
    void RecordNextJobInMemory() { m_nextInMemory = true; }

    // --- Recording: each opens a job when none is open ---
    void OpenPrintScript();
    void SetPrintFontName(const QString& name);
    void SetPrintFontSize(double size);
    void SetPrintFontBold(bool bold);
    void SetPrintForeColor(qint64 colour);
    void SetPrintOrientation(int orientation);
    void SetPrintScaleMode(int mode);
    void SetPrintScaleWidth(double width);
    // No value stands for Null.
    void PrintTextLeft(const std::optional<QString>& text = std::nullopt);
    void PrintTextCentred(const std::optional<QString>& text);
    void PrintTextRight(const std::optional<QString>& text);
    // `step` is "" or "STEP" in any case; the box "" (a line), "B" or "BF".
    void DrawPrintLine(double x1, double y1, const QString& step, double x2, double y2,
                       std::optional<double> colour = std::nullopt, const QString& box = {});
    void DrawPrintPicture(const QString& file, double x, double y, const PictureExtras& extras = {});
    void PrintNewPage();
    // Ends the job and hands it over; false when the script could not be written.
    bool PrintEndDoc();

    // --- The printer, without a line ---
    void SetPrintCurrentX(double x)
    {
        m_unmeasured.reset();
        m_printer.currentX = x;
    }
    void SetPrintCurrentY(double y) { m_printer.currentY = y; }
    [[nodiscard]] double GetPrintCurrentX() const
    {
        return static_cast<float>(m_unmeasured ? m_printer.currentX + m_printer.textWidth(*m_unmeasured)
                                               : m_printer.currentX);
    }
    [[nodiscard]] double GetPrintCurrentY() const { return static_cast<float>(m_printer.currentY); }
    [[nodiscard]] double GetPrintTextWidth(const QString& text) const { return m_printer.textWidth(text); }
    [[nodiscard]] double GetPrintTextHeight(const QString& text) const { return m_printer.textHeight(text); }
    [[nodiscard]] double GetPrintScaleWidth() const { return m_printer.scaleWidth(); }
    [[nodiscard]] double GetPrintScaleHeight() const { return m_printer.scaleHeight(); }
    [[nodiscard]] int GetPrintScaleMode() const { return m_printer.scaleMode(); }
    [[nodiscard]] int GetPrintOrientation() const { return m_printer.orientation(); }
    [[nodiscard]] qint64 GetPrintForeColor() const;
    [[nodiscard]] int GetPrintPageNumber() const { return m_pageNumber; }
    void SetPrintTarget(const QString& target) { m_target = target; }
    // "PRINTER" while none was set.
    [[nodiscard]] QString GetPrintTarget() const;
    void SetPreviewTitle(const QString& title) { m_previewTitle = title; }
    // The open job's name (`PrintJob::documentTitle`); the first name given in a job holds. A job that gives none
    // is named after its first centred text.
    void SetDocumentTitle(const QString& title)
    {
        if (m_documentTitle.isEmpty())
            m_documentTitle = title.simplified();
    }
    // The preview of the next finished job without its mail button (`cmdEmail`), or with its booklet button
    // (`cmdBook`) shown or hidden; both return to the window's design after that job.
    void HidePreviewMail() { m_previewMail = false; }
    void SetPreviewBooklet(bool visible) { m_previewBooklet = visible; }
    // The job's sheet, as turned, in twips, in place of the printer's: the preview shows it and the printer
    // the user chooses is given it.
    void SetPrintPaper(QSizeF paperTwips) { m_paper = paperTwips; }
    // The next finished job's mail preset (`PrintJob::mailPreset`).
    void SetPreviewMailPreset(PageMail preset) { m_mailPreset = std::move(preset); }

    // Writes the lines held back to the open job's script file; the file is complete after PrintEndDoc.
    void flushPending();
    // The script's path while a job on disk is open or being played; empty otherwise.
    [[nodiscard]] QString ScriptPath() const { return m_scriptPath; }
    [[nodiscard]] bool jobOpen() const { return m_open; }
    [[nodiscard]] double PictureWidth() const { return m_pictureWidth; }
    [[nodiscard]] double PictureHeight() const { return m_pictureHeight; }
    [[nodiscard]] PrinterObject& printer()
    {
        settleX();
        return m_printer;
    }

private:
    void ensureOpen();
    // A line is appended to the open job's script between these two (startLine gives null when the job failed),
    // so a long report builds no text per line.
    [[nodiscard]] QByteArray* startLine();
    void endLine();
    void writeLine(QByteArrayView line);
    void writeTextPieces(QByteArrayView word, const QString& text);
    void applyPageOverflow();
    void closeJob();
    // Adds the width of the last text printed to the position; until then it waits, as most reports place the
    // next cell themselves and never need it. Anything that reads the position or changes what a width measures
    // settles it first.
    void settleX();

    PrinterObject m_printer;
    std::optional<QString> m_unmeasured;
    FacadeOptions m_options;
    JobHandler m_handler;
    QString m_target;
    QString m_previewTitle;
    QString m_documentTitle;
    // The job's first centred text, its heading: the name of a job that gives none.
    QString m_firstHeading;
    bool m_previewMail = true;
    bool m_previewBooklet = true;
    std::optional<PageMail> m_mailPreset;
    std::optional<QSizeF> m_paper;
    QString m_scriptPath;
    std::unique_ptr<QFile> m_file;
    // The whole script of the open job; of a job on disk, the bytes from `m_written` on are not yet in its file.
    QByteArray m_memory;
    qsizetype m_written = 0;
    bool m_open = false;
    bool m_inMemory = false;
    bool m_nextInMemory = false;
    bool m_failed = false;
    int m_pageNumber = 1;
    double m_pictureWidth = 0;
    double m_pictureHeight = 0;
};

// This user's private folder for print scripts (owner-only, 0700), made when missing; empty when it cannot be
// made safely (it exists but belongs to someone else or is not a folder).
[[nodiscard]] QString privateScriptFolder();

// Where "SCREEN" jobs of a facade without its own handler go: the program installs its preview window here at
// start-up, without making the facade (and asking for a printer) before the first print.
void setScreenJobHandler(JobHandler handler);

// The program's facade, made at the first print over the system printer (a PDF page where none is installed).
[[nodiscard]] PrintFacade& printFacade();

// The name a job goes under at the printer and in a PDF: the report's name, else the preview's caption, else
// the program's name.
[[nodiscard]] QString jobDocumentTitle(const PrintJob& job);

// Sends pages of a job where the user chooses in the print dialog (shown once, the range offered), as one job.
// Returns false when nothing was sent (the user cancelled). `fromPage` and `toPage` become the range chosen,
// `toPage` corrected as the player does.
bool printJobPages(const PrintJob& job, int& fromPage, int& toPage);

} // namespace printing
