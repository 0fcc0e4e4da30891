#pragma once

#include <QImage>
#include <QString>

namespace printing {

// Writes a picture as a JPEG file. A file already at the path is replaced whole (never left half written)
// and keeps its permissions and its access and modification times; a new file is readable by its owner
// only. Returns false when the file could not be written; the old file is then unchanged.
bool savePageAsJpeg(const QImage& picture, const QString& path, int quality = 90);

} // namespace printing
