/*
 * Works out print periods and lays out two tabular vehicle reports. Each report first checks the
 * printer and collects its rows through rowsInPeriod, which compares the stored date texts as real
 * dates; only then does it start the job, so an empty result leaves nothing to cancel.
 * VehicleReport holds the state of the current page: column positions, the top and bottom of the
 * column lines, and the row count. Its calls depend on order: heading sets the top, rowRule or
 * markLast sets the bottom, and columnLines draws between the two. reportEnd closes the document
 * for both reports.
 */
#include "books/VehiclePrints.h"

#include "books/BookPrints.h"
#include "common/DisplayDate.h"
#include "data/Globals.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/ReportKit.h"
#include "print/reports/Reports.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <vector>

namespace books {

namespace {

const QString kLeft = QStringLiteral("L");
const QString kRecordsListed = QStringLiteral("NUMBER OF RECORDS LISTED:");

// Reads the number at the start of a box's text. Values beyond a million either way are cut before
// rounding, so a long run of digits cannot overflow the int: 99999999999 gives 1000000, which
// clampLogPages then brings down to 999.
int boxNumber(const QString& text)
{
    const double value = printing::leadingNumber(text);
    return value >= 1e6 ? 1000000 : value <= -1e6 ? -1000000 : printing::roundEven(value);
}

// A null cell prints as 0.00, and 1234.5 prints as 1234.50.
QString money(const QVariant& value)
{
    return vb::Format(value.isNull() ? 0.0 : value.toDouble(), u"######0.00");
}

// The figure behind a money cell, for sums: a null counts as 0, so one empty cell does not spoil a
// total.
double amount(const QVariant& value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

// One row of the query, read whole so the period can be applied to the stored date texts.
struct Row
{
    QString date;
    // Holds the cells in the order of the field list given to rowsInPeriod. The reports read them
    // by position, so a change to that list must be matched in the row loops.
    QVariantList values;
};

// The vehicle's rows whose DATE text reads as a day of the period, in the order of the stored texts. A text that
// is no date is left out. None when the file cannot be read or the period is no period.
std::optional<std::vector<Row>> rowsInPeriod(const printing::ReportEnv& env, const QString& table, int vehicleId,
                                             const VehiclePrintDetails& vehicle, const std::vector<const char*>& fields)
{
    const data::AppGlobals& globals = printing::globalsOf(env);
    const QString& display = globals.DateDisplay;
    const std::optional<QDate> from = common::readDisplayDate(vehicle.from, display);
    const std::optional<QDate> to = common::readDisplayDate(vehicle.to, display);
    // The table name is set into the SQL text and comes from the two print functions, while the
    // vehicle id is bound as a parameter.
    std::optional<printing::ReportRows> read = printing::openReportRows(
        {globals.HowToDBPath}, QStringLiteral("SELECT * FROM [%1] WHERE [ID]=? ORDER BY [DATE]").arg(table),
        {vehicleId});
    // A failed read gives nullopt and the callers just return. An empty vector is a successful
    // read without rows, and the callers show the no-records message for it.
    if (!read)
        return std::nullopt;
    std::vector<Row> out;
    // A period text that does not read as a date gives an empty list, so the user gets the
    // no-records message.
    if (!from || !to)
        return out;
    dao::Recordset& r = read->rows;
    for (; !r.eof(); (void)r.moveNext()) {
        const QString date = printing::fieldText(r, "DATE");
        const std::optional<QDate> day = common::readDisplayDate(date, display);
        // Both ends belong to the period: with from and to on the same day, that day's rows are
        // kept.
        if (!day || *day < *from || *day > *to)
            continue;
        Row row{date, {}};
        for (const char* field : fields)
            row.values << r.get(field);
        out.push_back(std::move(row));
    }
    return out;
}

// The heading, rules, column lines and page breaks both reports share.
class VehicleReport
{
public:
    VehicleReport(printing::ReportKit& kit, QString title, std::vector<QString> headings,
                  const std::vector<double>& percents)
        : m_kit(kit), m_title(std::move(title)), m_headings(std::move(headings))
    {
        // The width is read once, so the report object is built after StartReport has been given
        // the orientation. Each column start is a percentage of it: 14 percent of a width of 10000
        // is 1400.
        m_w = printing::roundEven(kit.facade().GetPrintScaleWidth());
        for (const double p : percents)
            m_x.push_back(printing::roundEven(m_w * p / 100));
    }

    // An index outside the column list throws, because at() checks it.
    [[nodiscard]] int x(std::size_t column) const { return m_x.at(column); }

    // Prints the title and the column captions between two rules and leaves the font at size 9,
    // not bold, for the rows that follow. It is called again on each new page of rows, so it must
    // set every font property it relies on.
    void heading()
    {
        m_kit.SetReportFontSize(11);
        m_kit.SetReportBold(true);
        m_kit.cell(printing::roundEven(m_w / 2.0), QStringLiteral("C"), m_title, true);
        m_kit.down(20);
        m_kit.DrawReportRule();
        // The column lines of this page start here, under the first rule, so they also run between
        // the captions.
        m_top = printing::roundEven(m_kit.currentY());
        m_kit.down(20);
        m_kit.SetReportFontSize(10);
        // The flag is true only for the last caption, so the whole row of captions stays on one
        // line.
        for (std::size_t i = 0; i < m_headings.size(); ++i)
            m_kit.cell(m_x[i], kLeft, m_headings[i], i + 1 == m_headings.size());
        m_kit.SetReportFontSize(9);
        m_kit.SetReportBold(false);
        m_kit.DrawReportRule();
        m_kit.down(0.5);
    }

    // Draws the upright lines from m_top down to m_last, so it must run after the last row of the
    // page has set m_last and before the next heading moves m_top.
    void columnLines() const
    {
        printing::PrintFacade& f = m_kit.facade();
        std::vector<double> xs{0.0, double(m_w - 10)};
        for (std::size_t i = 1; i < m_x.size(); ++i)
            xs.push_back(m_x[i] - 70.0);
        for (const double at : xs)
            f.DrawPrintLine(at, m_top, QString(), at, m_last, 0);
    }

    // Before a row: a full page gets its column lines and the next page its heading.
    void beforeRow(int linesPerPage)
    {
        // The check comes before a row and not after it, so a last row that just fills the page
        // does not open another page with only a heading. With 57 lines per page, the 58th row
        // starts the new page.
        if (m_rows >= linesPerPage) {
            columnLines();
            m_kit.facade().PrintNewPage();
            m_rows = 0;
            heading();
        }
    }

    void rowRule()
    {
        m_kit.down(20);
        // The bottom of the column lines is taken at the rule itself, before the gap to the next
        // row, so the lines end on the rule.
        m_last = printing::roundEven(m_kit.currentY());
        m_kit.DrawReportRule();
        m_kit.down(20);
        ++m_rows;
    }

    // Moves the bottom of the column lines to the current position without drawing a rule or
    // counting a row; the totals line of the expenses needs this.
    void markLast() { m_last = printing::roundEven(m_kit.currentY()); }

private:
    printing::ReportKit& m_kit;
    QString m_title;
    std::vector<QString> m_headings;
    std::vector<int> m_x;
    int m_w = 0;
    int m_top = 0;
    int m_last = 0;
    int m_rows = 0;
};

QString vehicleTail(const VehiclePrintDetails& v)
{
    return v.make + QLatin1Char(' ') + v.model + QLatin1Char(' ') + v.year + QLatin1Char(' ') + v.licenceCaption +
           QStringLiteral(": ") + v.licenceNumber;
}

// Prints one labelled line for each detail and then the picture, and ends the page so that the log
// starts on a new one. It changes the font size and weight, which heading sets again.
void faceSheet(printing::ReportKit& kit, const VehiclePrintDetails& v)
{
    printing::PrintFacade& f = kit.facade();
    f.SetPrintCurrentY(1000);
    kit.SetReportFontSize(12);
    const auto line = [&kit](const QString& label, const QString& value, bool always) {
        // Make and Model are printed even when empty; the other details are left out when they
        // hold nothing but blanks.
        if (!always && vb::Trim(value).isEmpty())
            return;
        kit.SetReportBold(true);
        kit.cell(1000, kLeft, label, false);
        kit.SetReportBold(false);
        kit.cell(3500, kLeft, value, true);
    };
    line(QStringLiteral("Make:"), v.make, true);
    line(QStringLiteral("Model:"), v.model, true);
    line(QStringLiteral("Year:"), v.year, false);
    line(QStringLiteral("Colour:"), v.colour, false);
    line(QStringLiteral("Serial Number:"), v.serialNumber, false);
    line(v.licenceCaption + QLatin1Char(':'), v.licenceNumber, false);
    kit.down(500);
    // An empty path or a file that is gone leaves the sheet without a picture. Otherwise it is
    // drawn at twice the width and height of the window's box.
    if (!v.pictureFile.isEmpty() && QFileInfo(v.pictureFile).isFile())
        f.DrawPrintPicture(v.pictureFile, 1000, kit.currentY(),
                           {.width = v.pictureWidth * 2, .height = v.pictureHeight * 2});
    f.PrintNewPage();
}

// The end both reports share: the last rule, the page-end check and the count, then the preview.
void reportEnd(printing::ReportKit& kit, VehicleReport& report, int x0, std::optional<int> count)
{
    kit.DrawReportRule();
    kit.down(0.5);
    // Without a count the page already has its column lines, as the blank log draws them page by
    // page.
    if (count)
        report.columnLines();
    kit.CheckReportPageEnd();
    kit.SetReportBold(true);
    if (count)
        kit.cell(x0, kLeft, kRecordsListed + QString::number(*count), false);
    kit.facade().PrintEndDoc();
}

} // namespace

const QStringList& periodMonthNames()
{
    // The position gives the month number less one, so the order must stay as it is. The names are
    // fixed English, which is why the panel looks up today's month with the C locale.
    static const QStringList names{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names;
}

std::optional<std::pair<QDate, QDate>> periodDates(PeriodChoice choice, const QString& month, const QString& year,
                                                   QDate today)
{
    const QString y = vb::Trim(year);
    bool yearOk = false;
    const int yearNumber = y.toInt(&yearOk);
    switch (choice) {
    case PeriodChoice::Month: {
        const qsizetype m = periodMonthNames().indexOf(month);
        if (m < 0 || !yearOk)
            return std::nullopt;
        const QDate first(yearNumber, int(m) + 1, 1);
        // Going one month on and one day back finds the month's length, leap years included: from
        // 1 February 2024 to 1 March, then back to 29 February.
        return std::pair{first, first.addMonths(1).addDays(-1)};
    }
    case PeriodChoice::Year:
        if (!yearOk)
            return std::nullopt;
        return std::pair{QDate(yearNumber, 1, 1), QDate(yearNumber, 12, 31)};
    case PeriodChoice::Today:
        return std::pair{today, today};
    case PeriodChoice::All:
        // All has a fixed first day, so rows dated before 2000 are outside it, and so are rows
        // dated after today.
        return std::pair{QDate(2000, 1, 1), today};
    case PeriodChoice::User:
        break;
    }
    return std::nullopt;
}

int clampLinesPerPage(const QString& text)
{
    return std::clamp(boxNumber(text), 1, 57);
}

int clampLogPages(const QString& text)
{
    return std::clamp(boxNumber(text), 1, 999);
}

void PrintLogBook(const printing::ReportEnv& env, const VehiclePrintDetails& vehicle, bool blank, int pages,
                  int linesPerPage, bool withFaceSheet)
{
    if (!printing::printerReady(env))
        return;
    printing::WaitPointer wait;
    wait.show();
    printing::PrintFacade& f = printing::facadeOf(env);
    printing::ReportKit kit(f, printing::pageOptionsOf(env, wait));
    const QString title =
        QStringLiteral("VEHICLE LOG as at ") + kit.todayText() + QLatin1Char(' ') + vehicleTail(vehicle);
    std::vector<Row> trips;
    // Blank pages need no data, so the table is not read and the period texts are not used.
    if (!blank) {
        auto read = rowsInPeriod(env, QStringLiteral("VEHICLELOGDATA"), vehicle.vehicleId, vehicle,
                                 {"START", "FINISH", "BUSINESS", "PERSONAL", "REASON"});
        if (!read)
            return;
        if (read->empty()) {
            printing::noRecordsMessage();
            return;
        }
        trips = std::move(*read);
    }
    QString font = QStringLiteral("Arial");
    int size = 11;
    int scale = 1;
    int orientation = 1;
    kit.StartReport(font, size, scale, orientation);
    VehicleReport report(kit, title,
                         {QStringLiteral("DATE"), QStringLiteral("START"), QStringLiteral("FINISH"),
                          QStringLiteral("BUSINESS"), QStringLiteral("PRIVATE"), QStringLiteral("REASON/NOTES")},
                         {1, 14, 24, 34, 44, 54});
    if (withFaceSheet)
        faceSheet(kit, vehicle);
    if (blank) {
        // Each blank page gets its own heading and column lines. A new page is asked for only
        // between pages, so three pages need two breaks and reportEnd finishes the third.
        for (int page = 1; page <= pages; ++page) {
            report.heading();
            for (int line = 1; line < linesPerPage; ++line) {
                // An empty cell that ends the line gives the row its height before the rule is
                // drawn.
                kit.cell(report.x(5), kLeft, QString(), true);
                report.rowRule();
            }
            report.columnLines();
            if (page < pages)
                f.PrintNewPage();
            kit.SetReportBold(false);
        }
        reportEnd(kit, report, report.x(0), std::nullopt);
        return;
    }
    report.heading();
    const QString mark = QStringLiteral("X");
    for (const Row& trip : trips) {
        report.beforeRow(linesPerPage);
        kit.cell(report.x(0), kLeft, trip.date, false);
        kit.cell(report.x(1), kLeft, trip.values.at(0).toString(), false);
        kit.cell(report.x(2), kLeft, trip.values.at(1).toString(), false);
        // The yes/no fields BUSINESS and PERSONAL print as an X or as an empty cell.
        kit.cell(report.x(3), kLeft, trip.values.at(2).toBool() ? mark : QString(), false);
        kit.cell(report.x(4), kLeft, trip.values.at(3).toBool() ? mark : QString(), false);
        kit.cell(report.x(5), kLeft, trip.values.at(4).toString(), true);
        report.rowRule();
    }
    reportEnd(kit, report, report.x(0), int(trips.size()));
}

void PrintExpenseReport(const printing::ReportEnv& env, const VehiclePrintDetails& vehicle, int linesPerPage)
{
    if (!printing::printerReady(env))
        return;
    printing::WaitPointer wait;
    wait.show();
    printing::PrintFacade& f = printing::facadeOf(env);
    printing::ReportKit kit(f, printing::pageOptionsOf(env, wait));
    const QString title = QStringLiteral("VEHICLE EXPENSES for the period ") + vehicle.from + QStringLiteral(" to ") +
                          vehicle.to + QLatin1Char(' ') + vehicleTail(vehicle);
    // The rows are read before StartReport, so a failed read or an empty period returns without a
    // job begun.
    auto read = rowsInPeriod(env, QStringLiteral("VEHICLESERVICEDATA"), vehicle.vehicleId, vehicle,
                             {"GARAGENAME", "PARTSCOST", "LABOURCOST", "GST", "PST", "TOTALCOST", "EXPENSEREASON"});
    if (!read)
        return;
    if (read->empty()) {
        printing::noRecordsMessage();
        return;
    }
    QString font = QStringLiteral("Arial");
    int size = 11;
    int scale = 1;
    int orientation = 2;
    kit.StartReport(font, size, scale, orientation);
    VehicleReport report(kit, title,
                         {QStringLiteral("DATE"), QStringLiteral("GARAGE/REPAIRER"), QStringLiteral("PARTS COST"),
                          QStringLiteral("LABOUR COST"), QStringLiteral("TAX"), QStringLiteral("TOTAL COST"),
                          QStringLiteral("REASON")},
                         {1, 10, 30, 39, 49, 55, 64});
    // Tax and total amounts stand a little to the right of their captions. The totals line uses
    // the same two positions, so the sums line up under the rows.
    const int taxX = report.x(4) + 400;
    const int totalX = report.x(5) + 300;
    double parts = 0;
    double labour = 0;
    double tax = 0;
    double total = 0;
    report.heading();
    for (const Row& e : *read) {
        report.beforeRow(linesPerPage);
        const QVariantList& v = e.values;
        kit.cell(report.x(0), kLeft, e.date, false);
        kit.cell(report.x(1), kLeft, v.at(0).toString(), false);
        kit.cell(report.x(2), kLeft, money(v.at(1)), false);
        kit.cell(report.x(3), kLeft, money(v.at(2)), false);
        // GST and PST share one column: 5.00 and 7.00 print as 12.00, and a null tax counts 0.
        const double rowTax = amount(v.at(3)) + amount(v.at(4));
        kit.cell(taxX, kLeft, money(rowTax), false);
        kit.cell(totalX, kLeft, money(v.at(5)), false);
        parts += amount(v.at(1));
        labour += amount(v.at(2));
        tax += rowTax;
        // Adds up the stored TOTALCOST values; the sum is not worked out again from parts, labour
        // and tax.
        total += amount(v.at(5));
        const QString reason = v.at(6).toString();
        // A reason with nothing to wrap still needs a cell that ends the line, or the rule would
        // be drawn through the row's text.
        if (wrappedPieces(reason, 65).isEmpty())
            kit.cell(report.x(6), kLeft, QString(), true);
        else
            printing::PrintWrappedCell(f, kLeft, report.x(6), 65, reason);
        report.rowRule();
    }
    kit.SetReportFontSize(9);
    kit.SetReportBold(false);
    kit.cell(report.x(2), kLeft, money(parts), false);
    kit.cell(report.x(3), kLeft, money(labour), false);
    kit.cell(taxX, kLeft, money(tax), false);
    kit.cell(totalX, kLeft, money(total), true);
    // The totals line has no rowRule, so the bottom is moved here and the column lines reach down
    // past the sums.
    report.markLast();
    reportEnd(kit, report, report.x(0), int(read->size()));
}

} // namespace books
