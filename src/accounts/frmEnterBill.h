#pragma once

#include "accounts/BillEntryRules.h"
#include "accounts/EntryFormParts.h"
#include "accounts/Money.h"
#include "common/DataControl.h"
#include "common/FieldBinder.h"

#include <QDialog>
#include <QList>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace accounts {

// The bill entry window: one bill, expense or credit of the Bill table at a time, through a record navigator over
// all bills in date order. The taxes and the total follow what the user types; each bill shows what it still owes
// and whether it was paid; Pay Bill hands it to the payment window.
class frmEnterBill : public QDialog
{
    Q_OBJECT

public:
    explicit frmEnterBill(QWidget* parent = nullptr);
    ~frmEnterBill() override;

    // The amount boxes in the picture "######0.00".
    void FormatCurrencyValues();
    // Applies the lock box to the entry controls.
    void CheckLock();
    void RefreshContactData();
    void RefreshAccountTypes();
    void RefreshAccountData();
    void RefreshBillData();
    // The total box: amount, first and second tax added.
    void TotalBill();
    // The main window's screen picture (imgScreen), painted stretched over this window; null paints the window's
    // own picture.
    void setScreenPicture(const QPixmap& picture);

    void cmdNew_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdReplicate_Click();
    void cmdPayBill_Click();
    void cmdContact_Click();
    void cmdCalendar_Click();
    void cmdBillDue_Click();
    void cmdInfo_Click();
    void chkGST_Click();
    void chkPST_Click();

    [[nodiscard]] const TaxRates& taxRates() const { return m_rates; }
    [[nodiscard]] bool locked() const;
    // Set when the Income menu closed the window to show the income window.
    [[nodiscard]] AccountsSwitch switchTo() const { return m_switch; }

    common::DataControl BILLDATA;
    [[nodiscard]] common::DataControl& navigator() { return BILLDATA; }

    QComboBox* cboVendor = nullptr;
    QToolButton* cmdContact = nullptr;
    QLabel* lblAccountNumber = nullptr;
    QComboBox* cboAccountType = nullptr;
    QComboBox* cboAccount = nullptr;
    QLineEdit* txtDate = nullptr;
    QToolButton* cmdCalendar = nullptr;
    QLineEdit* txtDueDate = nullptr;
    QToolButton* cmdBillDue = nullptr;
    QLineEdit* TXT_Reference = nullptr;
    QLineEdit* txtAmount = nullptr;
    QCheckBox* chkGST = nullptr;
    QLabel* lblGST = nullptr;
    QLineEdit* txtGST = nullptr;
    QCheckBox* chkPST = nullptr;
    QLabel* lblOtherTax = nullptr;
    QLineEdit* txtOtherTax = nullptr;
    QLineEdit* txtAmountDue = nullptr;
    QLineEdit* txtOwing = nullptr;
    QCheckBox* chkCredit = nullptr;
    QPlainTextEdit* TXT_Memo = nullptr;
    QCheckBox* CHK_Lock = nullptr;
    QLabel* lblID = nullptr;
    QLabel* lblPaid = nullptr;
    QFrame* shaPaid = nullptr;
    std::array<QLabel*, 6> lblDatePaid{};
    QLineEdit* txtSearch = nullptr;
    QList<QLabel*> Label2; // the field captions
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdReplicate = nullptr;
    QPushButton* cmdPayBill = nullptr;
    QPushButton* cmdReport = nullptr;
    QPushButton* cmdInfo = nullptr;
    QWidget* BILLDATABar = nullptr;
    QLabel* BILLDATACaption = nullptr;
    QMenuBar* menuBar = nullptr;
    QAction* mnuIncome = nullptr;
    QAction* mnuInvoice = nullptr;

public Q_SLOTS:
    // Escape and the close box: a new bill not yet saved with its amount is settled first.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void EnableEntryFields();
    [[nodiscard]] entry::TaxBoxes taxBoxes() const
    {
        return {txtAmount, txtGST, txtOtherTax, txtAmountDue, chkGST, chkPST};
    }
    [[nodiscard]] entry::EntryBoxes entryBoxes() const
    {
        return {cboVendor,     lblAccountNumber, cboAccountType, cboAccount, txtDate,
                TXT_Reference, TXT_Memo,         lblID,          taxBoxes()};
    }
    void repositioned();
    void collectAmounts();
    void rememberShown();
    void showBillAmounts(const BillAmounts& a, bool plainTotal);
    void vendorLeft();
    void searchChanged(const QString& text);
    void reportFailure(const QString& what, const dao::Error& error);
    [[nodiscard]] qint64 shownBillId() const;
    // Update's checks and write; true when the bill was stored.
    bool saveBill();
    // Asked before the window leaves the shown bill (a move, a search, New, Pay Bill, the Income menu, closing):
    // a new bill nobody typed into is dropped; one typed into is saved (through Update's checks) or dropped as
    // the user answers, or the user stays on it.
    entry::NewEntry::Left settleNewBill();
    [[nodiscard]] QStringList entryTexts() const;

    common::FieldBinder m_binder;
    TaxRates m_rates;
    entry::WindowBackground m_background;
    entry::AmountBoxes m_amounts;
    bool m_shownCredit = false; // CREDIT as the last arrival showed it
    bool m_sendingKey = false;
    entry::NewEntry m_newBill; // the bill New added, until Update stores it with an amount
    AccountsSwitch m_switch = AccountsSwitch::None;
};

// Files the bill entry window in the record forms registry under "EX" (Expenses) and the income window under "IN"
// (Income): each opens on the row of the given ID, or on the first row for 0, and returns the ID of the row it
// showed last. Their menus hand over to each other.
void registerRecordForms();

} // namespace accounts
