#pragma once

#include "accounts/EntryFormParts.h"
#include "accounts/Money.h"
#include "common/DataControl.h"
#include "common/FieldBinder.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace common {
class NavigatorBar;
}

namespace accounts {

// The income window: one row of the Income table at a time, in date order, with who paid, the income account, the
// taxes and the total, and for payroll accounts up to ten named deductions. It prints a receipt for the shown row.
class frmIncome : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDeductions = 10;

    explicit frmIncome(QWidget* parent = nullptr);
    ~frmIncome() override;

    void RefreshIncomeData();
    void RefreshContactData();
    void CheckLock();
    // The total box: amount and both taxes added.
    void TotalIncome();
    // The amount, tax and deduction boxes in the picture "######0.00", the date in the display format.
    void FormatCurrencyValues();
    void RefreshAccountData();
    void FillDeductions();

    void cmdNew_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdReplicate_Click();
    void cmdReceipt_Click();
    void cmdReport_Click();
    void cmdContact_Click();
    void cmdCalendar_Click();
    void cmdInfo_Click();
    void chkGST_Click();
    void chkPST_Click();
    // A double click on deduction name box i: the names list drops below it with the box's name chosen.
    void txtDeductionName_DblClick(int i);
    void lstDeductions_Click();

    [[nodiscard]] bool locked() const;
    [[nodiscard]] const TaxRates& taxRates() const { return m_rates; }
    // Set when a menu closed the window to show the other accounts window.
    [[nodiscard]] AccountsSwitch switchTo() const { return m_switch; }

    common::DataControl INCOMEDATA;
    [[nodiscard]] common::DataControl& navigator() { return INCOMEDATA; }

    QComboBox* cboSource = nullptr;
    QToolButton* cmdContact = nullptr;
    QLabel* lblAccountNumber = nullptr;
    QComboBox* cboAccountType = nullptr;
    QComboBox* cboAccount = nullptr;
    QLabel* lblID = nullptr;
    QLineEdit* TXT_Reference = nullptr;
    QLineEdit* txtDate = nullptr;
    QToolButton* cmdCalendar = nullptr;
    QLineEdit* txtAmount = nullptr;
    QCheckBox* chkGST = nullptr;
    QLabel* lblGST = nullptr;
    QLineEdit* txtGST = nullptr;
    QCheckBox* chkPST = nullptr;
    QLabel* lblOtherTax = nullptr;
    QLineEdit* txtOtherTax = nullptr;
    QLineEdit* txtAmountDue = nullptr;
    QPlainTextEdit* TXT_Memo = nullptr;
    QCheckBox* CHK_Lock = nullptr;
    QFrame* panPayroll = nullptr;
    std::array<QLineEdit*, kDeductions> txtDeductionName{};
    std::array<QLineEdit*, kDeductions> txtDeductionAmt{};
    QListWidget* lstDeductions = nullptr;
    int SelectedDeductionRow = 0;
    QLineEdit* txtSearch = nullptr;
    QList<QLabel*> Label2; // the field captions
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdReplicate = nullptr;
    QPushButton* cmdReport = nullptr;
    QPushButton* cmdReceipt = nullptr;
    QPushButton* cmdInfo = nullptr;
    common::NavigatorBar* INCOMEDATABar = nullptr;
    QMenuBar* menuBar = nullptr;
    QAction* mnuExpenses = nullptr;
    QAction* mnuInvoice = nullptr;

public Q_SLOTS:
    // Escape and the close box: a new income not yet saved with its amount is settled first.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void EnableEntryFields();
    void ShowPayrollPanel();
    [[nodiscard]] entry::TaxBoxes taxBoxes() const
    {
        return {txtAmount, txtGST, txtOtherTax, txtAmountDue, chkGST, chkPST};
    }
    [[nodiscard]] entry::EntryBoxes entryBoxes() const
    {
        return {cboSource,     lblAccountNumber, cboAccountType, cboAccount, txtDate,
                TXT_Reference, TXT_Memo,         lblID,          taxBoxes()};
    }
    void repositioned();
    void remember();
    void collectAmounts();
    void mnuExpenses_Click();
    [[nodiscard]] QList<QLineEdit*> mainAmountBoxes() const;
    // Update's checks and write; true when the income was stored.
    bool saveIncome();
    // Asked before the window leaves a new income not yet saved with its amount (a move, New, the search, the
    // Expenses menu, closing): see entry::NewEntry.
    entry::NewEntry::Left settleNewIncome();
    [[nodiscard]] QStringList entryTexts() const;

    common::FieldBinder m_binder;
    entry::AmountBoxes m_amounts;
    TaxRates m_rates;
    entry::WindowBackground m_background;
    AccountsSwitch m_switch = AccountsSwitch::None;
    entry::NewEntry m_newIncome; // the income New added, until Update stores it with an amount
    bool m_keyToggle = false;    // the tax box being clicked was toggled by the keyboard
};

} // namespace accounts
