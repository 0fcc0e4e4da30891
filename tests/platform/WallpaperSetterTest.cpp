/*
 * Checks how the session's desktop name turns into a tool and its arguments, and how running that
 * tool turns into an answer with a reason. The table tests compare returned values: a desktop from
 * a name, then commands from the desktop, the picture path and the configured text. The last test
 * writes a small shell script under the tool's name, puts its directory in front of the PATH and
 * lets setWallpaper run it, so exit code and error text come from a real process. PATH and
 * XDG_CURRENT_DESKTOP belong to the whole process, so tests that change them restore or remove
 * them at their end.
 */
#include "platform/WallpaperSetter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::Desktop;
using platform::WallpaperCommand;

TEST(WallpaperSetterTest, DesktopOfTheSession)
{
    // The name may be a colon-separated list, so "ubuntu:GNOME" and "Budgie:GNOME" both give
    // Gnome. Xfce is recognised in either letter case. A name such as "sway" gives Other, the case
    // that depends on a configured command.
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
    // The space must become %20 in the URI, while tools that take a plain path get it unchanged
    // inside one argument.
    const QString uri = QStringLiteral("file:///home/ann/My%20Pictures/TempWall.bmp");
    const std::vector<WallpaperCommand> gnome = platform::wallpaperCommands(Desktop::Gnome, picture, {});
    // Comparing whole vectors makes the number and order of the commands part of the check: the
    // plain key first, then the dark one.
    const std::vector<WallpaperCommand> gnomeExpected{
        {"gsettings", {"set", "org.gnome.desktop.background", "picture-uri", uri}},
        {"gsettings", {"set", "org.gnome.desktop.background", "picture-uri-dark", uri}}};
    EXPECT_EQ(gnome, gnomeExpected);
    // For KDE the configured text has no effect, so its %f leaves no trace in the result.
    const std::vector<WallpaperCommand> kde{{"plasma-apply-wallpaperimage", {picture}}};
    EXPECT_EQ(platform::wallpaperCommands(Desktop::Kde, picture, QStringLiteral("ignored %f")), kde);

    // This has the form of an xfconf-query listing, one property on a line. Two of the four lines
    // end in last-image and give a command; the image-style and desktop-icons lines give none.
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
    // Xfce takes two rounds: this first command lists the properties, and xfceSetCommands turns
    // its output into the commands that set the picture.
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
    // Without %f the picture is added as the last argument. With %f it goes where the mark stands,
    // even inside a word, so --file=%f stays one argument although the path has a space. Double
    // quotes group words and are dropped, and ~ stays as written because no shell expands it.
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
        // This has to stop the test, since front() on an empty vector is undefined.
        ASSERT_EQ(commands.size(), 1u) << c.configured;
        EXPECT_EQ(commands.front(), c.expected) << c.configured;
    }
    // Blank text holds no word to use as a program, so the list is empty and has no command with
    // an empty name.
    EXPECT_TRUE(platform::wallpaperCommands(Desktop::Other, picture, QStringLiteral("  ")).empty());
    platform::DesktopWallpaperSetter setter;
    // The setter already exists when the variable changes, and its answer follows both values
    // below, so the desktop is looked up at the call and not in the constructor.
    qputenv("XDG_CURRENT_DESKTOP", "none");
    EXPECT_FALSE(setter.setWallpaper(picture, {}).taken); // nothing to ask
    EXPECT_FALSE(setter.canSetWallpaper({}));             // which the settings windows say
    EXPECT_TRUE(setter.canSetWallpaper(QStringLiteral("feh --bg-fill")));
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_TRUE(setter.canSetWallpaper({}));
    qunsetenv("XDG_CURRENT_DESKTOP");
}

// The desktop's own tools, as scripts on the PATH that answer as the case says.
TEST(WallpaperSetterTest, WhatTheDesktopDidWithThePicture)
{
    struct Case
    {
        const char* name;
        const char* desktop;
        const char* tool;   // file name of the fake tool
        const char* script; // its shell text
        const char* configured;
        // Stays true when GNOME refuses the dark key alone; it takes the refusal of both keys to
        // make it false.
        bool taken;
        const char* why; // a part of the reason given
    };
    // The scripts choose their reply by the third argument. For the Xfce listing that is -l, and
    // for a set call it is -p, so the same script then prints nothing and exits with 0. For
    // gsettings it is the key.
    const Case cases[] = {
        {"a fresh Xfce profile has no screen setting", "XFCE", "xfconf-query",
         "[ \"$3\" = -l ] && echo /desktop-icons/style; exit 0", "", false, "Xfce keeps no wallpaper"},
        {"Xfce takes it on its screens", "XFCE", "xfconf-query",
         "[ \"$3\" = -l ] && echo /backdrop/screen0/monitorA/workspace0/last-image; exit 0", "", true, ""},
        {"Xfce settings cannot be read", "XFCE", "xfconf-query", "echo 'no xfconfd' >&2; exit 1", "", false,
         "xfconf-query failed: no xfconfd"},
        {"an older GNOME without a dark picture key", "GNOME", "gsettings",
         "[ \"$3\" = picture-uri-dark ] && exit 1; exit 0", "", true, ""},
        {"GNOME refuses both", "GNOME", "gsettings", "echo 'No such schema' >&2; exit 1", "", false,
         "gsettings failed: No such schema"},
        {"the configured command refuses", "sway", "setbg", "echo 'no output' >&2; exit 3", "setbg %f", false,
         "setbg failed: no output"},
    };
    // Saved once, so that each round starts from the real PATH and the directories of earlier
    // cases do not pile up.
    const QByteArray path = qgetenv("PATH");
    const QString picture = QStringLiteral("/tmp/TempWall-1.bmp");
    for (const Case& c : cases) {
        QTemporaryDir tools;
        const QString tool = QDir(tools.path()).filePath(QString::fromLatin1(c.tool));
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
        // Closing writes out the buffered text before the script is run. The execute bit is needed
        // as well, since a PATH lookup passes over files without it.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Being first, the script wins over an installed tool of the same name.
        qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        const platform::WallpaperAnswer answer =
            platform::DesktopWallpaperSetter().setWallpaper(picture, QString::fromLatin1(c.configured));
        EXPECT_EQ(answer.taken, c.taken) << c.name;
        EXPECT_TRUE(answer.why.contains(QString::fromLatin1(c.why))) << c.name << ": " << answer.why.toStdString();
        EXPECT_EQ(answer.why.isEmpty(), c.taken) << c.name;
    }
    qputenv("PATH", path);
    qunsetenv("XDG_CURRENT_DESKTOP");
}

} // namespace
