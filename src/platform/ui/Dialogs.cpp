/*
 * Builds and runs the program's modal boxes: messages, text input, checkable lists, and choosers
 * for files, folders, colours and fonts. The make functions assemble a dialog from a request
 * without showing it, and answerOf and listAnswerOf translate a closed dialog back into an answer;
 * the WidgetPrompter methods join the two around exec(). buttonsOf supplies the buttons for
 * building as well as for reading back, so the default position and the answers refer to the same
 * set. A message or list closed without a button press falls back to safeAnswer.
 */
#include "platform/ui/Dialogs.h"

#include "platform/AppHome.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <array>
#include <optional>
#include <span>

namespace dialogs {

namespace {

// Ties Qt's button to the answer it stands for, so one table serves both for building a box and
// for reading its result.
struct ButtonAnswer
{
    QMessageBox::StandardButton button;
    Answer answer;
};

constexpr ButtonAnswer kOK{QMessageBox::Ok, Answer::OK};
constexpr ButtonAnswer kCancel{QMessageBox::Cancel, Answer::Cancel};
constexpr ButtonAnswer kAbort{QMessageBox::Abort, Answer::Abort};
constexpr ButtonAnswer kRetry{QMessageBox::Retry, Answer::Retry};
constexpr ButtonAnswer kIgnore{QMessageBox::Ignore, Answer::Ignore};
constexpr ButtonAnswer kYes{QMessageBox::Yes, Answer::Yes};
constexpr ButtonAnswer kNo{QMessageBox::No, Answer::No};

// Left to right as the classic boxes show them; the default button counts in this order.
std::span<const ButtonAnswer> buttonsOf(Buttons buttons)
{
    // Static because the returned span only points at the array; a local one would be gone when
    // the caller looks at it.
    static constexpr std::array ok{kOK};
    static constexpr std::array okCancel{kOK, kCancel};
    static constexpr std::array abortRetryIgnore{kAbort, kRetry, kIgnore};
    static constexpr std::array yesNoCancel{kYes, kNo, kCancel};
    static constexpr std::array yesNo{kYes, kNo};
    static constexpr std::array retryCancel{kRetry, kCancel};
    switch (buttons) {
    case Buttons::OK:
        return ok;
    case Buttons::OKCancel:
        return okCancel;
    case Buttons::AbortRetryIgnore:
        return abortRetryIgnore;
    case Buttons::YesNoCancel:
        return yesNoCancel;
    case Buttons::YesNo:
        return yesNo;
    case Buttons::RetryCancel:
        return retryCancel;
    }
    // Reached only by a value outside the enumeration, which then gets a single OK button.
    return ok;
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A zero-based position in the order of buttonsOf. It may lie beyond a short set, so callers check
// it against the number of buttons.
int defaultIndex(DefaultButton button)
{
    switch (button) {
    case DefaultButton::Second:
        return 1;
    case DefaultButton::Third:
        return 2;
    case DefaultButton::First:
        break;
    }
    return 0;
}

// Texts built for the classic boxes break lines with CR LF; a lone CR would show as a glyph here.
QString withPlainLineBreaks(QString text)
{
    // The pairs must go first: replacing lone CRs before them would turn each CR LF into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// "*.*" matches names without a dot on Windows; here only "*" does.
QString qtPatterns(const QString& classicPatterns)
{
    // " *.txt; *.*;" becomes "*.txt *": parts are trimmed, empty ones dropped, and the semicolons
    // replaced by the spaces Qt expects.
    QStringList patterns;
    for (const QString& part : classicPatterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty())
            continue;
        patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    // A filter without patterns would match nothing, so it accepts everything instead.
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    // Needed after the translation, since "*;*.*" would otherwise give "*" twice.
    patterns.removeDuplicates();
    return patterns.join(QLatin1Char(' '));
}

// Null when no window of the program is active; the dialogs then open without a parent.
QWidget* ownerWindow()
{
    return QApplication::activeWindow();
}

// Where a chooser starts: the preset name inside the start folder; without a folder, the user's documents
// folder (never the program's working folder).
QString startPath(const FileRequest& request)
{
    // A full path already names its folder and therefore wins over the request's folder.
    if (QDir::isAbsolutePath(request.fileName))
        return request.fileName;
    const QString folder = request.folder.isEmpty() ? platform::documentsFolder() : request.folder;
    if (request.fileName.isEmpty())
        return folder;
    return QDir(folder).filePath(request.fileName);
}

// Qt's dialogs size themselves from their layouts alone, so the room for the title goes into the layout.
void fitTitle(QDialog& dialog)
{
    QLayout* const layout = dialog.layout();
    if (!layout)
        return;
    // An invisible item as wide as the title and without height, which forces the dialog's minimum
    // width. The layout takes ownership of it. The window title must be set before this, as the
    // width is measured from it.
    auto* const room = new QSpacerItem(titleWidth(dialog), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // In a grid the item goes into a new last row across all columns, so that no single column is
    // widened by it.
    if (auto* const grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(room, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(room);
}

} // namespace

int titleWidth(const QWidget& window)
{
    constexpr int kTitleBarControls = 140;
    QFont font = window.font();
    // Measured in bold, so that the estimate errs on the wide side.
    font.setBold(true);
    // The title bar shows "title — program" as Qt hands it over, unless the title is the program's name.
    QString shown = window.windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && shown != program)
        shown += QStringLiteral(" \u2014 ") + program;
    return QFontMetrics(font).horizontalAdvance(shown) + kTitleBarControls;
}

// "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*)". A blank filter stays empty,
// which leaves the chooser unfiltered.
QString qtFileFilter(const QString& classicFilter)
{
    if (classicFilter.trimmed().isEmpty())
        return {};
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList entries;
    // The parts come in pairs, description then patterns. A description without a partner gets
    // "*", so "Text" alone gives "Text (*)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString patterns = qtPatterns(i + 1 < parts.size() ? parts.at(i + 1) : QString());
        if (description.isEmpty() && patterns == QLatin1String("*") && i + 1 >= parts.size())
            continue; // a trailing "|"
        // Both values go in through one arg() call, so a "%2" inside a description is not taken
        // for a placeholder. An empty description is replaced by the patterns themselves.
        entries << QStringLiteral("%1 (%2)").arg(description.isEmpty() ? patterns : description, patterns);
    }
    return entries.join(QLatin1String(";;"));
}

std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(resolveTitle(request.title));
    // By default Qt guesses the format, and a message quoting something that looks like markup
    // would be rendered as such.
    box->setTextFormat(Qt::PlainText);
    box->setText(withPlainLineBreaks(request.text));
    box->setIcon(qtIcon(request.style.icon()));

    const auto buttons = buttonsOf(request.style.buttons());
    for (const ButtonAnswer& b : buttons)
        box->addButton(b.button);

    const int wanted = defaultIndex(request.style.defaultButton());
    // A position the set does not have falls back to the first button: Third with Yes and No gives
    // 2, which is not below 2, so Yes becomes the default.
    const int index = wanted < static_cast<int>(buttons.size()) ? wanted : 0;
    box->setDefaultButton(buttons[static_cast<std::size_t>(index)].button);

    // Escape and the window's close button then count as pressing the button of this answer, the
    // same one answerOf falls back to.
    const Answer safe = safeAnswer(request.style.buttons());
    for (const ButtonAnswer& b : buttons) {
        if (b.answer == safe)
            box->setEscapeButton(box->button(b.button));
    }
    fitTitle(*box);
    return box;
}

// Must be given the same button set the box was built with. Without a clicked button, or with one
// that is not in the set, the result is safeAnswer.
Answer answerOf(const QMessageBox& box, Buttons buttons)
{
    QAbstractButton* const clicked = box.clickedButton();
    if (clicked) {
        const QMessageBox::StandardButton standard = box.standardButton(clicked);
        for (const ButtonAnswer& b : buttonsOf(buttons)) {
            if (b.button == standard)
                return b.answer;
        }
    }
    return safeAnswer(buttons);
}

std::unique_ptr<QInputDialog> makeInputDialog(const InputRequest& request, QWidget* parent)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(resolveTitle(request.title));
    dialog->setInputMode(QInputDialog::TextInput);
    // Set before the labels are looked up below, so that the prompt's label exists by then.
    dialog->setLabelText(withPlainLineBreaks(request.prompt));
    // The prompt may quote user data; never let it be read as markup.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog->setTextValue(request.defaultText);
    dialog->setOkButtonText(dialog->okButtonText()); // lays the dialog out, so that the title's room can join it
    fitTitle(*dialog);
    return dialog;
}

// Leaves two things behind for listAnswerOf: the list under the object name "items", and an
// "answer" property on the dialog once a button is pressed. The widgets end up owned by the dialog
// through its layouts.
std::unique_ptr<QDialog> makeListDialog(const ListRequest& request, QWidget* parent)
{
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(resolveTitle(request.title));
    auto* layout = new QVBoxLayout(dialog.get());
    auto* top = new QHBoxLayout;
    if (const QMessageBox::Icon icon = qtIcon(request.style.icon()); icon != QMessageBox::NoIcon) {
        auto* picture = new QLabel;
        const QStyle::StandardPixmap kind = icon == QMessageBox::Critical   ? QStyle::SP_MessageBoxCritical
                                            : icon == QMessageBox::Question ? QStyle::SP_MessageBoxQuestion
                                            : icon == QMessageBox::Warning  ? QStyle::SP_MessageBoxWarning
                                                                            : QStyle::SP_MessageBoxInformation;
        // The style decides the icon size, so the picture matches those of the message boxes.
        const int side = dialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, dialog.get());
        picture->setPixmap(dialog->style()->standardIcon(kind, nullptr, dialog.get()).pixmap(side, side));
        picture->setAlignment(Qt::AlignTop);
        top->addWidget(picture);
    }
    auto* text = new QLabel(withPlainLineBreaks(request.text));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // Lets the user select and copy the text.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(text, 1);
    layout->addLayout(top);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("items"));
    // Lets the view measure one row for all of them, which matters for long lists.
    list->setUniformItemSizes(true);
    for (const ListItem& item : request.items) {
        // Creating the item with the list as its parent appends it, so row i stays
        // request.items[i]; listAnswerOf depends on that, and the list must not be sorted.
        auto* line = new QListWidgetItem(item.text, list);
        // Setting a check state is what makes a box appear, so it is left unset for the other
        // lines.
        if (item.checkable) {
            line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
            line->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    layout->addWidget(list, 1);
    if (!request.after.isEmpty()) {
        auto* after = new QLabel(withPlainLineBreaks(request.after));
        after->setTextFormat(Qt::PlainText);
        after->setWordWrap(true);
        layout->addWidget(after);
    }
    auto* buttons = new QDialogButtonBox;
    const auto order = buttonsOf(request.style.buttons());
    const int wanted = defaultIndex(request.style.defaultButton());
    // As in the message box, a position beyond the set falls back to the first button.
    const int index = wanted < static_cast<int>(order.size()) ? wanted : 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // QDialogButtonBox has its own button type, so the values are translated one by one;
        // Ignore is the only one of the seven left for the last branch.
        QPushButton* button = buttons->addButton(order[i].button == QMessageBox::Yes      ? QDialogButtonBox::Yes
                                                 : order[i].button == QMessageBox::No     ? QDialogButtonBox::No
                                                 : order[i].button == QMessageBox::Cancel ? QDialogButtonBox::Cancel
                                                 : order[i].button == QMessageBox::Ok     ? QDialogButtonBox::Ok
                                                 : order[i].button == QMessageBox::Abort  ? QDialogButtonBox::Abort
                                                 : order[i].button == QMessageBox::Retry  ? QDialogButtonBox::Retry
                                                                                          : QDialogButtonBox::Ignore);
        button->setProperty("answer", static_cast<int>(order[i].answer));
        button->setDefault(static_cast<int>(i) == index);
        // Push buttons in a dialog are auto-default, and one that gets the focus would take over
        // Return. Switching this off for the others keeps Return on the chosen default.
        button->setAutoDefault(static_cast<int>(i) == index);
        // Each button accepts the dialog, even No and Cancel. Accepted therefore means that a
        // button was pressed, and the property says which one. The answer is captured by value, as
        // the loop moves on before any click.
        QObject::connect(button, &QPushButton::clicked, dialog.get(), [d = dialog.get(), answer = order[i].answer] {
            d->setProperty("answer", static_cast<int>(answer));
            d->accept();
        });
    }
    layout->addWidget(buttons);
    // Wide enough to read a record's name; never taller than the screen, the list taking what is left.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The fixed size stands in when no screen is known.
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // At least 560 pixels, or the widest line plus 60, but at most nine tenths of the screen. On a
    // screen 1920 wide, a line of 700 gives 760, and the limit is 1728.
    const int width = std::min(room.width() * 9 / 10, std::max(560, list->sizeHintForColumn(0) + 60));
    const int lines = std::min<qsizetype>(request.items.size(), 12);
    // Adds room for up to 12 rows: a hint of 300 with 20 items of 18 pixels asks for 300 + 216 =
    // 516. An empty list reports a row height of -1, which the lower bound of 1 keeps out of the
    // sum.
    const int wantedHeight = dialog->sizeHint().height() + int(lines) * std::max(1, list->sizeHintForRow(0));
    dialog->resize(width, std::min(room.height() * 4 / 5, wantedHeight));
    dialog->setMaximumHeight(room.height());
    fitTitle(*dialog);
    return dialog;
}

ListAnswer listAnswerOf(const QDialog& dialog, const ListRequest& request)
{
    // Starts from safeAnswer, which remains when the dialog was closed by Escape or by its window
    // button.
    ListAnswer answer{safeAnswer(request.style.buttons()), {}};
    if (const QVariant given = dialog.property("answer"); given.isValid() && dialog.result() == QDialog::Accepted)
        answer.answer = static_cast<Answer>(given.toInt());
    const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("items"));
    // One entry per requested item in the same order, false for those that cannot be checked, so
    // the caller can match them by index. The request must be the one the dialog was made from.
    for (int i = 0; i < request.items.size(); ++i) {
        const QListWidgetItem* line = list ? list->item(i) : nullptr;
        answer.checked << (request.items[i].checkable && line && line->checkState() == Qt::Checked);
    }
    return answer;
}

ListAnswer WidgetPrompter::list(const ListRequest& request)
{
    const auto dialog = makeListDialog(request, ownerWindow());
    dialog->exec();
    return listAnswerOf(*dialog, request);
}

namespace {

// Keys that reach a question that came up by itself before it could be read were typed for another box (a search the
// user was typing as it came up): they do not answer it, nor does the rest of that typing (a Return ending the
// search): the box takes keys only once it has been shown, and no key has come, for the time it takes to read it.
class TypedAheadGuard final : public QObject
{
public:
    // About the time it takes to see that a box has come up at all.
    static constexpr qint64 kReadingMs = 600;

    // Installed on the application, so it sees a key before any widget does, including the box's
    // buttons.
    explicit TypedAheadGuard(QWidget& box) : m_box(box) { qApp->installEventFilter(this); }
    ~TypedAheadGuard() override { qApp->removeEventFilter(this); }
    TypedAheadGuard(const TypedAheadGuard&) = delete;
    TypedAheadGuard& operator=(const TypedAheadGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // The clock starts at the first Show only; until then m_shown is invalid and keys for the
        // box are held back regardless of time.
        if (watched == &m_box && type == QEvent::Show && !m_shown.isValid())
            m_shown.start();
        // ShortcutOverride is sent ahead of the key press, so it is held back along with it. Mouse
        // events pass, so a click answers at once.
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        if (m_shown.isValid() && m_shown.elapsed() >= kReadingMs)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys going to the box or a widget inside it are swallowed; those for other windows
        // pass untouched.
        const bool ignored = widget && (widget == &m_box || m_box.isAncestorOf(widget));
        // Only presses restart the wait, not releases. A press 400 ms after the box appeared is
        // dropped and holds the keys back until 1000 ms.
        if (ignored && m_shown.isValid() && type == QEvent::KeyPress)
            m_shown.restart(); // still typing for the other box
        return ignored;
    }

private:
    // A plain reference, so the box must outlive the guard.
    QWidget& m_box;
    QElapsedTimer m_shown;
};

} // namespace

Answer WidgetPrompter::message(const MessageRequest& request)
{
    const auto box = makeMessageBox(request, ownerWindow());
    // Declared after the box and therefore destroyed before it, as the guard refers to the box.
    std::optional<TypedAheadGuard> guard;
    // Installed before exec() so that the guard sees the box's Show event, which starts its clock.
    // Questions the user asked for take keys immediately.
    if (request.unbidden)
        guard.emplace(*box);
    box->exec();
    return answerOf(*box, request.style.buttons());
}

InputAnswer WidgetPrompter::input(const InputRequest& request)
{
    const auto dialog = makeInputDialog(request, ownerWindow());
    // The flag tells a cancelled box from an empty text confirmed with OK, which comes back as an
    // empty string and false.
    if (dialog->exec() != QDialog::Accepted)
        return {QString(), true};
    return {dialog->textValue(), false};
}

// The result is empty when the user cancels, and callers have to check for that.
QString WidgetPrompter::openFile(const FileRequest& request)
{
    return QFileDialog::getOpenFileName(ownerWindow(), request.title, startPath(request), qtFileFilter(request.filter));
}

// Cancelling gives an empty path here too. Qt's dialog itself asks before an existing file is
// chosen.
QString WidgetPrompter::saveFile(const FileRequest& request)
{
    return QFileDialog::getSaveFileName(ownerWindow(), request.title, startPath(request), qtFileFilter(request.filter));
}

// The folder is handed over as it is, without the documents folder that startPath falls back to.
// Cancelling gives an empty path.
QString WidgetPrompter::chooseFolder(const FolderRequest& request)
{
    return QFileDialog::getExistingDirectory(ownerWindow(), request.title, request.folder);
}

QColor WidgetPrompter::chooseColour(const ColourRequest& request)
{
    // A request without a valid colour starts at white. Cancelling returns an invalid colour, so
    // callers test isValid() before using it.
    const QColor initial = request.initial.isValid() ? request.initial : QColor(Qt::white);
    return QColorDialog::getColor(initial, ownerWindow(), request.title);
}

std::optional<QFont> WidgetPrompter::chooseFont(const FontRequest& request)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, request.initial, ownerWindow(), request.title);
    // On cancel Qt hands back the initial font, so only the flag tells a refusal from choosing the
    // same font again.
    if (!ok)
        return std::nullopt;
    return font;
}

} // namespace dialogs
