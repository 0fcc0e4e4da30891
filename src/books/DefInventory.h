#pragma once

#include "common/BookDef.h"
#include "common/BookLayout.h"

// The asset inventory: a full book over INVENTORY of ZELTO.MDB with tree, four tabs, picture and record page.
namespace books {

[[nodiscard]] const BookDef& inventoryBook();

// The inventory window's layout, one pass over a client area of `width` x `height` twips.
LayoutPass layOutInventory(const BookDef& def, double width, double height, LayoutRects& rects);

} // namespace books
