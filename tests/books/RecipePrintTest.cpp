/*
 * Prints a recipe through the report tests' print environment and checks the recorded script, then
 * checks that nothing is queued when no printer is installed.
 */
#include "books/RecipePrint.h"

#include "print/reports/ReportRunTest.h"
#include "support/TempHome.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class RecipePrintTest : public testreports::ReportRunTest<testsupport::TempHomeTest>
{
};

TEST_F(RecipePrintTest, TwoPageRecipeHasItsBoxSidesOnEachPage)
{
    const QString picture = homeFile("cake.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    books::RecipePrintout recipe;
    recipe.title = "Cake & <icing>";
    recipe.source = "Gran";
    recipe.category = "Baking";
    recipe.ingredients = {"2 cups flour", "salt"};
    QStringList steps;
    // Seventy lines overflow one page, and the single NEWPAGE below means exactly two pages.
    for (int i = 1; i <= 70; ++i)
        steps << QStringLiteral("Step %1: stir the mixture well and keep it warm").arg(i);
    recipe.process = steps.join("\r\n");
    recipe.pictureFile = picture;
    // 2000 by 1500 keeps the 4:3 shape of the 40 by 30 image.
    recipe.shownWidth = 2000;
    recipe.shownHeight = 1500;
    ASSERT_TRUE(books::PrintRecipe(recipe, env));
    const QByteArray script = this->script();
    EXPECT_EQ(script.count("NEWPAGE"), 1);
    expectGolden("RecipePrint.TMP");
}

TEST_F(RecipePrintTest, NoPrinterPrintsNothing)
{
    // The probe answers that no printer is installed, so PrintRecipe returns false and adds no
    // job.
    env.probe = printing::PrinterProbe{.installed = [] { return false; }, .pageWidth = [] { return 0.0; }};
    EXPECT_FALSE(books::PrintRecipe({}, env));
    EXPECT_TRUE(jobs.isEmpty());
}

} // namespace
