#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Setting the desktop wallpaper. Each desktop keeps its wallpaper its own way, so the setter asks the running
// one through its own tool; on any other desktop a command the user configured is run instead.
namespace platform {

enum class Desktop { Gnome, Kde, Xfce, Other };

// The desktop named by XDG_CURRENT_DESKTOP (a ":"-separated list, letter case ignored); Unity and Budgie keep
// GNOME's settings.
[[nodiscard]] Desktop desktopFrom(const QString& xdgCurrentDesktop);

// One program to run, with its arguments (never a shell line).
struct WallpaperCommand
{
    QString program;
    QStringList arguments;
    bool operator==(const WallpaperCommand&) const = default;
};

// The commands that set `imagePath` on the desktop, in order. For Xfce the list holds the query of the
// monitors' properties; its answer is turned into the commands by xfceSetCommands(). Other desktops take the
// configured command: its words, split as a shell would but never run by one, with each "%f" replaced by the
// path (the path is appended when no word holds "%f"). Empty when there is nothing to run.
[[nodiscard]] std::vector<WallpaperCommand> wallpaperCommands(Desktop desktop, const QString& imagePath,
                                                              const QString& configuredCommand);
// The Xfce commands for the property list that "xfconf-query -c xfce4-desktop -l" printed: every
// ".../last-image" property of a monitor's workspace gets the path.
[[nodiscard]] std::vector<WallpaperCommand> xfceSetCommands(const QString& propertyList, const QString& imagePath);

// What the desktop did with a picture it was asked to show.
struct WallpaperAnswer
{
    bool taken = false; // the desktop (at least one of its screens) shows the picture now
    QString why;        // when not taken: the reason in words, for the user
};

class WallpaperSetter
{
public:
    virtual ~WallpaperSetter() = default;
    // Asks the desktop to show the picture file as its wallpaper.
    [[nodiscard]] virtual WallpaperAnswer setWallpaper(const QString& imagePath, const QString& configuredCommand) = 0;
    // Whether this session's desktop is one the setter knows, or a command is configured for it.
    [[nodiscard]] virtual bool canSetWallpaper(const QString& configuredCommand) const = 0;
};

// The real one: runs the commands for the desktop of this session, each with a time limit.
class DesktopWallpaperSetter final : public WallpaperSetter
{
public:
    [[nodiscard]] WallpaperAnswer setWallpaper(const QString& imagePath, const QString& configuredCommand) override;
    [[nodiscard]] bool canSetWallpaper(const QString& configuredCommand) const override;
};

// The installed setter; the desktop one unless a test installed a recorder.
WallpaperSetter& wallpaperSetter();
// Installs a setter (nullptr: back to the desktop one); returns the one it replaces.
WallpaperSetter* setWallpaperSetter(WallpaperSetter* setter);

} // namespace platform
