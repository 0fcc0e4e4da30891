/*
 * Holds the path of the help file and drives the single help form that shows it. InitHelp has to
 * run before showHelp can open anything. The form is created on demand and unloaded by CloseHelp
 * or when its file cannot be read.
 */
#include "mainwindow/ContextIDs.h"

#include "common/FormRegistry.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/frmHelp.h"
#include "platform/Prompter.h"

#include <QDir>

namespace mainwindow {

// Only builds the path and does not check that the file exists; a missing one shows up in
// showHelp.
QString helpFileIn(const QString& programFolder)
{
    return QDir(programFolder.trimmed()).filePath(QStringLiteral("help/reminder.html"));
}

void ContextIDs::InitHelp(QWidget* window, const QString& programFolder)
{
    m_window = window;
    m_helpFile = helpFileIn(programFolder);
}

void ContextIDs::CloseHelp()
{
    if (common::isFormLoaded<frmHelp>())
        common::unloadForm<frmHelp>();
}

void ContextIDs::showHelp(const QWidget* caller, int context)
{
    const QString title = caller ? caller->windowTitle() : QString();
    if (m_helpFile.isEmpty()) {
        dialogs::message(noHelpMessage(), dialogs::Icon::Information, title);
        return;
    }
    frmHelp& help = common::defaultInstance<frmHelp>();
    if (const std::optional<QString> error = help.openHelpFile(m_helpFile)) {
        // The form is unloaded before the message appears, so no help form without content stays
        // loaded behind it.
        common::unloadForm<frmHelp>();
        dialogs::message(*error, dialogs::Icon::Exclamation, title);
        return;
    }
    help.showTopic(context);
    help.show();
    // The form may already be open behind other windows, where show alone would not bring it
    // forward.
    help.raise();
    help.activateWindow();
}

} // namespace mainwindow
