/*
 * Filters the whole application's events and swallows a paste key or a middle-button release bound
 * for a text box while the clipboard it would read offers no format. The constructor puts the
 * filter on the application object, which must exist by then, so the guard sees an event before
 * the receiving widget does.
 */
#include "platform/ui/PasteGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {

namespace {

bool isTextBox(const QObject* object)
{
    return qobject_cast<const QTextEdit*>(object) != nullptr || qobject_cast<const QPlainTextEdit*>(object) != nullptr;
}

} // namespace

bool clipboardHasData(QClipboard::Mode mode)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        return false;
    const QMimeData* data = clipboard->mimeData(mode);
    return data != nullptr && !data->formats().isEmpty();
}

PasteGuard::PasteGuard()
{
    QCoreApplication::instance()->installEventFilter(this);
}

PasteGuard::~PasteGuard()
{
    // The application may be gone before the guard, and then there is no filter to take off.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool PasteGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Ctrl+V and Shift+Insert.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && isTextBox(watched))
            return !clipboardHasData(QClipboard::Clipboard);
        break;
    // Mouse events reach the viewport, a child of the box, so the parent is tested here, while a
    // key press arrives at the box itself.
    case QEvent::MouseButtonRelease:
        // The middle button pastes the desktop's selection, which goes the same way when its owner has quit.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && watched->parent() != nullptr &&
            isTextBox(watched->parent()) && QGuiApplication::clipboard()->supportsSelection())
            return !clipboardHasData(QClipboard::Selection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
