/*
 * Runs a list report from a query to a finished print job. runFrameReport checks the printer,
 * opens the rows, counts them and gives them to a ListFrame, which does the printing.
 * pageOptionsOf and separatorLines supply the page settings and the vertical lines that reports
 * share.
 */
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

namespace printing {

ReportPageOptions pageOptionsOf(const ReportEnv& env, WaitPointer& wait)
{
    ReportPageOptions options = env.page;
    // The callback holds a reference to `wait`, so the caller's WaitPointer must outlive every kit
    // built from these options.
    options.hourglass = [&wait] { wait.show(); };
    if (options.dateDisplay.isEmpty())
        options.dateDisplay = globalsOf(env).DateDisplay;
    if (options.shortDateFormat.isEmpty())
        options.shortDateFormat = globalsOf(env).ShortDateFormat;
    return options;
}

std::vector<ColumnLine> separatorLines(const ListFrame& frame, double right, int columns, int offset)
{
    const auto yEnd = static_cast<double>(frame.yEnd);
    // Two border lines, then one line before each column but the first: 3 columns give 0, `right`,
    // x(1) - offset and x(2) - offset.
    std::vector<ColumnLine> lines{{0, yEnd}, {right, yEnd}};
    for (int i = 1; i < columns; ++i)
        lines.push_back({static_cast<double>(frame.x(i) - offset), yEnd});
    return lines;
}

void runFrameReport(const ReportEnv& env, const DbAccess& access, const QString& sql, const QVariantList& params,
                    const ListReportSpec& spec, bool secret)
{
    if (!printerReady(env))
        return;
    WaitPointer wait;
    wait.show();
    std::optional<ReportRows> rows = openReportRows(access, sql, params);
    if (!rows)
        return;
    if (rows->rows.recordCount() < 1) {
        dialogs::message(spec.emptyMessage, dialogs::Buttons::OK);
        return;
    }
    (void)rows->rows.moveLast();
    // A DAO recordset counts only the records visited so far, so the full number is read after
    // moveLast.
    const int count = rows->rows.recordCount();
    (void)rows->rows.moveFirst();
    PrintFacade& facade = facadeOf(env);
    // Both calls must come before frame.run, which starts the job.
    if (secret) {
        facade.RecordNextJobInMemory();
        facade.HidePreviewMail();
    }
    ReportKit kit(facade, pageOptionsOf(env, wait));
    ListFrame frame(kit, spec);
    frame.run(rows->rows, count);
}

} // namespace printing
