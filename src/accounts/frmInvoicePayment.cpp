#include "accounts/frmInvoicePayment.h"

#include "accounts/EntryFormParts.h"
#include "accounts/InvoicePayments.h"
#include "accounts/basCreateAccountsDB.h"
#include "common/DisplayDate.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "platform/Prompter.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace accounts {

namespace {

template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// An owing box's text as the dialog shows it; an empty box stays empty.
QString owingText(const QString& text)
{
    return text.isEmpty() ? QString() : Val(text).format(kAmountPicture);
}

} // namespace

frmInvoicePayment::frmInvoicePayment(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Invoice Payment"));
    buildControls();
    loadMethods();
}

void frmInvoicePayment::buildControls()
{
    const auto value = [this](const char* name) {
        auto* l = named(new QLabel(this), name);
        l->setFrameShape(QFrame::StyledPanel);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setMinimumWidth(160);
        return l;
    };
    lblInvoiceNum = value("lblInvoiceNum");
    lblContact = value("lblContact");
    lblContactID = value("lblContactID");
    lblOwing = value("lblOwing");
    lblOwing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtAmount = named(new QLineEdit(this), "txtAmount");
    txtAmount->setAlignment(Qt::AlignRight);
    txtDate = named(new QLineEdit(this), "txtDate");
    cmdCalendar = named(new QToolButton(this), "cmdCalendar");
    cmdCalendar->setArrowType(Qt::DownArrow);
    cmdCalendar->setToolTip(QStringLiteral("Display Calendar"));
    cboPaymentMethod = named(new QComboBox(this), "cboPaymentMethod");
    cboPaymentMethod->setEditable(true);
    cboPaymentMethod->setInsertPolicy(QComboBox::NoInsert);
    cboPaymentMethod->lineEdit()->setMaxLength(15); // the width of PaymentMethod
    lblCheque = named(new QLabel(QStringLiteral("Cheque #"), this), "lblCheque");
    txtChequeNum = named(new QLineEdit(this), "txtChequeNum");

    cmdAccept = named(new QPushButton(QStringLiteral("&Accept"), this), "cmdAccept");
    cmdAccept->setToolTip(QStringLiteral(" Accept Payment for the current Bill/s "));
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    cmdCancel->setToolTip(QStringLiteral(" Cancel Receipt "));
    for (QPushButton* b : {cmdAccept, cmdCancel})
        b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Invoice Number:"), lblInvoiceNum);
    form->addRow(QStringLiteral("Contact:"), lblContact);
    form->addRow(QStringLiteral("Contact ID:"), lblContactID);
    form->addRow(QStringLiteral("Owing:"), lblOwing);
    form->addRow(QStringLiteral("Amount"), txtAmount);
    auto* dateRow = new QHBoxLayout;
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->addWidget(txtDate, 1);
    dateRow->addWidget(cmdCalendar);
    form->addRow(QStringLiteral("Payment Date:"), dateRow);
    form->addRow(QStringLiteral("Payment Method:"), cboPaymentMethod);
    form->addRow(lblCheque, txtChequeNum);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addStretch();
    outer->addLayout(buttons);

    connect(cboPaymentMethod->lineEdit(), &QLineEdit::textEdited, this, &frmInvoicePayment::methodTyped);
    connect(cboPaymentMethod, qOverload<int>(&QComboBox::activated), this, [this] {
        const bool cheque = cboPaymentMethod->currentText().toUpper().contains(QLatin1String("CHE"));
        txtChequeNum->setEnabled(cheque);
        lblCheque->setEnabled(cheque);
    });
    connect(cmdAccept, &QPushButton::clicked, this, &frmInvoicePayment::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdCalendar, &QToolButton::clicked, this, &frmInvoicePayment::cmdCalendar_Click);
}

void frmInvoicePayment::loadMethods()
{
    txtChequeNum->clear();
    cboPaymentMethod->clear();
    const dao::Result<QStringList> methods = ListPaymentMethods();
    if (!methods)
        entry::reportFailure(QStringLiteral("The payment methods could not be read."), methods.error());
    else
        cboPaymentMethod->addItems(*methods);
    cboPaymentMethod->setCurrentIndex(-1);
    cboPaymentMethod->setEditText(QString());
}

void frmInvoicePayment::fill(const QString& invoiceNumber, const QString& customer, const QString& accountNumber,
                             const QString& owing)
{
    lblInvoiceNum->setText(invoiceNumber);
    lblContact->setText(customer);
    lblContactID->setText(accountNumber);
    lblOwing->setText(owingText(owing));
    txtAmount->setText(owingText(owing));
    txtDate->setText(common::displayDate(QDate::currentDate(), data::appGlobals().DateDisplay));
}

void frmInvoicePayment::methodTyped(const QString& text)
{
    const bool cheque = text.toUpper().contains(QLatin1String("CHE"));
    txtChequeNum->setEnabled(cheque);
    if (cheque)
        txtChequeNum->clear();
    lblCheque->setEnabled(cheque);
}

void frmInvoicePayment::cmdCalendar_Click()
{
    data::appGlobals().DateRequestCode = QStringLiteral("AI3");
    common::ShowDatePicker({.code = QStringLiteral("AI3"),
                            .text = txtDate->text(),
                            .write = [this](const QString& date) { txtDate->setText(date); },
                            .anchorTopTwips = common::anchorTopTwips(*txtDate)},
                           this);
}

void frmInvoicePayment::cmdAccept_Click()
{
    const auto focus = [this](PaymentFocus where) {
        switch (where) {
        case PaymentFocus::Amount:
            txtAmount->setFocus();
            break;
        case PaymentFocus::ChequeNumber:
            txtChequeNum->setFocus();
            break;
        case PaymentFocus::Method:
            cboPaymentMethod->setFocus();
            break;
        case PaymentFocus::Date:
            txtDate->setFocus();
            break;
        }
    };
    const InvoicePaymentEntry entry{.dateText = txtDate->text(),
                                    .amountText = txtAmount->text(),
                                    .owing = Val(lblOwing->text()),
                                    .method = cboPaymentMethod->currentText(),
                                    .chequeNumber = txtChequeNum->text()};
    const auto ask = [](const QString& question) {
        return dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::Yes;
    };
    const std::optional<InvoicePaymentRefusal> refusal = checkInvoicePayment(
        entry, [&] { return ask(QStringLiteral("Accept Payment for this Invoice?")); },
        [&] { return ask(QStringLiteral("The amount entered is less than amount owing!\r\nContinue?")); });
    if (refusal) {
        if (!refusal->message.isEmpty()) {
            dialogs::message(refusal->message, dialogs::Buttons::OK);
            focus(refusal->focus);
        }
        return;
    }
    const InvoicePayment payment{.invoiceNumber = leadingWholeNumber(lblInvoiceNum->text()).value_or(0),
                                 .accountNumber = lblContactID->text(),
                                 .customer = lblContact->text(),
                                 .dateText = txtDate->text(),
                                 .amount = *parseWholeAmount(txtAmount->text(), 2),
                                 .method = cboPaymentMethod->currentText(),
                                 // A hidden box's number belongs to a method no longer chosen.
                                 .chequeNumber = txtChequeNum->isEnabled() ? txtChequeNum->text() : QString()};
    if (const dao::Status s = RecordInvoicePayment(payment); !s) {
        if (s.number() == kPaymentExceedsOwing) {
            dialogs::message(s.error().description, dialogs::Buttons::OK);
            focus(PaymentFocus::Amount);
        } else {
            entry::reportFailure(QStringLiteral("The payment was not recorded."), s.error());
        }
        return;
    }
    m_recorded = true;
    accept();
}

bool ReceiveInvoicePayment(QWidget* parent, bool finalised, const QString& invoiceNumber, const QString& customer,
                           const QString& accountNumber, const QString& owingText)
{
    if (!finalised)
        return false;
    frmInvoicePayment dialog(parent);
    dialog.fill(invoiceNumber, customer, accountNumber, owingText);
    dialog.exec();
    return dialog.recorded();
}

} // namespace accounts
