/*
 * Turns the command tables into live Qt menus and toolbar buttons. buildMenuBar walks the menu
 * specs and hands a menu's entries to addEntries, which calls itself for submenus; both fill one
 * map from object name to action, so a caller can later reach an entry or a whole menu by name.
 * Clicks leave through callbacks, with a Command for menus and a tag for toolbar buttons. The Qt
 * parents own what is created here, so the returned pointers last no longer than the bars and
 * menus.
 */
#include "mainwindow/MainMenus.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace mainwindow {

namespace {

// F1 on an open menu asks for the menu's help topic.
class MenuHelpFilter final : public QObject
{
public:
    MenuHelpFilter(int context, std::function<void(int)> help, QObject* parent)
        : QObject(parent), m_context(context), m_help(std::move(help))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            // The menu closes before the help runs, because an open popup holds the keyboard and
            // mouse and would keep them from a help window.
            if (auto* menu = qobject_cast<QMenu*>(watched))
                menu->close();
            m_help(m_context);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_context;
    std::function<void(int)> m_help;
};

// Fills one menu level. An entry with children becomes a submenu, and its own command, shortcut
// and hidden flag are then not looked at. Separators have no place in the map.
void addEntries(QMenu& menu, const std::vector<MenuEntrySpec>& entries, const std::function<void(Command)>& run,
                std::map<QString, QAction*>& actions)
{
    for (const MenuEntrySpec& entry : entries) {
        if (entry.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        if (!entry.entries.empty()) {
            QMenu* sub = menu.addMenu(entry.caption);
            sub->setObjectName(entry.name);
            sub->menuAction()->setObjectName(entry.name);
            actions[entry.name] = sub->menuAction();
            addEntries(*sub, entry.entries, run, actions);
            continue;
        }
        QAction* action = menu.addAction(entry.caption);
        action->setObjectName(entry.name);
        if (!entry.shortcut.isEmpty()) {
            // PortableText reads the table's shortcut the same way in every interface language.
            action->setShortcut(QKeySequence(entry.shortcut, QKeySequence::PortableText));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setVisible(!entry.hidden);
        // An entry that is neither a separator nor a submenu must carry a command, since it is
        // dereferenced here.
        const Command command = *entry.command;
        // The lambda copies the callback because the reference may end before the menu does;
        // naming the menu as context drops the connection with it.
        QObject::connect(action, &QAction::triggered, &menu, [run, command] { run(command); });
        actions[entry.name] = action;
    }
}

} // namespace

std::map<QString, QAction*> buildMenuBar(QMenuBar& bar, const std::function<void(Command)>& run,
                                         const std::function<void(int context)>& help)
{
    std::map<QString, QAction*> actions;
    for (const MenuSpec& spec : menuBar()) {
        // A top-level spec with a command becomes a plain item on the bar, without a menu, entries
        // or help filter.
        if (spec.command) {
            QAction* action = bar.addAction(spec.caption);
            action->setObjectName(spec.name);
            const Command command = *spec.command;
            QObject::connect(action, &QAction::triggered, &bar, [run, command] { run(command); });
            actions[spec.name] = action;
            continue;
        }
        QMenu* menu = bar.addMenu(spec.caption);
        menu->setObjectName(spec.name);
        menu->menuAction()->setObjectName(spec.name);
        actions[spec.name] = menu->menuAction();
        addEntries(*menu, spec.entries, run, actions);
        // Only top-level menus get the filter, and the menu owns it as its parent.
        if (spec.helpContext > 0 && help)
            menu->installEventFilter(new MenuHelpFilter(spec.helpContext, help, menu));
    }
    return actions;
}

QList<QAction*> buildToolbar(QToolBar& bar, const std::function<void(const QString& tag)>& clicked)
{
    QList<QAction*> positions;
    for (const ToolbarButtonSpec& spec : toolbarButtons()) {
        if (spec.isSeparator()) {
            // The separator's action is kept too, so later buttons do not shift to a lower index.
            positions << bar.addSeparator();
            continue;
        }
        QAction* action = bar.addAction(spec.toolTip);
        action->setObjectName(QStringLiteral("Toolbar1_%1").arg(spec.position));
        action->setToolTip(spec.toolTip);
        action->setData(spec.tag);
        const QString tag = spec.tag;
        QObject::connect(action, &QAction::triggered, &bar, [clicked, tag] { clicked(tag); });
        positions << action;
    }
    return positions;
}

void setControlVisible(QObject* control, bool visible)
{
    // QAction does not derive from QWidget, so both casts are needed; null or another kind of
    // object changes nothing.
    if (auto* action = qobject_cast<QAction*>(control))
        action->setVisible(visible);
    else if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setVisible(visible);
}

} // namespace mainwindow
