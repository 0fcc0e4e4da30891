/*
 * Builds the description of the recipe book: its query, three ways of grouping, a form with four
 * stacked tab pages, two combo lists and the blocks of its web page. makeRecipes fills one BookDef
 * in order, with the groupings ahead of the buttons derived from them, and recipesBook returns the
 * one const instance. Names tie the parts together: tabs, page blocks and layout entries repeat
 * control names, while the boxes also name the table column they are bound to. Renaming a control
 * therefore means changing each place that repeats its name.
 */
#include "books/AllBooks.h"
#include "books/DefParts.h"
#include "books/RecipeLayout.h"
#include "common/BookLayout.h"

namespace books {

namespace {

using namespace parts;

// Page names shared by the panels, their child controls, the tabs and the layout list. A literal
// typed afresh in one of those places could drift from the others without a compile error.
const QString kIngredients = QStringLiteral("picIngredients");
const QString kProcess = QStringLiteral("picProcess");
const QString kFullRecipe = QStringLiteral("picFullRecipe");
const QString kNotes = QStringLiteral("picNotes");

// Leaves the bound field and the panel empty, so the button stands on the form and holds no data.
// The unnamed namespace gives this function internal linkage, which is why other book files can
// define a button with the same signature without a clash at link time.
ControlDef button(const QString& name, QRect design, const QString& caption, const QString& tip = {})
{
    ControlDef c{name, ControlKind::Button, {}, {}, design};
    c.caption = caption;
    c.toolTip = tip;
    return c;
}

// Works on its own copy and returns it with highlight off, so it can wrap a box call inside the
// chain that fills the controls. The two time boxes and the yield box go through it.
ControlDef plain(ControlDef c)
{
    c.highlight = false;
    return c;
}

BookDef makeRecipes()
{
    BookDef d;
    d.code = QStringLiteral("R");
    d.deleteDefault = dialogs::DefaultButton::Second;
    d.formName = QStringLiteral("frmRecipes");
    d.caption = QStringLiteral("Recipes");
    d.file = data::DatabaseFile::Recipe;
    d.table = QStringLiteral("RECIPE");
    // Category comes before title, so the navigator steps through all titles of one category
    // before it reaches the next. This matches the category grouping chosen by loadGrouping.
    d.recordSource = QStringLiteral("SELECT * FROM [RECIPE] ORDER BY [CATEGORY],[TITLE]");
    d.colourKey = QStringLiteral("RecipeBackColour");
    d.pictureKind = QStringLiteral("Recipe Picture");
    d.pageFile = QStringLiteral("Recipe.HTML");
    d.stampUserName = true;
    d.newRowBlankFields = {QStringLiteral("TITLE")};
    d.newRowFocus = QStringLiteral("txtTitle");
    d.designClient = {8760, 4635};

    const QString category = QStringLiteral(" DisplayContacts by Category ");
    d.groupings = {
        grouping(QStringLiteral("cmdAll"), QStringLiteral("All"), QStringLiteral(" Display Contacts Alphabetically "),
                 1, QStringLiteral("TITLE")),
        grouping(QStringLiteral("cmdCategory"), QStringLiteral("Category"), category, 2, QStringLiteral("TITLE")),
        grouping(QStringLiteral("cmdSource"), QStringLiteral("Source"), category, 3, QStringLiteral("SOURCE")),
    };
    // 2 is the number given to the cmdCategory grouping, so load and rebuild both use the category
    // view.
    d.loadGrouping = 2;
    d.rebuildGrouping = 2;

    d.controls << button(QStringLiteral("cmdColor"), {8445, 0, 315, 285}, {}, QStringLiteral(" Change Page Colour "));
    // The three buttons get one and the same design rectangle, so the design does not place them
    // side by side; d.layout.groupButtons gives their order. The bottom edge, 2000 + 285 = 2285,
    // is the top of the tree.
    for (const GroupingDef& g : d.groupings)
        d.controls << button(g.button, {0, 2000, 1000, 285}, g.caption, g.toolTip);
    d.controls << ControlDef{QStringLiteral("TreeView"), ControlKind::Tree, {}, {}, {0, 2285, 2900, 1800}};
    ControlDef nav{QStringLiteral("dtaRecipeData"), ControlKind::Navigator, {}, {}, {0, 4345, 2900, 270}};
    nav.caption = QStringLiteral("<Previous ------- Next>");
    nav.toolTip = QStringLiteral(" Scroll between Records ");
    d.controls << nav;
    ControlDef picture{QStringLiteral("picImage"), ControlKind::Picture, {}, {}, {10, 10, 2800, 1900}};
    picture.toolTip = QStringLiteral("Click to Locate a Picture ");
    d.controls << picture << label(QStringLiteral("lblPicInfo1"), QStringLiteral("picImage"), {60, 60, 2400, 255}, {})
               << label(QStringLiteral("lblPicInfo2"), QStringLiteral("picImage"), {60, 600, 2400, 255},
                        QStringLiteral(" You can add your own picture here. Use your digital camera or search the "
                                       "web "));

    // Key filters are bit flags joined with a bitwise or: the title box takes two of them, the
    // category box one, and the source box none.
    d.controls << label(QStringLiteral("lblTitle"), {}, {2950, 60, 420, 225}, QStringLiteral("Title"))
               << box(ControlKind::Line, QStringLiteral("txtTitle"), QStringLiteral("TITLE"), {}, {3410, 30, 4950, 285},
                      QStringLiteral(" Recipe Title"), ApostropheToGrave | DropEnter)
               << label(QStringLiteral("lblCategory"), {}, {2950, 345, 795, 225}, QStringLiteral("Category"))
               << box(ControlKind::Combo, QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"), {},
                      {3785, 315, 4625, 345}, QStringLiteral(" The Recipe Category eg Cakes, Chicken etc "),
                      ApostropheToGrave)
               << label(QStringLiteral("lblSource"), {}, {3120, 690, 615, 225}, QStringLiteral("Source"))
               << box(ControlKind::Combo, QStringLiteral("cboSource"), QStringLiteral("SOURCE"), {},
                      {3785, 660, 4625, 345}, QStringLiteral(" Where you got the Recipe from "))
               << label(QStringLiteral("lblPrepTime"), {}, {3000, 1055, 585, 225}, QStringLiteral("P/Time"))
               << plain(box(ControlKind::Line, QStringLiteral("txtPrepTime"), QStringLiteral("PrepTime"), {},
                            {3625, 1025, 1300, 285}, QStringLiteral(" Preparation Time ")))
               << label(QStringLiteral("lblCookTime"), {}, {4965, 1055, 585, 225}, QStringLiteral("C/Time"))
               << plain(box(ControlKind::Line, QStringLiteral("txtCookTime"), QStringLiteral("CookTime"), {},
                            {5590, 1025, 1300, 285}, QStringLiteral(" Cook Time ")))
               << label(QStringLiteral("lblYield"), {}, {6930, 1055, 405, 225}, QStringLiteral("Yield"))
               << plain(box(ControlKind::Line, QStringLiteral("txtYield"), QStringLiteral("Yield"), {},
                            {7375, 1025, 1300, 285}, QStringLiteral(" Yield ")));

    ControlDef tabs{QStringLiteral("TabStrip1"), ControlKind::TabStrip, {}, {}, {2950, 1330, 5760, 345}};
    d.controls << tabs;
    // The tab strip ends at 1330 + 345 = 1675, which is where the four panels start. They lie on
    // the same rectangle because each one belongs to its own tab.
    for (const QString& page : {kIngredients, kProcess, kFullRecipe, kNotes})
        d.controls << ControlDef{page, ControlKind::Panel, {}, {}, {2950, 1675, 5800, 2200}};
    // The grid names no column because ingredients are not part of the RECIPE row. For the web
    // page they are read from the INGREDIENTS table by a query of their own further down.
    ControlDef grid{QStringLiteral("grdIngredients"), ControlKind::Grid, {}, kIngredients, {0, 0, 5780, 2200}};
    grid.toolTip =
        QStringLiteral(" Click the button on the right hand side to Add the Ingredient to the Shopping List ");
    const QString formatTip = QStringLiteral(" Right click the mouse to Format the selected  text ");
    d.controls << grid
               << box(ControlKind::RichText, QStringLiteral("txtProcess"), QStringLiteral("METHOD"), kProcess,
                      {0, 0, 5750, 2180}, formatTip)
               << box(ControlKind::RichText, QStringLiteral("txtFullRecipe"), QStringLiteral("FULLRECIPE"), kFullRecipe,
                      {0, 0, 5750, 2180}, formatTip)
               << label(QStringLiteral("Label3"), kNotes, {30, 30, 600, 225}, QStringLiteral("Notes"))
               << hiddenLabel(QStringLiteral("lblPictureFile"), QStringLiteral("FILENAME"), kNotes,
                              {2000, 30, 1500, 225})
               << box(ControlKind::RichText, QStringLiteral("txtNotes"), QStringLiteral("NOTES"), kNotes,
                      {0, 270, 5750, 1910}, QStringLiteral(" Right click the mouse to Format the selected text "));

    // The button row starts where the panels end: 1675 + 2200 = 3875. Buttons 700 wide step left
    // by 720, from 8040 to 4440. Export is wider, so it starts at 3625 and ends at 3625 + 795 =
    // 4420, which keeps the same gap of 20 before Info.
    const int row = 3875;
    d.controls << button(QStringLiteral("cmdNew"), {8040, row, 700, 750}, QStringLiteral("New"),
                         QStringLiteral(" Add New Record "))
               << button(QStringLiteral("cmdDelete"), {7320, row, 700, 700}, QStringLiteral("Delete"),
                         QStringLiteral(" Delete the current Record"))
               << button(QStringLiteral("cmdUpdate"), {6600, row, 700, 700}, QStringLiteral("Save"),
                         QStringLiteral(" Save the Current Record "))
               << button(QStringLiteral("cmdPrint"), {5880, row, 700, 700}, QStringLiteral("Print"),
                         QStringLiteral(" Print current record "))
               << button(QStringLiteral("cmdView"), {5160, row, 700, 700}, QStringLiteral("View"),
                         QStringLiteral("  View Record on Web Browser "))
               << button(QStringLiteral("cmdInfo"), {4440, row, 700, 700}, QStringLiteral("Info"),
                         QStringLiteral(" Displays or Closes Information "))
               << button(QStringLiteral("cmdWord"), {3625, row, 795, 700}, QStringLiteral("Export"),
                         QStringLiteral(" Export the recipe as a document "))
               << label(QStringLiteral("lblID"), {}, {3150, 4250, 255, 195}, QStringLiteral("ID: "));
    // Spelled out member by member because this label is bound to a column, ID, and the label
    // calls in this function pass none.
    ControlDef id{QStringLiteral("lblIDNum"), ControlKind::Label, QStringLiteral("ID"), {}, {3350, 4250, 795, 195}};
    id.caption = QStringLiteral("0");
    d.controls << id;

    // This is the order of the tabs. d.layout.pages lists the same four panels in a different
    // order, so a position in one list must not be used as an index into the other.
    d.tabs = {{QStringLiteral(" Ingredients "), kIngredients},
              {QStringLiteral(" Process "), kProcess, QStringLiteral(" Enter the Process information ")},
              {QStringLiteral("Full Recipe"), kFullRecipe, QStringLiteral(" Paste your full recipe here ")},
              {QStringLiteral(" Notes "), kNotes}};
    d.lists = {{QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"), false},
               {QStringLiteral("cboSource"), QStringLiteral("SOURCE"), true}};

    const auto lines = [](std::initializer_list<const char*> texts) {
        PageBlock b{PageBlockKind::Lines};
        for (const char* t : texts)
            b.lines << QLatin1String(t);
        return b;
    };
    // Makes a block that prints one control's value. Prefix and suffix default to empty text, so
    // the title and category pass only a control name, while the source also passes a span and its
    // closing tag.
    const auto value = [](const char* control, const char* prefix = "", const char* suffix = "") {
        PageBlock b{PageBlockKind::Value, {}, QLatin1String(control)};
        b.valuePrefix = QLatin1String(prefix);
        b.valueSuffix = QLatin1String(suffix);
        return b;
    };
    // The rows belong to another table, so this block carries its own SQL in place of a control
    // name. The question mark is a bound parameter: running the query needs one value for ID,
    // which limits the rows to a single recipe.
    PageBlock ingredientRows{PageBlockKind::Detail};
    ingredientRows.detailSql =
        QStringLiteral("Select [AMOUNT],[MEASURE],[INGREDIENT],[OTHER] from [INGREDIENTS] WHERE [ID]=?");
    // Rich text boxes go to the page as Text blocks, while line boxes and combos go as Value
    // blocks.
    PageBlock process{PageBlockKind::Text, {}, QStringLiteral("txtProcess")};
    // The order here is the order on the page: picture, heading, title, category, source,
    // ingredients, method. The full recipe and the notes are in no block, so this list does not
    // put them on the page. Heading markup sits in the Lines block just before its value and
    // should move along with it.
    d.page << lines({"<p>"}) << PageBlock{PageBlockKind::Picture} << pageHeading(QStringLiteral("RECIPES"))
           << lines({"<address><b>", "<address><span style= 'font-style: normal'>", "<font face='Arial' size='2'>",
                     "<b>", "TITLE</b></font></span></address>",
                     "<address><span style='font-style: normal'><font face='Arial' size='2>TITLE</font></b></address>",
                     "<address>", "<font face='Arial' size='2' /b>", "</b>"})
           << value("txtTitle")
           << lines(
                  {"</font></span></address>", "<address><b>", "&nbsp;", "<address><span style= 'font-style: normal'>",
                   "<font face='Arial' size='2'>", "<b>", "CATEGORY</b></font></span></address>",
                   "<address><span style='font-style: normal'><font face='Arial' size='2>CATEGORY</font></b></address>",
                   "<address>", "<font face='Arial' size='2' /b>", "</b>"})
           << value("cboCategory")
           << lines({"</font></span></address>", "</address>", "&nbsp;</address>", "<b></address>", "<address>",
                     "<font face=Arial size='2' >", "<span style='font-style: Normal'>SOURCE</span></address>", "</b>",
                     "<address>"})
           << value("cboSource", "<span style='font-style: normal'>", " </span>")
           << lines({"</address>", "&nbsp;</address>", "<b>INGREDIENTS</b></address> <address>", "</b>"})
           << ingredientRows
           << lines({"</ul>", "<address align='left'><span style='font-style: normal'><b>PROCESS METHOD</b>",
                     "</span> </address>", "</b>"})
           << process << lines({"</address>", "</address>", "<p>"});

    // Unlike the design rectangles, this list fixes an order of left to right or first to last
    // only by position, so keep it in step with d.groupings when a grouping is added.
    d.layout.groupButtons = {QStringLiteral("cmdAll"), QStringLiteral("cmdCategory"), QStringLiteral("cmdSource")};
    d.layout.navigator = QStringLiteral("dtaRecipeData");
    d.layout.titleLabel = QStringLiteral("lblTitle");
    d.layout.pages = {kNotes, kIngredients, kFullRecipe, kProcess};
    d.layout.ownLayout = true;
    // Captures nothing and drops the BookDef argument, so the layout depends on the two sizes
    // alone and its result goes back through r.
    d.pageContent = [](const BookDef&, double w, double h, LayoutRects& r) { layOutRecipes(w, h, r); };
    return d;
}

} // namespace

const BookDef& recipesBook()
{
    // Made once, on the first call, and shared by every caller after that. Later changes to a
    // BookDef copy do not reach this instance.
    static const BookDef kBook = makeRecipes();
    return kBook;
}

} // namespace books
