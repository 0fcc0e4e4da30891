/*
 * Computes the places and sizes of the plant and vehicle windows' controls from the window's inner
 * width and height. Both passes read and write the same LayoutRects through Placer, so a step sees
 * what earlier steps placed, and the order of the steps matters. They run from the tree column to
 * the bottom command row, then to the height left for the pages, and then to what lies inside the
 * pages. layOutPictureSlots needs its panel already sized, and both passes call it after that.
 */
#include "books/GardenLayout.h"

#include <cstdint>

namespace books {

namespace {

// A value held in 16 bits: whole, halves to the even neighbour.
int held16(double value)
{
    // Controls placed from one held value share the same whole number: 3790.5 becomes 3790 and
    // 3791.5 becomes 3792.
    return std::int16_t(roundTwips(value));
}

// Short access to one LayoutRects. A read returns a copy, so a rectangle fetched before a write
// does not follow that write. The class holds a reference, so the LayoutRects must outlive it.
class Placer
{
public:
    explicit Placer(LayoutRects& r) : m_r(r) {}
    [[nodiscard]] TwipRect operator()(const char* name) const { return m_r.get(QLatin1String(name)); }
    [[nodiscard]] TwipRect operator()(const QString& name) const { return m_r.get(name); }
    void left(const QString& n, double v) { m_r.setLeft(n, v); }
    void top(const QString& n, double v) { m_r.setTop(n, v); }
    void width(const QString& n, double v) { m_r.setWidth(n, v); }
    void height(const QString& n, double v) { m_r.setHeight(n, v); }
    void left(const char* n, double v) { m_r.setLeft(QLatin1String(n), v); }
    void top(const char* n, double v) { m_r.setTop(QLatin1String(n), v); }
    void width(const char* n, double v) { m_r.setWidth(QLatin1String(n), v); }
    void height(const char* n, double v) { m_r.setHeight(QLatin1String(n), v); }

private:
    LayoutRects& m_r;
};

// The command row from the right edge, each button 20 left of the one before, stepping by that one's width.
void commandRow(Placer& p, double w, double h, const QList<const char*>& row)
{
    // With w 10000 and buttons 1000 wide the lefts are 8980, 7960 and 6940. The step uses the
    // width of the button to the right, so a gap is 20 only between equally wide neighbours: a
    // second button 800 wide still starts at 7960 and leaves 220. The row must hold at least one
    // name.
    p.left(row[0], w - p(row[0]).width - 20);
    for (qsizetype i = 1; i < row.size(); ++i)
        p.left(row[i], double(p(row[i - 1]).left) - p(row[i - 1]).width - 20);
    p.top(row[0], h - p(row[0]).height - 10);
    for (qsizetype i = 1; i < row.size(); ++i)
        p.top(row[i], p(row[0]).top);
}

} // namespace

void layOutPictureSlots(LayoutRects& rects, const QString& panel)
{
    Placer p(rects);
    const TwipRect pics = p(panel);
    for (int i = 0; i < 6; ++i) {
        const QString img = slotName("imgOther", i);
        // A panel 9000 wide and 6000 high gives images of 2950 by 2450. The first row starts at
        // 30, 3010 and 5990, as an image begins 30 after the one before it ends.
        p.width(img, double(pics.width) / 3 - 50);
        p.height(img, double(pics.height) / 2 - 550);
        if (i < 3) {
            p.top(img, 10);
            p.left(img, i == 0
                            ? 30.0
                            : double(p(slotName("imgOther", i - 1)).left) + p(slotName("imgOther", i - 1)).width + 30);
        } else {
            // The second row hangs on the first, so slots 0 to 2 must be placed before 3 to 5. The
            // 550 between the rows is a gap of 50 and a caption of 500: under an image 2450 high
            // the caption runs from 2510 to 3010, where the second row starts.
            const TwipRect first = p(slotName("imgOther", 0));
            p.top(img, double(first.top) + first.height + 550);
            p.left(img, p(slotName("imgOther", i - 3)).left);
        }
    }
    for (int i = 0; i < 6; ++i) {
        const TwipRect img = p(slotName("imgOther", i));
        const QString caption = slotName("txtCaption", i);
        const QString number = slotName("txtPicNum", i);
        p.left(caption, img.left);
        p.top(caption, double(img.top) + img.height + 50);
        p.width(caption, img.width);
        p.height(caption, 500);
        // The number is flush with the caption's right edge and ends where the caption starts, so
        // it fills the gap of 50 under the image and, when taller than that, covers part of the
        // image.
        p.left(number, double(p(caption).left) + p(caption).width - p(number).width);
        p.top(number, double(p(caption).top) - p(number).height);
    }
}

GardenLayoutPass layOutGarden(double w, double h, LayoutRects& rects)
{
    Placer p(rects);
    GardenLayoutPass pass;
    // 1. Tree column and top row.
    p.left("cmdColor", w - p("cmdColor").width);
    p.width("TreeView", w * 0.32 - 100);
    // With w 12000 and the tree at left 0, the tree is 3740 wide, the edge is 3790 and the tab
    // strip starts at 3840.
    pass.treeEdge = held16(double(p("TreeView").width) - p("TreeView").left + 50);
    p.left("lblTitle(0)", pass.treeEdge);
    p.left("TabStrip1", pass.treeEdge + 50);
    p.width("TabStrip1", w - p("TabStrip1").left - 50);
    p.top("cmdAll", h / 2 - 300);
    p.top("cmdCategory", h / 2 - 300);
    p.top("TreeView", double(p("cmdAll").top) + p("cmdAll").height);
    p.top("dtaGarden", h - p("dtaGarden").height - 10);
    p.width("dtaGarden", p("TreeView").width);
    // The tree fills the space from the grouping buttons down to 10 above the navigator, so cmdAll
    // and dtaGarden must have their tops by now.
    p.height("TreeView", double(p("dtaGarden").top) - p("cmdAll").height - p("cmdAll").top - 10);
    p.top("cmdColor", 0);
    p.left("cmdColor", w - p("cmdColor").width);
    p.left("cmdSlideShow", double(p("cmdColor").left) - p("cmdSlideShow").width - 20);
    p.top("cmdSlideShow", p("cmdColor").top);
    // 2. Command row.
    commandRow(p, w, h, {"cmdNew", "cmdDelete", "cmdUpdate", "cmdView", "cmdInfo"});
    // 3. Record number.
    p.left("lblID", double(p("dtaGarden").left) + p("dtaGarden").width + 100);
    p.top("lblID", p("dtaGarden").top);
    p.top("lblIDNum", p("lblID").top);
    p.left("lblIDNum", double(p("lblID").left) + p("lblID").width + 10);
    // 4. Search box, then the pages' height.
    p.top("txtSearch", double(p("cmdNew").top) - p("txtSearch").height - 20);
    // The command row must stand first: txtSearch hangs on cmdNew, and the pages get what is left
    // between the tab strip's bottom and 100 above the search box.
    pass.panelHeight = held16(double(p("txtSearch").top) - 100 - (double(p("TabStrip1").top) + p("TabStrip1").height));
    // 5. The four pages share one rectangle.
    p.left("picDetails", p("TabStrip1").left);
    p.top("picDetails", double(p("TabStrip1").top) + p("TabStrip1").height);
    p.height("picDetails", pass.panelHeight);
    p.width("picDetails", w - p("picDetails").left - 50);
    pass.panelTop = int(p("picDetails").top);
    for (const char* page : {"picNotes", "picPictures", "picList"}) {
        const TwipRect d = p("picDetails");
        rects.set(QLatin1String(page), d);
    }
    // 6. Boxes.
    p.left("txtPlantName", double(p("lblTitle(0)").left) + p("lblTitle(0)").width + 50);
    p.width("txtPlantName", w - p("txtPlantName").left - 800);
    p.left("txtBotanicalName", double(p("lblTitle(2)").left) + p("lblTitle(2)").width + 100);
    p.width("txtBotanicalName", double(p("picDetails").width) - p("txtBotanicalName").left - 100);
    p.left("cboCategory", p("txtBotanicalName").left);
    p.width("cboCategory", p("txtBotanicalName").width);
    p.width("txtWebsite", double(p("picDetails").width) - p("txtWebsite").left - 100);
    p.top("txtNotes", 20);
    p.left("txtNotes", 20);
    p.width("txtNotes", double(p("picNotes").width) - 60);
    p.height("txtNotes", double(p("picNotes").height) - 40);
    p.left("txtSearch", w - p("txtSearch").width - 50);
    // 7. Picture slots.
    layOutPictureSlots(rects, QStringLiteral("picPictures"));
    // 8. Search label and picture navigator.
    p.left("lblSearch", double(p("txtSearch").left) - p("lblSearch").width - 50);
    p.top("lblSearch", double(p("txtSearch").top) + 40);
    p.top("dtaGardenData", p("txtSearch").top);
    p.left("dtaGardenData", p("cmdInfo").left);
    // 9. Gallery button, flush left of Info.
    p.left("cmdSortPic", double(p("cmdInfo").left) - p("cmdSortPic").width);
    p.top("cmdSortPic", h - p("cmdSortPic").height - 10);
    // 10. Grouping buttons over the tree.
    p.left("cmdAll", 0);
    p.width("cmdAll", double(p("TreeView").width) / 2);
    // For a tree 3740 wide, cmdAll ends at 1870 and cmdCategory runs from 1890 to 3780, still
    // short of the edge at 3790.
    p.width("cmdCategory", double(p("TreeView").width) / 2 + 20);
    p.left("cmdCategory", double(p("cmdAll").left) + p("cmdAll").width + 20);
    return pass;
}

GardenLayoutPass layOutVehicle(double w, double h, LayoutRects& rects)
{
    Placer p(rects);
    GardenLayoutPass pass;
    // 1-3. Print panel centred, colour button, tree width.
    p.left("panPrint", w / 2 - double(p("panPrint").width) / 2);
    p.top("panPrint", h / 2 - double(p("panPrint").height) / 2);
    p.left("cmdColor", w - p("cmdColor").width);
    p.width("TreeView", w * 0.335);
    // The garden's extra 50 is not added here: with w 12000 and the tree at left 0, width and edge
    // are both 4020, so labels and tabs start right at the tree's end.
    pass.treeEdge = held16(double(p("TreeView").width) - p("TreeView").left);
    // 4. Make and model rows.
    p.left("lblMake", pass.treeEdge);
    p.left("lblModel", pass.treeEdge);
    p.left("txtMake", double(p("lblMake").left) + p("lblMake").width + 50);
    p.left("txtModel", double(p("lblModel").left) + p("lblModel").width + 50);
    p.top("txtModel", double(p("txtMake").top) + p("txtMake").height - 10);
    p.top("lblMake", double(p("txtMake").top) + 30);
    p.top("lblModel", double(p("txtModel").top) + 30);
    p.left("TabStrip1", pass.treeEdge);
    // 5. Tree column.
    p.width("TreeView", w * 0.335);
    p.left("cmdAll", 0);
    p.top("cmdAll", h / 2 - 300);
    p.top("cmdCategory", h / 2 - 300);
    p.top("TreeView", double(p("cmdAll").top) + p("cmdAll").height);
    // Only the navigator's height is needed here, so its place can wait: step 13 sets its top to h
    // less its height less 20, which is just where the tree ends.
    p.height("TreeView", h - p("dtaVehicleData").height - 20 - p("TreeView").top);
    // 6. Command row; Print steps by its own width.
    commandRow(p, w, h, {"cmdNew", "cmdDelete", "cmdUpdate", "cmdView", "cmdInfo"});
    p.left("cmdPrint", double(p("cmdInfo").left) - p("cmdPrint").width - 20);
    p.top("cmdPrint", p("cmdNew").top);
    // 7. Tab strip under the model box, then the pages' place.
    p.top("TabStrip1", double(p("txtModel").top) + p("txtModel").height + 20);
    // The strip hangs on txtModel and the height on cmdNew, so steps 4 and 6 come first; the pages
    // end 100 above the command row.
    pass.panelHeight = held16(double(p("cmdNew").top) - 100 - (double(p("TabStrip1").top) + p("TabStrip1").height));
    pass.panelTop = held16(double(p("TabStrip1").top) + p("TabStrip1").height);
    // 8. Six pages in one rectangle.
    for (const char* page : {"picPurchase", "picPictures", "picLog", "picExpenses", "picNotes", "picOther"}) {
        p.top(page, pass.panelTop);
        p.left(page, pass.treeEdge);
        p.height(page, pass.panelHeight);
        p.width(page, w - p(page).left - 10);
    }
    // 9. Grids.
    p.left("grdLog", 0);
    p.width("grdLog", double(p("picLog").width) - 50);
    p.height("grdLog", double(p("picLog").height) - 50);
    p.left("grdExpenses", 0);
    p.width("grdExpenses", double(p("picExpenses").width) - 50);
    p.height("grdExpenses", double(p("picExpenses").height) - 50);
    // 10. Picture slots.
    layOutPictureSlots(rects, QStringLiteral("picPictures"));
    // 11. Blank log button.
    p.left("cmdPrintBlank", double(p("cmdPrint").left) - p("cmdPrintBlank").width - 20);
    p.top("cmdPrintBlank", p("cmdPrint").top);
    // 12. Notes box in the panel's inner size (no border: the outer size).
    p.top("txtNotes", 50);
    p.left("txtNotes", 50);
    p.width("txtNotes", double(p("picNotes").width) - p("txtNotes").left - 20);
    p.height("txtNotes", double(p("picNotes").height) - p("txtNotes").top);
    // 13. Record navigator and number.
    p.top("dtaVehicleData", h - p("dtaVehicleData").height - 20);
    p.width("dtaVehicleData", p("TreeView").width);
    p.height("txtPurchasedFrom", 1500);
    p.height("txtSoldTo", p("txtPurchasedFrom").height);
    p.left("lblID", pass.treeEdge + 100);
    p.top("lblID", p("dtaVehicleData").top);
    p.top("lblIDNum", p("lblID").top);
    p.left("lblIDNum", double(p("lblID").left) + p("lblID").width + 10);
    // 14. Picture-set navigator.
    p.top("dtaPictures", p("cmdNew").top);
    p.width("dtaPictures", 1500);
    p.left("dtaPictures", pass.treeEdge);
    p.height("dtaPictures", p("cmdSlideShow").height);
    // 15. Grouping buttons side by side.
    p.width("cmdAll", double(p("TreeView").width) / 2);
    p.width("cmdCategory", double(p("TreeView").width) / 2);
    // cmdAll stands at 0 since step 5, so its width less its left is its right edge, and the two
    // buttons together are as wide as the tree.
    p.left("cmdCategory", double(p("cmdAll").width) - p("cmdAll").left);
    // 16-17. Slide show and gallery buttons.
    p.left("cmdSlideShow", double(p("cmdColor").left) - p("cmdSlideShow").width - 20);
    p.top("cmdSlideShow", p("cmdColor").top);
    p.left("cmdSortPic", double(p("cmdPrint").left) - p("cmdSortPic").width);
    p.top("cmdSortPic", h - p("cmdSortPic").height - 10);
    return pass;
}

} // namespace books
