/*
 * Pays unpaid bills, either one at a time for a typed amount or several at once in full. The upper
 * list holds the unpaid bills, and choosing one loads its details and offers what it still owes;
 * in several-bills mode, double clicks move rows to and from a second list whose owing amounts are
 * totalled. Accept checks the inputs, records the payment, then resets the form and reads the
 * bills again. The second list's hidden state is itself the mode, and each row carries its exact
 * owing amount, so moving a row moves its amount too.
 */
#include "accounts/frmPayBill.h"

#include "accounts/BillEntryRules.h"
#include "accounts/EntryFormParts.h"
#include "accounts/basCreateAccountsDB.h"
#include "common/DisplayDate.h"
#include "common/FormHelpers.h"
#include "common/SectionHelp.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace accounts {

namespace {

using entry::named;

// The item data role under which a row keeps its owing amount. The visible AMOUNT text is the
// bill's total, which differs once a part has been paid: a bill of 100.00 with 40.00 left shows
// 100.00 and carries 40.00.
constexpr int kOwingRole = Qt::UserRole + 1;
constexpr int kAmountColumn = 4;

QString today()
{
    return common::displayDate(QDate::currentDate(), data::appGlobals().DateDisplay);
}

// Rebuilds the amount from whole currency units, so nothing is lost to the rounding or layout of
// displayed text. A row without the stored value reads as zero.
Currency owingOf(const QTreeWidgetItem* row)
{
    return Currency::fromUnits(row->data(kAmountColumn, kOwingRole).toLongLong());
}

} // namespace

// InitializeForm hides the second list, which puts the window in one-bill mode, and FillBillList
// then loads the rows. Both need the controls that buildControls creates.
frmPayBill::frmPayBill(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Pay Bill/s"));
    buildControls();
    common::sayWhenFullInside(*this); // a key its box cannot take is said
    InitializeForm();
    FillBillList();
    resize(940, 470); // wider than its design, so all five columns of the lists show
}

frmPayBill::~frmPayBill() = default;

void frmPayBill::buildControls()
{
    // Both lists are built alike because rows move between them: the columns must mean the same in
    // each.
    const auto list = [this](const char* name) {
        auto* l = named(new QTreeWidget(this), name);
        l->setRootIsDecorated(false);
        l->setAllColumnsShowFocus(true);
        l->setUniformRowHeights(true);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setHeaderLabels({QStringLiteral("ID #"), QStringLiteral("REFERENCE"), QStringLiteral("DUE DATE"),
                            QStringLiteral("VENDOR"), QStringLiteral("AMOUNT")});
        // Divided by 15 to give the pixels setColumnWidth expects: 3000 becomes 200, and 1000
        // becomes 66 by whole-number division.
        const int widths[] = {1000, 1500, 1100, 3000, 1000};
        for (int i = 0; i < 5; ++i)
            l->setColumnWidth(i, widths[i] / 15);
        return l;
    };
    lvBills = list("lvBills");
    lvMultiple = list("lvMultiple");
    lvMultiple->setToolTip(QStringLiteral("Double Click to Transfer"));
    lblBills = named(new QLabel(QStringLiteral("NO BILLS TO PAY"), this), "lblBills");
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(14);
    arial.setBold(true);
    lblBills->setFont(arial);
    lblBills->setAlignment(Qt::AlignCenter);

    const auto value = [this](const char* name) { return entry::valueLabel(this, name, 120); };
    lblVendor = value("lblVendor");
    lblAccount = value("lblAccount");
    lblAccountNumber = value("lblAccountNumber");
    lblReference = value("lblReference");
    lblDateDue = value("lblDateDue");
    lblJob = value("lblJob");
    lblMemo = value("lblMemo");
    lblMemo->setWordWrap(true);
    lblID = value("lblID");
    lblOwing = value("lblOwing");
    txtAmount = entry::amountBox(this, "txtAmount");
    cboPaymentMethod = entry::paymentMethodBox(this);
    lblCheque = named(new QLabel(QStringLiteral("Cheque #"), this), "lblCheque");
    txtChequeNum = entry::chequeNumberBox(this);
    txtDate = named(new QLineEdit(this), "txtDate");
    cmdCalendar = entry::arrowButton(this, "cmdCalendar", QStringLiteral("Display Calendar"));
    chkPaid = named(new QCheckBox(QStringLiteral("Paid"), this), "chkPaid");
    lblLabel3 = named(new QLabel(QStringLiteral("Payment Total"), this), "lblLabel_3");
    lblBillTotal = value("lblBillTotal");
    lblBillTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblOwing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtAmount->setAlignment(Qt::AlignRight);

    const auto button = [this](const char* name, const QString& caption, const QString& tip) {
        return entry::commandButton(this, name, caption, tip);
    };
    cmdMultiple =
        button("cmdMultiple", QStringLiteral("&Multiple"), QStringLiteral(" Select Multiple Bills for Payment "));
    cmdAccept =
        button("cmdAccept", QStringLiteral("&Accept"), QStringLiteral(" Accept Payment for the current Bill/s "));
    cmdInfo = button("cmdInfo", QStringLiteral("Info"), QStringLiteral(" Displays or Closes Information "));

    auto* lists = new QVBoxLayout;
    auto* billsArea = new QGridLayout;
    billsArea->addWidget(lvBills, 0, 0);
    // Placed in the same grid cell as the list, so the notice lies over the list's area and no
    // room is set aside for it when there are bills.
    billsArea->addWidget(lblBills, 0, 0);
    lists->addLayout(billsArea, 3);
    lists->addWidget(lvMultiple, 2);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(lblLabel3);
    totalRow->addWidget(lblBillTotal);
    lists->addLayout(totalRow);

    auto* details = new QFormLayout;
    details->addRow(QStringLiteral("Vendor"), lblVendor);
    details->addRow(QStringLiteral("Account"), lblAccount);
    details->addRow(QStringLiteral("Account Number:"), lblAccountNumber);
    details->addRow(QStringLiteral("Reference"), lblReference);
    details->addRow(QStringLiteral("Due Date"), lblDateDue);
    details->addRow(QStringLiteral("Job"), lblJob);
    details->addRow(QStringLiteral("Memo"), lblMemo);
    details->addRow(QStringLiteral("ID"), lblID);
    details->addRow(QStringLiteral("Owing"), lblOwing);

    auto* pay = new QFormLayout;
    pay->addRow(QStringLiteral("Amount"), txtAmount);
    pay->addRow(QStringLiteral("Payment Method:"), cboPaymentMethod);
    // The row's label is a widget of its own, not a plain string, so setChequeRowEnabled can grey
    // it together with the box.
    pay->addRow(lblCheque, txtChequeNum);
    pay->addRow(QStringLiteral("Payment Date:"), entry::withButton(txtDate, cmdCalendar));
    pay->addRow(QString(), chkPaid);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdInfo);
    buttons->addStretch();
    buttons->addWidget(cmdMultiple);
    buttons->addWidget(cmdAccept);

    auto* right = new QVBoxLayout;
    right->addLayout(details);
    right->addSpacing(8);
    right->addLayout(pay);
    right->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(lists, 3);
    top->addLayout(right, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(buttons);

    connect(lvBills, &QTreeWidget::itemClicked, this, [this] { AllotBill(); });
    // Activation covers the keyboard, so Enter on a row chooses the bill. It is ignored in
    // several-bills mode, where a double click can raise it too, after the row has moved and
    // another has become current.
    connect(lvBills, &QTreeWidget::itemActivated, this, [this] {
        if (!severalBillsMode())
            AllotBill();
    });
    connect(lvBills, &QTreeWidget::itemDoubleClicked, this, [this] { lvBills_DblClick(); });
    connect(lvMultiple, &QTreeWidget::itemDoubleClicked, this, [this] { lvMultiple_DblClick(); });
    connect(lvBills->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvBills->sortItems(column, Qt::AscendingOrder); });
    // Typing and picking from the list arrive by separate signals. Both come from the user only,
    // so a method set by code does not update the cheque row by this route.
    connect(cboPaymentMethod->lineEdit(), &QLineEdit::textEdited, this, &frmPayBill::methodTyped);
    connect(cboPaymentMethod, qOverload<int>(&QComboBox::activated), this, [this] { methodPicked(); });
    connect(cmdMultiple, &QPushButton::clicked, this, &frmPayBill::cmdMultiple_Click);
    connect(cmdAccept, &QPushButton::clicked, this, &frmPayBill::cmdAccept_Click);
    connect(cmdCalendar, &QToolButton::clicked, this, &frmPayBill::cmdCalendar_Click);
    connect(cmdInfo, &QPushButton::clicked, this, &frmPayBill::cmdInfo_Click);

    // The cheque row stays in its place and is only disabled: a row that hid would move the date box and "Paid" up
    // under the mouse.
    setChequeRowEnabled(false);
    lblBillTotal->hide();
    lvBills->setToolTip(
        QStringLiteral(" Select Bill for Payment, complete details below and click the Accept Button "));
}

// Asks isHidden and not isVisible: a child counts as not visible until its window is shown, which
// would give the wrong mode while the form is being set up. Hiding or showing lvMultiple anywhere
// therefore changes the mode.
bool frmPayBill::severalBillsMode() const
{
    return !lvMultiple->isHidden();
}

// Returns the form to one-bill mode with nothing chosen. It empties the details but not the lists,
// so after a payment FillBillList has to follow.
void frmPayBill::InitializeForm()
{
    for (QLabel* l : {lblID, lblVendor, lblJob, lblAccount, lblReference, lblDateDue, lblMemo, lblBillTotal,
                      lblAccountNumber, lblOwing})
        l->clear();
    chkPaid->setChecked(false);
    txtAmount->clear();
    txtChequeNum->clear();
    txtDate->setText(today());
    // Accept stays off until AllotBill or a positive total turns it on.
    cmdAccept->setEnabled(false);
    cmdMultiple->setEnabled(true);
    lvMultiple->hide();
    lblLabel3->hide();
    // Nothing can be paid until a bill is chosen.
    txtAmount->setReadOnly(true);
    txtChequeNum->setReadOnly(true);
}

void frmPayBill::FillBillList()
{
    const platform::WaitCursor busy;
    // Repainting is held back while the rows are replaced. It must be switched on again below,
    // which is why a failed read is handled in a branch and does not return early.
    lvBills->setUpdatesEnabled(false);
    lvBills->clear();
    // Bills moved to the second list would otherwise stay there and also appear again in the
    // first.
    lvMultiple->clear();
    const dao::Result<UnpaidBills> unpaid = ListUnpaidBills();
    if (!unpaid) {
        report(QStringLiteral("The unpaid bills could not be read."), unpaid.error().description);
    } else {
        // The notice follows the flag from the read, so a failed read leaves it as it was instead
        // of claiming there are no bills.
        lblBills->setVisible(!unpaid->anyUnpaid);
        QList<QTreeWidgetItem*> rows;
        rows.reserve(unpaid->bills.size());
        for (const UnpaidBill& b : unpaid->bills) {
            auto* row = new QTreeWidgetItem(
                {QString::number(b.id), b.reference, b.dueDate, b.vendor, b.total.format(kAmountPicture)});
            // Stored next to the displayed total, for the payment offered and for the
            // several-bills sum.
            row->setData(kAmountColumn, kOwingRole, QVariant::fromValue<qlonglong>(b.owing.units()));
            row->setTextAlignment(kAmountColumn, Qt::AlignRight | Qt::AlignVCenter);
            rows.append(row);
        }
        lvBills->addTopLevelItems(rows);
    }
    lvBills->setUpdatesEnabled(true);
    // If the methods cannot be read the box is given an empty list without a message; the bills
    // remain usable.
    const dao::Result<QStringList> methods = ListPaymentMethods();
    entry::showPaymentMethods(cboPaymentMethod, methods ? *methods : QStringList());
}

// Fills the detail labels from the stored bill, not from the list row. A read error is reported; a
// bill that no longer exists changes nothing, so the earlier details stay.
void frmPayBill::GetBill(const QString& billId)
{
    // Text that does not start with a whole number is looked up as bill 0.
    const std::optional<qint64> id = leadingWholeNumber(billId);
    const dao::Result<std::optional<BillDetails>> bill = ReadBill(id ? qint32(*id) : 0);
    if (!bill) {
        report(QStringLiteral("The bill could not be read."), bill.error().description);
        return;
    }
    if (!bill->has_value())
        return;
    const BillDetails& b = **bill;
    lblAccount->setText(b.account);
    lblAccountNumber->setText(b.accountNumber);
    lblJob->setText(b.job);
    lblReference->setText(b.reference);
    lblVendor->setText(b.vendor);
    lblDateDue->setText(b.dueDate);
    lblMemo->setText(b.memo);
    lblID->setText(QString::number(b.id));
    chkPaid->setChecked(b.paid);
    // A bill already marked paid shows the date it was paid, provided that date is valid; the rest
    // start with today.
    txtDate->setText(b.paid && b.datePaid.isValid()
                         ? common::displayDate(b.datePaid.date(), data::appGlobals().DateDisplay)
                         : today());
    // The owing amount is calculated separately from the bill's row. If that fails the label is
    // left blank, so no figure is shown that was not read.
    const dao::Result<Currency> owing = GetBillOwing(b.id);
    lblOwing->setText(owing ? owing->format(kOwingPicture) : QString());
}

// Makes the current row the bill to pay: loads it, unlocks the payment boxes, offers the amount
// and enables Accept. It works from the current item, so callers must set that first.
void frmPayBill::AllotBill()
{
    QTreeWidgetItem* row = lvBills->currentItem();
    if (lvBills->topLevelItemCount() == 0 || !row)
        return;
    GetBill(row->text(0));
    // Must follow GetBill, which sets the same box from the stored bill and would untick it again.
    chkPaid->setChecked(true);
    txtAmount->setReadOnly(false);
    txtChequeNum->setReadOnly(false);
    cboPaymentMethod->setEnabled(true);
    txtDate->setReadOnly(false);
    // What the bill still owes is offered, so a part-paid bill is settled by its rest.
    txtAmount->setText(owingOf(row).format(kPayPicture));
    // A cheque needs a number of its own, so the previous one is cleared and the cursor is put
    // there for the next.
    if (isChequeMethod(cboPaymentMethod->currentText())) {
        txtChequeNum->clear();
        txtChequeNum->setFocus();
    }
    cmdAccept->setEnabled(true);
}

// Chooses a bill by its id from code and returns whether it was found. Only the upper list is
// searched, so a bill already moved to the second list gives false.
bool frmPayBill::selectBill(qint64 billId)
{
    for (int i = 0; i < lvBills->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvBills->topLevelItem(i);
        if (leadingWholeNumber(row->text(0)).value_or(0) == billId) {
            // Setting the current item raises no click signal, so AllotBill has to be called here
            // as well.
            lvBills->setCurrentItem(row);
            AllotBill();
            return true;
        }
    }
    return false;
}

void frmPayBill::cmdAccept_Click()
{
    const bool several = severalBillsMode();
    // The ID label is filled only by GetBill, so an empty one means no bill has been loaded since
    // the form was last reset.
    if (!several && lblID->text().isEmpty())
        return;
    // A click on a bill enables Accept in several-bills mode too, so the button can be pressed
    // while the second list is still empty.
    if (several && lvMultiple->topLevelItemCount() == 0)
        return;
    // One check serves both modes and is told which applies. It gets the owing amount as text from
    // the label, where a blank counts as zero.
    const std::optional<PaymentProblem> problem =
        checkPayment(several, txtAmount->text(), typedAmountOrZero(lblOwing->text()), cboPaymentMethod->currentText(),
                     txtChequeNum->text(), txtDate->text());
    if (problem) {
        dialogs::message(problem->message, dialogs::Buttons::OK);
        // Puts the cursor in the box the problem concerns, so the user can correct it and press
        // Accept again. Nothing has been recorded at this point.
        entry::PaymentInputs{txtAmount, txtChequeNum, cboPaymentMethod, txtDate}.focus(problem->focus);
        return;
    }
    if (several) {
        // The total label was last written by UpdateBillTotal; a zero or blank total means there
        // is nothing to pay, and the form is left unchanged.
        if (!typedAmountOrZero(lblBillTotal->text()).isZero())
            PayMultipleBills();
        return;
    }
    // The amount is dereferenced without a test, so this relies on checkPayment having turned away
    // any text that readTypedAmount cannot read. Keep the two in step when changing either.
    const BillPayment payment{.billId = lblID->text(),
                              .accountNumber = lblAccountNumber->text(),
                              .reference = lblReference->text(),
                              .vendor = lblVendor->text(),
                              .amount = *readTypedAmount(txtAmount->text(), 2),
                              .paymentMethod = cboPaymentMethod->currentText(),
                              .chequeNumber = txtChequeNum->text(),
                              .date = txtDate->text()};
    // On failure the form keeps its entries, so the user can try again without choosing the bill a
    // second time.
    if (const dao::Status s = RecordBillPayment(payment); !s) {
        report(QStringLiteral("The payment was not recorded."), s.error().description);
        return;
    }
    InitializeForm();
    FillBillList();
}

// Pays the bills in the second list, passing their ids with one method, cheque number and date for
// them all. The amount box plays no part, because each bill is settled in full.
void frmPayBill::PayMultipleBills()
{
    QList<qint32> ids;
    for (int i = 0; i < lvMultiple->topLevelItemCount(); ++i)
        ids.append(qint32(leadingWholeNumber(lvMultiple->topLevelItem(i)->text(0)).value_or(0)));
    if (const dao::Status s =
            PayBillsInFull(ids, cboPaymentMethod->currentText(), txtChequeNum->text(), txtDate->text());
        !s)
        report(QStringLiteral("Not every bill was paid."), s.error().description);
    // Done after a failure as well: some bills may have been paid before it, and only a fresh read
    // shows which are left. Resetting also returns the window to one-bill mode.
    InitializeForm();
    FillBillList();
}

void frmPayBill::UpdateBillTotal()
{
    Currency total;
    for (int i = 0; i < lvMultiple->topLevelItemCount(); ++i)
        total += owingOf(lvMultiple->topLevelItem(i));
    lblBillTotal->setText(total.format(kTotalPicture));
    cmdAccept->setEnabled(total > Currency());
}

// Switches the mode by showing or hiding the second list, and sets the total, tips and Accept
// button to match.
void frmPayBill::setSeveralBillsMode(bool on)
{
    lvMultiple->setVisible(on);
    lblLabel3->setVisible(on);
    lblBillTotal->setVisible(on);
    if (on) {
        // Accept is turned off even if a bill had been chosen, since that choice belongs to
        // one-bill mode; the first bill added gives a total and turns it on again.
        cmdAccept->setEnabled(false);
        lblBillTotal->clear();
        lvMultiple->setToolTip(QStringLiteral(" Double Click to Remove Bill "));
        lvBills->setToolTip(QStringLiteral(" Double Click to Add Bill "));
    } else {
        lblBillTotal->clear();
        // Back to one bill: Accept only when one is chosen.
        cmdAccept->setEnabled(!lblID->text().isEmpty());
        lvMultiple->setToolTip(QString());
        lvBills->setToolTip(
            QStringLiteral(" Select Bill for Payment, complete details below and click the Accept Button "));
    }
    // Rows left in the second list go back to the first, so leaving the mode loses no bills. The
    // first row is taken each time because the list shrinks; the rows return at the end, not to
    // their old places.
    while (lvMultiple->topLevelItemCount() > 0)
        lvBills->addTopLevelItem(lvMultiple->takeTopLevelItem(0));
}

void frmPayBill::cmdMultiple_Click()
{
    setSeveralBillsMode(!severalBillsMode());
}

// Moves the current row from one list to the other. Taking an item out hands its ownership to the
// caller and adding it hands that to the new list, so the same item, with its stored owing amount,
// lives on and is in one list at a time.
void frmPayBill::moveRow(QTreeWidget* from, QTreeWidget* to)
{
    QTreeWidgetItem* row = from->currentItem();
    if (!row)
        return;
    to->addTopLevelItem(from->takeTopLevelItem(from->indexOfTopLevelItem(row)));
    // Totalled after the move, in both directions, so a removed bill leaves the sum and taking out
    // the last one disables Accept.
    UpdateBillTotal();
}

void frmPayBill::lvBills_DblClick()
{
    // The signal also comes in one-bill mode, where the second list is hidden and a moved row
    // would vanish from view.
    if (severalBillsMode() && lvBills->topLevelItemCount() > 0)
        moveRow(lvBills, lvMultiple);
}

void frmPayBill::lvMultiple_DblClick()
{
    // No test of the mode is needed: outside several-bills mode this list is hidden and cannot be
    // double-clicked.
    if (lvMultiple->topLevelItemCount() > 0)
        moveRow(lvMultiple, lvBills);
}

void frmPayBill::methodTyped(const QString& text)
{
    // Typed text may be only part of a method's name, so it goes to the shared typing rule and not
    // to the whole-name test used for a picked entry.
    entry::chequeRowFollowsTyping(lblCheque, txtChequeNum, text);
}

void frmPayBill::methodPicked()
{
    // By the time activated is raised the box already holds the picked text, so currentText is the
    // new method.
    setChequeRowEnabled(isChequeMethod(cboPaymentMethod->currentText()));
}

void frmPayBill::setChequeRowEnabled(bool cheque)
{
    lblCheque->setEnabled(cheque);
    txtChequeNum->setEnabled(cheque);
}

void frmPayBill::cmdCalendar_Click()
{
    entry::pickDate(
        this, QStringLiteral("AB2"), txtDate, [this](const QString& date) { txtDate->setText(date); }, txtDate);
}

void frmPayBill::cmdInfo_Click()
{
    entry::showInfo(this, QStringLiteral("P"));
}

void frmPayBill::report(const QString& what, const QString& description)
{
    // The plain statement comes first and the error's own description goes on the line below it.
    dialogs::message(what + QStringLiteral("\n") + description, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

} // namespace accounts
