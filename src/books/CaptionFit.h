#pragma once

#include "common/BookDef.h"

#include <functional>

namespace books {

class RecordBookForm;

// Keeps the chosen unbound captions of a book window inside their laid-out places, right-aligned so each ends just
// left of its box, and shrinks the font of one whose text is wider than its place in the desktop's font.
void fitCaptions(RecordBookForm& form, const std::function<bool(const ControlDef&)>& chosen);

} // namespace books
