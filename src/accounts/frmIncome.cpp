/*
 * Runs the income entry window over INCOMEDATA, a data control that holds the current income row.
 * When the control moves, repositioned() fills the boxes from the row, locks it, works out the
 * total and then marks the result as unedited. In the other direction aboutToWrite collects the
 * boxes into the row before a write, and written marks them as clean again. saveIncome() is the
 * checked way to store a row. A row added by cmdNew_Click() is tracked in m_newIncome, and the
 * ways of leaving it go through settleNewIncome() first.
 */
#include "accounts/frmIncome.h"

#include "accounts/AccountsReports.h"
#include "accounts/BillEntryRules.h"
#include "accounts/IncomeRules.h"
#include "accounts/InvoicePayments.h"
#include "accounts/basCreateAccountsDB.h"
#include "accounts/frmInvoiceStd.h"
#include "accounts/frmReport.h"
#include "common/CloseWrite.h"
#include "common/CommandPictures.h"
#include "common/DisplayDate.h"
#include "common/FormHelpers.h"
#include "common/NavigatorBar.h"
#include "common/SectionHelp.h"
#include "common/frmCalendarDrop.h"
#include "data/DefaultAccounts.h"
#include "data/Globals.h"
#include "platform/WaitCursor.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace accounts {

namespace {

using entry::listOf;
using entry::named;
using entry::refill;
using entry::todayText;

} // namespace

// INCOMEDATA is declared before m_binder in the class, so it is already constructed when m_binder
// takes it. Keep that order of declaration.
frmIncome::frmIncome(QWidget* parent) : QDialog(parent), m_binder(INCOMEDATA)
{
    // The controls must exist before the handlers and Form_Load() use them, and the handlers are
    // connected before Form_Load() reads the rows, so that the first row shown already passes
    // through repositioned().
    setModal(true);
    buildControls();
    common::sayWhenFullInside(*this); // a key its box cannot take is said
    connect(&INCOMEDATA, &common::DataControl::repositioned, this, &frmIncome::repositioned);
    // Just before a write both sets of boxes go into the row: the bound text boxes through
    // m_binder, the money boxes through collectAmounts(), which may refuse the write.
    connect(&INCOMEDATA, &common::DataControl::aboutToWrite, this, [this] {
        m_binder.collect();
        collectAmounts();
    });
    // Once the row is stored, its values become the new baseline for both sets of boxes. Without
    // this the same edits would still count as unsaved.
    connect(&INCOMEDATA, &common::DataControl::written, this, [this] {
        m_binder.markShown();
        remember();
    });
    connect(&INCOMEDATA, &common::DataControl::writeRefused, this,
            [](const dao::Error& e) { entry::reportFailure(QStringLiteral("The income was not saved."), e); });
    Form_Load();
}

// The rows are closed here because the boxes are child widgets, which Qt deletes only in the base
// class destructor, after members such as INCOMEDATA and m_binder are gone. The result of close()
// is dropped, as a destructor has nobody to hand it to.
frmIncome::~frmIncome()
{
    entry::leaveQuietly(*this);
    (void)INCOMEDATA.close();
}

// Creates the widgets, lays them out, binds them to fields and connects the signals, in that
// order, since each stage uses the pointers set by the one before. No row is read here;
// Form_Load() does that.
void frmIncome::buildControls()
{
    setObjectName(QStringLiteral("frmIncome"));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowMinMaxButtonsHint);
    const auto caption = [this](const QString& text, QWidget* parent = nullptr) {
        return entry::caption(parent ? parent : this, Label2, text);
    };
    using entry::amountBox;
    const auto button = [this](const char* name, const QString& text, const QString& tip) {
        return entry::commandButton(this, name, text, tip);
    };

    cboSource = entry::entryCombo(this, "cboSource");
    cmdContact = entry::arrowButton(this, "cmdContact", QStringLiteral(" Display Contact "), Qt::RightArrow);
    lblAccountNumber = named(new QLabel(this), "lblAccountNumber");
    cboAccountType = entry::entryCombo(this, "cboAccountType");
    cboAccount = entry::entryCombo(this, "cboAccount");
    lblID = named(new QLabel(this), "lblID");
    lblID->setToolTip(QStringLiteral("Bill Identification Number"));
    TXT_Reference = named(new QLineEdit(this), "TXT_Reference");
    TXT_Reference->setMaxLength(50);
    txtDate = named(new QLineEdit(this), "txtDate");
    cmdCalendar = entry::arrowButton(this, "cmdCalendar", QStringLiteral("Display Calendar"));
    txtAmount = amountBox(this, "txtAmount");
    chkGST = named(new QCheckBox(this), "chkGST");
    chkGST->setChecked(true);
    lblGST = named(new QLabel(QStringLiteral("GST"), this), "lblGST");
    txtGST = amountBox(this, "txtGST");
    chkPST = named(new QCheckBox(this), "chkPST");
    chkPST->setChecked(true);
    lblOtherTax = named(new QLabel(QStringLiteral("OTHER TAX"), this), "lblOtherTax");
    txtOtherTax = amountBox(this, "txtOtherTax");
    txtAmountDue = amountBox(this, "txtAmountDue");
    TXT_Memo = named(new QPlainTextEdit(this), "TXT_Memo");
    TXT_Memo->setTabChangesFocus(true);
    CHK_Lock = named(new QCheckBox(QStringLiteral("LOCKED"), this), "CHK_Lock");
    CHK_Lock->setToolTip(QStringLiteral("Locks the Bill for Input"));
    // The window starts locked. The toggled handler is connected further down, so this call does
    // not run CheckLock() yet.
    CHK_Lock->setChecked(true);

    panPayroll = named(new QFrame(this), "panPayroll");
    panPayroll->setFrameShape(QFrame::StyledPanel);
    auto* payroll = new QGridLayout(panPayroll);
    payroll->setVerticalSpacing(1);
    auto* payrollTitle = caption(QStringLiteral("PAYROLL DEDUCTIONS"), panPayroll);
    payrollTitle->setAlignment(Qt::AlignCenter);
    payroll->addWidget(payrollTitle, 0, 0, 1, 2);
    payroll->addWidget(caption(QStringLiteral("NAME"), panPayroll), 1, 0);
    payroll->addWidget(caption(QStringLiteral("AMOUNT"), panPayroll), 1, 1);
    // The title takes grid row 0 and the headings row 1, so deduction i sits in row i + 2. With
    // ten deductions the boxes fill rows 2 to 11, and the stretch goes to row 12 to keep them
    // together at the top.
    for (int i = 0; i < kDeductions; ++i) {
        txtDeductionName[i] = new QLineEdit(panPayroll);
        txtDeductionName[i]->setObjectName(QStringLiteral("txtDeductionName_%1").arg(i));
        txtDeductionName[i]->setMaxLength(50);
        txtDeductionName[i]->setMinimumWidth(150);
        txtDeductionName[i]->setToolTip(QStringLiteral("Double-click for the names used before"));
        // The filter is what turns a double click into the names list, and what hides that list
        // when the focus moves to a deduction box.
        txtDeductionName[i]->installEventFilter(this);
        txtDeductionAmt[i] = amountBox(panPayroll, "txtDeductionAmt");
        txtDeductionAmt[i]->setObjectName(QStringLiteral("txtDeductionAmt_%1").arg(i));
        txtDeductionAmt[i]->setMaximumWidth(90);
        txtDeductionAmt[i]->installEventFilter(this);
        payroll->addWidget(txtDeductionName[i], i + 2, 0);
        payroll->addWidget(txtDeductionAmt[i], i + 2, 1);
    }
    payroll->setRowStretch(kDeductions + 2, 1);
    // The list belongs to the window and not to panPayroll, and is in no layout. It can therefore
    // drop over the panel's edge, and txtDeductionName_DblClick() places it by hand.
    lstDeductions = named(new QListWidget(this), "lstDeductions");
    lstDeductions->setStyleSheet(QStringLiteral("QListWidget { background-color: #FFFFC0; }"));
    lstDeductions->hide();

    QFrame* panSearch = entry::searchPanel(this, txtSearch);

    cmdNew = button("cmdNew", QStringLiteral("&New"), QStringLiteral(" Add a New Income Record "));
    cmdUpdate = button("cmdUpdate", QStringLiteral("&Update"), QStringLiteral(" Update This Record "));
    cmdDelete = button("cmdDelete", QStringLiteral("&Delete"), QStringLiteral(" Delete this Income Record"));
    cmdReplicate =
        button("cmdReplicate", QStringLiteral("&Replicate"), QStringLiteral(" Replicate This Income Record "));
    cmdReport = button("cmdReport", QStringLiteral("&Report"), QStringLiteral(" Go to the Reports Page "));
    cmdReceipt =
        button("cmdReceipt", QStringLiteral("&Receipt"), QStringLiteral(" Issue a Receipt for this transaction "));
    cmdInfo = button("cmdInfo", QStringLiteral("Info"), QStringLiteral(" Displays or Closes Information "));

    INCOMEDATABar = new common::NavigatorBar(QStringLiteral("INCOMEDATA"), QStringLiteral("INCOME"), this);
    // The callback tells the bar whether it may move. Go allows it, Stay forbids it, and Dropped
    // allows a jump but not a step, which would otherwise go one row too far.
    INCOMEDATABar->drive(INCOMEDATA, [this](bool stepping) {
        // A dropped new income was the last row: the one before it is shown already.
        const entry::NewEntry::Left left = settleNewIncome();
        return left == entry::NewEntry::Left::Go || (left == entry::NewEntry::Left::Dropped && !stepping);
    });

    // The last widget added to a grid row carries the row++, so a new line of fields can be put in
    // without renumbering the others.
    auto* grid = new QGridLayout;
    int row = 0;
    using entry::withButton;
    grid->addWidget(caption(QStringLiteral("CONTACT")), row, 0);
    grid->addLayout(withButton(cboSource, cmdContact), row, 1, 1, 2);
    grid->addWidget(lblAccountNumber, row++, 3);
    grid->addWidget(caption(QStringLiteral("ACCOUNT TYPE")), row, 0);
    grid->addWidget(cboAccountType, row++, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("ACCOUNT NAME")), row, 0);
    grid->addWidget(cboAccount, row++, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("REFERENCE #")), row, 0);
    grid->addWidget(TXT_Reference, row++, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("DATE")), row, 0);
    grid->addLayout(withButton(txtDate, cmdCalendar), row++, 1);
    // The amounts at the left, the deductions panel beside them.
    auto* amounts = new QGridLayout;
    amounts->setContentsMargins(0, 0, 0, 0);
    int line = 0;
    amounts->addWidget(caption(QStringLiteral("AMOUNT (EX TAX)")), line, 0);
    amounts->addWidget(txtAmount, line++, 1);
    amounts->addLayout(entry::tickRow(chkGST, lblGST), line, 0);
    amounts->addWidget(txtGST, line++, 1);
    amounts->addLayout(entry::tickRow(chkPST, lblOtherTax), line, 0);
    amounts->addWidget(txtOtherTax, line++, 1);
    amounts->addWidget(caption(QStringLiteral("TOTAL AMOUNT")), line, 0);
    amounts->addWidget(txtAmountDue, line++, 1);
    auto* marks = new QHBoxLayout;
    marks->addWidget(CHK_Lock);
    marks->addStretch();
    marks->addWidget(lblID);
    amounts->addLayout(marks, line++, 1);
    amounts->setRowStretch(line, 1);
    amounts->setColumnMinimumWidth(0, 100);
    auto* money = new QHBoxLayout;
    money->addLayout(amounts);
    money->addSpacing(20);
    money->addWidget(panPayroll, 0, Qt::AlignTop);
    money->addStretch(1);
    grid->addLayout(money, row++, 0, 1, 4);
    grid->addWidget(caption(QStringLiteral("MEMO")), row, 0, Qt::AlignTop);
    grid->addWidget(TXT_Memo, row++, 1, 1, 3);
    // The memo was the last row added, so row - 1 is its row: the contact is row 0, the memo row
    // 6, and row now stands at 7. The memo takes the spare height.
    grid->setRowStretch(row - 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    menuBar = entry::layOutWindow(this, panSearch, grid, INCOMEDATABar,
                                  {cmdNew, cmdUpdate, cmdDelete, cmdReplicate, cmdReport, cmdReceipt, cmdInfo},
                                  QStringLiteral("&Expenses"), "mnuExpenses", mnuExpenses, mnuInvoice);

    entry::bindEntryBoxes(entryBoxes(), m_binder, m_amounts);
    // The boxes count from 0 but the fields count from 1, so box 0 goes with DeductionName1 and
    // box 9 with DeductionName10. The amounts below follow the same rule, and the two loops must
    // agree or names and amounts would part.
    for (int i = 0; i < kDeductions; ++i)
        m_binder.bind(txtDeductionName[i], QStringLiteral("DeductionName%1").arg(i + 1));
    for (int i = 0; i < kDeductions; ++i)
        m_amounts.add(txtDeductionAmt[i], QStringLiteral("DeductionAmt%1").arg(i + 1), true);

    connect(cmdNew, &QPushButton::clicked, this, &frmIncome::cmdNew_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmIncome::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmIncome::cmdDelete_Click);
    connect(cmdReplicate, &QPushButton::clicked, this, &frmIncome::cmdReplicate_Click);
    connect(cmdReport, &QPushButton::clicked, this, &frmIncome::cmdReport_Click);
    connect(cmdReceipt, &QPushButton::clicked, this, &frmIncome::cmdReceipt_Click);
    connect(cmdInfo, &QPushButton::clicked, this, &frmIncome::cmdInfo_Click);
    connect(cmdContact, &QToolButton::clicked, this, &frmIncome::cmdContact_Click);
    connect(cmdCalendar, &QToolButton::clicked, this, &frmIncome::cmdCalendar_Click);
    connect(mnuExpenses, &QAction::triggered, this, &frmIncome::mnuExpenses_Click);
    // This fires on changes made by code as well as by the user. repositioned() blocks it for that
    // reason, and cmdNew_Click() relies on nothing but its own call to CheckLock().
    connect(CHK_Lock, &QCheckBox::toggled, this, [this] { CheckLock(); });
    // Only a click recomputes a tax; the keyboard's space bar changes the box alone.
    for (QCheckBox* tax : {chkGST, chkPST}) {
        // The box emits clicked for the mouse and for the space bar alike. eventFilter() sees the
        // key release before the box does and sets m_keyToggle, so the handler can tell the two
        // apart.
        tax->installEventFilter(this);
        connect(tax, &QCheckBox::clicked, this, [this, tax] {
            // The mark is read and cleared in one step, so one key toggle cannot swallow a later
            // click.
            if (std::exchange(m_keyToggle, false))
                return;
            if (tax == chkGST)
                chkGST_Click();
            else
                chkPST_Click();
        });
    }
    entry::wireTaxBoxes(this, taxBoxes(), m_rates);
    // Only the four main boxes reformat when the user leaves them. The deduction amounts wait for
    // the next FormatCurrencyValues() call from elsewhere, such as an arrival on a row.
    for (QLineEdit* b : mainAmountBoxes())
        connect(b, &QLineEdit::editingFinished, this, &frmIncome::FormatCurrencyValues);
    // activated fires only for a choice by the user, not when code sets the combo. That is why
    // repositioned() and cmdReplicate_Click() call ShowPayrollPanel() themselves.
    connect(cboAccount, qOverload<int>(&QComboBox::activated), this, &frmIncome::ShowPayrollPanel);
    // Picking a contact looks up its number at once. If the lookup fails the label is emptied, so
    // the number of the contact chosen before does not stay beside the new name.
    connect(cboSource, qOverload<int>(&QComboBox::activated), this, [this] {
        const dao::Result<QString> id = GetContactID(cboSource->currentText());
        lblAccountNumber->setText(id ? *id : QString());
    });
    // editingFinished also comes when the focus merely passes through the box, so a locked row
    // skips the check of the typed contact.
    connect(cboSource->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!locked())
            entry::contactLeft(cboSource, lblAccountNumber, this);
    });
    // A search moves to another row, so each change of the search text first settles a new income.
    // If the user chooses to stay, the text remains in the box but no search is made.
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (settleNewIncome() != entry::NewEntry::Left::Stay)
            entry::findReference(INCOMEDATA, text);
    });
    connect(lstDeductions, &QListWidget::itemClicked, this, &frmIncome::lstDeductions_Click);
    entry::showColour(this, QColor(0xC0, 0xFF, 0xFF));
}

// The background goes down first, so that whatever the dialog paints itself lies on top of it.
void frmIncome::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_background.paint(painter, rect());
    QDialog::paintEvent(event);
}

// Prepares the window once, from the constructor. The database name must be set before
// RefreshIncomeData() reads the rows, and the default accounts are added before
// RefreshAccountData() lists them, so that they appear in the account combo.
void frmIncome::Form_Load()
{
    const platform::WaitCursor busy;
    entry::showLook(
        this, {QStringLiteral("Income"), QStringLiteral("cmdCat_23"), QStringLiteral("defaultscreen3.jpg"), 820, 640},
        m_background);
    INCOMEDATA.setDatabaseName(data::appGlobals().AccountsDBPath);
    // This window offers a single account type, the same one cmdNew_Click() writes into a new row.
    cboAccountType->clear();
    cboAccountType->addItem(QStringLiteral("Income"));
    m_rates = LoadTaxRates();
    lblGST->setText(m_rates.name1);
    lblOtherTax->setText(m_rates.name2);
    entry::addDefaultAccounts();
    RefreshIncomeData();
    RefreshAccountData();
    RefreshContactData();
    FillDeductions();
    EnableEntryFields();
    // These are switched on whatever the row count is, which overrides EnableEntryFields() just
    // above for an empty table. The next CheckLock() or repositioned() applies the row count again
    // to those that EnableEntryFields() handles.
    for (QWidget* w :
         {static_cast<QWidget*>(cmdNew), static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(cmdUpdate),
          static_cast<QWidget*>(cmdReport), static_cast<QWidget*>(cmdReplicate), static_cast<QWidget*>(cmdReceipt),
          static_cast<QWidget*>(CHK_Lock), static_cast<QWidget*>(INCOMEDATABar)})
        w->setEnabled(true);
}

// Reads the rows again, at the start and after a delete.
void frmIncome::RefreshIncomeData()
{
    entry::refreshRows(INCOMEDATA, QStringLiteral("Income"), QStringLiteral("The income rows could not be read."));
}

void frmIncome::RefreshContactData()
{
    refill(cboSource, entry::contactNames());
}

// Only accounts of type Income are offered, so expense accounts cannot be picked from this list.
void frmIncome::RefreshAccountData()
{
    refill(cboAccount, listOf(data::appGlobals().AccountsDBPath,
                              QStringLiteral("SELECT [Name] FROM [Accounts] WHERE [Type]='Income';")));
}

// Runs at the start and again after each successful save, so that a deduction name typed for the
// first time can be offered for the next row.
void frmIncome::FillDeductions()
{
    const dao::Result<QStringList> names = ReadDeductionNames(data::appGlobals().AccountsDBPath);
    lstDeductions->clear();
    // Without the file the list still offers the blank, so a name can be cleared.
    lstDeductions->addItems(names ? *names : QStringList{QStringLiteral(" ")});
}

// The four boxes that follow the lock and reformat on leaving. The deduction amounts are left out:
// they are enabled whenever there is a row, locked or not.
QList<QLineEdit*> frmIncome::mainAmountBoxes() const
{
    return {txtAmount, txtGST, txtOtherTax, txtAmountDue};
}

bool frmIncome::locked() const
{
    return CHK_Lock->isChecked();
}

// Brings the boxes into line with the lock tick. The text fields become read-only, while the main
// amounts are disabled outright.
void frmIncome::CheckLock()
{
    const bool on = locked();
    entryBoxes().setTextsReadOnly(on);
    for (QLineEdit* b : mainAmountBoxes())
        b->setEnabled(!on);
    // This must come last, because the lock is not the only condition. On an empty table with the
    // lock off, the loop above enables the four amounts and this call disables them again.
    EnableEntryFields();
}

// Applies the rule that nothing can be entered, deleted, copied or updated without a row. The main
// amounts need both a row and an open lock. cmdNew is not in the list, since it is the way out of
// an empty table.
void frmIncome::EnableEntryFields()
{
    const bool hasRows = INCOMEDATA.recordCount() != 0;
    for (QWidget* w :
         {static_cast<QWidget*>(chkPST), static_cast<QWidget*>(chkGST), static_cast<QWidget*>(txtDate),
          static_cast<QWidget*>(TXT_Memo), static_cast<QWidget*>(TXT_Reference), static_cast<QWidget*>(CHK_Lock),
          static_cast<QWidget*>(cboSource), static_cast<QWidget*>(cboAccount), static_cast<QWidget*>(cboAccountType),
          static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(cmdReplicate), static_cast<QWidget*>(cmdUpdate)})
        w->setEnabled(hasRows);
    for (QLineEdit* b : txtDeductionAmt)
        b->setEnabled(hasRows);
    for (QLineEdit* b : mainAmountBoxes())
        b->setEnabled(hasRows && !locked());
}

void frmIncome::ShowPayrollPanel()
{
    panPayroll->setVisible(isPayrollAccount(cboAccount->currentText()));
}

// Shows the row the control has arrived at. saveIncome() also calls it after a write, so a stored
// income is locked again and its boxes are refilled from the row.
void frmIncome::repositioned()
{
    m_binder.show();
    m_amounts.show(INCOMEDATA);
    lstDeductions->hide();
    {
        // Each arrival locks the row. The signal is blocked so that CheckLock() runs once, from
        // the explicit call below, even when the box was ticked already and would have sent
        // nothing.
        const QSignalBlocker quiet(CHK_Lock);
        CHK_Lock->setChecked(true);
    }
    CheckLock();
    txtAmountDue->setStyleSheet(QString());
    // With no row there is nothing to add up, so the total box keeps what m_amounts.show() left in
    // it.
    if (INCOMEDATA.hasRow())
        TotalIncome();
    ShowPayrollPanel();
    EnableEntryFields();
    FormatCurrencyValues();
    // What arrival worked out is shown, not written: only the user's edits are.
    m_binder.markShown();
    remember();
}

void frmIncome::remember()
{
    m_amounts.remember();
}

// Called while a write is starting. It puts the money boxes into the row, or refuses the write,
// which then reaches the user through the writeRefused handler.
void frmIncome::collectAmounts()
{
    m_amounts.collectOrRefuse(INCOMEDATA);
}

void frmIncome::TotalIncome()
{
    taxBoxes().showTotal();
}

void frmIncome::FormatCurrencyValues()
{
    m_amounts.format();
    // A date that cannot be read stays as typed, so the user can correct it. A readable one is
    // rewritten in the chosen display format.
    if (const std::optional<QDate> date = common::readDisplayDate(txtDate->text(), data::appGlobals().DateDisplay))
        txtDate->setText(common::displayDate(*date, data::appGlobals().DateDisplay));
}

// Works out the first tax from the amounts now shown and the state of the tick. Only that tax is
// written back, so a second tax typed by hand survives, and then the total is renewed.
void frmIncome::chkGST_Click()
{
    const BillAmounts now = taxBoxes().shown();
    txtGST->setText(withFirstTax(now, chkGST->isChecked(), m_rates).gst.format(kAmountPicture));
    TotalIncome();
}

// The counterpart for the second tax: only txtOtherTax and the total change, and the first tax
// stays as it is.
void frmIncome::chkPST_Click()
{
    const BillAmounts now = taxBoxes().shown();
    txtOtherTax->setText(withSecondTax(now, chkPST->isChecked(), m_rates).otherTax.format(kAmountPicture));
    TotalIncome();
}

// Adds a row and opens it for typing. A new income still unsettled is dealt with first, and if the
// user stays with it no second row is added.
void frmIncome::cmdNew_Click()
{
    if (settleNewIncome() == entry::NewEntry::Left::Stay)
        return;
    if (!entry::addEntryRow(INCOMEDATA,
                            {{QStringLiteral("AccountType"), QStringLiteral("Income")},
                             {QStringLiteral("AP-Account"), QString()},
                             {QStringLiteral("Reference"), QString()}},
                            QStringLiteral("IncomeID"), QStringLiteral("No income row was added.")))
        return;
    EnableEntryFields();
    // repositioned() leaves a row locked, so a new one is unlocked here. CheckLock() is called as
    // well because setChecked() sends no signal when the box is already clear.
    CHK_Lock->setChecked(false);
    CheckLock();
    txtDate->setText(todayText());
    // Setting the ticks from code does not emit clicked, so no tax is worked out here.
    chkGST->setChecked(true);
    chkPST->setChecked(true);
    // This comes last so that the texts recorded as the starting point include today's date, which
    // the user did not type.
    m_newIncome.started(INCOMEDATA, entryTexts());
}

// Lists the texts of the whole entry: the main boxes, then ten pairs of deduction name and amount.
// cmdNew_Click() and settleNewIncome() both hand this list to m_newIncome, so its order and length
// must be the same each time.
QStringList frmIncome::entryTexts() const
{
    QStringList texts = entryBoxes().texts();
    for (int i = 0; i < kDeductions; ++i)
        texts << txtDeductionName.at(std::size_t(i))->text() << txtDeductionAmt.at(std::size_t(i))->text();
    return texts;
}

// Passes the present texts and saveIncome() to m_newIncome, so an income saved on leaving goes
// through the same checks as the Update button. Callers must give up their action when the answer
// is Stay.
entry::NewEntry::Left frmIncome::settleNewIncome()
{
    return m_newIncome.settle(
        INCOMEDATA, entryTexts(), QStringLiteral("income"), [this] { return saveIncome(); }, this);
}

// Either early return skips QDialog::reject(), and that alone is what keeps the window open.
void frmIncome::reject()
{
    if (settleNewIncome() == entry::NewEntry::Left::Stay)
        return;
    // Escape and the close box write the row as the menu does; a box the row cannot take asks whether to close.
    if (!common::writeBeforeClose(INCOMEDATA, m_binder))
        return;
    QDialog::reject();
}

// The result is not needed here: saveIncome() tells the user itself why a save did not happen.
void frmIncome::cmdUpdate_Click()
{
    (void)saveIncome();
}

bool frmIncome::saveIncome()
{
    // Unreadable amounts stop the save first, since the total below is worked out from those
    // boxes.
    if (m_amounts.refuseUnreadable())
        return false;
    // The total is renewed so that the row is stored with the sum of the amounts as they stand,
    // even if the total box was out of step.
    TotalIncome();
    if (cboSource->currentText().trimmed().isEmpty()) {
        dialogs::message(QStringLiteral("Source Contact Not Selected"), dialogs::Buttons::OK);
        cboSource->setFocus();
        return false;
    }
    // An income booked to no account counts in no report's account line: the user is told, as the bill window does.
    if (cboAccount->currentText().trimmed().isEmpty()) {
        dialogs::message(QStringLiteral("Account Not Selected"), dialogs::Buttons::OK);
        cboAccount->setFocus();
        return false;
    }
    if (!INCOMEDATA.updateRecord())
        return false; // reported; the row stays open for a correction
    // A successful write refreshes and locks the row. The zero test that follows therefore reads
    // the total as worked out from the stored amounts.
    repositioned();
    // A new income stored with a total of 0 is still waiting for its amount.
    if (!typedAmountOrZero(txtAmountDue->text()).isZero())
        m_newIncome.stored(INCOMEDATA.currentKey());
    entry::warnZeroTotal(entryBoxes(), CHK_Lock, [this] { CheckLock(); });
    FillDeductions();
    return true;
}

void frmIncome::cmdDelete_Click()
{
    if (!entry::confirmDelete(INCOMEDATA, QStringLiteral("Do you want to Delete this Record?"),
                              QStringLiteral("Delete Record")))
        return;
    // A payment received against an invoice re-opens the invoice when it goes: it owes the amount again.
    const qint64 invoice = leadingWholeNumber(INCOMEDATA.value(QStringLiteral("InvoiceNumber")).toString()).value_or(0);
    const qint64 payment = INCOMEDATA.currentKey();
    // The invoice is re-opened by a callback that deleteCurrent() supplies with its database. If
    // the returned status is a failure the user is told and the rows are not read again.
    if (const dao::Status s = INCOMEDATA.deleteCurrent(
            [invoice, payment](dao::Database& db) { return ReopenInvoiceForRemovedPayment(db, invoice, payment); });
        !s) {
        entry::reportFailure(QStringLiteral("The income row was not deleted."), s.error());
        return;
    }
    RefreshIncomeData();
}

// Makes a new income from the shown one. entryBoxes() does not include the deduction boxes, so
// their names and amounts are not carried over.
void frmIncome::cmdReplicate_Click()
{
    if (dialogs::message(QStringLiteral("Do you want to Replicate this Income?"), dialogs::Buttons::YesNo,
                         QStringLiteral("Replicate Income")) != dialogs::Answer::Yes)
        return;
    // The copy is taken before cmdNew_Click(), which moves to a new row and so overwrites the
    // boxes.
    const entry::EntryCopy copied = entry::EntryCopy::of(entryBoxes());
    cmdNew_Click();
    QCoreApplication::processEvents();
    copied.putInto(entryBoxes());
    // Filling the combo from code sends no activated signal, so the payroll panel must be brought
    // into line with the copied account here.
    ShowPayrollPanel();
    FormatCurrencyValues();
}

// The receipt is made from the boxes as they stand, not from the stored row, so an edit not yet
// saved is printed too.
void frmIncome::cmdReceipt_Click()
{
    PrintReceipt(txtDate->text(), lblID->text(), typedAmountOrZero(txtAmountDue->text()), cboSource->currentText(),
                 TXT_Memo->toPlainText());
}

void frmIncome::cmdReport_Click()
{
    // The report reads the rows as stored: an edit the row cannot take is mended first.
    if (INCOMEDATA.hasRow() && !INCOMEDATA.updateRecord().ok())
        return;
    frmReport report(this);
    report.exec();
}

void frmIncome::cmdContact_Click()
{
    entry::showContactCard(this, lblAccountNumber->text());
}

void frmIncome::cmdCalendar_Click()
{
    entry::pickDate(
        this, QStringLiteral("AI1"), txtDate, [this](const QString& date) { txtDate->setText(date); }, txtDate);
}

void frmIncome::cmdInfo_Click()
{
    entry::showInfo(this, QStringLiteral("E"));
}

// Leaves for the expenses window. accept() does not pass through reject(), so the settling and the
// write are done here as well.
void frmIncome::mnuExpenses_Click()
{
    if (settleNewIncome() == entry::NewEntry::Left::Stay)
        return;
    // A box that holds what its field cannot take keeps the window open, for the user to mend it.
    if (INCOMEDATA.hasRow() && !INCOMEDATA.updateRecord().ok())
        return;
    // Set only after the row was written, so an early return leaves switchTo() at None. The caller
    // reads it once the window has closed.
    m_switch = AccountsSwitch::Expenses;
    accept();
}

void frmIncome::txtDeductionName_DblClick(int i)
{
    // at() checks the range, so an index outside 0 to 9 throws instead of reaching past the array.
    QLineEdit* box = txtDeductionName.at(static_cast<std::size_t>(i));
    // The list is a child of the window while the box lies in the panel, so the box's lower left
    // corner is converted to window coordinates. A box 150 wide gives a list 149 wide, and never
    // less than 40.
    const QPoint below = box->mapTo(this, QPoint(0, box->height()));
    lstDeductions->setGeometry(below.x(), below.y(), std::max(box->width() - 1, 40), 121);
    // This must be set before lstDeductions_Click() can run, as it decides which box receives the
    // name.
    SelectedDeductionRow = i;
    QStringList entries;
    for (int row = 0; row < lstDeductions->count(); ++row)
        entries << lstDeductions->item(row)->text();
    // If the box already holds a listed name, that entry is selected and written back in the
    // list's own spelling. lstDeductions_Click() also hides the list, so raise() and show() have
    // to follow it.
    if (const int match = matchingEntry(entries, box->text()); match >= 0) {
        lstDeductions->setCurrentRow(match);
        lstDeductions_Click();
    }
    lstDeductions->raise();
    lstDeductions->show();
}

// Puts the chosen name into the box that opened the list. With no current item the box keeps its
// text, and the list closes either way.
void frmIncome::lstDeductions_Click()
{
    if (const QListWidgetItem* item = lstDeductions->currentItem())
        txtDeductionName.at(static_cast<std::size_t>(SelectedDeductionRow))->setText(item->text());
    lstDeductions->hide();
}

bool frmIncome::eventFilter(QObject* watched, QEvent* event)
{
    // Gives the position of the watched object in an array of boxes, or -1 when it is not one of
    // them.
    const auto index = [](const auto& boxes, QObject* w) {
        const auto it = std::find(boxes.begin(), boxes.end(), w);
        return it == boxes.end() ? -1 : static_cast<int>(it - boxes.begin());
    };
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (const int i = index(txtDeductionName, watched); i >= 0) {
            txtDeductionName_DblClick(i);
            // Returning true stops the event here, so the box does not also select the word under
            // the mouse.
            return true;
        }
        break;
    case QEvent::FocusIn:
        // The first press of a double click gives the box the focus and hides any open list; the
        // double click then shows it again for this box.
        if (index(txtDeductionName, watched) >= 0 || index(txtDeductionAmt, watched) >= 0)
            lstDeductions->hide();
        break;
    case QEvent::MouseButtonPress:
        // A release of any key sets the mark, even Tab, which toggles nothing. A mouse press
        // therefore clears it, or the click that follows would be taken for a key toggle.
        if (watched == chkGST || watched == chkPST)
            m_keyToggle = false;
        break;
    case QEvent::KeyRelease:
        if (watched == chkGST || watched == chkPST)
            m_keyToggle = true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace accounts
