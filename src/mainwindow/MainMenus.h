#pragma once

#include "mainwindow/MainCommands.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>

class QAction;
class QMenuBar;
class QObject;
class QToolBar;

// Builds the main window's menu bar and toolbar from the command tables.
namespace mainwindow {

// The menu bar's actions by object name: each entry's, and each menu's own (hiding it hides the menu). Every
// entry runs `run` with its command; F1 on an open menu with a help context calls `help` with it.
std::map<QString, QAction*> buildMenuBar(QMenuBar& bar, const std::function<void(Command)>& run,
                                         const std::function<void(int context)>& help = {});

// The 22 toolbar positions in order, separators included (DisableButtons counts them). A click passes the
// button's tag, as the toolbar's click handler goes by the tag (see toolbarCommand).
QList<QAction*> buildToolbar(QToolBar& bar, const std::function<void(const QString& tag)>& clicked);

// Shows or hides a widget or an action.
void setControlVisible(QObject* control, bool visible);

} // namespace mainwindow
