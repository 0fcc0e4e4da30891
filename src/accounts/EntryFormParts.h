#pragma once

#include "accounts/BillEntryRules.h"
#include "accounts/Money.h"
#include "platform/dao/Error.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>

class QCheckBox;
class QColor;
class QComboBox;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenuBar;
class QPainter;
class QRect;
class QAction;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSize;
class QToolButton;
class QWidget;

namespace common {
class BlankRowNote;
class DataControl;
struct KeptValue;
class FieldBinder;
} // namespace common

// What the entry windows of the accounts share. The bill and income windows: their controls, list reads, the payer
// or vendor box, the contact card, the reference search, the amount boxes that are read and written as exact
// Currency, and New, Delete, Replicate and the zero-total warning. The two payment windows: their value labels,
// the payment method with its cheque row, and where a refused payment puts the focus.
namespace accounts {

// Which window the bill and income windows hand over to when their menu closes them.
enum class AccountsSwitch { None, Expenses, Income };

} // namespace accounts

namespace accounts::entry {

template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// ---- Controls ----

// A field caption "Label2", collected in `captions`.
QLabel* caption(QWidget* parent, QList<QLabel*>& captions, const QString& text);
// An editable combo box of 50 characters that keeps typed text out of its list.
QComboBox* entryCombo(QWidget* parent, const char* name);
// A right-aligned amount box, read by the typed-amount rule, that selects its amount when a click or Tab brings the
// focus.
QLineEdit* amountBox(QWidget* parent, const char* name);
// The cheque number of a payment: digits only, so what is stored is what the box shows.
QLineEdit* chequeNumberBox(QWidget* parent);
// A small arrow button beside a field (the calendar, the contact card).
QToolButton* arrowButton(QWidget* parent, const char* name, const QString& tip, Qt::ArrowType arrow = Qt::DownArrow);
QPushButton* commandButton(QWidget* parent, const char* name, const QString& text, const QString& tip);
// The search panel over the fields; `box` becomes its text box.
QFrame* searchPanel(QWidget* parent, QLineEdit*& box);
// A field with its button at the right.
QHBoxLayout* withButton(QWidget* field, QWidget* button);
// A tax tick with its caption.
QHBoxLayout* tickRow(QCheckBox* tick, QLabel* name);

// The window's frame: the search panel, the fields and the navigator bar at the left, the command buttons in one
// column at the right, and over them a menu bar with the window's own entry `own` and "In&voice", which opens the
// invoice window. Returns the menu bar; `ownAction` and `invoiceAction` become its two entries.
QMenuBar* layOutWindow(QDialog* window, QWidget* search, QLayout* fields, QWidget* navigator,
                       const QList<QPushButton*>& buttons, const QString& own, const char* ownName, QAction*& ownAction,
                       QAction*& invoiceAction);

// Today in the user's date display format.
[[nodiscard]] QString todayText();

// Every item of the first column of a query, Null as an empty item; a failure gives no items.
[[nodiscard]] QStringList listOf(const QString& path, const QString& sql, const QVariantList& params = {});

// New items for a combo box whose typed text stays.
void refill(QComboBox* box, const QStringList& items);

// The names of the contact book in sort order.
[[nodiscard]] QStringList contactNames();

// A name left in the contact box of an unlocked row: offered for adding when the book lacks it, the list read
// again, the text put back and its contact ID shown.
void contactLeft(QComboBox* box, QLabel* accountNumber, QWidget* parent);

// The card of the contact whose ID the label shows; nothing for no ID.
void showContactCard(QWidget* parent, const QString& contactIdText);

// Moves to the first row whose Reference is the search text read as a plain number; no match keeps the row.
void findReference(common::DataControl& data, const QString& searchText);

// The window's background: its own picture of the program folder at its own size from the top left, over the
// window's colour; a screen picture, when there is one, stretched over the whole window instead. A file that is
// missing or unreadable leaves the plain colour.
class WindowBackground
{
public:
    void load(const QString& fileName);
    void setScreenPicture(const QPixmap& picture) { m_screen = picture; }
    void paint(QPainter& painter, const QRect& area) const;

private:
    QPixmap m_picture;
    QPixmap m_screen;
};

// Takes the focus from the window's box being typed in without a word from it: a window being destroyed must not
// hear its own box report that it was left, when the members that would answer are gone already.
void leaveQuietly(QWidget& window);

// A failed read or write, told with the engine's words.
void reportFailure(const QString& what, const dao::Error& error);

// ---- Opening and the rows ----

// What the window looks like: caption, icon, background picture of the program folder and first size.
struct WindowLook
{
    QString title;
    QString icon;
    QString background;
    int width = 0;
    int height = 0;
};
void showLook(QDialog* window, const WindowLook& look, WindowBackground& background);
// The window in `colour`, its captions, check boxes and navigator standing on that colour so that they read over
// any background picture. Run once the controls are built.
void showColour(QDialog* window, const QColor& colour);

// Adds the default chart of accounts where it is missing, so a first start lists its accounts; a failure is told.
void addDefaultAccounts();

// Binds the navigator to all rows of `table` in date order, read again; a failure is told.
void refreshRows(common::DataControl& data, const QString& table, const QString& failure);

// New: writes the shown row, adds one with `values` and today's date, copies its own ID into `idField` and
// writes it. False when the shown row was refused or no row was added (told).
bool addEntryRow(common::DataControl& data, QList<std::pair<QString, QVariant>> values, const QString& idField,
                 const QString& failure);

// Delete's question under `title`; on Yes, with a row shown, its unsaved edits are dropped and true is returned.
bool confirmDelete(common::DataControl& data, const QString& question, const QString& title);

// The date box's calendar: the picker under `anchor` opens on `from`'s date and hands the chosen date to `write`.
void pickDate(QWidget* parent, const QString& code, const QLineEdit* from, std::function<void(const QString&)> write,
              const QWidget* anchor);

// The window's information page for the edit mode `mode`.
void showInfo(QWidget* parent, const QString& mode);

// The amount, the two taxes and the total of an entry with its two tax ticks.
struct TaxBoxes
{
    QLineEdit* amount = nullptr;
    QLineEdit* gst = nullptr;
    QLineEdit* otherTax = nullptr;
    QLineEdit* total = nullptr;
    QCheckBox* gstTicked = nullptr;
    QCheckBox* otherTicked = nullptr;

    // The four boxes as they read now.
    [[nodiscard]] BillAmounts shown() const;
    // The total box: the amount and both taxes added.
    void showTotal() const;
};

// A typed total worked back to the amount and the ticked taxes.
void RecalcFromTotal(const TaxBoxes& boxes, const TaxRates& rates);

// Typing the amount works out the ticked taxes and the total, typing the total works back to the amount, and
// typing a tax works out the total; `rates` is read at each keystroke, so a window may load it later.
void wireTaxBoxes(QObject* owner, const TaxBoxes& boxes, const TaxRates& rates);

// The property that names the Currency field of a box AmountBoxes reads and writes.
inline constexpr char kAmountFieldProperty[] = "zeltoAmountField";
// The property of every box amountBox() made: its text is read by the typed-amount rule (readTypedAmount), bound to
// a field or not (the amount a payment window pays).
inline constexpr char kTypedAmountProperty[] = "zeltoTypedAmount";

// Amount boxes bound to Currency fields. Arrival shows the stored values in the picture; only a box whose text
// the user changed since is written back, so browsing never rewrites a row.
class AmountBoxes
{
public:
    // `blankWhenNull`: a Null shows and stays blank, and a cleared box stores Null (the deductions); otherwise
    // a blank reads 0.
    void add(QLineEdit* box, const QString& field, bool blankWhenNull = false);
    [[nodiscard]] const QList<QLineEdit*>& boxes() const { return m_boxes; }

    void show(const common::DataControl& data);
    // Takes the texts now shown as the row's own.
    void remember();
    // Puts the boxes changed since remember() into the navigator's edit buffer; a box whose text is no amount is
    // left out (its stored value stays) and false is returned, with each such box's caption and text in `refused`.
    bool collect(common::DataControl& data, QList<common::KeptValue>* refused = nullptr) const;
    // The same for an aboutToWrite handler: a box whose text is no amount refuses the write (refuseWrite), so a
    // move, a save in place and the window's leaving wait for the user to mend it. The user is told once a write:
    // not again when a bound box has told of its own refusal.
    void collectOrRefuse(common::DataControl& data) const;
    // Each box in the picture: blank reads 0, or stays blank for a deduction; a text that is no amount stays.
    void format();
    // The first editable box changed since remember() whose text is no amount; none when all read.
    [[nodiscard]] QLineEdit* unreadable() const;
    // Tells the user of that box, selects its text and returns true; false when every box reads.
    bool refuseUnreadable() const;

private:
    struct Box
    {
        QLineEdit* box;
        QString field;
        bool blankWhenNull;
    };
    QList<Box> m_entries;
    QList<QLineEdit*> m_boxes;
    QHash<const QLineEdit*, QString> m_shown;
};

// The boxes of a bill or an income row that both windows have.
struct EntryBoxes
{
    QComboBox* contact = nullptr;
    QLabel* accountNumber = nullptr;
    QComboBox* accountType = nullptr;
    QComboBox* account = nullptr;
    QLineEdit* date = nullptr;
    QLineEdit* reference = nullptr;
    QPlainTextEdit* memo = nullptr;
    QLabel* id = nullptr;
    TaxBoxes tax;

    // The text boxes the lock makes read-only (the memo is the window's own choice).
    void setTextsReadOnly(bool on) const;
    // What the boxes read, to tell whether anything was typed since.
    [[nodiscard]] QStringList texts() const;
};

// Binds the boxes to the row's fields; a box of the window's own is bound by the window.
void bindEntryBoxes(const EntryBoxes& boxes, common::FieldBinder& binder, AmountBoxes& amounts);

// What Replicate carries over to the new row.
struct EntryCopy
{
    QString contact;
    QString accountNumber;
    QString accountType;
    QString account;
    QString memo;
    BillAmounts amounts;

    [[nodiscard]] static EntryCopy of(const EntryBoxes& boxes);
    void putInto(const EntryBoxes& boxes) const;
};

// A row New added, until it is stored with an amount. Before the window leaves it (closing, Escape, New, a move, a
// search, the other window), settle() asks: a row nobody typed into is removed; one typed into is saved through the
// window's own checks, removed, or kept on screen, as the user answers. So no half-filled row stays behind. A
// program killed meanwhile cannot ask: the row is noted for the next start's sweep (BlankRowNotes) while it is
// stored as New wrote it.
class NewEntry
{
public:
    enum class Left { Stay, Go, Dropped };

    NewEntry();
    ~NewEntry();
    NewEntry(const NewEntry&) = delete;
    NewEntry& operator=(const NewEntry&) = delete;

    // New added the navigator's current row, its boxes reading `texts`.
    void started(common::DataControl& data, QStringList texts);
    // The row `key` was stored with an amount: from now on it is a row like any other.
    void stored(qint64 key);
    [[nodiscard]] qint64 key() const { return m_key; }

    // `textsNow` are the boxes as they read now; `noun` names the row in the question ("bill", "income"); `save`
    // runs the window's Update and is true when it stored the row.
    Left settle(common::DataControl& data, const QStringList& textsNow, const QString& noun,
                const std::function<bool()>& save, QWidget* window);

private:
    void forget();

    qint64 m_key = 0;
    QStringList m_texts;                          // the boxes as New left them
    std::unique_ptr<common::BlankRowNote> m_note; // kept by a kill: destroying it leaves the note
};

// After a write whose total is zero: the user is told, the lock opened (`checkLock` applies it) and the total box
// marked and focused for a correction.
void warnZeroTotal(const EntryBoxes& boxes, QCheckBox* lock, const std::function<void()>& checkLock);

// ---- The payment windows ----

// A framed, selectable value label.
QLabel* valueLabel(QWidget* parent, const char* name, int minimumWidth);
// The payment method box, as wide as the PaymentMethod field.
QComboBox* paymentMethodBox(QWidget* parent);
// The stored payment methods in the box, or the designed ones while none is stored; none chosen, the text blank.
void showPaymentMethods(QComboBox* box, const QStringList& methods);

// The inputs a refused payment sends the focus back to.
struct PaymentInputs
{
    QLineEdit* amount = nullptr;
    QLineEdit* chequeNumber = nullptr;
    QComboBox* method = nullptr;
    QLineEdit* date = nullptr;

    void focus(PaymentFocus where) const;
};

// A typed method naming a cheque ("CHE" anywhere) opens the cheque row, empty; any other closes it.
void chequeRowFollowsTyping(QLabel* caption, QLineEdit* number, const QString& typed);

} // namespace accounts::entry
