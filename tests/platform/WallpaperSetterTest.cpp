#include "platform/WallpaperSetter.h"

#include <gtest/gtest.h>

namespace {

using platform::Desktop;
using platform::WallpaperCommand;

TEST(WallpaperSetterTest, DesktopOfTheSession)
{
    const std::pair<const char*, Desktop> cases[] = {
        {"GNOME", Desktop::Gnome},      {"ubuntu:GNOME", Desktop::Gnome},
        {"X-Cinnamon", Desktop::Other}, {"Unity", Desktop::Gnome},
        {"KDE", Desktop::Kde},          {"XFCE", Desktop::Xfce},
        {"xfce", Desktop::Xfce},        {"", Desktop::Other},
        {"sway", Desktop::Other},       {"Budgie:GNOME", Desktop::Gnome},
    };
    for (const auto& [name, desktop] : cases)
        EXPECT_EQ(platform::desktopFrom(QString::fromLatin1(name)), desktop) << name;
}

TEST(WallpaperSetterTest, EachDesktopIsAskedThroughItsOwnTool)
{
    const QString picture = QStringLiteral("/home/ann/My Pictures/TempWall.bmp");
    const QString uri = QStringLiteral("file:///home/ann/My%20Pictures/TempWall.bmp");
    const std::vector<WallpaperCommand> gnome = platform::wallpaperCommands(Desktop::Gnome, picture, {});
    const std::vector<WallpaperCommand> gnomeExpected{
        {"gsettings", {"set", "org.gnome.desktop.background", "picture-uri", uri}},
        {"gsettings", {"set", "org.gnome.desktop.background", "picture-uri-dark", uri}}};
    EXPECT_EQ(gnome, gnomeExpected);
    const std::vector<WallpaperCommand> kde{{"plasma-apply-wallpaperimage", {picture}}};
    EXPECT_EQ(platform::wallpaperCommands(Desktop::Kde, picture, QStringLiteral("ignored %f")), kde);

    const QString properties = QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                                              "/backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
                                              "/backdrop/screen0/monitoreDP-1/workspace1/last-image\n"
                                              "/desktop-icons/style\n");
    const std::vector<WallpaperCommand> xfce{
        {"xfconf-query",
         {"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorHDMI-1/workspace0/last-image", "-s", picture}},
        {"xfconf-query",
         {"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitoreDP-1/workspace1/last-image", "-s", picture}}};
    EXPECT_EQ(platform::xfceSetCommands(properties, picture), xfce);
    EXPECT_EQ(platform::wallpaperCommands(Desktop::Xfce, picture, {}).front().arguments.last(), "-l");
}

TEST(WallpaperSetterTest, OtherDesktopsRunTheConfiguredCommandWithoutAShell)
{
    const QString picture = QStringLiteral("/home/ann/walls/Temp Wall.bmp");
    struct Case
    {
        const char* configured;
        WallpaperCommand expected;
    };
    const Case cases[] = {
        {"feh --bg-fill", {"feh", {"--bg-fill", picture}}},
        {"swaybg -i %f -m fill", {"swaybg", {"-i", picture, "-m", "fill"}}},
        {"\"/opt/my tools/setbg\" --file=%f", {"/opt/my tools/setbg", {"--file=" + picture}}},
        // A ";" is only a word: nothing runs a second command.
        {"feh; rm -rf ~", {"feh;", {"rm", "-rf", "~", picture}}},
    };
    for (const Case& c : cases) {
        const std::vector<WallpaperCommand> commands =
            platform::wallpaperCommands(Desktop::Other, picture, QString::fromLatin1(c.configured));
        ASSERT_EQ(commands.size(), 1u) << c.configured;
        EXPECT_EQ(commands.front(), c.expected) << c.configured;
    }
    EXPECT_TRUE(platform::wallpaperCommands(Desktop::Other, picture, QStringLiteral("  ")).empty());
    platform::DesktopWallpaperSetter setter;
    qputenv("XDG_CURRENT_DESKTOP", "none");
    EXPECT_FALSE(setter.setWallpaper(picture, {})); // nothing to ask
    EXPECT_FALSE(setter.canSetWallpaper({}));       // which the settings windows say
    EXPECT_TRUE(setter.canSetWallpaper(QStringLiteral("feh --bg-fill")));
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_TRUE(setter.canSetWallpaper({}));
    qunsetenv("XDG_CURRENT_DESKTOP");
}

} // namespace
