#pragma once

#include "common/BookLayout.h"

// The file-backup register's window layout as a pure function of its client size.
namespace books {

// The design client size of the register, twips.
[[nodiscard]] QSize backupDesignClient();
// Every placed control of the register at its design place.
[[nodiscard]] LayoutRects backupDesignRects();
// One pass over a client area of `width` x `height` twips.
void layOutBackup(double width, double height, LayoutRects& rects);

} // namespace books
