#include "accounts/EntryFormParts.h"

#include "accounts/basCreateAccountsDB.h"
#include "accounts/frmNewContact.h"
#include "common/DataControl.h"
#include "common/DisplayDate.h"
#include "common/RecordForms.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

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
    const QString name = box->currentText();
    CheckForContact(name, parent);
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

void reportFailure(const QString& what, const dao::Error& error)
{
    dialogs::message(what + QStringLiteral("\n") + error.description,
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

BillAmounts TaxBoxes::shown() const
{
    return {Val(amount->text()), Val(gst->text()), Val(otherTax->text()), Val(total->text())};
}

void wireTaxBoxes(QObject* owner, const TaxBoxes& boxes, const TaxRates& rates)
{
    const TaxRates* const r = &rates;
    QObject::connect(boxes.amount, &QLineEdit::textEdited, owner, [boxes, r] {
        const BillAmounts a =
            fromAmount(Val(boxes.amount->text()), boxes.gstTicked->isChecked(), boxes.otherTicked->isChecked(), *r);
        boxes.gst->setText(boxes.gstTicked->isChecked() ? a.gst.format(kAmountPicture) : QStringLiteral("0"));
        boxes.otherTax->setText(boxes.otherTicked->isChecked() ? a.otherTax.format(kAmountPicture)
                                                               : QStringLiteral("0"));
        boxes.total->setText(a.total.plainText());
    });
    QObject::connect(boxes.total, &QLineEdit::textEdited, owner, [boxes, r] {
        const BillAmounts a = fromTotal(ParseAmount(boxes.total->text()), boxes.gstTicked->isChecked(),
                                        boxes.otherTicked->isChecked(), *r);
        boxes.gst->setText(a.gst.format(kAmountPicture));
        boxes.otherTax->setText(a.otherTax.format(kAmountPicture));
        boxes.amount->setText(a.amount.format(kAmountPicture));
    });
    const auto taxTyped = [boxes] {
        const BillAmounts a = withTypedTax(Val(boxes.amount->text()), ParseAmount(boxes.gst->text()),
                                           ParseAmount(boxes.otherTax->text()));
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

void AmountBoxes::collect(common::DataControl& data) const
{
    if (!data.hasRow())
        return;
    for (const Box& e : m_entries) {
        const QString text = e.box->text();
        if (text == m_shown.value(e.box))
            continue;
        if (e.blankWhenNull && text.trimmed().isEmpty())
            data.setValue(e.field, QVariant());
        else
            data.setValue(e.field, Val(text).toDouble());
    }
}

void AmountBoxes::format()
{
    for (const Box& e : m_entries) {
        const QString text = e.box->text();
        if (e.blankWhenNull && (text.trimmed().isEmpty() || !parseWholeAmount(text, 4)))
            continue;
        e.box->setText(Val(text).format(kAmountPicture));
    }
}

} // namespace accounts::entry
