#pragma once

#include "accounts/Money.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

namespace accounts {

// The payment window: lists the unpaid bills, shows the chosen bill and what it still owes, and pays it (any
// amount up to what it owes) or several chosen bills at once (each what it owes), by a method, a cheque number and
// a date. Opened by the bill entry window's Pay Bill.
class frmPayBill : public QDialog
{
    Q_OBJECT

public:
    explicit frmPayBill(QWidget* parent = nullptr);
    ~frmPayBill() override;

    // Empties the bill details and the payment inputs and returns to single-bill mode.
    void InitializeForm();
    // Builds both lists' columns, refills lvBills with the unpaid bills, empties lvMultiple and refills the
    // payment methods.
    void FillBillList();
    // Shows the bill's details and what it owes; nothing changes when no bill has the ID.
    void GetBill(const QString& billId);
    // Takes the selected row of lvBills as the bill to pay: its details, what it owes as the amount offered, and
    // the payment inputs unlocked.
    void AllotBill();
    // Selects the row of the bill and allots it; false when the bill is not listed.
    bool selectBill(qint64 billId);

    void cmdAccept_Click();
    void cmdMultiple_Click();
    void lvBills_DblClick();
    void lvMultiple_DblClick();
    void cmdCalendar_Click();
    void cmdInfo_Click();

    [[nodiscard]] bool severalBillsMode() const;

    QTreeWidget* lvBills = nullptr;
    QTreeWidget* lvMultiple = nullptr;
    QLabel* lblBills = nullptr;
    QLabel* lblVendor = nullptr;
    QLabel* lblAccount = nullptr;
    QLabel* lblAccountNumber = nullptr;
    QLabel* lblReference = nullptr;
    QLabel* lblDateDue = nullptr;
    QLabel* lblJob = nullptr;
    QLabel* lblMemo = nullptr;
    QLabel* lblID = nullptr;
    QLabel* lblOwing = nullptr;
    QLineEdit* txtAmount = nullptr;
    QComboBox* cboPaymentMethod = nullptr;
    QLabel* lblCheque = nullptr;
    QLineEdit* txtChequeNum = nullptr;
    QLineEdit* txtDate = nullptr;
    QToolButton* cmdCalendar = nullptr;
    QCheckBox* chkPaid = nullptr;
    QLabel* lblLabel3 = nullptr; // "Payment Total"
    QLabel* lblBillTotal = nullptr;
    QPushButton* cmdMultiple = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdInfo = nullptr;

private:
    void buildControls();
    void UpdateBillTotal();
    void PayMultipleBills();
    void methodTyped(const QString& text);
    void methodPicked();
    void setChequeRowEnabled(bool cheque);
    void setSeveralBillsMode(bool on);
    void moveRow(QTreeWidget* from, QTreeWidget* to);
    void report(const QString& what, const QString& description);
};

} // namespace accounts
