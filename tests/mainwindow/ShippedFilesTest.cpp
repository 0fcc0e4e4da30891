/*
 * Checks the resource files installed with the program by reading them from the shipped resources
 * folder, with no window or database involved. Each test opens its own file or pictures and shares
 * no state with the others, so they can run in any order.
 */
#include "mainwindow/CalculatorPicture.h"
#include "mainwindow/MainCommands.h"
#include "platform/AppHome.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Every picture the windows name is shipped and loads, so no button or panel shows nothing.
TEST(ShippedFiles, EveryNamedPictureIsShippedAndLoads)
{
    const QDir shipped(platform::shippedResourcesDir());
    QStringList names = {"Koala.jpg", "Kanga.jpg", "Paper.jpg", "DefaultL.jpg"};
    for (int number = 1; number <= 10; ++number)
        names << mainwindow::defaultBackgroundFile(number);
    // Takes the middle of each of 24 equal slices of 0 to 1, so rounding at a slice's edge cannot
    // pick its neighbour: slot 0 gives about 0.021, slot 23 about 0.979.
    for (int slot = 0; slot < 24; ++slot)
        names << mainwindow::calculatorpicture::defaultPictureName((slot + 0.5) / 24.0);
    for (const QString& name : names)
        EXPECT_FALSE(QImage(shipped.filePath(name)).isNull()) << name.toStdString();
}

TEST(ShippedFiles, TheTipsFileHoldsEnoughTipsForTheInformationLine)
{
    QFile hints(QDir(platform::shippedResourcesDir()).filePath("hints.txt"));
    ASSERT_TRUE(hints.open(QIODevice::ReadOnly | QIODevice::Text));
    int tips = 0;
    while (!hints.atEnd()) {
        // readLine keeps the line break, so without trimming a blank line would count as a tip.
        if (!hints.readLine().trimmed().isEmpty())
            ++tips;
    }
    EXPECT_GE(tips, 32) << "the line scrolls 32 of them";
}

TEST(ShippedFiles, ThePictureChoosersHelpTextIsShipped)
{
    QFile help(QDir(platform::shippedResourcesDir()).filePath("INFOFILEPATH.RTF"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QByteArray text = help.readAll();
    EXPECT_TRUE(text.startsWith("{\\rtf1"));
    for (const char* button : {"Search", "Auto Search", "Copy", "Remove", "Apply"})
        EXPECT_TRUE(text.contains(QByteArray("\\b ") + button + "\\b0")) << button;
}

TEST(ShippedFiles, TheReminderSoundIsAPlayableWaveFile)
{
    QFile sound(QDir(platform::shippedResourcesDir()).filePath("WISH.wav"));
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    const QByteArray head = sound.read(44);
    ASSERT_EQ(head.size(), 44);
    EXPECT_EQ(head.left(4), "RIFF");
    EXPECT_EQ(head.mid(8, 8), "WAVEfmt ");
    // "data" sits at byte 36 only when a 16-byte format block directly precedes it: 12 + 8 + 16.
    EXPECT_EQ(head.mid(36, 4), "data");
    EXPECT_GT(sound.size(), 8000) << "long enough to be heard";
}

} // namespace
