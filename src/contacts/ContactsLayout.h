#pragma once

#include "common/BookLayout.h"

#include <QSize>

// The contacts window's layout as a pure function of its inner size in twips, over the same control places the
// record books use.
namespace contacts {

using books::LayoutRects;
using books::TwipRect;

// The name of slot `i` of a control array, as "imgOther(2)".
[[nodiscard]] QString arrayName(const char* name, int index);

// Every control the layout reads or moves, at its design place; the window's load places picImage, cmdUCase and
// cmdEContact and sizes dtaGeneral as the layout expects.
[[nodiscard]] LayoutRects contactsDesignRects();

// Lays the window out for an inner area of `width` x `height` twips. Recomputes everything from the size and the
// controls' current sizes, so a second call at the same size changes nothing.
void SizePage(double width, double height, LayoutRects& rects);

// The smallest inner size at which no control gets a negative width or height.
[[nodiscard]] QSize contactsMinimumSize();

} // namespace contacts
