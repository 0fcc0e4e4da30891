/*
 * Lays out a list report page by page from a ListReportSpec. run opens the job, prints the heading
 * block, then tests for a page break before each record and draws a rule after each printed one.
 * The vertical lines come last on a page, because they need yTop from the heading block and yEnd
 * from the last printed row.
 */
#include "print/reports/ListFrame.h"

#include "platform/dao/Dao.h"
#include "print/PrintFacade.h"

namespace printing {

// Kit and spec are kept by reference and must outlive the frame.
ListFrame::ListFrame(ReportKit& kit, const ListReportSpec& spec) : m_kit(kit), m_spec(spec) {}

void ListFrame::start()
{
    QString font = QStringLiteral("Arial");
    int size = m_spec.bodySize;
    int scale = 1;
    int orientation = m_spec.orientation;
    m_kit.StartReport(font, size, scale, orientation);
    m_kit.facade().SetDocumentTitle(m_spec.title);
    // Read after StartReport, which receives the orientation. On a width of 10000 a column at 42
    // percent gets x 4200.
    m_w = roundEven(m_kit.facade().GetPrintScaleWidth());
    m_x.clear();
    for (const FrameColumn& column : m_spec.columns)
        m_x.push_back(roundEven(column.percent / 100.0 * m_w));
}

void ListFrame::headingBlock()
{
    m_kit.SetReportFontSize(m_spec.titleSize);
    m_kit.SetReportBold(true);
    m_kit.cell(roundEven(m_w / 2.0), QStringLiteral("C"), m_spec.title, true);
    m_kit.down(20);
    m_kit.DrawReportRule();
    yTop = roundEven(m_kit.currentY());
    m_kit.down(20);
    if (m_spec.columnSize)
        m_kit.SetReportFontSize(*m_spec.columnSize);
    for (std::size_t i = 0; i < m_spec.columns.size(); ++i)
        m_kit.cell(m_x[i], m_spec.columns[i].headingAlign, m_spec.columns[i].heading, i + 1 == m_spec.columns.size());
    m_kit.SetReportBold(false);
    m_kit.DrawReportRule();
    m_kit.down(0.5);
    if (m_spec.afterHeadings)
        m_spec.afterHeadings(*this);
}

void ListFrame::columnLinesBlock()
{
    for (const ColumnLine& line : m_spec.columnLines(*this))
        m_kit.facade().DrawPrintLine(line.x, yTop, QStringLiteral("STEP"), 0, line.extent, 0);
}

bool ListFrame::pageBreak()
{
    // With a rowLimit of 27 the 28th record opens a new page. The height test catches pages that
    // fill sooner because of taller rows.
    const bool full = rowsOnPage >= m_spec.rowLimit ||
                      (m_spec.heightTest && m_kit.currentY() >= 0.9 * m_kit.facade().GetPrintScaleHeight());
    if (full)
        newPage();
    return full;
}

void ListFrame::newPage()
{
    // The lines belong to the page being left, so they are drawn before PrintNewPage and before
    // headingBlock sets a new yTop.
    columnLinesBlock();
    m_kit.facade().PrintNewPage();
    rowsOnPage = 0;
    headingBlock();
}

void ListFrame::rowRule()
{
    m_kit.down(20);
    yEnd = roundEven(m_kit.currentY());
    m_kit.DrawReportRule();
    m_kit.down(20);
}

void ListFrame::defaultCountLine()
{
    m_kit.cell(x(0), QStringLiteral("L"), QStringLiteral("NUMBER OF RECORDS LISTED:%1").arg(m_count), true);
}

void ListFrame::defaultClosing()
{
    m_kit.DrawReportRule();
    m_kit.down(0.5);
    m_kit.CheckReportPageEnd();
    m_kit.SetReportBold(true);
    if (m_spec.countLine)
        m_spec.countLine(*this);
    else
        defaultCountLine();
    m_kit.DrawReportRule();
    m_kit.PrintPageNumber();
}

void ListFrame::cell(int column, const QVariant& text, bool newLine, const QString& align) const
{
    m_kit.cell(x(column), align, text, newLine);
}

void ListFrame::run(dao::Recordset& rows, int count)
{
    m_count = count;
    start();
    (void)rows.moveFirst();
    headingBlock();
    while (!rows.eof()) {
        pageBreak();
        // printRow and columnLines are called without a test for an empty function, so each spec
        // must set both.
        if (m_spec.printRow(*this, rows))
            rowRule();
        // Counts skipped records too, so rowLimit limits the records read for a page, not the
        // lines printed on it.
        ++rowsOnPage;
        (void)rows.moveNext();
    }
    if (m_spec.closing)
        m_spec.closing(*this);
    else
        defaultClosing();
    // The closing lines leave yEnd alone, so these lines are still measured from the last printed
    // row.
    columnLinesBlock();
    m_kit.facade().PrintEndDoc();
}

} // namespace printing
