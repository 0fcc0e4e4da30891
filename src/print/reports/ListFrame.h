#pragma once

#include "print/ReportKit.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace dao {
class Recordset;
}

namespace printing {

// A column of a list report: its heading, its x as a percentage of the page width, the heading's alignment.
struct FrameColumn
{
    QString heading;
    double percent = 0;
    QString headingAlign = QStringLiteral("L");
};

// A vertical line of the column-lines block: from (x, yTop) down by `extent`.
struct ColumnLine
{
    double x = 0;
    double extent = 0;
};

class ListFrame;

// The values a list report gives the frame; each hook has the frame's own behaviour when left empty.
struct ListReportSpec
{
    QString title;
    QString emptyMessage = QStringLiteral("No Records Applicable for this Report");
    int bodySize = 8;    // StartReport's size
    int orientation = 1; // 1 portrait, 2 landscape
    int titleSize = 8;   // heading block: size of the title
    // Heading block: size set after the title's rule, for the headings, rows and closing lines; none keeps
    // the title's size.
    std::optional<int> columnSize{};
    std::vector<FrameColumn> columns;
    int rowLimit = 27;
    bool heightTest = true; // also break when the current y reaches 0.9 of the page height
    // Prints the current record's cells; false when the record is skipped (no rule, yEnd kept).
    std::function<bool(ListFrame&, const dao::Recordset&)> printRow;
    // The lines of the column-lines block, in drawing order.
    std::function<std::vector<ColumnLine>(ListFrame&)> columnLines;
    // The last act of the heading block (after the rule under the headings).
    std::function<void(ListFrame&)> afterHeadings{};
    // The closing lines from the rule after the last record to PrintPageNumber; default the frame's.
    std::function<void(ListFrame&)> closing{};
    // The count line of the frame's closing; default "NUMBER OF RECORDS LISTED:" and the count at column 1.
    std::function<void(ListFrame&)> countLine{};
};

// One run of the list-report frame: StartReport, the heading block on every page, the page-break test before
// each record, the rule under each printed row, the closing lines, the column lines and the end of the job.
class ListFrame
{
public:
    ListFrame(ReportKit& kit, const ListReportSpec& spec);

    // Runs the frame over every record from the first; `count` is the number the closing line shows.
    void run(dao::Recordset& rows, int count);

    // Pieces for reports that depart from the frame.
    void start();
    void headingBlock();
    void columnLinesBlock();
    // The page-break test; true when a new page was started.
    bool pageBreak();
    void newPage();
    // CurrentY + 20, yEnd, rule, CurrentY + 20.
    void rowRule();
    void defaultClosing();
    void defaultCountLine();

    [[nodiscard]] ReportKit& kit() const { return m_kit; }
    [[nodiscard]] int x(int column) const { return m_x.at(static_cast<std::size_t>(column)); }
    void setX(int column, int value) { m_x.at(static_cast<std::size_t>(column)) = value; }
    [[nodiscard]] int w() const { return m_w; }
    [[nodiscard]] int count() const { return m_count; }
    void cell(int column, const QVariant& text, bool newLine, const QString& align = QStringLiteral("L")) const;

    int yTop = 0;
    int yEnd = 0;
    int rowsOnPage = 0;

private:
    ReportKit& m_kit;
    const ListReportSpec& m_spec;
    std::vector<int> m_x;
    int m_w = 0;
    int m_count = 0;
};

} // namespace printing
