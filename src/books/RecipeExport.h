#pragma once

#include "platform/dao/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The recipe as a document: a flat OpenDocument text (.fodt) made from the template RecipeTemplate.fodt, whose
// bookmarks "Title", "Source" and "Method" are followed by the recipe's texts (a bookmark stays an empty element,
// as ODF defines it; "Ingredients" gets nothing), whose first table's
// second row takes the three times after what its cells hold and whose second table's two cells take the
// ingredient lines, the first half-even half in the first cell. A picture that decodes goes in as JPEG in a frame
// at the top.
namespace books {

struct RecipeDocument
{
    QString title;
    QString source;
    QString prepTime;
    QString cookTime;
    QString yield;
    QString method;          // line breaks as CR LF
    QStringList ingredients; // one export text per ingredient row, blank lines included
    QString picturePath;     // empty: no picture
};

inline constexpr int kExportPictureLongestSide = 1600;

// The file name a title is saved under, without folder: path and control characters become "_", leading dots
// and blanks go, at most 100 characters, "Recipe" for nothing left, and never the template's own name.
[[nodiscard]] QString recipeExportFileName(const QString& title);

// How many of n lines go into the first cell: n / 2, halves to the even number.
[[nodiscard]] int firstCellLineCount(int n);

// The document's bytes from the template's; a template lacking a bookmark or a table is an error naming it.
[[nodiscard]] dao::Result<QByteArray> fillRecipeTemplate(const QByteArray& templateBytes, const RecipeDocument& recipe);

// Fills the template at `templatePath` and writes the document whole (or not at all) into `folder`; its path.
[[nodiscard]] dao::Result<QString> exportRecipe(const QString& templatePath, const QString& folder,
                                                const RecipeDocument& recipe);

} // namespace books
