#pragma once

#include <QString>
#include <QStringList>

// The program's alert sounds, played by a sound program of the desktop so the caller never waits.
namespace common {

// The file of an alert: 1 beep.wav, 2 woosh.wav, 3 doorbell.wav, 4 message.wav, 5 clang.wav of the program
// folder, 6 the user's own sound file; "" for any other number.
[[nodiscard]] QString alertSoundFile(int number, const QString& programFolder, const QString& userSoundFile);

// Sound programs tried in order: the first one on this system plays the sound.
[[nodiscard]] QStringList defaultSoundPlayers();

// Plays the alert in the background; when its file is missing (no user sound, a deleted file) the desktop's
// bell sound plays instead, as far as the desktop has one. A number outside 1-6 plays nothing. False when
// nothing was started.
bool PlayAlertSound(int number, const QString& programFolder, const QString& userSoundFile,
                    const QStringList& players = defaultSoundPlayers());
// The same with the program folder and the user's SoundFile.
bool PlayAlertSound(int number);

} // namespace common
