/*
 * Plays the pages of one print job's script onto an image for the screen or for mail, or onto the
 * device the user chose. Printing first goes through ask(), which gives no value on cancel, and
 * then plays pages into that device. The current page counts from 0, while print ranges count from
 * 1. Printing changes the range but not the page on screen.
 */
#include "print/PreviewSession.h"

#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"

#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace printing {

int movedPage(int move, int currentPage, int pageCount, const QString& typed)
{
    // A job without pages counts as one page, so `last` is at least 0.
    const int last = std::max(pageCount, 1) - 1;
    switch (static_cast<PageMove>(move)) {
    case PageMove::First:
        return 0;
    case PageMove::Previous:
        return std::max(currentPage - 1, 0);
    case PageMove::Next:
        return std::min(currentPage + 1, last);
    case PageMove::Last:
        return last;
    case PageMove::Typed: {
        // Half to even, as the runtime rounds; clamped before it becomes a whole number.
        const double wanted = std::nearbyint(vb::Val(typed) - 1);
        // "2.5" gives 1.5, which rounds to 2, and so does "3.5" by way of 2.5. The negated test
        // also catches a value that is not a number.
        if (!(wanted > 0))
            return 0;
        return wanted >= last ? last : static_cast<int>(wanted);
    }
    }
    return std::clamp(currentPage, 0, last);
}

// A fresh range of 1 to 0 opens as 1 to 5 for five pages; 3 to 9 becomes 3 to 5.
PageRange rangeForDialog(PageRange range, int pageCount)
{
    if (range.to > pageCount || range.to < range.from)
        range.to = pageCount;
    return range;
}

// The player is built from m_job, not from the moved-from parameter, so m_job must stay declared
// before m_player.
PreviewSession::PreviewSession(PrintJob job, PrintChooser chooser)
    : m_job(std::move(job)), m_player(m_job.script, m_job.fieldList), m_chooser(std::move(chooser))
{
}

void PreviewSession::move(int move, const QString& typed)
{
    m_current = movedPage(move, m_current, pageCount(), typed);
}

// The picture belongs to the reused box, so count on the reference only until the next call. A box
// 6120 twips wide for a sheet of 12240 gives scale 0.5, and 48 dpi on a 96 dpi screen.
const QImage& PreviewSession::drawPage(double boxWidthTwips, double screenDpi)
{
    const double sheetWidth = std::max(1.0, std::floor(m_job.paperTwips.width()));
    m_scale = boxWidthTwips / sheetWidth;
    // The box is the sheet at the screen's resolution times the preview scale, so the script plays unscaled.
    const double dpi = std::max(1.0, screenDpi * m_scale);
    const Orientation shape = landscape() ? Orientation::Landscape : Orientation::Portrait;
    if (!m_box || m_boxDpi != dpi || m_box->orientation() != shape) {
        m_box = std::make_unique<ImageDevice>(m_job.paperTwips, dpi, shape);
        m_boxDpi = dpi;
    }
    PrinterObject surface(*m_box);
    m_player.playPage(m_current, surface, 1.0);
    m_pageLandscape = surface.orientation() == static_cast<int>(Orientation::Landscape);
    return m_box->pages().front();
}

// Plays on a device of its own, so the preview's box, scale and orientation stay as they are.
QImage PreviewSession::pagePicture(double dpi)
{
    ImageDevice device(m_job.paperTwips, dpi, landscape() ? Orientation::Landscape : Orientation::Portrait);
    PrinterObject surface(device);
    m_player.playPage(m_current, surface, 1.0);
    return device.pages().front();
}

std::optional<PrintChoice> PreviewSession::ask(bool offerRange)
{
    const QString title = jobDocumentTitle(m_job);
    PrintRequest request{.title = title,
                         .fileName = documentFileName(title, QStringLiteral(".pdf"), QStringLiteral("Print"))};
    if (offerRange) {
        const PageRange offered = rangeForDialog(m_range, pageCount());
        request.pageCount = pageCount();
        request.fromPage = offered.from;
        request.toPage = offered.to;
    }
    std::optional<PrintChoice> choice = m_chooser ? m_chooser(request) : choosePrint(request);
    // Callers use the device unchecked, so a choice without one counts as cancelled.
    if (choice && !choice->device)
        return std::nullopt;
    if (choice && choice->printer && m_job.ownPaper) {
        // What is printed is the sheet the preview shows.
        const QSizeF points = m_job.paperTwips / 20.0;
        // The page size is given upright and the turn separately: a sheet of 15840 by 12240 twips
        // becomes 612 by 792 points, in landscape.
        choice->printer->setPageSize(
            QPageSize(QSizeF(std::min(points.width(), points.height()), std::max(points.width(), points.height())),
                      QPageSize::Point, QString(), QPageSize::FuzzyMatch));
        choice->device->setOrientation(landscape() ? Orientation::Landscape : Orientation::Portrait);
    }
    return choice;
}

void PreviewSession::printRange()
{
    const std::optional<PrintChoice> choice = ask(true);
    if (!choice)
        return;
    m_range = {choice->fromPage, choice->toPage};
    JoinedDevice joined(*choice->device);
    PrinterObject surface(joined);
    // Each copy plays up to the page chosen, not the corrected one. Two copies of pages 1 to 3
    // come out as 1, 2, 3, 1, 2, 3.
    for (int copy = 0; copy < std::max(1, choice->copies); ++copy)
        m_range.to = m_player.playRange(m_range.from, choice->toPage, surface);
    joined.finish();
}

void PreviewSession::printSingle(int page, PrinterObject& surface)
{
    m_range = {page, page};
    m_range.to = m_player.playRange(page, page, surface);
}

void PreviewSession::printBooklet()
{
    const std::optional<PrintChoice> choice = ask(false);
    if (!choice)
        return;
    const int copies = std::max(1, choice->copies);
    if (choice->toFile) {
        // One file: the odd pages, then the even ones, with nobody to turn the paper in between.
        JoinedDevice joined(*choice->device);
        PrinterObject surface(joined);
        // Two copies of five pages come out as 1, 3, 5, 2, 4 and then the same again.
        for (int copy = 0; copy < copies; ++copy) {
            for (const bool odd : {true, false}) {
                for (int page = 1; page <= pageCount(); ++page) {
                    if (IsOddNumber(page) == odd)
                        printSingle(page, surface);
                }
            }
        }
        joined.finish();
        return;
    }
    // Each page is a job of its own on the printer the user chose once.
    PrinterObject surface(*choice->device);
    // Copies of a page follow one another here: 1, 1, 3, 3 for two copies. A page of the other
    // side gets none.
    const auto printSide = [&](bool odd) {
        for (int page = 1; page <= pageCount(); ++page) {
            for (int copy = 0; copy < copies && IsOddNumber(page) == odd; ++copy)
                printSingle(page, surface);
        }
    };
    printSide(true);
    const dialogs::Answer answer = dialogs::message(
        QStringLiteral("Take out your Odd Printouts and re-align them in your Printer so the Even pages can be "
                       "printed!"),
        dialogs::Buttons::YesNo | dialogs::Icon::Critical, QStringLiteral("Booklet Printing"));
    // The odd pages are already sent by now; any answer but Yes leaves out only the even ones.
    if (answer != dialogs::Answer::Yes)
        return;
    printSide(false);
}

} // namespace printing
