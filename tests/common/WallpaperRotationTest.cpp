/*
 * Runs the wallpaper rotation in a temporary home, with a recorder standing in for the desktop,
 * and checks the outcome, the settings and the files left behind. A change picks a picture from
 * the list file, writes it as a new numbered bitmap, hands that to the desktop and then records
 * the day. The settings file carries the state from one call to the next, so the tests set the day
 * of the last change themselves to make a rotation due. Several tests stop the change at one of
 * these steps and check that the earlier state is kept.
 */
#include "common/WallpaperRotation.h"

#include "common/SettingsFile.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"
#include "support/WallpaperRecorder.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using common::WallpaperOutcome;

class WallpaperRotationTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_ini = homeFile("zeltoreminder.ini");
    }

    void setting(const QString& key, const QString& value)
    {
        ASSERT_TRUE(common::WriteIniSetting(m_ini, "Settings", key, value).ok());
    }
    // The marker tells a key that is missing from one that is stored empty.
    QString setting(const QString& key) { return common::ReadIniSetting(m_ini, "Settings", key, "<missing>"); }

    // Rotation on, with the period and the day of the last change (none: the key stays missing).
    void switchOn(const QString& period, const QString& lastChange = {})
    {
        setting("Wallpaper", "TRUE");
        setting("WallpaperPeriod", period);
        // Leaving the day out does not remove one stored earlier. A test that needs the key
        // missing has to start from a settings file without it.
        if (!lastChange.isEmpty())
            setting("WallpaperDate", lastChange);
    }

    // A picture file in the app home, of the size given.
    QString picture(const QString& name, QSize size = {8, 6})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = homeFile(name);
        // No format is given, so the ending of the name decides how the picture is stored.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The lines are written as they are, so a caller adds the quotes itself where it wants them. A
    // second call replaces the list.
    void list(const QStringList& lines) { writeHomeFile("Wallpaper.txt", lines.join("\r\n").toUtf8() + "\r\n"); }

    // The function draw is told how many pictures can be used and returns the index of the one to
    // take. Without it the choice is left to the rotation.
    WallpaperOutcome rotate(QDate today, std::function<qsizetype(qsizetype)> draw = {})
    {
        common::WallpaperRun run;
        run.iniPath = m_ini;
        run.programFolder = home();
        run.today = today;
        // Empty unless a test sets it. The day is then written day first, as in 10/03/2024 for 10
        // March.
        run.shortDateFormat = m_shortDateFormat;
        run.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        run.draw = std::move(draw);
        return common::RotateWallpaper(run);
    }

    QString m_ini;
    QString m_shortDateFormat;
    // As a member it is in place before SetUp runs and starts empty for each test.
    testsupport::WallpaperRecorder desktop;
};

TEST_F(WallpaperRotationTest, PeriodNamesAreMatchedExactly)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"Daily", 1},         {"Weekly", 7},        {"Fortnightly", 14},     {"Monthly", 30},
        {"Quarterly", 90},    {"Half Yearly", 182}, {"Annually", 365},       {"daily", std::nullopt},
        {"  ", std::nullopt}, {"", std::nullopt},   {"Daily ", std::nullopt}};
    for (const auto& [name, days] : cases)
        EXPECT_EQ(common::WallpaperPeriodDays(QString::fromLatin1(name)), days) << name;
}

TEST_F(WallpaperRotationTest, WhenTheRotationIsDue)
{
    list({'"' + picture("beach.png") + '"'});
    const QDate today(2024, 3, 10);
    struct Case
    {
        const char* period;
        const char* lastChange; // "" leaves WallpaperDate missing
        WallpaperOutcome outcome;
    };
    // The day counts as soon as the full period has passed. From 3 March to 10 March is 7 days, so
    // Weekly is due; from 4 March it is 6. From 9 February it is 30 days, as February 2024 has 29,
    // so Monthly is due; from 10 February it is 29.
    const Case cases[] = {
        {"Weekly", "", WallpaperOutcome::Changed}, // counted from 01/01/1900
        {"Weekly", "03/03/2024", WallpaperOutcome::Changed},
        {"Weekly", "04/03/2024", WallpaperOutcome::NotDue},
        {"Daily", "10/03/2024", WallpaperOutcome::NotDue},
        {"Daily", "09/03/2024", WallpaperOutcome::Changed},
        {"Monthly", "09/02/2024", WallpaperOutcome::Changed}, // 30 days, not a calendar month
        {"Monthly", "10/02/2024", WallpaperOutcome::NotDue},
        {"Daily", "11/03/2024", WallpaperOutcome::NotDue}, // a future day
        {"Daily", "not a date", WallpaperOutcome::NotDue},
        {"daily", "", WallpaperOutcome::Off},
        {"  ", "", WallpaperOutcome::Off},
    };
    for (const Case& c : cases) {
        // The keys of the case before would otherwise stay, and a case without a last change would
        // find one.
        QFile::remove(m_ini);
        switchOn(QString::fromLatin1(c.period), QString::fromLatin1(c.lastChange));
        // The recorder keeps its pictures through the whole loop, so only the growth in this case
        // is compared.
        const qsizetype before = desktop.pictures().size();
        EXPECT_EQ(rotate(today), c.outcome) << c.period << " " << c.lastChange;
        const bool changed = c.outcome == WallpaperOutcome::Changed;
        EXPECT_EQ(desktop.pictures().size(), before + (changed ? 1 : 0)) << c.period << " " << c.lastChange;
        // The day is written only after a change. Otherwise the key keeps what it had, even a text
        // that is no date, or stays missing.
        EXPECT_EQ(setting("WallpaperDate"), changed ? "10/03/2024" : (*c.lastChange ? c.lastChange : "<missing>"));
    }
}

TEST_F(WallpaperRotationTest, SwitchedOffNothingHappens)
{
    list({picture("beach.png")});
    EXPECT_EQ(rotate(QDate(2024, 3, 10)), WallpaperOutcome::Off); // a first start: no keys at all
    // Period and picture are there and no day is stored, which would make the rotation due, so the
    // switch alone decides the second outcome.
    switchOn("Daily");
    setting("Wallpaper", "FALSE");
    EXPECT_EQ(rotate(QDate(2024, 3, 10)), WallpaperOutcome::Off);
    EXPECT_TRUE(desktop.pictures().isEmpty());
    EXPECT_EQ(setting("WallpaperDate"), "<missing>");
    EXPECT_TRUE(QDir(home()).entryList({"TempWall*"}).isEmpty());
}

TEST_F(WallpaperRotationTest, OnlyExistingPicturesAreSetAndTheListedPathIsKept)
{
    // The size differs from the default one, so the check on the bitmap below shows that it was
    // made from this picture and not scaled.
    const QString existing = picture("My Pictures long name.png", {40, 30});
    const QByteArray before = readHomeFile("My Pictures long name.png");
    list({'"' + homeFile("gone one.jpg") + '"', "   ", '"' + existing + '"', homeFile("gone two.jpg")});
    switchOn("Daily");
    setting("WallpaperCommand", "feh --bg-fill");
    // With a single usable picture, the indexes 1 and 2 lie past the end, and the rotation still
    // has to set that picture.
    for (qsizetype index = 0; index < 3; ++index) {
        // Each change stores 10 March as the last day, so the day is put back to make the next
        // turn due.
        setting("WallpaperDate", "01/01/2024");
        // Stays without a value if draw is not called at all, which the comparison with 1 would
        // then show.
        std::optional<qsizetype> candidates;
        EXPECT_EQ(rotate(QDate(2024, 3, 10),
                         [&](qsizetype count) {
                             candidates = count;
                             return index;
                         }),
                  WallpaperOutcome::Changed);
        EXPECT_EQ(candidates, 1); // the missing files are never drawn
        EXPECT_EQ(setting("WallpaperCurrent"), "My Pictures long name.png") << "a picture of the home by its name";
    }
    // Each change a new file, since a desktop takes the same name for no change; the earlier ones are gone.
    EXPECT_EQ(desktop.pictures(),
              (QStringList{homeFile("TempWall-1.bmp"), homeFile("TempWall-2.bmp"), homeFile("TempWall-3.bmp")}));
    EXPECT_EQ(QDir(home()).entryList({"TempWall*"}), QStringList{"TempWall-3.bmp"});
    EXPECT_EQ(desktop.commands().front(), "feh --bg-fill");
    const QByteArray bitmap = readHomeFile("TempWall-3.bmp");
    EXPECT_TRUE(bitmap.startsWith("BM"));
    EXPECT_EQ(QImage::fromData(bitmap, "BMP").size(), QSize(40, 30));
    EXPECT_EQ(readHomeFile("My Pictures long name.png"), before);
}

TEST_F(WallpaperRotationTest, NoUsablePictureLeavesEverythingAsItWas)
{
    // Stands for the bitmap of an earlier change. None of the failures below may remove or
    // overwrite it, as a desktop may still be showing it.
    writeHomeFile("TempWall.bmp", "the last wallpaper");
    writeHomeFile("broken.jpg", "not a picture");
    switchOn("Daily", "01/01/2024");

    list({homeFile("gone one.jpg"), homeFile("gone two.jpg")});
    EXPECT_EQ(rotate(QDate(2024, 3, 10)), WallpaperOutcome::NoPicture);
    // A missing list file gives the same outcome as a list whose pictures are all gone.
    QFile::remove(homeFile("Wallpaper.txt"));
    EXPECT_EQ(rotate(QDate(2024, 3, 10)), WallpaperOutcome::NoPicture);
    // This file exists and so counts as a candidate, but it cannot be read as an image, which has
    // an outcome of its own.
    list({homeFile("broken.jpg")});
    EXPECT_EQ(rotate(QDate(2024, 3, 10)), WallpaperOutcome::Unreadable);

    EXPECT_TRUE(desktop.pictures().isEmpty());
    EXPECT_EQ(readHomeFile("TempWall.bmp"), "the last wallpaper");
    EXPECT_EQ(setting("WallpaperDate"), "01/01/2024");
    EXPECT_EQ(setting("WallpaperCurrent"), "<missing>");
}

TEST_F(WallpaperRotationTest, ARefusedPictureKeepsTheShownOneAndTheDayAndSaysWhy)
{
    // The next bitmap takes the number after the one found in the home, here 5 after 4.
    writeHomeFile("TempWall-4.bmp", "the picture the desktop shows");
    list({picture("beach.png")});
    switchOn("Daily", "01/01/2024");
    setting("WallpaperCurrent", "/pics/shown.jpg");
    desktop.setRefused("Xfce keeps no wallpaper for any screen yet.");
    EXPECT_EQ(rotate(QDate(2024, 3, 10)), WallpaperOutcome::Refused);
    // The recorder notes a picture it refuses as well. The new bitmap was handed over and then
    // deleted, while number 4, still on show, is left alone.
    EXPECT_EQ(desktop.pictures(), QStringList{homeFile("TempWall-5.bmp")});
    EXPECT_EQ(QDir(home()).entryList({"TempWall*"}), QStringList{"TempWall-4.bmp"});
    EXPECT_EQ(readHomeFile("TempWall-4.bmp"), "the picture the desktop shows");
    EXPECT_EQ(setting("WallpaperDate"), "01/01/2024");
    EXPECT_EQ(setting("WallpaperCurrent"), "/pics/shown.jpg");
    const QString note = common::WallpaperDesktopNote(m_ini);
    EXPECT_TRUE(note.contains("did not take")) << note.toStdString();
    EXPECT_TRUE(note.contains("Xfce keeps no wallpaper for any screen yet.")) << note.toStdString();

    // Once the desktop takes one, the earlier bitmap goes, the day moves on and the note is gone.
    desktop.setSucceeds(true);
    // The number 5 is used again, because the refused bitmap is gone and 4 is the highest one
    // left.
    EXPECT_EQ(rotate(QDate(2024, 3, 11)), WallpaperOutcome::Changed);
    EXPECT_EQ(QDir(home()).entryList({"TempWall*"}), QStringList{"TempWall-5.bmp"});
    EXPECT_EQ(setting("WallpaperDate"), "11/03/2024");
    EXPECT_TRUE(common::WallpaperDesktopNote(m_ini).isEmpty());
}

TEST_F(WallpaperRotationTest, ADesktopTheSetterDoesNotKnowIsToldNotPassedOverSilently)
{
    list({picture("beach.png")});
    switchOn("Daily", "01/01/2024");
    desktop.setKnowsDesktop(false);
    EXPECT_EQ(rotate(QDate(2024, 3, 10)), WallpaperOutcome::NoDesktop);
    EXPECT_TRUE(desktop.pictures().isEmpty());
    EXPECT_EQ(setting("WallpaperDate"), "01/01/2024"); // the next start tries again
    EXPECT_TRUE(QDir(home()).entryList({"TempWall*"}).isEmpty());
    // The note names the setting through which a command of the user's own can set the picture.
    EXPECT_TRUE(common::WallpaperDesktopNote(m_ini).contains("WallpaperCommand"));
    // This note follows the desktop as it is now and goes without another rotation, unlike the
    // note on a refusal, which is checked as gone only after a change succeeds.
    desktop.setKnowsDesktop(true);
    EXPECT_TRUE(common::WallpaperDesktopNote(m_ini).isEmpty());
}

TEST_F(WallpaperRotationTest, TheDayIsWrittenInTheProgramsShortDateFormat)
{
    list({picture("beach.png")});
    switchOn("Daily");
    // Month first, against the order of the locale in rotate(). For 9 March the two orders give
    // different texts, so the check tells which one was used.
    m_shortDateFormat = "mm/dd/yyyy";
    EXPECT_EQ(rotate(QDate(2024, 3, 9)), WallpaperOutcome::Changed);
    EXPECT_EQ(setting("WallpaperDate"), "03/09/2024");
}

TEST_F(WallpaperRotationTest, ListItemsAreReadLikeTheOtherProgramWritesThem)
{
    // Quotes keep a comma and the outer blanks within one item, while a comma outside them parts
    // two items. An empty line and a quoted item of blanks give nothing.
    writeHomeFile("Wallpaper.txt",
                  "\"/pics/a, b.jpg\"\r\n\"  /pics/c.jpg  \"\r\n\r\n\"   \"\r\n/pics/d.jpg,/pics/e.jpg\r\n");
    EXPECT_EQ(common::ReadWallpaperList(homeFile("Wallpaper.txt")),
              (QStringList{"/pics/a, b.jpg", "  /pics/c.jpg  ", "/pics/d.jpg", "/pics/e.jpg"}));
    EXPECT_TRUE(common::ReadWallpaperList(homeFile("none.txt")).isEmpty());
    // Each kind of planted file gets a well-formed line as its content, so a reader that accepted
    // the file would return one path instead of an empty list.
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        testsupport::plant(homeFile("Wallpaper.txt"), kind, "\"/pics/planted.jpg\"\r\n");
        EXPECT_TRUE(common::ReadWallpaperList(homeFile("Wallpaper.txt")).isEmpty()) << testsupport::plantedName(kind);
    }
}

} // namespace
