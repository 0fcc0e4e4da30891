#include "books/RecipeRules.h"

#include <cmath>
#include <limits>

namespace books {

int storedColumnWidth(const QString& stored, int minimum)
{
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    int width = 0;
    if (ok && std::isfinite(value)) {
        const double whole = std::nearbyint(value);
        if (whole >= std::numeric_limits<qint16>::min() && whole <= std::numeric_limits<qint16>::max())
            width = static_cast<int>(whole);
    }
    return width < minimum ? minimum : width;
}

QString ingredientQuestion(const QString& ingredient)
{
    return QStringLiteral("Do you wish to place this Ingredient \r\n\r\n") + ingredient +
           QStringLiteral("\r\n\r\ninto the Shopping List?");
}

QString ingredientPageText(const IngredientLine& l)
{
    return l.amount + u' ' + l.measure + u' ' + l.ingredient + u' ' + l.other;
}

QString ingredientPrintText(const IngredientLine& l)
{
    return (l.amount + u' ' + l.measure + u' ' + l.ingredient + u' ' + l.other.trimmed()).trimmed();
}

QString ingredientExportText(const IngredientLine& l)
{
    return (l.amount.trimmed() + u' ' + l.measure.trimmed() + u' ' + l.ingredient.trimmed() + u' ' + l.other.trimmed())
        .trimmed();
}

} // namespace books
