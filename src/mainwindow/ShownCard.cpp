#include "mainwindow/ShownCard.h"

#include <QFileInfo>

namespace mainwindow {

ShownPicture ShownPicture::of(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    return file.isFile() ? ShownPicture{path, file.lastModified(), file.size()} : ShownPicture{path, {}, -1};
}

} // namespace mainwindow
