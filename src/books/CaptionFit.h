#pragma once

#include "books/BookDef.h"

#include <functional>

namespace books {

class RecordBookForm;

// Right-aligns the chosen unbound captions of a book window so each ends where its laid-out place ends, just left
// of its box, and shrinks the font of one whose text is wider than the room there in the desktop's font.
void fitCaptions(RecordBookForm& form, const std::function<bool(const ControlDef&)>& chosen);

} // namespace books
