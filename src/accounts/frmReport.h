#pragma once

#include "accounts/ReportPeriod.h"

#include <QDialog>
#include <QList>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace accounts {

// The reports of the selection window, by their index.
enum class AccountsReport {
    Expenses = 0,
    Income = 1,
    ProfitAndLoss = 2,
    Deductions = 3,
    GeneralLedger = 4,
};

// What the window starts; each defaults to its report. The profit and loss statement also takes the two dates as
// typed, for its title.
struct ReportStarters
{
    std::function<void(bool expenses, QDate from, QDate to)> incomeExpense;
    std::function<void(QDate from, QDate to, bool trading, const QString& fromText, const QString& toText)>
        profitAndLoss;
    std::function<void(QDate from, QDate to)> deductions;
    std::function<void(const QString& account, QDate from, QDate to, bool all, const QStringList& accounts)> ledger;
    std::function<QDate()> today;
    // Shows the settings on the fiscal month, for the ledger's question; filled in by the program's start.
    std::function<void()> openFiscalSetup;
};
[[nodiscard]] ReportStarters& reportStarters();

// "Accounting - Report Selection": one of five reports over a period chosen by one of twelve options; stays open
// for the next report.
class frmReport : public QDialog
{
    Q_OBJECT

public:
    explicit frmReport(QWidget* parent = nullptr);

    // Sets From and To for the Month, Financial Year and Today options.
    void GetPeriod();
    void FillLedgerAccounts();
    void OPT_Period_Click(int index);
    void OPT_Period_DblClick(int index);
    void optReport_Click(int index);
    void cmd_OK_Click();

    QList<QRadioButton*> optReport;
    QList<QRadioButton*> OPT_Period;
    QCheckBox* chkTrading = nullptr;
    QGroupBox* fraGeneralLedger = nullptr;
    QComboBox* cboAccount = nullptr;
    QComboBox* cmbMonth = nullptr;
    QComboBox* cmbYear = nullptr;
    QComboBox* cmbFinYear = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLineEdit* txtTo = nullptr;
    QPushButton* cmd_OK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fillLists();
    void setPeriod(const Period& period);
    [[nodiscard]] QDate today() const;
    [[nodiscard]] int periodIndex() const;
    [[nodiscard]] PeriodChoice choice() const;

    FiscalCalendar m_calendar;
};

} // namespace accounts
