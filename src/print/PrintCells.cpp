/*
 * Turns report values into text calls on a PrintFacade, one cell at a time. The date, currency and
 * money variants format their value and then go through PrintCell, which sets the x position and
 * picks the facade call from the alignment letter. PrintWrappedCell cuts a long text into pieces
 * and sends them through PrintCellLine. FitCellText measures without printing, and PrinterIsReady
 * asks a probe whether there is a printer to print on.
 */
#include "print/PrintCells.h"

#include "common/DateHelpers.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "print/PrintFacade.h"
#include "print/PrinterDevice.h"

namespace printing {

namespace {

// Keeps null apart from an empty text, because the facade treats them differently: PrintTextRight
// returns at once on nullopt, while the left and centred calls take it as an empty text.
std::optional<QString> cellText(const QVariant& text)
{
    if (text.isNull())
        return std::nullopt;
    return text.toString();
}

} // namespace

void PrintCell(PrintFacade& facade, double x, const QString& align, const QVariant& text, bool newLine)
{
    facade.SetPrintCurrentX(x);
    if (align == QLatin1String("C"))
        facade.PrintTextCentred(cellText(text));
    else if (align == QLatin1String("L"))
        facade.PrintTextLeft(cellText(text));
    else if (align == QLatin1String("R"))
        facade.PrintTextRight(cellText(text));
    // The pair writes no text line; it moves the facade to x 0 one line down, and may start a new
    // page.
    if (newLine)
        facade.PrintTextLeft(QStringLiteral("\r\n"));
}

QString FitCellText(const PrintFacade& facade, const QString& text, double width)
{
    if (facade.GetPrintTextWidth(text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    // The longest head that fits with the ellipsis: the widths grow with the head's length.
    qsizetype fits = 0;
    // Search bounds: a head of `fits` characters is known to fit (or is empty), one of `over` is
    // too long. With 10 characters of which 6 fit, the bounds go 0/10, 5/10, 5/7, 6/7 and stop at
    // 6. If nothing fits, the ellipsis is returned alone.
    qsizetype over = text.size();
    while (over - fits > 1) {
        const qsizetype mid = (fits + over) / 2;
        if (facade.GetPrintTextWidth(text.left(mid) + ellipsis) <= width)
            fits = mid;
        else
            over = mid;
    }
    if (fits > 0 && text.at(fits - 1).isHighSurrogate())
        --fits; // never half a character
    while (fits > 0 && text.at(fits - 1).isSpace())
        --fits;
    return text.left(fits) + ellipsis;
}

void PrintCellLine(PrintFacade& facade, double x, const QString& align, const QVariant& text, bool newLine)
{
    PrintCell(facade, x, align, text, newLine);
}

void PrintDateCell(PrintFacade& facade, double x, const QString& align, const QString& dateText, bool newLine)
{
    // A text that is no date prints as it stands.
    PrintCell(facade, x, align, common::FormatDateText(dateText, false).value_or(dateText), newLine);
}

void PrintCurrencyCell(PrintFacade& facade, double x, const QString& align, double amount, bool newLine)
{
    PrintCell(facade, x, align, vb::Format(amount, u"Currency"), newLine);
}

void PrintMoneyCell(PrintFacade& facade, double x, const QString& align, double amount, bool newLine)
{
    PrintCell(facade, x, align, vb::Format(amount, u"$#,##0.00;($#,##0.00)"), newLine);
}

void PrintWrappedCell(PrintFacade& facade, const QString& align, double x, int width, const QVariant& value)
{
    if (value.isNull())
        return;
    const QString text = value.toString();
    const qsizetype length = text.size();
    // A width below one character could never move on.
    const qsizetype w = std::max(1, width);
    const QString crLf = QStringLiteral("\r\n");
    qsizetype pos = 0;
    while (pos < length) {
        const QString window = text.mid(pos, w);
        QString piece;
        const qsizetype k = window.indexOf(crLf);
        if (k >= 0) {
            piece = text.mid(pos, k);
            pos += k + 2;
        } else if (length - pos > w) {
            // Breaks at the window's last blank, which is dropped: "ab cd ef" at width 5 gives
            // "ab", then "cd ef". A blank at index 0 gives an empty piece but still moves pos on
            // by one.
            const qsizetype blank = window.lastIndexOf(QLatin1Char(' '));
            if (blank >= 0) {
                piece = text.mid(pos, blank);
                pos += blank + 1;
            } else {
                // A word longer than the cell is cut at the cell's width.
                piece = window;
                pos += w;
            }
        } else {
            piece = text.mid(pos);
            pos = length;
        }
        if (!vb::Trim(piece).isEmpty())
            PrintCellLine(facade, x, align, piece, true);
    }
}

PrinterProbe systemPrinterProbe()
{
    return {.installed = [] { return printerInstalled(); },
            .pageWidth =
                [] {
                    const std::unique_ptr<PrinterDevice> printer = PrinterDevice::systemPrinter(QString());
                    return printer ? printer->printableDots().width() : 0.0;
                }};
}

bool PrinterIsReady(const PrinterProbe& probe)
{
    // Asked first, so a system without a printer gives false with no dialog and no width query.
    if (!probe.installed())
        return false;
    if (probe.pageWidth() == 0) {
        dialogs::message(QStringLiteral("There is an error communicating with the Printer"), dialogs::Buttons::OK);
        return false;
    }
    return true;
}

} // namespace printing
