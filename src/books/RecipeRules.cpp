/*
 * Turns stored text into column widths, reads a recipe's ingredient rows from the database, and
 * builds the texts shown for them. The page, printout and export join the same four fields and
 * differ only in what they trim.
 */
#include "books/RecipeRules.h"

#include "common/DbValues.h"

#include <cmath>
#include <limits>

namespace books {

int storedColumnWidth(const QString& stored, int minimum)
{
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    int width = 0;
    // Finiteness and range are tested before the cast, because converting a double that int cannot
    // hold is undefined. Under the default rounding "1200.5" gives 1200, halves going to even;
    // "40000" leaves 0 and so yields the minimum.
    if (ok && std::isfinite(value)) {
        const double whole = std::nearbyint(value);
        if (whole >= std::numeric_limits<qint16>::min() && whole <= std::numeric_limits<qint16>::max())
            width = static_cast<int>(whole);
    }
    return width < minimum ? minimum : width;
}

dao::Result<QList<IngredientLine>> readIngredientLines(const QString& databasePath, qint64 recipeId)
{
    auto database = common::db::open(databasePath);
    if (!database)
        return database.error();
    auto rs = database->openRecordset(
        QStringLiteral("Select [AMOUNT],[MEASURE],[INGREDIENT],[OTHER] from [INGREDIENTS] WHERE [ID]=?"),
        dao::RecordsetType::Snapshot, {recipeId});
    if (!rs)
        return rs.error();
    QList<IngredientLine> lines;
    for (dao::Status step; !rs->eof(); step = rs->moveNext()) {
        if (!step.ok())
            return step.error();
        // The indexes follow the order of the Select; a field that cannot be read becomes an empty
        // QVariant and does not end the reading.
        const auto field = [&](int i) { return common::db::text(rs->value(i).valueOr(QVariant())); };
        lines << IngredientLine{field(0), field(1), field(2), field(3)};
    }
    return lines;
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
