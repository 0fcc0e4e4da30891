/*
 * Describes the gardening register as data and returns it as one shared constant. Unlike a book
 * that starts from a ready-made set of frame controls, this one lists its buttons, tree,
 * navigators and tab strip itself, then the controls of its four panels, and leaves their placing
 * to a layout routine of its own. Controls, tabs, page blocks and layout are linked only by name.
 * The function for the head of the browser page is kept outside the unnamed namespaces so that
 * other source files can call it with their own heading and control.
 */
#include "books/DefParts.h"
#include "books/GardenDefs.h"
#include "books/GardenLayout.h"
#include "common/BookLayout.h"

namespace books {

namespace {

using namespace parts;

// These four names link the panels with their controls, the tabs and the layout's page list. A
// misspelt panel name would still compile, which is why the constants are used instead of repeated
// literals.
const QString kDetails = QStringLiteral("picDetails");
const QString kNotes = QStringLiteral("picNotes");
const QString kPictures = QStringLiteral("picPictures");
const QString kList = QStringLiteral("picList");
// Opens a span and leaves it open; whoever puts it before a value has to supply the closing tag
// after it.
const QString kSpan = QStringLiteral("<span style='font-style: normal'>");

// Leaves field and panel empty, so the button belongs to the window itself. A button meant for a
// panel needs its panel set afterwards, as is done for cmdPlantGuide.
ControlDef button(const QString& name, QRect design, const QString& caption, const QString& tip = {})
{
    ControlDef c{name, ControlKind::Button, {}, {}, design};
    c.caption = caption;
    c.toolTip = tip;
    return c;
}

// For controls without a database field. With no panel given, the rectangle counts from the
// window.
ControlDef frame(const QString& name, ControlKind kind, QRect design, const QString& panel = {})
{
    return ControlDef{name, kind, {}, panel, design};
}

} // namespace

// Returns four blocks in page order: the picture, the opening lines with the big heading word and
// the name heading, the value of the named control, and the lines that close the value and start
// the normal font. The word and nameHeading go into the markup unescaped, so they must be valid
// HTML text. The control name must exist in the book that uses the blocks.
QList<PageBlock> gardenPageHeading(const QString& word, const QString& nameHeading, const QString& nameControl)
{
    return {
        {PageBlockKind::Picture},
        {PageBlockKind::Lines,
         {QStringLiteral("<address>"), QStringLiteral("<font face=Arial size='6' >"), QStringLiteral("<b></address>"),
          QStringLiteral("<span style='font-style: Normal'>") + word + QStringLiteral("</span></address>"),
          QStringLiteral("</b>"), QStringLiteral("<address>"), QStringLiteral("<address><b>"),
          QStringLiteral("<address><span style= 'font-style: normal'>"), QStringLiteral("<font face='Arial' size='2'>"),
          QStringLiteral("<b>"), nameHeading + QStringLiteral("</b></font></span></address>"),
          // The quote after size='2 is missing in the page as it always was.
          QStringLiteral(
              "<address><span style='font-style: normal'><font face='Arial' size='2>CATEGORY</font></b></address>"),
          QStringLiteral("<address>"), QStringLiteral("<font face='Arial' size='2' /b>"), QStringLiteral("</b>")}},
        {PageBlockKind::Value, {}, nameControl},
        {PageBlockKind::Lines,
         {QStringLiteral("</font></span></address>"), QStringLiteral("<b></address>"),
          QStringLiteral("<font face=Arial size='2' >")}},
    };
}

namespace {

// The six slots of a picture-set page: picture, its path, caption and sort number.
void addPictureSlots(QList<ControlDef>& controls, const QString& panel)
{
    // The six slots get the same design rectangles and differ only by the index in their names, so
    // code that places or fills them must build the names with slotName too. The count of six is
    // fixed here.
    for (int i = 0; i < 6; ++i) {
        // The properties are set on a local definition before it is appended, because the list
        // stores a copy.
        ControlDef img = frame(slotName("imgOther", i), ControlKind::Picture, {30, 10, 2000, 1000}, panel);
        img.toolTip = QStringLiteral(" Click to Locate a Picture ");
        controls << img;
        ControlDef path = frame(slotName("lblOtherPicture", i), ControlKind::Label, {30, 10, 2000, 225}, panel);
        // The path label lies over the top of the picture, at the same left and top, and so is
        // kept hidden.
        path.hidden = true;
        controls << path;
        // Starts 50 below the picture: 10 + 1000 + 50 = 1060.
        ControlDef caption = frame(slotName("txtCaption", i), ControlKind::MultiLine, {30, 1060, 2000, 500}, panel);
        caption.toolTip = QStringLiteral(" Double click to edit the caption ");
        controls << caption;
        // Lines up with the right edge of the picture: 1475 + 555 = 2030 = 30 + 2000. Only the
        // first slot's box is 225 high, the other five are 240.
        ControlDef number =
            frame(slotName("txtPicNum", i), ControlKind::Line, {1475, 835, 555, i == 0 ? 225 : 240}, panel);
        number.toolTip = QStringLiteral(" Sort number of the picture ");
        controls << number;
    }
}

// The groupings come before the controls because the two grouping buttons take their tips from
// them.
BookDef makeGarden()
{
    BookDef d;
    d.code = QStringLiteral("Z");
    d.formName = QStringLiteral("frmGarden");
    d.caption = QStringLiteral("Gardening");
    d.file = data::DatabaseFile::Garden;
    d.table = QStringLiteral("Garden");
    d.recordSource = QStringLiteral("SELECT * FROM [Garden] ORDER BY [SORTNAME]");
    d.colourKey = QStringLiteral("GardenBackColour");
    d.designColour = 0xC0FFC0;
    d.pictureKind = QStringLiteral("Garden Picture");
    d.pageFile = QStringLiteral("GARDEN.HTML");
    // Requires a UsersName column in the table; the books register switches this off because its
    // table has none.
    d.stampUserName = true;
    d.newRowBlankFields = {QStringLiteral("PLANTNAME"), QStringLiteral("BotanicalName")};
    // Must be the name of a control in the list below; the box for the plant name is the first one
    // to fill in a new record.
    d.newRowFocus = QStringLiteral("txtPlantName");
    d.designClient = {10800, 6600};
    // The positions in this list matter as well as the numbers: entries 0 and 1 are read by index
    // for the tips of cmdAll and cmdCategory.
    d.groupings = {grouping(QStringLiteral("cmdAll"), QStringLiteral("All"),
                            QStringLiteral(" Display All Plants Alphabetically "), 1, QStringLiteral("SORTNAME")),
                   grouping(QStringLiteral("cmdCategory"), QStringLiteral("Category"),
                            QStringLiteral(" Display Plants by Category "), 2, QStringLiteral("SORTNAME"))};
    d.loadGrouping = 0; // the window fills its own tree

    // A reference to the list inside the definition, not a copy, so what is appended through it is
    // part of the result.
    QList<ControlDef>& c = d.controls;
    // The colour button ends at the right edge of the design window, 10485 + 315 = 10800, and the
    // slide show button ends 20 before it, at 10465.
    c << button(QStringLiteral("cmdColor"), {10485, 0, 315, 285}, QStringLiteral("C"),
                QStringLiteral(" Change Page Colour "))
      << button(QStringLiteral("cmdSlideShow"), {10150, 0, 315, 285}, QStringLiteral(">"),
                QStringLiteral(" Click to View Slide Show "))
      << button(QStringLiteral("cmdAll"), {0, 3000, 1500, 285}, QStringLiteral("All"), d.groupings[0].toolTip)
      << button(QStringLiteral("cmdCategory"), {1520, 3000, 1520, 285}, QStringLiteral("Category"),
                d.groupings[1].toolTip)
      << frame(QStringLiteral("TreeView"), ControlKind::Tree, {0, 3285, 3000, 3000});
    // Steps through the plants and is the navigator named in the layout. The second one,
    // dtaGardenData further down, scrolls the picture pages.
    ControlDef nav = frame(QStringLiteral("dtaGarden"), ControlKind::Navigator, {0, 6365, 3000, 225});
    nav.caption = QStringLiteral("<Previous ------- Next>");
    c << nav;
    // The picture also serves as the panel of the two labels after it, so their positions count
    // from its corner.
    ControlDef picture = frame(QStringLiteral("picImage"), ControlKind::Picture, {10, 10, 2000, 2000});
    picture.toolTip = QStringLiteral(" Click to Locate a Picture ");
    c << picture << label(QStringLiteral("lblPicInfo1"), QStringLiteral("picImage"), {60, 60, 2400, 255}, {})
      << label(QStringLiteral("lblPicInfo2"), QStringLiteral("picImage"), {60, 600, 2400, 255},
               QStringLiteral("Please refer this software to your friends and business acquaintances"));
    // The layout settings refer to lblTitle(0) as the title label. It stands 30 lower than its
    // box, 90 against 60.
    c << label(QStringLiteral("lblTitle(0)"), {}, {3100, 90, 990, 255}, QStringLiteral("Plant Name"))
      << box(ControlKind::Line, QStringLiteral("txtPlantName"), QStringLiteral("PlantName"), {}, {4140, 60, 5800, 285},
             QStringLiteral(" Name of the plant "), ApostropheToGrave | DropEnter)
      << frame(QStringLiteral("TabStrip1"), ControlKind::TabStrip, {3150, 450, 7600, 375});
    // The panels share one rectangle that starts where the tab strip ends, 450 + 375 = 825, with
    // the same left and width as the strip.
    for (const QString& page : {kDetails, kNotes, kPictures, kList})
        c << frame(page, ControlKind::Panel, {3150, 825, 7600, 4600});
    // The five large buttons run from right to left in steps of 720, which is 700 of width and a
    // gap of 20: 10080, 9360, 8640, 7920, 7200. cmdSortPic ends where the row begins, 5835 + 1365
    // = 7200, and has the same bottom, 6590.
    c << button(QStringLiteral("cmdNew"), {10080, 5840, 700, 750}, QStringLiteral("New"),
                QStringLiteral(" New Record "))
      << button(QStringLiteral("cmdDelete"), {9360, 5840, 700, 750}, QStringLiteral("Delete"),
                QStringLiteral(" Delete Record "))
      << button(QStringLiteral("cmdUpdate"), {8640, 5840, 700, 750}, QStringLiteral("Save"),
                QStringLiteral(" Update and Save this Record "))
      << button(QStringLiteral("cmdView"), {7920, 5840, 700, 750}, QStringLiteral("View"),
                QStringLiteral(" View Record on Web Browser "))
      << button(QStringLiteral("cmdInfo"), {7200, 5840, 700, 750}, QStringLiteral("Info"),
                QStringLiteral(" Displays or Closes Information "))
      << button(QStringLiteral("cmdSortPic"), {5835, 6245, 1365, 345}, QStringLiteral("View All Pics"),
                QStringLiteral(" View all the pictures of this plant "))
      << label(QStringLiteral("lblID"), {}, {3100, 6365, 390, 195}, QStringLiteral("ID #"));
    // Written out in full because this label is bound to a field, which the label calls around it
    // have no argument for.
    ControlDef id{QStringLiteral("lblIDNum"), ControlKind::Label, QStringLiteral("ID"), {}, {3500, 6365, 795, 195}};
    c << id;
    // The field is left empty: the search text is not part of the record.
    ControlDef search = box(ControlKind::Line, QStringLiteral("txtSearch"), {}, {}, {10045, 5595, 705, 225},
                            QStringLiteral(" Enter your Search Criteria "));
    c << search << label(QStringLiteral("lblSearch"), {}, {9485, 5635, 510, 225}, QStringLiteral("Search"));
    ControlDef sets = frame(QStringLiteral("dtaGardenData"), ControlKind::Navigator, {7200, 5595, 2200, 225});
    sets.caption = QStringLiteral("<Pictures>");
    sets.toolTip = QStringLiteral(" Scroll picture pages ");
    // Hidden labels bound to fields of the row, so the picture file and the sort name are held
    // among the controls without being shown.
    c << sets << hiddenLabel(QStringLiteral("lblPictureFile"), QStringLiteral("FILENAME"), {}, {0, 0, 1000, 225})
      << hiddenLabel(QStringLiteral("lblSortname"), QStringLiteral("SORTNAME"), {}, {0, 0, 1000, 225});

    // Information page.
    ControlDef categoryBox =
        box(ControlKind::Combo, QStringLiteral("cboCategory"), QStringLiteral("Category"), kDetails,
            {1660, 510, 5800, 315}, QStringLiteral(" Choose or type a category "), ApostropheToGrave);
    // Has to be set before the box is appended below, since later changes to this local would not
    // reach the list.
    categoryBox.maxLength = 50;
    // The numbers in the label names do not follow the order on the panel: 2 stands above 1. They
    // are names only, so keep them when moving a row.
    c << label(QStringLiteral("lblTitle(2)"), kDetails, {210, 150, 1350, 255}, QStringLiteral("Botanical Name"))
      << box(ControlKind::Line, QStringLiteral("txtBotanicalName"), QStringLiteral("BotanicalName"), kDetails,
             {1660, 120, 5800, 285}, QStringLiteral(" Botanical name of the plant "), ApostropheToGrave)
      << label(QStringLiteral("lblTitle(1)"), kDetails, {210, 540, 1350, 255}, QStringLiteral("Category"))
      << categoryBox
      << label(QStringLiteral("lblTitle(3)"), kDetails, {210, 930, 1350, 255}, QStringLiteral("Sowing Time"));
    ControlDef sowing = box(ControlKind::Combo, QStringLiteral("cboSowing"), QStringLiteral("PlantTime"), kDetails,
                            {1660, 900, 2500, 315}, QStringLiteral(" When to plant "));
    // Keeps this combo out of the change to the edit colour while it has the focus.
    sowing.highlight = false;
    c << sowing << label(QStringLiteral("lblTitle(4)"), kDetails, {210, 1320, 900, 255}, QStringLiteral("Website"))
      << box(ControlKind::Line, QStringLiteral("txtWebsite"), QStringLiteral("Website"), kDetails,
             {1140, 1290, 6300, 285}, QStringLiteral(" Favourite Website ... double click to enter "));
    // Notes page.
    c << box(ControlKind::MultiLine, QStringLiteral("txtNotes"), QStringLiteral("Notes"), kNotes, {20, 20, 7540, 4560});
    // Pictures page.
    addPictureSlots(c, kPictures);
    // List page.
    c << label(QStringLiteral("lblGuide"), kList, {210, 150, 1500, 255}, QStringLiteral("Planting Period"));
    // Not bound to a field, unlike cboSowing on the details panel: it chooses what to list and
    // changes no record.
    ControlDef guide = box(ControlKind::Combo, QStringLiteral("cboPlantGuide"), {}, kList, {1760, 120, 2500, 315},
                           QStringLiteral(" Choose a planting period "));
    guide.highlight = false;
    c << guide
      << button(QStringLiteral("cmdPlantGuide"), {4400, 90, 1400, 375}, QStringLiteral("Plant Guide"),
                QStringLiteral(" List the plants of this period "));
    // Puts cmdPlantGuide on the list panel, since button() gives it none. It has to follow that
    // append directly; with another control added in between, that one would be moved and the
    // button would stay on the window at 4400, 90.
    c.last().panel = kList;

    d.tabs = {{QStringLiteral(" Information"), kDetails},
              {QStringLiteral(" Notes "), kNotes},
              {QStringLiteral(" Pictures "), kPictures},
              {QStringLiteral("List"), kList}};

    // The whole list is appended, so the page starts with the four heading blocks.
    d.page << gardenPageHeading(QStringLiteral("GARDEN"), QStringLiteral("NAME"), QStringLiteral("txtPlantName"));
    PageBlock category{PageBlockKind::Choice,
                       {QStringLiteral("<p>"),
                        QStringLiteral("<span style='font-style: Normal'>CATEGORY</span></address>"),
                        QStringLiteral("</b>"), QStringLiteral("<address>")},
                       QStringLiteral("cboCategory"),
                       {QStringLiteral("<address>"), QStringLiteral("<address>")}};
    // The opening span here and the closing tag in valueSuffix belong together; change one only
    // with the other.
    category.valuePrefix = kSpan;
    category.valueSuffix = QStringLiteral(" </span>");
    // The alternative lines of the block, which differ from the main ones in having no CATEGORY
    // heading.
    category.otherwise = {QStringLiteral("<address>"), QStringLiteral("&nbsp;</address>"),
                          QStringLiteral("&nbsp;</address>")};
    PageBlock website{PageBlockKind::Choice, {}, QStringLiteral("txtWebsite")};
    // Plain text instead of a heading line, so the caption and the address share a line.
    website.valuePrefix = QStringLiteral("WEB PAGE  :");
    website.valueSuffix = QStringLiteral("<address>");
    PageBlock notes{PageBlockKind::Text,
                    {QStringLiteral("&nbsp;</ul>"),
                     QStringLiteral("<address align='left'><span style='font-style: normal'><b>NOTES</b>"),
                     QStringLiteral("</span> </address>"), QStringLiteral("</b>")},
                    QStringLiteral("txtNotes")};
    // The NOTES heading is among the block's own lines, so this flag covers the heading together
    // with the text.
    notes.onlyWhenFilled = true;
    // The blocks are copied in here, after their properties are complete. This chain alone fixes
    // their order: category, website, notes, then the picture sets under their heading.
    d.page << category
           << PageBlock{PageBlockKind::Lines,
                        {QStringLiteral("<address>"), QStringLiteral("&nbsp;</address>"),
                         QStringLiteral("<b>OTHER</b></address> <address>"), QStringLiteral("</b>")}}
           << website << PageBlock{PageBlockKind::Lines, {QStringLiteral("<address>")}} << notes
           << PageBlock{PageBlockKind::Lines,
                        {QStringLiteral("</address>"), QStringLiteral("</address>"), QStringLiteral("</address>"),
                         QStringLiteral("</address>"), QStringLiteral("&nbsp;</ul>"),
                         QStringLiteral(
                             "<address align='left'><span style='font-style: normal'><b>OTHER PICTURES</b>")}}
           << PageBlock{PageBlockKind::PictureSets} << PageBlock{PageBlockKind::Lines, {QStringLiteral("<p>")}};

    // Goes together with the callback below, which hands the placing to layOutGarden; the names
    // that follow still have to match the controls.
    d.layout.ownLayout = true;
    d.layout.groupButtons = {QStringLiteral("cmdAll"), QStringLiteral("cmdCategory")};
    d.layout.navigator = QStringLiteral("dtaGarden");
    d.layout.titleLabel = QStringLiteral("lblTitle(0)");
    d.layout.pages = {kDetails, kNotes, kPictures, kList};
    d.layout.pictureMargin = 20;
    // Passes on the window's width and height and the rectangle set, which layOutGarden changes in
    // place. The definition itself is not needed.
    d.pageContent = [](const BookDef&, double w, double h, LayoutRects& r) { layOutGarden(w, h, r); };
    return d;
}

} // namespace

// Built on the first call and never changed afterwards, so pointers and references to it or its
// parts stay good until static destruction at program end.
const BookDef& gardenBook()
{
    static const BookDef kBook = makeGarden();
    return kBook;
}

} // namespace books
