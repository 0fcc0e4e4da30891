/*
 * Prints three lists from the household databases: passwords, inventory and backup files. Each
 * print function fills a ListReportSpec with columns and lambdas and gives it to runFrameReport,
 * which calls them for each record and page. The run ends before the function returns, so a lambda
 * may hold a reference to a local such as the inventory total. A separate ReportKit supplies the
 * date, because the title must be ready before runFrameReport builds its own kit.
 */
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

namespace printing {

bool adminAccess(const ReportEnv& env)
{
    // A hook in `env` replaces the global flag altogether: when it is set, the flag is not read.
    if (env.adminGranted ? env.adminGranted() : globalsOf(env).AdminAccessGranted)
        return true;
    dialogs::message(QStringLiteral("This report needs the administrator's password."),
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    return false;
}

void PrintPasswordList(const ReportEnv& env)
{
    // The test stands before the database path and password are read, so a refusal opens nothing.
    if (!adminAccess(env))
        return;
    const data::AppGlobals& globals = globalsOf(env);
    ReportKit dateKit(facadeOf(env), env.page);
    ListReportSpec spec;
    spec.title = QStringLiteral("PASSWORDS as at ") + dateKit.todayText();
    spec.titleSize = 10;
    spec.rowLimit = 54;
    spec.columns = {
        {QStringLiteral("ORGANISATION"), 1}, {QStringLiteral("USERNAME"), 42}, {QStringLiteral("PASSWORD"), 74}};
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        // A record whose ORGANISATION is empty or blank prints no line.
        if (vb::Trim(fieldText(r, "ORGANISATION")).isEmpty())
            return false;
        f.cell(0, leftText(fieldText(r, "ORGANISATION"), 36), false);
        f.cell(1, fieldText(r, "USERNAME"), false);
        // Only the last cell passes true and ends the line; the cells before it stay on the same
        // line.
        f.cell(2, fieldText(r, "PASSWORD"), true);
        return true;
    };
    spec.columnLines = [](const ListFrame& f) { return separatorLines(f, f.w() - 10, 3); };
    // The vault is opened for this run only, so its own window can open it again afterwards.
    runFrameReport(env, {globals.DataPDBPath, true, QStringLiteral(";pwd=") + globals.DatabasePassword},
                   QStringLiteral("SELECT * FROM [Passwords] ORDER BY [Organisation]"), {}, spec, true);
}

void PrintInventoryList(const ReportEnv& env)
{
    ReportKit dateKit(facadeOf(env), env.page);
    // Both lambdas below share this sum: printRow adds to it and countLine prints it once the
    // records are done.
    double total = 0;
    ListReportSpec spec;
    spec.title = QStringLiteral("INVENTORY as at ") + dateKit.todayText();
    spec.orientation = 2;
    spec.titleSize = 8;
    spec.columnSize = 7;
    spec.rowLimit = 27;
    spec.columns = {{QStringLiteral("ITEM"), 1},
                    {QStringLiteral("SERIAL#"), 26},
                    {QStringLiteral("LOCATION"), 37},
                    {QStringLiteral("DATE PURCHASED"), 48},
                    {QStringLiteral("PURCHASED FROM"), 57},
                    {QStringLiteral("COST"), 76, QStringLiteral("R")},
                    {QStringLiteral("DATE DISPOSED"), 78},
                    {QStringLiteral("DISPOSED TO"), 87}};
    spec.printRow = [&total](ListFrame& f, const dao::Recordset& r) {
        if (vb::Trim(fieldText(r, "ITEM")).isEmpty())
            return false;
        f.cell(0, leftText(fieldText(r, "ITEM"), 36), false);
        f.cell(1, fieldText(r, "SERIALNUM"), false);
        f.cell(2, leftText(fieldText(r, "LOCATION"), 30), false);
        f.cell(3, fieldText(r, "DATEPURCHASED"), false);
        f.cell(4, leftText(fieldText(r, "PURCHASEDFROM"), 30), false);
        // The stored amount itself: a round trip through the locale's text would misread a decimal comma.
        const double cost = vb::roundHalfEven(r.get("COST").toDouble(), 4);
        PrintCurrencyCell(f.kit().facade(), f.x(5), QStringLiteral("R"), cost, false);
        // Rounding to four decimals after each addition keeps binary remainders from piling up:
        // 0.1 + 0.2 gives 0.30000000000000004 and is stored as 0.3.
        total = vb::roundHalfEven(total + cost, 4);
        f.cell(6, fieldText(r, "DATEDISPOSED"), false);
        f.cell(7, leftText(fieldText(r, "DISPOSEDTO"), 30), true);
        return true;
    };
    // Replaces the frame's default count line, so it must print the record count itself before the
    // total. It runs from the closing, after the last record, when the sum is complete.
    spec.countLine = [&total](ListFrame& f) {
        f.cell(0, QStringLiteral("NUMBER OF RECORDS LISTED:%1").arg(f.count()), false);
        PrintCurrencyCell(f.kit().facade(), f.x(5), QStringLiteral("R"), total, true);
    };
    spec.columnLines = [](const ListFrame& f) {
        // Covers the two borders and columns 1 to 4. The last three lines are added by hand
        // because their distances from the column differ.
        std::vector<ColumnLine> lines = separatorLines(f, f.w() - 10, 5);
        const auto yEnd = static_cast<double>(f.yEnd);
        // Costs end at x(5) instead of starting there, so the line stands 1000 to the left to
        // leave room for the amount.
        lines.push_back({static_cast<double>(f.x(5) - 1000), yEnd});
        lines.push_back({static_cast<double>(f.x(6) - 70), yEnd});
        lines.push_back({static_cast<double>(f.x(7) - 70), yEnd});
        return lines;
    };
    runFrameReport(env, {globalsOf(env).DataPath}, QStringLiteral("SELECT * FROM [Inventory] ORDER BY [Item]"), {},
                   spec);
}

void PrintBackupList(const ReportEnv& env)
{
    ReportKit dateKit(facadeOf(env), env.page);
    // Taken once, so each row's DAYS value is counted to the same date even if the run passes
    // midnight.
    const QDate today = dateKit.today();
    ListReportSpec spec;
    spec.title = QStringLiteral("BACKUP FILES as at ") + dateKit.todayText();
    spec.orientation = 2;
    spec.titleSize = 10;
    spec.rowLimit = 27;
    spec.heightTest = false;
    spec.columns = {{QStringLiteral("FILE NAME"), 1},
                    {QStringLiteral("FILE DATE"), 59},
                    {QStringLiteral("LAST BACKUP DATE"), 79},
                    {QStringLiteral("DAYS"), 94}};
    // The DAYS heading stands at 94 % of the width, its right-aligned numbers end at 99 %.
    spec.afterHeadings = [](ListFrame& f) { f.setX(3, roundEven(0.99 * f.w())); };
    spec.printRow = [today](ListFrame& f, const dao::Recordset& r) {
        if (vb::Trim(fieldText(r, "FILENAME")).isEmpty())
            return false;
        f.cell(0, leftText(fieldText(r, "FILENAME"), 36), false);
        f.cell(1, dateTimeText(r.get("FILEDATE")), false);
        const QVariant last = r.get("LASTBACKUPDATE");
        f.cell(2, dateTimeText(last), false);
        // Stays empty when LASTBACKUPDATE holds no date, so the cell prints blank and not as 0. A
        // backup made on the 3rd and listed on the 10th gives 7.
        QString days;
        if (last.typeId() == QMetaType::QDateTime)
            days = QString::number(last.toDateTime().date().daysTo(today));
        f.cell(3, days, true, QStringLiteral("R"));
        return true;
    };
    spec.columnLines = [](ListFrame& f) {
        // Puts column 3 back before the lines are drawn, since afterHeadings has moved it for the
        // numbers. On a width of 10000 the line stands near 9400 while the numbers end at 9900.
        // The frame draws these lines before it starts a new page, so the next DAYS heading also
        // finds its place at 94 %.
        f.setX(3, roundEven(0.94 * f.w()));
        return separatorLines(f, f.w() - 10, 4);
    };
    runFrameReport(env, {globalsOf(env).DataPath},
                   QStringLiteral("SELECT * FROM [FILEBACKUP] ORDER BY [FILENAME],[FILEDATE]"), {}, spec);
}

} // namespace printing
