/*
 * Checks how the ini file and the Setup table fill the program's globals and the start-up choices.
 * A test stores keys with set, calls LoadMainWindowSettings and reads the results from g() and
 * from the returned choices. LoadSetupDays takes its values from the database at DataPath, while
 * readGridLook needs only the ini path. The globals last from one load to the next within a test,
 * so the start values set by a test, or left by an earlier load, are part of what is checked.
 */
#include "mainwindow/MainSettings.h"

#include "MainDbFixture.h"
#include "common/SettingsFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class MainSettingsTest : public mainwindowtest::MainDbFixture
{
protected:
    // A failed ASSERT in here returns from this helper only; the test is marked as failed but goes
    // on.
    void set(const QString& key, const QString& value)
    {
        ASSERT_TRUE(common::WriteIniSetting(g().IniPath, "Settings", key, value).ok());
    }
    data::AppGlobals& g() { return data::appGlobals(); }
};

TEST_F(MainSettingsTest, MissingKeysGiveTheDefaults)
{
    // The default sound is this file in the home, and it has to exist for its path to be used.
    writeHomeFile("WISH.wav", "RIFF");
    // Set beforehand to show that a missing key overwrites the global with the default and does
    // not keep the old value.
    g().UserName = "someone";
    const mainwindow::StartupChoices choices = mainwindow::LoadMainWindowSettings(g(), home());
    EXPECT_EQ(g().WeekStartDay, 1);
    EXPECT_EQ(g().NumberFormat, "######0.00");
    EXPECT_EQ(g().AWarningBefore, 3);
    EXPECT_EQ(g().AWarningAfter, 1);
    EXPECT_TRUE(g().Zeltoquiet);
    EXPECT_EQ(g().BirthdayFormat, "Lastname, Firstname/s");
    EXPECT_FALSE(g().AutoEmail);
    EXPECT_EQ(g().EmailName, "User");
    EXPECT_EQ(g().UserName, "User");
    EXPECT_TRUE(g().Tips);
    EXPECT_TRUE(g().AppointmentWarning);
    EXPECT_TRUE(g().Network);
    EXPECT_EQ(g().SoundFile, homeFile("WISH.wav"));
    EXPECT_EQ(g().SubjectListQuery, "SELECT [Subject] FROM [Subjects] ORDER BY [Subject]");
    EXPECT_EQ(choices.category, "All");
    EXPECT_FALSE(choices.maximised);
}

TEST_F(MainSettingsTest, StoredValuesAndTheirEdgeCases)
{
    set("WeekStartDay", "1"); // Monday as the settings dialog stores it
    set("NumberFormat", "#,##0.00");
    set("AWarningBefore", " 10 ");
    set("AWarningAfter", "5 minutes"); // the leading number counts
    set("Zeltoquiet", "FALSE");
    set("AutoEmail", "-1");
    set("Network", "maybe"); // no truth value: false
    set("Tips", "0");
    set("UserName", "O'Neil");
    set("SoundFile", homeFile("missing.wav"));
    set("Screen", "2");
    set("Category", "Books");
    const mainwindow::StartupChoices choices = mainwindow::LoadMainWindowSettings(g(), home());
    // The file counts the days from 0 and the global from 1, so a stored 1 becomes 2.
    EXPECT_EQ(g().WeekStartDay, 2);
    EXPECT_EQ(g().NumberFormat, "#,##0.00");
    EXPECT_EQ(g().AWarningBefore, 10);
    EXPECT_EQ(g().AWarningAfter, 5);
    EXPECT_FALSE(g().Zeltoquiet);
    EXPECT_TRUE(g().AutoEmail);
    EXPECT_FALSE(g().Network);
    EXPECT_FALSE(g().Tips);
    EXPECT_EQ(g().UserName, "O'Neil");
    // A named sound that does not exist leaves the path empty.
    EXPECT_TRUE(g().SoundFile.isEmpty());
    EXPECT_TRUE(choices.maximised);
    EXPECT_EQ(choices.category, "Books");

    set("AWarningBefore", "40000"); // beyond 16 bits: 0
    mainwindow::LoadMainWindowSettings(g(), home());
    // Too large a number and a word are treated differently: 40000 is above 32767 and gives 0,
    // while a word or an empty value gives the default.
    EXPECT_EQ(g().AWarningBefore, 0);
    // A word is no number of minutes: the default stays, the reminders are not turned off.
    set("AWarningBefore", "abc");
    set("AWarningAfter", "");
    mainwindow::LoadMainWindowSettings(g(), home());
    // The load before left 0 in this global, so 3 shows that the default is put back and the last
    // value is not kept.
    EXPECT_EQ(g().AWarningBefore, 3);
    EXPECT_EQ(g().AWarningAfter, 1);
    // All four end at 1 for different reasons: 0 is the regular first day, 7 and -1 lie outside 0
    // to 6, and x is no number.
    for (const char* stored : {"0", "7", "-1", "x"}) {
        set("WeekStartDay", stored);
        mainwindow::LoadMainWindowSettings(g(), home());
        EXPECT_EQ(g().WeekStartDay, 1) << stored;
    }
    set("Screen", "1");
    EXPECT_FALSE(mainwindow::LoadMainWindowSettings(g(), home()).maximised);
}

TEST_F(MainSettingsTest, TheSoundOfACopiedHomeIsItsOwn)
{
    writeHomeFile("Sounds/chime.wav", "RIFF");
    // A relative path is taken from the home. The second path begins with the same text as the
    // home but names a folder beside it, so comparing only the start of the text would take it for
    // a path inside.
    const std::pair<QString, QString> cases[] = {
        {"Sounds/chime.wav", homeFile("Sounds/chime.wav")},
        // Written in full by an earlier version into the folder this one was copied from, since removed.
        {home() + "-original/Sounds/chime.wav", homeFile("Sounds/chime.wav")},
        {"../chime.wav", ""}, // leads out of the home
    };
    for (const auto& [stored, played] : cases) {
        set("SoundFile", stored);
        (void)mainwindow::LoadMainWindowSettings(g(), home());
        EXPECT_EQ(g().SoundFile, played) << stored.toStdString();
    }
}

TEST_F(MainSettingsTest, SetupRowDays)
{
    // A start value that is no default, so the 0 below must come from the load. A Setup table
    // without rows counts as success.
    g().DeleteAfterDays = 99;
    EXPECT_TRUE(mainwindow::LoadSetupDays(g()).ok());
    EXPECT_EQ(g().DeleteAfterDays, 0);
    EXPECT_EQ(g().BackupAfterDays, 14);

    // The two zeros differ: a stored 0 for BackupAfterDays is replaced by 14, while 0 is itself
    // the default of DeleteAfterDays.
    insert("Setup", {{"DeleteAfterDays", 30}, {"BackupAfterDays", 0}, {"MailServer", "mail.example.org"}});
    EXPECT_TRUE(mainwindow::LoadSetupDays(g()).ok());
    EXPECT_EQ(g().DeleteAfterDays, 30);
    EXPECT_EQ(g().BackupAfterDays, 14);
    // Loaded at start-up, so the preview offers mailing before the settings dialog was ever saved.
    EXPECT_EQ(g().MailServer, QStringLiteral("mail.example.org"));

    // Even when the database cannot be opened the defaults are set, replacing the 30 of the load
    // before.
    g().DataPath = homeFile("gone.mdb");
    EXPECT_FALSE(mainwindow::LoadSetupDays(g()).ok());
    EXPECT_EQ(g().DeleteAfterDays, 0);
    EXPECT_EQ(g().BackupAfterDays, 14);
}

TEST_F(MainSettingsTest, GridLook)
{
    // With no key stored the selectors are on. The stored words below are read in either case.
    EXPECT_TRUE(mainwindow::readGridLook(g().IniPath).recordSelectors);
    set("Selectors", "FALSE");
    set("FontBold", "false");
    const mainwindow::GridLook look = mainwindow::readGridLook(g().IniPath);
    EXPECT_FALSE(look.recordSelectors);
    EXPECT_FALSE(look.bold);
}

} // namespace
