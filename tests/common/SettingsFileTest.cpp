/*
 * Exercises reading and writing of single INI values, the report on an unusable settings file, and
 * the conversion between stored numbers and colours. The file tests share one path under the test
 * home. They fill it through WriteIniSetting or with raw bytes from writeHomeFile, then check the
 * parsed value, the raw bytes or both.
 */
#include "common/SettingsFile.h"

#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using common::ReadIniSetting;
using common::WriteIniSetting;

class SettingsFileTest : public testsupport::TempHomeTest
{
protected:
    QString ini() const { return homeFile(QStringLiteral("zeltoreminder.ini")); }
};

TEST_F(SettingsFileTest, WriteThenReadKeepsOneLine)
{
    // CR and LF each turn into one space, so "\r\n" leaves two spaces and the lone "\n" one. A
    // break kept as it is would end the entry early and leave "Bloggs" as a stray line.
    ASSERT_TRUE(WriteIniSetting(ini(), "Settings", "EmailName", "Jo\r\nBloggs\nJr").ok());
    EXPECT_EQ(ReadIniSetting(ini(), "Settings", "EmailName", "User"), "Jo  Bloggs Jr");
    EXPECT_EQ(readHomeFile("zeltoreminder.ini"), QByteArray("[Settings]\r\nEmailName=Jo  Bloggs Jr\r\n"));
}

// A settings file that can be neither read nor saved is named at the start, with the reason, not passed over.
TEST_F(SettingsFileTest, AFileThatCanBeNeitherReadNorSavedIsReported)
{
    // Stands before the first call so that the empty call list below also covers the two quiet
    // cases.
    testsupport::ScriptedAnswers script;
    EXPECT_FALSE(common::ReportUnusableSettingsFile(ini())) << "a missing file is made by the first write";
    ASSERT_TRUE(WriteIniSetting(ini(), "Settings", "EmailName", "Ann").ok());
    EXPECT_FALSE(common::ReportUnusableSettingsFile(ini()));
    EXPECT_TRUE(script.calls().empty());

    ASSERT_TRUE(QFile::remove(ini()));
    // The old file has to go first, because QFile::link does not replace an existing one. Nothing
    // creates the folder "gone", so the link leads nowhere and a write cannot create its target
    // either.
    ASSERT_TRUE(QFile::link(homeFile("gone/zeltoreminder.ini"), ini()));
    script.answer(dialogs::Answer::OK);
    EXPECT_TRUE(common::ReportUnusableSettingsFile(ini()));
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(
        script.lastMessage().startsWith("The settings file " + ini() + " cannot be read or saved: it is a link"))
        << script.lastMessage().toStdString();
    EXPECT_FALSE(WriteIniSetting(ini(), "Settings", "EmailName", "Bo").ok());
}

TEST_F(SettingsFileTest, ReadsEmptyMissingAndLongValues)
{
    writeHomeFile("zeltoreminder.ini",
                  "[Settings]\r\nEmpty=\r\nLong=" + QByteArray(300, 'x') + "\r\n[Features]\r\nBooks=0\r\n");
    // A key that is present but empty counts as set; the default is for a missing key, section or
    // file.
    EXPECT_EQ(ReadIniSetting(ini(), "Settings", "Empty", "default"), "");
    EXPECT_EQ(ReadIniSetting(ini(), "Settings", "Missing", "default"), "default");
    EXPECT_EQ(ReadIniSetting(ini(), "Nowhere", "Books", "1"), "1");
    EXPECT_EQ(ReadIniSetting(ini(), "Features", "Books", "1"), "0");
    // A stored value of 300 characters comes back as its first 254, with no error.
    EXPECT_EQ(ReadIniSetting(ini(), "Settings", "Long", ""), QString(254, u'x'));
    EXPECT_EQ(ReadIniSetting(homeFile("absent.ini"), "Settings", "Long", "none"), "none");
}

TEST_F(SettingsFileTest, FailedWriteIsReportedAndLeavesTheFile)
{
    writeHomeFile("zeltoreminder.ini", "[Settings]\r\nA=1\r\n");
    // The "=" inside the key would make the line split at the wrong place when read back. The
    // write is refused and the file keeps its exact bytes.
    const platform::IniWriteResult result = WriteIniSetting(ini(), "Settings", "Bad]Key=", "2");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(readHomeFile("zeltoreminder.ini"), QByteArray("[Settings]\r\nA=1\r\n"));
}

TEST(ColourNumber, ReadsDecimalHexAndDesktopColours)
{
    struct Case
    {
        const char* text;
        std::optional<std::int32_t> number;
    };
    // &H8000000F is 2147483663 unsigned; as a signed 32-bit number it is 2147483663 - 4294967296 =
    // -2147483633, the same as the decimal case above it. 99999999999 does not fit 32 bits and
    // gives none.
    const Case cases[] = {
        {"16777215", 0xFFFFFF},
        {"65535", 0x00FFFF},
        {" 255 ", 255},
        {"&HFF0000", 0xFF0000},
        {"&HFFFF&", 0xFFFF},
        {"-2147483633", -2147483633},
        {"&H8000000F", -2147483633},
        {"", std::nullopt},
        {"white", std::nullopt},
        {"&H", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::ParseColourNumber(c.text), c.number) << c.text;

    // Red in the low byte: 65535 is yellow, 255 red, &HFF0000 blue.
    EXPECT_EQ(common::ColourFromNumber(65535), QColor(255, 255, 0));
    EXPECT_EQ(common::ColourFromNumber(255), QColor(255, 0, 0));
    EXPECT_EQ(common::ColourFromNumber(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(common::ColourNumber(QColor(0, 0, 255)), 0xFF0000);
    // This number has its top bit set and stands for a desktop colour, so only validity is
    // checked, not a shade.
    EXPECT_TRUE(common::ColourFromNumber(-2147483633).isValid());
}

TEST_F(SettingsFileTest, ColourSettingFromKeyOrDefault)
{
    writeHomeFile("zeltoreminder.ini", "[Settings]\r\nEditColour=65535\r\nBadColour=yellow\r\n");
    EXPECT_EQ(common::ReadColourSetting(ini(), "EditColour", "0"), QColor(255, 255, 0));
    EXPECT_EQ(common::ReadColourSetting(ini(), "DefaultColour", "16777215"), QColor(255, 255, 255));
    // The default "0" covers a missing key only; a text that is no number gives none, so it cannot
    // pass for black.
    EXPECT_EQ(common::ReadColourSetting(ini(), "BadColour", "0"), std::nullopt);
}

} // namespace
