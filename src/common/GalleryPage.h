#pragma once

#include "common/PictureSetReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// The picture gallery page: every picture of a record as a thumbnail with its sort number and caption.
namespace common {

struct GalleryItem
{
    QString path;     // the picture's path; "" when the file no longer exists
    QString sortText; // the sort number as text
    QString caption;
};

struct GallerySizes
{
    int image = 140; // largest height or width of a thumbnail (pixels); at least 50
    int cell = 150;  // height and width of the frame around one image
    int gap = 20;    // margin between two frames
};

// The items of the slots whose file is not empty, in order.
[[nodiscard]] QList<GalleryItem> galleryItems(const QList<PictureSlot>& slots);
// The items of the record of the book `sectionCode` in the order of its rows' sort numbers.
[[nodiscard]] dao::Result<QList<GalleryItem>> readGalleryItems(const QString& sectionCode, std::int32_t recordId);

// The page file's text: the template with its placeholders filled and one item per line (CR LF). Every path,
// sort number and caption is escaped for HTML, so no stored text can change the page's markup or run script.
[[nodiscard]] QString BuildGalleryPage(const QList<GalleryItem>& items, GallerySizes sizes = {});

// The page file's name and where it is written: a folder of the user's own (the runtime folder), never a shared
// temporary folder.
inline constexpr const char* kGalleryPageFile = "34rxdt92[1].html";
[[nodiscard]] QString galleryPageFolder();
// Writes the page atomically (replacing an earlier one); false when it could not be written.
[[nodiscard]] bool writeGalleryPage(const QString& path, const QString& page);

} // namespace common
