#pragma once

#include "common/BookLayout.h"

// The layouts of the garden plant book and the vehicle register as pure functions of the window's inner size
// (twips). Each reads the fixed sizes the controls hold in `rects` and places them; running one twice on the
// same size changes nothing.
namespace books {

// The working values of a pass, rounded half to even as the window holds them.
struct GardenLayoutPass
{
    int treeEdge = 0;
    int panelHeight = 0;
    int panelTop = 0; // the vehicle's only
};

GardenLayoutPass layOutGarden(double width, double height, LayoutRects& rects);
GardenLayoutPass layOutVehicle(double width, double height, LayoutRects& rects);

// The six picture slots in their panel: two rows of three with their captions and sort numbers.
void layOutPictureSlots(LayoutRects& rects, const QString& panel);

} // namespace books
