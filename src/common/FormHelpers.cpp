#include "common/FormHelpers.h"

#include "common/FieldBinder.h"
#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/TextCut.h"
#include "platform/Twips.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace common {

namespace {

// Whether the layout item holds the widget, itself or inside a layout of its own (a box with a button beside it).
bool itemHolds(QLayoutItem* item, const QWidget& widget)
{
    if (item->widget() == &widget)
        return true;
    if (QLayout* inner = item->layout()) {
        for (int i = 0; i < inner->count(); ++i) {
            if (itemHolds(inner->itemAt(i), widget))
                return true;
        }
    }
    return false;
}

// The first label with a text the item holds, itself or in a layout of its own (a tick with its caption).
const QLabel* labelIn(QLayoutItem* item)
{
    if (const auto* label = qobject_cast<const QLabel*>(item->widget()))
        return label->text().trimmed().isEmpty() ? nullptr : label;
    if (QLayout* inner = item->layout()) {
        for (int i = 0; i < inner->count(); ++i) {
            if (const QLabel* label = labelIn(inner->itemAt(i)))
                return label;
        }
    }
    return nullptr;
}

// The label nearest left of the box on its row of a grid, in the box's layouts or their nested ones.
const QLabel* gridCaption(const QLayout& layout, const QWidget& box)
{
    if (const auto* grid = qobject_cast<const QGridLayout*>(&layout)) {
        for (int i = 0; i < grid->count(); ++i) {
            if (!itemHolds(grid->itemAt(i), box))
                continue;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            for (int left = column - 1; left >= 0; --left) {
                if (QLayoutItem* item = grid->itemAtPosition(row, left)) {
                    if (const QLabel* label = labelIn(item))
                        return label;
                }
            }
            return nullptr;
        }
    }
    for (int i = 0; i < layout.count(); ++i) {
        if (const QLayout* inner = layout.itemAt(i)->layout()) {
            if (const QLabel* label = gridCaption(*inner, box))
                return label;
        }
    }
    return nullptr;
}

} // namespace

QString entryCaption(const QWidget& box, const QString& fallback)
{
    if (!box.accessibleName().trimmed().isEmpty())
        return box.accessibleName().trimmed();
    for (const QLabel* label : box.window()->findChildren<QLabel*>()) {
        if (label->buddy() == &box && !label->text().trimmed().isEmpty())
            return label->text().remove(u'&').trimmed();
    }
    // A window laid out in a grid names its box by the label before it on its row.
    for (const QWidget* holder = box.parentWidget(); holder; holder = holder->parentWidget()) {
        if (const QLayout* layout = holder->layout()) {
            if (const QLabel* label = gridCaption(*layout, box))
                return label->text().remove(u'&').trimmed();
        }
        if (holder->isWindow())
            break;
    }
    return fallback;
}

namespace {

class RoomForMarks final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int ink = QFontMetrics(option.font).boundingRect(QStringLiteral("ÁŠÜÅ")).height();
        size.setHeight(std::max(size.height(), ink + 4));
        return size;
    }
};

} // namespace

void GiveRowsRoomForMarks(QAbstractItemView& view)
{
    view.setItemDelegate(new RoomForMarks(&view));
}

void refuseEntry(QWidget& box, EntryKind kind, const QString& caption, const QString& displayFormat)
{
    QString typed;
    if (const auto* edit = qobject_cast<const QLineEdit*>(&box))
        typed = edit->text();
    else if (const auto* combo = qobject_cast<const QComboBox*>(&box))
        typed = combo->currentText();
    refuseEntry(box, entryRefusal(kind, caption, typed, displayFormat));
}

void refuseEntry(QWidget& box, const QString& message)
{
    dialogs::message(message, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    box.setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(&box))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(&box); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

namespace {

constexpr int kSideMarginTwips = 50;
constexpr int kTopMarginTwips = 400;

// A line edit that belongs to a spin box is no text box of the form.
bool isTextBox(const QWidget* w)
{
    if (qobject_cast<const QPlainTextEdit*>(w))
        return true;
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QAbstractSpinBox*>(line->parentWidget()) &&
               !qobject_cast<const QComboBox*>(line->parentWidget());
    return false;
}

} // namespace

QRect childFormGeometry(const QRect& mainFrameTwips, QSize ownSizeTwips)
{
    QRect child(mainFrameTwips.left() + kSideMarginTwips, mainFrameTwips.top() + kTopMarginTwips,
                mainFrameTwips.width() - 2 * kSideMarginTwips, mainFrameTwips.height() - 2 * kTopMarginTwips);
    if (child.width() <= 0 || child.height() <= 0)
        child.setSize(ownSizeTwips.expandedTo(QSize(0, 0)));
    return child;
}

void PlaceChildForm(QWidget& child, const QWidget& mainWindow)
{
    const double dpi = platform::logicalDpi(mainWindow.screen());
    const QRect mainTwips = platform::pixelsToTwips(mainWindow.frameGeometry(), dpi);
    const QSize ownTwips = platform::pixelsToTwips(child.frameGeometry().size(), dpi);
    const QRect frame = platform::twipsToPixels(childFormGeometry(mainTwips, ownTwips), dpi);
    // The geometry is the outer frame, as the main window's is; the client area is smaller by the frame.
    const QSize frameExtra = child.frameGeometry().size() - child.geometry().size();
    child.move(frame.topLeft());
    child.resize((frame.size() - frameExtra).expandedTo(child.minimumSize()));
    KeepOnScreen(child);
}

void KeepOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frameExtra = window.frameGeometry().size() - window.geometry().size();
    const QSize fitting = (area.size() - frameExtra).boundedTo(window.size()).expandedTo(window.minimumSize());
    if (fitting != window.size())
        window.resize(fitting);
    QRect frame = window.frameGeometry();
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    window.move(frame.topLeft());
}

bool ColourFormControls(QWidget& form, const QString& colourText)
{
    const std::optional<std::int32_t> number = ParseColourNumber(colourText);
    if (!number)
        return false;
    const QColor colour = ColourFromNumber(*number);
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(w) || isTextBox(w))
            paintControl(*w, colour);
    }
    return true;
}

void paintControl(QWidget& control, const QColor& background, const QColor& text)
{
    QPalette palette = control.palette();
    if (background.isValid()) {
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Button, background);
    }
    if (text.isValid()) {
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::ButtonText, text);
    }
    control.setPalette(palette);
}

QColor readableTextColour(const QColor& background)
{
    // Relative luminance by the usual weights; mid-grey and lighter takes black.
    const double luminance = 0.299 * background.redF() + 0.587 * background.greenF() + 0.114 * background.blueF();
    return luminance >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

void setControlColour(QWidget& control, const QString& colourText)
{
    if (const std::optional<std::int32_t> number = ParseColourNumber(colourText))
        paintControl(control, ColourFromNumber(*number));
}

void showComboText(QComboBox& box, const QString& text)
{
    const int index = box.findText(text, Qt::MatchExactly);
    if (index >= 0)
        box.setCurrentIndex(index);
    else if (box.isEditable())
        box.setEditText(text);
}

bool ColourFormControls(QWidget& form)
{
    return ColourFormControls(form, data::appGlobals().DefaultFieldColour);
}

void ClearFormFields(QWidget& form)
{
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->isEditable())
                combo->clearEditText();
            else
                combo->setCurrentIndex(-1);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            plain->clear();
        } else if (isTextBox(w)) {
            static_cast<QLineEdit*>(w)->clear();
        }
    }
}

void UndoTextEdit(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->undo();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->undo();
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->undo();
}

QString fullBoxMessage(const QWidget& bound, int maxLength)
{
    // Named as the user sees the box, by its label: the field behind it is no name the user knows.
    const FieldBinder* binder = FieldBinder::of(&bound);
    const QString caption = binder ? binder->captionOf(&bound) : entryCaption(bound);
    return (caption.isEmpty()
                ? QStringLiteral("This box is too small for the data you tried to add.")
                : QStringLiteral("The box \"%1\" is too small for the data you tried to add.").arg(caption)) +
           QStringLiteral(" It holds at most %1 characters.").arg(maxLength);
}

namespace {

constexpr int kUnlimited = 32767; // Qt's maximum length of a box without a limit

int characters(const QString& text)
{
    return static_cast<int>(platform::characterCount(text));
}

void sayFull(const QWidget& bound, int maxLength)
{
    dialogs::message(fullBoxMessage(bound, maxLength), dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

// Whether the key puts its text into a box, as a character or a pair typed.
bool typesText(const QKeyEvent& key)
{
    const QString text = key.text();
    return !text.isEmpty() && (text.front().isPrint() || text.front().isHighSurrogate()) &&
           !(key.modifiers() & Qt::ControlModifier);
}

// `text` without the halves of pairs a cut left in it; `cursor` moves back by the halves dropped before it.
QString withoutHalves(const QString& text, int& cursor)
{
    const auto paired = [&text](qsizetype i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate())
            return i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        return !c.isLowSurrogate() || (i > 0 && text.at(i - 1).isHighSurrogate());
    };
    QString whole;
    whole.reserve(text.size());
    const int at = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (paired(i))
            whole += text.at(i);
        else if (i < at)
            --cursor;
    }
    return whole;
}

// Holds a box to its field's width in characters (keepWholeCharacters).
class WholeCharacters final : public QObject
{
public:
    explicit WholeCharacters(QLineEdit& box) : QObject(&box), m_box(box), m_last(box.text())
    {
        setObjectName(QString::fromLatin1(kName));
        adopt();
        connect(&box, &QLineEdit::textChanged, this, &WholeCharacters::keepWhole);
        box.installEventFilter(this);
        // An editable list passes its keys straight to its line edit, past the line edit's filters.
        if (auto* list = qobject_cast<QComboBox*>(box.parentWidget()); list && list->lineEdit() == &box)
            list->installEventFilter(this);
    }

    static WholeCharacters* of(const QLineEdit& box)
    {
        return box.findChild<WholeCharacters*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    }

    // A maximum length the program set after this took the box is its new limit.
    int limit() const { return m_box.maxLength() == m_units ? m_limit : m_box.maxLength(); }

    // The characters the box takes in place of its selection.
    qsizetype room() const { return limit() - (characters(m_box.text()) - characters(m_box.selectedText())); }

    // Puts in place of the selection what fits of `text`, cut in whole characters, as the user's edit.
    void insertWhatFits(const QString& text)
    {
        const qsizetype fits = room();
        if (fits > 0)
            m_box.insert(platform::cutToWidth(text, fits));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only what puts text in: every paint and pointer move of the box passes here too.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod)
            return false;
        adopt();
        if (!limited() || m_box.isReadOnly())
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool paste = key->matches(QKeySequence::Paste);
            if (!paste && !typesText(*key))
                return false;
            const QString text = paste ? QGuiApplication::clipboard()->text() : key->text();
            if (characters(text) <= room())
                return false;
            insertWhatFits(text);
            return true;
        }
        if (event->type() == QEvent::InputMethod) {
            auto* input = static_cast<QInputMethodEvent*>(event);
            if (characters(input->commitString()) > room())
                input->setCommitString(platform::cutToWidth(input->commitString(), std::max<qsizetype>(room(), 0)),
                                       input->replacementStart(), input->replacementLength());
        }
        return false;
    }

private:
    static constexpr const char* kName = "zeltoWholeCharacters";

    bool limited() const { return m_limit < kUnlimited && m_box.inputMask().isEmpty(); }

    // Takes the box's maximum length as its limit in characters and gives Qt one in units that no text of that many
    // characters reaches.
    void adopt()
    {
        const int max = m_box.maxLength();
        if (max == m_units || !m_box.inputMask().isEmpty())
            return;
        m_limit = max;
        m_units = std::min(2 * max, kUnlimited);
        if (m_units != max)
            m_box.setMaxLength(m_units);
    }

    // Whatever came past the keys (a drop, the menu's paste, a middle click, the program's text) is cut here.
    void keepWhole(const QString& text)
    {
        if (m_fixing)
            return;
        adopt();
        int cursor = m_box.cursorPosition();
        QString whole = withoutHalves(text, cursor);
        if (limited() && characters(whole) > m_limit) {
            if (m_box.isModified())
                cutInsertion(whole, cursor);
            else {
                whole = platform::cutToWidth(whole, m_limit);
                cursor = std::min(cursor, static_cast<int>(whole.size()));
            }
        }
        if (whole != text) {
            const bool modified = m_box.isModified();
            m_fixing = true;
            m_box.setText(whole);
            m_fixing = false;
            m_box.setModified(modified);
            m_box.setCursorPosition(cursor);
        }
        m_last = m_box.text();
    }

    // The user's insertion, which ends at the cursor, keeps what fits beside the text that was there before.
    void cutInsertion(QString& whole, int& cursor) const
    {
        const qsizetype end = std::clamp<qsizetype>(cursor, 0, whole.size());
        qsizetype suffix = 0;
        const qsizetype suffixMax = std::min(whole.size() - end, m_last.size());
        while (suffix < suffixMax && whole.at(whole.size() - 1 - suffix) == m_last.at(m_last.size() - 1 - suffix))
            ++suffix;
        if (suffix > 0 && whole.at(whole.size() - suffix).isLowSurrogate())
            --suffix;
        qsizetype prefix = 0;
        const qsizetype prefixMax = std::min(whole.size(), m_last.size()) - suffix;
        while (prefix < prefixMax && whole.at(prefix) == m_last.at(prefix))
            ++prefix;
        if (prefix > 0 && prefix < whole.size() && whole.at(prefix).isLowSurrogate())
            --prefix;
        const QString before = whole.left(prefix);
        const QString after = whole.right(suffix);
        const qsizetype room = m_limit - characters(before) - characters(after);
        if (room < 0) {
            whole = platform::cutToWidth(whole, m_limit);
            cursor = std::min(cursor, static_cast<int>(whole.size()));
            return;
        }
        const QString kept = platform::cutToWidth(whole.mid(prefix, whole.size() - prefix - suffix), room);
        whole = before + kept + after;
        cursor = static_cast<int>(prefix + kept.size());
    }

    QLineEdit& m_box;
    QString m_last; // the text before the change being handled
    int m_limit = kUnlimited;
    int m_units = -1; // the maximum length given to Qt
    bool m_fixing = false;
};

// Qt's line edit refuses a key typed into a full box, and cuts a paste, without a sign.
class FullBoxWarning final : public QObject
{
public:
    FullBoxWarning(QLineEdit& box, const QWidget& bound) : QObject(&box), m_box(box), m_bound(bound) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || m_box.isReadOnly())
            return false;
        WholeCharacters* whole = WholeCharacters::of(m_box);
        if (whole == nullptr)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const qsizetype room = whole->room();
        if (key->matches(QKeySequence::Paste)) {
            if (characters(QGuiApplication::clipboard()->text()) <= room)
                return false;
            whole->insertWhatFits(QGuiApplication::clipboard()->text());
            sayFull(m_bound, whole->limit());
            return true;
        }
        if (room <= 0 && typesText(*key))
            sayFull(m_bound, whole->limit());
        return false;
    }

private:
    QLineEdit& m_box;
    const QWidget& m_bound;
};

} // namespace

void keepWholeCharacters(QLineEdit& box)
{
    if (WholeCharacters::of(box) == nullptr)
        new WholeCharacters(box);
}

int characterLimit(const QLineEdit& box)
{
    const WholeCharacters* whole = WholeCharacters::of(box);
    return whole ? whole->limit() : box.maxLength();
}

void sayWhenFull(QLineEdit& box, const QWidget* bound)
{
    static const char* const kMark = "zeltoSaysWhenFull";
    if (box.property(kMark).toBool())
        return;
    box.setProperty(kMark, true);
    keepWholeCharacters(box);
    auto* warning = new FullBoxWarning(box, bound ? *bound : box);
    box.installEventFilter(warning);
    // The line edit of an editable list hands the focus to its list, which passes the keys straight to the line edit,
    // past its filters: the list's keys are watched too.
    if (auto* list = qobject_cast<QComboBox*>(box.parentWidget()); list && list->lineEdit() == &box)
        list->installEventFilter(warning);
}

void sayWhenFullInside(QWidget& window)
{
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (box->maxLength() >= 32767 || box->echoMode() != QLineEdit::Normal)
            continue;
        auto* list = qobject_cast<QComboBox*>(box->parentWidget());
        sayWhenFull(*box, list && list->lineEdit() == box ? static_cast<QWidget*>(list) : box);
    }
}

void LimitPlainText(QPlainTextEdit& box, int maxLength)
{
    QObject::connect(&box, &QPlainTextEdit::textChanged, &box, [&box, maxLength] {
        const QString text = box.toPlainText();
        const qsizetype over = characters(text) - maxLength;
        if (over <= 0)
            return;
        // What was just typed or pasted lies before the cursor: cut it there, or at the end when the text came
        // in otherwise (set by the program). Whole characters go, never half of a pair.
        QTextCursor cursor = box.textCursor();
        const qsizetype end = characters(text.left(cursor.position())) >= over ? cursor.position() : text.size();
        qsizetype start = end;
        for (qsizetype left = over; left > 0 && start > 0; --left) {
            --start;
            if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate())
                --start;
        }
        cursor.setPosition(static_cast<int>(start));
        cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        box.setTextCursor(cursor);
        sayFull(box, maxLength);
    });
}

namespace {

// Qt's line edit selects its text when Tab brings the focus; a click only places the cursor, which in a
// right-aligned "0.00" lies before the amount. The press that brings the focus (given before the press reaches the
// box) selects the text instead, and so does the first press into a box that holds the focus already, untouched (a
// window's first box as it opens).
class WholeSelection final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn: {
            // By the mouse, or by any other way into a box the user has not worked in yet (the focus a window gives
            // its first box as it opens, Tab, the return from a question the click into it raised): the first click
            // selects the amount. Back to a box the user had typed or placed the cursor in when another window or a
            // menu took the focus, a click places the cursor as before.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool back = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
            m_clicked = reason == Qt::MouseFocusReason || !(back && m_workedIn);
            if (!back)
                m_workedIn = false;
            break;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_workedIn = false;
            m_clicked = false;
            break;
        }
        case QEvent::KeyPress:
            m_clicked = false;
            m_workedIn = true;
            break;
        case QEvent::MouseButtonPress: {
            auto* box = static_cast<QLineEdit*>(watched);
            // A press on a box without the focus the press gave it: a question raised as the focus left the box
            // before (a name not in the contact book) took the window's activation before this box's focus-in
            // came, and the focus comes back with the window after this press. It is still the press that
            // brought the focus, unless the box is the one the user was working in when the window lost it.
            const bool focusCutShort = !box->hasFocus() && !m_workedIn;
            if ((std::exchange(m_clicked, false) || focusCutShort) &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                box->selectAll();
                return true;
            }
            m_workedIn = true;
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    bool m_clicked = false;  // the next press selects the amount
    bool m_workedIn = false; // the user typed or placed the cursor since the focus came from elsewhere in the window
};

constexpr const char* kSelectsWholeMark = "zeltoSelectsWhole";

} // namespace

void selectWholeOnFocus(QLineEdit& box)
{
    if (selectsWholeOnFocus(box))
        return;
    box.setProperty(kSelectsWholeMark, true);
    box.installEventFilter(new WholeSelection(&box));
}

QList<QWidget*> inReadingOrder(QList<QWidget*> widgets, const QWidget& frame)
{
    const auto placeOf = [&frame](const QWidget* w) { return QRect(w->mapTo(&frame, QPoint()), w->size()); };
    std::ranges::stable_sort(widgets, {}, [&placeOf](const QWidget* w) { return placeOf(w).top(); });
    for (qsizetype first = 0; first < widgets.size();) {
        const QRect lead = placeOf(widgets.at(first));
        const int lineEnd = lead.top() + lead.height() / 2;
        qsizetype end = first + 1;
        while (end < widgets.size() && placeOf(widgets.at(end)).top() < lineEnd)
            ++end;
        std::stable_sort(
            widgets.begin() + first, widgets.begin() + end,
            [&placeOf](const QWidget* a, const QWidget* b) { return placeOf(a).left() < placeOf(b).left(); });
        first = end;
    }
    return widgets;
}

bool selectsWholeOnFocus(const QLineEdit& box)
{
    return box.property(kSelectsWholeMark).toBool();
}

} // namespace common
