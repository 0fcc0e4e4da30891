/*
 * Checks the recipe book's plain rules, with no window or database: the least column widths and
 * the texts made from an ingredient line.
 */
#include "books/RecipeRules.h"

#include <gtest/gtest.h>

namespace {

using books::IngredientLine;

TEST(RecipeRules, StoredWidthsAreRaisedToTheirLeast)
{
    struct Case
    {
        const char* stored;
        int minimum;
        int width;
    };
    // Empty, non-numeric and too small values give the minimum. 40000 falls back to 600 as well,
    // rather than being kept or capped, while 700.5 becomes 700.
    for (const Case& c : {Case{"0", 600, 600}, Case{"", 950, 950}, Case{"450", 1200, 1200}, Case{"1500", 1200, 1500},
                          Case{"abc", 600, 600}, Case{"40000", 600, 600}, Case{"700.5", 600, 700}}) {
        EXPECT_EQ(books::storedColumnWidth(QLatin1String(c.stored), c.minimum), c.width) << c.stored;
    }
}

TEST(RecipeRules, IngredientTextsForPagePrintoutAndExport)
{
    // The missing measure leaves two blanks after the 2 in each text. The page keeps the blanks
    // around "large"; printout and export trim them.
    const IngredientLine eggs{QStringLiteral("2"), QString(), QStringLiteral("eggs"), QStringLiteral(" large ")};
    EXPECT_EQ(books::ingredientPageText(eggs), QStringLiteral("2  eggs  large "));
    EXPECT_EQ(books::ingredientPrintText(eggs), QStringLiteral("2  eggs large"));
    EXPECT_EQ(books::ingredientExportText(eggs), QStringLiteral("2  eggs large"));
    const IngredientLine word{{}, {}, QStringLiteral("salt"), {}};
    EXPECT_EQ(books::ingredientPageText(word), QStringLiteral("  salt "));
    EXPECT_EQ(books::ingredientPrintText(word), QStringLiteral("salt"));
    EXPECT_EQ(books::ingredientExportText(IngredientLine{}), QString());
    EXPECT_EQ(
        books::ingredientQuestion(QStringLiteral("Baker's flour")),
        QStringLiteral("Do you wish to place this Ingredient \r\n\r\nBaker's flour\r\n\r\ninto the Shopping List?"));
}

} // namespace
