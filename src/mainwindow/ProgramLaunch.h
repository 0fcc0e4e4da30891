#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Starting the suite's other programs and the desktop's tools from the main window. Every start goes through
// platform::launcher(), runs on its own and is never waited for; a program that is not there is skipped without
// a word.
namespace mainwindow {

enum class SiblingProgram {
    Zeltonote,  // the sticky note
    Zeltoscene, // the wallpaper list
    Zeltoquiet, // the closer of the appointment pop-ups (an outside program)
};

// The program's file in the folder of the installed executables. Never the app home: others may be able to
// write there, and nothing planted in it must run.
[[nodiscard]] QString siblingProgramPath(SiblingProgram program, const QString& executablesDir);

// Starts the program when its file is there and can run; false (and nothing started) otherwise. An empty folder
// means the folder of the running program.
bool startSiblingProgram(SiblingProgram program, const QString& executablesDir = {});

// An outside program with its arguments.
struct ToolCommand
{
    QString program;
    QStringList arguments;
};

// The word processors tried in order for Tools > Wordpad.
[[nodiscard]] const std::vector<ToolCommand>& wordProcessors();
// The date and time settings of the desktops tried in order for a click on the clock.
[[nodiscard]] const std::vector<ToolCommand>& dateTimeSettings();

// Starts the first of the commands whose program is found; false when none is.
bool startFirstAvailable(const std::vector<ToolCommand>& commands);

// The mail button: opens the desktop's mail program on a new message when the EmailClient setting names a mail
// client; otherwise tells the user to choose one in Setup and starts nothing. The setting is compared exactly.
void startMailClient(const QString& emailClientSetting);

} // namespace mainwindow
