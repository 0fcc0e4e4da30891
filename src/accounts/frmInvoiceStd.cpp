/*
 * Runs the modal window in which invoices, orders and credits are listed, edited, totalled and
 * moved between states. One data control, INVOICEDETAILS, holds the current document: each move
 * ends in repositioned(), which fills the boxes, loads the lines into the grid and locks or opens
 * entry, and each write begins in validate(), which carries edited boxes back to the record. Grid
 * lines are written to their own table and completed by lineBeforeWrite(), after which
 * TotalInvoice() adds them up again from the database. A pending grid line has to be written
 * before the list changes, a new document is made or the window closes. The flags m_showing,
 * m_inTotal and m_editable keep filling, totalling and typing from setting each other off.
 */
#include "accounts/frmInvoiceStd.h"

#include "accounts/AccountsReports.h"
#include "accounts/CustomerListModel.h"
#include "accounts/EntryFormParts.h"
#include "accounts/InvoiceDocument.h"
#include "accounts/InvoiceFinalise.h"
#include "accounts/basCreateAccountsDB.h"
#include "accounts/frmNewContact.h"
#include "common/CloseWrite.h"
#include "common/CommandPictures.h"
#include "common/DataGrid.h"
#include "common/DisplayDate.h"
#include "common/FormHelpers.h"
#include "common/NavigatorBar.h"
#include "common/SectionHelp.h"
#include "common/frmCalendarDrop.h"
#include "data/DefaultRows.h"
#include "data/Globals.h"
#include "platform/TextCut.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace accounts {

namespace {

using entry::named;
using invoice::ListKind;

// refreshAddRow() compares the stored line count with this: with 19 lines the empty row for a new
// one is still offered, with 20 it goes. Lines already there stay editable at the cap.
constexpr int kLineCap = 20; // lines a document takes

// Positions of the visible grid columns, used as indexes into the column list by Form_Load(),
// setTaxLayout() and the double-click handler. They have to match the order of the list in
// buildGrid(), where ColCode is 0 and ColAmount is 8. The hidden columns follow after these and
// are reached by field name instead.
enum Column {
    ColCode,
    ColDescription,
    ColSerial,
    ColQuantity,
    ColExTax,
    ColFirstTax,
    ColSecondTax,
    ColRate,
    ColAmount,
};

// A Null stays a blank cell, so a price that was never entered can be told from one of 0.00.
QString moneyCell(const QVariant& v)
{
    return v.isNull() ? QString() : Currency::fromVariant(v).format(u"0.00");
}

// An amount as every amount box reads it (at most four places, within Currency's range); Null for an empty cell
// and for a text that is no amount, which the grid then refuses.
QVariant moneyParse(const QString& text)
{
    const std::optional<Currency> amount = text.trimmed().isEmpty() ? std::nullopt : readTypedAmount(text);
    return amount ? QVariant(amount->toDouble()) : QVariant();
}

// Parses the quantity. As with money, an empty QVariant means that no value could be read, and the
// cell then refuses the text.
QVariant numberParse(const QString& text)
{
    const std::optional<double> number = common::readNumberEntry(text);
    return number ? QVariant(*number) : QVariant();
}

// The rate needs four places where the money cells show two, since the amount is worked out from
// it and rounding to cents on show would hide why a product comes out as it does.
QString rateCell(const QVariant& v)
{
    return v.isNull() ? QString() : Currency::fromVariant(v).format(u"######.###0");
}

// Read from the globals at each call. The binder is different: it is given the format once, in
// buildControls().
QString dateDisplay()
{
    return data::appGlobals().DateDisplay;
}

// Tells dateBox_Click() whether a box already holds a date in the display format, in which case a
// click leaves it alone.
bool isDateText(const QString& text)
{
    return common::readDisplayDate(text, dateDisplay()).has_value();
}

// Makes each line break one character. COM_NAME_Click() does this before it cuts the text to the
// field's length, so that "a", break, "b" counts as three characters and not four.
QString crlfToLines(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// The order here matters. The controls must exist before anything is shown in them, and the data
// control's signals must be connected before Form_Load() opens the first list, because that
// opening is what brings the first document to the screen through repositioned().
frmInvoiceStd::frmInvoiceStd(QWidget* parent) : QDialog(parent), m_binder(INVOICEDETAILS)
{
    setModal(true);
    buildControls();
    common::sayWhenFullInside(*this); // a key its box cannot take is said
    connect(&INVOICEDETAILS, &common::DataControl::repositioned, this, &frmInvoiceStd::repositioned);
    connect(&INVOICEDETAILS, &common::DataControl::aboutToWrite, this, &frmInvoiceStd::validate);
    // After a write the texts on screen are the stored ones, so they become the new baseline.
    // Without this, validate() would go on treating amounts already saved as fresh edits at each
    // later write.
    connect(&INVOICEDETAILS, &common::DataControl::written, this, [this] {
        m_binder.markShown();
        for (QLineEdit* b : amountBoxes())
            m_amountsShown.insert(b, b->text());
    });
    connect(&INVOICEDETAILS, &common::DataControl::writeRefused, this,
            [](const dao::Error& e) { entry::reportFailure(QStringLiteral("The document was not saved."), e); });
    // Comes last because it reads the database and shows a document, for which the controls and
    // connections above must be in place.
    Form_Load();
}

// Saving is the work of done(), which runs before the window goes. Here the note taken by
// cmdNew_Click() is dropped and then the data control is closed, with its status ignored.
frmInvoiceStd::~frmInvoiceStd()
{
    m_newDocument.drop();
    (void)INVOICEDETAILS.close();
}

// Creates the widgets, binds them to record fields and connects their signals. The object names
// are not mere labels: place() looks a widget up by the name its rectangle has in m_rects, so a
// widget renamed here and not there would no longer be positioned. The parent given to a widget
// also decides which panel its rectangle is measured from.
void frmInvoiceStd::buildControls()
{
    setObjectName(QStringLiteral("frmInvoiceStd"));
    setStyleSheet(QStringLiteral("QDialog#frmInvoiceStd { background-color: #E0F0FF; }"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The containers first: the info panel, the search panel and the sheet in its frame.
    panInfo = named(new QFrame(this), "panInfo");
    panInfo->setFrameShape(QFrame::Panel);
    panInfo->setFrameShadow(QFrame::Raised);
    panSearch = named(new QFrame(this), "panSearch");
    panSearch->setFrameShape(QFrame::StyledPanel);
    Picture2 = named(new QFrame(this), "Picture2");
    Picture2->setFrameShape(QFrame::StyledPanel);
    // A child of Picture2, which clips it. scrollSheet() slides this widget up and down inside the
    // fixed frame, so whatever is to scroll with the sheet needs Picture1 as its parent.
    Picture1 = named(new QWidget(Picture2), "Picture1");

    // The index of a caption decides its parent: 3 goes on the sheet, 12 to 14 on the info panel,
    // the others on the window itself. That is why the panels are made first. The indexes are used
    // again below for the buddies, up to 15, and caption 3 is picked up later as OtherDetails, so
    // the list must keep its order and length.
    const QStringList& captions = invoice::captionTexts();
    QList<QLabel*> captionLabels;
    for (int i = 0; i < captions.size(); ++i) {
        QWidget* parent = i == 3 ? Picture1 : (i >= 12 && i <= 14 ? static_cast<QWidget*>(panInfo) : this);
        auto* l = new QLabel(captions[i], parent);
        l->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        captionLabels << l;
    }
    // Makes a text box limited to the length of its record field, so that typing stops where the
    // column ends. The limit is set only for a length above 0, since a maximum of 0 would make a
    // box that takes no text at all.
    const auto box = [this](const char* name, const QString& field = {}) {
        auto* b = named(new QLineEdit(this), name);
        if (const int length = invoice::detailsFieldLength(field); length > 0)
            b->setMaxLength(length);
        return b;
    };
    // Makes a money box and records which field it stands for. These boxes are not bound through
    // m_binder: repositioned() fills them and validate() writes them back, both by way of
    // m_amountFields. A new one must also be added to amountBoxes(), or it will be neither shown
    // nor saved.
    const auto amountBox = [this](const char* name, const QString& field) {
        auto* b = named(new QLineEdit(panInfo), name);
        b->setAlignment(Qt::AlignRight);
        m_amountFields.insert(b, field);
        b->setProperty(entry::kAmountFieldProperty, field);
        common::selectWholeOnFocus(*b);
        return b;
    };
    // The shortcut comes from the ampersand in the text: "&Print" gives Alt+P, while "Credits" has
    // none and so gets no access key. Auto-default is turned off because in a QDialog the Enter
    // key would otherwise press such a button while the user is typing in a box.
    const auto button = [this](const char* name, const QString& text, const QString& tip,
                               QStyle::StandardPixmap picture) {
        // A square picture button: the picture and the tip say what it does; the text gives its access key.
        auto* b = named(new QPushButton(this), name);
        b->setIcon(style()->standardIcon(picture));
        b->setIconSize(QSize(24, 24));
        b->setShortcut(QKeySequence::mnemonic(text));
        b->setAccessibleName(QString(text).remove(u'&'));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    const auto check = [](QWidget* parent, const char* name, const QString& text = {}) {
        return named(new QCheckBox(text, parent), name);
    };

    txtDate = box("txtDate");
    cmdCalendar = named(new QToolButton(this), "cmdCalendar");
    cmdCalendar->setArrowType(Qt::DownArrow);
    cmdCalendar->setToolTip(QStringLiteral("Display Calendar"));
    TXT_InvoiceNumber = box("TXT_InvoiceNumber");
    TXT_InvoiceNumber->setReadOnly(true); // it ties the lines and payments to the document
    TXT_AccountNumber = box("TXT_AccountNumber", QStringLiteral("AccountNumber"));
    txtCustOrderNum = box("txtCustOrderNum", QStringLiteral("CustOrderNum"));
    txtArrangedBy = box("txtArrangedBy", QStringLiteral("EnteredBy"));
    cboShippedVia = named(new QComboBox(this), "cboShippedVia");
    // The combo boxes here are editable with NoInsert: any text may be typed, but Enter does not
    // add it to the drop-down list, as Qt would by default.
    cboShippedVia->setEditable(true);
    cboShippedVia->setInsertPolicy(QComboBox::NoInsert);
    cboShippedVia->lineEdit()->setMaxLength(invoice::detailsFieldLength(QStringLiteral("Carrier")));
    TXT_ShipDate = box("TXT_ShipDate", QStringLiteral("DateShipped"));
    txtPhone = box("txtPhone", QStringLiteral("Telephone"));
    txtEmail = box("txtEmail", QStringLiteral("Email"));
    COM_NAME = named(new QComboBox(this), "COM_NAME");
    COM_NAME->setEditable(true);
    COM_NAME->setInsertPolicy(QComboBox::NoInsert);
    COM_NAME->lineEdit()->setMaxLength(invoice::detailsFieldLength(QStringLiteral("Name")));
    m_customers = new invoice::CustomerListModel(this);
    auto* customerView = new QTableView(COM_NAME);
    customerView->setSelectionBehavior(QAbstractItemView::SelectRows);
    customerView->verticalHeader()->hide();
    customerView->horizontalHeader()->setStretchLastSection(true);
    customerView->setMinimumWidth(700);
    COM_NAME->setModel(m_customers);
    COM_NAME->setView(customerView);
    // Column 1 of the customer model is the name, which is what the box shows and matches. The
    // drop-down table shows the whole row, and COM_NAME_Click() takes the account number and the
    // address from the other columns.
    COM_NAME->setModelColumn(1);
    // Customers are read through this callback and not in Form_Load(). Code that depends on the
    // rows, such as cmdNew_Click() and COM_NAME_Click(), calls ensureFilled() first.
    m_customerList = new common::ListOnDemand([this] { loadCustomers(); }, this);
    m_customerList->watch(COM_NAME);
    auto* att = new QLabel(QStringLiteral(" Att: "), this);
    att->setObjectName(QStringLiteral("Label1"));
    TXT_Attention = box("TXT_Attention", QStringLiteral("Attention"));
    TXT_CustomerStreet = box("TXT_CustomerStreet", QStringLiteral("Street"));
    TXT_CustomerSuburb = box("TXT_CustomerSuburb", QStringLiteral("Suburb"));
    txtState = box("txtState", QStringLiteral("State"));
    TXT_CustomerPostCode = box("TXT_CustomerPostCode", QStringLiteral("Postcode"));
    txtCountry = box("txtCountry", QStringLiteral("Country"));
    // Unlike a QLineEdit, a QPlainTextEdit has no maximum length to set. The text is therefore cut
    // to the field's length later, in validate() and when a customer is chosen.
    txtDeliverTo = named(new QPlainTextEdit(this), "txtDeliverTo");
    txtDeliverTo->setToolTip(QStringLiteral("Double click to input (BILL TO) details"));
    txtDeliverTo->setTabChangesFocus(true);
    cboMessage = named(new QComboBox(this), "cboMessage");
    cboMessage->setEditable(true);
    cboMessage->setInsertPolicy(QComboBox::NoInsert);
    cboMessage->lineEdit()->setMaxLength(invoice::detailsFieldLength(QStringLiteral("Message")));
    // Each box is named by its caption in what is said of it; the address lines under BILL TO by what they hold.
    for (auto [index, named] : std::initializer_list<std::pair<int, QWidget*>>{{0, txtDate},
                                                                               {1, TXT_InvoiceNumber},
                                                                               {2, TXT_AccountNumber},
                                                                               {4, txtCustOrderNum},
                                                                               {5, txtArrangedBy},
                                                                               {6, cboShippedVia},
                                                                               {7, TXT_ShipDate},
                                                                               {8, txtPhone},
                                                                               {9, txtEmail},
                                                                               {10, COM_NAME},
                                                                               {11, txtDeliverTo},
                                                                               {15, cboMessage}})
        captionLabels.at(index)->setBuddy(named);
    att->setBuddy(TXT_Attention);
    for (auto [line, caption] :
         std::initializer_list<std::pair<QLineEdit*, const char*>>{{TXT_CustomerStreet, "Street"},
                                                                   {TXT_CustomerSuburb, "Suburb"},
                                                                   {txtState, "State"},
                                                                   {TXT_CustomerPostCode, "Postcode"},
                                                                   {txtCountry, "Country"}})
        line->setAccessibleName(QString::fromLatin1(caption));

    // The info panel: the document's state, the PAID display, the money column.
    chkService = check(panInfo, "chkService", QStringLiteral("SERVICE"));
    lblAccount = named(new QLabel(panInfo), "lblAccount");
    chkCredit = check(panInfo, "chkCredit", QStringLiteral("CREDIT"));
    lblTaxSystem = named(new QLabel(panInfo), "lblTaxSystem");
    lblTaxSystem->setToolTip(QStringLiteral("Tax System being Used"));
    chkInclude = check(panInfo, "chkInclude", QStringLiteral(" INCLUDE"));
    // STATUS and FINALISED are shown but cannot be ticked by hand. They follow the record, and
    // CheckPaid() may tick FINALISED for a paid document.
    chkStatus = check(panInfo, "chkStatus", QStringLiteral("STATUS"));
    chkStatus->setEnabled(false);
    chkFinalised = check(panInfo, "chkFinalised", QStringLiteral("FINALISED"));
    chkFinalised->setEnabled(false);
    lblCostOfGoods = named(new QLabel(panInfo), "lblCostOfGoods");
    lblCostOfGoods->hide();
    shaPaid = named(new QFrame(panInfo), "shaPaid");
    shaPaid->setStyleSheet(QStringLiteral("QFrame#shaPaid { background-color: #FF4040; border: 2px solid #800000; }"));
    lblPaid = named(new QLabel(QStringLiteral(" PAID "), shaPaid), "lblPaid");
    lblPaid->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 14pt;"));
    lblPaid->setAlignment(Qt::AlignCenter);
    lblDatePaid[0] = named(new QLabel(QStringLiteral(" DATE PAID "), panInfo), "lblDatePaid(0)");
    lblDatePaid[1] = named(new QLabel(panInfo), "lblDatePaid(1)");

    // There are two sets of tax boxes. OtherGST and OtherTax hold the tax on the labour amount,
    // set by chkGST_Click() and chkTax_Click(). ItemGST and ItemProvTax hold the tax of the lines,
    // which TotalInvoice() fills from their sums.
    txtLabourAmount = amountBox("txtLabourAmount", QStringLiteral("LabourAmount"));
    chkGST = check(panInfo, "chkGST");
    lblGST = named(new QLabel(panInfo), "lblGST");
    txtGST = amountBox("txtGST", QStringLiteral("OtherGST"));
    chkTax = check(panInfo, "chkTax");
    Label3 = named(new QLabel(panInfo), "Label3");
    txtTax = amountBox("txtTax", QStringLiteral("OtherTax"));
    lblItemGST = named(new QLabel(panInfo), "lblItemGST");
    txtItemGST = amountBox("txtItemGST", QStringLiteral("ItemGST"));
    Label4 = named(new QLabel(panInfo), "Label4");
    txtItemTax = amountBox("txtItemTax", QStringLiteral("ItemProvTax"));
    txtPrePaid = amountBox("txtPrePaid", QStringLiteral("PrePaid"));
    txtGrandTotal = amountBox("txtGrandTotal", QStringLiteral("Total"));
    lblOwing = named(new QLabel(QStringLiteral("OWING"), panInfo), "lblOwing");
    txtOwing = amountBox("txtOwing", QStringLiteral("Owing"));
    txtOwing->setReadOnly(true); // worked out from the payments
    txtOwing->setFocusPolicy(Qt::NoFocus);
    cmdReceivePayment = named(new QPushButton(QStringLiteral("Receive &Payment"), panInfo), "cmdReceivePayment");
    cmdReceivePayment->setToolTip(QStringLiteral(" Receive Payment for this Invoice "));
    cmdReceivePayment->setAutoDefault(false);
    cmdReceipt = named(new QPushButton(QStringLiteral("&Receipt"), this), "cmdReceipt");
    cmdReceipt->setToolTip(QStringLiteral(" Issue a Receipt for this Invoice "));
    cmdReceipt->setAutoDefault(false);

    // The search panel.
    named(new QLabel(QStringLiteral(" Search"), panSearch), "lblSearch");
    txtSearch = named(new QLineEdit(panSearch), "txtSearch");

    // The sheet: the grid fills its upper half, the other details lie below it.
    INVOICEGRID = named(new common::DataGrid(Picture1), "INVOICEGRID");
    // This is caption 3 from the loop above, found by its object name. The lookup gives null, and
    // the next line would fail, if that caption were missing, renamed or given a parent other than
    // Picture1.
    OtherDetails = Picture1->findChild<QLabel*>(QStringLiteral("Label2(3)"));
    OtherDetails->setAlignment(Qt::AlignCenter);
    OtherDetails->setStyleSheet(QStringLiteral("background-color: #000080; color: white; font-weight: bold;"));
    TXT_Labour = named(new QPlainTextEdit(Picture1), "TXT_Labour");
    TXT_Labour->setTabChangesFocus(true);
    // Belongs to the window and not to the sheet, so that it stays where it is while the sheet
    // moves.
    VScroll1 = named(new QScrollBar(Qt::Vertical, this), "VScroll1");
    VScroll1->setRange(0, invoice::kSheetScrollMaximum);
    VScroll1->setSingleStep(10);
    VScroll1->setPageStep(100);
    buildGrid();

    cmdCredits =
        button("cmdCredits", QStringLiteral("Credits"), QStringLiteral(" Credits "), QStyle::SP_FileDialogBack);
    cmdInvoices = button("cmdInvoices", QStringLiteral("Invoices"), QStringLiteral(" Invoices "),
                         QStyle::SP_FileDialogDetailedView);
    cmdOrders =
        button("cmdOrders", QStringLiteral("Orders"), QStringLiteral(" Orders "), QStyle::SP_FileDialogListView);
    cmdUnfinalise = button("cmdUnfinalise", QStringLiteral("Unfinalise"), QStringLiteral(" UnFinalise Invoice "),
                           QStyle::SP_DialogCancelButton);
    cmdFinalise = button("cmdFinalise", QStringLiteral("Finalise"), QStringLiteral(" Finalise Invoice "),
                         QStyle::SP_DialogApplyButton);
    cmdPrint = button("cmdPrint", QStringLiteral("&Print"), QStringLiteral(" Print Invoice "),
                      QStyle::SP_FileDialogContentsView);
    cmdDelete =
        button("cmdDelete", QStringLiteral("&Delete"), QStringLiteral(" Delete Invoice "), QStyle::SP_TrashIcon);
    cmdNew = button("cmdNew", QStringLiteral("&New"), QStringLiteral(" New Invoice "), QStyle::SP_FileIcon);
    cmdInfo = button("cmdInfo", QStringLiteral("Info"), QStringLiteral(" Displays or Closes Information "),
                     QStyle::SP_MessageBoxInformation);
    cmdOther = button("cmdOther", QStringLiteral("&Other"),
                      QStringLiteral(" Displays either the Grid or Other Details "), QStyle::SP_ArrowDown);
    cmdEmail = button("cmdEmail", QStringLiteral("&Email"), QStringLiteral(" Email Invoice "), QStyle::SP_DirLinkIcon);
    // The button of the list on show is the disabled one, and Form_Load() opens on the invoices.
    // COM_NAME_Click() later reads the same state of cmdOrders to learn whether the orders are
    // shown.
    cmdInvoices->setEnabled(false);

    INVOICEDETAILSBar = new common::NavigatorBar(QStringLiteral("INVOICEDETAILS"), QStringLiteral("DOCUMENTS"), this);
    INVOICEDETAILSBar->drive(INVOICEDETAILS);

    // The amount boxes are left out here on purpose of the scheme in amountBox(). Some bound
    // widgets also serve as storage for the code: repositioned() reads the tax system from
    // lblTaxSystem and the status from chkStatus, and chkService_Click() changes the account by
    // setting the text of lblAccount.
    m_binder.bind(txtDate, QStringLiteral("Date"));
    m_binder.bind(TXT_ShipDate, QStringLiteral("DateShipped"));
    m_binder.bind(TXT_InvoiceNumber, QStringLiteral("InvoiceNumber"));
    m_binder.bind(TXT_AccountNumber, QStringLiteral("AccountNumber"));
    m_binder.bind(txtCustOrderNum, QStringLiteral("CustOrderNum"));
    m_binder.bind(txtArrangedBy, QStringLiteral("EnteredBy"));
    m_binder.bind(COM_NAME, QStringLiteral("Name"));
    m_binder.bind(TXT_Attention, QStringLiteral("Attention"));
    m_binder.bind(TXT_CustomerStreet, QStringLiteral("Street"));
    m_binder.bind(TXT_CustomerSuburb, QStringLiteral("Suburb"));
    m_binder.bind(txtState, QStringLiteral("State"));
    m_binder.bind(TXT_CustomerPostCode, QStringLiteral("Postcode"));
    m_binder.bind(txtCountry, QStringLiteral("Country"));
    m_binder.bind(txtPhone, QStringLiteral("Telephone"));
    m_binder.bind(txtEmail, QStringLiteral("Email"));
    m_binder.bind(txtDeliverTo, QStringLiteral("DeliverTo"));
    m_binder.bind(cboShippedVia, QStringLiteral("Carrier"));
    m_binder.bind(cboMessage, QStringLiteral("Message"));
    m_binder.bind(TXT_Labour, QStringLiteral("LabourDescription"));
    m_binder.bind(chkInclude, QStringLiteral("Include"));
    m_binder.bind(chkService, QStringLiteral("ServiceInvoice"));
    m_binder.bind(chkCredit, QStringLiteral("Credit"));
    m_binder.bind(chkFinalised, QStringLiteral("Finalised"));
    m_binder.bind(chkStatus, QStringLiteral("InvoiceStatus"));
    m_binder.bind(lblAccount, QStringLiteral("AP-Account"));
    m_binder.bind(lblTaxSystem, QStringLiteral("TaxSystem"));
    m_binder.bind(lblCostOfGoods, QStringLiteral("CostOfGoods"));
    m_binder.setDateFormat(dateDisplay());

    connect(cmdInvoices, &QPushButton::clicked, this, &frmInvoiceStd::cmdInvoices_Click);
    connect(cmdOrders, &QPushButton::clicked, this, &frmInvoiceStd::cmdOrders_Click);
    connect(cmdCredits, &QPushButton::clicked, this, &frmInvoiceStd::cmdCredits_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmInvoiceStd::cmdNew_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmInvoiceStd::cmdDelete_Click);
    connect(cmdReceipt, &QPushButton::clicked, this, &frmInvoiceStd::cmdReceipt_Click);
    connect(cmdOther, &QPushButton::clicked, this, &frmInvoiceStd::cmdOther_Click);
    connect(cmdInfo, &QPushButton::clicked, this, &frmInvoiceStd::cmdInfo_Click);
    connect(cmdCalendar, &QToolButton::clicked, this, &frmInvoiceStd::cmdCalendar_Click);
    connect(cmdFinalise, &QPushButton::clicked, this, &frmInvoiceStd::cmdFinalise_Click);
    connect(cmdUnfinalise, &QPushButton::clicked, this, &frmInvoiceStd::cmdUnfinalise_Click);
    connect(cmdReceivePayment, &QPushButton::clicked, this, &frmInvoiceStd::cmdReceivePayment_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmInvoiceStd::cmdPrint_Click);
    connect(cmdEmail, &QPushButton::clicked, this, &frmInvoiceStd::EmailInvoice);
    connect(COM_NAME, qOverload<int>(&QComboBox::activated), this, &frmInvoiceStd::COM_NAME_Click);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmInvoiceStd::txtSearch_Change);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmInvoiceStd::scrollSheet);
    // Only a click works out a labour tax; the keyboard's space bar changes the box alone.
    connect(chkGST, &QCheckBox::clicked, this, &frmInvoiceStd::chkGST_Click);
    connect(chkTax, &QCheckBox::clicked, this, &frmInvoiceStd::chkTax_Click);
    connect(chkService, &QCheckBox::clicked, this, &frmInvoiceStd::chkService_Click);
    // textEdited comes only from the user's typing and not from setText(), so the texts that
    // TotalInvoice() itself writes do not start another round. When the box is left, the total is
    // worked out first and the box is put into money format second, because Qt calls the slots in
    // the order they were connected.
    for (QLineEdit* b : {txtLabourAmount, txtGST, txtPrePaid}) {
        connect(b, &QLineEdit::textEdited, this, [this, b] { amountTyped(b); });
        connect(b, &QLineEdit::editingFinished, this, [this] { TotalInvoice(); });
    }
    for (QLineEdit* b : amountBoxes())
        connect(b, &QLineEdit::editingFinished, this, [this] { formatAmounts(nullptr); });
    // Mouse events of a plain text edit arrive at its viewport and those of an editable combo box
    // at its inner line edit, hence the filters on these children. The combo box gets one of its
    // own as well, for the loss of focus.
    for (QWidget* w : {static_cast<QWidget*>(COM_NAME->lineEdit()), static_cast<QWidget*>(txtDeliverTo->viewport()),
                       static_cast<QWidget*>(txtDate), static_cast<QWidget*>(TXT_ShipDate)})
        w->installEventFilter(this);
    COM_NAME->installEventFilter(this);
}

// Describes the columns and ties the grid to the document. The three helpers below make text,
// number and hidden columns. The hidden ones carry fields that belong to a line but are not typed,
// such as the document's number, so that the model reads and writes them with the row.
void frmInvoiceStd::buildGrid()
{
    using common::GridColumn;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto text = [](const char* heading, const char* field, int width, int length) {
        GridColumn c;
        c.heading = QString::fromLatin1(heading);
        c.field = QString::fromLatin1(field);
        c.widthTwips = width;
        c.maxLength = length;
        return c;
    };
    // Money columns show two places, others the value as it is stored, so a quantity of 2.5 reads
    // "2.5". The choice of format compiles because the lambda captures nothing and so converts to
    // a function pointer like moneyCell; a capture added to it would break that.
    const auto number = [right](const char* heading, const char* field, int width, bool money) {
        GridColumn c;
        c.heading = QString::fromLatin1(heading);
        c.field = QString::fromLatin1(field);
        c.widthTwips = width;
        c.alignment = right;
        c.format = money ? &moneyCell : [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
        c.parse = money ? &moneyParse : &numberParse;
        // What the parse reads no value from is refused by the cell, never stored as 0.
        c.entry = common::EntryKind::Number;
        return c;
    };
    const auto hidden = [](const char* heading, const char* field) {
        GridColumn c;
        c.heading = QString::fromLatin1(heading);
        c.field = QString::fromLatin1(field);
        c.visible = false;
        return c;
    };
    // Made as a plain number and then given the rate's own format, while its parse is that of
    // money. It takes no typing: lineBeforeWrite() fills it.
    GridColumn rate = number("RATE", "Rate", 950, false); // wide enough for its four places
    rate.format = &rateCell;
    rate.parse = &moneyParse;
    // The line works out its rate and amount from what is typed: those cells take no typing, and say why.
    rate.readOnly = true;
    rate.readOnlyNote = QStringLiteral("The RATE is worked out from the line's price and its taxes: type the price "
                                       "in EX TAX.");
    GridColumn amount = number("AMT", "Amount", 750, true);
    amount.readOnly = true;
    amount.readOnlyNote = QStringLiteral("The AMT is worked out as the QTY times the RATE: type the quantity and the "
                                         "price.");
    GridColumn second = number("PST", "ItemProvTax", 650, true);
    // The first nine entries must stand in the order of Column. Two headings are only starting
    // values: Form_Load() puts the second tax's name over "PST", and setTaxLayout() switches both
    // heading and field of the first tax with the document's tax system.
    const QList<GridColumn> columns = {
        text("CODE", "ProductCode", 1400, 50),
        text("DESCRIPTION", "ProductName", 2350, 100),
        text("SERIAL #", "SerialNum", 950, 50),
        number("QTY", "Quantity", 460, false),
        number("EX TAX", "ExTaxPrice", 850, true),
        number("GST", "ItemGST", 650, true),
        second,
        rate,
        amount,
        hidden("Account Number", "AccountNumber"),
        hidden("InvoiceNumber", "InvoiceNumber"),
        hidden("CostOfGoods", "CostOfGoods"),
        hidden("Date", "Date"),
        hidden("TAX %", "GSTRate"),
        hidden("Other Tax Rate", "ProvTaxRate"),
        hidden("Quote", "Quote"),
        hidden("RecordNumber", "RecordNumber"),
    };
    INVOICEGRID->setCaption(QString());
    INVOICEGRID->setColumns(columns);
    INVOICEGRID->setRowHeightTwips(210); // 209.7638
    // The first line written to a document drops the note that cmdNew_Click() took of it. This is
    // connected before the totalling further down, so the note is gone by the time the total is
    // worked out.
    connect(&INVOICEGRID->model(), &common::RecordsetModel::rowWritten, &m_newDocument, &common::BlankRowNote::drop);
    // The design's sizes were for its own small font: the desktop's font gets a row high enough for the marks above
    // a capital ("Š") and number columns wide enough for four-digit money, so no line is shown cut.
    const QFontMetrics metrics(INVOICEGRID->font());
    // The row is only ever made higher. At 96 dots an inch a pixel is 15 twips, so the design's
    // 210 twips are 14 pixels; a font whose marks and tails span 17 pixels needs 17 + 6 = 23, and
    // the row becomes 345 twips.
    const int rowPixels = metrics.boundingRect(QStringLiteral("ŠÅÉgjy")).height() + 6;
    if (platform::twipsToPixels(INVOICEGRID->rowHeightTwips(), screen()) < rowPixels)
        INVOICEGRID->setRowHeightTwips(platform::pixelsToTwips(rowPixels, screen()));
    // The widest amount expected, with its minus sign, plus 12 pixels of margin. Right alignment
    // is what marks a number column in the loop below, so the quantity is widened too. Hidden
    // columns are passed over and wide ones are not narrowed.
    const int moneyPixels = metrics.horizontalAdvance(QStringLiteral("-99999.99")) + 12;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].visible && columns[c].alignment.testFlag(Qt::AlignRight) &&
            platform::twipsToPixels(INVOICEGRID->columnWidthTwips(c), screen()) < moneyPixels)
            INVOICEGRID->setColumnWidthTwips(c, platform::pixelsToTwips(moneyPixels, screen()));
    }
    INVOICEGRID->setReplaceApostrophes(true);
    INVOICEGRID->setFillColumn(ColDescription);
    common::RecordsetModel& model = INVOICEGRID->model();
    // Runs before a row goes to the database and may add fields to what is written. This is how
    // the worked-out taxes, rate and amount, and the document's own number, get into a line of
    // which the user typed one cell.
    model.setBeforeWrite([this](int row, int column, QVariantMap& values) { lineBeforeWrite(row, column, values); });
    // A line written to a locked document, or to one without its number, would belong to no open document.
    model.setWriteGuard([this](int, int, const QVariantMap&) { return linesRefusal(); });
    // The same function answers here and in the write guard, so typing into a locked document is
    // turned down with the reason at once and not only when the row is written.
    INVOICEGRID->setTypingRefusal([this] { return linesRefusal(); });
    // A written or deleted line changes both the count and the sums. The twentieth line takes the
    // empty row away, and deleting one of twenty brings it back. The total is read from the
    // database, which is why it waits for the row to be written.
    connect(&model, &common::RecordsetModel::rowWritten, this, [this] {
        refreshAddRow();
        TotalInvoice();
    });
    connect(&model, &common::RecordsetModel::rowDeleted, this, [this] {
        refreshAddRow();
        TotalInvoice();
    });
    connect(INVOICEGRID, &common::DataGrid::focusLeft, this, [this] {
        // A line the grid refuses keeps its cell, said; the total waits for it.
        if (INVOICEGRID->commitPendingEdit())
            TotalInvoice();
    });
    // A right press in the grid first writes the document record. The result is ignored here
    // because a refused write is reported through writeRefused.
    connect(INVOICEGRID, &common::DataGrid::cellRightPressed, this, [this] {
        if (INVOICEDETAILS.hasRow())
            (void)INVOICEDETAILS.updateRecord();
    });
    connect(INVOICEGRID, &common::DataGrid::rowDoubleClicked, this, [this](int, int column) {
        if ((column == ColCode || column == ColDescription) && TXT_AccountNumber->text().isEmpty())
            dialogs::message(QStringLiteral("Please Select a Customer"), dialogs::Buttons::OK);
    });
    INVOICEGRID->setWriteErrorHandler(
        [](const dao::Error& e) { entry::reportFailure(QStringLiteral("The line was not saved."), e); });
}

// Called once, at the end of the constructor. It sizes the window, makes sure of the settings,
// puts the tax names and rules into labels and columns, and then opens the invoices. The settings
// must be loaded before showList(), since repositioned() falls back on their tax system when the
// list is empty.
void frmInvoiceStd::Form_Load()
{
    setWindowIcon(common::commandPicture(QStringLiteral("cmdInvoice")));
    const platform::WaitCursor busy;
    setWindowTitle(QString::fromUtf16(invoice::kInvoicesCaption));
    // Form_Resize() works on these rectangles, so they are needed before its first call below.
    m_rects = invoice::designRects();
    // Only the width follows the window; the design's height holds every control.
    const QSize design = platform::twipsToPixels(invoice::designClientSize(), screen());
    setMinimumSize(design);
    setMaximumHeight(design.height());
    // Opens a quarter wider than the design: a design width of 800 pixels gives 1000. The height
    // stays fixed, as the minimum and maximum set above are equal.
    resize(design.width() * 5 / 4, design.height());
    // Called by hand because Qt holds back the resize event of a window that is not yet shown, and
    // the controls should have their places before then.
    Form_Resize();
    if (parentWidget())
        common::PlaceChildForm(*this, *parentWidget()->window());
    data::AppGlobals& g = data::appGlobals();
    // The window needs the Setup row; a file without one gets the initial row.
    if (const dao::Result<bool> has = invoice::SetupRowExists(g.AccountsDBPath); has && !*has) {
        // Reached only when the check succeeded and found no row. If the check itself failed,
        // nothing is written. The rows must be added before the settings are loaded just below.
        dialogs::message(QStringLiteral("The accounts settings were missing; the initial settings were added."),
                         dialogs::Buttons::OK);
        (void)data::WriteDefaultRows(g, QDateTime::currentDateTime());
    }
    m_settings = invoice::LoadInvoiceSettings();
    lblGST->setText(m_settings.firstTaxName);
    lblItemGST->setText(QStringLiteral("ITEM ") + lblGST->text());
    Label3->setText(m_settings.secondTaxName);
    Label4->setText(QStringLiteral("ITEM ") + Label3->text());
    lblGST->setToolTip(QStringLiteral("Current GST Rate is ") +
                       Currency::fromDouble(m_settings.firstRate.percent()).format(u"###.###0"));
    // Changes a copy of the columns and hands the whole list back at once. It is done before the
    // first list opens, so the first lines shown already have the right heading and the right
    // cells closed to typing.
    INVOICEGRID->model().setColumns([this] {
        QList<common::GridColumn> c = INVOICEGRID->model().columns();
        c[ColSecondTax].heading = Label3->text();
        // A tax in use is worked out from the price at its rate; a tax not in use is typed.
        const auto workedOut = [](common::GridColumn& column, bool inUse) {
            column.readOnly = inUse;
            column.readOnlyNote = inUse ? QStringLiteral("This tax is worked out from the line's price at the rate of "
                                                         "the accounts settings: type the price in EX TAX.")
                                        : QString();
        };
        workedOut(c[ColFirstTax], m_settings.gstInUse);
        workedOut(c[ColSecondTax], m_settings.pstInUse);
        return c;
    }());
    // If the lists cannot be read, the carrier and message boxes merely have nothing to offer.
    // Both still take typed text.
    if (const dao::Result<invoice::PickLists> lists = invoice::ReadPickLists(g.AccountsDBPath); lists) {
        cboShippedVia->addItems(lists->carriers);
        cboMessage->addItems(lists->messages);
    }
    INVOICEDETAILS.setDatabaseName(g.AccountsDBPath);
    // Opens the list and, through the data control's signal, shows its last document. The database
    // name has to be set before this.
    showList(ListKind::Invoices);
    g.EditMode = QStringLiteral("I");
    // Only the buttons that do not depend on the current document are enabled here. Print, Delete,
    // Finalise and Unfinalise were already decided by repositioned() while the list opened and
    // must not be overridden.
    for (QWidget* w :
         {static_cast<QWidget*>(cmdNew), static_cast<QWidget*>(cmdOrders), static_cast<QWidget*>(cmdCredits),
          static_cast<QWidget*>(cmdOther), static_cast<QWidget*>(cmdEmail), static_cast<QWidget*>(INVOICEDETAILSBar)})
        w->setEnabled(true);
}

// Fills the customer list from the contacts database, which is separate from the accounts one. It
// may run while a document is on screen, so it has to leave the name shown exactly as it was.
void frmInvoiceStd::loadCustomers()
{
    dao::Result<QList<invoice::Customer>> customers = invoice::ReadCustomers(data::appGlobals().ContactsDBPath);
    // The name shown stays, as the binder shows it; the reset of the list would blank it.
    const QString shown = COM_NAME->currentText();
    // Keeps the combo box from announcing changes of text or index while the list is swapped,
    // since none of them is the user's choice.
    const QSignalBlocker quiet(COM_NAME);
    // No contact book: names are typed.
    m_customers->setCustomers(customers ? std::move(*customers) : QList<invoice::Customer>());
    // The match ignores case. If the name is not in the list, the index becomes -1 and the text is
    // cleared; if it is, the list's spelling takes its place, say "Acme Ltd" for "acme ltd".
    // Putting the text back afterwards restores the document's own wording in both cases.
    COM_NAME->setCurrentIndex(COM_NAME->findText(shown, Qt::MatchFixedString));
    COM_NAME->setEditText(shown);
}

// The one list of money boxes, used to fill them, to remember their texts, to format them and to
// write them. A box missing from it would drop out of all four.
QList<QLineEdit*> frmInvoiceStd::amountBoxes() const
{
    // In the order they are formatted.
    return {txtTax, txtGST, txtPrePaid, txtItemTax, txtOwing, txtGrandTotal, txtItemGST, txtLabourAmount};
}

// Gives 0 for a box that has no number. Callers take 0 as "no number yet", and linesRefusal()
// turns lines down for it.
qint64 frmInvoiceStd::invoiceNumber() const
{
    return leadingWholeNumber(TXT_InvoiceNumber->text()).value_or(0);
}

// Returns the reason why the current document takes no line, or nothing when it does. The test for
// a row comes first because m_editable is false without a row as well, and the user would
// otherwise be told that a document which does not exist is finalised.
std::optional<QString> frmInvoiceStd::linesRefusal() const
{
    if (!INVOICEDETAILS.hasRow())
        return QStringLiteral("There is no document to take this line: press New to start one.");
    if (!m_editable)
        return QStringLiteral("This document is finalised or paid: its lines cannot be changed.");
    if (invoiceNumber() == 0)
        return QStringLiteral("This document has no INVOICE # yet: its lines cannot be kept until it has one.");
    return std::nullopt;
}

// --- Lists ---

void frmInvoiceStd::showList(ListKind kind)
{
    // Set before the list is read, because repositioned() and CheckPaid() ask caption() which list
    // is shown while the refresh below is still running.
    setWindowTitle(invoice::listCaption(kind));
    // Edits of the document on screen are written before the source changes under it. A refusal is
    // reported through writeRefused, and the switch goes on.
    if (INVOICEDETAILS.hasRow())
        (void)INVOICEDETAILS.updateRecord();
    INVOICEDETAILS.setRecordSource(invoice::listQuery(kind), QStringLiteral("tblInvoiceDetails"), QStringLiteral("ID"));
    // The list opens on its last document; the others are neither read nor shown on the way.
    if (const dao::Status s = INVOICEDETAILS.refresh(common::DataControl::Current::Last); !s)
        entry::reportFailure(QStringLiteral("The documents could not be read."), s.error());
}

void frmInvoiceStd::cmdInvoices_Click()
{
    // A grid line that cannot be written stops the switch, here and in the other two list buttons:
    // the new list would load other lines into the grid and the edit would be lost.
    if (!pendingLineWritten())
        return;
    showList(ListKind::Invoices);
    lblOwing->show();
    txtOwing->show();
    SetButtons(ListKind::Invoices);
}

// Opens the orders without touching the list buttons, so that cmdNew_Click() can look for its new
// document first. The owing box and the payment button are hidden after the list is shown, because
// CheckPaid() sets their visibility during the refresh.
void frmInvoiceStd::RefreshOrders()
{
    showList(ListKind::Orders);
    lblOwing->hide();
    txtOwing->hide();
    cmdReceivePayment->hide();
}

void frmInvoiceStd::cmdOrders_Click()
{
    if (!pendingLineWritten())
        return;
    RefreshOrders();
    SetButtons(ListKind::Orders);
}

void frmInvoiceStd::cmdCredits_Click()
{
    if (!pendingLineWritten())
        return;
    showList(ListKind::Credits);
    SetButtons(ListKind::Credits);
}

// Puts all documents into the data control. Unlike showList() it leaves the title and the list
// buttons as they are, and it does not ask for the last document.
void frmInvoiceStd::ShowAllDocuments()
{
    INVOICEDETAILS.setRecordSource(invoice::allDocumentsQuery(), QStringLiteral("tblInvoiceDetails"),
                                   QStringLiteral("ID"));
    if (const dao::Status s = INVOICEDETAILS.refresh(); !s)
        entry::reportFailure(QStringLiteral("The documents could not be read."), s.error());
}

// Marks the list on show by disabling its own button, and shows the owing box for invoices only.
// It ends with ClearToFinalise(), whose answer depends on the list as well as on the document.
void frmInvoiceStd::SetButtons(ListKind kind)
{
    cmdInvoices->setEnabled(true);
    cmdOrders->setEnabled(true);
    cmdCredits->setEnabled(true);
    lblOwing->hide();
    txtOwing->hide();
    switch (kind) {
    case ListKind::Invoices:
        cmdInvoices->setEnabled(false);
        lblOwing->show();
        txtOwing->show();
        break;
    case ListKind::Orders:
        cmdOrders->setEnabled(false);
        break;
    case ListKind::Credits:
        cmdCredits->setEnabled(false);
        break;
    }
    ClearToFinalise();
}

// Works out whether the document may be finalised or unfinalised and sets both buttons and their
// tips. The payments are looked up only if unfinalising is otherwise allowed, and a lookup that
// fails counts as payments present, so the button stays disabled in doubt. It has to run again
// after a change of list, customer, total or paid state.
void frmInvoiceStd::ClearToFinalise()
{
    const invoice::FinaliseButtons now{cmdFinalise->isEnabled(), cmdUnfinalise->isEnabled(), cmdFinalise->toolTip(),
                                       cmdUnfinalise->toolTip(), false};
    // The decision is made from the values on screen, along with the present state of the buttons.
    // The PAID label is asked with isVisibleTo() because plain isVisible() is false for all
    // widgets until the window itself is on screen, which it is not during Form_Load().
    const invoice::FinaliseButtons b =
        invoice::clearToFinalise({caption(), COM_NAME->currentText(), invoice::readAmountBox(txtGrandTotal->text()),
                                  lblPaid->isVisibleTo(this), chkFinalised->isChecked()},
                                 now);
    cmdFinalise->setEnabled(b.finaliseEnabled && INVOICEDETAILS.hasRow());
    // Money received is never voided: a document with payments stays finalised.
    cmdUnfinalise->setEnabled(b.unfinaliseEnabled && INVOICEDETAILS.hasRow() &&
                              !InvoiceHasPayments(invoiceNumber()).valueOr(true));
    cmdFinalise->setToolTip(b.finaliseTip);
    cmdUnfinalise->setToolTip(b.unfinaliseTip);
    // This can only hide the payment button. Showing it is up to CheckPaid(), which therefore runs
    // first in repositioned().
    if (b.hidePayment)
        cmdReceivePayment->hide();
}

void frmInvoiceStd::txtSearch_Change(const QString& text)
{
    if (INVOICEDETAILS.recordCount() == 0)
        return;
    // Runs at each keystroke, so typing 1024 looks for 1, 10, 102 and 1024 in turn and may stop at
    // another document on the way. A number that is not found is not reported. Documents with a
    // Null number are passed over, as they would otherwise convert to 0.
    const qint64 wanted = leadingWholeNumber(text).value_or(0);
    (void)INVOICEDETAILS.findFirst(QStringLiteral("InvoiceNumber"),
                                   [wanted](const QVariant& v) { return !v.isNull() && v.toLongLong() == wanted; });
}

// --- Showing the current document ---

void frmInvoiceStd::setTaxLayout(bool salesTax)
{
    // Kept because lineBeforeWrite() asks for the first tax's field by the same flag. The column
    // and the calculation must name the same field, or the tax would be worked out into one and
    // shown from another.
    m_salesTaxLayout = salesTax;
    for (QWidget* w : {static_cast<QWidget*>(lblItemGST), static_cast<QWidget*>(txtItemGST),
                       static_cast<QWidget*>(lblGST), static_cast<QWidget*>(txtGST), static_cast<QWidget*>(chkGST)})
        w->setVisible(!salesTax);
    QList<common::GridColumn> columns = INVOICEGRID->model().columns();
    columns[ColExTax].heading = salesTax ? QStringLiteral("E/TAX") : QStringLiteral("EX TAX");
    columns[ColFirstTax].heading = salesTax ? QStringLiteral("S/TAX") : QStringLiteral("GST");
    const QString field = invoice::firstTaxField(salesTax);
    // The columns are set again only when the field or heading really changes. Moving between two
    // documents of the same tax system leaves the grid as it is.
    if (columns[ColFirstTax].field != field ||
        INVOICEGRID->model().headerData(ColFirstTax, Qt::Horizontal) != QVariant(columns[ColFirstTax].heading)) {
        columns[ColFirstTax].field = field;
        INVOICEGRID->model().setColumns(columns);
    }
}

// Shows the document the data control has moved to, or clears and disables what needs one when
// there is none. The steps depend on each other: the binder fills boxes that the later steps read,
// and the baselines are taken at the very end, when all texts have their final form.
void frmInvoiceStd::repositioned()
{
    // While this is set TotalInvoice() returns at once, so a document is shown with its stored
    // total and is not recalculated merely by being looked at.
    m_showing = true;
    // Comes before the rest because the status, the tax system and the document number are read
    // below from the widgets it fills.
    m_binder.show();
    const bool hasRow = INVOICEDETAILS.hasRow();
    for (QLineEdit* b : amountBoxes()) {
        const QString field = m_amountFields.value(b);
        b->setText(hasRow ? invoice::amountText(Currency::fromVariant(INVOICEDETAILS.value(field))) : QString());
    }
    // The questions about irregular labour taxes are asked once for each showing of a document;
    // forgetting the answers here lets them be asked for the next one.
    m_asked.clear();
    IsFinalised = false;
    if (hasRow) {
        // Taken from STATUS, the InvoiceStatus field, and not from the FINALISED box.
        // TotalInvoice() leaves such a document's figures alone.
        IsFinalised = chkStatus->isChecked();
        setTaxLayout(lblTaxSystem->text() == QLatin1String("S"));
    } else {
        setTaxLayout(m_settings.salesTaxSystem);
    }
    if (hasRow) {
        chkGST->setChecked(!invoice::readAmountBox(txtItemGST->text()).isZero());
        cmdPrint->setEnabled(true);
        shaPaid->hide();
        lblPaid->hide();
        cmdFinalise->setEnabled(!chkStatus->isChecked());
        cmdUnfinalise->setEnabled(chkStatus->isChecked());
        cmdDelete->setEnabled(true);
        // A finalised document that has been paid can be receipted but not deleted.
        const bool paidInvoice = INVOICEDETAILS.value(QStringLiteral("InvoiceStatus")).toBool() &&
                                 INVOICEDETAILS.value(QStringLiteral("Paid")).toBool();
        cmdReceipt->setVisible(paidInvoice);
        cmdDelete->setEnabled(!paidInvoice);
    } else {
        cmdPrint->setEnabled(false);
        cmdFinalise->setEnabled(false);
        cmdUnfinalise->setEnabled(false);
        shaPaid->hide();
        lblPaid->hide();
        cmdDelete->setEnabled(false);
        cmdReceipt->hide();
    }
    // The lines are found by the number the binder has just shown. CheckPaid() must come before
    // the two calls further down: it may tick FINALISED, which LockDocumentEntry() reads, and show
    // the PAID label, which ClearToFinalise() reads.
    GetInvoiceTransactions();
    CheckPaid();
    if (caption() == QString::fromUtf16(invoice::kInvoicesCaption))
        CalcOwing();
    // The two labour tax ticks have no field of their own and are derived from the amounts stored.
    // setChecked() does not emit clicked, so the handlers that would work the tax out afresh do
    // not run.
    chkGST->setChecked(invoice::readAmountBox(txtGST->text()) > Currency());
    chkTax->setChecked(!invoice::readAmountBox(txtTax->text()).isZero());
    LockDocumentEntry();
    ClearToFinalise();
    FormatCurrencyValues();
    // What arrival worked out is shown, not written: only the user's edits are.
    m_binder.markShown();
    // validate() compares each box with this text to find the amounts the user changed. It is
    // taken after formatting; before it, the change of format alone would look like an edit.
    for (QLineEdit* b : amountBoxes())
        m_amountsShown.insert(b, b->text());
    m_showing = false;
}

// False means that the line was refused and keeps its edit. Callers about to leave the document
// stop there.
bool frmInvoiceStd::pendingLineWritten()
{
    return INVOICEGRID->commitPendingEdit();
}

// Runs just before the record is written and moves the edits on screen into it. A problem does not
// end the method: cancelMove() holds the document in place and the other boxes are still gone
// through.
void frmInvoiceStd::validate()
{
    // A line that cannot be written is reported and keeps its edit; the document stays current.
    if (!pendingLineWritten())
        INVOICEDETAILS.cancelMove();
    if (invoice::readAmountBox(txtGST->text()).isZero())
        txtGST->setText(QStringLiteral("0"));
    m_binder.collect();
    // Done after collect(), which has put the full text into the record, so that the shortened
    // text is the one that stands.
    if (txtDeliverTo->toPlainText().size() > invoice::detailsFieldLength(QStringLiteral("DeliverTo")))
        INVOICEDETAILS.setValue(QStringLiteral("DeliverTo"),
                                platform::cutToWidth(txtDeliverTo->toPlainText(),
                                                     invoice::detailsFieldLength(QStringLiteral("DeliverTo"))));
    if (!INVOICEDETAILS.hasRow())
        return;
    // Only a box whose text differs from its baseline is written, so figures that arrival worked
    // out, such as the owing amount, are not stored by just viewing a document. Each text that is
    // no amount gets its own message, and the focus ends up in the last such box.
    for (QLineEdit* b : amountBoxes()) {
        if (b->text() == m_amountsShown.value(b))
            continue;
        const std::optional<Currency> amount = readTypedAmount(b->text());
        if (!amount) {
            // The stored value stays and the document with it until the text is mended.
            INVOICEDETAILS.cancelMove();
            dialogs::message(QStringLiteral("\"%1\" is not an amount.").arg(b->text()),
                             dialogs::Buttons::OK | dialogs::Icon::Exclamation);
            b->setFocus();
            continue;
        }
        INVOICEDETAILS.setValue(m_amountFields.value(b), amount->toDouble());
    }
}

// Replaces the stored owing figure with one worked out from the payments. If that fails, the
// stored figure stays on show. An overpayment is shown as nothing owed: a result of -20.00 gives
// "0".
void frmInvoiceStd::CalcOwing()
{
    const dao::Result<Currency> owing = GetInvoiceOwing(TXT_InvoiceNumber->text());
    if (!owing)
        return;
    txtOwing->setText(*owing > Currency() ? owing->plainText() : QStringLiteral("0"));
}

// Reads from the database whether the document is paid or can take a payment, and shows or hides
// the payment, receipt, PAID and owing controls to suit. Everything is first set as for an unpaid
// document and then changed if it is paid. A failed read is treated as a default PaidState.
void frmInvoiceStd::CheckPaid()
{
    const dao::Result<invoice::PaidState> state =
        invoice::CheckPaidState(data::appGlobals().AccountsDBPath, invoiceNumber());
    const invoice::PaidState s = state ? *state : invoice::PaidState{};
    cmdReceivePayment->setVisible(caption() != QString::fromUtf16(invoice::kCreditsCaption) && s.payable());
    cmdReceipt->hide();
    shaPaid->hide();
    lblPaid->hide();
    lblDatePaid[0]->hide();
    lblDatePaid[1]->hide();
    txtOwing->setVisible(caption() == QString::fromUtf16(invoice::kInvoicesCaption));
    // isVisibleTo() gives the state just set on the box even if the window is not on screen yet,
    // as during Form_Load(), so label and box stay together.
    lblOwing->setVisible(txtOwing->isVisibleTo(this));
    if (s.exists && s.paid) {
        {
            // Ticked for display, with the box's signals held back. repositioned() takes its
            // baseline afterwards, so the tick does not count as an edit, but LockDocumentEntry()
            // sees it and locks the document.
            const QSignalBlocker quiet(chkFinalised);
            chkFinalised->setChecked(true);
        }
        cmdReceipt->show();
        shaPaid->show();
        lblPaid->show();
        lblDatePaid[0]->show();
        lblDatePaid[1]->show();
        txtOwing->hide();
        lblOwing->hide();
        // A missing or unreadable date leaves the text empty; the PAID display appears all the
        // same.
        const QDateTime paidOn = s.datePaid.toDateTime();
        lblDatePaid[1]->setText(
            s.datePaid.isNull() || !paidOn.isValid() ? QString() : common::displayDate(paidOn.date(), dateDisplay()));
        cmdUnfinalise->setEnabled(false);
    }
}

// Decides whether the document may be edited and applies that to the entry controls and the grid.
// The answer is kept in m_editable, on which the empty grid row, the refusal of lines, the contact
// check and the rebuilding of the delivery address all rely.
void frmInvoiceStd::LockDocumentEntry()
{
    const bool paid = INVOICEDETAILS.hasRow() && !INVOICEDETAILS.value(QStringLiteral("DatePaid")).isNull() &&
                      INVOICEDETAILS.value(QStringLiteral("DatePaid")).toDateTime().isValid();
    // Three conditions must hold: there is a document, it is not ticked as finalised and it has no
    // valid payment date. A new entry control belongs in the list below, or it would stay open on
    // a locked document.
    m_editable = INVOICEDETAILS.hasRow() && !chkFinalised->isChecked() && !paid;
    for (QWidget* w : {static_cast<QWidget*>(txtArrangedBy),
                       static_cast<QWidget*>(chkInclude),
                       static_cast<QWidget*>(txtPrePaid),
                       static_cast<QWidget*>(txtDate),
                       static_cast<QWidget*>(cmdCalendar),
                       static_cast<QWidget*>(TXT_AccountNumber),
                       static_cast<QWidget*>(TXT_Attention),
                       static_cast<QWidget*>(TXT_CustomerPostCode),
                       static_cast<QWidget*>(TXT_CustomerStreet),
                       static_cast<QWidget*>(TXT_CustomerSuburb),
                       static_cast<QWidget*>(txtState),
                       static_cast<QWidget*>(txtEmail),
                       static_cast<QWidget*>(txtPhone),
                       static_cast<QWidget*>(txtCountry),
                       static_cast<QWidget*>(txtGrandTotal),
                       static_cast<QWidget*>(TXT_ShipDate),
                       static_cast<QWidget*>(TXT_Labour),
                       static_cast<QWidget*>(txtLabourAmount),
                       static_cast<QWidget*>(TXT_InvoiceNumber),
                       static_cast<QWidget*>(txtDeliverTo),
                       static_cast<QWidget*>(txtCustOrderNum),
                       static_cast<QWidget*>(cboMessage),
                       static_cast<QWidget*>(COM_NAME),
                       static_cast<QWidget*>(cboShippedVia),
                       static_cast<QWidget*>(chkCredit),
                       static_cast<QWidget*>(chkGST),
                       static_cast<QWidget*>(chkTax),
                       static_cast<QWidget*>(chkService),
                       static_cast<QWidget*>(txtGST),
                       static_cast<QWidget*>(txtTax),
                       static_cast<QWidget*>(txtItemTax),
                       static_cast<QWidget*>(txtItemGST)})
        w->setEnabled(m_editable);
    // The grid is not disabled as a whole, so the lines of a locked document can still be scrolled
    // and selected. Only deleting, editing and adding are taken away.
    INVOICEGRID->setAllowDelete(m_editable);
    INVOICEGRID->view().setEditTriggers(m_editable ? QAbstractItemView::AllEditTriggers
                                                   : QAbstractItemView::NoEditTriggers);
    refreshAddRow();
}

void frmInvoiceStd::refreshAddRow()
{
    // A locked document takes no new lines; an open one takes them while it has fewer than the cap.
    const bool add = m_editable && INVOICEGRID->model().recordCount() < kLineCap;
    if (INVOICEGRID->model().allowAddNew() != add)
        INVOICEGRID->model().setAllowAddNew(add);
}

// Loads the lines that carry the number in the number box. The empty row is looked at again even
// after a failed read, as the count may have changed.
void frmInvoiceStd::GetInvoiceTransactions()
{
    common::RecordsetModel& model = INVOICEGRID->model();
    const dao::Status s = model.setSource({data::appGlobals().AccountsDBPath,
                                           QStringLiteral("tblInvoiceTransactions"),
                                           invoice::linesQuery(invoiceNumber()),
                                           {},
                                           true});
    if (!s)
        entry::reportFailure(QStringLiteral("The lines could not be read."), s.error());
    refreshAddRow();
}

// Completes a line before it is written. The grid passes only the cells that changed, so the
// stored row is merged with them first: if the quantity goes from 2 to 3 at a rate of 10, values
// holds just the 3, the merged line supplies the 10, and an amount of 30 is added to what is
// written.
void frmInvoiceStd::lineBeforeWrite(int row, int column, QVariantMap& values)
{
    const common::RecordsetModel& model = INVOICEGRID->model();
    QVariantMap line;
    // The empty row at the end has nothing stored to start from; its line consists of the typed
    // values and the defaults.
    if (!model.isAddRow(row)) {
        for (const common::GridColumn& c : model.columns())
            line.insert(c.field, model.value(row, c.field));
    }
    // Laid over the stored values, so that what was just typed wins.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        line.insert(it.key(), it.value());
    // The edited field tells the calculation what the user changed. value() gives an empty column
    // for an index outside the list, where operator[] would not be allowed.
    const QString edited = model.columns().value(column).field;
    const QString firstTax = invoice::firstTaxField(m_salesTaxLayout);
    invoice::calculateLine(line, edited, firstTax, m_settings);
    invoice::applyLineDefaults(line, TXT_AccountNumber->text(), invoiceNumber(), row);
    // Only these fields are carried back into the write. A field that calculateLine() or
    // applyLineDefaults() comes to set in addition has to be listed here, or its value is worked
    // out and then lost.
    for (const QString& f :
         {firstTax, invoice::line::ItemProvTax, invoice::line::ProvTaxRate, invoice::line::Rate, invoice::line::Amount,
          invoice::line::AccountNumber, invoice::line::InvoiceNumber, invoice::line::RecordNumber}) {
        if (line.contains(f))
            values.insert(f, line.value(f));
    }
}

// --- Totals ---

void frmInvoiceStd::amountTyped(QLineEdit*)
{
    TotalInvoice();
}

// Adds up the lines stored in the database, together with labour, taxes and prepayment from the
// boxes, and shows the total. It does not write the document; validate() does that with the next
// save.
void frmInvoiceStd::TotalInvoice()
{
    // m_inTotal stops a second run inside the first: the question asked below takes the focus from
    // the box being typed in, whose editingFinished calls this method again. A document without a
    // number, a finalised one and one still being shown are left as they are.
    if (m_inTotal || TXT_InvoiceNumber->text().trimmed().isEmpty() || IsFinalised || m_showing)
        return;
    m_inTotal = true;
    const dao::Result<invoice::LineSums> sums =
        invoice::SumInvoiceLines(data::appGlobals().AccountsDBPath, invoiceNumber());
    // The flag has to be cleared on this way out too, or no total would be worked out again while
    // the window is open.
    if (!sums) {
        m_inTotal = false;
        entry::reportFailure(QStringLiteral("The document's lines could not be added up."), sums.error());
        return;
    }
    // With the first tax in use, its box follows the lines; otherwise the amount there is left as
    // typed. The second tax is treated differently: when it is not in use, its box is set to 0.
    if (m_settings.gstInUse)
        txtItemGST->setText(sums->firstTax.plainText());
    txtItemTax->setText(m_settings.pstInUse ? sums->secondTax.plainText() : QStringLiteral("0"));
    const invoice::TotalResult r =
        invoice::computeTotal({sums->amount, txtGST->text(), txtTax->text(), txtPrePaid->text(),
                               txtLabourAmount->text(), chkGST->isChecked(), chkTax->isChecked(), m_settings.pstInUse},
                              [this](invoice::LabourTax which) {
                                  // Each kind of question is asked at most once for a document,
                                  // since this method runs at every keystroke in some boxes. The
                                  // kind is noted before the question opens. Later calls answer no
                                  // without asking.
                                  const int key = static_cast<int>(which);
                                  if (m_asked.contains(key))
                                      return false;
                                  m_asked.insert(key);
                                  return dialogs::message(invoice::irregularEntryText(which), dialogs::Buttons::YesNo,
                                                          QStringLiteral("Irregular Entry")) == dialogs::Answer::Yes;
                              });
    chkGST->setChecked(r.gstTicked);
    chkTax->setChecked(r.taxTicked);
    txtGrandTotal->setText(invoice::amountText(r.total));
    ClearToFinalise();
    // focusWidget() names the box that last had the focus within the window, even if the focus is
    // now elsewhere; hasFocus() narrows this to a box being typed in. That box is skipped, so that
    // a half-typed "12." is not rewritten under the user's cursor.
    QLineEdit* typing = qobject_cast<QLineEdit*>(focusWidget());
    formatAmounts(typing && typing->hasFocus() ? typing : nullptr);
    m_inTotal = false;
}

void frmInvoiceStd::FormatCurrencyValues()
{
    formatAmounts(nullptr);
}

// Rewrites each readable amount in the common money format. A text that cannot be read is left as
// it stands, so that validate() can point it out instead of it vanishing.
void frmInvoiceStd::formatAmounts(const QLineEdit* skip)
{
    // The box being typed in keeps its text until it is left.
    for (QLineEdit* b : amountBoxes()) {
        if (b == skip)
            continue;
        if (const std::optional<Currency> amount = readTypedAmount(b->text()))
            b->setText(invoice::amountText(*amount));
    }
}

// Works out the first tax on the labour amount alone; the tax of the lines has its own box.
// Removing the tick sets the tax to 0. The box is filled before TotalInvoice() is called, because
// the total is computed from its text.
void frmInvoiceStd::chkGST_Click()
{
    txtGST->setText(
        chkGST->isChecked()
            ? invoice::labourTax(invoice::readAmountBox(txtLabourAmount->text()), m_settings.firstRate).plainText()
            : QStringLiteral("0"));
    TotalInvoice();
}

// The same for the second tax, at the second rate of the settings.
void frmInvoiceStd::chkTax_Click()
{
    txtTax->setText(
        chkTax->isChecked()
            ? invoice::labourTax(invoice::readAmountBox(txtLabourAmount->text()), m_settings.secondRate).plainText()
            : QStringLiteral("0"));
    TotalInvoice();
}

// The label is bound to the AP-Account field, so its new text is stored with the next write of the
// document.
void frmInvoiceStd::chkService_Click()
{
    lblAccount->setText(chkService->isChecked() ? QStringLiteral("Sales - Service and Repairs")
                                                : QStringLiteral("Sales"));
}

// --- New, customer, dates, deletion, receipt ---

void frmInvoiceStd::cmdNew_Click()
{
    // The grid line and then the document on screen must both be written before a new one is made;
    // if either is refused, nothing is created.
    if (!pendingLineWritten())
        return;
    if (INVOICEDETAILS.hasRow() && !INVOICEDETAILS.updateRecord())
        return;
    const data::AppGlobals& g = data::appGlobals();
    // The document is created directly in the database, not through the data control. It therefore
    // appears only once a list is read again and has to be looked up by the number returned.
    const dao::Result<qint64> number =
        CreateInvoiceDocument(g.AccountsDBPath, {data::defaultRowDate(g.DateDisplay, QDateTime::currentDateTime()),
                                                 m_settings.salesTaxSystem});
    if (!number) {
        entry::reportFailure(QStringLiteral("No new document was made."), number.error());
        return;
    }
    // The new document is looked for among the orders, so these are loaded whichever list was on
    // show.
    RefreshOrders();
    const qint64 wanted = *number;
    if (INVOICEDETAILS.findFirst(QStringLiteral("InvoiceNumber"),
                                 [wanted](const QVariant& v) { return v.toLongLong() == wanted; })) {
        // The note holds the key of the new document until a line is written to it or the window
        // is destroyed.
        m_newDocument.note(INVOICEDETAILS.currentKey());
        // A new document's customer is chosen next.
        m_customerList->ensureFilled();
        COM_NAME->setFocus();
    }
    SetButtons(ListKind::Orders);
}

// Gathers the address as it stands in the boxes. The values are matched to the structure by
// position, so their order must follow its members.
invoice::BillTo frmInvoiceStd::billTo() const
{
    return {COM_NAME->currentText(),    TXT_Attention->text(), TXT_CustomerStreet->text(),
            TXT_CustomerSuburb->text(), txtState->text(),      TXT_CustomerPostCode->text(),
            txtCountry->text()};
}

// Copies a customer into the document's boxes, either on a choice from the list or from
// COM_NAME_LostFocus() for one just added. The record itself changes only when the document is
// next written.
void frmInvoiceStd::COM_NAME_Click(int row)
{
    // The row number means nothing until the list is filled, so this precedes the range check.
    m_customerList->ensureFilled();
    if (row < 0 || row >= m_customers->rowCount())
        return;
    const auto cell = [this, row](int column) { return m_customers->cell(row, column); };
    TXT_Attention->setText(cell(2));
    TXT_AccountNumber->setText(cell(0));
    TXT_CustomerSuburb->setText(cell(4));
    TXT_CustomerStreet->setText(cell(3));
    txtState->setText(cell(5));
    TXT_CustomerPostCode->setText(cell(6));
    txtCountry->setText(cell(7));
    const qint64 id = m_customers->customer(row).id;
    const dao::Result<QString> email = GetContactField(id, QStringLiteral("Email1Address"));
    // If the contact's address cannot be read, the box is emptied, so that the previous customer's
    // does not stay with the new name. The telephone number is handled alike.
    txtEmail->setText(email ? *email : QString());
    const dao::Result<QString> phone = GetContactField(id, QStringLiteral("BusinessTelephoneNumber"));
    txtPhone->setText(phone ? *phone : QString());
    // Has to follow the assignments above, as billTo() reads those boxes. The line breaks are
    // shortened before the cut, so that they take up as little of the field as they can.
    txtDeliverTo->setPlainText(platform::cutToWidth(crlfToLines(invoice::deliverToOnChoice(billTo())),
                                                    invoice::detailsFieldLength(QStringLiteral("DeliverTo"))));
    // A disabled Orders button means that the orders are on show. With a customer now chosen,
    // SetButtons() has the finalise button judged again.
    if (!cmdOrders->isEnabled())
        SetButtons(ListKind::Orders);
}

void frmInvoiceStd::COM_NAME_DblClick()
{
    if (leadingWholeNumber(TXT_AccountNumber->text()).value_or(0) != 0)
        entry::showContactCard(this, TXT_AccountNumber->text());
}

// Offers a typed name to the contact check when the customer box is left. It does nothing on a
// locked document, nor while the drop-down list is open, when the focus has only moved to the
// list.
void frmInvoiceStd::COM_NAME_LostFocus()
{
    if (!m_editable || COM_NAME->view()->isVisible())
        return;
    const QString added = CheckForContact(COM_NAME->currentText(), this);
    if (added.isEmpty())
        return;
    // The new customer is chosen as if picked from the list, so the document gets its account number.
    m_customerList->invalidate();
    // The list held before does not contain the new customer, so it was marked as out of date and
    // is read again here before the search.
    m_customerList->ensureFilled();
    for (int row = 0; row < m_customers->rowCount(); ++row) {
        // Compares names without regard to case and takes the first match. Setting the index from
        // code does not emit activated, so COM_NAME_Click() is called directly to copy the
        // customer's details.
        if (m_customers->cell(row, 1).compare(added, Qt::CaseInsensitive) == 0) {
            COM_NAME->setCurrentIndex(row);
            COM_NAME_Click(row);
            return;
        }
    }
}

// Replaces the delivery text with one built from the address boxes. It is not shortened here;
// validate() cuts it if needed when the document is written.
void frmInvoiceStd::txtDeliverTo_DblClick()
{
    if (m_editable)
        txtDeliverTo->setPlainText(crlfToLines(invoice::deliverToRebuilt(billTo())));
}

// Fills in today's date on a click only when the box holds no readable date. An empty box gets it,
// while a date already entered is kept.
void frmInvoiceStd::dateBox_Click(QLineEdit* box)
{
    if (box->isEnabled() && !isDateText(box->text()))
        box->setText(entry::todayText());
}

void frmInvoiceStd::cmdCalendar_Click()
{
    data::appGlobals().DateRequestCode = QStringLiteral("AI2");
    // The picker returns the chosen date through the write callback, which only sets the box's
    // text. From there it reaches the record like a typed date.
    common::ShowDatePicker({.code = QStringLiteral("AI2"),
                            .text = txtDate->text(),
                            .write = [this](const QString& date) { txtDate->setText(date); },
                            .anchorTopTwips = common::anchorTopTwips(*txtDate)},
                           this);
}

void frmInvoiceStd::cmdDelete_Click()
{
    const QString kind = caption();
    if (dialogs::message(QStringLiteral("Do you want to Delete this ") + kind + u'?', dialogs::Buttons::YesNo,
                         QStringLiteral("Delete ") + kind) != dialogs::Answer::Yes)
        return;
    if (!INVOICEDETAILS.hasRow())
        return;
    // Drops unsaved edits first, so that the control has none left to write to a record that is
    // about to be deleted when the list is read again.
    INVOICEDETAILS.cancelUpdate();
    // If the deletion fails, the list is not read again and the document stays on screen.
    if (const dao::Status s = invoice::DeleteInvoiceDocument(data::appGlobals().AccountsDBPath, invoiceNumber()); !s) {
        entry::reportFailure(QStringLiteral("The document was not deleted."), s.error());
        return;
    }
    if (const dao::Status s = INVOICEDETAILS.refresh(common::DataControl::Current::Last); !s)
        entry::reportFailure(QStringLiteral("The documents could not be read."), s.error());
    // The refresh has already set the button for the document now shown. This line can only
    // disable it, for an empty list, and does not enable it for a paid document.
    cmdDelete->setEnabled(INVOICEDETAILS.recordCount() > 0 && cmdDelete->isEnabled());
}

void frmInvoiceStd::cmdReceipt_Click()
{
    PrintReceipt(txtDate->text(), TXT_InvoiceNumber->text(), invoice::readAmountBox(txtGrandTotal->text()),
                 COM_NAME->currentText(), TXT_InvoiceNumber->text());
}

// --- The sheet, help and layout ---

void frmInvoiceStd::cmdOther_Click()
{
    // The tag names what the next press will show. On "Other" the sheet goes to its lower end with
    // the details and the tag becomes "Grid"; otherwise it returns to the top. The movement itself
    // is done by scrollSheet() through the scroll bar's signal.
    if (m_cmdOtherTag.toUpper() == QLatin1String("OTHER")) {
        VScroll1->setValue(invoice::kSheetScrollMaximum);
        m_cmdOtherTag = QStringLiteral("Grid");
    } else {
        VScroll1->setValue(0);
        m_cmdOtherTag = QStringLiteral("Other");
    }
}

// A value of 120 puts the top of the sheet 120 pixels above its frame, which hides that much of
// the grid and uncovers as much of the details below.
void frmInvoiceStd::scrollSheet(int value)
{
    // The sheet moves up by whole pixels.
    Picture1->move(Picture1->x(), -value);
}

void frmInvoiceStd::cmdInfo_Click()
{
    data::appGlobals().EditMode = QStringLiteral("1");
    common::ShowSectionInfo(this, data::appGlobals().SectionCode, QStringLiteral("1"));
}

// Converts a rectangle from twips to pixels and applies it to the widget of that name, at whatever
// depth it lies. A name without a widget is passed over.
void frmInvoiceStd::place(const QString& name)
{
    auto* w = name == INVOICEDETAILSBar->objectName() ? INVOICEDETAILSBar : findChild<QWidget*>(name);
    if (w)
        w->setGeometry(platform::twipsToPixels(m_rects.get(name).rounded(), screen()));
}

// Lays the window out for its present width; the height is not passed on. All rectangles are
// recomputed and applied, which puts the sheet back to its unscrolled place as well.
void frmInvoiceStd::Form_Resize()
{
    const QSize inner = platform::pixelsToTwips(size(), screen());
    invoice::layOutWindow(inner.width(), m_rects);
    for (auto it = m_rects.all().cbegin(); it != m_rects.all().cend(); ++it)
        place(it.key());
    VScroll1->setMaximum(invoice::kSheetScrollMaximum);
    VScroll1->setValue(0);
    // Called in addition to setting the value, because a scroll bar already at 0 emits no
    // valueChanged and the sheet would not be moved.
    scrollSheet(0);
}

void frmInvoiceStd::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

bool frmInvoiceStd::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // Returning true ends the event here, so the box does not also select a word on the double
        // click.
        if (watched == COM_NAME->lineEdit() || watched == COM_NAME) {
            COM_NAME_DblClick();
            return true;
        }
        if (watched == txtDeliverTo->viewport()) {
            txtDeliverTo_DblClick();
            return true;
        }
        // A double click puts in today's date even over a valid one, unlike the single click
        // handled below.
        if (watched == txtDate && txtDate->isEnabled()) {
            txtDate->setText(entry::todayText());
            return true;
        }
        break;
    // The event goes on to the box afterwards, so the click still places the cursor.
    case QEvent::MouseButtonRelease:
        if (watched == txtDate || watched == TXT_ShipDate)
            dateBox_Click(static_cast<QLineEdit*>(watched));
        break;
    case QEvent::FocusOut:
        // The combo box holds the focus for the text box inside it, which gets its focus events from it unfiltered.
        if (watched == COM_NAME && !COM_NAME->view()->isVisible())
            COM_NAME_LostFocus();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmInvoiceStd::changeEvent(QEvent* event)
{
    // Activation changes arrive on leaving the window as well as on returning, and only the return
    // matters below. During TotalInvoice() nothing is done, as that method formats the boxes
    // itself when its question has been answered.
    QDialog::changeEvent(event);
    // The box the focus comes back to keeps its text and its selection: a question that came up as the focus moved
    // into it (a new customer's name left) took the activation between the click that selected its amount and its
    // focus, and what is typed next is to replace that amount, not follow a text written anew.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_inTotal)
        formatAmounts(qobject_cast<QLineEdit*>(focusWidget()));
}

// QDialog brings accepting, rejecting, Escape and the window's close button all to this method, so
// the save needs to stand only here. Returning without calling the base class leaves the window
// open.
void frmInvoiceStd::done(int result)
{
    // Closing saves the document shown; a line that cannot be written keeps the window open with its edit.
    if (!pendingLineWritten())
        return;
    if (!common::writeBeforeClose(INVOICEDETAILS, m_binder))
        return;
    QDialog::done(result);
}

// Finalising, payments, printing and the page: frmInvoiceStdActions.cpp.

void ShowInvoiceWindow(QWidget* parent)
{
    // exec() returns only when the window has been closed, and the form's destructor then closes
    // its data control.
    frmInvoiceStd form(parent);
    form.exec();
}

} // namespace accounts
