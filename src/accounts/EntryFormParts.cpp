#include "accounts/EntryFormParts.h"

#include "accounts/basCreateAccountsDB.h"
#include "accounts/frmNewContact.h"
#include "common/DataControl.h"
#include "common/DisplayDate.h"
#include "common/RecordForms.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/AppHome.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>

namespace accounts::entry {

QString todayText()
{
    return common::displayDate(QDate::currentDate(), data::appGlobals().DateDisplay);
}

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
    const QString added = CheckForContact(box->currentText(), parent);
    const QString name = added.isEmpty() ? box->currentText() : added;
    refill(box, contactNames());
    box->setEditText(name);
    if (const dao::Result<QString> id = GetContactID(name); id && !id->isEmpty())
        accountNumber->setText(*id);
}

void showContactCard(QWidget* parent, const QString& contactIdText)
{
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
    const QString wanted = Val(searchText).plainText();
    (void)data.findFirst(QStringLiteral("Reference"), [&wanted](const QVariant& v) {
        return v.toString().compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

void showBackground(QWidget* window, const QString& fileName)
{
    const QPixmap picture(QDir(platform::appHome()).filePath(fileName));
    if (picture.isNull())
        return;
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void reportFailure(const QString& what, const dao::Error& error)
{
    dialogs::message(what + QStringLiteral("\n") + error.description,
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

BillAmounts TaxBoxes::shown() const
{
    return {typedAmountOrZero(amount->text()), typedAmountOrZero(gst->text()), typedAmountOrZero(otherTax->text()),
            typedAmountOrZero(total->text())};
}

void wireTaxBoxes(QObject* owner, const TaxBoxes& boxes, const TaxRates& rates)
{
    const TaxRates* const r = &rates;
    QObject::connect(boxes.amount, &QLineEdit::textEdited, owner, [boxes, r] {
        const BillAmounts a = fromAmount(typedAmountOrZero(boxes.amount->text()), boxes.gstTicked->isChecked(),
                                         boxes.otherTicked->isChecked(), *r);
        boxes.gst->setText(boxes.gstTicked->isChecked() ? a.gst.format(kAmountPicture) : QStringLiteral("0"));
        boxes.otherTax->setText(boxes.otherTicked->isChecked() ? a.otherTax.format(kAmountPicture)
                                                               : QStringLiteral("0"));
        boxes.total->setText(a.total.plainText());
    });
    QObject::connect(boxes.total, &QLineEdit::textEdited, owner, [boxes, r] {
        const BillAmounts a = fromTotal(typedAmountOrZero(boxes.total->text()), boxes.gstTicked->isChecked(),
                                        boxes.otherTicked->isChecked(), *r);
        boxes.gst->setText(a.gst.format(kAmountPicture));
        boxes.otherTax->setText(a.otherTax.format(kAmountPicture));
        boxes.amount->setText(a.amount.format(kAmountPicture));
    });
    const auto taxTyped = [boxes] {
        const BillAmounts a =
            withTypedTax(typedAmountOrZero(boxes.amount->text()), typedAmountOrZero(boxes.gst->text()),
                         typedAmountOrZero(boxes.otherTax->text()));
        boxes.total->setText(a.total.format(kAmountPicture));
    };
    QObject::connect(boxes.gst, &QLineEdit::textEdited, owner, taxTyped);
    QObject::connect(boxes.otherTax, &QLineEdit::textEdited, owner, taxTyped);
}

void AmountBoxes::add(QLineEdit* box, const QString& field, bool blankWhenNull)
{
    m_entries.append({box, field, blankWhenNull});
    m_boxes.append(box);
}

void AmountBoxes::show(const common::DataControl& data)
{
    for (const Box& e : m_entries) {
        const QVariant stored = data.hasRow() ? data.value(e.field) : QVariant();
        if (!data.hasRow() || (e.blankWhenNull && stored.isNull()))
            e.box->setText(QString());
        else
            e.box->setText(Currency::fromVariant(stored).format(kAmountPicture));
    }
}

void AmountBoxes::remember()
{
    m_shown.clear();
    for (const Box& e : m_entries)
        m_shown.insert(e.box, e.box->text());
}

QLineEdit* AmountBoxes::unreadable() const
{
    for (const Box& e : m_entries) {
        if (!e.box->isReadOnly() && e.box->text() != m_shown.value(e.box) && !readTypedAmount(e.box->text()))
            return e.box;
    }
    return nullptr;
}

bool AmountBoxes::refuseUnreadable() const
{
    QLineEdit* box = unreadable();
    if (!box)
        return false;
    dialogs::message(
        QStringLiteral("\"%1\" is not an amount.\nPlease type a number such as 1,200.50.").arg(box->text()),
        dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    box->setFocus();
    box->selectAll();
    return true;
}

bool AmountBoxes::collect(common::DataControl& data) const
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
        }
    }
    return all;
}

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

} // namespace accounts::entry
