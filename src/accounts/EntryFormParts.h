#pragma once

#include "accounts/BillEntryRules.h"
#include "accounts/Money.h"
#include "platform/dao/Error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace common {
class DataControl;
}

// What the bill and income windows share: their list reads, the payer or vendor box, the contact card, the
// reference search and the amount boxes that are read and written as exact Currency.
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

// The window's background: the picture file of the program folder, drawn from the top left and repeated; a file
// that is missing or unreadable leaves the plain background.
void showBackground(QWidget* window, const QString& fileName);

// A failed read or write, told with the engine's words.
void reportFailure(const QString& what, const dao::Error& error);

// Amount boxes bound to Currency fields. Arrival shows the stored values in the picture; only a box whose text
// the user changed since is written back, so browsing never rewrites a row.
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
};

// Typing the amount works out the ticked taxes and the total, typing the total works back to the amount, and
// typing a tax works out the total; `rates` is read at each keystroke, so a window may load it later.
void wireTaxBoxes(QObject* owner, const TaxBoxes& boxes, const TaxRates& rates);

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
    // left out (its stored value stays) and false is returned.
    bool collect(common::DataControl& data) const;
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

} // namespace accounts::entry
