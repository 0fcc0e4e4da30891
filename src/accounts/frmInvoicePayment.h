#pragma once

#include "accounts/Money.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace accounts {

// "Invoice Payment": takes one payment against a finalised invoice, its amount, date, method and cheque number,
// and records it (an Income row; the invoice paid once nothing is owed). Closes itself after a recorded payment
// and on Cancel.
class frmInvoicePayment : public QDialog
{
    Q_OBJECT

public:
    explicit frmInvoicePayment(QWidget* parent = nullptr);

    // The six prefilled fields: number, customer, account number, owing (amount and owing box), today's date.
    void fill(const QString& invoiceNumber, const QString& customer, const QString& accountNumber,
              const QString& owingText);

    void cmdAccept_Click();
    void cmdCalendar_Click();

    [[nodiscard]] bool recorded() const { return m_recorded; }

    QLabel* lblInvoiceNum = nullptr;
    QLabel* lblContact = nullptr;
    QLabel* lblContactID = nullptr;
    QLabel* lblOwing = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtDate = nullptr;
    QToolButton* cmdCalendar = nullptr;
    QComboBox* cboPaymentMethod = nullptr;
    QLabel* lblCheque = nullptr;
    QLineEdit* txtChequeNum = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void buildControls();
    void loadMethods();
    void methodTyped(const QString& text);

    bool m_recorded = false;
};

// Receive Payment of the invoice window: for a finalised invoice, the dialog filled from the window's boxes,
// shown modally; true when a payment was recorded.
[[nodiscard]] bool ReceiveInvoicePayment(QWidget* parent, bool finalised, const QString& invoiceNumber,
                                         const QString& customer, const QString& accountNumber,
                                         const QString& owingText);

} // namespace accounts
