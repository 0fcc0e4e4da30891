#include "MainDbFixture.h"
#include "common/FormRegistry.h"
#include "common/SettingsFile.h"
#include "mainwindow/frmQuillo.h"
#include "support/LaunchRecorder.h"
#include "support/WallpaperRecorder.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using mainwindowtest::at;

// The wallpaper rotation and the birthday greetings as each start of the main window runs them.
class DesktopStartTest : public mainwindowtest::MainDbFixture
{
protected:
    // One start of the program on the clock's day: the window loads, runs its steps once on screen, then closes.
    void start()
    {
        MainWindowServices services;
        services.now = [this] { return clock; };
        services.programFolder = home();
        services.executablesFolder = home();
        services.playAlertSound = [](int) {};
        services.endProgram = [] {};
        auto window = std::make_unique<frmQuillo>(services);
        // Nothing of them before the window is on screen.
        EXPECT_EQ(desktop.pictures().size(), shownPictures);
        EXPECT_EQ(launches.opened().size(), shownMails);
        window->runShownSteps();
        window->runShownSteps(); // once a load
        shownPictures = desktop.pictures().size();
        shownMails = launches.opened().size();
        window->close();
    }

    void setting(const QString& key, const QString& value)
    {
        ASSERT_TRUE(common::WriteIniSetting(data::appGlobals().IniPath, "Settings", key, value).ok());
    }

    common::FormRegistry registry;
    testsupport::LaunchRecorder launches;
    testsupport::WallpaperRecorder desktop;
    QDateTime clock = at(2024, 3, 12, 8, 30);
    qsizetype shownPictures = 0;
    qsizetype shownMails = 0;
};

TEST_F(DesktopStartTest, DailyRotationChangesTheWallpaperOnceADay)
{
    QImage picture(16, 9, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(homeFile("Lake at dawn.png")));
    writeHomeFile("Wallpaper.txt", '"' + homeFile("Lake at dawn.png").toUtf8() + "\"\r\n");
    setting("Wallpaper", "TRUE");
    setting("WallpaperFolder", home());
    setting("WallpaperPeriod", "Daily");

    start();
    EXPECT_EQ(desktop.pictures(), QStringList{homeFile("TempWall-1.bmp")});
    start();
    clock = at(2024, 3, 12, 23, 59);
    start();
    EXPECT_EQ(desktop.pictures().size(), 1); // never twice on one day
    clock = at(2024, 3, 13, 0, 1);
    start();
    start();
    EXPECT_EQ(desktop.pictures(), (QStringList{homeFile("TempWall-1.bmp"), homeFile("TempWall-2.bmp")}));
    EXPECT_EQ(common::ReadIniSetting(data::appGlobals().IniPath, "Settings", "WallpaperCurrent", {}),
              "Lake at dawn.png");
}

TEST_F(DesktopStartTest, ABirthdayOfThePeriodIsGreetedAtTheFirstStartOfTheDay)
{
    insert("EVENTS", {{"DATE", at(2024, 3, 12)},
                      {"SUBJECT", "Birthday"},
                      {"EVENT", "Ann"},
                      {"EMAIL", true},
                      {"EmailAddress", "ann@example.org"}});
    start();
    start();
    ASSERT_EQ(launches.opened().size(), 1);
    EXPECT_TRUE(launches.opened()[0].startsWith("mailto:ann@example.org?subject=BIRTHDAY&body=Dear%20Ann%0D%0A"));
    EXPECT_EQ(column({"SELECT * FROM [EVENTS]", {}}, "LastEmailDate"), QStringList{"03/12/2024"});
    EXPECT_TRUE(desktop.pictures().isEmpty()); // the rotation is off for a new user
}

} // namespace
