#pragma once

#include "common/EntryRules.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

// Ties a form's controls to the fields of its record navigator, once, so no form lists its control-field pairs
// twice: each move shows the current row in the controls, and before each write the controls that the user (or
// the form) changed since put their values into the navigator. Text boxes, rich-text boxes, combo boxes, labels
// and check boxes can be bound. A date field is shown in the date format and read back in that same format. A
// rich-text box (a QTextEdit that accepts rich text) stores its text as rich text and shows a stored plain text as it
// is. A label bound to a field that names a file (a picture, a sound) shows the file's full path and stores a file of
// the app home by its name relative to it.
namespace common {

class DataControl;
struct FieldConflict;

class FieldBinder : public QObject
{
    Q_OBJECT

public:
    explicit FieldBinder(DataControl& data, QObject* parent = nullptr);
    ~FieldBinder() override;

    // Binds the control to the field; `nullText` is shown for a Null value and, while it stands unchanged, writes
    // nothing. A control bound again takes the new field.
    void bind(QWidget* control, const QString& field, const QString& nullText = {});
    void unbind(const QWidget* control);
    // Makes a bound text box a number or date box whatever its field's type (a date kept as text), known to the
    // user by `caption`. A box bound to a number or date field is one already.
    void setEntry(const QWidget* control, EntryKind kind, const QString& caption = {});
    // The name a refusal gives the box, whatever makes it a number or date box.
    void setCaption(const QWidget* control, const QString& caption);
    // The name the user knows a bound box by, in what the window tells (a refusal, a question, the note of a
    // logout): the caption set, else its label (entryCaption); empty for a control that is not bound.
    [[nodiscard]] QString captionOf(const QWidget* control) const;
    void clear();
    // The pattern dates are shown in (vb::Format; empty: the short date).
    void setDateFormat(const QString& format) { m_dateFormat = format; }

    // The binder a control was last bound by; null for an unbound control.
    [[nodiscard]] static const FieldBinder* of(const QWidget* control);
    [[nodiscard]] QString fieldOf(const QWidget* control) const;
    // The controls of `form` (its own and its children's) bound to a Currency field, by whichever binder: every box
    // whose text the row stores as money.
    [[nodiscard]] static QList<QWidget*> currencyControls(const QWidget& form);
    // The navigator the binder writes through, to read and watch.
    [[nodiscard]] const DataControl& data() const { return m_data; }
    // Number or Date for a bound box that reads its text by that kind's rule; none for any other control.
    [[nodiscard]] std::optional<EntryKind> entryOf(const QWidget* control) const;
    // True when the control holds other than what show() put into it.
    [[nodiscard]] bool changed(const QWidget* control) const;
    [[nodiscard]] QWidget* controlOf(const QString& field) const;
    [[nodiscard]] QStringList fields() const;

    // Shows the navigator's current row in every bound control (empty controls when there is none).
    void show();
    // Puts the value of every control changed since show() into the navigator's edit buffer.
    void collect();
    // Puts back into the control what show() put there, so that the next collect() leaves its field as stored.
    void restore(const QWidget* control);
    // For a navigator that writes what it can: what the last collect() kept out of the row, as the refusal of a
    // number or date box says it ("Please type a number in ..."); the form reports them with its other failures.
    [[nodiscard]] const QStringList& entryRefusals() const { return m_entryRefusals; }
    // The changed number or date boxes whose text collect() would refuse, with the refusal's words, in the order
    // bound; empty when every box can be written. Reads only: a form that must not write half its values asks first.
    [[nodiscard]] QList<std::pair<QWidget*, QString>> refusals() const;
    // Takes what the controls hold now as the row's shown state (after a write).
    void markShown();

    // The text or state of a control as the binder reads it.
    [[nodiscard]] static QVariant controlValue(const QWidget* control);
    static void setControlValue(QWidget* control, const QVariant& value);

private:
    static constexpr char kBinderProperty[] = "zeltoFieldBinder";
    struct Binding
    {
        QPointer<QWidget> control;
        QString field;
        QString nullText;
        QVariant shown; // what show() put into the control
        std::optional<EntryKind> entry{};
        QString caption{};
        bool selectsWhole = false; // a number box, set to select its text when it takes the focus
    };
    // A label that shows a record's picture or sound file: it holds the full path, the row the stored name.
    [[nodiscard]] static bool namesHomeFile(const Binding& b);
    [[nodiscard]] static QString nameOf(const Binding& b);
    // How the bound control shows a field the user is asked about.
    void describe(FieldConflict& c) const;
    // The caption of the window the bound controls are in.
    [[nodiscard]] QString windowCaption() const;
    [[nodiscard]] QVariant displayed(const Binding& b) const;
    // Number or Date for a text box or editable list bound to a field of that type; none for others.
    [[nodiscard]] std::optional<EntryKind> entryKind(const Binding& b) const;
    [[nodiscard]] QString dateFormat() const;
    [[nodiscard]] QVariant stored(const Binding& b, const QVariant& value) const;
    // Why the box's changed text cannot be written as typed; none when it can, or when it is unchanged.
    [[nodiscard]] std::optional<QString> refusalOf(const Binding& b) const;

    DataControl& m_data;
    QPointer<DataControl> m_dataAlive; // the navigator, unless it went first
    QList<Binding> m_bindings;
    QString m_dateFormat;
    QStringList m_entryRefusals;
};

} // namespace common
