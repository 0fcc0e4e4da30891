#pragma once

#include "print/reports/ReportEnv.h"

#include <QString>
#include <QStringList>

// The recipe printout: the recipe laid out through the report kit into the print preview.
namespace books {

struct RecipePrintout
{
    QString title;
    QString source;
    QString category;
    QString process;         // line breaks as CR LF
    QStringList ingredients; // one printout text per ingredient row
    QString pictureFile;     // the record's picture path; drawn when the file exists
    double shownWidth = 0;   // the size the picture was drawn in the window, twips
    double shownHeight = 0;
};

// Prints the recipe; false when no printer is ready (nothing is printed then). The box's sides are drawn on
// every page the recipe covers.
bool PrintRecipe(const RecipePrintout& recipe, const printing::ReportEnv& env);

} // namespace books
