/*
 * Takes one payment against an invoice in a modal dialog. ReceiveInvoicePayment() is the way in:
 * it fills the dialog from the caller's texts, runs it and reports whether a payment was recorded.
 * On Accept the entry is first checked, with questions to the user where needed, and only then
 * recorded. A refusal or a failed write leaves the dialog open with the entry intact, so
 * m_recorded becomes true only after a successful write.
 */
#include "accounts/frmInvoicePayment.h"

#include "accounts/EntryFormParts.h"
#include "accounts/InvoicePayments.h"
#include "accounts/basCreateAccountsDB.h"
#include "common/DisplayDate.h"
#include "common/FormHelpers.h"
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

using entry::named;

// An owing box's text as the dialog shows it; an empty box stays empty.
QString owingText(const QString& text)
{
    return text.isEmpty() ? QString() : typedAmountOrZero(text).format(kAmountPicture);
}

} // namespace

// The methods are loaded last, because loadMethods() fills boxes that buildControls() creates.
frmInvoicePayment::frmInvoicePayment(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Invoice Payment"));
    buildControls();
    common::sayWhenFullInside(*this); // a key its box cannot take is said
    loadMethods();
}

void frmInvoicePayment::buildControls()
{
    const auto value = [this](const char* name) { return entry::valueLabel(this, name, 160); };
    lblInvoiceNum = value("lblInvoiceNum");
    lblContact = value("lblContact");
    lblContactID = value("lblContactID");
    lblOwing = value("lblOwing");
    lblOwing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtAmount = entry::amountBox(this, "txtAmount");
    txtDate = named(new QLineEdit(this), "txtDate");
    cmdCalendar = entry::arrowButton(this, "cmdCalendar", QStringLiteral("Display Calendar"));
    cboPaymentMethod = entry::paymentMethodBox(this);
    lblCheque = named(new QLabel(QStringLiteral("Cheque #"), this), "lblCheque");
    txtChequeNum = entry::chequeNumberBox(this);

    cmdAccept = entry::commandButton(this, "cmdAccept", QStringLiteral("&Accept"),
                                     QStringLiteral(" Accept Payment for the current Bill/s "));
    cmdCancel = entry::commandButton(this, "cmdCancel", QStringLiteral("&Cancel"), QStringLiteral(" Cancel Receipt "));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Invoice Number:"), lblInvoiceNum);
    form->addRow(QStringLiteral("Contact:"), lblContact);
    form->addRow(QStringLiteral("Contact ID:"), lblContactID);
    form->addRow(QStringLiteral("Owing:"), lblOwing);
    form->addRow(QStringLiteral("Amount"), txtAmount);
    form->addRow(QStringLiteral("Payment Date:"), entry::withButton(txtDate, cmdCalendar));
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

    // The method box can be typed in or picked from, and each way has its own signal. Both must
    // keep the cheque row in step, since cmdAccept_Click() uses the enabled state of txtChequeNum
    // to decide whether its number counts.
    connect(cboPaymentMethod->lineEdit(), &QLineEdit::textEdited, this, &frmInvoicePayment::methodTyped);
    connect(cboPaymentMethod, qOverload<int>(&QComboBox::activated), this, [this] {
        // The test ignores case and looks anywhere in the text: "Cheque" becomes "CHEQUE", which
        // contains "CHE", so the number box opens, while "Cash" leaves it disabled.
        const bool cheque = cboPaymentMethod->currentText().toUpper().contains(QLatin1String("CHE"));
        txtChequeNum->setEnabled(cheque);
        lblCheque->setEnabled(cheque);
    });
    connect(cmdAccept, &QPushButton::clicked, this, &frmInvoicePayment::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdCalendar, &QToolButton::clicked, this, &frmInvoicePayment::cmdCalendar_Click);
}

// When the methods cannot be read the user is told and the list is filled from an empty one, so
// the dialog still opens.
void frmInvoicePayment::loadMethods()
{
    txtChequeNum->clear();
    const dao::Result<QStringList> methods = ListPaymentMethods();
    if (!methods)
        entry::reportFailure(QStringLiteral("The payment methods could not be read."), methods.error());
    entry::showPaymentMethods(cboPaymentMethod, methods ? *methods : QStringList());
}

// Must be called before the dialog is shown, as the labels it sets are read back by
// cmdAccept_Click().
void frmInvoicePayment::fill(const QString& invoiceNumber, const QString& customer, const QString& accountNumber,
                             const QString& owing)
{
    lblInvoiceNum->setText(invoiceNumber);
    lblContact->setText(customer);
    lblContactID->setText(accountNumber);
    lblOwing->setText(owingText(owing));
    // The amount starts as the full sum owing, so accepting it unchanged pays the invoice off; for
    // a part payment the user types a smaller figure.
    txtAmount->setText(owingText(owing));
    txtDate->setText(common::displayDate(QDate::currentDate(), data::appGlobals().DateDisplay));
}

void frmInvoicePayment::methodTyped(const QString& text)
{
    entry::chequeRowFollowsTyping(lblCheque, txtChequeNum, text);
}

void frmInvoicePayment::cmdCalendar_Click()
{
    entry::pickDate(
        this, QStringLiteral("AI3"), txtDate, [this](const QString& date) { txtDate->setText(date); }, txtDate);
}

// Checks the entry, records the payment and closes the dialog, in that order. Each return before
// the end leaves the dialog open and m_recorded false.
void frmInvoicePayment::cmdAccept_Click()
{
    const entry::PaymentInputs inputs{txtAmount, txtChequeNum, cboPaymentMethod, txtDate};
    // The owing sum is read back from the label that fill() wrote, so the check compares the typed
    // amount with the figure the user sees.
    const InvoicePaymentEntry entry{.dateText = txtDate->text(),
                                    .amountText = txtAmount->text(),
                                    .owing = typedAmountOrZero(lblOwing->text()),
                                    .method = cboPaymentMethod->currentText(),
                                    .chequeNumber = txtChequeNum->text()};
    const auto ask = [](const QString& question) {
        return dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::Yes;
    };
    // The two questions are passed as callbacks, so the check decides whether and when to ask
    // them. No value in the result means the payment may go ahead.
    const std::optional<InvoicePaymentRefusal> refusal = checkInvoicePayment(
        entry, [&] { return ask(QStringLiteral("Accept Payment for this Invoice?")); },
        [&] { return ask(QStringLiteral("The amount entered is less than amount owing!\r\nContinue?")); });
    if (refusal) {
        // A refusal without a message shows nothing more and leaves the focus alone. One with a
        // message also names the box to correct, and inputs.focus() moves there.
        if (!refusal->message.isEmpty()) {
            dialogs::message(refusal->message, dialogs::Buttons::OK);
            inputs.focus(refusal->focus);
        }
        return;
    }
    // This must stay after the check: the amount is dereferenced, which is valid only when the
    // text reads as a number. An invoice label that does not begin with a whole number gives 0.
    const InvoicePayment payment{.invoiceNumber = leadingWholeNumber(lblInvoiceNum->text()).value_or(0),
                                 .accountNumber = lblContactID->text(),
                                 .customer = lblContact->text(),
                                 .dateText = txtDate->text(),
                                 .amount = *readTypedAmount(txtAmount->text(), 2),
                                 .method = cboPaymentMethod->currentText(),
                                 // A hidden box's number belongs to a method no longer chosen.
                                 .chequeNumber = txtChequeNum->isEnabled() ? txtChequeNum->text() : QString()};
    if (const dao::Status s = RecordInvoicePayment(payment); !s) {
        // Recording can still refuse a payment larger than the sum owing, although the entry
        // passed the check above. That error carries its own text for the user and sends the focus
        // to the amount; other failures are reported in the general way.
        if (s.number() == kPaymentExceedsOwing) {
            dialogs::message(s.error().description, dialogs::Buttons::OK);
            inputs.focus(PaymentFocus::Amount);
        } else {
            entry::reportFailure(QStringLiteral("The payment was not recorded."), s.error());
        }
        return;
    }
    // Set before closing, because ReceiveInvoicePayment() asks recorded() once exec() returns and
    // ignores the result of exec() itself.
    m_recorded = true;
    accept();
}

// An invoice that is not finalised takes no payment: the answer is false and no dialog appears.
// The parameter owingText hides the helper function of the same name in here, and the formatting
// is left to fill().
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
