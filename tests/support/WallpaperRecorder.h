#pragma once

#include "platform/WallpaperSetter.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// Installs itself as the wallpaper setter for its scope and records each picture the desktop was asked to
// show, so a test changes no real desktop.
class WallpaperRecorder final : public platform::WallpaperSetter
{
public:
    WallpaperRecorder();
    ~WallpaperRecorder() override;
    WallpaperRecorder(const WallpaperRecorder&) = delete;
    WallpaperRecorder& operator=(const WallpaperRecorder&) = delete;

    [[nodiscard]] platform::WallpaperAnswer setWallpaper(const QString& imagePath,
                                                         const QString& configuredCommand) override;
    [[nodiscard]] bool canSetWallpaper(const QString&) const override { return m_knowsDesktop; }

    // What setWallpaper reports from now on: taken, or refused for the reason given.
    void setSucceeds(bool succeeds) { m_answer = {succeeds, succeeds ? QString() : QStringLiteral("refused")}; }
    void setRefused(const QString& why) { m_answer = {false, why}; }
    // Whether the desktop is one it can set a wallpaper on.
    void setKnowsDesktop(bool knows) { m_knowsDesktop = knows; }
    const QStringList& pictures() const { return m_pictures; }
    const QStringList& commands() const { return m_commands; }

private:
    QStringList m_pictures;
    QStringList m_commands;
    platform::WallpaperAnswer m_answer{true, {}};
    bool m_knowsDesktop = true;
    platform::WallpaperSetter* m_previous = nullptr;
};

} // namespace testsupport
