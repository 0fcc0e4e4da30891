#pragma once

#include "common/BookLayout.h"

// The layouts of the health book and the golf book as pure functions of the window's inner size (twips). Each reads
// the design sizes the controls hold in `rects` and places them; running one twice at one size changes nothing.
// Below the engine's minimum window size some sizes come out negative; the window never gets that small.
namespace books {

// The working values of a health pass.
struct HealthLayoutPass
{
    int pageTop = 0;     // T
    int buttonTop = 0;   // B
    int pageHeight = 0;  // P
    int columnStart = 0; // X
    int dayStep = 0;     // S
    int mealWidth = 0;   // Bw
    int mealHeight = 0;  // M
};

// The working values of a golf pass.
struct GolfLayoutPass
{
    int pageTop = 0;
    int buttonTop = 0;
    int pageHeight = 0;
};

// The meal boxes of one meal, Sunday first: "txtBreakfastDay(0)" ...
[[nodiscard]] QString mealBoxName(int meal, int day);

HealthLayoutPass layOutHealth(double width, double height, LayoutRects& rects);
GolfLayoutPass layOutGolf(double width, double height, LayoutRects& rects);

// The ten picture slots of a page box: two rows of five with their captions and sort numbers.
void layOutTenSlots(LayoutRects& rects, const QString& panel);

} // namespace books
