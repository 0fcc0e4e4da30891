#pragma once

#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <functional>

// The recipe book's rules that need no window: the ingredient grid's stored column widths, the shopping-list
// question and the texts of an ingredient line on the page, the printout and the export.
namespace books {

// One row of Ingredients.
struct IngredientLine
{
    QString amount;
    QString measure;
    QString ingredient;
    QString other;
};

// Columns 1 to 4 of the ingredient grid: their settings keys and least widths (twips).
struct IngredientWidthKey
{
    const char* key;
    int minimum;
};
inline constexpr IngredientWidthKey kIngredientWidthKeys[] = {
    {"INGREDCOL1WIDTH", 600}, {"INGREDCOL2WIDTH", 950}, {"INGREDCOL3WIDTH", 1200}, {"INGREDCOL4WIDTH", 1200}};
// The shopping button's column always has this width.
inline constexpr int kShoppingButtonWidth = 425;

// A stored width: its whole number (a text that is no number, or does not fit 16 bits, reads as 0), raised to the
// least width.
[[nodiscard]] int storedColumnWidth(const QString& stored, int minimum);

// "Do you wish to place this Ingredient " CR LF CR LF ingredient CR LF CR LF "into the Shopping List?"
[[nodiscard]] QString ingredientQuestion(const QString& ingredient);

// The page's text of a line: the four fields joined by blanks, nothing trimmed.
[[nodiscard]] QString ingredientPageText(const IngredientLine& line);
// The printout's text: the same with OTHER trimmed, then the whole trimmed.
[[nodiscard]] QString ingredientPrintText(const IngredientLine& line);
// The export's text: each field trimmed, joined by blanks, the whole trimmed (an empty measure leaves two blanks).
[[nodiscard]] QString ingredientExportText(const IngredientLine& line);

// The ingredient rows of recipe `recipeId` in the order the file gives them.
[[nodiscard]] dao::Result<QList<IngredientLine>> readIngredientLines(const QString& databasePath, qint64 recipeId);

} // namespace books
