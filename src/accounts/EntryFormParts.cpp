/*
 * Supplies the parts that windows for entering accounts records share: building and laying out
 * controls, keeping amount, taxes and total in step, and moving entries between the boxes and a
 * DataControl row. AmountBoxes works by comparison: after add, show fills the boxes from the row,
 * remember notes their texts, and collect writes back only texts that differ from the note.
 * NewEntry follows a freshly added row by its key from started until stored or forget, and settle
 * decides what becomes of it when the user moves on.
 */
#include "accounts/EntryFormParts.h"

#include "accounts/basCreateAccountsDB.h"
#include "accounts/frmInvoiceStd.h"
#include "accounts/frmNewContact.h"
#include "common/BlankNewRow.h"
#include "common/CommandPictures.h"
#include "common/DataControl.h"
#include "common/DisplayDate.h"
#include "common/FieldBinder.h"
#include "common/FormHelpers.h"
#include "common/KeptAtStop.h"
#include "common/NavigatorBar.h"
#include "common/RecordForms.h"
#include "common/SectionHelp.h"
#include "common/frmCalendarDrop.h"
#include "data/DefaultAccounts.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/AppHome.h"
#include "platform/PictureFile.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace accounts::entry {

// Every caption gets the same object name, so the caller's list is what tells them apart. The list
// only refers to the labels; their parent owns them.
QLabel* caption(QWidget* parent, QList<QLabel*>& captions, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("Label2"));
    captions.append(l);
    return l;
}

QComboBox* entryCombo(QWidget* parent, const char* name)
{
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(200);
    // The line edit exists only once the box is editable, so this must follow setEditable. The
    // limit equals the 50 characters that checkBillLengths allows for a vendor, account or account
    // type.
    c->lineEdit()->setMaxLength(50);
    return c;
}

QLineEdit* amountBox(QWidget* parent, const char* name)
{
    auto* b = named(new QLineEdit(parent), name);
    b->setAlignment(Qt::AlignRight);
    b->setMaximumWidth(130);
    common::selectWholeOnFocus(*b);
    b->setProperty(kTypedAmountProperty, true);
    return b;
}

QLineEdit* chequeNumberBox(QWidget* parent)
{
    // The box keeps what is typed: the number is stored as a number, and what it cannot keep as typed (a letter, a
    // leading zero) is refused in words when the payment is accepted, never dropped from the box unseen.
    return named(new QLineEdit(parent), "txtChequeNum");
}

QToolButton* arrowButton(QWidget* parent, const char* name, const QString& tip, Qt::ArrowType arrow)
{
    auto* b = named(new QToolButton(parent), name);
    b->setArrowType(arrow);
    b->setToolTip(tip);
    return b;
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setToolTip(tip);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them.
    b->setAutoDefault(false);
    return b;
}

// Hands the search box back through the reference parameter; the panel owns it, so the pointer
// lasts only as long as the panel does.
QFrame* searchPanel(QWidget* parent, QLineEdit*& box)
{
    auto* panel = named(new QFrame(parent), "panSearch");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral(" Search"), panel));
    box = named(new QLineEdit(panel), "txtSearch");
    box->setToolTip(QStringLiteral(" Enter your Search Criteria Press ENTER to Edit "));
    row->addWidget(box);
    return panel;
}

// The layout comes back without a parent, so the caller has to add it to another one. Without
// margins the field lines up with fields that have no button, and the stretch gives it the spare
// width.
QHBoxLayout* withButton(QWidget* field, QWidget* button)
{
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(field, 1);
    h->addWidget(button);
    return h;
}

QHBoxLayout* tickRow(QCheckBox* tick, QLabel* name)
{
    auto* h = new QHBoxLayout;
    h->addWidget(tick);
    h->addWidget(name, 1);
    return h;
}

// Builds the whole window: search, fields and navigator on the left, buttons on the right, the
// menu above. Both actions are handed back, but only the invoice action is connected here; the
// caller connects its own.
QMenuBar* layOutWindow(QDialog* window, QWidget* search, QLayout* fields, QWidget* navigator,
                       const QList<QPushButton*>& buttons, const QString& own, const char* ownName, QAction*& ownAction,
                       QAction*& invoiceAction)
{
    auto* left = new QVBoxLayout;
    left->addWidget(search);
    left->addLayout(fields, 1);
    left->addWidget(navigator);

    auto* right = new QVBoxLayout;
    for (QPushButton* b : buttons)
        right->addWidget(b);
    right->addStretch();

    auto* menu = new QMenuBar(window);
    ownAction = menu->addAction(own);
    ownAction->setObjectName(QString::fromLatin1(ownName));
    invoiceAction = menu->addAction(QStringLiteral("In&voice"));
    invoiceAction->setObjectName(QStringLiteral("mnuInvoice"));
    // The window is also the context object, so the connection ends with it and the captured
    // pointer is not used after that.
    QObject::connect(invoiceAction, &QAction::triggered, window, [window] { ShowInvoiceWindow(window); });
    auto* outer = new QHBoxLayout(window);
    // A QDialog has no menu bar of its own, so the layout reserves the space for it.
    outer->setMenuBar(menu);
    outer->addLayout(left, 1);
    outer->addLayout(right);
    return menu;
}

QString todayText()
{
    return common::displayDate(QDate::currentDate(), data::appGlobals().DateDisplay);
}

// Reads the first column of each row as text, with a null as an empty text. A database or query
// that does not open gives an empty list, which a caller cannot tell from a query without rows.
QStringList listOf(const QString& path, const QString& sql, const QVariantList& params)
{
    QStringList items;
    dao::Result<dao::Database> db = data::openShared(path);
    if (!db)
        return items;
    dao::Result<dao::Recordset> rs = db->openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs)
        return items;
    for (; !rs->eof(); (void)rs->moveNext())
        items << rs->value(0).valueOr(QVariant()).toString();
    return items;
}

void refill(QComboBox* box, const QStringList& items)
{
    // Clearing the box, filling an empty one and setting the index to -1 each change the edit
    // text. It is therefore saved first and put back last, so new choices do not disturb what the
    // user typed.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

QStringList contactNames()
{
    return listOf(data::appGlobals().ContactsDBPath,
                  QStringLiteral("SELECT [SORTNAME] FROM [CONTACTS] ORDER BY [SORTNAME];"));
}

void contactLeft(QComboBox* box, QLabel* accountNumber, QWidget* parent)
{
    // A non-empty answer replaces the typed name. The list is read again only after this call, so
    // that a contact added during it is among the choices.
    const QString added = CheckForContact(box->currentText(), parent);
    const QString name = added.isEmpty() ? box->currentText() : added;
    refill(box, contactNames());
    box->setEditText(name);
    // The number shown stays as it was when the lookup fails or finds nothing.
    if (const dao::Result<QString> id = GetContactID(name); id && !id->isEmpty())
        accountNumber->setText(*id);
}

void showContactCard(QWidget* parent, const QString& contactIdText)
{
    // A text without a leading number counts as 0, and 0 stands for no contact, so no card opens.
    const qint64 id = leadingWholeNumber(contactIdText).value_or(0);
    if (id == 0)
        return;
    // The contacts form on any contact (a payer may be hidden), else the plain one; without either the card does
    // not open.
    const common::RecordForms& forms = common::RecordForms::instance();
    const common::RecordFormOpener* open = forms.registered(QString::fromUtf16(common::kAnyContactForm));
    if (!open)
        open = forms.registered(QStringLiteral("P"));
    if (open)
        (void)(*open)(common::RecordFormContext{.parent = parent}, id);
}

void findReference(common::DataControl& data, const QString& searchText)
{
    // The reference must equal the whole plain text of the number that Val reads from the search
    // text, so part of a reference does not match. A search without a hit is not reported here.
    const QString wanted = Val(searchText).plainText();
    (void)data.findFirst(QStringLiteral("Reference"), [&wanted](const QVariant& v) {
        return v.toString().compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

void WindowBackground::load(const QString& fileName)
{
    // The file name is relative to the application's home folder. An unreadable picture leaves a
    // null pixmap, for which paint draws nothing.
    m_picture = QPixmap::fromImage(platform::readPicture(QDir(platform::appHome()).filePath(fileName)));
}

void WindowBackground::paint(QPainter& painter, const QRect& area) const
{
    // The screen picture comes first and is stretched over the area; the loaded picture is drawn
    // in its own size from the top left corner.
    if (!m_screen.isNull())
        painter.drawPixmap(area, m_screen);
    else if (!m_picture.isNull())
        painter.drawPixmap(area.topLeft(), m_picture);
}

void leaveQuietly(QWidget& window)
{
    QWidget* typing = QApplication::focusWidget();
    if (!typing || !window.isAncestorOf(typing))
        return;
    // Handlers connected to the box's signals, such as those for the end of editing, do not run
    // while it loses the focus. The focus events themselves still arrive.
    const QSignalBlocker quiet(typing);
    typing->clearFocus();
}

void reportFailure(const QString& what, const dao::Error& error)
{
    dialogs::message(what + QStringLiteral("\n") + error.description,
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

void showLook(QDialog* window, const WindowLook& look, WindowBackground& background)
{
    window->setWindowTitle(look.title);
    window->setWindowIcon(common::commandPicture(look.icon));
    background.load(look.background);
    window->update();
    window->resize(look.width, look.height);
}

void showColour(QDialog* window, const QColor& colour)
{
    // The selector uses the window's object name, so that name must be set before this is called.
    // It also keeps the rule from reaching other dialogs.
    window->setStyleSheet(
        QStringLiteral("QDialog#%1 { background-color: %2; }").arg(window->objectName(), colour.name()));
    // The window's own captions, check boxes and navigator only: a sheet would reach the windows it opens.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QCheckBox*>(w) && !qobject_cast<common::NavigatorBar*>(w))
            continue;
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, colour);
        w->setPalette(palette);
        // Labels and check boxes do not normally paint their own background, so without this the
        // palette colour would not show.
        w->setAutoFillBackground(true);
    }
}

void addDefaultAccounts()
{
    if (const dao::Status s = data::FillDefaultAccounts(); !s)
        reportFailure(QStringLiteral("The default accounts could not be added."), s.error());
}

void refreshRows(common::DataControl& data, const QString& table, const QString& failure)
{
    // A table name cannot be bound as a query parameter, so it goes into the text in brackets.
    // Ordering by ID after Date gives entries of one day a fixed order.
    data.setRecordSource({QStringLiteral("SELECT * FROM [%1] ORDER BY [Date], [ID];").arg(table), {}}, table,
                         QStringLiteral("ID"));
    if (const dao::Status s = data.refresh(); !s)
        reportFailure(failure, s.error());
}

bool addEntryRow(common::DataControl& data, QList<std::pair<QString, QVariant>> values, const QString& idField,
                 const QString& failure)
{
    // The row on screen is saved before a new one is added. If that is refused, nothing is added
    // and the user keeps the row with its entries.
    if (data.recordCount() != 0 && !data.updateRecord())
        return false;
    // Today's local date is paired with midnight in UTC, so the stored value carries no time of
    // day and the date is not shifted by a time zone.
    values.prepend({QStringLiteral("Date"), QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC)});
    if (const dao::Status s = data.addNew(values); !s) {
        reportFailure(failure, s.error());
        return false;
    }
    // The key is known only once the row exists, so the ID field is filled in by a second write.
    data.setValue(idField, data.currentKey());
    (void)data.updateRecord();
    return true;
}

// Deletes nothing itself: true means that the user agreed, a row exists and the caller may go on
// to delete it.
bool confirmDelete(common::DataControl& data, const QString& question, const QString& title)
{
    if (dialogs::message(question, dialogs::Buttons::YesNo, title) != dialogs::Answer::Yes)
        return false;
    if (data.recordCount() == 0)
        return false;
    // Unsaved typing is dropped first, so it is not left pending on a row that is about to go.
    data.cancelUpdate();
    return true;
}

void pickDate(QWidget* parent, const QString& code, const QLineEdit* from, std::function<void(const QString&)> write,
              const QWidget* anchor)
{
    // The request code is put into the shared globals as well as the picker's own request, and
    // before the picker opens.
    data::appGlobals().DateRequestCode = code;
    common::ShowDatePicker({.code = code,
                            .text = from->text(),
                            .write = std::move(write),
                            .anchorTopTwips = common::anchorTopTwips(*anchor)},
                           parent);
}

void showInfo(QWidget* parent, const QString& mode)
{
    data::appGlobals().EditMode = mode;
    common::ShowSectionInfo(parent, data::appGlobals().SectionCode, mode);
}

BillAmounts TaxBoxes::shown() const
{
    // The values follow the field order of BillAmounts. The total is read from its box, not added
    // up, so it can differ from the sum of the other three.
    return {typedAmountOrZero(amount->text()), typedAmountOrZero(gst->text()), typedAmountOrZero(otherTax->text()),
            typedAmountOrZero(total->text())};
}

// The method is const because only the boxes change, not the pointers to them. Setting a text from
// code does not emit textEdited, so the handlers from wireTaxBoxes do not run.
void TaxBoxes::showTotal() const
{
    total->setText(
        (typedAmountOrZero(gst->text()) + typedAmountOrZero(otherTax->text()) + typedAmountOrZero(amount->text()))
            .format(kAmountPicture));
}

// The total box keeps what was typed, so the cursor is not disturbed. With GST alone ticked at 10
// %, a total of 110 puts 10 in the GST box, 0 in the other tax and 100 in the amount.
void RecalcFromTotal(const TaxBoxes& boxes, const TaxRates& rates)
{
    const BillAmounts a = fromTotal(typedAmountOrZero(boxes.total->text()), boxes.gstTicked->isChecked(),
                                    boxes.otherTicked->isChecked(), rates);
    boxes.gst->setText(a.gst.format(kAmountPicture));
    boxes.otherTax->setText(a.otherTax.format(kAmountPicture));
    boxes.amount->setText(a.amount.format(kAmountPicture));
}

void wireTaxBoxes(QObject* owner, const TaxBoxes& boxes, const TaxRates& rates)
{
    // The handlers keep a pointer to the rates, so later changes to them take effect at the next
    // keystroke. The rates must therefore outlive the connections, while the boxes are copied into
    // each handler.
    const TaxRates* const r = &rates;
    // textEdited comes only from the user's typing, unlike textChanged. That is why these handlers
    // can write into each other's boxes without setting one another off.
    QObject::connect(boxes.amount, &QLineEdit::textEdited, owner, [boxes, r] {
        const BillAmounts a = fromAmount(typedAmountOrZero(boxes.amount->text()), boxes.gstTicked->isChecked(),
                                         boxes.otherTicked->isChecked(), *r);
        boxes.gst->setText(boxes.gstTicked->isChecked() ? a.gst.format(kAmountPicture) : QStringLiteral("0"));
        boxes.otherTax->setText(boxes.otherTicked->isChecked() ? a.otherTax.format(kAmountPicture)
                                                               : QStringLiteral("0"));
        boxes.total->setText(a.total.plainText());
    });
    QObject::connect(boxes.total, &QLineEdit::textEdited, owner, [boxes, r] { RecalcFromTotal(boxes, *r); });
    // Serves both tax boxes: the typed tax is not corrected to the rate, and only the total moves.
    // An amount of 100 with 9.99 typed as GST and no other tax gives 109.99.
    const auto taxTyped = [boxes] {
        const BillAmounts a =
            withTypedTax(typedAmountOrZero(boxes.amount->text()), typedAmountOrZero(boxes.gst->text()),
                         typedAmountOrZero(boxes.otherTax->text()));
        boxes.total->setText(a.total.format(kAmountPicture));
    };
    QObject::connect(boxes.gst, &QLineEdit::textEdited, owner, taxTyped);
    QObject::connect(boxes.otherTax, &QLineEdit::textEdited, owner, taxTyped);
}

// The field name is also stored on the box as a property, so the field can be found from the
// widget alone.
void AmountBoxes::add(QLineEdit* box, const QString& field, bool blankWhenNull)
{
    m_entries.append({box, field, blankWhenNull});
    m_boxes.append(box);
    box->setProperty(kAmountFieldProperty, field);
}

void AmountBoxes::show(const common::DataControl& data)
{
    for (const Box& e : m_entries) {
        const QVariant stored = data.hasRow() ? data.value(e.field) : QVariant();
        // Without a row every box is emptied. With one, a null gives an empty box only where the
        // entry asks for it; elsewhere it is shown as an amount.
        if (!data.hasRow() || (e.blankWhenNull && stored.isNull()))
            e.box->setText(QString());
        else
            e.box->setText(Currency::fromVariant(stored).format(kAmountPicture));
    }
}

// Call this after the boxes have been filled. Comparing with the shown text, not the stored value,
// means that a value with more places than the picture shows is not overwritten by its rounded
// form.
void AmountBoxes::remember()
{
    m_shown.clear();
    for (const Box& e : m_entries)
        m_shown.insert(e.box, e.box->text());
}

QLineEdit* AmountBoxes::unreadable() const
{
    for (const Box& e : m_entries) {
        // Finds the first box at fault. Read-only boxes and texts unchanged since remember are
        // passed over, so an old value that cannot be read does not block the user.
        if (!e.box->isReadOnly() && e.box->text() != m_shown.value(e.box) && !readTypedAmount(e.box->text()))
            return e.box;
    }
    return nullptr;
}

// True means that a box was refused and the caller should stop; the focus is then in that box with
// its text selected for retyping.
bool AmountBoxes::refuseUnreadable() const
{
    QLineEdit* box = unreadable();
    if (!box)
        return false;
    dialogs::message(amountRefusal(box->text()), dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    box->setFocus();
    box->selectAll();
    return true;
}

// Changed texts go into the row's fields, and a refused one does not stop those after it. The
// result is false if at least one was refused, and true when there is no row to write to.
bool AmountBoxes::collect(common::DataControl& data, QList<common::KeptValue>* refused) const
{
    if (!data.hasRow())
        return true;
    bool all = true;
    for (const Box& e : m_entries) {
        const QString text = e.box->text();
        if (text == m_shown.value(e.box))
            continue;
        if (e.blankWhenNull && text.trimmed().isEmpty()) {
            data.setValue(e.field, QVariant());
        } else if (const std::optional<Currency> amount = readTypedAmount(text)) {
            data.setValue(e.field, amount->toDouble());
        } else {
            all = false; // the stored value stays: a text that is no amount is never cut to its first digits
            if (refused)
                refused->append({common::entryCaption(*e.box, e.field), text});
        }
    }
    return all;
}

void AmountBoxes::collectOrRefuse(common::DataControl& data) const
{
    QList<common::KeptValue> refused;
    if (collect(data, &refused))
        return;
    // This is read before refuseWrite, so it tells whether an entry had been refused earlier. In
    // that case the user gets no second message from here.
    const bool told = data.entryRefused();
    data.refuseWrite(refused);
    if (!told)
        (void)refuseUnreadable();
}

// Texts that are no amount stay as typed, for the user to mend. The remembered texts are not
// touched, so a box whose look changes here may count as changed until remember is called.
void AmountBoxes::format()
{
    for (const Box& e : m_entries) {
        const QString text = e.box->text();
        if (e.blankWhenNull && text.trimmed().isEmpty())
            continue;
        if (const std::optional<Currency> amount = readTypedAmount(text))
            e.box->setText(amount->format(kAmountPicture));
    }
}

// Only the line edits of the combo boxes are locked, not the boxes themselves. The memo and the
// amounts are not covered.
void EntryBoxes::setTextsReadOnly(bool on) const
{
    for (QLineEdit* b : {date, reference, contact->lineEdit(), account->lineEdit(), accountType->lineEdit()})
        b->setReadOnly(on);
}

void bindEntryBoxes(const EntryBoxes& boxes, common::FieldBinder& binder, AmountBoxes& amounts)
{
    binder.bind(boxes.contact, QStringLiteral("Vendor"));
    binder.bind(boxes.accountNumber, QStringLiteral("AccountNumber"));
    binder.bind(boxes.accountType, QStringLiteral("AccountType"));
    binder.bind(boxes.account, QStringLiteral("AP-Account"));
    binder.bind(boxes.date, QStringLiteral("Date"));
    binder.bind(boxes.reference, QStringLiteral("Reference"));
    binder.bind(boxes.memo, QStringLiteral("Memo"));
    binder.bind(boxes.id, QStringLiteral("ID"));
    binder.setDateFormat(data::appGlobals().DateDisplay);
    // The amounts go to AmountBoxes and not to the binder, so a text that cannot be read as an
    // amount is refused while the stored value stays.
    amounts.add(boxes.tax.amount, QStringLiteral("Amount"));
    amounts.add(boxes.tax.gst, QStringLiteral("GST"));
    amounts.add(boxes.tax.otherTax, QStringLiteral("OtherTax"));
    amounts.add(boxes.tax.total, QStringLiteral("TotalAmount"));
}

// Takes what can be repeated in another entry: date, reference and ID are left out. The total is
// added up anew from the amount and the two taxes, whatever the total box shows.
EntryCopy EntryCopy::of(const EntryBoxes& boxes)
{
    return {boxes.contact->currentText(),
            boxes.accountNumber->text(),
            boxes.accountType->currentText(),
            boxes.account->currentText(),
            boxes.memo->toPlainText(),
            withTypedTax(typedAmountOrZero(boxes.tax.amount->text()), typedAmountOrZero(boxes.tax.gst->text()),
                         typedAmountOrZero(boxes.tax.otherTax->text()))};
}

// Setting the texts from code does not start the tax handlers, so copied taxes stay as they were,
// whichever tax boxes are ticked.
void EntryCopy::putInto(const EntryBoxes& boxes) const
{
    boxes.contact->setEditText(contact);
    boxes.accountNumber->setText(accountNumber);
    boxes.accountType->setEditText(accountType);
    boxes.account->setEditText(account);
    boxes.memo->setPlainText(memo);
    boxes.tax.amount->setText(amounts.amount.plainText());
    boxes.tax.gst->setText(amounts.gst.plainText());
    boxes.tax.otherTax->setText(amounts.otherTax.plainText());
    boxes.tax.total->setText(amounts.total.plainText());
}

// settle compares two such lists as a whole, so the order must stay the same between calls. The
// account number and the ID are not included, so a change in them alone does not count as typing.
QStringList EntryBoxes::texts() const
{
    return {contact->currentText(), accountType->currentText(), account->currentText(), date->text(),
            reference->text(),      memo->toPlainText(),        tax.amount->text(),     tax.gst->text(),
            tax.otherTax->text(),   tax.total->text()};
}

// Both are defined here, where BlankNewRow.h is included, because deleting the BlankRowNote held
// by the unique pointer needs its complete type.
NewEntry::NewEntry() = default;
NewEntry::~NewEntry() = default;

// Begins to follow the current row with the texts it started with, after ending any earlier one. A
// key of 0 means that nothing is pending, and then no note is made.
void NewEntry::started(common::DataControl& data, QStringList texts)
{
    forget();
    m_key = data.hasRow() ? data.currentKey() : 0;
    m_texts = std::move(texts);
    if (m_key == 0)
        return;
    m_note = std::make_unique<common::BlankRowNote>(data);
    m_note->note(m_key);
}

void NewEntry::stored(qint64 key)
{
    // Saving some other row does not end the pending entry.
    if (key == m_key)
        forget();
}

// Calling this with nothing pending changes nothing, so started can call it first without a check.
void NewEntry::forget()
{
    m_key = 0;
    if (m_note)
        m_note->drop();
    m_note.reset();
}

// Go means nothing is pending any more, Stay keeps the user on the entry, and Dropped tells the
// caller that the row was deleted. A row whose texts are unchanged is deleted without a question.
NewEntry::Left NewEntry::settle(common::DataControl& data, const QStringList& textsNow, const QString& noun,
                                const std::function<bool()>& save, QWidget* window)
{
    if (m_key == 0)
        return Left::Go;
    if (!data.hasRow() || data.currentKey() != m_key) {
        forget();
        return Left::Go;
    }
    // The box being typed in is left first, so what leaving it asks (a name not in the contacts) comes before the
    // question below, not over it.
    if (QWidget* typing = window->focusWidget())
        typing->clearFocus();
    if (textsNow != m_texts) {
        // On Yes a successful save is not enough: m_key must also be 0, which is so once stored
        // has been called with this row's key.
        switch (common::askToSave(QStringLiteral("This new %1 is not saved yet. Do you want to save it?").arg(noun),
                                  dialogs::Buttons::YesNoCancel | dialogs::Icon::Question)) {
        case dialogs::Answer::Yes:
            // Saved with its amount, or the user stays to mend what Update refused.
            return save() && m_key == 0 ? Left::Go : Left::Stay;
        case dialogs::Answer::No:
            break;
        // Cancel, or any answer other than Yes and No, leaves the entry as it is.
        default:
            return Left::Stay;
        }
    }
    // Pending changes are cancelled before the row is deleted. If the deletion fails, m_key is
    // kept, so the next settle deals with the same row again.
    data.cancelUpdate();
    if (const dao::Status s = data.deleteCurrent(); !s) {
        reportFailure(QStringLiteral("The new %1 was not removed.").arg(noun), s.error());
        return Left::Stay;
    }
    forget();
    return Left::Dropped;
}

void warnZeroTotal(const EntryBoxes& boxes, QCheckBox* lock, const std::function<void()>& checkLock)
{
    QLineEdit* total = boxes.tax.total;
    if (!typedAmountOrZero(total->text()).isZero())
        return;
    dialogs::message(QStringLiteral("Zero Amount Entered"), dialogs::Buttons::OK);
    // Unticking from code does not emit clicked, so checkLock is called to apply the new state
    // before the focus goes to the total.
    lock->setChecked(false);
    checkLock();
    total->setStyleSheet(QStringLiteral("background-color: #00FF00;"));
    total->setFocus();
}

QLabel* valueLabel(QWidget* parent, const char* name, int minimumWidth)
{
    auto* l = named(new QLabel(parent), name);
    l->setFrameShape(QFrame::StyledPanel);
    // The user can select and copy the value but not change it.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(minimumWidth);
    return l;
}

QComboBox* paymentMethodBox(QWidget* parent)
{
    auto* box = named(new QComboBox(parent), "cboPaymentMethod");
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(15); // the width of PaymentMethod
    return box;
}

void showPaymentMethods(QComboBox* box, const QStringList& methods)
{
    // Before the first payment nothing has been used: the box offers the methods it was designed with.
    static const QStringList designed{QStringLiteral("BPay"), QStringLiteral("Cheque Account"),
                                      QStringLiteral("Credit Card"), QStringLiteral("Direct Debit"),
                                      QStringLiteral("Cash")};
    box->clear();
    box->addItems(methods.isEmpty() ? designed : methods);
    // Filling an empty combo box selects its first item. Clearing that makes the user choose, as
    // checkPayment refuses an empty method.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void PaymentInputs::focus(PaymentFocus where) const
{
    switch (where) {
    case PaymentFocus::Amount:
        amount->setFocus();
        break;
    case PaymentFocus::ChequeNumber:
        chequeNumber->setFocus();
        break;
    case PaymentFocus::Method:
        method->setFocus();
        break;
    case PaymentFocus::Date:
        date->setFocus();
        break;
    }
}

void chequeRowFollowsTyping(QLabel* caption, QLineEdit* number, const QString& typed)
{
    // Any text with "CHE" in it counts, whatever its case: "Cheque Account" and a half-typed "che"
    // do, "Cash" does not.
    const bool cheque = typed.toUpper().contains(QLatin1String("CHE"));
    caption->setEnabled(cheque);
    number->setEnabled(cheque);
    // The number is cleared each time a matching text arrives, so it has to be typed after the
    // method. For other methods it stays in the disabled box.
    if (cheque)
        number->clear();
}

} // namespace accounts::entry
