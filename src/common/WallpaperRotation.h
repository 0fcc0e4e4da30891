#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The desktop wallpaper changes to a picture of Wallpaper.txt when the rotation is on and its period has
// passed since the last change. It runs once per start of the main window.
namespace common {

// Days of a period name ("Daily" 1 ... "Annually" 365), compared exactly; no value for any other text.
[[nodiscard]] std::optional<int> WallpaperPeriodDays(const QString& period);

// The list's entries in file order: list-input items, each kept untrimmed unless it is blank.
[[nodiscard]] QStringList ReadWallpaperList(const QString& listFile);

enum class WallpaperOutcome {
    Off,        // switch off or period name unknown
    NotDue,     // the period has not passed, or the last day is no date
    NoPicture,  // no entry of the list names an existing file
    Unreadable, // the drawn picture could not be read or the bitmap not written
    NoDesktop,  // the desktop is none the setter knows and no command is set: nothing written
    Changed,    // the bitmap was written, the desktop asked to show it and the day recorded
};

struct WallpaperRun
{
    QString iniPath;
    QString programFolder; // where Wallpaper.txt and TempWall.bmp lie
    QDate today;
    QString shortDateFormat; // how WallpaperDate is written; empty: the locale's short date
    QLocale locale = QLocale();
    // The index, 0 to count - 1, drawn among the entries whose files exist; default a generator seeded once.
    std::function<qsizetype(qsizetype count)> draw{};
};

// The rotation. Each change writes a bitmap of a new name ("TempWall-1.bmp", "TempWall-2.bmp", ...), since
// desktops take an unchanged file name for no change; the earlier ones, TempWall.bmp among them, are removed once
// the desktop was asked to show the new one. WallpaperDate and WallpaperCurrent are written only when the
// wallpaper was changed. The desktop's answer is logged, not examined.
WallpaperOutcome RotateWallpaper(const WallpaperRun& run);
// The same on the program's settings file, folder and ShortDateFormat.
WallpaperOutcome RotateWallpaper(QDate today = QDate::currentDate());

// Where the user sets the rotation: why it cannot change this desktop's wallpaper, or empty when it can.
[[nodiscard]] QString WallpaperDesktopNote(const QString& iniPath);

} // namespace common
