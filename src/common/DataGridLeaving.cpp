#include "common/DataGrid.h"
#include "platform/TerminateWatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

// Leaving a cell whose typed text the cell refused: however the user goes (Enter, Tab, a click on another cell or
// control, an arrow key, a row selector, a move by the window), the text stays in the cell, said, and the focus goes
// back to it.
namespace common {

namespace {

QLineEdit* editorLine(QWidget* editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

// Watches the program's input while a cell is typed into. A click elsewhere in the grid's window, on a control that
// takes no focus too (a panel, a tool button, a heading), and a shortcut leave the cell first: a text it refuses
// keeps the cell, and the click or shortcut goes nowhere. So does the press whose focus change the cell held back.
// Scroll bars move the view without leaving.
class LeavingWatch final : public QObject
{
public:
    explicit LeavingWatch(DataGrid& grid) : QObject(&grid), m_grid(grid) {}

    void watch(bool on)
    {
        if (on == m_on)
            return;
        m_on = on;
        if (on) {
            qApp->installEventFilter(this);
        } else {
            qApp->removeEventFilter(this);
            m_eatPress = false;
            m_eatRelease = false;
        }
    }
    void eatPress() { m_eatPress = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Shortcut:
            break;
        case QEvent::Close:
            return watched == m_grid.window() && !closes(*static_cast<QCloseEvent*>(event));
        default:
            return false;
        }
        // The widget under the pointer, in the grid's window; a message box shown meanwhile is another window. A
        // press reaches the window itself first, before the focus moves: only the widget's is looked at.
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool ours =
            widget ? widget->window() == m_grid.window() : QApplication::activeWindow() == m_grid.window();
        if (!ours || (!widget && event->type() != QEvent::Shortcut))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (std::exchange(m_eatPress, false) || (leaves(*widget) && !m_grid.leaveEditor())) {
                m_eatRelease = QGuiApplication::mouseButtons() != Qt::NoButton;
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            return std::exchange(m_eatRelease, false);
        case QEvent::MouseMove:
            return m_eatRelease;
        default: // a shortcut
            return m_grid.isEditing() && !m_grid.leaveEditor();
        }
    }

private:
    // A window closing (its ✕, a logout) writes the cell being typed into first: a text the cell refuses keeps the
    // window open with the cell in edit, said; a program being ended asks nobody and the stop's note keeps the text.
    bool closes(QCloseEvent& close)
    {
        if (!m_grid.isEditing())
            return true;
        if (platform::TerminateWatch::stopping()) {
            (void)m_grid.commitPendingEdit(); // the stop's note keeps a refused text
            return true;
        }
        if (m_grid.leaveEditor())
            return true;
        close.ignore();
        return false;
    }

    // Whether a press on the widget leaves the cell being typed into.
    bool leaves(QWidget& widget) const
    {
        if (!m_grid.isEditing() || qobject_cast<QScrollBar*>(&widget))
            return false;
        const QTableView& view = m_grid.view();
        const QWidget* editor = view.indexWidget(view.currentIndex());
        return !editor || (editor != &widget && !editor->isAncestorOf(&widget));
    }

    DataGrid& m_grid;
    bool m_on = false;
    bool m_eatPress = false;
    bool m_eatRelease = false;
};

void DataGrid::keepRefused(QWidget& editor)
{
    m_keptEditor = &editor;
    ++m_refusals;
    watchLeaving();
}

void DataGrid::forgetKept()
{
    m_keptEditor = nullptr;
    watchLeaving();
}

void DataGrid::watchLeaving()
{
    const bool on = m_openEditors > 0 || m_keptEditor;
    if (on && !m_leavingWatch)
        m_leavingWatch = new LeavingWatch(*this);
    if (m_leavingWatch)
        m_leavingWatch->watch(on);
}

void DataGrid::returnToKept()
{
    // After the focus change under way, which must not be undone from inside itself.
    QTimer::singleShot(0, this, [this] {
        QWidget* editor = m_keptEditor;
        if (!editor || !editor->isVisible())
            return;
        editor->setFocus(Qt::OtherFocusReason);
        if (QLineEdit* line = editorLine(editor))
            line->selectAll();
    });
}

bool DataGrid::leaveEditor()
{
    // A move made while the text is being written (a new row's own) is the write's, not the user's.
    if (!isEditing() || m_committing)
        return true;
    return commitPendingEdit();
}

void DataGrid::eatLeavingPress()
{
    if (m_leavingWatch)
        m_leavingWatch->eatPress();
}

} // namespace common
