/*
 * Turns an alert number into a sound file and starts the first available sound program on it. The
 * one-argument PlayAlertSound supplies the program folder and the user's SoundFile, then passes
 * control to the full version, which falls back to the desktop bell.
 */
#include "common/AlertSounds.h"

#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"

#include <QDir>
#include <QFileInfo>

namespace common {

namespace {

// The freedesktop sound theme's bell, present on most desktops.
const QString kDesktopBell = QStringLiteral("/usr/share/sounds/freedesktop/stereo/bell.oga");

} // namespace

QString alertSoundFile(int number, const QString& programFolder, const QString& userSoundFile)
{
    static const char* const kFiles[] = {"beep.wav", "woosh.wav", "doorbell.wav", "message.wav", "clang.wav"};
    if (number >= 1 && number <= 5)
        return QDir(programFolder).filePath(QLatin1String(kFiles[number - 1]));
    if (number == 6)
        return userSoundFile;
    return {};
}

QStringList defaultSoundPlayers()
{
    return {QStringLiteral("paplay"), QStringLiteral("pw-play"), QStringLiteral("aplay")};
}

bool PlayAlertSound(int number, const QString& programFolder, const QString& userSoundFile, const QStringList& players)
{
    // Checked before the lookup: alertSoundFile gives an empty name for an unknown number, which
    // would otherwise ring the bell.
    if (number < 1 || number > 6)
        return false;
    QString file = alertSoundFile(number, programFolder, userSoundFile);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        file = kDesktopBell;
    if (!QFileInfo(file).isFile())
        return false;
    for (const QString& player : players) {
        // The first available player decides the result: when its start fails, the later ones are
        // not tried.
        if (platform::isProgramAvailable(player))
            return platform::launcher().start(player, {file});
    }
    return false;
}

bool PlayAlertSound(int number)
{
    return PlayAlertSound(number, platform::appHome(), data::appGlobals().SoundFile);
}

} // namespace common
