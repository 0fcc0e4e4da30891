/*
 * Builds the reports whose rows are mainly running text. Each one fills a ListReportSpec with
 * title, sizes, columns and callbacks, then passes it with a database path and a query to
 * runFrameReport, which checks the printer, reads the rows and runs the frame. The callbacks
 * capture nothing: they get the frame and, for a row, the recordset as arguments. Anything that
 * depends on the caller, such as a name in the title, therefore has to be put into the spec before
 * the run.
 */
#include "common/TextHelpers.h"
#include "data/Globals.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

namespace printing {

namespace {

// Gives the values the wrapped-text lists start from; a caller may replace them afterwards, as the
// how-to list does with its row limit of 27 instead of 9.
ListReportSpec textBookSpec(const QString& title, int titleSize)
{
    ListReportSpec spec;
    spec.title = title;
    spec.orientation = 2;
    spec.titleSize = titleSize;
    spec.rowLimit = 9;
    return spec;
}

// Used for the last column of a row, because the text may run over several lines. It takes the
// place of the closing cell that other rows print with the flag true.
void printWrapped(ListFrame& f, int column, int width, const QString& text)
{
    PrintWrappedCell(f.kit().facade(), QStringLiteral("L"), f.x(column), width, text);
}

} // namespace

void PrintNotesList(const ReportEnv& env)
{
    // This kit only supplies today's date for the title; the rows are printed through the frame's
    // own kit.
    ReportKit dateKit(facadeOf(env), env.page);
    ListReportSpec spec = textBookSpec(QStringLiteral("NOTES as at ") + dateKit.todayText(), 9);
    spec.columns = {{QStringLiteral("DATE"), 1}, {QStringLiteral("NAME"), 15}, {QStringLiteral("NOTE"), 30}};
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        const QString date = dateTimeText(r.get("DATE"));
        // A note without a date prints no cells and reports false to the frame.
        if (vb::Trim(date).isEmpty())
            return false;
        f.cell(0, date, false);
        f.cell(1, fieldText(r, "NAME"), false);
        printWrapped(f, 2, 130, fieldText(r, "NOTES"));
        return true;
    };
    // Three columns give four lines: the two outer ones and one 70 left of the second and of the
    // third column.
    spec.columnLines = [](ListFrame& f) { return separatorLines(f, f.w() - 10, 3); };
    runFrameReport(env, {globalsOf(env).NotesDBPath}, QStringLiteral("SELECT * FROM [NOTES] ORDER BY [DATE]"), {},
                   spec);
}

void PrintJournal(const ReportEnv& env)
{
    // Access is settled first, before the title is built or the journal file is opened.
    if (!adminAccess(env))
        return;
    const data::AppGlobals& globals = globalsOf(env);
    ReportKit dateKit(facadeOf(env), env.page);
    ListReportSpec spec = textBookSpec(
        QStringLiteral("JOURNAL OF ") + globals.UserName + QStringLiteral(" as at ") + dateKit.todayText(), 9);
    spec.columns = {{QStringLiteral("DATE"), 1}, {QStringLiteral("NOTE"), 15}};
    // Unlike the notes, an entry without a date is still printed, with an empty date cell.
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        f.cell(0, dateTimeText(r.get("DATE")), false);
        printWrapped(f, 1, 130, fieldText(r, "NOTESDISPLAY"));
        return true;
    };
    spec.columnLines = [](ListFrame& f) {
        const auto yEnd = static_cast<double>(f.yEnd);
        return std::vector<ColumnLine>{
            {0, yEnd}, {static_cast<double>(f.w() - 10), yEnd}, {static_cast<double>(f.x(1) - 70), yEnd - 200}};
    };
    // The journal's rows as the main window lists them.
    runFrameReport(env, {globals.DataJDBPath, true, QStringLiteral(";pwd=") + globals.DatabasePassword},
                   QStringLiteral("SELECT [ID],[DATE],[NOTESDISPLAY] FROM [JOURNAL] ORDER BY [DATE]"), {}, spec, true);
}

void PrintHowToList(const ReportEnv& env)
{
    ListReportSpec spec = textBookSpec(QStringLiteral("HOW TO"), 8);
    spec.columnSize = 7;
    spec.rowLimit = 27;
    // One record is a stack of headings and texts, all at position 100, instead of a row of cells.
    // This spec sets no columns, so f.cell and f.x are not used here.
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        ReportKit& kit = f.kit();
        // Bold is switched off again at once, so that the field text after the heading prints in
        // normal weight.
        const auto heading = [&kit](const QString& text) {
            kit.SetReportBold(true);
            kit.cell(100, QStringLiteral("L"), text, true);
            kit.SetReportBold(false);
        };
        heading(QStringLiteral("SUBJECT"));
        kit.cell(100, QStringLiteral("L"), fieldText(r, "SUBJECT"), true);
        heading(QStringLiteral("HOW TO"));
        kit.cell(100, QStringLiteral("L"), fieldText(r, "HOWTO"), true);
        heading(QStringLiteral("SOLUTION"));
        PrintWrappedCell(kit.facade(), QStringLiteral("L"), 100, 80,
                         common::BlankOutChars(fieldText(r, "SOLUTION"), QStringLiteral("\r\n")));
        return true;
    };
    spec.countLine = [](ListFrame& f) {
        f.kit().cell(100, QStringLiteral("L"), QStringLiteral("NUMBER OF RECORDS LISTED:%1").arg(f.count()), true);
    };
    // With a column count of 1 only the two outer lines remain.
    spec.columnLines = [](ListFrame& f) { return separatorLines(f, f.w() - 10, 1); };
    runFrameReport(env, {globalsOf(env).HowToDBPath}, QStringLiteral("SELECT * FROM [HowTo] ORDER BY [SUBJECT]"), {},
                   spec);
}

void PrintToDoList(const ReportEnv& env)
{
    ReportKit dateKit(facadeOf(env), env.page);
    QStringList captions = env.subjectCaptions ? env.subjectCaptions() : QStringList();
    // Captions 1 and 2 are used below, so at least three entries are needed; otherwise the fixed
    // captions replace the whole list.
    if (captions.size() < 3)
        captions = {QString(), QStringLiteral("To Do"), QStringLiteral("PRIORITY")};
    ListReportSpec spec;
    spec.title = QStringLiteral("TO DO'S as at ") + dateKit.todayText();
    spec.emptyMessage = QStringLiteral("No Records to Preview");
    spec.bodySize = 12;
    spec.titleSize = 12;
    spec.rowLimit = 45;
    spec.columns = {{captions.at(1), 1}, {captions.at(2), 85}};
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        // An entry of 80 characters prints its first 70, which keeps it to a single cell line
        // before the priority.
        f.cell(0, leftText(fieldText(r, "TODO"), 70), false);
        f.cell(1, fieldText(r, "PRIORITY"), true);
        return true;
    };
    spec.columnLines = [](ListFrame& f) {
        const auto yEnd = static_cast<double>(f.yEnd);
        return std::vector<ColumnLine>{
            {0, yEnd}, {static_cast<double>(f.w() - 10), yEnd}, {static_cast<double>(f.x(1) - 100), yEnd - 200}};
    };
    // The bound false selects the entries not yet marked as actioned.
    runFrameReport(env, {globalsOf(env).DataPath},
                   QStringLiteral("SELECT * FROM [TODO] WHERE [ACTIONED]=? ORDER BY [TODO]"), {false}, spec);
}

void PrintDoctorVisits(int personId, const QString& personName, const ReportEnv& env)
{
    ReportKit dateKit(facadeOf(env), env.page);
    ListReportSpec spec;
    spec.title = QStringLiteral("DOCTORS VISITS for ") + personName + QStringLiteral(" as at ") + dateKit.todayText();
    spec.orientation = 2;
    spec.titleSize = 8;
    spec.columnSize = 7;
    spec.rowLimit = 20;
    spec.columns = {{QStringLiteral("PROFESSION"), 1}, {QStringLiteral("NAME"), 15},
                    {QStringLiteral("LOCATION"), 30},  {QStringLiteral("VISIT DATE"), 40},
                    {QStringLiteral("REASON"), 46},    {QStringLiteral("NOTES"), 66}};
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        f.cell(0, leftText(fieldText(r, "PROFESSION"), 36), false);
        f.cell(1, leftText(fieldText(r, "PROFESSIONNAME"), 36), false);
        f.cell(2, leftText(fieldText(r, "LOCATION"), 36), false);
        f.cell(3, fieldText(r, "VISITDATE"), false);
        f.cell(4, fieldText(r, "REASON"), false);
        f.cell(5, leftText(fieldText(r, "NOTES"), 155), true);
        return true;
    };
    // Replaces the usual ending. The page end is checked before the count line is printed, and the
    // page number comes last.
    spec.closing = [](ListFrame& f) {
        ReportKit& kit = f.kit();
        kit.down(0.5);
        kit.CheckReportPageEnd();
        kit.SetReportBold(true);
        f.cell(0, QStringLiteral("NUMBER OF RECORDS LISTED:  %1").arg(f.count()), true);
        kit.SetReportBold(false);
        kit.down(20);
        kit.DrawReportRule();
        kit.PrintPageNumber();
    };
    // The outer lines run on by yTop as in the frame; the lines between the columns end on the last rule.
    spec.columnLines = [](ListFrame& f) {
        std::vector<ColumnLine> lines{{0, static_cast<double>(f.yEnd)},
                                      {static_cast<double>(f.w() - 10), static_cast<double>(f.yEnd)}};
        // Five inner lines separate the six columns, so this bound has to change with
        // spec.columns. With yEnd 9000 and yTop 600 they are 8400 long, against 9000 for the outer
        // two.
        for (int i = 1; i < 6; ++i)
            lines.push_back({static_cast<double>(f.x(i) - 70), static_cast<double>(f.yEnd - f.yTop)});
        return lines;
    };
    // The visits are selected by personId alone; personName appears only in the title.
    runFrameReport(env, {globalsOf(env).HowToDBPath},
                   QStringLiteral("SELECT * FROM [HEALTHVISITS] WHERE [ID]=? ORDER BY [VISITDATE],[PROFESSION]"),
                   {personId}, spec);
}

} // namespace printing
