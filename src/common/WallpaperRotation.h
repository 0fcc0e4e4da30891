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

// The list's entries in file order: list-input items, each kept untrimmed unless it is blank, a picture of the app
// home (the list's folder) named in full.
[[nodiscard]] QStringList ReadWallpaperList(const QString& listFile);
// The same items as the file holds them.
[[nodiscard]] QStringList ReadStoredWallpaperList(const QString& listFile);
// Replaces the list in one rename with every entry (a full path) that is not blank, quoted, each followed by CR LF;
// a picture of the app home is written by its name relative to the home. False when the new file could not be
// written; the old one is then still whole.
[[nodiscard]] bool WriteWallpaperList(const QString& listFile, const QStringList& entries);
// Whether the list can hold the path: a double quote or a line break would end the quoted item early.
[[nodiscard]] bool FitsWallpaperList(const QString& path);

enum class WallpaperOutcome {
    Off,        // switch off or period name unknown
    NotDue,     // the period has not passed, or the last day is no date
    NoPicture,  // no entry of the list names an existing file
    Unreadable, // the drawn picture could not be read or the bitmap not written
    NoDesktop,  // the desktop is none the setter knows and no command is set: nothing written
    Refused,    // the desktop did not take the new picture: the shown one and the day stay, the reason is kept
    Changed,    // the desktop shows the new picture and the day is recorded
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
// the desktop has taken the new one. WallpaperDate and WallpaperCurrent are written only when the wallpaper was
// changed. A desktop that refuses the new picture keeps the one it shows: the new bitmap is removed, the day stays
// (the next start tries again) and the reason is kept in WallpaperRefused for the settings windows.
WallpaperOutcome RotateWallpaper(const WallpaperRun& run);
// The same on the program's settings file, folder and ShortDateFormat.
WallpaperOutcome RotateWallpaper(QDate today = QDate::currentDate());

// Where the user sets the rotation: why it cannot change this desktop's wallpaper, or why the desktop refused the
// last picture; empty when nothing stands in the way.
[[nodiscard]] QString WallpaperDesktopNote(const QString& iniPath);

} // namespace common
