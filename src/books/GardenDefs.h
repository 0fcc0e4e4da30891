#pragma once

#include "common/BookDef.h"

// The garden plant book ("Z", GARDEN.MDB) and the vehicle register ("MV", HOWTO.MDB) as record books: their
// controls with their design places, tabs, grouping buttons and record pages. Their layouts are wholly their own
// (GardenLayout.h) and their trees their own (GardenRules.h).
namespace books {

[[nodiscard]] const BookDef& gardenBook();
[[nodiscard]] const BookDef& vehicleBook();

// The fixed lines that open both pages, with the record's word ("GARDEN") and name heading ("NAME").
[[nodiscard]] QList<PageBlock> gardenPageHeading(const QString& word, const QString& nameHeading,
                                                 const QString& nameControl);

} // namespace books
