#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace printing {

class PrintFacade;

// Report cells as printer-facade calls. The alignment letter: "L" the text starts at x, "C" it is centred on x,
// "R" it ends at x; any other text (letter case counts) prints nothing. With `newLine` a line break follows,
// even when nothing was printed.
void PrintCell(PrintFacade& facade, double x, const QString& align, const QVariant& text, bool newLine);
void PrintCellLine(PrintFacade& facade, double x, const QString& align, const QVariant& text, bool newLine);
// The date text in the short date format; an empty text prints as empty.
void PrintDateCell(PrintFacade& facade, double x, const QString& align, const QString& dateText, bool newLine);
// The amount in the locale's currency format.
void PrintCurrencyCell(PrintFacade& facade, double x, const QString& align, double amount, bool newLine);
// "$#,##0.00;($#,##0.00)" with the locale's grouping and decimal symbols.
void PrintMoneyCell(PrintFacade& facade, double x, const QString& align, double amount, bool newLine);
// The text in pieces of at most `width` characters, one per line, each at x with the alignment; breaks at
// CR LF pairs and at the last blank of a piece, and a word longer than the width is cut at the width.
// Empty pieces print nothing and take no line.
void PrintWrappedCell(PrintFacade& facade, const QString& align, double x, int width, const QVariant& text);
// Space kept between a cell's text and the next column, in twips.
inline constexpr double kCellGap = 100;
// The text as it stands when it fits `width` twips in the current font; else cut and ended with "…", so that a
// cell never runs into the next column.
[[nodiscard]] QString FitCellText(const PrintFacade& facade, const QString& text, double width);

[[nodiscard]] constexpr bool IsOddNumber(qint32 number)
{
    return (number & 1) != 0;
}

// How the printers of the system are asked, so the rule can be tested without one.
struct PrinterProbe
{
    std::function<bool()> installed;
    // The current printer's page width; 0 for a printer that does not answer.
    std::function<double()> pageWidth;
};
// The system's printers.
[[nodiscard]] PrinterProbe systemPrinterProbe();

// False without a message when no printer is installed; false with "There is an error communicating with the
// Printer" when the printer reports no page width; true otherwise.
[[nodiscard]] bool PrinterIsReady(const PrinterProbe& probe = systemPrinterProbe());

} // namespace printing
