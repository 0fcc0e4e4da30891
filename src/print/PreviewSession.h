#pragma once

#include "print/ImageDevice.h"
#include "print/PrintChoice.h"
#include "print/ScriptPlayer.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace printing {

// Page moves of the preview, by their classic numbers; any other number redraws the current page.
enum class PageMove { First = 0, Previous = 1, Next = 2, Last = 3, Typed = 4 };

// The page (from 0) a move leads to, always within the job's pages. A typed page number is read as its
// leading number (no number reads as 0) and counted from 1.
[[nodiscard]] int movedPage(int move, int currentPage, int pageCount, const QString& typed = {});

// The pages (from 1) the next print sends.
struct PageRange
{
    int from = 1;
    int to = 0;

    bool operator==(const PageRange&) const = default;
};

// The range the page-range dialog opens with: a last page beyond the job or before the first means the
// job's last page.
[[nodiscard]] PageRange rangeForDialog(PageRange range, int pageCount);

// One shown print job: the page on screen, the range to print, and printing of ranges and booklets. Every
// page shown or printed is played from the script's first line.
class PreviewSession
{
public:
    // `chooser`: asks where each print goes; empty: the installed print dialog (`choosePrint`).
    explicit PreviewSession(PrintJob job, PrintChooser chooser = {});

    [[nodiscard]] const PrintJob& job() const { return m_job; }
    [[nodiscard]] int pageCount() const { return m_player.pageCount(); }
    [[nodiscard]] int currentPage() const { return m_current; }
    [[nodiscard]] PageRange range() const { return m_range; }
    void setRange(PageRange range) { m_range = range; }
    // True when the sheet of the job is wider than tall.
    [[nodiscard]] bool landscape() const { return m_job.paperTwips.width() > m_job.paperTwips.height(); }

    // Moves to another page; the caller redraws.
    void move(int move, const QString& typed = {});
    // The current page on a page box `boxWidthTwips` wide at `screenDpi`; the box is reused from page to page.
    // `PreviewScale` is the box's width over the sheet's width.
    [[nodiscard]] const QImage& drawPage(double boxWidthTwips, double screenDpi);
    [[nodiscard]] double previewScale() const { return m_scale; }
    // Whether the last page drawn ended in landscape orientation.
    [[nodiscard]] bool pageLandscape() const { return m_pageLandscape; }
    // The current page as a picture of the whole sheet at `dpi`, for mailing.
    [[nodiscard]] QImage pagePicture(double dpi);

    // Asks where the range goes (the print dialog, offering the range) and prints it there, in as many copies
    // as asked; the range becomes the one chosen, its last page corrected. Cancel prints nothing.
    void printRange();
    // Asks once where the booklet goes. On a printer, each odd page as a job of its own, then the question
    // whether to go on, then each even page; into a file, one document of the odd pages then the even ones.
    // Cancel prints nothing. The range keeps the last page printed.
    void printBooklet();

private:
    [[nodiscard]] std::optional<PrintChoice> ask(bool offerRange);
    void printSingle(int page, PrinterObject& surface);

    PrintJob m_job;
    ScriptPlayer m_player;
    PrintChooser m_chooser;
    PageRange m_range;
    int m_current = 0;
    double m_scale = 1.0;
    bool m_pageLandscape = false;
    std::unique_ptr<ImageDevice> m_box;
    double m_boxDpi = 0;
};

} // namespace printing
