/*
 * Finds the next background for the main window, a picked colour or a numbered picture, and saves
 * it in the Settings section of the ini file. The functions do not paint anything; what they
 * return is for the caller to show.
 */
#include "mainwindow/WindowBackground.h"

#include "common/SettingsFile.h"
#include "mainwindow/MainCommands.h"
#include "platform/HomeFiles.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"

#include <QDir>

namespace mainwindow {

std::optional<std::int32_t> chooseWindowColour(const QString& iniPath, std::int32_t current)
{
    const QColor chosen = dialogs::chooseColour({.initial = common::ColourFromNumber(current), .title = {}});
    if (!chosen.isValid())
        return std::nullopt;
    const std::int32_t number = common::ColourNumber(chosen);
    (void)common::WriteIniSetting(iniPath, QStringLiteral("Settings"), QStringLiteral("ScreenBackColour"),
                                  QString::number(number));
    return number;
}

DefaultBackground nextDefaultBackground(const QString& iniPath, const QString& programFolder, int number)
{
    DefaultBackground next;
    next.number = nextBackgroundNumber(number);
    next.file = QDir(programFolder).filePath(defaultBackgroundFile(next.number));
    next.loaded = platform::pictureSize(next.file).isValid();
    if (next.loaded)
        (void)common::WriteIniSetting(iniPath, QStringLiteral("Settings"), QStringLiteral("SetupPicture"),
                                      platform::storedHomeFile(next.file, programFolder));
    // The number moves on even when the picture failed to load, so passing it back next time steps
    // past a missing file.
    return next;
}

} // namespace mainwindow
