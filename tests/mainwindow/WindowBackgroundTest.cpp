/*
 * Checks how a chosen window colour and the numbered default pictures are stored in the settings
 * file, and that a cancelled dialog or a picture that does not load leaves the stored setting as
 * it was.
 */
#include "mainwindow/WindowBackground.h"

#include "platform/IniFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

class WindowBackgroundTest : public testsupport::TempHomeTest
{
protected:
    QString ini() const { return homeFile("zeltoreminder.ini"); }
    QString setting(const QString& key) const
    {
        return platform::IniFile(ini()).readString(u"Settings", key, u"(missing)");
    }
};

TEST_F(WindowBackgroundTest, TheChosenColourIsKeptAndCancelChangesNothing)
{
    testsupport::ScriptedAnswers script;
    // The answers are used in this order: the first call is cancelled and the second gets blue.
    script.cancel(testsupport::DialogKind::Colour).colour(QColor(0, 0, 255));
    EXPECT_FALSE(chooseWindowColour(ini(), 0x00FF00).has_value());
    EXPECT_EQ(setting("ScreenBackColour"), "(missing)");
    EXPECT_EQ(script.calls()[0].colour, QColor(0, 255, 0));

    // Colours are numbers with blue in the high byte, so pure blue is 0xFF0000, stored in decimal
    // as 255 * 65536 = 16711680.
    EXPECT_EQ(chooseWindowColour(ini(), 0x00FF00), 0xFF0000);
    EXPECT_EQ(setting("ScreenBackColour"), "16711680");
}

TEST_F(WindowBackgroundTest, DefaultPicturesRunOneToTenAndOnlyOneThatLoadsIsKept)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(homeFile("defaultscreen1.jpg")));

    // Number 10 is the last, so the next one is 1 again.
    const DefaultBackground first = nextDefaultBackground(ini(), home(), 10);
    EXPECT_EQ(first.number, 1);
    EXPECT_TRUE(first.loaded);
    EXPECT_EQ(setting("SetupPicture"), "defaultscreen1.jpg") << "a picture of the home by its name";

    // A missing picture leaves the stored one alone.
    ASSERT_TRUE(platform::IniFile(ini()).writeString(u"Settings", u"SetupPicture", u"/home/me/own.jpg").ok());
    // The number moves on even when the file is missing.
    const DefaultBackground second = nextDefaultBackground(ini(), home(), first.number);
    EXPECT_EQ(second.number, 2);
    EXPECT_FALSE(second.loaded);
    EXPECT_EQ(second.file, homeFile("defaultscreen2.jpg"));
    EXPECT_EQ(setting("SetupPicture"), "/home/me/own.jpg");
}

} // namespace
