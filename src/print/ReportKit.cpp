/*
 * Lays out the recurring parts of a report page (heading, page number, rules, footer) as calls on
 * a printer facade. StartReport sets target, font and scale; later calls read the scale size and
 * current y back from the facade and place their output from them. Position, bold, size and colour
 * live in the facade, so what one call leaves there carries into the next. Dates come through
 * today(), which holds one day per kit unless the options supply a source.
 */
#include "print/ReportKit.h"

#include "common/ProgramVersion.h"
#include "data/Globals.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"

#include <cmath>

namespace printing {

// The result must fit an int. Negative values work through the floor as well: -2.3 has floor -3
// and fraction 0.7, so it gives -2.
int roundEven(double value)
{
    // A position that is whole or plainly off a half rounds as the hardware does: below 1e9 the fifteen digits
    // the runtime rounds on are within 1e-6 of the value. Near a half those digits decide.
    const double whole = std::floor(value);
    const double fraction = value - whole;
    // 104.7 passes both tests and gives 105. 148.5 fails the second and goes to the half-even
    // rounding below, which gives 148; NaN fails the first and goes there too.
    if (std::abs(value) < 1e9 && std::abs(fraction - 0.5) > 1e-5)
        return static_cast<int>(fraction < 0.5 ? whole : whole + 1);
    return static_cast<int>(vb::roundHalfEven(value));
}

// The facade is held by reference, so it must outlive the kit.
ReportKit::ReportKit(PrintFacade& facade, ReportPageOptions options) : m_facade(facade), m_options(std::move(options))
{
}

QDate ReportKit::today() const
{
    // A supplied source is asked at each call and its answer is not kept, so it may change between
    // pages.
    if (m_options.today)
        return m_options.today();
    // The clock is read once for the report: its pages all carry one date, and asking costs more than a line.
    if (!m_clockDay)
        m_clockDay = QDate::currentDate();
    return *m_clockDay;
}

QString ReportKit::headingDate(const QString& display) const
{
    const QDate day = today();
    // Both day and format are compared, since a supplied date source or the user's format can
    // change between two headings.
    if (!m_headingDate || m_headingDate->day != day || m_headingDate->display != display)
        m_headingDate = HeadingDate{day, display, vb::Format(day, display)};
    return m_headingDate->text;
}

void ReportKit::StartReport(QString& fontName, int& size, int& scaleMode, int& orientation)
{
    // Calling an empty std::function throws, hence the test.
    if (m_options.hourglass)
        m_options.hourglass();
    m_facade.SetPrintTarget(QStringLiteral("SCREEN"));
    if (fontName.isEmpty())
        fontName = QStringLiteral("Arial");
    m_facade.SetPrintFontName(fontName);
    if (size == 0)
        size = 10;
    SetReportFontSize(size);
    if (orientation == 0)
        orientation = 1;
    m_facade.SetPrintOrientation(orientation);
    if (scaleMode == 0)
        scaleMode = 6;
    m_facade.SetPrintScaleMode(scaleMode);
}

void ReportKit::PrintReportHeading(const QString& title)
{
    const QString product = m_options.productTitle.isEmpty()
                                ? QStringLiteral("Zelto Reminder %1").arg(common::kProgramMajorVersion)
                                : m_options.productTitle;
    m_facade.SetPreviewTitle(product + QStringLiteral(" - REPORT"));
    m_facade.SetDocumentTitle(title);
    m_facade.SetPrintFontName(QStringLiteral("Arial"));
    SetReportFontSize(14);
    SetReportBold(true);
    // A scale width of 297 puts the centre at 148, because 148.5 goes to the even neighbour.
    const int x = roundEven(m_facade.GetPrintScaleWidth() / 2);
    cell(x, QStringLiteral("C"), title, true);
    SetReportBold(false);
    SetReportFontSize(m_facade.GetPrintOrientation() == 1 ? 10 : 9);
    const QString display = m_options.dateDisplay.isEmpty() ? data::appGlobals().DateDisplay : m_options.dateDisplay;
    cell(x, QStringLiteral("C"), headingDate(display), true);
    down(10);
    m_facade.SetPrintForeColor(0);
    SetReportBold(true);
}

void ReportKit::PrintPageNumber()
{
    m_facade.SetPrintForeColor(0);
    SetReportBold(true);
    cell(50, QStringLiteral("L"), QStringLiteral("PAGE:%1").arg(m_facade.GetPrintPageNumber()), true);
    SetReportBold(false);
}

void ReportKit::DrawReportRule()
{
    const double y = m_facade.GetPrintCurrentY();
    const double w = m_facade.GetPrintScaleWidth();
    // STEP makes w and 0 offsets from the start point, which keeps the rule level.
    m_facade.DrawPrintLine(0.5, y + 0.5, QStringLiteral("STEP"), w, 0, 0);
}

void ReportKit::DrawReportLine(double x, double y, double dx, double dy)
{
    m_facade.DrawPrintLine(x, y, QStringLiteral("STEP"), dx, dy, 0);
}

void ReportKit::CheckReportPageEnd()
{
    const double y = m_facade.GetPrintCurrentY();
    const double h = m_facade.GetPrintScaleHeight();
    const double t = m_facade.GetPrintTextHeight(QStringLiteral("A"));
    // With a scale height of 280 and text 4 high the limit is 260: y 260 stays on the page, 260.5
    // ends it. The height is that of the current font, so larger type breaks earlier.
    if (!(y > h - 5 * t))
        return;
    SetReportBold(true);
    DrawReportRule();
    down(0.5);
    m_facade.SetPrintForeColor(0);
    QString pattern =
        m_options.shortDateFormat.isEmpty() ? data::appGlobals().ShortDateFormat : m_options.shortDateFormat;
    // The last resort when neither the options nor the program's settings name a format.
    if (pattern.isEmpty())
        pattern = QStringLiteral("Short Date");
    cell(
        5, QStringLiteral("L"),
        QStringLiteral("PAGE: %1      Dated:  %2").arg(m_facade.GetPrintPageNumber()).arg(vb::Format(today(), pattern)),
        true);
    // After a page break bold is off and the colour black, whatever the caller had set; without a
    // break both stay as they were.
    SetReportBold(false);
    m_facade.PrintNewPage();
}

void ReportKit::SetReportBold(bool on)
{
    m_facade.SetPrintFontBold(on);
}

void ReportKit::SetReportFontSize(double size)
{
    m_facade.SetPrintFontSize(size);
}

void ReportKit::cell(double x, const QString& align, const QVariant& text, bool newLine) const
{
    PrintCell(m_facade, x, align, text, newLine);
}

void ReportKit::down(double dy) const
{
    m_facade.SetPrintCurrentY(m_facade.GetPrintCurrentY() + dy);
}

double ReportKit::currentY() const
{
    return m_facade.GetPrintCurrentY();
}

QString ReportKit::todayText() const
{
    return vb::Format(today(), u"dd/mm/yyyy");
}

} // namespace printing
