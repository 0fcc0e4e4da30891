/*
 * Draws a notes, journal or how-to entry as a report. Each print stops at once if the printer is
 * not ready; otherwise it starts a report, writes the headings, cuts the long text into pieces and
 * prints them line by line before ending the document. A vertical rule needs its lower end known,
 * so both prints carry a running top that moves on at a page break, and draw the last stretch
 * after the text.
 */
#include "books/BookPrints.h"

#include "common/TextHelpers.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/ReportKit.h"
#include "print/reports/Reports.h"

#include <algorithm>

namespace books {

namespace {

const QString kLeft = QStringLiteral("L");

// The page's vertical rules from `top` down to the current y.
using RuleDrawer = std::function<void(double top, double bottom)>;

// Prints the pieces one per line at x; before each line a page that is nearly full is closed, its rules drawn down
// to where the text stopped, and the rules start again at the top of the next page.
void printPieces(printing::ReportKit& kit, double x, const QStringList& pieces, double& top, const RuleDrawer& rules)
{
    printing::PrintFacade& f = kit.facade();
    for (const QString& piece : pieces) {
        // The check returns nothing, so a page break shows only as a changed page number. The y is
        // saved beforehand because afterwards it belongs to the new page.
        const int page = f.GetPrintPageNumber();
        const double before = f.GetPrintCurrentY();
        kit.CheckReportPageEnd();
        if (f.GetPrintPageNumber() != page) {
            rules(top, before);
            // The caller shares this variable and uses it for its final stretch of rules.
            top = std::trunc(f.GetPrintCurrentY());
        }
        printing::PrintCellLine(f, x, kLeft, piece, true);
    }
}

} // namespace

QStringList wrappedPieces(const QString& text, int width)
{
    QStringList out;
    const qsizetype length = text.size();
    // A width below 1 would leave pos standing still and the loop would never end.
    const qsizetype w = std::max(1, width);
    qsizetype pos = 0;
    while (pos < length) {
        const QStringView window = QStringView(text).mid(pos, w);
        QString piece;
        // A line break inside the window wins over wrapping. With width 4, "ab cd\r\nef" gives
        // "ab" (cut at the blank, pos 3), then "cd" (break found at 2, pos 7), then "ef".
        if (const qsizetype k = window.indexOf(u"\r\n"); k >= 0) {
            piece = text.mid(pos, k);
            pos += k + 2;
        } else if (length - pos > w) {
            const qsizetype blank = window.lastIndexOf(u' ');
            piece = text.mid(pos, blank >= 0 ? blank : w);
            // Steps over the blank it cut at, so the next piece does not begin with it; a cut
            // through a word skips nothing.
            pos += blank >= 0 ? blank + 1 : w;
        } else {
            piece = text.mid(pos);
            pos = length;
        }
        // Also drops the empty piece that arises when a line fills the width exactly and its CR LF
        // opens the next window.
        if (!vb::Trim(piece).isEmpty())
            out << piece;
    }
    return out;
}

void PrintNotesEntry(const printing::ReportEnv& env, const NotesEntryPrint& entry)
{
    if (!printing::printerReady(env))
        return;
    printing::WaitPointer wait;
    wait.show();
    printing::PrintFacade& f = printing::facadeOf(env);
    if (entry.journal) {
        // The journal's clear text must not reach a script file on disk nor leave by mail.
        f.RecordNextJobInMemory();
        f.HidePreviewMail();
    }
    printing::ReportKit kit(f, printing::pageOptionsOf(env, wait));
    const QString title = entry.caption + QStringLiteral(" - ") + kit.todayText();
    QString font = QStringLiteral("Arial");
    int size = 8;
    int scale = 1;
    int orientation = 2;
    kit.StartReport(font, size, scale, orientation);
    const auto w = static_cast<int>(f.GetPrintScaleWidth());
    // Columns start at 1, 15 and 30 percent of the page width: for a width of 15000 at 150, 2250
    // and 4500.
    const int x1 = printing::roundEven(w * 1.0 / 100);
    const int x2 = printing::roundEven(w * 15.0 / 100);
    const int x3 = printing::roundEven(w * 30.0 / 100);
    kit.SetReportFontSize(9);
    kit.SetReportBold(true);
    kit.cell(w / 2.0, QStringLiteral("C"), title, true);
    kit.down(20);
    kit.DrawReportRule();
    // Taken just below the title's rule, so the vertical rules run through the column headings
    // too.
    double top = std::trunc(kit.currentY());
    kit.down(20);
    kit.cell(x1, kLeft, QStringLiteral("DATE"), false);
    kit.cell(x2, kLeft, entry.journal ? QStringLiteral("NOTE") : QStringLiteral("NAME"), false);
    // The journal has no third column, but the blank cell is still needed to end the heading line.
    kit.cell(x3, kLeft, entry.journal ? QString() : QStringLiteral("NOTE"), true);
    kit.SetReportBold(false);
    kit.DrawReportRule();
    kit.down(0.5);

    const RuleDrawer rules = [&](double from, double to) {
        // Left edge, right edge and the divider 70 units before the second column: for a width of
        // 15000 at 0, 14990 and 2180.
        for (const double x : {0.0, double(w - 10), double(x2 - 70)})
            f.DrawPrintLine(x, from, QString(), x, to, 0);
        if (!entry.journal)
            f.DrawPrintLine(x3 - 70, from, QString(), x3 - 70, to, 0);
    };
    QString text = entry.text;
    // Every break is first reduced to "\n", then widened to CR LF, the only break wrappedPieces
    // knows. Without the first step a CR LF would turn into CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    const QStringList pieces = wrappedPieces(text, 130);
    kit.cell(x1, kLeft, entry.date, false);
    if (entry.journal) {
        // The date cell leaves its line open. The first piece normally ends it; with no pieces an
        // empty cell has to.
        if (pieces.isEmpty())
            kit.cell(x2, kLeft, QString(), true);
        printPieces(kit, x2, pieces, top, rules);
    } else {
        kit.cell(x2, kLeft, entry.name, false);
        if (pieces.isEmpty())
            kit.cell(x3, kLeft, QString(), true);
        printPieces(kit, x3, pieces, top, rules);
    }
    kit.down(20);
    // Fixed before the closing rules and the page number move the y further down.
    const double bottom = std::trunc(kit.currentY());
    kit.DrawReportRule();
    kit.down(20);
    kit.CheckReportPageEnd();
    kit.SetReportBold(true);
    kit.DrawReportRule();
    kit.PrintPageNumber();
    kit.DrawReportRule();
    rules(top, bottom);
    f.PrintEndDoc();
}

void PrintHowTo(const printing::ReportEnv& env, const HowToPrint& entry)
{
    if (!printing::printerReady(env))
        return;
    printing::WaitPointer wait;
    wait.show();
    printing::PrintFacade& f = printing::facadeOf(env);
    printing::ReportKit kit(f, printing::pageOptionsOf(env, wait));
    QString font = QStringLiteral("Arial");
    int size = 8;
    int scale = 1;
    int orientation = 2;
    kit.StartReport(font, size, scale, orientation);
    const auto w = static_cast<int>(f.GetPrintScaleWidth());
    f.SetPrintFontSize(8);
    kit.SetReportBold(true);
    kit.cell(w / 2.0, QStringLiteral("C"), QStringLiteral("HOW TO"), true);
    kit.down(20);
    kit.DrawReportRule();
    double top = std::trunc(kit.currentY());
    kit.down(20);
    f.SetPrintFontSize(7);
    kit.SetReportBold(false);
    kit.DrawReportRule();
    kit.down(0.5);
    // Switches bold off again, so the text under the heading prints plain.
    const auto heading = [&](const QString& text) {
        kit.SetReportBold(true);
        kit.cell(100, kLeft, text, true);
        kit.SetReportBold(false);
    };
    heading(QStringLiteral("SUBJECT"));
    kit.cell(100, kLeft, entry.subject, true);
    heading(QStringLiteral("HOW TO"));
    kit.cell(100, kLeft, entry.howTo, true);
    heading(QStringLiteral("SOLUTION"));
    // This page has no columns, so only the two outer edges are drawn.
    const RuleDrawer sides = [&](double from, double to) {
        f.DrawPrintLine(0, from, QString(), 0, to, 0);
        f.DrawPrintLine(w - 10, from, QString(), w - 10, to, 0);
    };
    // With the line breaks blanked out, wrappedPieces cuts only at blanks or at the full 80
    // characters.
    const QString solution = vb::Trim(common::BlankOutChars(entry.solution, QStringLiteral("\r\n")));
    printPieces(kit, 100, wrappedPieces(solution, 80), top, sides);
    kit.down(20);
    const double bottom = std::trunc(kit.currentY());
    kit.DrawReportRule();
    kit.down(20);
    kit.DrawReportRule();
    kit.down(0.5);
    kit.CheckReportPageEnd();
    kit.SetReportBold(true);
    kit.DrawReportRule();
    kit.PrintPageNumber();
    sides(top, bottom);
    f.PrintEndDoc();
}

} // namespace books
