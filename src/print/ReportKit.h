#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace printing {

class PrintFacade;

// What a report page needs of the program besides the printer: today's date, the user's date formats and the
// program title. Each has a default for the running program; tests pin them.
struct ReportPageOptions
{
    std::function<QDate()> today{};    // default: the system clock
    QString dateDisplay{};             // format of the heading's date; default the user's DateDisplay
    QString shortDateFormat{};         // format of the footer's date; default the program's ShortDateFormat
    QString productTitle{};            // default "Zelto Reminder" and the major version
    std::function<void()> hourglass{}; // shows the wait pointer; default none
};

// The report-page kit: the page vocabulary that every report prints with, on top of the printer facade. All
// positions are in the facade's current scale unit; the kit's own constants (page number at x 50, the footer at
// x 5, rule offset 0.5, a gap of 10 under the heading) are not converted between units.
//
// Use: StartReport first; then headings, cells and rules in any order; PrintPageNumber last before the
// facade's PrintEndDoc. Beyond its options the kit keeps only the day the report is dated (the clock is read once
// per kit) and that day's heading text.
class ReportKit
{
public:
    explicit ReportKit(PrintFacade& facade, ReportPageOptions options = {});

    [[nodiscard]] PrintFacade& facade() const { return m_facade; }
    [[nodiscard]] QDate today() const;

    // Wait pointer, target "SCREEN", then font, size, orientation and scale mode in that order. Empty or zero
    // arguments become "Arial", 10, 1 (portrait) and 6 (millimetres), written back into the caller's values.
    void StartReport(QString& fontName, int& size, int& scaleMode, int& orientation);
    // The preview caption, the title in Arial 14 bold centred on the page, today's date below it (size 10 on a
    // portrait page, 9 on landscape), 10 units of space; black, bold on afterwards.
    void PrintReportHeading(const QString& title);
    // "PAGE:" and the page number at x 50 in bold, ending the line.
    void PrintPageNumber();
    // A rule across the page width 0.5 below the current position; the position moves to its end.
    void DrawReportRule();
    // A black line from (x, y) to (x + dx, y + dy).
    void DrawReportLine(double x, double y, double dx, double dy);
    // Within five text lines of the page bottom: a rule, the footer "PAGE: n      Dated:  date" and a new page.
    void CheckReportPageEnd();
    void SetReportBold(bool on);
    void SetReportFontSize(double size);

    // Helpers the reports share.
    // A cell through the facade (PrintCell's alignment letters).
    void cell(double x, const QString& align, const QVariant& text, bool newLine) const;
    // The current y moved down by `dy`.
    void down(double dy) const;
    [[nodiscard]] double currentY() const;
    // Today as "dd/MM/yyyy", the slash being the locale's date separator.
    [[nodiscard]] QString todayText() const;

private:
    // Today's date in the heading's format, made once for the pages of a report.
    [[nodiscard]] QString headingDate(const QString& display) const;

    PrintFacade& m_facade;
    ReportPageOptions m_options;
    mutable std::optional<QDate> m_clockDay;
    struct HeadingDate
    {
        QDate day;
        QString display;
        QString text;
    };
    mutable std::optional<HeadingDate> m_headingDate;
};

// Rounded to the nearest whole number, a half to the even neighbour.
[[nodiscard]] int roundEven(double value);

} // namespace printing
