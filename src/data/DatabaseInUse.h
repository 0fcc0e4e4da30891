#pragma once

#include "data/Globals.h"

#include <QString>
#include <optional>

namespace data {

// The database file in use that `path` names, itself or one of the engine's files beside it (its journal, its
// lock), by any spelling or link; none when it names none. A copy put there would replace a book under the open
// windows of this program and of every other one on the same folder.
[[nodiscard]] std::optional<DatabaseFile> databaseInUseAt(const QString& path,
                                                          const AppGlobals& globals = appGlobals());

} // namespace data
