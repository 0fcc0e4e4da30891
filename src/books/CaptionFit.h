#pragma once

#include "common/BookDef.h"

#include <functional>

namespace books {

class RecordBookForm;

// Keeps the chosen unbound captions of a book window inside their laid-out places, right-aligned so each ends just
// left of its box, and shrinks the font of one whose text is wider than its place in the desktop's font.
void fitCaptions(RecordBookForm& form, const std::function<bool(const ControlDef&)>& chosen);
// The same, then every chosen caption takes the size the narrowest place needs, so that none stands out smaller.
void fitCaptionsOneSize(RecordBookForm& form, const std::function<bool(const ControlDef&)>& chosen);

} // namespace books
