#pragma once

#include "common/BookDef.h"

// The asset inventory's record page, written as PROFILE.HTML like the profile book's page.
namespace books {

[[nodiscard]] QString inventoryPageFile();
[[nodiscard]] QList<PageBlock> inventoryPage();

} // namespace books
