#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The two tool buttons that change the main window's background: a colour chosen by the user, or the next of
// the ten default pictures of the program folder.
namespace mainwindow {

// Asks for a colour, starting from the window's current one. On OK the colour is kept in ScreenBackColour and
// returned as a colour number; on Cancel nothing changes and nothing is written.
[[nodiscard]] std::optional<std::int32_t> chooseWindowColour(const QString& iniPath, std::int32_t current);

// The next default picture after `number` (1 to 10, wrapping): its number and its file in the program folder.
struct DefaultBackground
{
    int number = 0;
    QString file;
    bool loaded = false; // the file exists and is a picture; SetupPicture then names it
};

// Moves to the next default picture. Only a picture that loads is kept in SetupPicture, so a missing file never
// replaces the user's own picture in the settings.
[[nodiscard]] DefaultBackground nextDefaultBackground(const QString& iniPath, const QString& programFolder, int number);

} // namespace mainwindow
