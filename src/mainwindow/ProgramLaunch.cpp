/*
 * Starts other programs for the main window: the sibling programs from a known folder, desktop
 * tools from lists of candidates, and the mail program through a mailto link. The starts go
 * through the platform launcher, and a missing program gives false instead of a message. Only
 * startMailClient speaks to the user itself.
 */
#include "mainwindow/ProgramLaunch.h"

#include "mainwindow/MainCommands.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>

namespace mainwindow {

QString siblingProgramPath(SiblingProgram program, const QString& executablesDir)
{
    // Set before the switch, so the path has a file name whatever value comes in.
    const char* name = "zeltoquiet";
    switch (program) {
    case SiblingProgram::Zeltonote:
        name = "zeltonote";
        break;
    case SiblingProgram::Zeltoscene:
        name = "zeltoscene";
        break;
    case SiblingProgram::Zeltoquiet:
        break;
    }
    return QDir(executablesDir).filePath(QString::fromLatin1(name));
}

bool startSiblingProgram(SiblingProgram program, const QString& executablesDir)
{
    // An empty folder means the one the running program is in.
    const QString dir = executablesDir.isEmpty() ? QCoreApplication::applicationDirPath() : executablesDir;
    const QString path = siblingProgramPath(program, dir);
    // A path with a slash is never looked up on PATH: only the file in that folder counts.
    if (!platform::isProgramAvailable(path))
        return false;
    return platform::launcher().start(path, {}, dir);
}

const std::vector<ToolCommand>& wordProcessors()
{
    // The order is the order of preference, as startFirstAvailable takes the first one installed.
    // The list is built once, on the first call.
    static const std::vector<ToolCommand> commands{
        {QStringLiteral("lowriter"), {}},      {QStringLiteral("abiword"), {}},
        {QStringLiteral("calligrawords"), {}}, {QStringLiteral("gnome-text-editor"), {}},
        {QStringLiteral("gedit"), {}},         {QStringLiteral("kwrite"), {}},
        {QStringLiteral("mousepad"), {}},
    };
    return commands;
}

const std::vector<ToolCommand>& dateTimeSettings()
{
    static const std::vector<ToolCommand> commands{
        {QStringLiteral("gnome-control-center"), {QStringLiteral("datetime")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_clock")}},
        {QStringLiteral("xfce4-datetime-settings"), {}},
    };
    return commands;
}

bool startFirstAvailable(const std::vector<ToolCommand>& commands)
{
    for (const ToolCommand& command : commands) {
        // The choice rests on availability alone: if the chosen program fails to start, false is
        // returned and the later candidates are not tried.
        if (platform::isProgramAvailable(command.program))
            return platform::launcher().start(command.program, command.arguments);
    }
    return false;
}

void startMailClient(const QString& emailClientSetting)
{
    // The setting only decides whether mail may be started at all; an unknown one brings up the
    // message asking for a choice.
    if (!isKnownEmailClient(emailClientSetting)) {
        dialogs::message(chooseEmailClientMessage());
        return;
    }
    // Whatever the old setting named, the desktop's own mail program takes the new message.
    (void)platform::launcher().open(QStringLiteral("mailto:"));
}

} // namespace mainwindow
