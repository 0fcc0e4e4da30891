/*
 * Keeps a form's controls and the current row of a DataControl in step by answering the
 * navigator's signals. A move or a reread runs show(), which fills the controls and notes in
 * `shown` what each then holds. Before a write, collect() compares the controls with `shown` and
 * puts stored or converted values into the navigator; after it, markShown() makes the present
 * contents the new baseline. displayed() and stored() convert in the two directions, and
 * refusalOf() decides which typed text may not pass. Bindings hold their controls by QPointer, so
 * a destroyed control stays in the list as null.
 */
#include "common/FieldBinder.h"

#include "common/DataControl.h"
#include "common/DisplayDate.h"
#include "common/EntryRules.h"
#include "common/FormHelpers.h"
#include "common/PictureSets.h"
#include "common/SaveConflict.h"
#include "platform/HomeFiles.h"
#include "platform/VbRuntime.h"
#include "platform/rtf/RtfText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace common {

FieldBinder::FieldBinder(DataControl& data, QObject* parent) : QObject(parent), m_data(data), m_dataAlive(&data)
{
    connect(&m_data, &DataControl::repositioned, this, &FieldBinder::show);
    connect(&m_data, &DataControl::aboutToWrite, this, &FieldBinder::collect);
    connect(&m_data, &DataControl::written, this, &FieldBinder::markShown);
    connect(&m_data, &DataControl::rowReread, this, &FieldBinder::show);
    m_data.setConflictDescriber([this](FieldConflict& c) { describe(c); });
    m_data.setWindowCaption([this] { return windowCaption(); });
}

QString FieldBinder::windowCaption() const
{
    // The binder knows no form, so the first control still alive stands for the window; with none
    // left the caption is empty.
    for (const Binding& b : m_bindings)
        if (b.control)
            return b.control->window()->windowTitle();
    return {};
}

// Fills in the name, visibility and texts of a field in conflict from the first living control
// bound to it, matching the field name without regard to case. With no such control, `c` stays as
// it came.
void FieldBinder::describe(FieldConflict& c) const
{
    for (const Binding& b : m_bindings) {
        if (!b.control || b.field.compare(c.field, Qt::CaseInsensitive) != 0)
            continue;
        // Named as the window names the box, as its own messages do, never by the column.
        c.label = nameOf(b);
        // isHidden() is also true for a widget that has not been shown yet, so only one hidden by
        // an explicit call counts as not shown.
        c.shown = !(b.control->testAttribute(Qt::WA_WState_ExplicitShowHide) && b.control->isHidden());
        if (const auto* line = qobject_cast<const QLineEdit*>(b.control.data()))
            c.masked = line->echoMode() != QLineEdit::Normal;
        // Mine as the box holds it (typed "175.50"), theirs as the box would show it, with as many decimals.
        const QVariant typed = controlValue(b.control);
        // The typed text is quoted only while it still converts to the value in conflict;
        // otherwise mineText stays as it came.
        if (typed.typeId() == QMetaType::QString && stored(b, typed) == c.mine)
            c.mineText = typed.toString();
        if (c.theirs.isNull())
            return;
        if (m_data.fieldType(b.field) == dao::DataType::Date) {
            c.theirsText = displayDate(c.theirs.toDateTime().date(), m_dateFormat);
        } else if (dao::isNumberType(m_data.fieldType(b.field))) {
            // In "175.50" the point is at index 3 of 6 characters, so decimals is 2 and a theirs
            // of 180 reads "180.00". Without a point, decimals is 0 and numberText() chooses the
            // form.
            const qsizetype point = c.mineText.lastIndexOf(u'.');
            const int decimals = point < 0 ? 0 : int(c.mineText.size() - point - 1);
            c.theirsText = decimals > 0 ? QString::number(c.theirs.toDouble(), 'f', decimals)
                                        : vb::numberText(c.theirs.toDouble());
        }
        return;
    }
}

void FieldBinder::bind(QWidget* control, const QString& field, const QString& nullText)
{
    // Dropping an earlier binding first keeps one binding per control in this binder. It also
    // drops the entry kind and caption, so setEntry() and setCaption() must come after bind(). The
    // control is not filled here; that waits for the next show().
    unbind(control);
    m_bindings.append({control, field, nullText, {}});
    // The control knows its binder: a check over every window finds how each box is read.
    control->setProperty(kBinderProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

const FieldBinder* FieldBinder::of(const QWidget* control)
{
    // The property holds a plain pointer that does not notice the binder's end, which is why
    // unbind() and the destructor empty it. An unset property gives null.
    return qobject_cast<const FieldBinder*>(control->property(kBinderProperty).value<QObject*>());
}

void FieldBinder::unbind(const QWidget* control)
{
    m_bindings.removeIf([control](const Binding& b) {
        if (b.control != control)
            return false;
        b.control->setProperty(kBinderProperty, QVariant());
        return true;
    });
}

FieldBinder::~FieldBinder()
{
    if (m_dataAlive)
        m_dataAlive->setConflictDescriber({});
    m_dataAlive->setWindowCaption({});
    // A control that outlives its binder names none.
    for (const Binding& b : std::as_const(m_bindings)) {
        if (b.control)
            b.control->setProperty(kBinderProperty, QVariant());
    }
}

void FieldBinder::setEntry(const QWidget* control, EntryKind kind, const QString& caption)
{
    for (Binding& b : m_bindings) {
        if (b.control == control) {
            b.entry = kind;
            b.caption = caption;
        }
    }
}

QString FieldBinder::nameOf(const Binding& b)
{
    return b.caption.isEmpty() ? entryCaption(*b.control, b.field) : b.caption;
}

QString FieldBinder::captionOf(const QWidget* control) const
{
    // The test for a living control keeps a null argument from matching a binding whose widget is
    // gone.
    const auto b =
        std::ranges::find_if(m_bindings, [&](const Binding& x) { return x.control && x.control == control; });
    return b == m_bindings.cend() ? QString() : nameOf(*b);
}

void FieldBinder::setCaption(const QWidget* control, const QString& caption)
{
    for (Binding& b : m_bindings) {
        if (b.control == control)
            b.caption = caption;
    }
}

void FieldBinder::clear()
{
    m_bindings.clear();
}

QString FieldBinder::fieldOf(const QWidget* control) const
{
    for (const Binding& b : m_bindings) {
        if (b.control == control)
            return b.field;
    }
    return {};
}

QList<QWidget*> FieldBinder::currencyControls(const QWidget& form)
{
    QList<QWidget*> found;
    for (QWidget* control : form.findChildren<QWidget*>()) {
        const FieldBinder* binder = of(control);
        if (!binder)
            continue;
        // Each control is looked up through its own binder, since one form may use several.
        // clear() leaves the property on the controls, so a binder found here may hold no binding
        // for this one; the empty field name then passes it over.
        const QString field = binder->fieldOf(control);
        if (!field.isEmpty() && binder->m_data.fieldType(field) == dao::DataType::Currency)
            found << control;
    }
    return found;
}

bool FieldBinder::changed(const QWidget* control) const
{
    for (const Binding& b : m_bindings) {
        if (b.control == control)
            return controlValue(b.control) != b.shown;
    }
    return false;
}

QWidget* FieldBinder::controlOf(const QString& field) const
{
    // The first binding in bind order wins when several controls show the same field.
    for (const Binding& b : m_bindings) {
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.control;
    }
    return nullptr;
}

QStringList FieldBinder::fields() const
{
    QStringList out;
    for (const Binding& b : m_bindings)
        out << b.field;
    return out;
}

// The type of the result steers the conversion: a check box gives a bool, which stored() hands on
// as it is, while the text controls, lists and labels give a string, which stored() converts by
// field. Another kind of widget gives an invalid value.
QVariant FieldBinder::controlValue(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(control))
        return box->isChecked();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(control))
        return edit->toPlainText();
    if (const auto* edit = qobject_cast<const QTextEdit*>(control)) {
        // A rich-text box keeps its looks as rich text; an emptied one stores nothing.
        if (!edit->acceptRichText())
            return edit->toPlainText();
        return edit->document()->isEmpty() ? QString() : QString::fromLatin1(rtf::writeRtf(*edit->document()));
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return {};
}

void FieldBinder::setControlValue(QWidget* control, const QVariant& value)
{
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(value.toBool());
        return;
    }
    const QString text = value.toString();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        // setText() leaves the cursor at the end; moving it to the start shows the beginning of a
        // text longer than the box.
        edit->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        // setPlainText() resets the cursor and the undo history, so an equal text is left alone.
        if (plain->toPlainText() != text)
            plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        if (rich->acceptRichText())
            rtf::setRichOrPlainText(*rich->document(), text);
        else if (rich->toPlainText() != text)
            rich->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable()) {
            // A text not in the list gives index -1, which empties the edit field. setEditText()
            // must therefore come second, so that such a text, or one whose case differs from the
            // list's entry, shows as stored.
            combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
            combo->setEditText(text);
        } else {
            // A fixed list cannot show a text it lacks and turns empty at index -1. show() then
            // notes the empty text in `shown`, so collect() keeps the stored value unless the user
            // picks an entry.
            combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
        }
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    }
}

bool FieldBinder::namesHomeFile(const Binding& b)
{
    return qobject_cast<const QLabel*>(b.control.data()) && isHomeFileField(b.field);
}

QVariant FieldBinder::displayed(const Binding& b) const
{
    const QVariant value = m_data.value(b.field);
    if (qobject_cast<QCheckBox*>(b.control.data()))
        return value.isNull() ? false : value.toBool();
    if (value.isNull())
        return b.nullText;
    if (namesHomeFile(b))
        return platform::homeFilePath(value.toString());
    // Only the date part is shown. A time stored with it survives as long as the box is unchanged,
    // because collect() then does not read the text.
    if (m_data.fieldType(b.field) == dao::DataType::Date)
        return displayDate(value.toDateTime().date(), m_dateFormat);
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return vb::numberText(value.toDouble());
    return value.toString();
}

// Turns what a control holds into what the row takes, the reverse of displayed(). An empty number
// or date box gives a null QVariant, not 0 or an empty text.
QVariant FieldBinder::stored(const Binding& b, const QVariant& value) const
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (namesHomeFile(b))
        return platform::storedHomeFile(text);
    // A number box stores the number it shows ("1,299.00" is 1299), never the leading digits of its text.
    if (dao::isNumberType(m_data.fieldType(b.field)) && entryKind(b) == EntryKind::Number) {
        if (text.trimmed().isEmpty())
            return {};
        const std::optional<double> number = readNumberEntry(text);
        // Text that cannot be read as a number is handed back as typed, not turned into 0.
        return number ? QVariant(*number) : value;
    }
    if (m_data.fieldType(b.field) != dao::DataType::Date)
        return value;
    if (text.trimmed().isEmpty())
        return {};
    if (const auto date = readDisplayDate(text, m_dateFormat))
        return vb::makeDate(*date);
    return text; // no date: the write is refused, never read in another order
}

void FieldBinder::show()
{
    for (Binding& b : m_bindings) {
        if (!b.control)
            continue;
        // Without a row the controls are emptied, so nothing of the previous record stays in view;
        // a check box turns the empty string into unchecked.
        const QVariant value = m_data.hasRow() ? displayed(b) : QVariant(QString());
        setControlValue(b.control, qobject_cast<QCheckBox*>(b.control.data()) ? QVariant(value.toBool()) : value);
        // Read back from the control, not taken from `value`, because the control may hold it
        // differently: a fixed list may turn empty, and a rich-text box gives RTF even for a
        // stored plain text. Compared with `value`, such a control would look changed at once.
        b.shown = controlValue(b.control);
        // Known once the navigator has its fields: typing into a number box replaces what it shows.
        if (auto* line = qobject_cast<QLineEdit*>(b.control.data());
            line && !b.selectsWhole && entryKind(b) == EntryKind::Number) {
            selectWholeOnFocus(*line);
            b.selectsWhole = true;
        }
    }
}

std::optional<EntryKind> FieldBinder::entryOf(const QWidget* control) const
{
    for (const Binding& b : m_bindings) {
        if (b.control == control)
            return entryKind(b);
    }
    return std::nullopt;
}

std::optional<EntryKind> FieldBinder::entryKind(const Binding& b) const
{
    // Only controls that take typed text have a kind. A fixed list, a label or a check box gives
    // none whatever its field's type, so refusalOf() lets it pass.
    const auto* combo = qobject_cast<const QComboBox*>(b.control.data());
    if (!qobject_cast<const QLineEdit*>(b.control.data()) && !(combo && combo->isEditable()))
        return std::nullopt;
    // A kind given by setEntry() goes before the field's type.
    if (b.entry)
        return b.entry;
    const dao::DataType type = m_data.fieldType(b.field);
    if (type == dao::DataType::Date)
        return EntryKind::Date;
    if (dao::isNumberType(type))
        return EntryKind::Number;
    return std::nullopt;
}

QString FieldBinder::dateFormat() const
{
    // The binder's own pattern comes first, then the program's DateDisplay, and ShortDateFormat
    // when that is empty too.
    if (!m_dateFormat.isEmpty())
        return m_dateFormat;
    const data::AppGlobals& g = data::appGlobals();
    return g.DateDisplay.isEmpty() ? g.ShortDateFormat : g.DateDisplay;
}

void FieldBinder::restore(const QWidget* control)
{
    for (const Binding& b : m_bindings) {
        if (b.control && b.control == control)
            setControlValue(b.control, b.shown);
    }
}

std::optional<QString> FieldBinder::refusalOf(const Binding& b) const
{
    const QVariant now = controlValue(b.control);
    // An unchanged box gets no kind and is not judged, so a stored value that breaks the rule does
    // not block a write of other fields.
    const std::optional<EntryKind> kind = now == b.shown ? std::nullopt : entryKind(b);
    if (!kind)
        return std::nullopt;
    const QString caption = nameOf(b);
    // A box that has its kind from its field is checked with m_dateFormat, the pattern stored()
    // reads a date with. The refusal gets the resolved pattern, since m_dateFormat may be empty.
    if (!entryTaken(*kind, now.toString(), b.entry ? dateFormat() : m_dateFormat))
        return entryRefusal(*kind, caption, now.toString(), dateFormat());
    if (*kind == EntryKind::Number)
        return numberKeptRefusal(now.toString(), m_data.fieldType(b.field), caption);
    return std::nullopt;
}

QList<std::pair<QWidget*, QString>> FieldBinder::refusals() const
{
    QList<std::pair<QWidget*, QString>> found;
    if (!m_data.hasRow())
        return found;
    for (const Binding& b : m_bindings) {
        if (!b.control)
            continue;
        if (std::optional<QString> why = refusalOf(b))
            found.append({b.control.data(), *why});
    }
    return found;
}

// Goes through the bindings once, in bind order, and sets a value for the field of each living
// control: the stored one if the box is unchanged or refused, else the converted one. Without a
// row it does nothing.
void FieldBinder::collect()
{
    if (!m_data.hasRow())
        return;
    const Binding* refused = nullptr;
    QString refusedWhy;
    QList<KeptValue> typed;
    m_entryRefusals.clear();
    for (Binding& b : m_bindings) {
        if (!b.control)
            continue;
        const QVariant now = controlValue(b.control);
        // A number or date box keeps what it cannot take out of the row, and the write waits for a mend; a form that
        // writes what it can writes the rest and reports the refusals with its own. So does a number its field would
        // keep as another (12.5 in a whole-number field).
        if (const std::optional<QString> why = refusalOf(b)) {
            // Replaces whatever the navigator holds for the field, so a value set earlier is not
            // written in place of the refused text.
            m_data.setValue(b.field, m_data.storedValue(b.field));
            const auto* line = qobject_cast<const QLineEdit*>(b.control.data());
            const KeptValue kept{nameOf(b), now, line && line->echoMode() != QLineEdit::Normal};
            // A form that writes what it can notes the reason and goes on. For other forms the
            // typed values gather in `typed`, and the write is refused after the loop, when all
            // refused boxes are known.
            if (m_data.writesWhatItCan()) {
                m_entryRefusals << *why;
                m_data.keepTypedAtStop(kept);
                continue;
            }
            typed << kept;
            // Only the first refused box is put to the user, though the typed text of each is
            // kept.
            if (!refused) {
                refused = &b;
                refusedWhy = *why;
            }
            continue;
        }
        // An unchanged box must not go through its text: a date stored with the time 14:30 shows
        // as the date alone and would come back without the time, and a Null shown as nullText
        // would come back as that text.
        m_data.setValue(b.field, now == b.shown ? m_data.storedValue(b.field) : stored(b, now));
    }
    // A form that collects twice before one write tells the user once.
    if (refused) {
        // Asked before refuseWrite(), so that the answer tells of an earlier refusal and not of
        // this one.
        const bool told = m_data.entryRefused();
        m_data.refuseWrite(typed);
        if (!told)
            refuseEntry(*refused->control, refusedWhy);
    }
}

void FieldBinder::markShown()
{
    // Without a new baseline the text just written would still differ from `shown`, and changed()
    // and the next collect() would take it for a new entry.
    for (Binding& b : m_bindings) {
        if (b.control)
            b.shown = controlValue(b.control);
    }
}

} // namespace common
