/*
 * Lets the user choose an accounting report and a period, then starts the report with two dates.
 * The period options and lists write their result as text into txtFrom and txtTo, and cmd_OK_Click
 * reads the dates back from there, so these two boxes are what holds the period. The reports are
 * called through the replaceable functions of reportStarters(), where an empty one is skipped.
 * buildControls has to run before fillLists, and both before GetPeriod, which reads the filled
 * lists.
 */
#include "accounts/frmReport.h"

#include "accounts/AccountsReports.h"
#include "accounts/FinancialReports.h"
#include "accounts/basCreateAccountsDB.h"
#include "common/DisplayDate.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace accounts {

// Hands out one shared set by reference, built on the first call, so a function assigned to it
// serves each window from then on. today and openFiscalSetup start out empty: frmReport::today
// then takes the system date, and the ledger's question opens nothing.
ReportStarters& reportStarters()
{
    static ReportStarters starters = [] {
        ReportStarters s;
        s.ledger = [](const QString& account, QDate from, QDate to, bool all, const QStringList& accounts) {
            const FiscalStartSeams fiscal{
                [] { return GetAccountsSetup(QStringLiteral("FiscalMonth")); },
                [] {
                    return dialogs::message(QStringLiteral("Fiscal Year Start Month is NOT entered in the Setup "
                                                           "details!\r\nDo you wish to enter in now?"),
                                            dialogs::Buttons::YesNo | dialogs::Icon::Question,
                                            QStringLiteral("Fiscal Year Selection")) == dialogs::Answer::Yes;
                },
                [] {
                    // Looked up when the question is answered, not when the set is built, so a
                    // function filled in later is found.
                    if (const auto& open = reportStarters().openFiscalSetup)
                        open();
                }};
            PrintGeneralLedger(account, Period{from, to}, all, accounts, fiscal);
        };
        s.incomeExpense = [](bool expenses, QDate from, QDate to) {
            PrintIncomeExpenseReport(expenses, Period{from, to});
        };
        s.profitAndLoss = [](QDate from, QDate to, bool trading, const QString& fromText, const QString& toText) {
            PrintProfitAndLoss(Period{from, to}, trading, fromText, toText);
        };
        s.deductions = [](QDate from, QDate to) { PrintDeductionsReport(Period{from, to}); };
        return s;
    }();
    return starters;
}

namespace {

// An entry's position is its index in optReport and is cast to AccountsReport, so the order has to
// match that enum; the order on screen is set separately in buildControls.
const char* const kReports[] = {"Expenses", "Income", "Profit and Loss", "Deductions", "General Ledger"};
// The position is cast to PeriodOption and is also the row in the period grid, so moving an entry
// changes both.
const char* const kPeriods[] = {"&Month",       "&Financial Year", "&User",        "&Today",
                                "&1 Year",      "&2 Year",         "&6 Months",    "&Last Quarter",
                                "&3rd Quarter", "&2nd Quarter",    "&1st Quarter", "&All"};

QString shortDate(QDate date)
{
    return vb::Format(date, data::appGlobals().ShortDateFormat);
}

std::optional<QDate> readBox(const QLineEdit* box)
{
    return common::readDisplayDate(box->text().trimmed(), data::appGlobals().ShortDateFormat);
}

} // namespace

frmReport::frmReport(QWidget* parent) : QDialog(parent), m_calendar(GetAccountsSetup(QStringLiteral("FiscalMonth")))
{
    setWindowTitle(QStringLiteral("Accounting - Report Selection"));
    buildControls();
    fillLists();
    // setChecked does not emit clicked, so neither optReport_Click nor OPT_Period_Click runs for
    // these defaults. That is why the Trading box is shown and GetPeriod is called by hand below.
    optReport[static_cast<int>(AccountsReport::ProfitAndLoss)]->setChecked(true);
    OPT_Period[static_cast<int>(PeriodOption::FinancialYear)]->setChecked(true);
    chkTrading->setVisible(true);
    GetPeriod();
}

// The lists and the period options take today from here, so a replaced function shifts them
// together.
QDate frmReport::today() const
{
    const ReportStarters& s = reportStarters();
    return s.today ? s.today() : QDate::currentDate();
}

void frmReport::buildControls()
{
    auto* reports = new QGroupBox(QStringLiteral(" Report "), this);
    auto* reportLayout = new QVBoxLayout(reports);
    for (int i = 0; i < 5; ++i) {
        auto* option = new QRadioButton(QLatin1String(kReports[i]), reports);
        optReport << option;
        connect(option, &QRadioButton::clicked, this, [this, i] { optReport_Click(i); });
    }
    // On screen Deductions comes first.
    for (const int i : {3, 0, 1, 2, 4})
        reportLayout->addWidget(optReport[i]);
    chkTrading = new QCheckBox(QStringLiteral("Trading"), reports);
    chkTrading->setVisible(false);
    reportLayout->addWidget(chkTrading);
    fraGeneralLedger = new QGroupBox(QStringLiteral(" General Ledger "), this);
    fraGeneralLedger->setToolTip(QStringLiteral(" Those Accounts NOT listed here do NOT contain entries "));
    cboAccount = new QComboBox(fraGeneralLedger);
    cboAccount->setEditable(true);
    cboAccount->setMinimumWidth(180); // room for the chart's longer account names
    (new QVBoxLayout(fraGeneralLedger))->addWidget(cboAccount);
    fraGeneralLedger->setVisible(false);

    auto* period = new QGroupBox(QStringLiteral(" PERIOD"), this);
    auto* grid = new QGridLayout(period);
    for (int i = 0; i < 12; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(kPeriods[i]), period);
        if (i == 2 || i == 11)
            option->setToolTip(QStringLiteral("Double Click for All"));
        OPT_Period << option;
        // QRadioButton has no signal for a double click, so eventFilter catches it. The filter
        // sits on all twelve options, not just the two with a tool tip.
        option->installEventFilter(this);
        grid->addWidget(option, i, 0);
        connect(option, &QRadioButton::clicked, this, [this, i] { OPT_Period_Click(i); });
    }
    cmbMonth = new QComboBox(period);
    cmbYear = new QComboBox(period);
    cmbFinYear = new QComboBox(period);
    grid->addWidget(cmbMonth, 0, 1);
    grid->addWidget(cmbYear, 0, 2);
    grid->addWidget(cmbFinYear, 1, 1, 1, 2);
    cmbMonth->setVisible(false);
    cmbYear->setVisible(false);
    txtFrom = new QLineEdit(period);
    txtTo = new QLineEdit(period);
    // A whole date stays readable when the General Ledger frame widens the report column.
    for (QLineEdit* box : {txtFrom, txtTo})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    txtTo->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("From"), period), 12, 0);
    grid->addWidget(txtFrom, 12, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("To"), period), 13, 0);
    grid->addWidget(txtTo, 13, 1, 1, 2);
    // activated fires when the user picks an entry, not on setCurrentIndex, so filling the lists
    // leaves the dates alone.
    connect(cmbMonth, &QComboBox::activated, this, [this] { GetPeriod(); });
    connect(cmbYear, &QComboBox::activated, this, [this] { GetPeriod(); });
    // The chosen year is turned into dates directly, without asking which option is set. When
    // yearOf gives nothing, From and To stay as they are.
    connect(cmbFinYear, &QComboBox::activated, this, [this] {
        if (const std::optional<Period> year = m_calendar.yearOf(cmbFinYear->currentText()))
            setPeriod(*year);
    });

    cmd_OK = new QPushButton(QStringLiteral("OK"), this);
    cmd_OK->setToolTip(QStringLiteral("Select"));
    connect(cmd_OK, &QPushButton::clicked, this, [this] { cmd_OK_Click(); });

    auto* left = new QVBoxLayout;
    left->addWidget(reports);
    left->addWidget(fraGeneralLedger);
    left->addStretch();
    left->addWidget(cmd_OK);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(period);
}

// Without an open database or a bill in range the start year stays at last year, so the lists are
// filled all the same. An earliest bill of 10 March 2015 makes it 2014.
void frmReport::fillLists()
{
    // The lists start the year before the earliest bill after 1999.
    int startYear = today().year() - 1;
    if (dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath)) {
        dao::Result<dao::Recordset> rs =
            db->openRecordset(QStringLiteral("SELECT MIN([Date]) FROM [Bill] WHERE [Date]>=?;"),
                              dao::RecordsetType::Snapshot, {QDate(2000, 1, 1)});
        if (rs && !rs->eof()) {
            // MIN over no rows still returns one row, holding Null, so eof() does not reveal that
            // case; the validity check below does.
            const QDate earliest = rs->value(0).valueOr(QVariant()).toDate();
            if (earliest.isValid())
                startYear = earliest.year() - 1;
        }
    }
    cmbFinYear->addItems(m_calendar.yearEntries(startYear, today()));
    cmbFinYear->setCurrentIndex(cmbFinYear->count() - 1);
    cmbMonth->addItems(m_calendar.monthEntries());
    cmbMonth->setCurrentIndex(
        cmbMonth->findText(QLocale(QLocale::English).monthName(today().month(), QLocale::ShortFormat)));
    // min keeps the current year in the list when the earliest bill lies in the future: in 2025
    // with a first bill in 2030, startYear is 2029 but the list runs from 2025 to 2031.
    for (int year = std::min(startYear, today().year()); year <= today().year() + 6; ++year)
        cmbYear->addItem(QString::number(year));
    cmbYear->setCurrentIndex(cmbYear->findText(QString::number(today().year())));
}

int frmReport::periodIndex() const
{
    for (int i = 0; i < OPT_Period.size(); ++i)
        if (OPT_Period[i]->isChecked())
            return i;
    return -1;
}

PeriodChoice frmReport::choice() const
{
    return PeriodChoice{cmbFinYear->currentText(), cmbMonth->currentText(), cmbYear->currentText().toInt()};
}

void frmReport::setPeriod(const Period& period)
{
    txtFrom->setText(shortDate(period.from));
    txtTo->setText(shortDate(period.to));
}

// For the options not named below it returns at once: User keeps what is typed, and the rest are
// worked out in OPT_Period_Click.
void frmReport::GetPeriod()
{
    const int index = periodIndex();
    if (index != static_cast<int>(PeriodOption::Month) && index != static_cast<int>(PeriodOption::FinancialYear) &&
        index != static_cast<int>(PeriodOption::Today))
        return;
    if (const std::optional<Period> period = periodFor(static_cast<PeriodOption>(index), choice(), m_calendar, today()))
        setPeriod(*period);
}

// Starts from a common state, with the dates locked and the lists hidden, and each case then opens
// what its option needs, so nothing is left over from the option before.
void frmReport::OPT_Period_Click(int index)
{
    OPT_Period[index]->setChecked(true);
    txtFrom->setEnabled(false);
    txtTo->setEnabled(false);
    for (QComboBox* list : {cmbFinYear, cmbMonth, cmbYear}) {
        list->setEnabled(true);
        list->setVisible(false);
    }
    const auto option = static_cast<PeriodOption>(index);
    switch (option) {
    case PeriodOption::Month:
        cmbMonth->setVisible(true);
        cmbYear->setVisible(true);
        break;
    case PeriodOption::FinancialYear:
        cmbFinYear->setVisible(true);
        break;
    // User unlocks the two boxes, then shares the disabling of the lists with Today. The dates of
    // the option before stay in the boxes as a starting point.
    case PeriodOption::User:
        txtFrom->setEnabled(true);
        txtTo->setEnabled(true);
        [[fallthrough]];
    case PeriodOption::Today:
        for (QComboBox* list : {cmbFinYear, cmbMonth, cmbYear})
            list->setEnabled(false);
        break;
    // The remaining options, such as 6 Months or Last Quarter, need no list and are computed here,
    // as GetPeriod passes over them.
    default:
        if (const std::optional<Period> period = periodFor(option, choice(), m_calendar, today()))
            setPeriod(*period);
        break;
    }
    GetPeriod();
}

// The click handler runs first because it may write dates of its own, which everythingUntil then
// overwrites. The option stays selected.
void frmReport::OPT_Period_DblClick(int index)
{
    OPT_Period_Click(index);
    setPeriod(everythingUntil(today()));
}

bool frmReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == txtTo && txtTo->isEnabled()) {
            txtTo->setText(vb::Format(QDateTime::currentDateTime(), data::appGlobals().DateTimeFormat));
            return true;
        }
        // The cast gives null for anything but a radio button, and null is not in the list, so the
        // index is then -1.
        const int index = static_cast<int>(OPT_Period.indexOf(qobject_cast<QRadioButton*>(watched)));
        if (index >= 0) {
            OPT_Period_DblClick(index);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Hides the extras of both reports that have them, then shows those of the chosen one. The
// ledger's accounts are read afresh on each choice, so new postings show up.
void frmReport::optReport_Click(int index)
{
    optReport[index]->setChecked(true);
    chkTrading->setVisible(false);
    fraGeneralLedger->setVisible(false);
    if (index == static_cast<int>(AccountsReport::ProfitAndLoss)) {
        chkTrading->setText(QStringLiteral("Trading"));
        chkTrading->setVisible(true);
    } else if (index == static_cast<int>(AccountsReport::GeneralLedger)) {
        chkTrading->setText(QStringLiteral("All"));
        chkTrading->setVisible(true);
        FillLedgerAccounts();
        fraGeneralLedger->setVisible(true);
    }
}

// The list is emptied before the database is opened, so after an error it is blank rather than out
// of date.
void frmReport::FillLedgerAccounts()
{
    cboAccount->clear();
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db) {
        dialogs::message(QStringLiteral("Error: ") + db.error().description);
        return;
    }
    // UNION drops duplicates, so an account used in both bills and invoices is listed once; ORDER
    // BY 1 sorts the merged result by its single column.
    dao::Result<dao::Recordset> rs =
        // Every account that holds postings the ledger reads: those of the bills and of the finalised invoices.
        db->openRecordset(QStringLiteral("SELECT [AP-ACCOUNT] FROM [BILL] UNION SELECT [AP-ACCOUNT] FROM "
                                         "[tblInvoiceDetails] WHERE [InvoiceStatus]<>0 AND [Invisible]=0 "
                                         "ORDER BY 1;"),
                          dao::RecordsetType::Snapshot);
    if (!rs) {
        dialogs::message(QStringLiteral("Error: ") + rs.error().description);
        return;
    }
    for (; !rs->eof(); (void)rs->moveNext())
        cboAccount->addItem(rs->value(0).valueOr(QVariant()).toString());
}

void frmReport::cmd_OK_Click()
{
    const std::optional<QDate> from = readBox(txtFrom);
    const std::optional<QDate> to = readBox(txtTo);
    if (!from || !to) {
        dialogs::message(QStringLiteral("You need to enter two Dates"), dialogs::Icon::Information);
        return;
    }
    const ReportStarters& s = reportStarters();
    int report = 0;
    for (int i = 0; i < optReport.size(); ++i)
        if (optReport[i]->isChecked())
            report = i;
    switch (static_cast<AccountsReport>(report)) {
    case AccountsReport::Expenses:
    case AccountsReport::Income:
        if (s.incomeExpense)
            s.incomeExpense(report == 0, *from, *to);
        break;
    case AccountsReport::ProfitAndLoss:
        if (s.profitAndLoss)
            s.profitAndLoss(*from, *to, chkTrading->isChecked(), txtFrom->text(), txtTo->text());
        break;
    case AccountsReport::Deductions:
        if (s.deductions)
            s.deductions(*from, *to);
        break;
    case AccountsReport::GeneralLedger: {
        // The check box stands for All here. Without it an account is required, and spaces alone
        // count as none.
        if (cboAccount->currentText().trimmed().isEmpty() && !chkTrading->isChecked()) {
            dialogs::message(QStringLiteral("Please select a General Ledger Account to Tick the All option"));
            return;
        }
        QStringList accounts;
        for (int i = 0; i < cboAccount->count(); ++i)
            accounts << cboAccount->itemText(i);
        if (s.ledger)
            s.ledger(cboAccount->currentText(), *from, *to, chkTrading->isChecked(), accounts);
        break;
    }
    }
}

} // namespace accounts
