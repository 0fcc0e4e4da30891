#include "books/DefInventory.h"

#include "books/DefParts.h"
#include "books/InventoryPage.h"

namespace books {

namespace {

using namespace parts;

const QString kDetails = QStringLiteral("picDetails");
const QString kPurchase = QStringLiteral("picPurchase");
const QString kDisposal = QStringLiteral("picDisposal");
const QString kOther = QStringLiteral("picOther");
const QString kInsurance = QStringLiteral("fraInsurance");
const QString kTree = QStringLiteral("TreeView");
const QString kAll = QStringLiteral("cmdAll");
const QString kCategory = QStringLiteral("cmdCategory");
const QString kNav = QStringLiteral("dtaInventoryData");
const QString kNew = QStringLiteral("cmdNew");
const QString kTabStrip = QStringLiteral("TabStrip1");

ControlDef button(const QString& name, const QString& panel, QRect design, const QString& caption,
                  const QString& tip = {})
{
    ControlDef c{name, ControlKind::Button, {}, panel, design};
    c.caption = caption;
    c.toolTip = tip;
    return c;
}

ControlDef frame(const QString& name, ControlKind kind, const QString& panel, QRect design, const QString& tip = {})
{
    ControlDef c{name, kind, {}, panel, design};
    c.toolTip = tip;
    return c;
}

// The height of every single-line box of the pages: room for a line of the desktop's font.
constexpr int kBox = 330;

// One box of a page's stack and its label, the label 40 below the box's top.
void stack(LayoutRects& r, const QString& box, double top, const QString& label)
{
    r.setTop(box, top);
    if (!label.isEmpty())
        r.setTop(label, top + 40);
}

double bottomOf(const LayoutRects& r, const QString& name)
{
    return double(r.get(name).top) + r.get(name).height;
}

BookDef makeInventory()
{
    BookDef d;
    d.code = QStringLiteral("I");
    d.formName = QStringLiteral("frmInventory");
    d.caption = QStringLiteral("INVENTORY");
    d.file = data::DatabaseFile::Main;
    d.table = QStringLiteral("INVENTORY");
    d.recordSource = QStringLiteral("SELECT * FROM [Inventory] ORDER BY [Item]");
    d.colourKey = QStringLiteral("AssetBackColour");
    d.headerPictureKey = QStringLiteral("ShowAssetPic");
    d.headerPicture = QStringLiteral("inventory.jpg");
    d.pictureKind = QStringLiteral("Asset Picture");
    d.pageFile = inventoryPageFile();
    d.stampUserName = true;
    d.newRowBlankFields = {QStringLiteral("ITEM"),          QStringLiteral("MAKE"),     QStringLiteral("MODEL"),
                           QStringLiteral("SERIALNUM"),     QStringLiteral("LOCATION"), QStringLiteral("DATEPURCHASED"),
                           QStringLiteral("PURCHASEDFROM"), QStringLiteral("ONLOAN"),   QStringLiteral("FILENAME")};
    d.newRowFocus = QStringLiteral("cboItem");
    d.designClient = {8925, 4590};

    d.groupings = {
        grouping(kAll, QStringLiteral("All"), {}, 1, QStringLiteral("ITEM")),
        grouping(kCategory, QStringLiteral("Category"), {}, 2, QStringLiteral("ITEM")),
    };
    d.loadGrouping = 1;

    // The window's own controls.
    d.controls << button(QStringLiteral("cmdColor"), {}, {8610, 0, 315, 285}, {},
                         QStringLiteral(" Change Page Colour "))
               << button(kAll, {}, {0, 1995, 1500, 285}, QStringLiteral("All"), d.groupings[0].toolTip)
               << button(kCategory, {}, {1500, 1995, 1500, 285}, QStringLiteral("Category"), d.groupings[1].toolTip)
               << frame(kTree, ControlKind::Tree, {}, {0, 2280, 2990, 2030});
    ControlDef nav = frame(kNav, ControlKind::Navigator, {}, {0, 4310, 2990, 270});
    nav.caption = QStringLiteral("<Previous ------- Next>");
    d.controls << nav
               << frame(QStringLiteral("picImage"), ControlKind::Picture, {}, {10, 10, 1000, 1000},
                        QStringLiteral("Click to Locate a Picture "))
               << label(QStringLiteral("lblPicInfo1"), QStringLiteral("picImage"), {60, 60, 2400, 255}, {})
               << label(QStringLiteral("lblPicInfo2"), QStringLiteral("picImage"), {60, 600, 2400, 255},
                        QStringLiteral("Click to choose a picture"))
               << label(QStringLiteral("Label1(0)"), {}, {3040, 30, 375, 195}, QStringLiteral("Item"))
               << box(ControlKind::Combo, QStringLiteral("cboItem"), QStringLiteral("ITEM"), {}, {3465, 0, 5160, 345})
               << frame(kTabStrip, ControlKind::TabStrip, {}, {2990, 390, 5885, 345});
    for (const QString& page : {kDetails, kPurchase, kDisposal, kOther})
        d.controls << frame(page, ControlKind::Panel, {}, {2990, 735, 5925, 2985});
    d.controls << button(QStringLiteral("cmdInfo"), {}, {4705, 3820, 700, 750}, QStringLiteral("Info"),
                         QStringLiteral(" Displays or Closes Information "))
               << button(QStringLiteral("cmdView"), {}, {5425, 3820, 700, 750}, QStringLiteral("View"),
                         QStringLiteral("  View Record on Web Browser "))
               << button(QStringLiteral("cmdRefresh"), {}, {6145, 3820, 700, 750}, QStringLiteral("Refresh"),
                         QStringLiteral(" Refreshes the Item List "))
               << button(QStringLiteral("cmdUpdate"), {}, {6865, 3820, 700, 750}, QStringLiteral("Save"),
                         QStringLiteral(" Updates and Saves the current record "))
               << button(QStringLiteral("cmdDelete"), {}, {7585, 3820, 700, 750}, QStringLiteral("Delete"),
                         QStringLiteral("Deletes the current  Record"))
               << button(kNew, {}, {8205, 3820, 700, 750}, QStringLiteral("New"),
                         QStringLiteral(" creates a New Record"))
               << label(QStringLiteral("lblID"), {}, {3090, 4010, 255, 195}, QStringLiteral("ID: "));
    ControlDef id{QStringLiteral("lblIDNum"), ControlKind::Label, QStringLiteral("ID"), {}, {3355, 4010, 1035, 165}};
    id.caption = QStringLiteral("0");
    d.controls << id;

    // Details: the boxes stacked 15 apart, each as high as the others.
    d.controls << box(ControlKind::Line, QStringLiteral("txtMake"), QStringLiteral("MAKE"), kDetails,
                      {900, 0, 3000, kBox}, QStringLiteral(" The brand name of the Item "))
               << label(QStringLiteral("lblMake"), kDetails, {330, 40, 480, 195}, QStringLiteral("Make"))
               << box(ControlKind::Line, QStringLiteral("txtModel"), QStringLiteral("MODEL"), kDetails,
                      {900, 345, 3000, kBox}, QStringLiteral(" The Model Number of the Item "))
               << label(QStringLiteral("lblModel"), kDetails, {285, 385, 525, 195}, QStringLiteral("Model"))
               << box(ControlKind::Line, QStringLiteral("txtSerialNum"), QStringLiteral("SERIALNUM"), kDetails,
                      {900, 690, 3000, kBox}, QStringLiteral(" The Identification Number of the Item "))
               << label(QStringLiteral("lblSerialNum"), kDetails, {165, 730, 675, 195}, QStringLiteral("Serial #"))
               << box(ControlKind::MultiLine, QStringLiteral("txtLocation"), QStringLiteral("LOCATION"), kDetails,
                      {900, 1035, 3000, 1005}, QStringLiteral(" Where the Item is usually housed "))
               << label(QStringLiteral("lblLocation"), kDetails, {105, 1075, 750, 195}, QStringLiteral("Location"))
               << box(ControlKind::Combo, QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"), kDetails,
                      {900, 2055, 3000, 345}, QStringLiteral(" eg Electrical Appliance, Camera etc "))
               << label(QStringLiteral("lblCategory"), kDetails, {120, 2095, 765, 195}, QStringLiteral("Category"))
               << label(QStringLiteral("lblInsured"), kDetails, {180, 2460, 645, 195}, QStringLiteral("Insured"))
               << box(ControlKind::Check, QStringLiteral("chkInsured"), QStringLiteral("INSURED"), kDetails,
                      {900, 2460, 225, 225})
               << frame(kInsurance, ControlKind::Panel, kDetails, {1170, 2460, 4065, 2340})
               << box(ControlKind::MultiLine, QStringLiteral("txtInsuredWith"), QStringLiteral("INSUREDWITH"),
                      kInsurance, {870, 240, 3075, 1005})
               << box(ControlKind::Line, QStringLiteral("txtPolicyNum"), QStringLiteral("POLICYNUM"), kInsurance,
                      {870, 1290, 3075, kBox})
               << box(ControlKind::Line, QStringLiteral("txtInsuredAmt"), QStringLiteral("INSUREDAMOUNT"), kInsurance,
                      {870, 1635, 1125, kBox})
               << box(ControlKind::Line, QStringLiteral("txtExpiryDate"), QStringLiteral("INSURANCEEXPIRYDATE"),
                      kInsurance, {1200, 1980, 1395, kBox})
               << label(QStringLiteral("lblCompany"), kInsurance, {60, 240, 780, 195}, QStringLiteral("Company"))
               << label(QStringLiteral("lblPolicy"), kInsurance, {90, 1290, 705, 195}, QStringLiteral("Policy #"))
               << label(QStringLiteral("lblAmount"), kInsurance, {150, 1675, 645, 195}, QStringLiteral("Amount"))
               << label(QStringLiteral("Label2"), kInsurance, {150, 2020, 990, 195}, QStringLiteral("Expiry Date"));

    // Purchase.
    const QString dateTip = QStringLiteral("Applicable Date");
    const QString calendarTip = QStringLiteral("Display Calendar");
    d.controls
        << box(ControlKind::Date, QStringLiteral("txtDatePurchased"), QStringLiteral("DATEPURCHASED"), kPurchase,
               {1560, 0, 1215, kBox}, dateTip)
        << button(QStringLiteral("cmdDatePurchased"), kPurchase, {2790, 0, 330, kBox}, QStringLiteral("..."),
                  calendarTip)
        << label(QStringLiteral("Label1(2)"), kPurchase, {75, 40, 1380, 195}, QStringLiteral("Date Purchased"))
        << box(ControlKind::Line, QStringLiteral("txtCost"), QStringLiteral("COST"), kPurchase, {1560, 340, 855, kBox},
               QStringLiteral(" Purchase Amount "))
        << label(QStringLiteral("Label1(7)"), kPurchase, {60, 380, 1470, 195}, QStringLiteral("Purchase Amt ($)"))
        << box(ControlKind::Line, QStringLiteral("txtGST"), QStringLiteral("GST"), kPurchase, {1560, 640, 855, kBox})
        << label(QStringLiteral("lblGST"), kPurchase, {825, 680, 675, 195}, QStringLiteral("GST ($)"))
        << box(ControlKind::Line, QStringLiteral("txtOtherTax"), QStringLiteral("OTHERTAX"), kPurchase,
               {1560, 940, 855, kBox})
        << label(QStringLiteral("lblOtherTax"), kPurchase, {345, 980, 1140, 195}, QStringLiteral("Other Tax ($)"))
        << box(ControlKind::Line, QStringLiteral("txtReceiptNumber"), QStringLiteral("RECEIPTNUM"), kPurchase,
               {1560, 1240, 2565, kBox}, QStringLiteral(" The receipt Number "))
        << label(QStringLiteral("Label1(6)"), kPurchase, {660, 1280, 855, 195}, QStringLiteral("Receipt #"))
        << box(ControlKind::Line, QStringLiteral("txtPaymentMethod"), QStringLiteral("PAYMENTMETHOD"), kPurchase,
               {1560, 1540, 1845, kBox}, QStringLiteral(" How you paid for this Item eg Credit Card, Cash etc "))
        << label(QStringLiteral("Label1(8)"), kPurchase, {45, 1580, 1425, 195}, QStringLiteral("Payment Method"))
        << box(ControlKind::MultiLine, QStringLiteral("txtPurchasedFrom"), QStringLiteral("PURCHASEDFROM"), kPurchase,
               {1560, 1840, 3000, 825}, QStringLiteral(" Who you purchased the item from "))
        << label(QStringLiteral("Label1(3)"), kPurchase, {105, 1880, 1380, 195}, QStringLiteral("Purchased From"));

    // Disposal.
    d.controls << box(ControlKind::Date, QStringLiteral("txtDateDisposed"), QStringLiteral("DATEDISPOSED"), kDisposal,
                      {1590, 0, 1125, kBox}, dateTip)
               << button(QStringLiteral("cmdDateDisposed"), kDisposal, {2730, 0, 330, kBox}, QStringLiteral("..."),
                         calendarTip)
               << label(QStringLiteral("Label1(4)"), kDisposal, {150, 40, 1260, 195}, QStringLiteral("Date Disposed"))
               << box(ControlKind::Line, QStringLiteral("txtDisposalCost"), QStringLiteral("DISPOSALCOST"), kDisposal,
                      {1590, 300, 795, kBox}, QStringLiteral(" Disposal amount "))
               << label(QStringLiteral("Label1(13)"), kDisposal, {90, 340, 1395, 195},
                        QStringLiteral("Disposal Amt ($)"))
               << box(ControlKind::MultiLine, QStringLiteral("txtDisposedTo"), QStringLiteral("DISPOSEDTO"), kDisposal,
                      {1350, 600, 3000, 975})
               << label(QStringLiteral("Label1(5)"), kDisposal, {180, 640, 1080, 195}, QStringLiteral("Disposed To"));

    // Other.
    d.controls << label(QStringLiteral("Label1(9)"), kOther, {90, 30, 1650, 210},
                        QStringLiteral("Currently On loan to"))
               << box(ControlKind::Line, QStringLiteral("txtOnLoan"), QStringLiteral("ONLOAN"), kOther,
                      {1800, 0, 3000, kBox}, QStringLiteral(" Name of whom you have currently loaned the item to"))
               << box(ControlKind::Line, QStringLiteral("txtWarrantyPeriod"), QStringLiteral("WARRANTYPERIOD"), kOther,
                      {1560, 295, 375, kBox}, QStringLiteral(" Warranty Period in months "))
               << label(QStringLiteral("Label1(14)"), kOther, {210, 335, 1275, 195}, QStringLiteral("Warranty Period"))
               << box(ControlKind::Date, QStringLiteral("txtWarrantyExpiryDate"), QStringLiteral("WARRANTYEXPIRYDATE"),
                      kOther, {1560, 565, 1215, kBox}, QStringLiteral(" Warranty Expiry Date "))
               << label(QStringLiteral("Label1(1)"), kOther, {60, 605, 1395, 195}, QStringLiteral("Warranty Exp Date"))
               << button(QStringLiteral("cmdCal"), kOther, {2790, 565, 330, kBox}, QStringLiteral("..."), calendarTip)
               << button(QStringLiteral("cmdTransfer"), kOther, {3120, 565, 825, kBox}, QStringLiteral("> Events"),
                         QStringLiteral("Transfer this Info to the Events"))
               << box(ControlKind::MultiLine, QStringLiteral("txtNotes"), QStringLiteral("NOTES"), kOther,
                      {630, 855, 3000, 1000})
               << label(QStringLiteral("Label1(11)"), kOther, {90, 895, 510, 195}, QStringLiteral("Notes"))
               << hiddenLabel(QStringLiteral("lblPictureFile"), QStringLiteral("FILENAME"), kOther,
                              {2010, 330, 780, 210});

    // A page's captions may use the room from the page's left edge to their box: in the desktop's font they keep
    // their size instead of each shrinking to its own narrow design place.
    constexpr int kCaptionMargin = 30;
    for (ControlDef& c : d.controls) {
        if (c.kind == ControlKind::Label && !c.panel.isEmpty() && c.field.isEmpty() && c.design.left() > kCaptionMargin)
            c.design.setLeft(kCaptionMargin);
    }

    d.tabs = {{QStringLiteral(" Details "), kDetails},
              {QStringLiteral(" Purchase "), kPurchase},
              {QStringLiteral(" Disposal "), kDisposal},
              {QStringLiteral(" Other "), kOther}};
    ListDef categories{QStringLiteral("cboCategory"), QStringLiteral("CATEGORY")};
    categories.ordered = true;
    d.lists = {categories};
    d.visibility = {{QStringLiteral("chkInsured"), {kInsurance}}};
    d.page = inventoryPage();

    d.layout.ownLayout = true;
    d.layout.pictureMargin = 20;
    d.layout.groupButtons = {kAll, kCategory};
    d.layout.navigator = kNav;
    d.layout.titleLabel = QStringLiteral("Label1(0)");
    d.layout.pages = {kDetails, kPurchase, kDisposal, kOther};
    d.pageContent = [](const BookDef& def, double w, double h, LayoutRects& r) { layOutInventory(def, w, h, r); };
    return d;
}

} // namespace

const BookDef& inventoryBook()
{
    static const BookDef kBook = makeInventory();
    return kBook;
}

LayoutPass layOutInventory(const BookDef& def, double w, double h, LayoutRects& r)
{
    LayoutPass pass;
    const QString colour = QStringLiteral("cmdColor");
    r.setLeft(colour, w - r.get(colour).width);
    r.setTop(colour, 0);

    // The tree's width, then where the page column and the pages begin.
    r.setWidth(kTree, w * 0.335);
    pass.pageLeft = roundTwips(double(r.get(kTree).left) + r.get(kTree).width);
    pass.pageTop = roundTwips(double(r.get(kTabStrip).top) + r.get(kTabStrip).height);

    for (const QString& b : {kAll, kCategory})
        r.setTop(b, h / 2 - 300);

    // The command row in the bottom right corner: all Left values first, then the Top values.
    const QStringList row{kNew,
                          QStringLiteral("cmdDelete"),
                          QStringLiteral("cmdUpdate"),
                          QStringLiteral("cmdRefresh"),
                          QStringLiteral("cmdView"),
                          QStringLiteral("cmdInfo")};
    r.setLeft(kNew, w - r.get(kNew).width - 20);
    for (qsizetype i = 1; i < row.size(); ++i)
        r.setLeft(row[i], double(r.get(row[i - 1]).left) - r.get(row[i]).width - 20);
    r.setTop(kNew, h - r.get(kNew).height - 20);
    for (qsizetype i = 1; i < row.size(); ++i)
        r.setTop(row[i], r.get(kNew).top);

    // The tree from under its buttons down to 10 above the navigator, which is as wide as the tree.
    r.setTop(kTree, bottomOf(r, kAll));
    r.setLeft(kNav, 0);
    r.setTop(kNav, h - r.get(kNav).height - 10);
    r.setWidth(kNav, r.get(kTree).width);
    r.setHeight(kTree, double(r.get(kNav).top) - r.get(kAll).height - r.get(kAll).top - 10);

    const QString id = QStringLiteral("lblID");
    const QString idNum = QStringLiteral("lblIDNum");
    r.setLeft(id, pass.pageLeft + 100);
    r.setTop(id, double(r.get(kNav).top) - 300);
    r.setTop(idNum, r.get(id).top);
    r.setLeft(idNum, double(r.get(id).left) + 10 + r.get(id).width);

    r.setLeft(kTabStrip, pass.pageLeft);
    r.setWidth(kTabStrip, w - r.get(kTabStrip).left - 50);

    for (const QString& page : def.layout.pages) {
        r.setLeft(page, pass.pageLeft);
        r.setTop(page, pass.pageTop);
        r.setHeight(page, double(r.get(kNew).top) - 100 - r.get(page).top);
        r.setWidth(page, w - r.get(page).left - 10);
    }
    pass.pageHeight = roundTwips(r.get(kDetails).height);

    const auto fill = [&r](const QString& name, const QString& page, int margin) {
        r.setWidth(name, double(r.get(page).width) - r.get(name).left - margin);
    };
    for (const char* name : {"txtMake", "txtModel", "txtSerialNum", "txtLocation", "cboCategory"})
        fill(QLatin1String(name), kDetails, 10);

    const QString itemLabel = QStringLiteral("Label1(0)");
    const QString item = QStringLiteral("cboItem");
    r.setLeft(itemLabel, pass.pageLeft + 50);
    r.setLeft(item, double(r.get(itemLabel).left) + r.get(itemLabel).width + 50);
    r.setWidth(item, w - r.get(item).left - 300);

    fill(QStringLiteral("txtOnLoan"), kOther, 50);
    fill(QStringLiteral("txtNotes"), kOther, 50);
    fill(QStringLiteral("txtDisposedTo"), kDisposal, 50);
    fill(QStringLiteral("txtPurchasedFrom"), kPurchase, 50);

    r.setWidth(kAll, r.get(kTree).width / 2);
    r.setWidth(kCategory, r.get(kTree).width / 2);
    r.setLeft(kCategory, double(r.get(kAll).left) + r.get(kAll).width);

    // The stacks of the Other, Purchase and Disposal pages, top down.
    const QString period = QStringLiteral("txtWarrantyPeriod");
    const QString expiry = QStringLiteral("txtWarrantyExpiryDate");
    const QString notes = QStringLiteral("txtNotes");
    stack(r, period, bottomOf(r, QStringLiteral("txtOnLoan")) + 10, QStringLiteral("Label1(14)"));
    stack(r, expiry, bottomOf(r, period) + 15, QStringLiteral("Label1(1)"));
    r.setTop(QStringLiteral("cmdCal"), r.get(expiry).top);
    r.setTop(QStringLiteral("cmdTransfer"), r.get(QStringLiteral("cmdCal")).top);
    stack(r, notes, bottomOf(r, expiry) + 20, QStringLiteral("Label1(11)"));
    r.setHeight(notes, double(r.get(kOther).height) - 20 - r.get(notes).top);

    const QString purchased = QStringLiteral("txtDatePurchased");
    stack(r, purchased, 0, QStringLiteral("Label1(2)"));
    stack(r, QStringLiteral("txtCost"), bottomOf(r, purchased) + 10, QStringLiteral("Label1(7)"));
    const std::pair<const char*, const char*> purchase[] = {{"txtGST", "lblGST"},
                                                            {"txtOtherTax", "lblOtherTax"},
                                                            {"txtReceiptNumber", "Label1(6)"},
                                                            {"txtPaymentMethod", "Label1(8)"},
                                                            {"txtPurchasedFrom", "Label1(3)"}};
    QString above = QStringLiteral("txtCost");
    for (const auto& [boxName, labelName] : purchase) {
        stack(r, QLatin1String(boxName), bottomOf(r, above) + 15, QLatin1String(labelName));
        above = QLatin1String(boxName);
    }

    const QString disposed = QStringLiteral("txtDateDisposed");
    const QString disposalCost = QStringLiteral("txtDisposalCost");
    stack(r, disposed, 0, QStringLiteral("Label1(4)"));
    stack(r, disposalCost, bottomOf(r, disposed) + 15, QStringLiteral("Label1(13)"));
    stack(r, QStringLiteral("txtDisposedTo"), bottomOf(r, disposalCost) + 15, QStringLiteral("Label1(5)"));
    return pass;
}

} // namespace books
