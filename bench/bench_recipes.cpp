// The recipe and profile books on realistic data:
// - opening the recipe window on 20,000 recipes with 200,000 ingredient lines (lists, tree, one recipe's lines),
//   shown and painted (aim under 100 ms), and Save after a category change (aim under 100 ms);
// - exporting a recipe with a 12-megapixel photograph as its picture;
// - moving between profiles that each have one set of six pictures.
#include "SchemaFile.h"
#include "books/RecipeExport.h"
#include "books/frmProfile.h"
#include "books/frmRecipes.h"
#include "data/EngineIndexes.h"
#include "data/Globals.h"
#include "platform/AppHome.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the recipe and profile windows and the recipe export on generated data. The class fills a
// temporary folder with two databases and the pictures, then points the program's global paths at
// them. The forms are constructed without a path, so kitchen() has to be called before one is
// made. The data is made once and shared by the benchmarks, so a category saved by one stays in
// the file for the rest of the run. A failed write during the setup stops the program through
// qFatal.
class Kitchen
{
public:
    Kitchen()
    {
        data::AppGlobals& g = data::appGlobals();
        g.IniPath = file(QStringLiteral("zeltoreminder.ini"));
        const QString recipes = file(QStringLiteral("RECIPE.MDB"));
        auto db = benchdata::createSchemaFile(recipes, data::DatabaseFile::Recipe);
        // The indexes the program makes with the file.
        if (!data::CreateEngineIndexes(*db, data::DatabaseFile::Recipe))
            qFatal("cannot index %s", qUtf8Printable(recipes));
        // The fixed seed gives the same titles and ingredients on each run, so times from
        // different runs compare like with like.
        QRandomGenerator random(7);
        static const char* const kFood[] = {"flour", "sugar",   "butter", "eggs",  "milk",  "salt",  "onion", "garlic",
                                            "rice",  "chicken", "tomato", "basil", "lemon", "cream", "cheese"};
        // One transaction holds all 220,000 inserts, recipes and ingredient lines together.
        if (!db->beginTrans())
            qFatal("cannot write %s", qUtf8Printable(recipes));
        // Categories and sources follow from the counter: recipe 10000, the one the benchmarks
        // show, gets "Category 10" (10000 % 30) and "Book 40" (10000 % 60). The bound 15 in the
        // title must match the number of names in kFood.
        for (int i = 1; i <= 20000; ++i) {
            if (!db->execute(QStringLiteral("INSERT INTO [RECIPE] ([TITLE],[CATEGORY],[SOURCE],[METHOD]) VALUES "
                                            "(?,?,?,?)"),
                             {QStringLiteral("%1 %2 bake").arg(QLatin1String(kFood[random.bounded(15)])).arg(i),
                              QStringLiteral("Category %1").arg(i % 30), QStringLiteral("Book %1").arg(i % 60),
                              QStringLiteral("Mix well and bake for a while. ").repeated(15)}))
                qFatal("insert failed");
            for (int k = 0; k < 10; ++k) {
                // The recipe insert above names no ID, so using the counter here relies on the new
                // table numbering its rows from 1 in order of insertion.
                if (!db->execute(QStringLiteral("INSERT INTO [Ingredients] ([ID],[AMOUNT],[MEASURE],[INGREDIENT]) "
                                                "VALUES (?,?,?,?)"),
                                 {i, QString::number(1 + random.bounded(4)), QStringLiteral("cup"),
                                  QLatin1String(kFood[random.bounded(15)])}))
                    qFatal("insert failed");
            }
        }
        if (!db->commitTrans())
            qFatal("commit failed");
        g.databasePath(data::DatabaseFile::Recipe) = recipes;

        const QString main = file(QStringLiteral("ZELTO.MDB"));
        auto zelto = benchdata::createSchemaFile(main, data::DatabaseFile::Main);
        for (int p = 0; p < 6; ++p) {
            QImage picture(1600, 1200, QImage::Format_RGB32);
            // Hues 0, 50 and so on to 250 give six clearly different plain pictures.
            picture.fill(QColor::fromHsv(p * 50, 200, 200));
            if (!picture.save(file(QStringLiteral("pic%1.jpg").arg(p))))
                qFatal("cannot write a picture");
        }
        // The 50 profiles all point to the same six files. The counter is used as the ID again,
        // under the same condition as for the recipes.
        for (int i = 1; i <= 50; ++i) {
            if (!zelto->execute(QStringLiteral("INSERT INTO [PROFILE] ([SURNAME],[OTHERNAMES]) VALUES (?,?)"),
                                {QStringLiteral("Person%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("Kim")}))
                qFatal("insert failed");
            // The braces make a list with one element, the ID; the six paths are appended after
            // it.
            QVariantList values{i};
            QStringList fields{QStringLiteral("[ID]")};
            for (int p = 1; p <= 6; ++p) {
                // Columns count from 1 and files from 0: PICFILE1 holds pic0.jpg and PICFILE6
                // holds pic5.jpg.
                fields << QStringLiteral("[PICFILE%1]").arg(p);
                values << file(QStringLiteral("pic%1.jpg").arg(p - 1));
            }
            // The seven marks stand for the ID and six pictures. A change to the number of
            // pictures needs a change here too.
            if (!zelto->execute(
                    QStringLiteral("INSERT INTO [PROFILEDATA] (%1) VALUES (?,?,?,?,?,?,?)").arg(fields.join(u',')),
                    values))
                qFatal("insert failed");
        }
        g.databasePath(data::DatabaseFile::Main) = main;
        // The main database's path is held in two places, and both must name the same file.
        g.DataPath = main;

        // 4000 x 3000 is the 12 megapixels of the export benchmark.
        QImage photo(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); x += 8)
                photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        if (!photo.save(file(QStringLiteral("photo.jpg")), "JPEG", 90))
            qFatal("cannot write the photograph");
    }

    [[nodiscard]] QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

private:
    // Lives as long as the static Kitchen, so the files stay until the program ends and are then
    // deleted.
    QTemporaryDir m_dir;
};

Kitchen& kitchen()
{
    static Kitchen k;
    return k;
}

void BM_OpenRecipes20000(benchmark::State& state)
{
    // Called before the loop so that making the data is not timed.
    kitchen();
    for (auto _ : state) {
        // The form is made and destroyed within each pass, so its construction and closing count
        // towards the time as well.
        books::frmRecipes form;
        form.findRecord(10000);
        form.show();
        // Delivers the events that show() queued; grab() then renders the whole window, so
        // painting is part of the figure.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.grab());
    }
}
BENCHMARK(BM_OpenRecipes20000)->Unit(benchmark::kMillisecond);

// Save after the category of the shown recipe was typed: the row written, the lists read again, the window painted
// (aim under 100 ms).
void BM_SaveRecipeAfterCategoryChange20000(benchmark::State& state)
{
    kitchen();
    books::frmRecipes form;
    form.findRecord(10000);
    form.show();
    QCoreApplication::processEvents();
    auto* category = form.control<QComboBox>(QStringLiteral("cboCategory"));
    if (!category) {
        state.SkipWithError("no category box");
        return;
    }
    // The box keeps the focus it was typed in, so its list is read again with the save.
    form.activateWindow();
    // Focus is given only in an active window and may arrive with later events, so the events are
    // processed before the check below.
    category->setFocus();
    QCoreApplication::processEvents();
    if (!category->hasFocus())
        state.SkipWithError("the category box has no focus");
    int n = 0;
    for (auto _ : state) {
        // Gives "Category 1", "Category 2" and so on, with "Category 0" at the thirtieth pass.
        // Successive passes never type the same text, so there is a change to save, and the names
        // stay within the 30 the data began with.
        category->setEditText(QStringLiteral("Category %1").arg(++n % 30));
        if (!form.Save())
            state.SkipWithError("not saved");
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.grab());
    }
}
BENCHMARK(BM_SaveRecipeAfterCategoryChange20000)->Unit(benchmark::kMillisecond);

void BM_ExportRecipeWith12MegapixelPhoto(benchmark::State& state)
{
    Kitchen& k = kitchen();
    // Filled by hand instead of read from RECIPE.MDB, so the time is that of the export alone.
    books::RecipeDocument recipe;
    recipe.title = QStringLiteral("Lemon cake");
    recipe.method = QStringLiteral("Mix.\r\nBake.");
    recipe.ingredients = {QStringLiteral("2 cups flour"), QStringLiteral("1 lemon")};
    recipe.picturePath = k.file(QStringLiteral("photo.jpg"));
    // The template comes from the program's shipped resources, not from the temporary folder, so
    // these must be found for the benchmark to work.
    const QString templatePath = QDir(platform::shippedResourcesDir()).filePath(QStringLiteral("RecipeTemplate.fodt"));
    for (auto _ : state) {
        const auto saved = books::exportRecipe(templatePath, k.file(QString()), recipe);
        if (!saved)
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportRecipeWith12MegapixelPhoto)->Unit(benchmark::kMillisecond);

void BM_ProfileChangeWithSixPictures(benchmark::State& state)
{
    kitchen();
    books::frmProfile form;
    form.resize(1200, 800);
    form.ShowInfo(3);
    qint64 id = 1;
    for (auto _ : state) {
        // Steps through 2, 3 and on to 50, then back to 1, so each pass moves to a different
        // profile. The 50 must match the number of profiles the Kitchen inserts.
        id = id % 50 + 1;
        // The form is never shown and no events are processed here, so the figure covers the call
        // itself and not painting on screen.
        form.findRecord(id);
    }
}
BENCHMARK(BM_ProfileChangeWithSixPictures)->Unit(benchmark::kMillisecond);

} // namespace
