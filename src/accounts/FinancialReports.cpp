/*
 * Prints the income or expense report, the profit and loss statement and the payroll deductions
 * report. Each entry function at the end asks for a ready printer, reads its sums through
 * ReportRun and builds the ReportKit once they exist, so a failed read shows a message and prints
 * no page. The page code then runs from top to bottom on one shared state, the facade's current y,
 * font size, bold and colour, so moving a call changes whatever is printed after it. Coordinates
 * are millimetres in the first report and twips in the other two.
 */
#include "accounts/FinancialReports.h"

#include "accounts/FinancialSums.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

namespace accounts {

namespace {

// The scale handed to StartReport fixes the unit of the positions and lengths used on that page. A
// twip is 1/1440 inch, so a rule of 1200 is about 0.83 inch long; position constants can't be
// shared between a twips page and a millimetre page.
constexpr int kTwips = 1;
constexpr int kMillimetres = 6;
constexpr int kPortrait = 1;

const QString kLeft = QStringLiteral("L");
const QString kRight = QStringLiteral("R");
const QString kCentre = QStringLiteral("C");
const QString kNewLine = QStringLiteral("\r\n");

// The sums of one report, read before its job starts; a failure is shown once and gives none.
template <typename Sums> class ReportRun
{
public:
    // The environment is held by reference and must outlive the run.
    explicit ReportRun(const printing::ReportEnv& env) : m_env(env) {}

    // Opens the accounts file and reads the sums with `read` (db, setup, year start of `period`).
    template <typename Read> std::optional<Sums> read(const Period& period, Read&& readSums)
    {
        // The database object lives for this call alone, so the sums returned have to stand on
        // their own once the pages are printed.
        dao::Result<dao::Database> db = data::openShared(printing::globalsOf(m_env).AccountsDBPath);
        if (!db)
            return fail(db.error());
        dao::Result<ReportSetup> setup = readReportSetup(*db);
        if (!setup)
            return fail(setup.error());
        // Kept before the sums are read, because the profit and loss page takes its tax names from
        // setup() after this call.
        m_setup = *setup;
        // The year start comes from the period's first day and the fiscal month of the setup; the
        // period's last day plays no part in it.
        dao::Result<Sums> sums = readSums(*db, *setup, fiscalYearStart(period.from, setup->fiscalMonth));
        if (!sums)
            return fail(sums.error());
        return std::move(*sums);
    }
    // Holds the stored setup once read() has given sums; before that it is a default one.
    [[nodiscard]] const ReportSetup& setup() const { return m_setup; }

private:
    // The way out for all three failures in read(): the message is shown here, so the callers just
    // return on an empty result.
    std::optional<Sums> fail(const dao::Error& error)
    {
        dialogs::message(QStringLiteral("Error: ") + error.description);
        return std::nullopt;
    }

    const printing::ReportEnv& m_env;
    ReportSetup m_setup;
};

QString dateDisplay(const printing::ReportEnv& env, QDate date)
{
    // The page's own date pattern wins; the one of the globals serves when the page has none.
    const QString pattern =
        env.page.dateDisplay.isEmpty() ? printing::globalsOf(env).DateDisplay : env.page.dateDisplay;
    return vb::Format(date, pattern);
}

// Has to run before a page measures its width or draws, since the scale set here decides what
// those numbers mean. `size` is the starting font size; the pages change it as they go.
void startReport(printing::ReportKit& kit, int size, int scale)
{
    QString font = QStringLiteral("Arial");
    int orientation = kPortrait;
    kit.StartReport(font, size, scale, orientation);
}

// Amounts stay exact Currency up to this point and become a double just for the printed cell. With
// `newLine` false the next cell goes on the same line, which is how a label, a period and a year
// amount share one.
void money(printing::PrintFacade& facade, double x, Currency amount, bool newLine)
{
    printing::PrintMoneyCell(facade, x, kRight, amount.toDouble(), newLine);
}

// --- Income and expense report (millimetres) ---

constexpr double kPeriodRight = 165;
// The amounts are right-aligned to these two edges, so the year column has the 35 mm between 165
// and 200 to itself.
constexpr double kYearRight = 200;

// What each report counts on which day, said on its page under the title, so that two reports of one period are
// read by the same rule: money counts on the day it was paid or received, a part payment on its own day.
const QString kExpenseRule =
    QStringLiteral("Bills count on the days they were paid, each part payment on its own day.");
const QString kIncomeRule =
    QStringLiteral("Income counts on its date; an invoice counts each payment on the day it came in.");
const QString kStatementRule = QStringLiteral("Invoices and bills count on the days they were paid, each part payment "
                                              "on its own day; other income on its date.");

// A line across the page half a unit below the current y, in the text colour; the y moves one unit down.
void fullWidthRule(printing::PrintFacade& facade)
{
    // Read once before drawing, so the final move counts from here wherever the drawing leaves the
    // position. From y 40 the line is at 40.5 and the next text at 41.
    const double y = facade.GetPrintCurrentY();
    facade.DrawPrintLine(0, y + 0.5, QString(), facade.GetPrintScaleWidth(), y + 0.5,
                         static_cast<double>(facade.GetPrintForeColor()));
    facade.SetPrintCurrentY(y + 1);
}

void printIncomeExpense(printing::ReportKit& kit, bool expenseReport, const QString& title,
                        const IncomeExpenseSums& sums)
{
    printing::PrintFacade& facade = kit.facade();
    startReport(kit, 10, kMillimetres);
    kit.SetReportBold(true);
    facade.SetPrintFontSize(12);
    kit.cell(printing::roundEven(facade.GetPrintScaleWidth() / 2), kCentre, title, true);
    facade.SetPrintFontSize(9);
    kit.SetReportBold(false);
    kit.cell(printing::roundEven(facade.GetPrintScaleWidth() / 2), kCentre, expenseReport ? kExpenseRule : kIncomeRule,
             true);
    kit.down(0.5);
    facade.SetPrintFontSize(11);
    kit.SetReportBold(true);
    kit.cell(kPeriodRight, kRight, QStringLiteral("PERIOD"), false);
    kit.cell(kYearRight, kRight, QStringLiteral("YEAR"), true);
    kit.cell(3, kLeft, QStringLiteral("ACCOUNT NAME"), false);
    kit.cell(85, kLeft, QStringLiteral("ACCOUNT TYPE"), false);
    kit.cell(kPeriodRight, kRight, QStringLiteral("TO DATE"), false);
    kit.cell(kYearRight, kRight, QStringLiteral("TO DATE"), true);
    fullWidthRule(facade);
    // fullWidthRule() draws in the current text colour, so the heading's rule above still has the
    // earlier colour and the rules further down have colour 0.
    facade.SetPrintForeColor(0);
    kit.SetReportBold(false);

    for (const ReportLine& line : sums.lines) {
        kit.cell(expenseReport ? 3 : 0, kLeft, line.label, false);
        if (!line.type.isEmpty())
            kit.cell(85, kLeft, line.type, false);
        // An amount that is absent leaves its column blank instead of printing a zero.
        if (line.period)
            money(facade, kPeriodRight, *line.period, false);
        if (line.year)
            money(facade, kYearRight, *line.year, false);
        // Neither amount above ends the line, since either may be missing; this does it for every
        // row.
        facade.PrintTextLeft(kNewLine);
    }

    fullWidthRule(facade);
    kit.SetReportBold(true);
    kit.cell(85, kLeft, QStringLiteral("TOTALS"), false);
    money(facade, kPeriodRight, sums.totals.period, false);
    money(facade, kYearRight, sums.totals.year, true);
    // Two calls give the double line under the totals: from y the rules fall at y + 0.5 and y +
    // 1.5, one millimetre apart.
    fullWidthRule(facade);
    fullWidthRule(facade);
    kit.SetReportBold(false);
    facade.SetPrintFontSize(11);
    kit.cell(5, kLeft, QStringLiteral("END REPORT"), false);
    facade.PrintEndDoc();
}

// --- Profit and loss statement (twips) ---

class StatementPage
{
public:
    // Keeps references to the kit and its facade, so the page must not outlive the kit.
    explicit StatementPage(printing::ReportKit& kit) : m_kit(kit), m_facade(kit.facade()) {}

    void print(const ProfitAndLossSums& s, const ReportSetup& setup, bool trading, const QString& title)
    {
        startReport(m_kit, 9, kTwips);
        m_kit.SetReportBold(true);
        // Measured after startReport(), when the width is in twips, and needed by fullRule()
        // before the first rule. The 12 taken off ends the full rules just short of the right
        // edge.
        m_w = printing::roundEven(m_facade.GetPrintScaleWidth() - 12);

        m_facade.SetPrintFontSize(12);
        m_kit.cell(printing::roundEven(m_facade.GetPrintScaleWidth() / 2), kCentre, title, true);
        m_facade.SetPrintFontSize(9);
        m_kit.SetReportBold(false);
        m_kit.cell(printing::roundEven(m_facade.GetPrintScaleWidth() / 2), kCentre, kStatementRule, true);
        m_kit.SetReportBold(true);
        fullRule();
        m_kit.down(50);
        m_facade.SetPrintFontSize(11);
        m_kit.SetReportBold(true);
        m_kit.cell(kPeriod, kRight, QStringLiteral("PERIOD"), false);
        m_kit.cell(kYear, kRight, QStringLiteral("YEAR"), true);
        m_kit.cell(kPeriod, kRight, QStringLiteral("TO DATE"), false);
        m_kit.cell(kYear, kRight, QStringLiteral("TO DATE"), true);
        gap([this] { fullRule(); });
        m_facade.SetPrintFontSize(9);
        m_facade.SetPrintForeColor(0);

        m_kit.SetReportBold(true);
        m_kit.cell(kLabel, kLeft, QStringLiteral("INCOME"), true);
        m_kit.SetReportBold(false);
        m_kit.cell(kLabel, kLeft, QStringLiteral("Sales"), true);
        line(kItem, QStringLiteral("Sales"), s.sales);
        line(kItem, QStringLiteral("Sales - Service and Repairs"), s.serviceSales);
        // A tax line appears when its sums are present. Its label is built from the tax name in
        // the setup, while the payable lines further down bring their own label.
        if (s.firstReceivable)
            line(kLabel, setup.firstTaxName + QStringLiteral(" - Receivable"), *s.firstReceivable);
        if (s.secondReceivable)
            line(kLabel, setup.secondTaxName + QStringLiteral(" - Receivable"), *s.secondReceivable);
        gap([this] { columnRules(); });
        line(kLabel, QStringLiteral("TOTAL SALES"), s.totalSales);

        m_kit.cell(kLabel, kLeft, QStringLiteral("OTHER INCOME - ex tax"), true);
        // A missing amount prints as zero here, unlike in the expense lines, where partLine()
        // leaves the column blank.
        for (const ReportLine& other : s.otherIncome)
            line(kItem, other.label, {other.period.value_or(Currency()), other.year.value_or(Currency())});

        // The section has this single line, so the same amounts serve again as its total.
        // `trading` changes the wording, not the figures.
        line(kLabel, trading ? QStringLiteral("Cost Of Goods") : QStringLiteral("Purchases"), s.costOfGoods);
        gap([this] { columnRules(); });
        line(kLabel, QStringLiteral("TOTAL - Cost Of Goods"), s.costOfGoods);
        gap([this] { columnRules(); });
        // Makes the whole TOTAL INCOME line bold, amounts included, because line() leaves the bold
        // state alone. total() switches bold off after its label, so the EXPENSES heading has to
        // switch it on again.
        m_kit.SetReportBold(true);
        // Together with the gap before it this draws a double rule, 50 + 50 = 100 twips apart.
        gap([this] { columnRules(); });
        line(kLabel, QStringLiteral("TOTAL INCOME"), s.totalIncome);
        total(QStringLiteral("TOTAL PROFIT"), s.profit);
        m_facade.PrintTextLeft(kNewLine);
        m_facade.PrintTextLeft(kNewLine);

        m_kit.SetReportBold(true);
        m_kit.cell(kLabel, kLeft, QStringLiteral("EXPENSES"), true);
        m_kit.SetReportBold(false);
        m_kit.cell(kLabel, kLeft, QStringLiteral("GENERAL - ex tax"), true);
        for (const ReportLine& expense : s.expenses)
            partLine(kItem, expense);
        if (s.firstPayable)
            partLine(kLabel, *s.firstPayable);
        if (s.secondPayable)
            partLine(kLabel, *s.secondPayable);

        gap([this] { columnRules(); });
        total(QStringLiteral("TOTAL EXPENSES"), s.totalExpenses);
        gap([this] {
            const int y = printing::roundEven(m_kit.currentY());
            // These rules belong to the total columns: 7300 + 1200 = 8500 and 10300 + 1200 =
            // 11500, each ending 100 twips past the amounts at 8400 and 11400.
            m_kit.DrawReportLine(7300, y, 1200, 0);
            m_kit.DrawReportLine(10300, y, 1200, 0);
        });
        total(QStringLiteral("NET PROFIT/(LOSS)"), s.net);
        gap([this] { fullRule(); });
        m_facade.SetPrintFontSize(11);
        m_kit.cell(kLabel, kLeft, QStringLiteral("END REPORT"), false);
        m_facade.PrintEndDoc();
    }

private:
    static constexpr double kLabel = 200;
    static constexpr double kItem = 500;
    // Edges of the item columns. columnRules() depends on them: 5700 + 1200 = 6900 and 8700 + 1200
    // = 9900, so its start positions have to move along with these.
    static constexpr double kPeriod = 6900;
    static constexpr double kYear = 9900;

    // Starts at the label margin and is shortened by it, so it ends at m_w.
    void fullRule() const { m_kit.DrawReportLine(kLabel, printing::roundEven(m_kit.currentY()), m_w - kLabel, 0); }
    void columnRules() const
    {
        const int y = printing::roundEven(m_kit.currentY());
        m_kit.DrawReportLine(5700, y, 1200, 0);
        m_kit.DrawReportLine(8700, y, 1200, 0);
    }
    // 50 twips, the rules, 50 twips.
    template <typename Rules> void gap(Rules&& rules) const
    {
        m_kit.down(50);
        rules();
        m_kit.down(50);
    }
    // The year amount ends the line, so both amounts are printed even when zero.
    void line(double x, const QString& label, const Amounts& amounts) const
    {
        m_kit.cell(x, kLeft, label, false);
        money(m_facade, kPeriod, amounts.period, false);
        money(m_facade, kYear, amounts.year, true);
    }
    // A line whose amounts print only where they are above zero.
    void partLine(double x, const ReportLine& l) const
    {
        m_kit.cell(x, kLeft, l.label, false);
        if (l.period)
            money(m_facade, kPeriod, *l.period, false);
        if (l.year)
            money(m_facade, kYear, *l.year, false);
        m_facade.PrintTextLeft(kNewLine);
    }
    // Totals stand 1500 twips right of the item columns, 6900 to 8400 and 9900 to 11400, so they
    // don't read as one more item. Bold is off on return, whatever it was before.
    void total(const QString& label, const Amounts& amounts) const
    {
        m_kit.SetReportBold(true);
        m_kit.cell(kLabel, kLeft, label, false);
        m_kit.SetReportBold(false);
        money(m_facade, 8400, amounts.period, false);
        money(m_facade, 11400, amounts.year, true);
    }

    printing::ReportKit& m_kit;
    printing::PrintFacade& m_facade;
    int m_w = 0;
};

// --- Payroll deductions report (twips) ---

class DeductionsPage
{
public:
    // The date function is stored in the page, so whatever it captures by reference must last
    // until print() is done.
    DeductionsPage(printing::ReportKit& kit, QString title, std::function<QString(QDate)> date)
        : m_kit(kit), m_facade(kit.facade()), m_title(std::move(title)), m_date(std::move(date))
    {
    }

    // Walks names, their slots and the slots' rows. A name is printed once, beside its first row;
    // a slot's running total goes on the line of its last row; a ruled gap closes each name.
    void print(const DeductionSums& sums)
    {
        startReport(m_kit, 9, kTwips);
        m_facade.SetPrintScaleWidth(m_facade.GetPrintScaleWidth());
        m_kit.SetReportBold(true);
        m_w = printing::roundEven(m_facade.GetPrintScaleWidth());
        heading();
        for (const DeductionName& name : sums.names) {
            bool first = true;
            for (const DeductionSlot& slot : name.slots) {
                double saved = 0;
                for (const DeductionRow& row : slot.rows) {
                    check();
                    // The name starts its first row's line, on the page that row lands on.
                    if (first)
                        m_kit.cell(kName, kLeft, name.name, false);
                    first = false;
                    m_kit.cell(kDate, kLeft, m_date(row.date), false);
                    // Remembered before the amount ends the line, so that the running total can
                    // return to it. After the loop it holds the y of the slot's last row.
                    saved = printing::roundEven(m_kit.currentY());
                    money(m_facade, kAmount, row.amount, true);
                }
                // No page break can come between the last row and this point, as check() runs
                // ahead of a row, so the saved y belongs to the current page. Printing the total
                // ends that line again, which puts the y back below the row.
                if (slot.runningTotal > Currency()) {
                    m_facade.SetPrintCurrentY(saved);
                    money(m_facade, kTotal, slot.runningTotal, true);
                    // The total takes a count of its own: a slot of 3 rows with a total uses 4 of
                    // the page's 48.
                    check();
                }
            }
            m_kit.down(50);
            rule();
            m_kit.down(50);
        }
        // Printed without check(), so the closing lines stay on the page of the last name.
        money(m_facade, kTotal, sums.grandTotal, true);
        m_kit.down(50);
        rule();
        m_kit.down(50);
        m_facade.SetPrintFontSize(11);
        m_kit.cell(kColumn1, kLeft, QStringLiteral("END REPORT"), false);
        m_facade.PrintEndDoc();
    }

private:
    static constexpr double kColumn1 = 1200;
    static constexpr double kName = kColumn1 + 300;
    static constexpr double kDate = 5900;
    static constexpr double kAmount = 8500;
    static constexpr double kTotal = 10000;
    // Counts rows and running totals. The heading, the ruled gaps between names and the closing
    // lines are not counted, so a larger value must still leave room for them.
    static constexpr int kLinesPerPage = 48;

    // Keeps the same margin on both sides: at a width of 12000 it is 12000 - 2400 = 9600 long and
    // runs from 1200 to 10800.
    void rule() const { m_kit.DrawReportLine(kColumn1, m_kit.currentY(), m_w - 2 * kColumn1, 0); }

    // Serves the first page and each later one, and needs m_w set. It ends with size 9, colour 0
    // and bold off, because check() calls it in the middle of the list and the rows after it rely
    // on that state.
    void heading() const
    {
        m_facade.SetPrintFontSize(12);
        m_kit.cell(printing::roundEven(m_w / 2.0), kCentre, m_title, true);
        m_facade.SetPrintFontSize(9);
        rule();
        m_kit.down(50);
        m_facade.SetPrintFontSize(11);
        m_kit.SetReportBold(true);
        m_kit.cell(kColumn1, kLeft, QStringLiteral("DEDUCTION"), false);
        m_kit.cell(kDate, kLeft, QStringLiteral("P/E"), false);
        m_kit.cell(kAmount, kRight, QStringLiteral("AMOUNT"), false);
        m_kit.cell(kTotal, kRight, QStringLiteral("TOTAL"), true);
        m_kit.down(50);
        rule();
        m_kit.down(50);
        m_facade.SetPrintFontSize(9);
        m_facade.SetPrintForeColor(0);
        m_kit.SetReportBold(false);
    }

    // Counts a line; the 49th starts a new page under the heading.
    void check()
    {
        if (++m_lines <= kLinesPerPage)
            return;
        // Starts at 1, not 0, because the line that did not fit is the first one counted on the
        // new page.
        m_lines = 1;
        m_facade.PrintNewPage();
        m_facade.SetPrintCurrentY(50);
        heading();
    }

    printing::ReportKit& m_kit;
    printing::PrintFacade& m_facade;
    QString m_title;
    std::function<QString(QDate)> m_date;
    int m_w = 0;
    // Runs on across slots and names; a new page is what starts it again.
    int m_lines = 0;
};

} // namespace

void PrintIncomeExpenseReport(bool expenseReport, const Period& period, const printing::ReportEnv& env)
{
    if (!printing::printerReady(env))
        return;
    printing::WaitPointer wait;
    wait.show();
    ReportRun<IncomeExpenseSums> run(env);
    const std::optional<IncomeExpenseSums> sums =
        run.read(period, [&](dao::Database& db, const ReportSetup&, QDate yearStart) {
            return sumIncomeExpense(db, expenseReport, period, yearStart);
        });
    if (!sums)
        return;
    const QString title = (expenseReport ? QStringLiteral("EXPENSE REPORT - ") : QStringLiteral("INCOME REPORT - ")) +
                          dateDisplay(env, period.from) + QStringLiteral(" to ") + dateDisplay(env, period.to);
    // `wait` is declared before the kit and so outlives it, which matters as the page options are
    // made from it.
    printing::ReportKit kit(printing::facadeOf(env), printing::pageOptionsOf(env, wait));
    printIncomeExpense(kit, expenseReport, title, *sums);
}

// The title takes the two date texts as the caller wrote them; the sums go by `period`, so both
// must describe the same days.
void PrintProfitAndLoss(const Period& period, bool trading, const QString& fromText, const QString& toText,
                        const printing::ReportEnv& env)
{
    if (!printing::printerReady(env))
        return;
    printing::WaitPointer wait;
    wait.show();
    ReportRun<ProfitAndLossSums> run(env);
    const std::optional<ProfitAndLossSums> sums =
        run.read(period, [&](dao::Database& db, const ReportSetup& setup, QDate yearStart) {
            return sumProfitAndLoss(db, period, yearStart, setup);
        });
    if (!sums)
        return;
    const QString title = QStringLiteral("PROFIT AND LOSS STATEMENT - ") +
                          (trading ? QStringLiteral("Trading - ") : QString()) + fromText + QStringLiteral(" to ") +
                          toText;
    printing::ReportKit kit(printing::facadeOf(env), printing::pageOptionsOf(env, wait));
    // The setup is filled by now: read() gives sums only after storing it.
    StatementPage(kit).print(*sums, run.setup(), trading, title);
}

void PrintDeductionsReport(const Period& period, const printing::ReportEnv& env)
{
    if (!printing::printerReady(env))
        return;
    printing::WaitPointer wait;
    wait.show();
    ReportRun<DeductionSums> run(env);
    // The sums need neither the setup nor the year start, yet read() loads the setup first, so a
    // setup that can't be read stops this report too.
    const std::optional<DeductionSums> sums =
        run.read(period, [&](dao::Database& db, const ReportSetup&, QDate) { return sumDeductions(db, period); });
    if (!sums)
        return;
    const QString title = QStringLiteral("PAYROLL DEDUCTIONS REPORT - ") + dateDisplay(env, period.from) +
                          QStringLiteral(" to ") + dateDisplay(env, period.to);
    printing::ReportKit kit(printing::facadeOf(env), printing::pageOptionsOf(env, wait));
    // The page is a temporary that ends with this statement, so its date function may hold `env`
    // by reference.
    DeductionsPage(kit, title, [&env](QDate date) { return dateDisplay(env, date); }).print(*sums);
}

} // namespace accounts
