#pragma once

#include <QString>

// Setting a picture as the desktop wallpaper at once, through the shared wallpaper setter.
namespace wallpaper {

enum class SetOutcome {
    Missing,    // the picture's file is not there (deleted or moved since it was listed)
    Unreadable, // the picture could not be read
    NotWritten, // WallChang.bmp could not be written; the old one stays
    Refused,    // the desktop did not take it
    Set,        // the desktop shows it and WallpaperCurrent names the picture
};

// Reads the picture afresh, replaces WallChang.bmp of the program folder with it as a bitmap (the picture itself
// is left alone), asks the desktop to show it and, only when that succeeded, writes the picture's path to
// WallpaperCurrent of the settings file.
SetOutcome setAsWallpaper(const QString& picture, const QString& programFolder, const QString& iniPath);

// zeltoreminder.ini and Wallpaper.txt of the program folder.
[[nodiscard]] QString settingsPath();
[[nodiscard]] QString listPath();

} // namespace wallpaper
