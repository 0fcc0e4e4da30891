#pragma once

#include "accounts/InvoiceRules.h"
#include "common/BlankNewRow.h"
#include "common/DataControl.h"
#include "common/FieldBinder.h"
#include "common/ListOnDemand.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace common {
class DataGrid;
class NavigatorBar;
} // namespace common

namespace accounts {

namespace invoice {
class CustomerListModel;
}

// The invoice window: the user's invoices, orders and credits, one document at a time, with its customer, its
// line items in a grid, its labour, taxes and totals. Three lists are browsed (the caption names the one shown);
// every move shows the document anew: its tax layout, lines, paid display, owing, buttons and entry lock.
class frmInvoiceStd : public QDialog
{
    Q_OBJECT

public:
    explicit frmInvoiceStd(QWidget* parent = nullptr);
    ~frmInvoiceStd() override;

    void done(int result) override;

    // --- The window's public procedures ---
    // Sets the finalise buttons' tips and states by the list shown and whether the document is complete.
    void ClearToFinalise();
    // The owing box from the document's total less its payments; "0" when nothing is owed.
    void CalcOwing();
    // Loads the current document's lines into the grid, in RecordNumber order.
    void GetInvoiceTransactions();
    // Recomputes the item-tax sums and the grand total; nothing for a finalised document or no number.
    void TotalInvoice();
    void SetButtons(invoice::ListKind kind);
    void RefreshOrders();
    // The PAID display and the payment button from the stored row.
    void CheckPaid();
    // The eight amount boxes in the picture "######0.00".
    void FormatCurrencyValues();
    // Points the list at every document.
    void ShowAllDocuments();
    // The entry controls follow the document: enabled while it is neither finalised nor paid.
    void LockDocumentEntry();

    // --- Handlers ---
    void cmdInvoices_Click();
    void cmdOrders_Click();
    void cmdCredits_Click();
    void cmdNew_Click();
    void cmdDelete_Click();
    void cmdReceipt_Click();
    void cmdOther_Click();
    void cmdInfo_Click();
    void cmdCalendar_Click();
    // A row of the customer list was chosen.
    void COM_NAME_Click(int row);
    void COM_NAME_DblClick();
    void COM_NAME_LostFocus();
    void txtDeliverTo_DblClick();
    void txtSearch_Change(const QString& text);
    // A click on the document date or ship date box: today when it holds no date.
    void dateBox_Click(QLineEdit* box);
    void chkGST_Click();
    void chkTax_Click();
    void chkService_Click();

    // Finalising, payments, printing and the page are added by their own handlers; the buttons are in place.
    void cmdFinalise_Click();
    void cmdUnfinalise_Click();
    void cmdReceivePayment_Click();
    void cmdPrint_Click();
    void EmailInvoice();

    // The number of the document shown (TXT_InvoiceNumber); 0 for none.
    [[nodiscard]] qint64 invoiceNumber() const;
    [[nodiscard]] const invoice::InvoiceSettings& settings() const { return m_settings; }
    [[nodiscard]] bool editable() const { return m_editable; }
    // Why the shown document takes no lines now (none, locked, no number); none when it takes them.
    [[nodiscard]] std::optional<QString> linesRefusal() const;

    bool IsFinalised = false;

    common::DataControl INVOICEDETAILS;
    [[nodiscard]] common::DataControl& navigator() { return INVOICEDETAILS; }

    QLineEdit* txtDate = nullptr;
    QToolButton* cmdCalendar = nullptr;
    QLineEdit* TXT_InvoiceNumber = nullptr;
    QLineEdit* TXT_AccountNumber = nullptr;
    QLineEdit* txtCustOrderNum = nullptr;
    QLineEdit* txtArrangedBy = nullptr;
    QComboBox* cboShippedVia = nullptr;
    QLineEdit* TXT_ShipDate = nullptr;
    QLineEdit* txtPhone = nullptr;
    QLineEdit* txtEmail = nullptr;
    QComboBox* COM_NAME = nullptr;
    QLineEdit* TXT_Attention = nullptr;
    QLineEdit* TXT_CustomerStreet = nullptr;
    QLineEdit* TXT_CustomerSuburb = nullptr;
    QLineEdit* txtState = nullptr;
    QLineEdit* TXT_CustomerPostCode = nullptr;
    QLineEdit* txtCountry = nullptr;
    QPlainTextEdit* txtDeliverTo = nullptr;
    QComboBox* cboMessage = nullptr;
    QPlainTextEdit* TXT_Labour = nullptr;
    QLineEdit* txtLabourAmount = nullptr;
    QLineEdit* txtItemGST = nullptr;
    QLineEdit* txtGST = nullptr;
    QLineEdit* txtItemTax = nullptr;
    QLineEdit* txtTax = nullptr;
    QLineEdit* txtPrePaid = nullptr;
    QLineEdit* txtGrandTotal = nullptr;
    QLineEdit* txtOwing = nullptr;
    QCheckBox* chkInclude = nullptr;
    QCheckBox* chkService = nullptr;
    QCheckBox* chkCredit = nullptr;
    QCheckBox* chkFinalised = nullptr;
    QCheckBox* chkStatus = nullptr;
    QCheckBox* chkGST = nullptr;
    QCheckBox* chkTax = nullptr;
    QLabel* lblAccount = nullptr;
    QLabel* lblTaxSystem = nullptr;
    QLabel* lblCostOfGoods = nullptr;
    std::array<QLabel*, 2> lblDatePaid{};
    QLabel* lblPaid = nullptr;
    QFrame* shaPaid = nullptr;
    QLabel* lblOwing = nullptr;
    QLabel* lblGST = nullptr;
    QLabel* lblItemGST = nullptr;
    QLabel* Label3 = nullptr; // the second tax's name
    QLabel* Label4 = nullptr;
    QLabel* OtherDetails = nullptr; // the caption under the grid
    QFrame* panInfo = nullptr;
    QFrame* panSearch = nullptr;
    QLineEdit* txtSearch = nullptr;
    QFrame* Picture2 = nullptr;  // the frame the sheet scrolls in
    QWidget* Picture1 = nullptr; // the sheet: the grid above, the other details below
    QScrollBar* VScroll1 = nullptr;
    common::DataGrid* INVOICEGRID = nullptr;
    QPushButton* cmdCredits = nullptr;
    QPushButton* cmdInvoices = nullptr;
    QPushButton* cmdOrders = nullptr;
    QPushButton* cmdUnfinalise = nullptr;
    QPushButton* cmdFinalise = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdInfo = nullptr;
    QPushButton* cmdOther = nullptr;
    QPushButton* cmdEmail = nullptr;
    QPushButton* cmdReceipt = nullptr;
    QPushButton* cmdReceivePayment = nullptr;
    common::NavigatorBar* INVOICEDETAILSBar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void buildGrid();
    void Form_Load();
    void showList(invoice::ListKind kind);
    void repositioned();
    void validate();
    // Writes the grid's open cell; false, with the edit kept open, when the line was refused (and reported).
    [[nodiscard]] bool pendingLineWritten();
    void setTaxLayout(bool salesTax);
    void loadCustomers();
    // The window's resize: the layout rule over the inner width, then every control to its place.
    void Form_Resize();
    void place(const QString& name);
    void scrollSheet(int value);
    void lineBeforeWrite(int row, int column, QVariantMap& values);
    void formatAmounts(const QLineEdit* skip);
    void amountTyped(QLineEdit* box);
    [[nodiscard]] QList<QLineEdit*> amountBoxes() const;
    [[nodiscard]] invoice::BillTo billTo() const;
    [[nodiscard]] QString caption() const { return windowTitle(); }
    void refreshAddRow();

    common::FieldBinder m_binder;
    // The document New made, noted for the next start's sweep while it stands as made: a killed program leaves no
    // empty document behind. A line written or the document saved keeps it; so does closing the window.
    common::BlankRowNote m_newDocument{INVOICEDETAILS};
    books::LayoutRects m_rects; // every control's place, in twips
    QHash<QLineEdit*, QString> m_amountFields;
    QHash<const QLineEdit*, QString> m_amountsShown;
    invoice::InvoiceSettings m_settings;
    invoice::CustomerListModel* m_customers = nullptr;
    common::ListOnDemand* m_customerList = nullptr; // the contact book is read when the name box is first used
    QString m_cmdOtherTag = QStringLiteral("Grid");
    QSet<int> m_asked; // the labour taxes asked about for the document shown
    bool m_salesTaxLayout = false;
    bool m_editable = false;
    bool m_inTotal = false;
    bool m_showing = false;
};

// Shows the invoice window modally over `parent` and returns when it has closed.
void ShowInvoiceWindow(QWidget* parent);

} // namespace accounts
