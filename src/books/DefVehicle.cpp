/*
 * Builds the description of the motor vehicle book, a form with six tab pages covering general
 * data, purchase and sale, notes, expenses, a log and pictures. Most of the captioned fields on
 * the first two pages go through entry, which makes an unplaced box, and row, which sets its panel
 * and rectangle from a column and line number and appends it with its caption. Later steps then
 * adjust or add to what row placed, such as narrowing the date boxes to fit reminder boxes, so
 * they rely on the same grid numbers and on running after it. vehicleBook returns the one const
 * result.
 */
#include "books/DefParts.h"
#include "books/GardenDefs.h"
#include "books/GardenLayout.h"
#include "common/BookLayout.h"

namespace books {

namespace {

using namespace parts;

// Each name is used for a panel, for the controls on it, for a tab and for the layout list, and
// two also choose the panels of the header picture. Keep using the constants so that these stay
// equal.
const QString kOther = QStringLiteral("picOther");
const QString kPurchase = QStringLiteral("picPurchase");
const QString kNotes = QStringLiteral("picNotes");
const QString kExpenses = QStringLiteral("picExpenses");
const QString kLog = QStringLiteral("picLog");
const QString kPictures = QStringLiteral("picPictures");

ControlDef button(const QString& name, QRect design, const QString& caption, const QString& tip = {})
{
    ControlDef c{name, ControlKind::Button, {}, {}, design};
    c.caption = caption;
    c.toolTip = tip;
    return c;
}

// Makes a control of the given kind with no bound column. The panel is optional, and leaving it
// out puts the control on the form.
ControlDef frame(const QString& name, ControlKind kind, QRect design, const QString& panel = {})
{
    return ControlDef{name, kind, {}, panel, design};
}

// A caption and its box on a page, one row of the page's two columns.
void row(QList<ControlDef>& c, const QString& panel, int column, int line, const char* labelName,
         const QString& caption, ControlDef field)
{
    const int left = column == 0 ? 60 : 4300;
    const int top = 90 + line * 360;
    c << label(QLatin1String(labelName), panel, {left, top + 30, 2050, 255}, caption);
    // field is passed by value, so the panel and rectangle set here replace whatever the caller's
    // control had without touching the caller's object. Other settings, such as maxLength, carry
    // over and must be made before the call.
    field.panel = panel;
    field.design = {left + 2100, top, 1900, field.kind == ControlKind::MultiLine ? 700 : 285};
    c << field;
}

// Makes a bound box with empty panel, rectangle and tip, to be handed to row, which fills in the
// first two.
ControlDef entry(ControlKind kind, const char* name, const char* field, std::uint8_t keys = NoKeyFilter)
{
    return box(kind, QLatin1String(name), QLatin1String(field), {}, {}, {}, keys);
}

BookDef makeVehicle()
{
    BookDef d;
    // Unlike the profile, recipe and sport books, this one sets neither deleteDefault nor
    // stampUserName, so both keep the defaults of BookDef.
    d.code = QStringLiteral("MV");
    d.formName = QStringLiteral("frmVehicle");
    d.caption = QStringLiteral("Motor Vehicle");
    d.file = data::DatabaseFile::HowTo;
    d.table = QStringLiteral("MotorVehicle");
    // Vehicles of the same make stay together, ordered by model, and equal models are ordered by
    // year.
    d.recordSource = QStringLiteral("SELECT * FROM [MOTORVEHICLE] ORDER BY [VEHICLEMAKE],[VEHICLEMODEL],[YEAR]");
    d.colourKey = QStringLiteral("VehicleBackColour");
    d.designColour = 0xE0E0E0;
    d.headerPictureKey = QStringLiteral("ShowVehiclePic");
    d.headerPicture = QStringLiteral("van.jpg");
    // Limits the header picture to two of the six pages; the entries must be panel names.
    d.headerPicturePanels = {kOther, kPurchase};
    d.pictureKind = QStringLiteral("Vehicle Picture");
    d.pageFile = QStringLiteral("VEHICLE.HTML");
    d.newRowBlankFields = {QStringLiteral("VEHICLEMAKE"), QStringLiteral("VEHICLEMODEL")};
    d.newRowFocus = QStringLiteral("txtMake");
    d.designClient = {12000, 7200};
    // The numbers 1 and 4 identify the groupings and are not positions: the category grouping is
    // number 4 but is element 1 of this list. The two buttons below take their tips from elements
    // 0 and 1, so this list has to be filled before them and keep its order.
    d.groupings = {grouping(QStringLiteral("cmdAll"), QStringLiteral("All"),
                            QStringLiteral(" Display All Vehicles by Make "), 1, QStringLiteral("VEHICLEMAKE")),
                   grouping(QStringLiteral("cmdCategory"), QStringLiteral("Category"),
                            QStringLiteral(" Display Vehicles by Category "), 4, QStringLiteral("VEHICLEMAKE"))};
    d.loadGrouping = 0; // the window fills its own tree

    // An alias for the list inside d. The helper row also receives it by reference, so both ways
    // of adding feed the same list.
    QList<ControlDef>& c = d.controls;
    // 11685 + 315 = 12000 puts the colour button at the right edge of the design size. The group
    // buttons end at 3300 + 285 = 3585, where the tree starts.
    c << button(QStringLiteral("cmdColor"), {11685, 0, 315, 285}, QStringLiteral("C"),
                QStringLiteral(" Change Page Colour "))
      << button(QStringLiteral("cmdSlideShow"), {11350, 0, 315, 285}, QStringLiteral(">"),
                QStringLiteral(" Click to View Slide Show "))
      << button(QStringLiteral("cmdAll"), {0, 3300, 2000, 285}, QStringLiteral("All"), d.groupings[0].toolTip)
      << button(QStringLiteral("cmdCategory"), {2000, 3300, 2000, 285}, QStringLiteral("Category"),
                d.groupings[1].toolTip)
      << frame(QStringLiteral("TreeView"), ControlKind::Tree, {0, 3585, 4000, 3300});
    ControlDef nav = frame(QStringLiteral("dtaVehicleData"), ControlKind::Navigator, {0, 6955, 4000, 225});
    nav.caption = QStringLiteral("<Previous ------- Next>");
    c << nav;
    ControlDef picture = frame(QStringLiteral("picImage"), ControlKind::Picture, {10, 10, 2000, 2000});
    picture.toolTip = QStringLiteral(" Click to Locate a Picture ");
    c << picture << label(QStringLiteral("lblPicInfo1"), QStringLiteral("picImage"), {60, 60, 2400, 255}, {})
      << label(QStringLiteral("lblPicInfo2"), QStringLiteral("picImage"), {60, 600, 2400, 255},
               QStringLiteral("Click to choose a picture"));
    c << label(QStringLiteral("lblMake"), {}, {4020, 60, 1080, 255}, QStringLiteral("Make"))
      << box(ControlKind::Line, QStringLiteral("txtMake"), QStringLiteral("VEHICLEMAKE"), {}, {5150, 30, 4000, 285},
             QStringLiteral(" Make of the vehicle "), DropEnter)
      << label(QStringLiteral("lblModel"), {}, {4020, 335, 1080, 255}, QStringLiteral(" Model"))
      << box(ControlKind::Line, QStringLiteral("txtModel"), QStringLiteral("VEHICLEMODEL"), {}, {5150, 305, 4000, 285},
             QStringLiteral(" Model of the vehicle "), DropEnter)
      << frame(QStringLiteral("TabStrip1"), ControlKind::TabStrip, {4020, 610, 7900, 345});
    // Six panels on one rectangle, directly below the tab strip (610 + 345 = 955). Controls that
    // name one of them use coordinates counted from its corner.
    for (const QString& page : {kOther, kPurchase, kNotes, kExpenses, kLog, kPictures})
        c << frame(page, ControlKind::Panel, {4020, 955, 7970, 5000});
    // Buttons 700 wide step left by 720, from 11280 to 7680. The wide one for the blank log book
    // ends at 5560 + 2100 = 7660, which keeps the gap of 20.
    c << button(QStringLiteral("cmdNew"), {11280, 6440, 700, 750}, QStringLiteral("New"),
                QStringLiteral("Add New Record"))
      << button(QStringLiteral("cmdDelete"), {10560, 6440, 700, 750}, QStringLiteral("Delete"),
                QStringLiteral("Delete Current Record"))
      << button(QStringLiteral("cmdUpdate"), {9840, 6440, 700, 750}, QStringLiteral("Save"),
                QStringLiteral(" Update and Save this Record "))
      << button(QStringLiteral("cmdView"), {9120, 6440, 700, 750}, QStringLiteral("View"),
                QStringLiteral(" View Record on Web Browser "))
      << button(QStringLiteral("cmdInfo"), {8400, 6440, 700, 750}, QStringLiteral("Info"),
                QStringLiteral(" Displays or Closes Information "))
      << button(QStringLiteral("cmdPrint"), {7680, 6440, 700, 750}, QStringLiteral("Print"),
                QStringLiteral(" Print Vehicle Log "))
      << button(QStringLiteral("cmdPrintBlank"), {5560, 6440, 2100, 750}, QStringLiteral("Print Blank Log Book"))
      << button(QStringLiteral("cmdSortPic"), {5600, 6845, 1365, 345}, QStringLiteral("View All Pics"),
                QStringLiteral(" View all the pictures of this vehicle "))
      << label(QStringLiteral("lblID"), {}, {4120, 6955, 390, 195}, QStringLiteral("ID #"));
    ControlDef id{QStringLiteral("lblIDNum"), ControlKind::Label, QStringLiteral("ID"), {}, {4520, 6955, 795, 195}};
    c << id;
    ControlDef sets = frame(QStringLiteral("dtaPictures"), ControlKind::Navigator, {4020, 6440, 1500, 285});
    sets.caption = QStringLiteral("<Pics>");
    sets.toolTip = QStringLiteral(" Scroll through the Pictures ");
    c << sets << hiddenLabel(QStringLiteral("lblPictureFile"), QStringLiteral("FILENAME"), {}, {0, 0, 1000, 225});

    // Other page.
    ControlDef categoryBox = entry(ControlKind::Combo, "cboCategory", "CATEGORY");
    // Set before row is called, because row appends a copy and a later change to this variable
    // would not reach the list.
    categoryBox.maxLength = 50;
    row(c, kOther, 0, 0, "lblTitle", QStringLiteral("Category"), categoryBox);
    row(c, kOther, 0, 1, "lblInsuranceCompany", QStringLiteral(" Insurance Company"),
        entry(ControlKind::Line, "txtInsuranceCompany", "INSURANCECOMPANY"));
    row(c, kOther, 0, 2, "lblInsuranceExpiryDate", QStringLiteral("Insurance Expiry Date"),
        entry(ControlKind::Date, "txtInsuranceExpiryDate", "INSURANCEEXPIRYDATE"));
    row(c, kOther, 0, 3, "lblRegoExpiryDate", QStringLiteral("Registration Expiry Date"),
        entry(ControlKind::Date, "txtRegoExpiryDate", "REGISTRATIONEXPIRYDATE"));
    row(c, kOther, 0, 4, "lblNextServiceDate", QStringLiteral(" Next Service Date"),
        entry(ControlKind::Date, "txtNextServiceDate", "NEXTSERVICEDATE"));
    row(c, kOther, 0, 5, "lblLeaseExpiryDate", QStringLiteral(" Lease Expiry Date"),
        entry(ControlKind::Date, "txtLeaseExpiryDate", "LEASEEXPIRYDATE"));
    // The date boxes leave room for the calendar button and their reminder boxes.
    for (ControlDef& dateDef : c) {
        // Cuts the date boxes on this page from 1900 to 1560, so they end at 2160 + 1560 = 3720.
        // That leaves 3740 to 3980 for the calendar button and 4000 to 4255 for the reminder
        // boxes, just short of the right column at 4300. The loop must run after the date rows are
        // added; the panel test keeps it to this page.
        if (dateDef.kind == ControlKind::Date && dateDef.panel == kOther)
            dateDef.design.setWidth(1560);
    }
    const char* const reminderBoxes[] = {"chkInsuranceExpiryDate", "chkRegistrationExpiryDate", "chkNextServiceDate",
                                         "chkLeaseExpiryDate"};
    for (int i = 0; i < 4; ++i) {
        ControlDef check =
            frame(QLatin1String(reminderBoxes[i]), ControlKind::Check, {4000, 90 + (i + 2) * 360, 255, 285}, kOther);
        check.toolTip = QStringLiteral(" Add or Remove Date from Reminders ");
        c << check;
    }
    ControlDef dates = button(QStringLiteral("cmdVehicleExpiryDates"), {3740, 810, 240, 285}, QStringLiteral("v"),
                              QStringLiteral("Display Calendar"));
    dates.panel = kOther;
    c << dates;
    row(c, kOther, 1, 0, "lblLicenceNum", QStringLiteral("Licence #"),
        entry(ControlKind::Line, "txtLicenceNum", "LICENCENO"));
    row(c, kOther, 1, 1, "lblSerialNum", QStringLiteral(" Serial Number "),
        entry(ControlKind::Line, "txtSerialNum", "SERIALNUMBER"));
    row(c, kOther, 1, 2, "lblColour", QStringLiteral(" Color "), entry(ControlKind::Line, "txtColour", "COLOUR"));
    row(c, kOther, 1, 3, "lblYear", QStringLiteral(" Year "), entry(ControlKind::Line, "txtYear", "YEAR"));

    // Buy/Sell/Lease page: the purchase on the left, the sale on the right.
    c << label(QStringLiteral("lblLeased"), kPurchase, {60, 90, 900, 255}, QStringLiteral("Leased"))
      << box(ControlKind::Check, QStringLiteral("chkLeased"), QStringLiteral("LEASED"), kPurchase,
             {1000, 90, 255, 255});
    row(c, kPurchase, 0, 1, "lblDatePurchased", QStringLiteral("Date Purchased"),
        entry(ControlKind::Date, "txtDatePurchased", "DATEPURCHASED"));
    row(c, kPurchase, 0, 2, "lblPurchaseAmt", QStringLiteral("Purchase Amt ($)"),
        entry(ControlKind::Line, "txtCost", "COST"));
    row(c, kPurchase, 0, 3, "lblGST", QStringLiteral("GST ($)"), entry(ControlKind::Line, "txtGST", "GST"));
    row(c, kPurchase, 0, 4, "lblOtherTax", QStringLiteral("Other Tax ($)"),
        entry(ControlKind::Line, "txtOtherTax", "OTHERTAX"));
    row(c, kPurchase, 0, 5, "lblPaymentMethod", QStringLiteral("Payment Method"),
        entry(ControlKind::Line, "txtPaymentMethod", "PAYMENTMETHOD"));
    row(c, kPurchase, 0, 6, "lblReceiptNum", QStringLiteral("Receipt #"),
        entry(ControlKind::Line, "txtReceiptNumber", "RECEIPTNUM"));
    row(c, kPurchase, 0, 7, "lblPurchasedFrom", QStringLiteral("Purchased From"),
        entry(ControlKind::MultiLine, "txtPurchasedFrom", "PURCHASEDFROM"));
    row(c, kPurchase, 1, 1, "lblDateDisposed", QStringLiteral("Date Disposed"),
        entry(ControlKind::Date, "txtDateSold", "DATEDISPOSED"));
    row(c, kPurchase, 1, 2, "lblSaleAmt", QStringLiteral("Sale Amt ($)"),
        entry(ControlKind::Line, "txtSaleAmount", "DISPOSALCOST"));
    row(c, kPurchase, 1, 3, "lblSaleGST", QStringLiteral("GST ($)"),
        entry(ControlKind::Line, "txtSaleGST", "DISPOSALGST"));
    row(c, kPurchase, 1, 4, "lblSaleOtherTax", QStringLiteral("Other Tax ($)"),
        entry(ControlKind::Line, "txtSaleOtherTax", "DISPOSALOTHERTAX"));
    row(c, kPurchase, 1, 5, "lblSalePaymentMethod", QStringLiteral("Payment Method"),
        entry(ControlKind::Line, "txtSalePaymentMethod", "DISPOSALPAYMENTMETHOD"));
    row(c, kPurchase, 1, 6, "lblSaleReceipt", QStringLiteral("Receipt #"),
        entry(ControlKind::Line, "txtSaleReceipt", "DISPOSALRECEIPTNUM"));
    row(c, kPurchase, 1, 7, "lblDisposedTo", QStringLiteral("Sold/Disposed To"),
        entry(ControlKind::MultiLine, "txtSoldTo", "DISPOSEDTO"));
    c << button(QStringLiteral("cmdDatePurchased"), {4070, 450, 220, 285}, QStringLiteral("v"),
                QStringLiteral("Display Calendar"))
      << button(QStringLiteral("cmdDateSold"), {8310, 450, 220, 285}, QStringLiteral("v"),
                QStringLiteral("Display Calendar"));
    // Moves the two buttons just appended onto the purchase page: the last is cmdDateSold, the one
    // before it cmdDatePurchased. These lines must directly follow that append, as another control
    // added in between would shift the positions.
    c[c.size() - 1].panel = kPurchase;
    c[c.size() - 2].panel = kPurchase;

    // Vehicle Log page.
    c << frame(QStringLiteral("grdLog"), ControlKind::Grid, {0, 30, 7900, 4900}, kLog);
    // Expenses page.
    c << frame(QStringLiteral("grdExpenses"), ControlKind::Grid, {0, 30, 7900, 4900}, kExpenses);
    // Notes page.
    c << box(ControlKind::RichText, QStringLiteral("txtNotes"), QStringLiteral("NOTES"), kNotes, {50, 50, 7900, 4900},
             QStringLiteral(" Right click the mouse to Format the text "));
    // Pictures page.
    for (int i = 0; i < 6; ++i) {
        // All six slots share these design rectangles and differ by the index in their names, so
        // code that looks for one slot has to go by name.
        ControlDef img = frame(slotName("imgOther", i), ControlKind::Picture, {30, 10, 2000, 1000}, kPictures);
        img.toolTip = QStringLiteral(" Click to Locate a Picture ");
        ControlDef path = frame(slotName("lblOtherPicture", i), ControlKind::Label, {30, 10, 2000, 225}, kPictures);
        path.hidden = true;
        ControlDef caption = frame(slotName("txtCaption", i), ControlKind::MultiLine, {30, 1060, 2000, 500}, kPictures);
        caption.toolTip = QStringLiteral(" Double click to edit the caption ");
        // The number box fits the lower right corner above the caption: 1475 + 555 = 2030 is the
        // picture's right edge (30 + 2000), and for slot 0 835 + 225 = 1060 is the caption's top.
        ControlDef number =
            frame(slotName("txtPicNum", i), ControlKind::Line, {1475, 835, 555, i == 0 ? 225 : 240}, kPictures);
        c << img << path << caption << number;
    }

    // Same order as d.layout.pages below; a new page needs a panel, a tab and an entry there.
    d.tabs = {{QStringLiteral(" Other "), kOther},
              {QStringLiteral("Buy/Sell/Lease"), kPurchase},
              {QStringLiteral(" Notes "), kNotes},
              {QStringLiteral("Expenses"), kExpenses},
              {QStringLiteral("Vehicle Log"), kLog},
              {QStringLiteral("Pictures"), kPictures, QStringLiteral(" Select 6 pictures for display here ")}};

    d.page << gardenPageHeading(QStringLiteral("VEHICLE"), QStringLiteral("MAKE/MODEL"), QStringLiteral("MakeModel"));
    // The heading lines are held in the block itself, ahead of the control name, so heading and
    // value move together when the page is rearranged.
    PageBlock category{PageBlockKind::Value,
                       {QStringLiteral("<p>"),
                        QStringLiteral("<span style='font-style: Normal'>CATEGORY</span></address>"),
                        QStringLiteral("</b>"), QStringLiteral("<address>")},
                       QStringLiteral("cboCategory")};
    // The prefix opens a span that the suffix closes, so change the two as a pair.
    category.valuePrefix = QStringLiteral("<span style='font-style: normal'>");
    category.valueSuffix = QStringLiteral(" </span>");
    d.page << category
           << PageBlock{PageBlockKind::Text,
                        {QStringLiteral("&nbsp;</ul>"),
                         QStringLiteral("<address align='left'><span style='font-style: normal'><b>NOTES</b>"),
                         QStringLiteral("</span> </address>"), QStringLiteral("</b>")},
                        QStringLiteral("txtNotes")}
           << PageBlock{PageBlockKind::Lines,
                        {QStringLiteral("</address>"), QStringLiteral("</address>"), QStringLiteral("&nbsp;</ul>"),
                         QStringLiteral(
                             "<address align='left'><span style='font-style: normal'><b>OTHER PICTURES</b>")}}
           << PageBlock{PageBlockKind::PictureSets} << PageBlock{PageBlockKind::Lines, {QStringLiteral("<p>")}};

    d.layout.ownLayout = true;
    d.layout.groupButtons = {QStringLiteral("cmdAll"), QStringLiteral("cmdCategory")};
    d.layout.navigator = QStringLiteral("dtaVehicleData");
    d.layout.titleLabel = QStringLiteral("lblMake");
    // Lists the six panels by control name, so it has to follow any renaming or removal of a page.
    d.layout.pages = {kOther, kPurchase, kNotes, kExpenses, kLog, kPictures};
    d.layout.wholeControls = true;
    // Passes both sizes to layOutVehicle and ignores the BookDef; the rectangles come back through
    // r.
    d.pageContent = [](const BookDef&, double w, double h, LayoutRects& r) { layOutVehicle(w, h, r); };
    return d;
}

} // namespace

const BookDef& vehicleBook()
{
    // Built on the first call and kept until the program ends. As makeVehicle reads the page name
    // constants, that first call must come after this file's static initialisation.
    static const BookDef kBook = makeVehicle();
    return kBook;
}

} // namespace books
