/*
 * Drives the window in which bills and expenses are entered, corrected, copied, deleted and handed
 * on to payment. BILLDATA holds the current Bill row: arriving on a row fills the boxes through
 * repositioned(), and a write first collects them through m_binder and collectAmounts. m_amounts
 * and m_shownCredit remember what was shown, so that values worked out for display are not taken
 * for the user's edits. A new bill has its row from the start and is tracked by m_newBill; actions
 * that leave it call settleNewBill first and stop on Stay. EnableEntryFields sets controls by
 * whether there are rows, and CheckLock must follow it to put the lock back in force.
 */
#include "accounts/frmEnterBill.h"

#include "accounts/EntryFormParts.h"
#include "accounts/basCreateAccountsDB.h"
#include "accounts/frmInvoiceStd.h"
#include "accounts/frmNewContact.h"
#include "accounts/frmPayBill.h"
#include "accounts/frmReport.h"
#include "common/CloseWrite.h"
#include "common/CommandPictures.h"
#include "common/DisplayDate.h"
#include "common/FormHelpers.h"
#include "common/SectionHelp.h"
#include "common/TextHelpers.h"
#include "common/frmCalendarDrop.h"
#include "data/DefaultAccounts.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/Prompter.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace accounts {

namespace {

using entry::listOf;
using entry::named;
using entry::refill;
using entry::todayText;

} // namespace

frmEnterBill::frmEnterBill(QWidget* parent) : QDialog(parent), m_binder(BILLDATA)
{
    setModal(true);
    buildControls();
    common::sayWhenFullInside(*this); // a key its box cannot take is said
    connect(&BILLDATA, &common::DataControl::repositioned, this, &frmEnterBill::repositioned);
    // The boxes are copied into the row at the moment of writing, so code that calls updateRecord
    // need not collect them first.
    connect(&BILLDATA, &common::DataControl::aboutToWrite, this, [this] {
        m_binder.collect();
        collectAmounts();
    });
    // What was just stored becomes the new starting point, so the next write does not take the
    // same edits for new ones.
    connect(&BILLDATA, &common::DataControl::written, this, [this] {
        m_binder.markShown();
        rememberShown();
    });
    connect(&BILLDATA, &common::DataControl::writeRefused, this,
            [this](const dao::Error& e) { reportFailure(QStringLiteral("The bill was not saved."), e); });
    // Called after the signals are connected, so that the first row it loads reaches the boxes.
    Form_Load();
}

frmEnterBill::~frmEnterBill()
{
    entry::leaveQuietly(*this);
    (void)BILLDATA.close();
}

// Builds in a fixed order: the widgets, the layout, the bindings to fields, the connections, and
// last the event filters. The search for child widgets at the end finds just those that exist by
// then, so a new entry box has to be made before it.
void frmEnterBill::buildControls()
{
    setObjectName(QStringLiteral("frmEnterBill"));
    // A double click on a caption opens the lock.
    const auto caption = [this](const QString& text) {
        // eventFilter tells the captions from other labels by Label2, the list passed here.
        QLabel* l = entry::caption(this, Label2, text);
        l->installEventFilter(this);
        return l;
    };
    const auto box = [this](const char* name) { return named(new QLineEdit(this), name); };
    const auto button = [this](const char* name, const QString& text, const QString& tip) {
        return entry::commandButton(this, name, text, tip);
    };

    cboVendor = entry::entryCombo(this, "cboVendor");
    cmdContact = entry::arrowButton(this, "cmdContact", QStringLiteral(" Display Contact "), Qt::RightArrow);
    lblAccountNumber = named(new QLabel(this), "lblAccountNumber");
    cboAccountType = entry::entryCombo(this, "cboAccountType");
    cboAccount = entry::entryCombo(this, "cboAccount");
    txtDate = box("txtDate");
    cmdCalendar = entry::arrowButton(this, "cmdCalendar", QStringLiteral("Display Calendar"));
    txtDueDate = box("txtDueDate");
    // The same limit as the cut to 11 characters in cmdBillDue_Click.
    txtDueDate->setMaxLength(11);
    cmdBillDue = entry::arrowButton(this, "cmdBillDue", QStringLiteral("Display Calendar"));
    TXT_Reference = box("TXT_Reference");
    TXT_Reference->setMaxLength(50);
    txtAmount = entry::amountBox(this, "txtAmount");
    chkGST = named(new QCheckBox(this), "chkGST");
    lblGST = named(new QLabel(QStringLiteral("GST"), this), "lblGST");
    txtGST = entry::amountBox(this, "txtGST");
    chkPST = named(new QCheckBox(this), "chkPST");
    lblOtherTax = named(new QLabel(QStringLiteral("OTHER TAX"), this), "lblOtherTax");
    txtOtherTax = entry::amountBox(this, "txtOtherTax");
    txtAmountDue = entry::amountBox(this, "txtAmountDue");
    txtOwing = entry::amountBox(this, "txtOwing");
    txtOwing->setReadOnly(true); // what the payments left; never typed
    chkCredit = named(new QCheckBox(QStringLiteral("CREDIT"), this), "chkCredit");
    TXT_Memo = named(new QPlainTextEdit(this), "TXT_Memo");
    TXT_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo instead of typing a tab; eventFilter does the same for Enter.
    TXT_Memo->setTabChangesFocus(true);
    CHK_Lock = named(new QCheckBox(QStringLiteral("LOCKED"), this), "CHK_Lock");
    CHK_Lock->setToolTip(QStringLiteral("Locks the Bill for Input"));
    lblID = named(new QLabel(this), "lblID");
    lblID->setToolTip(QStringLiteral("Bill Identification Number"));
    shaPaid = named(new QFrame(this), "shaPaid");
    shaPaid->setFrameShape(QFrame::Box);
    shaPaid->setStyleSheet(QStringLiteral("QFrame#shaPaid { border: 2px solid red; }"));
    lblPaid = named(new QLabel(QStringLiteral(" PAID "), shaPaid), "lblPaid");
    QFont paidFont = lblPaid->font();
    paidFont.setBold(true);
    paidFont.setPointSize(paidFont.pointSize() + 4);
    lblPaid->setFont(paidFont);
    lblPaid->setStyleSheet(QStringLiteral("color: red;"));
    (new QHBoxLayout(shaPaid))->addWidget(lblPaid);
    // The labels pair up as caption and value: 0 with 1 for the date, 3 with 2 for the method, 4
    // with 5 for the cheque number. repositioned() and the layout below rely on these indexes.
    const char* const paidCaptions[] = {" DATE PAID ", "", "", " METHOD", "CHEQUE #", ""};
    for (int i = 0; i < 6; ++i) {
        lblDatePaid[i] = new QLabel(QString::fromLatin1(paidCaptions[i]), this);
        lblDatePaid[i]->setObjectName(QStringLiteral("lblDatePaid_%1").arg(i));
    }
    QFrame* panSearch = entry::searchPanel(this, txtSearch);

    cmdNew = button("cmdNew", QStringLiteral("&New"), QStringLiteral(" Add a New Record "));
    cmdUpdate = button("cmdUpdate", QStringLiteral("&Update"), QStringLiteral(" Update This Record "));
    cmdDelete = button("cmdDelete", QStringLiteral("&Delete"), QStringLiteral(" Delete This Record "));
    cmdReplicate = button("cmdReplicate", QStringLiteral("&Replicate"), QStringLiteral(" Replicate this Bill "));
    cmdPayBill = button("cmdPayBill", QStringLiteral("&Pay Bill"), QStringLiteral(" Pay this or other Bills "));
    cmdReport = button("cmdReport", QStringLiteral("&Report"), QStringLiteral(" Go to the Reports Page "));
    cmdInfo = button("cmdInfo", QStringLiteral("Info"), QStringLiteral(" Displays or Closes Information "));
    connect(cmdReport, &QPushButton::clicked, this, [this] {
        frmReport report(this);
        report.exec();
    });

    auto* bar = named(new QFrame(this), "BILLDATA");
    bar->setFrameShape(QFrame::StyledPanel);
    BILLDATABar = bar;
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    // Makes one navigator button; go is the move it performs. The outer function borrows local
    // variables and runs only during the build, while the connected one copies go and can run
    // later.
    const auto step = [&](const char* name, QStyle::StandardPixmap icon, const QString& tip,
                          bool (common::DataControl::*go)()) {
        auto* b = named(new QToolButton(bar), name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, go] {
            // A dropped new bill was the last one: the bill before it is shown already.
            const entry::NewEntry::Left left = settleNewBill();
            if (left == entry::NewEntry::Left::Stay ||
                (left == entry::NewEntry::Left::Dropped &&
                 (go == &common::DataControl::moveNext || go == &common::DataControl::movePrevious)))
                return;
            (void)(BILLDATA.*go)();
        });
        return b;
    };
    barRow->addWidget(
        step("BILLDATAFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("First"), &common::DataControl::moveFirst));
    barRow->addWidget(step("BILLDATAPrevious", QStyle::SP_MediaSeekBackward, QStringLiteral("Previous"),
                           &common::DataControl::movePrevious));
    BILLDATACaption = named(new QLabel(QStringLiteral("BILLS"), bar), "BILLDATACaption");
    BILLDATACaption->setAlignment(Qt::AlignCenter);
    barRow->addWidget(BILLDATACaption, 1);
    barRow->addWidget(
        step("BILLDATANext", QStyle::SP_MediaSeekForward, QStringLiteral("Next"), &common::DataControl::moveNext));
    barRow->addWidget(
        step("BILLDATALast", QStyle::SP_MediaSkipForward, QStringLiteral("Last"), &common::DataControl::moveLast));

    // Layout: the fields in a grid at the left, the buttons in one column at the right edge, the navigator under
    // the memo.
    auto* grid = new QGridLayout;
    // row goes up with the last widget of a grid line, by row++ or a separate ++row. A widget
    // added to a line must come before that step or it lands one line lower.
    int row = 0;
    using entry::withButton;
    grid->addWidget(caption(QStringLiteral("CONTACT")), row, 0);
    grid->addLayout(withButton(cboVendor, cmdContact), row, 1, 1, 3);
    grid->addWidget(lblAccountNumber, row++, 4);
    grid->addWidget(caption(QStringLiteral("ACCOUNT TYPE")), row, 0);
    grid->addWidget(cboAccountType, row++, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("ACCOUNT NAME")), row, 0);
    grid->addWidget(cboAccount, row++, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("DATE")), row, 0);
    grid->addLayout(withButton(txtDate, cmdCalendar), row, 1);
    grid->addWidget(caption(QStringLiteral("BILL DUE")), row, 2, Qt::AlignRight);
    grid->addLayout(withButton(txtDueDate, cmdBillDue), row++, 3);
    grid->addWidget(caption(QStringLiteral("REFERENCE #")), row, 0);
    grid->addWidget(TXT_Reference, row++, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("AMOUNT (EX TAX)")), row, 0);
    grid->addWidget(txtAmount, row, 1);
    // The PAID frame covers columns 2 and 3 of both the amount line and the GST line, so the DATE
    // PAID labels start on the line after them.
    grid->addWidget(shaPaid, row, 2, 2, 2, Qt::AlignCenter);
    ++row;
    grid->addLayout(entry::tickRow(chkGST, lblGST), row, 0);
    grid->addWidget(txtGST, row++, 1);
    grid->addLayout(entry::tickRow(chkPST, lblOtherTax), row, 0);
    grid->addWidget(txtOtherTax, row, 1);
    grid->addWidget(lblDatePaid[0], row, 2, Qt::AlignRight);
    grid->addWidget(lblDatePaid[1], row++, 3);
    grid->addWidget(caption(QStringLiteral("TOTAL AMOUNT")), row, 0);
    grid->addWidget(txtAmountDue, row, 1);
    grid->addWidget(lblDatePaid[3], row, 2, Qt::AlignRight);
    grid->addWidget(lblDatePaid[2], row++, 3);
    grid->addWidget(caption(QStringLiteral("OWING")), row, 0);
    grid->addWidget(txtOwing, row, 1);
    grid->addWidget(lblDatePaid[4], row, 2, Qt::AlignRight);
    grid->addWidget(lblDatePaid[5], row++, 3);
    auto* marks = new QHBoxLayout;
    marks->addWidget(chkCredit);
    marks->addWidget(CHK_Lock);
    marks->addStretch();
    marks->addWidget(lblID);
    grid->addLayout(marks, row++, 1, 1, 4);
    grid->addWidget(caption(QStringLiteral("MEMO")), row, 0, Qt::AlignTop);
    grid->addWidget(TXT_Memo, row++, 1, 1, 4);
    // row has already moved past the memo, so row - 1 is the memo's line, which takes the spare
    // height.
    grid->setRowStretch(row - 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    menuBar = entry::layOutWindow(this, panSearch, grid, BILLDATABar,
                                  {cmdNew, cmdUpdate, cmdDelete, cmdReplicate, cmdPayBill, cmdReport, cmdInfo},
                                  QStringLiteral("&Income"), "mnuIncome", mnuIncome, mnuInvoice);
    connect(mnuIncome, &QAction::triggered, this, [this] {
        if (settleNewBill() == entry::NewEntry::Left::Stay)
            return;
        // A box that holds what its field cannot take keeps the window open, for the user to mend it.
        if (BILLDATA.hasRow() && !BILLDATA.updateRecord().ok())
            return;
        // Set only after the bill has been settled and written, just before accept() ends the
        // window. The early returns above leave it untouched.
        m_switch = AccountsSwitch::Income;
        accept();
    });

    // The due date is not part of entryBoxes(), so it is bound on its own here, and entryTexts
    // adds it separately too.
    entry::bindEntryBoxes(entryBoxes(), m_binder, m_amounts);
    m_binder.bind(txtDueDate, QStringLiteral("DueDate"));
    m_amounts.add(txtOwing, QStringLiteral("Owing"));

    connect(cmdNew, &QPushButton::clicked, this, &frmEnterBill::cmdNew_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmEnterBill::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmEnterBill::cmdDelete_Click);
    connect(cmdReplicate, &QPushButton::clicked, this, &frmEnterBill::cmdReplicate_Click);
    connect(cmdPayBill, &QPushButton::clicked, this, &frmEnterBill::cmdPayBill_Click);
    connect(cmdInfo, &QPushButton::clicked, this, &frmEnterBill::cmdInfo_Click);
    connect(cmdContact, &QToolButton::clicked, this, &frmEnterBill::cmdContact_Click);
    connect(cmdCalendar, &QToolButton::clicked, this, &frmEnterBill::cmdCalendar_Click);
    connect(cmdBillDue, &QToolButton::clicked, this, &frmEnterBill::cmdBillDue_Click);
    connect(CHK_Lock, &QCheckBox::toggled, this, [this] { CheckLock(); });
    connect(chkGST, &QCheckBox::clicked, this, &frmEnterBill::chkGST_Click);
    connect(chkPST, &QCheckBox::clicked, this, &frmEnterBill::chkPST_Click);
    // Qt calls the slots of a signal in the order they were connected, so whatever this attaches
    // to editingFinished runs before the formatting connected next.
    entry::wireTaxBoxes(this, taxBoxes(), m_rates);
    for (QLineEdit* b : {txtAmount, txtAmountDue, txtGST, txtOtherTax})
        connect(b, &QLineEdit::editingFinished, this, &frmEnterBill::FormatCurrencyValues);
    connect(cboAccountType, qOverload<int>(&QComboBox::activated), this, [this] { RefreshAccountData(); });
    // Covers a vendor picked from the list; a typed one is handled by vendorLeft when the box is
    // left. If the lookup fails, the label keeps its text.
    connect(cboVendor, qOverload<int>(&QComboBox::activated), this, [this] {
        if (const dao::Result<QString> id = GetContactID(cboVendor->currentText()); id)
            lblAccountNumber->setText(*id);
    });
    connect(cboVendor->lineEdit(), &QLineEdit::editingFinished, this, &frmEnterBill::vendorLeft);
    connect(TXT_Reference, &QLineEdit::editingFinished, this,
            [this] { TXT_Reference->setText(common::UpperCaseLetters(TXT_Reference->text())); });
    connect(txtSearch, &QLineEdit::textChanged, this, &frmEnterBill::searchChanged);

    // The window sees every key first.
    for (QWidget* w : findChildren<QWidget*>()) {
        // The search goes through all levels of children, so the line edits inside the combo boxes
        // are watched as well. eventFilter therefore tests both cboVendor and its line edit.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QCheckBox*>(w))
            w->installEventFilter(this);
    }
    // In a QPlainTextEdit the mouse events go to the viewport and the keys to the widget itself,
    // so both are watched.
    TXT_Memo->viewport()->installEventFilter(this);
    entry::showColour(this, QColor(0xFF, 0xC0, 0xC0));
}

void frmEnterBill::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_background.paint(painter, rect());
    QDialog::paintEvent(event);
}

void frmEnterBill::setScreenPicture(const QPixmap& picture)
{
    m_background.setScreenPicture(picture);
    update();
}

// The order of the steps matters. The database path is set before the bills are read, the default
// accounts are added before the account lists are filled, and CheckLock follows EnableEntryFields,
// which would otherwise leave locked fields enabled.
void frmEnterBill::Form_Load()
{
    const platform::WaitCursor busy;
    entry::showLook(this,
                    {QStringLiteral("Enter Bill or Expense "), QStringLiteral("cmdCat_24"),
                     QStringLiteral("defaultscreen1.jpg"), 700, 520},
                    m_background);
    cmdPayBill->setIcon(windowIcon());
    m_rates = LoadTaxRates();
    BILLDATA.setDatabaseName(data::appGlobals().AccountsDBPath);
    cboAccountType->clear();
    cboAccountType->addItem(QStringLiteral("Expense"));
    entry::addDefaultAccounts();
    RefreshBillData();
    RefreshContactData();
    RefreshAccountData();
    RefreshAccountTypes();
    EnableEntryFields();
    lblGST->setText(m_rates.name1);
    lblOtherTax->setText(m_rates.name2);
    CheckLock();
    // Sets these controls after EnableEntryFields has run and overrides it, so they start enabled
    // even when there is no bill yet.
    for (QWidget* w :
         {static_cast<QWidget*>(cmdNew), static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(cmdUpdate),
          static_cast<QWidget*>(cmdReport), static_cast<QWidget*>(cmdReplicate), static_cast<QWidget*>(cmdPayBill),
          static_cast<QWidget*>(CHK_Lock), BILLDATABar})
        w->setEnabled(true);
}

// Besides the first load, this runs after a deletion and after the payment window closes, when the
// rows held here no longer match the table.
void frmEnterBill::RefreshBillData()
{
    entry::refreshRows(BILLDATA, QStringLiteral("Bill"), QStringLiteral("The bills could not be read."));
}

void frmEnterBill::RefreshContactData()
{
    refill(cboVendor, entry::contactNames());
}

// Offers the types found in the chart itself, so a type appears here once an account carries it.
void frmEnterBill::RefreshAccountTypes()
{
    refill(cboAccountType, listOf(data::appGlobals().AccountsDBPath,
                                  QStringLiteral("SELECT DISTINCT [TYPE] FROM [ACCOUNTS] ORDER BY [TYPE];")));
}

// Fills the account list to suit the chosen type. "Expense", in any letter case, widens it to the
// Asset, Expense and Cost Of Goods accounts; another type, such as "Income", lists just the
// accounts of that type.
void frmEnterBill::RefreshAccountData()
{
    const QString type = cboAccountType->currentText();
    const QStringList names =
        type.toUpper() != QLatin1String("EXPENSE")
            ? listOf(data::appGlobals().AccountsDBPath, QStringLiteral("SELECT [Name] FROM [Accounts] WHERE [Type]=?;"),
                     {type})
            : listOf(
                  data::appGlobals().AccountsDBPath,
                  QStringLiteral("SELECT [Name] FROM [Accounts] WHERE [Type] IN ('Asset','Expense','Cost Of Goods');"));
    refill(cboAccount, names);
}

void frmEnterBill::FormatCurrencyValues()
{
    m_amounts.format();
}

void frmEnterBill::TotalBill()
{
    taxBoxes().showTotal();
}

// Works the first tax out from the amounts now in the boxes and the loaded rates, then renews the
// total. Unticking empties the box instead of showing a zero. It is connected to clicked, so
// setChecked from code, as in cmdNew_Click, does not run it.
void frmEnterBill::chkGST_Click()
{
    const BillAmounts a = withFirstTax(taxBoxes().shown(), chkGST->isChecked(), m_rates);
    txtGST->setText(chkGST->isChecked() ? a.gst.format(kAmountPicture) : QString());
    TotalBill();
}

// The same for the second tax. The boxes are read again, so an amount changed by chkGST_Click
// counts here.
void frmEnterBill::chkPST_Click()
{
    const BillAmounts a = withSecondTax(taxBoxes().shown(), chkPST->isChecked(), m_rates);
    txtOtherTax->setText(chkPST->isChecked() ? a.otherTax.format(kAmountPicture) : QString());
    TotalBill();
}

bool frmEnterBill::locked() const
{
    return CHK_Lock->isChecked();
}

// A locked bill has its amounts, due date and ticks disabled, while its text boxes and memo become
// read-only and can still be read and copied. Unlocking enables the first group only when there is
// a current row.
void frmEnterBill::CheckLock()
{
    const bool on = locked();
    for (QWidget* w :
         {static_cast<QWidget*>(cmdBillDue), static_cast<QWidget*>(cmdCalendar), static_cast<QWidget*>(chkCredit),
          static_cast<QWidget*>(txtDueDate), static_cast<QWidget*>(txtAmount), static_cast<QWidget*>(txtGST),
          static_cast<QWidget*>(txtOtherTax), static_cast<QWidget*>(txtAmountDue), static_cast<QWidget*>(chkPST),
          static_cast<QWidget*>(chkGST)})
        w->setEnabled(!on && BILLDATA.hasRow());
    entryBoxes().setTextsReadOnly(on);
    TXT_Memo->setReadOnly(on);
}

// Goes by the number of bills alone and knows nothing of the lock, so callers that may be on a
// locked bill run CheckLock afterwards.
void frmEnterBill::EnableEntryFields()
{
    const bool hasRows = BILLDATA.recordCount() != 0;
    for (QWidget* w :
         {static_cast<QWidget*>(chkPST), static_cast<QWidget*>(chkGST), static_cast<QWidget*>(txtDate),
          static_cast<QWidget*>(txtDueDate), static_cast<QWidget*>(txtAmount), static_cast<QWidget*>(txtAmountDue),
          static_cast<QWidget*>(txtOtherTax), static_cast<QWidget*>(txtGST), static_cast<QWidget*>(TXT_Memo),
          static_cast<QWidget*>(TXT_Reference), static_cast<QWidget*>(txtOwing), static_cast<QWidget*>(chkCredit),
          static_cast<QWidget*>(cboVendor), static_cast<QWidget*>(cboAccount), static_cast<QWidget*>(cboAccountType),
          static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(cmdPayBill), static_cast<QWidget*>(cmdReplicate),
          static_cast<QWidget*>(cmdUpdate)})
        w->setEnabled(hasRows);
    // A hidden paid date stands for an unpaid bill, so repositioned() must set the labels before
    // calling here. isHidden gives the label's own state even while the window is not yet on
    // screen, when isVisible would be false. On a paid bill the two tax ticks, the credit tick and
    // the lock are disabled.
    const bool unpaid = lblDatePaid[1]->isHidden();
    chkGST->setEnabled(hasRows && unpaid);
    chkPST->setEnabled(chkGST->isEnabled());
    chkCredit->setEnabled(chkGST->isEnabled());
    CHK_Lock->setEnabled(chkGST->isEnabled());
}

// Shows the row just reached, and is also called by saveBill to show a bill as stored. It starts
// locked, then sets the paid marks, then the enabled state that depends on those marks, and last
// records everything as shown.
void frmEnterBill::repositioned()
{
    m_binder.show();
    // The amounts in the window's picture, read exactly from the stored values.
    m_amounts.show(BILLDATA);
    // Any Type other than 0 counts as a credit.
    chkCredit->setChecked(BILLDATA.value(QStringLiteral("Type")).toInt() != 0);

    CHK_Lock->setChecked(true);
    // setChecked sends toggled only when the tick changes, so moving from one locked bill to
    // another would not run CheckLock without this call.
    CheckLock();
    lblDatePaid[4]->hide();
    lblDatePaid[5]->hide();
    txtAmountDue->setStyleSheet(QString());
    if (BILLDATA.hasRow()) {
        const bool paid = BILLDATA.value(QStringLiteral("Paid")).toBool();
        shaPaid->setVisible(paid);
        lblPaid->setVisible(paid);
        // Labels 0 to 3 follow the paid state; 4 and 5 were hidden above and come back only for a
        // paid bill whose method carries a cheque number.
        for (int i = 0; i < 4; ++i)
            lblDatePaid[i]->setVisible(paid);
        if (paid) {
            const QDateTime datePaid = BILLDATA.value(QStringLiteral("DatePaid")).toDateTime();
            lblDatePaid[1]->setText(
                datePaid.isValid() ? common::displayDate(datePaid.date(), data::appGlobals().DateDisplay) : QString());
            const QString method = BILLDATA.value(QStringLiteral("PaymentMethod")).toString();
            lblDatePaid[2]->setText(method);
            // Written with no decimals and no exponent: 1234567 stays "1234567", where the default
            // format of QString::number would give "1.23457e+06".
            lblDatePaid[5]->setText(QString::number(BILLDATA.value(QStringLiteral("ChequeNumber")).toDouble(), 'f', 0));
            const bool cheque = isChequeMethod(method);
            lblDatePaid[4]->setVisible(cheque);
            lblDatePaid[5]->setVisible(cheque);
        }
        TotalBill();
    } else {
        shaPaid->hide();
        for (QLabel* l : lblDatePaid)
            l->hide();
    }
    // A blank type is shown as Expense, and the account Purchases as Cost Of Goods. Both are
    // display texts, taken as already shown by markShown below, so they alone do not count as an
    // edit.
    if (cboAccountType->currentText().trimmed().isEmpty())
        cboAccountType->setEditText(QStringLiteral("Expense"));
    if (cboAccount->currentText() == QLatin1String("Purchases"))
        cboAccountType->setEditText(QStringLiteral("Cost Of Goods"));
    // Runs once the paid labels are set, because it reads them. CheckLock comes again after it,
    // since it has just enabled fields that the lock must hold.
    EnableEntryFields();
    CheckLock();
    // The owing amount is worked out from the payments, replacing what m_amounts.show put in the
    // box. Without a bill the ID is 0 and so is the amount; a failed lookup leaves the box empty.
    const dao::Result<Currency> owing = GetBillOwing(qint32(shownBillId()));
    txtOwing->setText(owing ? owing->format(kAmountPicture) : QString());
    FormatCurrencyValues();
    // What arrival worked out is shown, not written: only the user's edits are.
    m_binder.markShown();
    rememberShown();
}

// Sets the starting point for collectAmounts. It is taken on arrival, after a write, and after the
// total of a locked bill was worked out anew.
void frmEnterBill::rememberShown()
{
    m_amounts.remember();
    m_shownCredit = chkCredit->isChecked();
}

// Puts the amounts and the credit tick into the row just before it is written; without a row there
// is nothing to fill.
void frmEnterBill::collectAmounts()
{
    if (!BILLDATA.hasRow())
        return;
    m_amounts.collectOrRefuse(BILLDATA);
    // Type is touched only when the tick was changed. A stored Type of 2 shows as ticked and stays
    // 2 until the user unticks it, which stores 0.
    if (chkCredit->isChecked() != m_shownCredit)
        BILLDATA.setValue(QStringLiteral("Type"), chkCredit->isChecked() ? 1 : 0);
}

// The ID is read back from the label on the window; an empty label or one without a leading number
// gives 0.
qint64 frmEnterBill::shownBillId() const
{
    return leadingWholeNumber(lblID->text()).value_or(0);
}

// Adds the row at once and then prepares the boxes for typing. An earlier new bill is settled
// first, and if the row cannot be added the window stays as it was.
void frmEnterBill::cmdNew_Click()
{
    if (settleNewBill() == entry::NewEntry::Left::Stay)
        return;
    if (!entry::addEntryRow(BILLDATA,
                            {{QStringLiteral("AP-Account"), QString()},
                             {QStringLiteral("Reference"), QString()},
                             {QStringLiteral("AccountType"), QStringLiteral("Expense")},
                             {QStringLiteral("TaxSystem"), QStringLiteral("G")}},
                            QStringLiteral("BillID"), QStringLiteral("No bill was added.")))
        return;
    // The first bill of an empty table finds its fields disabled, so they are enabled here before
    // the lock is opened.
    EnableEntryFields();
    CHK_Lock->setEnabled(true);
    CHK_Lock->setChecked(false);
    CheckLock();
    chkCredit->setEnabled(true);
    chkCredit->setChecked(false);
    cboAccount->setEditText(QString());
    txtDate->setText(todayText());
    chkGST->setChecked(true);
    chkPST->setChecked(true);
    // Taken last, when today's date and the ticks are already in place, so these presets belong to
    // the starting state and are not mistaken for something the user typed.
    m_newBill.started(BILLDATA, entryTexts());
}

// The snapshot by which a new bill is compared with its start. started and settle both get it from
// here, so the texts keep the same order in both.
QStringList frmEnterBill::entryTexts() const
{
    return entryBoxes().texts() << txtDueDate->text() << (chkCredit->isChecked() ? QStringLiteral("1") : QString());
}

// Asked before the navigator, the search, New, Pay Bill, the Income menu and closing move away
// from the bill. Stay means the caller must stop. saveBill is handed over so that a bill kept here
// passes the same checks as with the Update button.
entry::NewEntry::Left frmEnterBill::settleNewBill()
{
    return m_newBill.settle(
        BILLDATA, entryTexts(), QStringLiteral("bill"), [this] { return saveBill(); }, this);
}

// The Income menu ends the window through accept(), which does not come this way, so it settles
// and writes the bill itself.
void frmEnterBill::reject()
{
    if (settleNewBill() == entry::NewEntry::Left::Stay)
        return;
    // Escape and the close box write the bill as the menu does; a box the bill cannot take asks whether to close.
    if (!common::writeBeforeClose(BILLDATA, m_binder))
        return;
    QDialog::reject();
}

// On a locked bill this only shows the total again; otherwise it saves, and saveBill tells the
// user about any refusal.
void frmEnterBill::cmdUpdate_Click()
{
    if (locked()) {
        TotalBill();
        rememberShown(); // a locked bill is never written by its recomputed total
        return;
    }
    (void)saveBill();
}

// Checks the boxes, writes the bill and shows it again as stored. False means that nothing was
// written and the bill stays open; settleNewBill depends on that answer.
bool frmEnterBill::saveBill()
{
    // Comes before TotalBill, so that no total is worked out from an amount that cannot be read.
    if (m_amounts.refuseUnreadable())
        return false;
    TotalBill();
    const BillTexts texts{cboVendor->currentText(), cboAccountType->currentText(), cboAccount->currentText(),
                          TXT_Reference->text(), txtDueDate->text()};
    if (const std::optional<QString> tooLong = checkBillLengths(texts)) {
        dialogs::message(*tooLong, dialogs::Buttons::OK);
        return false;
    }
    const struct
    {
        QWidget* control;
        QString text;
        const char* message;
    } required[] = {
        {cboVendor, cboVendor->currentText(), "Vendor Not Selected"},
        {cboAccountType, cboAccountType->currentText(), "Account Type Not Selected"},
        {cboAccount, cboAccount->currentText(), "Account Not Selected"},
    };
    // Stops at the first missing entry and puts the cursor there. A text of spaces counts as
    // missing.
    for (const auto& r : required) {
        if (r.text.trimmed().isEmpty()) {
            dialogs::message(QString::fromLatin1(r.message), dialogs::Buttons::OK);
            r.control->setFocus();
            return false;
        }
    }
    if (!BILLDATA.updateRecord())
        return false; // reported; the bill stays open for a correction
    // Arriving anew also ticks the lock, so a saved bill has to be unlocked before the next
    // change.
    repositioned();
    // A new bill stored with a total of 0 is still waiting for its amount.
    if (!typedAmountOrZero(txtAmountDue->text()).isZero())
        m_newBill.stored(BILLDATA.currentKey());
    // Placed after repositioned(), which has just locked the bill; it is given the lock and
    // CheckLock to work with.
    entry::warnZeroTotal(entryBoxes(), CHK_Lock, [this] { CheckLock(); });
    return true;
}

void frmEnterBill::cmdDelete_Click()
{
    if (!entry::confirmDelete(BILLDATA, QStringLiteral("Do you want to Delete this Bill?"),
                              QStringLiteral("Delete Bill")))
        return;
    // After a failure the bill stays on screen and the rows are not reread.
    if (const dao::Status s = BILLDATA.deleteCurrent(); !s) {
        reportFailure(QStringLiteral("The bill was not deleted."), s.error());
        return;
    }
    RefreshBillData();
}

void frmEnterBill::cmdReplicate_Click()
{
    if (dialogs::message(QStringLiteral("Do you want to Replicate this Bill?"), dialogs::Buttons::YesNo,
                         QStringLiteral("Replicate Bill")) != dialogs::Answer::Yes)
        return;
    // Copied before cmdNew_Click, which moves the boxes on to a new row. The copy goes in after
    // that row was recorded as started, so the copied texts count as entries of the new bill.
    const entry::EntryCopy copied = entry::EntryCopy::of(entryBoxes());
    cmdNew_Click();
    QCoreApplication::processEvents();
    copied.putInto(entryBoxes());
    // Payments do not follow the copy, so it owes its whole total: a bill of 100.00 with 40.00
    // paid gives a copy that owes 100.00.
    txtOwing->setText(copied.amounts.total.plainText());
    FormatCurrencyValues();
}

void frmEnterBill::cmdPayBill_Click()
{
    if (settleNewBill() == entry::NewEntry::Left::Stay)
        return;
    // Read after settling, because a dropped new bill leaves another one on screen.
    const qint64 id = shownBillId();
    // The bill is paid as stored: an edit it cannot take is mended first.
    if (BILLDATA.hasRow() && !BILLDATA.updateRecord().ok())
        return;
    {
        // The inner block ends the payment window before the rows are read again.
        frmPayBill pay(this);
        pay.setWindowTitle(QStringLiteral("General Ledger - Payments Cashbook"));
        pay.selectBill(id);
        pay.exec();
    }
    // A payment can change the stored bill, such as its Paid mark, its date and its method. The
    // rows are therefore reread, and then the bill shown before is looked up by its ID.
    RefreshBillData();
    (void)BILLDATA.moveToKey(id);
}

void frmEnterBill::cmdContact_Click()
{
    entry::showContactCard(this, lblAccountNumber->text());
}

void frmEnterBill::cmdCalendar_Click()
{
    entry::pickDate(
        this, QStringLiteral("AB1"), txtDate, [this](const QString& date) { txtDate->setText(date); }, txtDate);
}

void frmEnterBill::cmdBillDue_Click()
{
    // The picker opens on the bill's date.
    entry::pickDate(
        this, QStringLiteral("AB3"), txtDate, [this](const QString& date) { txtDueDate->setText(date.left(11)); },
        txtDueDate);
}

void frmEnterBill::cmdInfo_Click()
{
    entry::showInfo(this, QStringLiteral("E"));
}

// A locked vendor box is read-only but can still be entered and left, so leaving it then does
// nothing.
void frmEnterBill::vendorLeft()
{
    if (!locked())
        entry::contactLeft(cboVendor, lblAccountNumber, this);
}

// Runs on each change of the search text. A new bill is settled first, because the search may move
// to another row.
void frmEnterBill::searchChanged(const QString& text)
{
    if (settleNewBill() == entry::NewEntry::Left::Stay)
        return;
    entry::findReference(BILLDATA, text);
}

void frmEnterBill::reportFailure(const QString& what, const dao::Error& error)
{
    entry::reportFailure(what, error);
}

// Handles double clicks first, then the focus on the GST box, then keys. True means the event is
// used up; the rest goes on to its widget through QDialog.
bool frmEnterBill::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* label = qobject_cast<QLabel*>(watched); label && Label2.contains(label)) {
            // Only makes the lock usable; the user still has to untick it. This is the way to a
            // paid bill, whose lock EnableEntryFields has disabled.
            CHK_Lock->setEnabled(true);
            return true;
        }
        if (watched == txtDate) {
            if (dialogs::message(QStringLiteral("Do you want to apply todays date?"),
                                 dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::Yes &&
                !txtDate->isReadOnly())
                txtDate->setText(todayText());
            return true;
        }
    }
    // A zero is cleared so that typing starts in an empty box. The event is not used up here, so
    // the box still receives its focus.
    if (event->type() == QEvent::FocusIn && watched == txtGST && typedAmountOrZero(txtGST->text()).isZero())
        txtGST->clear();
    // A key sent again from below passes straight through, so it is not handled twice.
    if (event->type() != QEvent::KeyPress || m_sendingKey)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter works like Tab in the watched boxes and does not reach the dialog, where it could
    // press a default button.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    const bool vendorBox = watched == cboVendor || watched == cboVendor->lineEdit();
    // Stored sort names hold "`" in place of the apostrophe, so the apostrophe is not accepted in
    // the vendor box.
    if (vendorBox && key->text() == QLatin1String("'"))
        return true;
    // Letters are entered in upper case: "a" is held back and sent again as "A". Keys whose text
    // does not change, such as digits, go on untouched.
    const QString upper = key->text().toUpper();
    if (upper == key->text())
        return QDialog::eventFilter(watched, event);
    QKeyEvent replaced(QEvent::KeyPress, key->key(), key->modifiers(), upper, key->isAutoRepeat(), key->count());
    // sendEvent returns only after the key has been handled, so the flag covers just this one key.
    m_sendingKey = true;
    QCoreApplication::sendEvent(watched, &replaced);
    m_sendingKey = false;
    return true;
}

} // namespace accounts
