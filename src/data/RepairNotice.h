#pragma once

#include "platform/dao/Engine.h"

#include <QString>

namespace data {

// What a repair kept of a damaged file, in words: each table with the rows kept and the rows that could not be read,
// and where the damaged file is kept. Empty when the repair salvaged nothing (the file was whole, or was set aside).
[[nodiscard]] QString repairNotice(const QString& path, const dao::RepairReport& report);

// Tells the user repairNotice() when there is something to tell.
void tellRepair(const QString& path, const dao::RepairReport& report);

} // namespace data
