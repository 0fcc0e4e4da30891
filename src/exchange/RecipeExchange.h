#pragma once

#include "exchange/CollectionExchange.h"
#include "platform/dao/Dao.h"

#include <QList>
#include <QStringList>

// RECIPESA.TXT holds the recipes, record k for preview row k; RECIPESB.TXT their ingredient lines, numbered over
// the whole export and tied to their recipe by its ID.
namespace exchange {

// CATEGORY, TITLE, SOURCE, METHOD, FILENAME, NOTES, ID: the preview's columns.
[[nodiscard]] const QStringList& recipeColumns();
[[nodiscard]] const QList<int>& recipeWidthsTwips();

// The export preview's cells of every recipe with a title, by category and title in the user's language's order.
// A title of blanks counts as none: its record would make the import refuse the whole file. `leftOut`, when given,
// gets what the files do not carry of each recipe, in the same order.
[[nodiscard]] dao::Result<QList<QStringList>> recipeRows(dao::Database& db, QList<RecordLeftOut>* leftOut = nullptr);

struct RecipeFiles
{
    QByteArray recipes;
    QByteArray ingredients; // empty and not to be written when `writeIngredients` is false
    bool writeIngredients = false;
    qsizetype written = 0;
    // The titles of the recipes that hold, or whose ingredient lines hold, characters the files cannot carry.
    QStringList lossy;
    // The recipes whose texts, or whose ingredient lines' texts, are longer than their fields, which the files cut,
    // each with those fields.
    QStringList cut;
    // What the written recipes, and their lines, hold that the files do not carry.
    LeftOutList leftOut;
};
// The two files for the checked rows; the ingredient lines are read once, by recipe and INGREDIENT.
[[nodiscard]] dao::Result<RecipeFiles> writeRecipeFiles(dao::Database& db, const QList<CheckedRow>& rows);

// The recipes of RECIPESA.TXT: empty places are stepped over, a title beginning with NUL ends the reading, and
// a blank title marks the file corrupted (still listed).
[[nodiscard]] CollectionListing readRecipeFile(RecordReader& file);

// Adds the checked recipes the book does not hold (category, title and source as LostLetters::returnedForm gives
// them: trimmed, letter case ignored, "'" and "`" alike, a letter the file cannot carry alike with "?"), each with
// the ingredient lines of RECIPESB.TXT that carry its old ID, under its new ID. `held` gets the rows found held.
// One transaction, committed up to a failure. Only the lines of the checked recipes are kept while the lines' file
// is read.
[[nodiscard]] CollectionImport importRecipes(dao::Database& db, const QList<CheckedRow>& rows,
                                             RecordReader& ingredients);

} // namespace exchange
