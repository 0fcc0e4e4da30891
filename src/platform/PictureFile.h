#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures shown from a data folder (the app home's paper and default pictures, a book's header, a record's
// picture) are read by the one opener into memory and decoded from there: a pipe, a device or a link planted at a
// picture's name is refused at once, where the image reader would wait on a pipe for good or read a device without
// end, and a file larger than any picture is not read at all.
namespace platform {

// Larger than any photograph a household keeps.
inline constexpr qint64 kMostPictureBytes = qint64(256) * 1024 * 1024;

// The picture at `path`, turned as its camera noted, decoded to `scaledTo` when that is valid; a null image when
// there is none to read there, with `reason` (when given) telling why in words.
[[nodiscard]] QImage readPicture(const QString& path, QSize scaledTo = {}, QString* reason = nullptr);

// The picture's size in pixels as the file stores it, read from its head alone; invalid when there is none.
[[nodiscard]] QSize pictureSize(const QString& path);

} // namespace platform
