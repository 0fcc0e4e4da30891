/*
 * Swaps itself in for the current wallpaper setter and hands the former one back on destruction,
 * so nested recorders must end in reverse order.
 */
#include "support/WallpaperRecorder.h"

namespace testsupport {

WallpaperRecorder::WallpaperRecorder() : m_previous(platform::setWallpaperSetter(this)) {}

WallpaperRecorder::~WallpaperRecorder()
{
    platform::setWallpaperSetter(m_previous);
}

platform::WallpaperAnswer WallpaperRecorder::setWallpaper(const QString& imagePath, const QString& configuredCommand)
{
    m_pictures.append(imagePath);
    m_commands.append(configuredCommand);
    return m_answer;
}

} // namespace testsupport
