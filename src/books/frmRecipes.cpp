/*
 * Runs the recipe book's window, whose ingredient lines sit in a grid over their own table beside
 * the recipe's row. The navigator decides which recipe's lines the grid shows, and a write hook
 * stamps that recipe's key on each line. Saving, printing, exporting, closing and the shopping
 * button first commit the cell being edited, and stop if it is refused, because they go on to use
 * stored lines. Column widths travel between the settings file and the grid, and the ingredient
 * column is worked out from the others. The printout and the export gather the page's texts and
 * the stored lines and hand them to functions outside the class.
 */
#include "books/frmRecipes.h"

#include "books/AllBooks.h"
#include "books/RecipeExport.h"
#include "books/RecipeLayout.h"
#include "books/RecipePrint.h"
#include "books/RecipeRules.h"
#include "common/DataGrid.h"
#include "common/DbValues.h"
#include "common/OutlookHelpers.h"
#include "common/RichTextMenu.h"
#include "common/SettingsFile.h"
#include "common/SubjectsShopping.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

namespace books {

namespace {

const QString kSettings = QStringLiteral("Settings");

// The numbers are the positions in the list from ingredientColumns, so both must keep the same
// order. The width code also relies on the run from AmountColumn (1) to OtherColumn (4).
enum Column { IdColumn, AmountColumn, MeasureColumn, IngredientColumn, OtherColumn, ShoppingColumn };

QList<common::GridColumn> ingredientColumns()
{
    const auto column = [](const char* heading, const char* field, int width, int maxLength) {
        common::GridColumn c;
        c.heading = QLatin1String(heading);
        c.field = QLatin1String(field);
        c.widthTwips = width;
        c.maxLength = maxLength;
        return c;
    };
    // The recipe's key stays in the grid as column 0 though it is hidden, so the visible columns
    // start at 1.
    common::GridColumn id = column("ID", "ID", 0, 0);
    id.visible = false;
    common::GridColumn amount = column("AMT", "AMOUNT", 600, 10);
    common::GridColumn measure = column("MEASURE", "MEASURE", 950, 10);
    common::GridColumn ingredient = column("INGREDIENT", "INGREDIENT", 1200, 100);
    // The flags are set through pointers before the columns are copied into the returned list. The
    // lists themselves come later, from FillIngredientLists.
    for (common::GridColumn* listed : {&amount, &measure, &ingredient})
        listed->dropDown = true;
    common::GridColumn other = column("OTHER", "OTHER", 1200, 70);
    // This column has no field behind it: it is only a button, and so is read-only.
    common::GridColumn shopping = column("S/L", "", kShoppingButtonWidth, 0);
    shopping.cellButton = true;
    shopping.readOnly = true;
    return {id, amount, measure, ingredient, other, shopping};
}

// Reads the first column of a query into a list. If the query cannot be opened the list is empty;
// if a step fails, the values read up to then are kept.
QStringList distinctValues(dao::Database& database, const QString& sql)
{
    QStringList values;
    auto rs = database.openRecordset(sql, dao::RecordsetType::Snapshot);
    if (!rs)
        return values;
    for (dao::Status step; !rs->eof(); step = rs->moveNext()) {
        if (!step.ok())
            break;
        values << common::db::text(rs->value(0).valueOr(QVariant()));
    }
    return values;
}

} // namespace

frmRecipes::frmRecipes(QWidget* parent) : RecordBookForm(recipesBook(), parent)
{
    common::DataGrid& grid = ingredients();
    grid.setColumns(ingredientColumns());
    grid.setRowHeightTwips(295);
    grid.setReplaceApostrophes(true);
    grid.setAllowDelete(true);
    // The book's definition must contain this control, since the result is used without a test.
    grid.setGridToolTip(recipesBook().control(QStringLiteral("grdIngredients"))->toolTip);
    // Every line typed while a recipe is shown belongs to it.
    grid.model().setBeforeWrite([this](int, int, QVariantMap& values) {
        // The key is asked for at the time of the write, so it is that of the recipe shown then,
        // and it replaces whatever ID the line carried.
        values.insert(QStringLiteral("ID"), navigator().hasRow() ? navigator().currentKey() : 0);
    });
    grid.setWriteErrorHandler([](const dao::Error& error) {
        dialogs::message(QStringLiteral("The ingredient could not be saved:\n") + error.description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    });
    connect(&grid, &common::DataGrid::cellButtonClicked, this, [this](int row, int column) {
        if (column == ShoppingColumn)
            offerIngredient(row);
    });
    // The ingredient column takes what the others leave whenever one of them is dragged.
    connect(grid.view().horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        // A drag of the ingredient column itself is let through. The refit blocks the header's
        // signals, so it cannot set off this handler again.
        if (column != IngredientColumn)
            fitIngredientColumn();
    });
    // A move to another recipe reads the lines again. This is connected after the base class is
    // built, so the first recipe's lines are shown by the direct call below.
    connect(&navigator(), &common::DataControl::repositioned, this, [this] { showIngredients(); });
    if (auto* print = control<QPushButton>(QStringLiteral("cmdPrint")))
        connect(print, &QPushButton::clicked, this, [this] { PrintRecipe(); });
    if (auto* word = control<QPushButton>(QStringLiteral("cmdWord"))) {
        connect(word, &QPushButton::clicked, this, [this] { SendRecipeToWord(); });
        // The button is hidden where the word processor is not installed.
        word->setVisible(common::IsOfficeAppInstalled(QStringLiteral("Word")));
    }
    FillIngredientLists();
    showIngredients();
    LoadGridSettings();
    // The Format menu's "Recipe Title" and "Recipe Process" put the selected text into this window.
    common::setRichTextBookActions({{},
                                    [this](const QString& text) {
                                        // The empty first entry is the place of the example
                                        // import, which the profile book fills and this book does
                                        // not offer.
                                        if (auto* title = control<QLineEdit>(QStringLiteral("txtTitle")))
                                            title->setText(text);
                                    },
                                    [this](const QString& text) {
                                        // Set as plain text, so the selection's formatting is not
                                        // carried into the process box.
                                        if (auto* process = control<QTextEdit>(QStringLiteral("txtProcess")))
                                            process->setPlainText(text);
                                    }});
}

frmRecipes::~frmRecipes()
{
    // The handlers capture this window and must be taken back before it goes.
    common::setRichTextBookActions({});
}

common::DataGrid& frmRecipes::ingredients() const
{
    // The grid is taken to exist: a form definition without it would break nearly all the methods
    // here.
    return *control<common::DataGrid>(QStringLiteral("grdIngredients"));
}

void frmRecipes::showIngredients()
{
    common::DataGrid& grid = ingredients();
    const bool hasRecipe = navigator().hasRow();
    // Without a recipe a typed line would belong to none.
    grid.model().setAllowAddNew(hasRecipe);
    grid.setEnabled(hasRecipe);
    // ID is the recipe's key and repeats on each of its lines, so the table's own rowid is read as
    // well, under the name RowKey. With no recipe the query is asked for key 0.
    common::GridSource source{navigator().databaseName(),
                              QStringLiteral("Ingredients"),
                              {QStringLiteral("select rowid AS [RowKey], * from [Ingredients] where [ID] = ?"),
                               {hasRecipe ? navigator().currentKey() : 0}}};
    source.byRowNumber = true;
    (void)grid.model().setSource(source);
}

void frmRecipes::FillIngredientLists()
{
    // Each list is read from every recipe's lines when its first editor opens, not with the window.
    common::DataGrid& grid = ingredients();
    // Makes a function that runs its query when called. It holds a copy of the SQL text because it
    // is called after this method has returned, and it opens the database anew each time. A
    // database that does not open gives an empty list.
    const auto source = [this](const QString& sql) {
        return [this, sql] {
            auto database = common::db::open(navigator().databaseName());
            return database ? distinctValues(*database, sql) : QStringList();
        };
    };
    // The comparison leaves out empty texts and also nulls, since a null compared with '' is not
    // true in SQL. The ingredient list below has no such condition.
    grid.setDropDownSource(AmountColumn, source(QStringLiteral("select Distinct([AMOUNT]) from [Ingredients] WHERE "
                                                               "[AMOUNT]<>'' ORDER BY [AMOUNT]")));
    grid.setDropDownSource(MeasureColumn, source(QStringLiteral("select Distinct([MEASURE]) from [Ingredients] WHERE "
                                                                "[MEASURE]<>'' ORDER BY [MEASURE]")));
    grid.setDropDownSource(IngredientColumn, source(QStringLiteral("select Distinct([INGREDIENT]) from [Ingredients] "
                                                                   "ORDER BY [INGREDIENT]")));
}

void frmRecipes::LoadGridSettings()
{
    common::DataGrid& grid = ingredients();
    const QString ini = data::appGlobals().IniPath;
    // The two arrays go in pairs: a key's index is its column less 1, so OtherColumn (4) takes key
    // 3. Key 2 is passed over because the ingredient width is worked out, not loaded.
    const int columns[] = {AmountColumn, MeasureColumn, OtherColumn};
    const int keys[] = {0, 1, 3};
    // Each width set here would otherwise reach the resize handler and refit the ingredient column
    // before the other widths are in place.
    const QSignalBlocker quiet(grid.view().horizontalHeader());
    grid.setColumnWidthTwips(ShoppingColumn, kShoppingButtonWidth);
    for (int i = 0; i < 3; ++i) {
        const IngredientWidthKey& key = kIngredientWidthKeys[keys[i]];
        // A setting that is missing is read as "0" and goes with the key's minimum into
        // storedColumnWidth.
        grid.setColumnWidthTwips(
            columns[i],
            storedColumnWidth(common::ReadIniSetting(ini, kSettings, QLatin1String(key.key), QStringLiteral("0")),
                              key.minimum));
    }
    // Must come last, since it works from the widths just set.
    fitIngredientColumn();
}

void frmRecipes::fitIngredientColumn()
{
    common::DataGrid& grid = ingredients();
    // The current widths are read back from the grid, so the result is right after a drag as well
    // as after a load.
    const IngredientColumns widths{grid.columnWidthTwips(AmountColumn), grid.columnWidthTwips(MeasureColumn),
                                   grid.columnWidthTwips(OtherColumn), grid.columnWidthTwips(ShoppingColumn)};
    // On leaving, the blocker puts back the state it found, so when LoadGridSettings is the caller
    // the signals stay blocked until that method ends too.
    const QSignalBlocker quiet(grid.view().horizontalHeader());
    grid.setColumnWidthTwips(IngredientColumn,
                             ingredientColumnWidth(rects().get(QStringLiteral("grdIngredients")).width, widths));
}

void frmRecipes::SaveGridSettings()
{
    const common::DataGrid& grid = ingredients();
    const QString ini = data::appGlobals().IniPath;
    // Column 1 goes to key 0 and so on up to column 4 and key 3. The ingredient width is written
    // too, though LoadGridSettings does not read it back.
    for (int column = AmountColumn; column <= OtherColumn; ++column)
        (void)common::WriteIniSetting(ini, kSettings, QLatin1String(kIngredientWidthKeys[column - 1].key),
                                      QString::number(grid.columnWidthTwips(column)));
}

void frmRecipes::offerIngredient(int row)
{
    common::DataGrid& grid = ingredients();
    // The item is read from the model, so a name still being typed has to be committed first; a
    // refused cell ends the action.
    if (!grid.commitPendingEdit())
        return;
    const QString item = common::db::text(grid.model().value(row, QStringLiteral("INGREDIENT"))).trimmed();
    // A line with no ingredient name, or only spaces, offers nothing.
    if (item.isEmpty())
        return;
    const dao::Status offered = common::OfferShoppingItem(data::appGlobals().DataPath, item, ingredientQuestion(item));
    if (!offered.ok())
        dialogs::message(QStringLiteral("The shopping list could not be changed:\n") + offered.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

void frmRecipes::AddNewRecord()
{
    // The base class makes the record; what follows only dresses the three text boxes in the fonts
    // from the settings.
    RecordBookForm::AddNewRecord();
    const QString ini = data::appGlobals().IniPath;
    const QString family =
        common::ReadIniSetting(ini, kSettings, QStringLiteral("RecipeFontName"), QStringLiteral("Arial"));
    bool ok = false;
    const double size =
        common::ReadIniSetting(ini, kSettings, QStringLiteral("RecipeFontSize"), QStringLiteral("9")).toDouble(&ok);
    for (const char* name : {"txtProcess", "txtFullRecipe", "txtNotes"}) {
        if (auto* box = control<QTextEdit>(QLatin1String(name))) {
            // Changes a copy of the box's own font, so weight, slant and the like are kept.
            QFont font = box->font();
            font.setFamily(family);
            if (ok && size > 0)
                font.setPointSizeF(size);
            box->setFont(font);
        }
    }
}

bool frmRecipes::Save()
{
    // A refused ingredient cell stops the save before the recipe or the widths are written.
    if (!ingredients().commitPendingEdit())
        return false;
    const bool saved = RecordBookForm::Save();
    // Runs whether or not the recipe was saved. The widths are written and then loaded again,
    // which brings a column dragged too narrow back to its minimum, and the lists are set up again
    // so that newly typed words can appear in them.
    SaveGridSettings();
    LoadGridSettings();
    FillIngredientLists();
    return saved;
}

void frmRecipes::PrintRecipe()
{
    if (!ingredients().commitPendingEdit())
        return;
    // The lines come from the database, not from the grid, hence the commit above. Without a
    // recipe the key is 0.
    const auto lines =
        readIngredientLines(navigator().databaseName(), navigator().hasRow() ? navigator().currentKey() : 0);
    if (!lines) {
        dialogs::message(QStringLiteral("The recipe could not be printed:\n") + lines.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    RecipePrintout out;
    out.title = pageText(QStringLiteral("txtTitle"));
    out.source = pageText(QStringLiteral("cboSource"));
    out.category = pageText(QStringLiteral("cboCategory"));
    out.process = pageText(QStringLiteral("txtProcess"));
    for (const IngredientLine& line : *lines)
        out.ingredients << ingredientPrintText(line);
    if (const auto* path = control<QLabel>(QStringLiteral("lblPictureFile")))
        out.pictureFile = path->text();
    // The size comes from the program-wide globals as they stand at the moment of printing, not
    // from this window's picture box.
    const data::AppGlobals& g = data::appGlobals();
    out.shownWidth = g.FittedPictureWidth;
    out.shownHeight = g.FittedPictureHeight;
    // The namespace has to be written out: inside the class the plain name means this method,
    // which takes no arguments.
    books::PrintRecipe(out, printing::defaultReportEnv());
}

void frmRecipes::SendRecipeToWord()
{
    if (!ingredients().commitPendingEdit())
        return;
    // As in PrintRecipe, the stored lines are used, and a failed read ends the export before a
    // document is begun.
    const auto lines =
        readIngredientLines(navigator().databaseName(), navigator().hasRow() ? navigator().currentKey() : 0);
    if (!lines) {
        dialogs::message(QStringLiteral("The recipe could not be exported:\n") + lines.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    // The export carries the times and the yield, which the printout lacks, and leaves out the
    // category. Its ingredient lines are also worded by a different function.
    RecipeDocument recipe;
    recipe.title = pageText(QStringLiteral("txtTitle"));
    recipe.source = pageText(QStringLiteral("cboSource"));
    recipe.prepTime = pageText(QStringLiteral("txtPrepTime"));
    recipe.cookTime = pageText(QStringLiteral("txtCookTime"));
    recipe.yield = pageText(QStringLiteral("txtYield"));
    recipe.method = pageText(QStringLiteral("txtProcess"));
    for (const IngredientLine& line : *lines)
        recipe.ingredients << ingredientExportText(line);
    if (const auto* path = control<QLabel>(QStringLiteral("lblPictureFile")))
        recipe.picturePath = path->text().trimmed();
    // A template in the program's home folder wins; the shipped one is used only when no such file
    // is there.
    QString templatePath = platform::appHomeFile(QStringLiteral("RecipeTemplate.fodt"));
    if (!QFileInfo(templatePath).isFile())
        templatePath = QDir(platform::shippedResourcesDir()).filePath(QStringLiteral("RecipeTemplate.fodt"));
    // On success the result holds the path of the written document, which is what gets opened
    // below.
    const auto saved = exportRecipe(templatePath, platform::appHome(), recipe);
    if (!saved) {
        dialogs::message(saved.error().description, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    // The document is already on disk at this point, so a failure to open it is told as
    // information, along with where to find it.
    if (!platform::launcher().open(*saved))
        dialogs::message(QStringLiteral("The recipe was saved as ") + QDir::toNativeSeparators(*saved) +
                             QStringLiteral(" but no program is set up to open it."),
                         dialogs::Buttons::OK | dialogs::Icon::Information);
}

void frmRecipes::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that the fit is made after its own resize work. The widths
    // then come from the settings again, and one dragged since they were last written goes back to
    // its stored value.
    RecordBookForm::resizeEvent(event);
    LoadGridSettings();
}

void frmRecipes::done(int result)
{
    // A refused cell keeps the window open, so that the typed line is not lost.
    if (!ingredients().commitPendingEdit())
        return;
    SaveGridSettings();
    RecordBookForm::done(result);
}

} // namespace books
