/*
 * Prints the diary's appointments, bills or events as a ruled table, whichever the current section
 * code names. PrintDiaryList picks the layout and the stored query by that code, opens the rows
 * and hands both to a DiaryListRun, which prints row by row and starts a new page when one is
 * full. The vertical lines of a page can be drawn only once its last row is known, so the run
 * keeps the top and bottom of the table in m_yTop and m_yEnd until then.
 */
#include "common/TextHelpers.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

#include <QHash>

namespace printing {

namespace {

// Filled by position in diaryLayout, so the order of the fields matters. A column's number is its
// left edge in percent of the page width.
struct DiaryLayout
{
    QString title;
    int orientation;
    int rowLimit;
    int bodySize;
    std::vector<std::pair<QString, double>> columns;
};

// Gives nothing for a code other than A, B or E. printRow uses fixed column numbers for each
// section, up to the fourth in A and B, so a layout cannot lose a column without a change there.
std::optional<DiaryLayout> diaryLayout(const QString& section)
{
    if (section == QLatin1String("A"))
        return DiaryLayout{QStringLiteral("APPOINTMENTS"),
                           2,
                           20,
                           11,
                           {{QStringLiteral("DATE"), 1},
                            {QStringLiteral("TIME"), 10},
                            {QStringLiteral("APPOINTMENT"), 16.5},
                            {QStringLiteral("MET"), 92}}};
    if (section == QLatin1String("B"))
        return DiaryLayout{QStringLiteral("BILLS"),
                           1,
                           55,
                           9,
                           {{QStringLiteral("DATE"), 1},
                            {QStringLiteral("BILL"), 15},
                            {QStringLiteral("AMOUNT"), 75},
                            {QStringLiteral("PAID"), 88}}};
    if (section == QLatin1String("E"))
        return DiaryLayout{
            QStringLiteral("EVENTS"),
            1,
            55,
            9,
            {{QStringLiteral("DATE"), 1}, {QStringLiteral("EVENT"), 15}, {QStringLiteral("DETAILS"), 32}}};
    return std::nullopt;
}

// One run of the diary list, which has a heading, rules and column lines of its own.
class DiaryListRun
{
public:
    // Kit and layout are held by reference and must outlive the run.
    DiaryListRun(ReportKit& kit, const DiaryLayout& layout, QString section, QString dateDisplay, double rowTwips)
        : m_kit(kit), m_facade(kit.facade()), m_layout(layout), m_section(std::move(section)),
          m_dateDisplay(std::move(dateDisplay)), m_rowTwips(rowTwips)
    {
    }

    // Meant for one call per object, since the column positions are appended to m_x. The rows must
    // hold at least one record; PrintDiaryList sees to that.
    void run(dao::Recordset& rows, int count)
    {
        QString font = QStringLiteral("Arial");
        int size = 8;
        int scale = 1;
        int orientation = m_layout.orientation;
        m_kit.StartReport(font, size, scale, orientation);
        const double pageWidth = m_facade.GetPrintScaleWidth();
        m_w = roundEven(pageWidth - 12);
        // On a page 15000 wide, the appointment column at 16.5 percent starts at 2475.
        for (const auto& column : m_layout.columns)
            m_x.push_back(roundEven(column.second / 100.0 * pageWidth));
        headingBlock();
        int onPage = 0;
        (void)rows.moveFirst();
        while (!rows.eof()) {
            // Tested before a row is printed, so a new page is opened only when a row is there to
            // go on it. The height test catches pages that wrapped texts fill before the row limit
            // is reached.
            if (onPage >= m_layout.rowLimit || m_kit.currentY() >= 0.9 * m_facade.GetPrintScaleHeight()) {
                // Must come before the new page: the lines belong to the page being left, and
                // headingBlock then overwrites m_yTop.
                columnLines();
                m_facade.PrintNewPage();
                onPage = 0;
                headingBlock();
            }
            m_facade.SetPrintForeColor(0);
            // Set for each row because the heading of a new page changes the size to 11.
            m_kit.SetReportFontSize(m_layout.bodySize);
            printRow(rows);
            m_kit.down(2);
            rule();
            // Taken at the rule itself, before moving on, so that the vertical lines end exactly
            // on it.
            m_yEnd = roundEven(m_kit.currentY());
            m_kit.down(2);
            ++onPage;
            (void)rows.moveNext();
        }
        m_facade.SetPrintForeColor(0);
        m_kit.down(2);
        rule();
        // The total below is printed after this point, so the column lines do not run through it.
        m_yEnd = roundEven(m_kit.currentY());
        m_kit.down(2);
        m_kit.SetReportBold(true);
        m_kit.cell(m_x[0], QStringLiteral("L"), QStringLiteral("NUMBER OF RECORDS LISTED: %1").arg(count), true);
        m_kit.down(2);
        rule();
        m_kit.down(2);
        m_kit.PrintPageNumber();
        columnLines();
        m_facade.PrintEndDoc();
    }

private:
    // Starts at 50 and is m_w - 50 long, so it ends at m_w, where columnLines draws the right
    // edge.
    void rule() { m_kit.DrawReportLine(50, roundEven(m_kit.currentY()), m_w - 50, 0); }

    void headingBlock()
    {
        m_kit.SetReportFontSize(11);
        m_kit.PrintReportHeading(m_layout.title);
        m_kit.down(2);
        rule();
        // The vertical lines start at the rule above the column names and so enclose the names
        // too.
        m_yTop = roundEven(m_kit.currentY());
        m_kit.down(2);
        for (std::size_t i = 0; i < m_layout.columns.size(); ++i)
            m_kit.cell(m_x[i], QStringLiteral("L"), m_layout.columns[i].first, i + 1 == m_layout.columns.size());
        m_kit.down(2);
        rule();
        m_kit.down(2);
        m_kit.SetReportBold(false);
    }

    void columnLines()
    {
        const int d = m_yEnd - m_yTop;
        m_kit.DrawReportLine(50, m_yTop, 0, d);
        m_kit.DrawReportLine(m_w, m_yTop, 0, d);
        // Each inner line stands 50 to the left of its column's text. The first column has none,
        // as the left edge is drawn above.
        for (std::size_t i = 1; i < m_x.size(); ++i)
            m_kit.DrawReportLine(m_x[i] - 50, m_yTop, 0, d);
    }

    // A ten-year diary holds many rows a day: each date and time of day is formatted once per report.
    QString dateCell(const dao::Recordset& rows)
    {
        const QVariant date = rows.get("DATE");
        // A value that is no date and time, null included, gives an empty cell.
        if (date.typeId() != QMetaType::QDateTime)
            return {};
        const QDateTime when = date.toDateTime();
        // The day number times the milliseconds of a day, plus the time of day, so no two moments
        // share a key: 09:30 adds 34200000 to the key of midnight.
        const qint64 key = when.date().toJulianDay() * 86400000 + when.time().msecsSinceStartOfDay();
        const auto known = m_dateCells.constFind(key);
        if (known != m_dateCells.cend())
            return *known;
        return *m_dateCells.insert(key, vb::Format(when, m_dateDisplay));
    }

    // A diary holds few distinct times: each is read and formatted once per report.
    QString timeCell(const QString& time)
    {
        const auto known = m_timeCells.constFind(time);
        if (known != m_timeCells.cend())
            return *known;
        const std::optional<QDateTime> asTime = vb::CDate(time);
        // A text that cannot be read as a time is shown as it stands, and is remembered like the
        // others so that it is not tried again.
        const QString cell = asTime ? vb::Format(*asTime, u"hh:mm am/pm") : time;
        m_timeCells.insert(time, cell);
        return cell;
    }

    // The text cut to its column, which ends at the next column's line.
    [[nodiscard]] QString fitted(std::size_t column, const QString& text) const
    {
        // Needs a column to the right, so it cannot be used for the last one. For bills on a page
        // 10000 wide, the text runs from 1500 to the line at 7450, which leaves 5950 less half of
        // kCellGap.
        return FitCellText(m_facade, text, m_x[column + 1] - 50 - m_x[column] - kCellGap / 2);
    }

    void printRow(const dao::Recordset& rows)
    {
        const QString left = QStringLiteral("L");
        const QString crLf = QStringLiteral("\r\n");
        m_kit.cell(m_x[0], left, dateCell(rows), false);
        if (m_section == QLatin1String("A")) {
            m_kit.cell(m_x[1], left, timeCell(fieldText(rows, "APPTIME")), false);
            PrintWrappedCell(m_facade, left, m_x[2], 100, common::BlankOutChars(fieldText(rows, "APPOINTMENT"), crLf));
            m_kit.cell(m_x[3], left, rows.get("MET").toBool() ? QStringLiteral("YES") : QString(), true);
            // Additional space below each appointment, 0 when the environment sets none.
            m_kit.down(m_rowTwips);
        } else if (m_section == QLatin1String("B")) {
            m_kit.cell(m_x[1], left, fitted(1, fieldText(rows, "BILL")), false);
            const QVariant amount = rows.get("AMOUNT");
            m_facade.SetPrintCurrentX(m_x[2]);
            // A bill without an amount leaves the cell empty instead of showing a zero.
            if (!amount.isNull())
                PrintCurrencyCell(m_facade, m_x[2], left, amount.toDouble(), false);
            m_kit.cell(m_x[3], left, rows.get("PAID").toBool() ? QStringLiteral("YES") : QString(), true);
        } else {
            m_kit.cell(m_x[1], left, fitted(1, fieldText(rows, "SUBJECT")), false);
            PrintWrappedCell(m_facade, left, m_x[2], 80, common::BlankOutChars(fieldText(rows, "EVENT"), crLf));
        }
    }

    ReportKit& m_kit;
    PrintFacade& m_facade;
    const DiaryLayout& m_layout;
    QString m_section;
    QString m_dateDisplay;
    double m_rowTwips;
    QHash<QString, QString> m_timeCells;
    QHash<qint64, QString> m_dateCells;
    int m_w = 0;
    std::vector<int> m_x;
    int m_yTop = 0;
    int m_yEnd = 0;
};

} // namespace

void PrintDiaryList(const ReportEnv& env)
{
    if (!printerReady(env))
        return;
    WaitPointer wait;
    wait.show();
    data::AppGlobals& globals = globalsOf(env);
    const std::optional<DiaryLayout> layout = diaryLayout(globals.SectionCode);
    // Chosen by the same code as the layout, so the fields the query returns have to match what
    // printRow reads for that section.
    const data::SqlQuery* query = globals.SectionCode == QLatin1String("A")   ? &globals.AppointmentsQuery
                                  : globals.SectionCode == QLatin1String("B") ? &globals.BillsQuery
                                  : globals.SectionCode == QLatin1String("E") ? &globals.EventsQuery
                                                                              : nullptr;
    int count = 0;
    std::optional<ReportRows> rows;
    // An unknown section or an empty query leaves count at 0 and ends in the message below, while
    // a failed opening returns without it. Past that check, layout and rows are both set.
    if (layout && query && !query->isEmpty()) {
        rows = openReportRows({globals.DataPath}, query->sql, query->params);
        if (!rows)
            return;
        count = rows->rows.recordCount();
    }
    if (count <= 0) {
        dialogs::message(QStringLiteral("No Records to Preview"), dialogs::Buttons::OK | dialogs::Icon::Information);
        return;
    }
    PrintFacade& facade = facadeOf(env);
    facade.HidePreviewMail();
    facade.SetPrintFontName(QStringLiteral("Arial"));
    ReportKit kit(facade, pageOptionsOf(env, wait));
    DiaryListRun run(kit, *layout, globals.SectionCode, globals.DateDisplay,
                     env.appointmentRowTwips ? env.appointmentRowTwips() : 0);
    run.run(rows->rows, count);
}

} // namespace printing
