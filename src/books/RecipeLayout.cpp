/*
 * Moves the controls of two windows by rewriting named rectangles in a LayoutRects, one setter at
 * a time. Steps reads the same set live, so a value read after a setter is already the new one,
 * and later controls hang from earlier ones. Reordering statements can therefore change the
 * result. Controls whose top is not set here, such as txtTitle and txtSurname, keep the one they
 * came with and anchor those below.
 */
#include "books/RecipeLayout.h"

#include <algorithm>

namespace books {

namespace {

// Short names for the steps below: the value a control holds now.
struct Steps
{
    LayoutRects& r;
    [[nodiscard]] double left(const QString& n) const { return r.get(n).left; }
    [[nodiscard]] double top(const QString& n) const { return r.get(n).top; }
    [[nodiscard]] double width(const QString& n) const { return r.get(n).width; }
    [[nodiscard]] double height(const QString& n) const { return r.get(n).height; }
    [[nodiscard]] double right(const QString& n) const { return left(n) + width(n); }
    [[nodiscard]] double bottom(const QString& n) const { return top(n) + height(n); }
};

QString n(const char* name)
{
    return QLatin1String(name);
}

} // namespace

// Works down from txtTitle through the fields to the tab strip, and up from the bottom edge to the
// button row; the pages take the space left between. The top of txtTitle is read but not set, so
// the column of fields follows it.
void layOutRecipes(double w, double h, LayoutRects& r)
{
    const Steps s{r};
    const QString tree = n("TreeView");
    r.setLeft(n("cmdColor"), w - s.width(n("cmdColor")));
    r.setTop(n("cmdColor"), 0);
    r.setWidth(tree, w * 0.335);
    // Rounded once and shared, so the controls set against the tree's right side start from the
    // same whole number.
    const int edge = roundTwips(s.width(tree));

    r.setLeft(n("lblCategory"), edge);
    r.setLeft(n("lblTitle"), edge);
    r.setLeft(n("cboCategory"), s.right(n("lblCategory")) + 40);
    r.setTop(n("cboCategory"), s.bottom(n("txtTitle")));
    r.setWidth(n("cboCategory"), w - s.left(n("cboCategory")) - 350);
    r.setTop(n("lblCategory"), s.top(n("cboCategory")) + 30);
    r.setLeft(n("cboSource"), s.left(n("cboCategory")));
    r.setTop(n("cboSource"), s.bottom(n("cboCategory")));
    r.setLeft(n("lblSource"), s.left(n("cboSource")) - s.width(n("lblSource")) - 50);
    r.setTop(n("lblSource"), s.top(n("cboSource")) + 30);

    // The time row: three boxes of one width, each 40 right of its label.
    r.setLeft(n("lblPrepTime"), edge + 50);
    r.setLeft(n("txtPrepTime"), s.right(n("lblPrepTime")) + 40);
    // txtPrepTime must already be placed, as its left enters the sum. With w 12000, edge 4020 and
    // labels 900 wide, that left is 5010, q is (12000 - 2700 - 5010) / 3 + 100 = 1530, and
    // txtYield ends at 11560.
    const double q = (w - s.width(n("lblPrepTime")) - s.width(n("lblCookTime")) - s.width(n("lblYield")) -
                      s.left(n("txtPrepTime"))) /
                         3 +
                     100;
    r.setWidth(n("txtPrepTime"), q);
    r.setWidth(n("txtCookTime"), s.width(n("txtPrepTime")));
    r.setWidth(n("txtYield"), s.width(n("txtPrepTime")));
    r.setLeft(n("lblCookTime"), s.right(n("txtPrepTime")) + 40);
    r.setLeft(n("txtCookTime"), s.right(n("lblCookTime")) + 40);
    r.setLeft(n("lblYield"), s.right(n("txtCookTime")) + 40);
    r.setLeft(n("txtYield"), s.right(n("lblYield")) + 40);
    r.setTop(n("txtPrepTime"), s.bottom(n("cboSource")) + 20);
    r.setTop(n("lblPrepTime"), s.top(n("txtPrepTime")) + 30);
    r.setTop(n("txtCookTime"), s.top(n("txtPrepTime")));
    r.setTop(n("txtYield"), s.top(n("txtPrepTime")));
    r.setTop(n("lblCookTime"), s.top(n("lblPrepTime")));
    r.setTop(n("lblYield"), s.top(n("lblPrepTime")));

    r.setLeft(n("txtTitle"), s.right(n("lblTitle")) + 40);
    r.setWidth(n("txtTitle"), w - s.left(n("txtTitle")) - 400);
    const QString tabs = n("TabStrip1");
    r.setLeft(tabs, edge);
    r.setTop(tabs, s.bottom(n("txtPrepTime")) + 20);
    r.setWidth(tabs, w - 50 - s.left(tabs));
    const double stripBottom = s.bottom(tabs);

    const QStringList grouping{n("cmdAll"), n("cmdCategory"), n("cmdSource")};
    for (const QString& b : grouping)
        r.setTop(b, h / 2 - 300);

    // The command row from the right edge, 10 above the bottom.
    const QStringList row{n("cmdNew"),  n("cmdDelete"), n("cmdUpdate"), n("cmdPrint"),
                          n("cmdView"), n("cmdInfo"),   n("cmdWord")};
    r.setLeft(row[0], w - s.width(row[0]) - 20);
    for (qsizetype i = 1; i < row.size(); ++i) {
        const QString& before = row[i - 1];
        // Stepping left by the right neighbour's width leaves a gap of exactly 20 only between
        // buttons of equal width; cmdWord is measured by its own width, so it may differ from the
        // rest. With w 12000 and buttons 900 wide, cmdNew stands at 11080 and cmdDelete at 10160.
        const double gap = row[i] == n("cmdWord") ? s.width(row[i]) : s.width(before);
        r.setLeft(row[i], s.left(before) - gap - 20);
    }
    const QString nav = n("dtaRecipeData");
    r.setTop(nav, h - s.height(nav) - 20);
    r.setWidth(nav, s.width(tree));
    r.setTop(tree, s.bottom(n("cmdAll")));
    // Ends the tree 10 above nav: with h 8000, nav 350 high and cmdAll 400 high at 3700, nav
    // stands at 7630 and the tree runs from 4100 for 3520, to 7620.
    r.setHeight(tree, s.top(nav) - s.height(n("cmdAll")) - s.top(n("cmdAll")) - 10);
    r.setTop(row[0], h - s.height(row[0]) - 10);
    const double buttonTop = s.top(row[0]);
    for (const QString& b : row)
        r.setTop(b, buttonTop);

    const int pageTop = roundTwips(stripBottom);
    const int pageHeight = roundTwips(buttonTop - stripBottom - 20);
    // The pages share one rectangle, from the strip down to 20 above the buttons.
    for (const char* page : {"picNotes", "picIngredients", "picPicture", "picFullRecipe", "picProcess"}) {
        r.setLeft(n(page), edge);
        r.setTop(n(page), pageTop);
        r.setWidth(n(page), w - edge - 10);
        r.setHeight(n(page), pageHeight);
    }
    // Apart from cboSource, the controls down to txtFullRecipe take their sizes from their page,
    // so the pages must be sized first.
    r.setWidth(n("grdIngredients"), s.width(n("picIngredients")) - 20);
    r.setHeight(n("grdIngredients"), s.height(n("picIngredients")));
    r.setWidth(n("cboSource"), s.width(n("cboCategory")));
    r.setLeft(n("txtNotes"), 0);
    r.setWidth(n("txtNotes"), s.width(n("picNotes")) - 50);
    r.setHeight(n("txtNotes"), s.height(n("picNotes")) - 20 - s.top(n("txtNotes")));
    r.setWidth(n("txtProcess"), s.width(n("picProcess")) - 50);
    r.setHeight(n("txtProcess"), s.height(n("picProcess")) - 20);
    r.setLeft(n("txtFullRecipe"), 0);
    r.setWidth(n("txtFullRecipe"), s.width(n("picFullRecipe")) - 50);
    r.setHeight(n("txtFullRecipe"), s.height(n("picFullRecipe")) - 20 - s.top(n("txtFullRecipe")));

    r.setLeft(n("lblID"), edge + 200);
    r.setTop(n("lblID"), buttonTop + s.height(row[0]) / 2);
    r.setLeft(n("lblIDNum"), s.left(n("lblID")) + 200);
    r.setTop(n("lblIDNum"), s.top(n("lblID")));

    // Setting the width at the end of each turn lets the next button start at this one's new right
    // side. The left of cmdAll is not touched.
    for (qsizetype i = 0; i < grouping.size(); ++i) {
        if (i > 0)
            r.setLeft(grouping[i], s.right(grouping[i - 1]));
        r.setWidth(grouping[i], s.width(tree) / 3);
    }
}

int ingredientColumnWidth(double gridWidth, const IngredientColumns& c)
{
    // With the default columns the others take 3175, so a grid of 7000 leaves 3225, and one of
    // 3000 gives -775, raised to 0.
    const double width = gridWidth - (c.amount + c.measure + c.other + c.button) - 600;
    return std::max(0, roundTwips(width));
}

// Places the tree, button row and pages first, then the pictures, and the name fields and tab
// strip after them. Here txtNotes starts from the tree's edge, not from 0 as in layOutRecipes.
void layOutProfile(double w, double h, LayoutRects& r)
{
    const Steps s{r};
    const QString tree = n("TreeView");
    const QString tabs = n("TabStrip1");
    // The pages hang from where the tab strip stood when the pass began.
    const double stripBottom = s.bottom(tabs);

    r.setLeft(n("cmdColor"), w - s.width(n("cmdColor")));
    r.setLeft(n("cmdSlideShow"), s.left(n("cmdColor")) - s.width(n("cmdSlideShow")) - 20);
    r.setTop(n("cmdSlideShow"), s.top(n("cmdColor")));
    r.setWidth(tree, w * 0.335);
    const int edge = roundTwips(s.width(tree));
    r.setLeft(tabs, edge);
    for (const char* b : {"cmdAll", "cmdCategory"})
        r.setTop(n(b), h / 2 - 300);
    const QString nav = n("dtaProfileData");
    r.setTop(tree, s.bottom(n("cmdAll")));
    // nav gets its top only later, so that place, h less its height less 20, is worked out here;
    // the tree ends exactly there.
    r.setHeight(tree, h - s.height(nav) - 20 - s.top(tree));

    const QStringList row{n("cmdNew"), n("cmdDelete"), n("cmdUpdate"), n("cmdView"), n("cmdInfo")};
    r.setLeft(row[0], w - s.width(row[0]) - 20);
    for (qsizetype i = 1; i < row.size(); ++i)
        r.setLeft(row[i], s.left(row[i - 1]) - s.width(row[i - 1]) - 20);
    r.setTop(row[0], h - s.height(row[0]) - 10);
    const double buttonTop = s.top(row[0]);
    for (const QString& b : row)
        r.setTop(b, buttonTop);
    const int pageHeight = roundTwips(buttonTop - 100 - stripBottom);

    const QString other = n("picOther");
    const QString pictures = n("picPictures");
    r.setLeft(other, edge);
    r.setTop(other, stripBottom);
    r.setWidth(other, w - s.left(other) - 20);
    r.setHeight(other, pageHeight);
    r.set(pictures, {float(edge), r.get(other).top, r.get(other).width, r.get(other).height});

    // Two rows of three pictures, each with its caption under it and its sort number on the caption's corner.
    const double frameWidth = s.width(pictures) / 3 - 50;
    // Each row keeps 550 for a caption: 50 of space and 500 of height. At a page height of 6000
    // the frame is 2450 high, the first caption runs from 2510 to 3010, and the second row starts
    // at 3010.
    const double frameHeight = s.height(pictures) / 2 - 550;
    const auto slot = [](const char* base, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i); };
    // Must run in index order: a picture in the first row reads the right side of the one before
    // it, and the second row reads the bottom of picture 0.
    for (int i = 0; i < 6; ++i) {
        const QString img = slot("imgOther", i);
        if (i < 3) {
            r.setLeft(img, i == 0 ? 30 : s.right(slot("imgOther", i - 1)) + 30);
            r.setTop(img, 10);
        } else {
            r.setLeft(img, s.left(slot("imgOther", i - 3)));
            r.setTop(img, s.bottom(slot("imgOther", 0)) + 550);
        }
        r.setWidth(img, frameWidth);
        r.setHeight(img, frameHeight);
    }
    for (int i = 0; i < 6; ++i) {
        const QString img = slot("imgOther", i);
        const QString caption = slot("txtCaption", i);
        const QString number = slot("txtPicNum", i);
        r.set(caption, {r.get(img).left, float(s.bottom(img) + 50), r.get(img).width, 500});
        // The right sides line up and the number's bottom rests on the caption's top, so the
        // caption must be set first.
        r.setLeft(number, s.right(caption) - s.width(number));
        r.setTop(number, s.top(caption) - s.height(number));
    }

    r.setLeft(n("lblSurname"), edge + 50);
    r.setTop(n("lblSurname"), s.top(n("txtSurname")) + 40);
    r.setLeft(n("txtSurname"), s.right(n("lblSurname")) + 50);
    r.setLeft(n("txtNames"), s.left(n("txtSurname")));
    r.setTop(n("txtNames"), s.bottom(n("txtSurname")));
    r.setLeft(n("lblNames"), edge);
    r.setTop(n("lblNames"), s.top(n("txtNames")) + 40);
    r.setTop(tabs, s.bottom(n("txtNames")) + 20);
    r.setWidth(n("cboCategory"), s.width(n("txtSurname")));
    const QString notes = n("txtNotes");
    r.setLeft(notes, edge + 30);
    r.setTop(notes, s.bottom(tabs));
    r.setWidth(notes, w - s.left(notes) - 20);
    r.setHeight(notes, buttonTop - s.top(notes) - 100);
    r.setTop(nav, h - s.height(nav) - 20);
    r.setWidth(nav, s.width(tree));
    r.setLeft(n("lblID"), edge + 100);
    r.setTop(n("lblID"), s.top(nav));
    r.setLeft(n("lblIDNum"), s.right(n("lblID")) + 10);
    r.setTop(n("lblIDNum"), s.top(n("lblID")));
    r.setWidth(n("txtOther"), s.width(other) - 20 - s.left(n("txtOther")));
    r.setHeight(n("txtOther"), s.height(other) - 20 - s.top(n("txtOther")));
    const QString sets = n("dtaPictures");
    r.setLeft(sets, edge);
    r.setTop(sets, buttonTop);
    // cmdInfo is the leftmost button of the row; dtaPictures stops 20 short of it.
    r.setWidth(sets, s.left(n("cmdInfo")) - edge - 20);
    r.setWidth(n("cmdAll"), s.width(tree) / 2);
    r.setLeft(n("cmdCategory"), s.width(n("cmdAll")));
    r.setWidth(n("cmdCategory"), s.width(tree) / 2);
    r.setLeft(n("cmdSortPic"), s.right(sets) - s.width(n("cmdSortPic")));
    r.setTop(n("cmdSortPic"), s.bottom(sets) + 20);
}

} // namespace books
