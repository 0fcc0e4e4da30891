/*
 * Pins how setting texts become typed values and back. The parsers are checked on bare texts
 * first; then feature flags, SettingsWriter and the typed readers run against an INI file in the
 * test home. SettingsWriter holds its values until commit, and both it and the typed readers
 * choose the text form or default by key, so a change for one key shows up here.
 */
#include "common/SettingsKeys.h"

#include "common/SettingsFile.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using common::truthValue;

// Spaces around the text and letter case do not matter, and a number other than 0 is true, so
// "2.5" and "-1" are true. The whole text must fit: "12abc" gives none, although wholeNumber would
// take the 12 from such a text.
TEST(SettingsKeys, TruthTextsReadAsTheOldProfileRules)
{
    const struct
    {
        const char* text;
        std::optional<bool> expected;
    } cases[] = {
        {"TRUE", true}, {"false", false}, {" True ", true}, {"1", true}, {"-1", true},  {"0", false},
        {"2.5", true},  {" 0 ", false},   {"yes", {}},      {"", {}},    {"12abc", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(truthValue(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(SettingsKeys, WholeNumbersTakeTheLeadingNumberRoundedHalfToEven)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A text without a leading
    // number gives 0, while 40000 is above the 16-bit limit of 32767 and gives none, so the two
    // failures differ.
    const struct
    {
        const char* text;
        std::optional<std::int16_t> expected;
    } cases[] = {{"12 days", 12}, {"abc", 0}, {"2.5", 2}, {"3.5", 4}, {" -7", -7}, {"40000", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(common::wholeNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(SettingsKeys, NumbersAreWrittenWithAPointWhateverTheLocale)
{
    // A default-constructed QLocale is the current default. It is put back at the end, as the
    // default is shared by the whole process and would reach later tests.
    const QLocale previous;
    // German writes 8.25 as "8,25", so a conversion that follows the default locale would fail
    // here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(common::numberText(8.25), QStringLiteral("8.25"));
    EXPECT_EQ(common::numberText(9), QStringLiteral("9"));
    QLocale::setDefault(previous);
}

class FeatureFlagsRead : public testsupport::TempHomeTest
{
protected:
    QString iniPath() const { return homeFile(QStringLiteral("zeltoreminder.ini")); }
    // The order here is key, value, section, while WriteIniSetting takes the section first. A
    // failed ASSERT leaves only this helper; the calling test runs on.
    void setIni(const QString& key, const QString& value, const QString& section) const
    {
        ASSERT_TRUE(common::WriteIniSetting(iniPath(), section, key, value).ok());
    }
};

TEST_F(FeatureFlagsRead, MissingKeysAreOnWordsKeepTheFlagAndOnlyOneIsOn)
{
    // Starts all false, so the true values below can only come from the read.
    std::array<bool, common::kFeatureCount> flags{};
    common::readFeatureFlags(iniPath(), flags);
    EXPECT_TRUE(std::all_of(flags.begin(), flags.end(), [](bool on) { return on; })) << "no Features section";

    setIni("Passwords", "0", "Features");
    setIni("Backup", " 1 ", "Features");
    setIni("Notes", "2", "Features");
    setIni("HowTo", "off", "Features");
    // Cleared again so that a true flag must have been set by the second read: flags[1] from " 1 "
    // with its spaces, and flags[4] because its key is missing.
    flags.fill(false);
    common::readFeatureFlags(iniPath(), flags);
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[1]);
    EXPECT_FALSE(flags[2]);
    EXPECT_FALSE(flags[3]) << "a word leaves the flag as it was";
    EXPECT_TRUE(flags[4]);
    EXPECT_EQ(common::featureIndex(u"accounts"), 24);
}

} // namespace

namespace {

// Adds nothing to the base; it gives these tests their own suite name.
class SettingsWriterTest : public testsupport::TempHomeTest
{
};

// The dialog's many keys reach the file in one rewrite per section; a file that cannot be written names them.
TEST_F(SettingsWriterTest, CommitWritesEverySectionOrNamesWhatFailed)
{
    const QString ini = homeFile(QStringLiteral("zeltoreminder.ini"));
    common::SettingsWriter out(ini);
    out.write("UserName", QStringLiteral("Ann"));
    // Feature 0 is stored under its name, Passwords, in the Features section and as "0", while
    // writeTruth stores Tips in Settings as "TRUE".
    out.writeFeature(0, false);
    out.writeTruth("Tips", true);
    EXPECT_FALSE(QFileInfo::exists(ini)); // nothing before the commit
    ASSERT_TRUE(out.commit());
    EXPECT_TRUE(out.failedKeys().isEmpty());
    EXPECT_EQ(common::ReadIniSetting(ini, "Settings", "UserName", {}), QStringLiteral("Ann"));
    EXPECT_EQ(common::ReadIniSetting(ini, "Settings", "Tips", {}), QStringLiteral("TRUE"));
    EXPECT_EQ(common::ReadIniSetting(ini, "Features", "Passwords", {}), QStringLiteral("0"));

    const QString folder = homeFile(QStringLiteral("not-a-file.ini"));
    // A folder at the file's path makes the write fail whatever rights the user running the test
    // has.
    ASSERT_TRUE(QDir().mkpath(folder));
    common::SettingsWriter blocked(folder);
    blocked.write("UserName", QStringLiteral("Ann"));
    blocked.writeTruth("Tips", false);
    EXPECT_FALSE(blocked.commit());
    // Failed keys come back in the order they were written, without their section.
    EXPECT_EQ(blocked.failedKeys(), (QStringList{"UserName", "Tips"}));
    EXPECT_FALSE(blocked.lastError().isEmpty());
}

} // namespace

namespace {

class TypedSettings : public testsupport::TempHomeTest
{
protected:
    QString ini() const { return homeFile(QStringLiteral("zeltoreminder.ini")); }
    // Stores the text as given, past SettingsWriter, so tests can plant values the writer would
    // not produce.
    void set(const char* key, const char* value) const
    {
        ASSERT_TRUE(common::WriteIniSetting(ini(), "Settings", key, QString::fromLatin1(value)).ok());
    }
};

// A missing key reads as the value the program runs with, so showing it and saving it back changes nothing.
TEST_F(TypedSettings, MissingKeysReadAsTheProgramRunsWithThem)
{
    // No file exists at this point and no default is passed in, so each result is the one the
    // reader holds for that key.
    EXPECT_EQ(common::readTruthSetting(ini(), "CalendarStart"), false);
    EXPECT_EQ(common::readTruthSetting(ini(), "Network"), true);
    EXPECT_EQ(common::readWholeSetting(ini(), "WeekStartDay"), 0) << "Sunday";
    EXPECT_EQ(common::readWholeSetting(ini(), "AWarningBefore"), 3);
    EXPECT_EQ(common::readWholeSetting(ini(), "AWarningAfter"), 1);
    EXPECT_EQ(common::readTruthSetting(ini(), "DisplayAds"), true) << "read by the dialog only";
    EXPECT_EQ(common::readCheckStateSetting(ini(), "ShowAssetPic"), 1);
    // The check state is a number, so the default word "True" has to come out as 1.
    EXPECT_EQ(common::readCheckStateSetting(ini(), "ShowSplashScreen"), 1) << "the start's default, the word True";
}

TEST_F(TypedSettings, EachFormIsWrittenAndReadBackInItsOwnText)
{
    // One writeTruth call yields three forms depending on the key: "TRUE" for Tips, "0" for
    // ShowSplashScreen and "2" for Screen.
    common::SettingsWriter out(ini());
    out.writeTruth("Tips", true);
    out.writeTruth("ShowSplashScreen", false);
    out.writeTruth("Screen", true);
    out.writeNumber("GridFontSize", 8.25);
    out.writeNumber("WeekStartDay", 3);
    out.writeColour("EditColour", 65535);
    ASSERT_TRUE(out.commit());

    // Reads the raw text, so writer and typed readers cannot pass by agreeing on a wrong form.
    const auto stored = [this](const char* key) { return common::ReadIniSetting(ini(), "Settings", key, {}); };
    EXPECT_EQ(stored("Tips"), QStringLiteral("TRUE"));
    EXPECT_EQ(stored("ShowSplashScreen"), QStringLiteral("0"));
    EXPECT_EQ(stored("Screen"), QStringLiteral("2"));
    EXPECT_EQ(stored("GridFontSize"), QStringLiteral("8.25"));
    EXPECT_EQ(stored("WeekStartDay"), QStringLiteral("3"));
    EXPECT_EQ(stored("EditColour"), QStringLiteral("65535"));

    EXPECT_EQ(common::readTruthSetting(ini(), "Tips"), true);
    EXPECT_EQ(common::readCheckStateSetting(ini(), "ShowSplashScreen"), 0);
    EXPECT_EQ(common::readTruthSetting(ini(), "Screen"), true);
    EXPECT_EQ(common::readSizeSetting(ini(), "GridFontSize"), 8.25);
    EXPECT_EQ(common::readWholeSetting(ini(), "WeekStartDay"), 3);
    EXPECT_EQ(common::readColourNumberSetting(ini(), "EditColour"), 65535);
}

// A key that is present with an unfit text gives none, not the default of a missing key:
// ShowAssetPic reads 1 when absent but none when it holds "3". A size of 0 is refused, and
// 16777216 is one above white, 16777215 or 0xFFFFFF, the highest plain colour.
TEST_F(TypedSettings, TextsThatHoldNoValueOfTheFormGiveNone)
{
    set("Tips", "maybe");
    set("GridFontSize", "big");
    set("RecipeFontSize", "0");
    set("EditColour", "16777216");
    set("ShowAssetPic", "3");
    set("Screen", "1");
    EXPECT_EQ(common::readTruthSetting(ini(), "Tips"), std::nullopt);
    EXPECT_EQ(common::readSizeSetting(ini(), "GridFontSize"), std::nullopt);
    EXPECT_EQ(common::readSizeSetting(ini(), "RecipeFontSize"), std::nullopt);
    EXPECT_EQ(common::readColourNumberSetting(ini(), "EditColour"), std::nullopt);
    EXPECT_EQ(common::readCheckStateSetting(ini(), "ShowAssetPic"), std::nullopt);
    // Screen does not follow the general truth rule, under which "1" would be true.
    EXPECT_EQ(common::readTruthSetting(ini(), "Screen"), false) << "only 2 is maximised";
}

} // namespace
