/*
 * Adds money, date and warranty handling to the engine's inventory book. Showing a row formats the
 * amounts, runs the warranty rule if the period text differs from the last shown row's, and then
 * formats the dates; a save runs the amounts and the rule again. The boxes' text is the working
 * state: dates are read from it and written to it in the DateDisplay setting, and the transfer and
 * the pickers start from what the boxes hold at that moment.
 */
#include "books/frmInventory.h"

#include "books/CaptionFit.h"
#include "books/InventoryRules.h"
#include "common/DisplayDate.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace books {

namespace {

const QString kPurchased = QStringLiteral("txtDatePurchased");
const QString kDisposed = QStringLiteral("txtDateDisposed");
const QString kExpiry = QStringLiteral("txtWarrantyExpiryDate");
const QString kPeriod = QStringLiteral("txtWarrantyPeriod");
// The boxes that get the money format. Losing focus on one of them reformats all four.
const QStringList kAmounts{QStringLiteral("txtCost"), QStringLiteral("txtGST"), QStringLiteral("txtOtherTax"),
                           QStringLiteral("txtDisposalCost")};

// Empty both for a missing box and for text that can't be read as a date, so callers need one test
// for the two cases.
std::optional<QDate> dateOf(const QLineEdit* box)
{
    if (!box)
        return std::nullopt;
    return common::readDisplayDate(box->text().trimmed(), data::appGlobals().DateDisplay);
}

QString displayed(QDate date)
{
    return common::displayDate(date, data::appGlobals().DateDisplay);
}

} // namespace

frmInventory::frmInventory(QWidget* parent) : RecordBookForm(inventoryBook(), parent)
{
    const auto onClick = [this](const char* name, auto slot) {
        if (auto* b = control<QPushButton>(QLatin1String(name)))
            connect(b, &QPushButton::clicked, this, slot);
    };
    // The insured amount is kept as text, but typed as an amount.
    if (QWidget* insured = control(QStringLiteral("txtInsuredAmt")))
        binder().setEntry(insured, common::EntryKind::Number, QStringLiteral("Amount"));
    onClick("cmdRefresh", [this] { RefreshTree(); });
    onClick("cmdTransfer", [this] { TransferToEvents(); });
    onClick("cmdDatePurchased", [this] { pickDate(QStringLiteral("P")); });
    onClick("cmdDateDisposed", [this] { pickDate(QStringLiteral("D")); });
    onClick("cmdCal", [this] { pickDate(QStringLiteral("Y")); });
    // textEdited fires for typing but not for setText, so filling the box from a row doesn't run
    // the rule here. afterReposition covers that case.
    if (QLineEdit* period = line(kPeriod))
        connect(period, &QLineEdit::textEdited, this, [this] { applyWarrantyRule(); });
    // The filter gives the amount boxes their formatting on leaving and the purchase and disposal
    // boxes their double click.
    for (const QString& name : kAmounts + QStringList{kPurchased, kDisposed}) {
        if (QWidget* w = control(name))
            w->installEventFilter(this);
    }
    if (auto* frame = control<QFrame>(QStringLiteral("fraInsurance"))) {
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
        auto* caption = new QLabel(QStringLiteral(" Insurance Details "), frame);
        caption->setObjectName(QStringLiteral("lblInsuranceCaption"));
        caption->move(6, 2);
    }
    // The engine showed the first row before this window's own steps were in place.
    afterReposition();
}

QLineEdit* frmInventory::line(const QString& name) const
{
    return control<QLineEdit>(name);
}

// With both boxes empty or missing the result is still one blank, not an empty string.
QString frmInventory::pictureInfo() const
{
    const QLineEdit* make = line(QStringLiteral("txtMake"));
    const QLineEdit* model = line(QStringLiteral("txtModel"));
    return (make ? make->text() : QString()) + QLatin1Char(' ') + (model ? model->text() : QString());
}

void frmInventory::afterReposition()
{
    FormatCurrencyValues();
    // Showing a row with another period is a change of the period: the rule runs on the shown row's dates.
    const QLineEdit* period = line(kPeriod);
    const QString shown = period ? period->text() : QString();
    // m_shownPeriod starts empty, so a first row without a period keeps its stored expiry. Moving
    // from a row with "12" to another with "12" skips the rule as well, while moving from "12" to
    // "24" runs it.
    if (shown != m_shownPeriod)
        applyWarrantyRule();
    // Set only here, so the next row is compared with the period as it was last shown, not as it
    // was edited since.
    m_shownPeriod = shown;
    FormatDates();
}

// The rule runs once more so that a purchase date changed after the period was typed still reaches
// the expiry. An expiry typed by hand is replaced whenever the rule gives a date.
void frmInventory::beforeSave()
{
    FormatCurrencyValues();
    applyWarrantyRule();
}

void frmInventory::closeEvent(QCloseEvent* event)
{
    FormatCurrencyValues();
    RecordBookForm::closeEvent(event);
}

void frmInventory::done(int result)
{
    FormatCurrencyValues();
    RecordBookForm::done(result);
}

// Only controls placed on a panel take part in the fitting.
void frmInventory::fitPageCaptions()
{
    books::fitCaptionsOneSize(*this, [](const ControlDef& c) { return !c.panel.isEmpty(); });
}

void frmInventory::FormatCurrencyValues()
{
    const QString& format = data::appGlobals().NumberFormat;
    for (const QString& name : kAmounts) {
        if (QLineEdit* box = line(name)) {
            const QString text = moneyText(box->text(), format);
            // setText clears the selection and the undo history and moves the cursor to the end,
            // so text already in the format is left untouched.
            if (text != box->text())
                box->setText(text);
        }
    }
}

void frmInventory::FormatDates()
{
    for (const QString& name : {kExpiry, kPurchased, kDisposed}) {
        QLineEdit* box = line(name);
        // dateOf gives nothing for a null box, so box can be used in this block without its own
        // check.
        if (const std::optional<QDate> date = dateOf(box)) {
            const QString text = displayed(*date);
            if (text != box->text())
                box->setText(text);
        }
    }
}

void frmInventory::applyWarrantyRule()
{
    const std::optional<QDate> purchased = dateOf(line(kPurchased));
    QLineEdit* expiry = line(kExpiry);
    const QLineEdit* period = line(kPeriod);
    if (!purchased || !expiry || !period)
        return;
    // Written in the display format because TransferToEvents later reads the date back out of this
    // box through dateOf.
    if (const std::optional<QDate> date = warrantyExpiry(*purchased, period->text()))
        expiry->setText(displayed(*date));
}

void frmInventory::TransferToEvents()
{
    QLineEdit* expiryBox = line(kExpiry);
    const std::optional<QDate> expiry = dateOf(expiryBox);
    // Nothing is transferred without a readable expiry. The beep and the focus point the user to
    // the box to fill.
    if (!expiry) {
        QApplication::beep();
        if (expiryBox)
            expiryBox->setFocus();
        return;
    }
    const auto text = [this](const char* name) {
        const QWidget* w = control(QLatin1String(name));
        return w ? common::FieldBinder::controlValue(w).toString() : QString();
    };
    const QString event = warrantyEventText(text("cboItem"), text("txtMake"), text("txtModel"));
    // There are three endings: an error with its description, a text that is too long, and
    // success, which shows no message.
    const auto done = transferWarranty(navigator().databaseName(), *expiry, event);
    if (!done)
        dialogs::message(QStringLiteral("The warranty could not be added to the events:\n") + done.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    else if (*done == TransferOutcome::TextTooLong)
        dialogs::message(transferTooLongMessage(), dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

void frmInventory::pickDate(const QString& code)
{
    // A code other than "P" or "D" falls through to the expiry box.
    const QString name = code == u"P" ? kPurchased : code == u"D" ? kDisposed : kExpiry;
    QLineEdit* box = line(name);
    if (!box)
        return;
    // "Y" opens below the details panel; "P" and "D" have fixed places.
    const QWidget* details = control(QStringLiteral("picDetails"));
    common::ShowDatePicker({code, box->text(), [box](const QString& text) { box->setText(text); },
                            details ? std::optional<int>(common::anchorTopTwips(*details)) : std::nullopt},
                           this);
}

void frmInventory::RefreshTree()
{
    // The tree is filled first, since the current row's node can be selected only once the new
    // nodes exist.
    showTree(1, QStringLiteral("ITEM"));
    selectCurrentNode();
}

bool frmInventory::eventFilter(QObject* watched, QEvent* event)
{
    const QString name = watched->objectName();
    // Formatting doesn't consume the event, so the box still goes through its normal loss of
    // focus.
    if (event->type() == QEvent::FocusOut && kAmounts.contains(name))
        FormatCurrencyValues();
    if (event->type() == QEvent::MouseButtonDblClick && (name == kPurchased || name == kDisposed)) {
        pickDate(name == kPurchased ? QStringLiteral("P") : QStringLiteral("D"));
        // Returning true ends the double click here, so the line edit doesn't select a word as it
        // otherwise would.
        return true;
    }
    return RecordBookForm::eventFilter(watched, event);
}

} // namespace books
