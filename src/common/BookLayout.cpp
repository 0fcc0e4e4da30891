#include "common/BookLayout.h"

#include <QtGlobal>
#include <cfenv>
#include <cmath>
#include <limits>

namespace books {

namespace {

const QString kTree = QStringLiteral("TreeView");
const QString kTabStrip = QStringLiteral("TabStrip1");
const QString kTitle = QStringLiteral("txtTitle");
const QString kColour = QStringLiteral("cmdColor");
const QString kNew = QStringLiteral("cmdNew");
const QString kId = QStringLiteral("lblID");
const QString kIdNum = QStringLiteral("lblIDNum");

// The command row from the right edge.
const QStringList& commandRow()
{
    static const QStringList kRow{QStringLiteral("cmdNew"), QStringLiteral("cmdDelete"), QStringLiteral("cmdUpdate"),
                                  QStringLiteral("cmdWeb"), QStringLiteral("cmdView"),   QStringLiteral("cmdInfo")};
    return kRow;
}

} // namespace

QRect TwipRect::rounded() const
{
    return {roundTwips(left), roundTwips(top), roundTwips(width), roundTwips(height)};
}

QString slotName(const char* array, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i);
}

int roundTwips(double value)
{
    // The default rounding mode rounds halves to the even neighbour.
    const double r = std::nearbyint(value);
    if (r >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (r <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

LayoutRects designRects(const BookDef& def)
{
    LayoutRects rects;
    for (const ControlDef& c : def.controls)
        rects.set(c.name,
                  {float(c.design.left()), float(c.design.top()), float(c.design.width()), float(c.design.height())});
    return rects;
}

LayoutPass layOutBook(const BookDef& def, double w, double h, LayoutRects& r)
{
    const LayoutConstants& k = def.layout;
    LayoutPass pass;
    if (!def.control(kTree) || k.ownLayout) {
        // A plain book without tree or tabs places everything in its own step.
        if (def.pageContent)
            def.pageContent(def, w, h, r);
        return pass;
    }

    // 1. The colour button in the top right corner.
    r.setLeft(kColour, w - r.get(kColour).width);
    r.setTop(kColour, 0);

    // 2-4. The tree column's width, then the page column's left edge and the pages' top from the tab strip as the
    // pass before left it.
    r.setWidth(kTree, w * k.treeShare);
    pass.pageLeft = roundTwips(double(r.get(kTree).left) + r.get(kTree).width + k.pageLeftGap);
    pass.pageTop = roundTwips(double(r.get(kTabStrip).top) + r.get(kTabStrip).height);

    // 5. Grouping buttons across the tree's width at half height.
    const auto count = static_cast<double>(k.groupButtons.size());
    QString before;
    for (const QString& button : k.groupButtons) {
        r.setTop(button, h / 2 - k.buttonOffset);
        r.setWidth(button, r.get(kTree).width / count);
        if (!before.isEmpty())
            r.setLeft(button, double(r.get(before).left) + r.get(before).width);
        before = button;
        if (k.navigatorUnderTree && button == k.groupButtons.first())
            r.setTop(kTree, double(r.get(button).top) + r.get(button).height + 10);
    }
    const TwipRect first = r.get(k.groupButtons.value(0));

    // 6. The command row along the bottom right.
    if (k.navigatorUnderTree)
        r.setTop(k.navigator, h - r.get(k.navigator).height - 20);
    r.setTop(kNew, h - r.get(kNew).height - k.rowGap);
    for (const QString& b : commandRow())
        r.setTop(b, r.get(kNew).top);
    r.setLeft(kNew, w - r.get(kNew).width - 20);
    for (qsizetype i = 1; i < commandRow().size(); ++i) {
        const QString& b = commandRow()[i];
        r.setLeft(b, double(r.get(commandRow()[i - 1]).left) - r.get(b).width - 20);
    }

    // 7. The record number near the bottom of the page column.
    if (k.idFromTreeEdge)
        r.setLeft(kId, double(r.get(kTree).width) + r.get(kTree).left + 100);
    else
        r.setLeft(kId, pass.pageLeft + 300);
    r.setTop(kId, h - 300);
    r.setTop(kIdNum, r.get(kId).top);
    r.setLeft(kIdNum, double(r.get(kId).left) + r.get(kId).width + 10);

    // 8. Tree and navigator.
    if (k.navigatorUnderTree) {
        r.setHeight(kTree, double(r.get(k.navigator).top) - r.get(kTree).top);
    } else {
        r.setTop(k.navigator, h - r.get(k.navigator).height - 10);
        r.setWidth(k.navigator, r.get(kTree).width);
        r.setTop(kTree, double(first.top) + first.height);
        r.setHeight(kTree, double(r.get(k.navigator).top) - first.height - first.top - 10);
    }

    // 9. The tab strip over the page column.
    r.setLeft(kTabStrip, pass.pageLeft);
    r.setTop(kTabStrip, k.tabStripTop);
    r.setWidth(kTabStrip, w - r.get(kTabStrip).left - 50);
    if (k.navigatorUnderTree) {
        r.setLeft(k.navigator, 0);
        r.setWidth(k.navigator, r.get(kTree).width);
        r.setTop(k.navigator, double(r.get(kTree).top) + r.get(kTree).height + 10);
    }

    // 10-11. The tab pages under the tab strip, down to 100 above the command row.
    pass.pageHeight =
        roundTwips((double(r.get(kNew).top) - 100) - (double(r.get(kTabStrip).top) + r.get(kTabStrip).height));
    for (const QString& page : k.pages) {
        r.setLeft(page, pass.pageLeft);
        r.setTop(page, pass.pageTop);
        r.setHeight(page, pass.pageHeight);
        r.setWidth(page, w - r.get(page).left - 50);
    }

    // 12. The title line.
    r.setLeft(k.titleLabel, pass.pageLeft + 50);
    r.setLeft(kTitle, double(r.get(k.titleLabel).left) + r.get(k.titleLabel).width + 50);
    r.setWidth(kTitle, w - r.get(kTitle).left - k.titleMargin);

    // 13. The boxes on the pages; the loan box's page has the size of the Other page.
    const auto onLoan = QStringLiteral("txtOnLoan");
    const auto comments = QStringLiteral("txtComments");
    const auto review = QStringLiteral("picReview");
    r.setWidth(onLoan, double(r.get(QStringLiteral("picOther")).width) - r.get(onLoan).left - 50);
    r.setWidth(comments, double(r.get(review).width) - r.get(comments).left - 50);
    r.setHeight(comments, double(r.get(review).height) - 10 - r.get(comments).top);
    if (def.pageContent)
        def.pageContent(def, w, h, r);
    return pass;
}

namespace {

// Whether a shown control sticks out of its page, or out of the window when it lies on none.
bool anyCut(const BookDef& def, int w, int h, const LayoutRects& rects)
{
    for (const ControlDef& c : def.controls) {
        if (c.hidden || (!c.panel.isEmpty() && !def.layout.pages.contains(c.panel)))
            continue;
        const TwipRect rect = rects.get(c.name);
        const TwipRect inside = c.panel.isEmpty() ? TwipRect{0, 0, float(w), float(h)} : rects.get(c.panel);
        // The pages' own rules leave a slot's caption a pixel over the edge at any size: that much is no cut.
        constexpr float kPixel = 15;
        if (rect.left < 0 || rect.top < 0 || rect.right() > inside.width + kPixel ||
            rect.bottom() > inside.height + kPixel)
            return true;
    }
    return false;
}

bool anyNegative(const BookDef& def, int w, int h)
{
    LayoutRects rects = designRects(def);
    // Two passes: the second starts from the tab strip where the first left it.
    layOutBook(def, w, h, rects);
    layOutBook(def, w, h, rects);
    for (const TwipRect& rect : rects.all()) {
        if (rect.width < 0 || rect.height < 0)
            return true;
    }
    return def.layout.wholeControls && anyCut(def, w, h, rects);
}

// The smallest value in [low, high] for which `fits` holds, `fits` growing with the value.
int smallest(int low, int high, const std::function<bool(int)>& fits)
{
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (fits(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

} // namespace

QSize minimumClientSize(const BookDef& def)
{
    constexpr int kLarge = 30000;
    const int h = smallest(0, kLarge, [&](int v) { return !anyNegative(def, kLarge, v); });
    const int w = smallest(0, kLarge, [&](int v) { return !anyNegative(def, v, kLarge); });
    return {w, h};
}

QRect pictureArea(const BookDef& def, const LayoutRects& rects)
{
    const TwipRect tree = rects.get(kTree);
    const TwipRect first = rects.get(def.layout.groupButtons.value(0));
    return {10, 10, roundTwips(double(tree.width) - def.layout.pictureMargin), roundTwips(first.top)};
}

} // namespace books
