#include "common/FormHelpers.h"

#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "platform/Twips.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace common {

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
}

bool ColourFormControls(QWidget& form, const QString& colourText)
{
    const std::optional<std::int32_t> number = ParseColourNumber(colourText);
    if (!number)
        return false;
    const QColor colour = ColourFromNumber(*number);
    for (QWidget* w : form.findChildren<QWidget*>()) {
        const bool combo = qobject_cast<QComboBox*>(w) != nullptr;
        if (!combo && !isTextBox(w))
            continue;
        QPalette palette = w->palette();
        palette.setColor(QPalette::Base, colour);
        if (combo)
            palette.setColor(QPalette::Button, colour);
        w->setPalette(palette);
    }
    return true;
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

} // namespace common
