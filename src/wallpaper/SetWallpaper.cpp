/*
 * Makes a picture the desktop background in a chain of steps: check the file, decode it, write it
 * as a bitmap to the program folder, then hand that bitmap to the desktop. The first step that
 * fails returns its own outcome and ends the chain. The record of the current picture is written
 * last, so a failed attempt leaves the earlier record in place.
 */
#include "wallpaper/SetWallpaper.h"

#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "platform/AppHome.h"
#include "platform/HomeFiles.h"
#include "platform/PictureFile.h"
#include "platform/PrivateFile.h"
#include "platform/WallpaperSetter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace wallpaper {

namespace {

const QString kSettings = QString::fromLatin1(common::kSettingsSection);

} // namespace

SetOutcome setAsWallpaper(const QString& picture, const QString& programFolder, const QString& iniPath)
{
    if (!QFileInfo(picture).isFile())
        return SetOutcome::Missing;
    const QImage image = platform::readPicture(picture);
    if (image.isNull())
        return SetOutcome::Unreadable;
    const QString bitmap = QDir(programFolder).filePath(QStringLiteral("WallChang.bmp"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The bitmap is encoded in memory first, and || stops at the first failure, so an image that
    // will not encode leaves WallChang.bmp untouched.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "BMP") || !platform::writePrivateFile(bitmap, bytes))
        return SetOutcome::NotWritten;
    const QString command = common::ReadIniSetting(iniPath, kSettings, QStringLiteral("WallpaperCommand"), {});
    if (!platform::wallpaperSetter().setWallpaper(bitmap, command).taken)
        return SetOutcome::Refused;
    (void)common::WriteIniSetting(iniPath, kSettings, QStringLiteral("WallpaperCurrent"),
                                  platform::storedHomeFile(picture, programFolder));
    return SetOutcome::Set;
}

QString settingsPath()
{
    return platform::appHomeFile(QStringLiteral("zeltoreminder.ini"));
}

QString listPath()
{
    return platform::appHomeFile(QStringLiteral("Wallpaper.txt"));
}

} // namespace wallpaper
