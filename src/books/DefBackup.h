#pragma once

#include "common/BookDef.h"

// The file-backup register: a plain book over FILEBACKUP of ZELTO.MDB without tree, tabs or picture.
namespace books {

[[nodiscard]] const BookDef& backupBook();

} // namespace books
