/*
 * Prints the book, movie and music collections as tables with a row for each record that has a
 * title. collectionSpec fills in the shared frame values; each function adds its columns, a
 * printRow for one record and a columnLines for the vertical lines, and hands the spec to
 * runFrameReport with its own database and a query sorted by title. The cell numbers in printRow
 * are positions in the columns list, so the two must change together.
 */
#include "data/Globals.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

namespace printing {

namespace {

// The frame values the three collections share.
ListReportSpec collectionSpec(const ReportEnv& env, const QString& name, int rowLimit, bool heightTest)
{
    // This kit serves only to get the date for the title, which reads "BOOKS as at " and today's
    // date.
    ReportKit dateKit(facadeOf(env), env.page);
    ListReportSpec spec;
    spec.title = name + QStringLiteral(" as at ") + dateKit.todayText();
    spec.orientation = 2;
    spec.titleSize = 8;
    spec.columnSize = 7;
    spec.rowLimit = rowLimit;
    spec.heightTest = heightTest;
    return spec;
}

// A title of blanks alone counts as none; printRow then returns false before it has printed a
// cell.
bool titleBlank(const dao::Recordset& r)
{
    return vb::Trim(fieldText(r, "TITLE")).isEmpty();
}

} // namespace

void PrintBookList(const ReportEnv& env)
{
    ListReportSpec spec = collectionSpec(env, QStringLiteral("BOOKS"), 27, false);
    spec.columns = {{QStringLiteral("TITLE"), 1},
                    {QStringLiteral("DATE READ"), 40},
                    {QStringLiteral("AUTHOR"), 50},
                    {QStringLiteral("PUBLISHER"), 75},
                    {QStringLiteral("RATING"), 90}};
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        if (titleBlank(r))
            return false;
        f.cell(0, leftText(fieldText(r, "TITLE"), 36), false);
        f.cell(1, fieldText(r, "READ"), false);
        f.cell(2, leftText(fieldText(r, "AUTHOR"), 30), false);
        f.cell(3, leftText(fieldText(r, "PUBLISHER"), 30), false);
        f.cell(4, leftText(fieldText(r, "RATING"), 30), true);
        return true;
    };
    // The last number equals the count of columns above and has to follow when a column is added
    // or removed.
    spec.columnLines = [](ListFrame& f) { return separatorLines(f, f.w() - 10, 5); };
    runFrameReport(env, {globalsOf(env).BooksDBPath}, QStringLiteral("SELECT * FROM [BOOKS] ORDER BY [TITLE]"), {},
                   spec);
}

void PrintMovieList(const ReportEnv& env)
{
    ListReportSpec spec = collectionSpec(env, QStringLiteral("MOVIES"), 20, true);
    spec.columns = {{QStringLiteral("TITLE"), 1},     {QStringLiteral("STARS"), 30}, {QStringLiteral("PRODUCER"), 50},
                    {QStringLiteral("DIRECTOR"), 65}, {QStringLiteral("SEEN"), 80},  {QStringLiteral("RATING"), 90}};
    // Stars, producer and director may each wrap over several lines, so the cells start from a
    // remembered top and the row is closed below the longest of them.
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        if (titleBlank(r))
            return false;
        PrintFacade& facade = f.kit().facade();
        const int rowTop = roundEven(facade.GetPrintCurrentY());
        f.cell(0, leftText(fieldText(r, "TITLE"), 36), false);
        int lowest = rowTop;
        const char* wrapped[] = {"STARS", "PRODUCER", "DIRECTOR"};
        for (int i = 0; i < 3; ++i) {
            // A wrapped cell leaves the position below its text; without going back, the next
            // column would start lower.
            facade.SetPrintCurrentY(rowTop);
            PrintWrappedCell(facade, QStringLiteral("L"), f.x(i + 1), 36, fieldText(r, wrapped[i]));
            // The first cell's end is taken as it is, later ones only when lower: ends at 3400,
            // 3200 and 3600 leave lowest at 3600.
            if (i == 0 || facade.GetPrintCurrentY() > lowest)
                lowest = roundEven(facade.GetPrintCurrentY());
        }
        facade.SetPrintCurrentY(rowTop);
        f.cell(4, r.get("SEEN").toBool() ? QStringLiteral("\u2022") : QString(), false);
        facade.SetPrintCurrentY(rowTop);
        f.cell(5, fieldText(r, "RATING"), false);
        // An empty cell closes the row from the lowest point. Closing it with the rating, at the
        // top of the row, would let the next movie run into wrapped text.
        facade.SetPrintCurrentY(lowest);
        f.cell(5, QString(), true);
        return true;
    };
    spec.columnLines = [](ListFrame& f) { return separatorLines(f, f.w() - 10, 6); };
    runFrameReport(env, {globalsOf(env).MovieDBPath}, QStringLiteral("SELECT * FROM [MOVIES] ORDER BY [TITLE]"), {},
                   spec);
}

void PrintMusicList(const ReportEnv& env)
{
    ListReportSpec spec = collectionSpec(env, QStringLiteral("MUSIC"), 27, true);
    spec.columns = {{QStringLiteral("TITLE"), 1},
                    {QStringLiteral("ARTIST"), 40},
                    {QStringLiteral("MEDIA"), 80},
                    {QStringLiteral("RATING"), 90}};
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        if (titleBlank(r))
            return false;
        f.cell(0, leftText(fieldText(r, "TITLE"), 36), false);
        f.cell(1, leftText(fieldText(r, "ARTIST"), 36), false);
        // The MEDIA column is filled from the field TYPE.
        f.cell(2, fieldText(r, "TYPE"), false);
        f.cell(3, fieldText(r, "RATING"), true);
        return true;
    };
    spec.columnLines = [](ListFrame& f) { return separatorLines(f, f.w() - 10, 4); };
    runFrameReport(env, {globalsOf(env).MusicDBPath}, QStringLiteral("SELECT * FROM [MUSIC] ORDER BY [TITLE]"), {},
                   spec);
}

} // namespace printing
