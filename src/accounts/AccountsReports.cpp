/*
 * Prints a receipt and the general ledger through the report kit and its print facade. Both check
 * the printer first, then start a report, place cells by fractions of the page width and close the
 * job with PrintEndDoc. For the ledger, a reader yields one section for each account and
 * LedgerPage draws it, counting lines to break pages. StartReport has to come before the page
 * width is read, since it sets the scale that width is measured in.
 */
#include "accounts/AccountsReports.h"

#include "accounts/AmountInWords.h"
#include "accounts/GeneralLedger.h"
#include "accounts/basCreateAccountsDB.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

#include <QFileInfo>
#include <QHash>
#include <array>
#include <cmath>

namespace accounts {

namespace {

constexpr int kTwips = 1;
constexpr int kPortrait = 1;

// A date text in the user's display format; a text that is no date is printed as it stands.
QString displayDate(const QString& text, const QString& display)
{
    const std::optional<QDateTime> date = vb::CDate(text);
    return date ? vb::Format(date->date(), display) : text;
}

} // namespace

// Draws from the top down. A cell whose last argument is false leaves the position on the same
// line, and true ends the line; that is how a label and its value come to stand side by side.
void PrintReceipt(const QString& receiptDate, const QString& receiptNumber, Currency amount, const QString& payer,
                  const QString& reference, const printing::ReportEnv& env)
{
    if (!printing::printerReady(env))
        return;
    printing::WaitPointer wait;
    wait.show();
    printing::ReportKit kit(printing::facadeOf(env), printing::pageOptionsOf(env, wait));
    printing::PrintFacade& facade = kit.facade();
    QString font = QStringLiteral("Arial");
    int size = 8;
    int scale = kTwips;
    int orientation = kPortrait;
    kit.StartReport(font, size, scale, orientation);
    // Read after StartReport, so the width is in twips, 1,440 to the inch, like the fixed
    // distances below.
    const int w = printing::roundEven(facade.GetPrintScaleWidth());
    facade.SetPrintFontSize(12);

    const QString logo = GetAccountsSetup(QStringLiteral("Logo"));
    if (!logo.isEmpty() && QFileInfo::exists(logo))
        facade.DrawPrintPicture(logo, 300, 500);

    // Turns a share of the page width into a position: with a width of 10000, 0.2 gives 2000.
    const auto at = [w](double factor) { return static_cast<double>(printing::roundEven(w * factor)); };
    const QString left = QStringLiteral("L");
    // Sets the weight on every call, so its callers need not restore it. Code that calls cell
    // directly must set the weight itself, as the reference label does below.
    const auto line = [&](bool bold, const QString& text) {
        kit.SetReportBold(bold);
        kit.cell(at(0.2), left, text, true);
    };

    kit.SetReportBold(true);
    kit.cell(at(0.2), left, QStringLiteral("Date"), false);
    kit.SetReportBold(false);
    kit.cell(at(0.3), left, displayDate(receiptDate, printing::globalsOf(env).DateDisplay), true);
    kit.SetReportBold(true);
    // 255 is pure red, as the low byte of the colour is red. The colour goes back to black
    // straight after the number, or the rest of the receipt would be red too.
    facade.SetPrintForeColor(255);
    kit.cell(w - 1000, QStringLiteral("R"), receiptNumber, false);
    facade.SetPrintForeColor(0);
    // The number's cell did not end its line; this empty one does.
    line(true, QString());
    line(true, QStringLiteral("Received from"));
    line(false, payer);
    line(true, QStringLiteral("The sum of"));
    line(false, AmountInWords(amount) + QLatin1Char(' ') + QString(30, QLatin1Char('-')));
    line(true, QStringLiteral("($") + amount.format(kAmountPicture) + QLatin1Char(')'));
    kit.SetReportBold(true);
    kit.cell(at(0.2), left, QStringLiteral("Ref:"), false);
    kit.SetReportBold(false);
    printing::PrintWrappedCell(facade, left, at(0.25), 80, reference);
    line(true, QString());
    line(true, QString());
    line(false, QString(50, QLatin1Char('-')));
    line(true, QStringLiteral("for"));
    line(true, GetAccountsSetup(QStringLiteral("TradingName")));
    line(true, QString());
    // A cutting line across the page.
    const double dash = facade.GetPrintTextWidth(QStringLiteral("-"));
    // A width of 10000 and a dash of 50 give 200 - 10 = 190 dashes. A dash measured as zero gives
    // none instead of a division by zero, and a page narrower than ten dashes would give a
    // negative count, which is raised to 0 below.
    const int dashes = dash > 0 ? printing::roundEven(w / dash - 10) : 0;
    kit.cell(at(0.5), QStringLiteral("C"), QString(std::max(dashes, 0), QLatin1Char('-')), true);
    facade.PrintEndDoc();
}

namespace {

constexpr int kMillimetres = 6;
constexpr int kPageLines = 45;

// Draws ledger sections on the kit it is given. It holds references to the kit, the globals and
// the period, so all three must outlive it. The column positions, width and gap are set by section
// and mean nothing before its first call.
struct LedgerPage
{
    printing::ReportKit& kit;
    const data::AppGlobals& globals;
    const Period& period;
    std::array<double, 6> x{};
    double width = 0;
    double gap = 0; // the room kept before the next column
    int lineCount = 0;
    // Ten years of lines fall on a few thousand days: each day's text is made once.
    mutable QHash<QDate, QString> dates{};

    [[nodiscard]] QString dateText(QDate date) const
    {
        // Formats only on a miss. The text is returned by value, so a later insert that rearranges
        // the hash cannot harm it.
        auto known = dates.constFind(date);
        if (known == dates.cend())
            known = dates.insert(date, vb::Format(date, globals.ShortDateFormat));
        return *known;
    }

    void rule() const { kit.DrawReportLine(5, printing::roundEven(kit.currentY()), printing::roundEven(width - 6), 0); }

    // Prints the title at size 12 and the column names at size 10, both bold, and leaves size 10
    // in normal weight. The ledger lines rely on that, as they set no font themselves.
    void heading(const QString& account) const
    {
        printing::PrintFacade& facade = kit.facade();
        facade.SetPrintFontSize(12);
        kit.SetReportBold(true);
        kit.cell(printing::roundEven(width / 2), QStringLiteral("C"),
                 QStringLiteral("General Ledger - ") + account + QStringLiteral("  ") + dateText(period.from) +
                     QStringLiteral(" - ") + dateText(period.to),
                 true);
        facade.SetPrintFontSize(10);
        kit.down(0.7);
        kit.SetReportBold(true);
        static const char* const kHeadings[] = {"DATE", "RECEIPT #", "VENDOR", "DEBIT", "CREDIT", "BALANCE"};
        // The first three names are left aligned and the money columns right aligned, at the same
        // positions as the cells beneath them. None ends the line; the empty cell after the loop
        // does.
        for (int n = 0; n < 6; ++n)
            kit.cell(x[n], n < 3 ? QStringLiteral("L") : QStringLiteral("R"), QLatin1String(kHeadings[n]), false);
        kit.cell(printing::roundEven(facade.GetPrintCurrentX()), QStringLiteral("L"), QString(), true);
        // The rule sits in the gap under the headings, clear of their letters.
        const double y = std::ceil(kit.currentY());
        kit.DrawReportLine(5, y, printing::roundEven(width - 6), 0);
        // With the position at 20.3 the rule is drawn at 21 and the next text starts at 21.5.
        facade.SetPrintCurrentY(y + 0.5);
        kit.SetReportBold(false);
    }

    // Counts a line; the 45th starts a new page with the heading.
    void check(const QString& account)
    {
        if (++lineCount >= kPageLines) {
            // The line about to be drawn is the first on the new page, so the count restarts at 1
            // and not 0; the next 43 calls then pass before another break.
            lineCount = 1;
            kit.facade().PrintNewPage();
            heading(account);
        }
    }

    // The text cut to what fits in a column of `room`, with a gap before the next column.
    [[nodiscard]] QString fitted(const QString& text, double room) const
    {
        printing::PrintFacade& facade = kit.facade();
        QString cut = text;
        // Takes characters off the end until the text fits: a room of 28 with a gap of 2 allows a
        // width of 26. A surrogate pair goes as a whole, since half of one is no character. The
        // loop ends at the latest with an empty text.
        while (!cut.isEmpty() && facade.GetPrintTextWidth(cut) > room - gap)
            cut.chop(cut.back().isLowSurrogate() && cut.size() > 1 ? 2 : 1);
        return cut;
    }

    void amount(int column, Currency value, bool newLine) const
    {
        printing::PrintCurrencyCell(kit.facade(), x[column], QStringLiteral("R"), value.toDouble(), newLine);
    }

    void section(const LedgerSection& s)
    {
        width = kit.facade().GetPrintScaleWidth();
        static constexpr double kFactors[] = {0.01, 0.13, 0.27, 0.69, 0.84, 0.99};
        // A width of 200 puts the columns at 2, 26, 54, 138, 168 and 198. The last three are the
        // right edges of the amounts.
        for (int n = 0; n < 6; ++n)
            x[n] = printing::roundEven(width * kFactors[n]);
        heading(s.account);
        // The lines' font stays the same through the section, over its page breaks too.
        gap = kit.facade().GetPrintTextWidth(QStringLiteral("  "));
        const QString left = QStringLiteral("L");
        kit.cell(x[2], left, QStringLiteral("Starting Balance"), false);
        amount(5, s.opening, true);
        for (const LedgerLine& line : s.lines) {
            // Called before any cell of the line is drawn, so a page break falls between two lines
            // and never inside one.
            check(s.account);
            kit.cell(x[0], left, dateText(line.date), false);
            kit.cell(x[1], left, fitted(line.reference, x[2] - x[1]), false);
            kit.cell(x[2], left, line.name, false);
            // A side without a value leaves its column blank. The balance is printed on every line
            // and is the cell that ends it.
            if (line.debit)
                amount(3, *line.debit, false);
            if (line.credit)
                amount(4, *line.credit, false);
            amount(5, line.balance, true);
        }
        kit.down(0.5);
        rule();
        kit.down(0.5);
        kit.SetReportBold(true);
        // The totals are those the section carries; nothing is added up while drawing.
        amount(3, s.debitTotal, false);
        amount(4, s.creditTotal, false);
        amount(5, s.balance, true);
        rule();
        kit.SetReportBold(false);
        kit.down(0.5);
    }
};

} // namespace

// Reads and draws one account at a time. The print job starts only at the first account that has
// rows, so a run that finds none leaves no empty job behind.
void PrintGeneralLedger(const QString& account, const Period& period, bool allAccounts, const QStringList& accountNames,
                        const FiscalStartSeams& fiscal, const printing::ReportEnv& env)
{
    if (!printing::printerReady(env))
        return;
    printing::WaitPointer wait;
    wait.show();
    const data::AppGlobals& globals = printing::globalsOf(env);
    // Opened before the fiscal question and the report kit, so a file that cannot be opened ends
    // the run with just its message.
    dao::Result<dao::Database> db = data::openShared(globals.AccountsDBPath);
    if (!db) {
        dialogs::message(QStringLiteral("Error: ") + db.error().description);
        return;
    }
    const QStringList names = allAccounts ? accountNames : QStringList{account};
    // The question of an unset fiscal month comes once for the whole job.
    const QDate fiscalStart = [&] {
        // An empty answer becomes a null date, which is handed to the reader as it is.
        const QString start = GetFiscalYearStart(period.from, fiscal);
        return start.isEmpty() ? QDate() : QDate::fromString(start, QStringLiteral("dd-MM-yyyy"));
    }();

    printing::ReportKit kit(printing::facadeOf(env), printing::pageOptionsOf(env, wait));
    // Declared after the kit it refers to, and so destroyed before it.
    LedgerPage page{kit, globals, period};
    bool printed = false;
    LedgerReader reader(*db, period, fiscalStart);
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        dao::Result<std::optional<LedgerSection>> section = reader.read(name);
        // An error stops the run at this account; those already drawn are still finished by
        // PrintEndDoc below.
        if (!section) {
            dialogs::message(QStringLiteral("Error: ") + section.error().description);
            break;
        }
        if (!*section)
            continue;
        // Each further account begins on a page of its own.
        if (printed) {
            kit.facade().PrintNewPage();
        } else {
            QString font = QStringLiteral("Arial");
            int size = 10;
            int scale = kMillimetres;
            int orientation = kPortrait;
            kit.StartReport(font, size, scale, orientation);
        }
        printed = true;
        page.section(**section);
    }
    if (printed)
        kit.facade().PrintEndDoc();
    else
        dialogs::message(QStringLiteral("No Records"));
}

} // namespace accounts
