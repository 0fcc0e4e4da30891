#pragma once

#include "common/BookDef.h"

// The notes book (N) and the journal (J), one window over two files, and the how-to book (Y): plain books
// without tree, tabs or picture.
namespace books {

[[nodiscard]] const BookDef& notesBook();
[[nodiscard]] const BookDef& journalBook();
[[nodiscard]] const BookDef& howToBook();

} // namespace books
