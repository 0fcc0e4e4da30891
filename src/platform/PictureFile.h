#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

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

// Told of a picture file that is there but is not read (a pipe, a device or a link at its name, a file larger than
// any picture, one the user may not read), with why in words; called on the thread that read it. The programs
// say it in their window, where a missing picture only leaves its place empty.
using UnreadPictureTeller = std::function<void(const QString& path, const QString& reason)>;

// Installs `teller` for every later read and gives back the one it replaces.
UnreadPictureTeller setUnreadPictureTeller(UnreadPictureTeller teller);

} // namespace platform
