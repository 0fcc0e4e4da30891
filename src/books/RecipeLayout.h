#pragma once

#include "common/BookLayout.h"

// The recipe and profile windows' own layouts: pure functions from the client size (twips) and the places the
// controls hold now to their new places. Neither keeps state; two passes at one size give the same places.
namespace books {

// Widths of the ingredient grid's columns 1 (amount), 2 (measure), 4 (other) and 5 (the shopping button).
struct IngredientColumns
{
    int amount = 600;
    int measure = 950;
    int other = 1200;
    int button = 425;
};

void layOutRecipes(double width, double height, LayoutRects& rects);
// The ingredient column's width: what the grid's other columns leave of its width, less 600; never below 0.
[[nodiscard]] int ingredientColumnWidth(double gridWidth, const IngredientColumns& columns);

void layOutProfile(double width, double height, LayoutRects& rects);

} // namespace books
