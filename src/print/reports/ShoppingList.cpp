/*
 * Prints the shopping items marked for purchase or, on request, a form of the whole list with
 * empty figures. It drives ListFrame and ReportKit directly instead of going through
 * runFrameReport, with its own questions, a second query, spare lines and a grand total. Questions
 * and queries come first, so a refusal or a failed read returns before the report kit is built.
 * From then on kit carries the print position, and frame.yEnd has to follow it because the column
 * lines take their length from it.
 */
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/TextCut.h"
#include "platform/VbRuntime.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

namespace printing {

namespace {

// A stored number in the user's number format; an empty field prints as an empty cell.
QString numberCell(const QVariant& value, const QString& format)
{
    // Without this test a Null would convert to 0 and print as a figure such as 0.00.
    if (value.isNull())
        return {};
    return vb::Format(value.toDouble(), format);
}

} // namespace

void PrintShoppingList(const ReportEnv& env)
{
    if (!printerReady(env))
        return;
    // Declared before the kit, so it is destroyed after it; each early return below also restores
    // the cursor through its destructor.
    WaitPointer wait;
    wait.show();
    const data::AppGlobals& globals = globalsOf(env);
    const bool byStore = dialogs::message(QStringLiteral("Do you want to print preview the list by Store and Item "
                                                         "Alphabetically?"),
                                          dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::Yes;
    std::optional<ReportRows> rows =
        openReportRows({globals.DataPath},
                       byStore ? QStringLiteral("SELECT * FROM [SHOPPING] WHERE [PICK]=? ORDER BY [Store],[ITEM]")
                               : QStringLiteral("SELECT * FROM [SHOPPING] WHERE [PICK]=? ORDER BY [ITEM]"),
                       {true});
    if (!rows)
        return;
    bool blankList = false;
    if (rows->rows.recordCount() == 0) {
        if (dialogs::message(QStringLiteral("No Items are marked for Purchase!\r\nDo you wish to print a blank List?"),
                             dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
            return;
        // The blank list drops the PICK condition and is sorted by item alone, whatever was
        // answered about stores.
        rows = openReportRows({globals.DataPath}, QStringLiteral("SELECT * FROM [SHOPPING] ORDER BY [ITEM]"));
        if (!rows)
            return;
        blankList = true;
    }
    // Bound after the possible second query, so the rows and the count belong to the list that is
    // printed.
    dao::Recordset& r = rows->rows;
    const int count = r.recordCount();
    const QString numberFormat = globals.NumberFormat.isEmpty() ? QStringLiteral("######0.00") : globals.NumberFormat;

    ReportKit kit(facadeOf(env), pageOptionsOf(env, wait));
    PrintFacade& facade = kit.facade();
    QStringList captions = env.subjectCaptions ? env.subjectCaptions() : QStringList();
    // Captions 1 to 6 are read below, so a grid list needs at least seven entries. A shorter one,
    // or a missing hook, is replaced as a whole and not filled up.
    if (captions.size() < 7)
        captions = {QString(),
                    QStringLiteral("ITEM"),
                    QStringLiteral("STORE"),
                    QStringLiteral("NO."),
                    QStringLiteral("LAST"),
                    QStringLiteral("AMT"),
                    QStringLiteral("TOTAL")};
    const QString display = globals.DateDisplay;
    ListReportSpec spec;
    spec.title = QStringLiteral("SHOPPING LIST as at ") + vb::Format(kit.today(), display);
    spec.bodySize = 12;
    spec.titleSize = 12;
    spec.rowLimit = 45;
    const QString right = QStringLiteral("R");
    spec.columns = {{captions.at(1), 1},         {captions.at(2), 41},        {captions.at(3), 70, right},
                    {captions.at(4), 78, right}, {captions.at(5), 86, right}, {captions.at(6), 96, right}};
    spec.columnLines = [](ListFrame& f) {
        const auto yEnd = static_cast<double>(f.yEnd);
        // A line stands offset units left of its column: with column 3 at 8000, an offset of 800
        // puts it at 7200.
        const auto at = [&f](int column, int offset) { return static_cast<double>(f.x(column) - offset); };
        return std::vector<ColumnLine>{{0, yEnd},
                                       {static_cast<double>(f.w() - 10), yEnd},
                                       {at(1, 100), yEnd - 300},
                                       {at(2, 600), yEnd - 300},
                                       {at(3, 800), yEnd},
                                       {at(4, 800), yEnd},
                                       {at(5, 1000), yEnd},
                                       {static_cast<double>(f.w() - 250), yEnd}};
    };
    ListFrame frame(kit, spec);
    frame.start();
    (void)r.moveFirst();
    frame.headingBlock();
    double grandTotal = 0;
    while (!r.eof()) {
        frame.pageBreak();
        frame.yEnd = roundEven(kit.currentY());
        const QString item = fieldText(r, "ITEM");
        // A record with a blank item prints nothing and adds nothing to the grand total, but it
        // still counts in rowsOnPage and in the number of records listed.
        if (!vb::Trim(item).isEmpty()) {
            frame.cell(0, facade.GetPrintTextWidth(item) > 5000 ? platform::cutToWidth(item, 37) : item, false);
            const QString store = fieldText(r, "STORE");
            frame.cell(1, facade.GetPrintTextWidth(store) > 2645 ? platform::cutToWidth(store, 18) : store, false);
            if (blankList) {
                frame.cell(2, QString(), false, right);
                frame.cell(3, QString(), false, right);
                frame.cell(4, QString(), true, right);
            } else {
                frame.cell(2, fieldText(r, "NUMBER"), false, right);
                // The colour applies to the LASTCOST cell only and must be set back before the
                // next cell.
                facade.SetPrintForeColor(16711680);
                frame.cell(3, numberCell(r.get("LASTCOST"), numberFormat), false, right);
                facade.SetPrintForeColor(0);
                frame.cell(4, numberCell(r.get("AMOUNT"), numberFormat), false, right);
                frame.cell(5, numberCell(r.get("TOTAL"), numberFormat), true, right);
                // A Null total adds 0, so 4.50, Null and 2.25 give 6.75.
                grandTotal += r.get("TOTAL").toDouble();
            }
            kit.down(20);
            kit.DrawReportRule();
            kit.down(20);
        }
        ++frame.rowsOnPage;
        (void)r.moveNext();
    }
    for (int line = 0; line < 10; ++line) {
        // Ten empty ruled lines follow the items. Each one first checks the height: on a page
        // 15000 high, a position of 13500 or more starts a new page.
        if (kit.currentY() >= 0.9 * facade.GetPrintScaleHeight())
            frame.newPage();
        frame.yEnd = roundEven(kit.currentY());
        frame.cell(3, QString(), true, right);
        kit.down(20);
        kit.DrawReportRule();
        kit.down(20);
    }
    kit.DrawReportRule();
    kit.down(0.5);
    kit.CheckReportPageEnd();
    kit.SetReportBold(true);
    frame.yEnd = roundEven(kit.currentY() - 10);
    frame.cell(0, QStringLiteral("NUMBER OF RECORDS LISTED: %1").arg(count), false);
    kit.cell(frame.x(2) + 50, right, QStringLiteral("TOTAL"), false);
    // A blank list never adds to grandTotal, so its total cell stays empty.
    frame.cell(5, grandTotal > 0 ? vb::Format(grandTotal, numberFormat) : QString(), true, right);
    kit.DrawReportRule();
    kit.PrintPageNumber();
    // The column lines use the yEnd set just before the closing line, and they must be drawn
    // before PrintEndDoc ends the document.
    frame.columnLinesBlock();
    facade.PrintEndDoc();
}

} // namespace printing
