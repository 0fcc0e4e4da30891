#include "mainwindow/ShownCard.h"

#include "platform/FileClock.h"

#include <QFileInfo>

namespace mainwindow {

ShownPicture ShownPicture::of(const QString& path)
{
    if (path.isEmpty())
        return {};
    const bool settled = platform::modificationSettled(path);
    const QFileInfo file(path);
    return file.isFile() ? ShownPicture{path, file.lastModified(), file.size(), settled}
                         : ShownPicture{path, {}, -1, true};
}

} // namespace mainwindow
