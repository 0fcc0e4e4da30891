/*
 * Builds the description of the profile book as plain data: table and query, groupings, controls
 * with their design rectangles, tabs, web page blocks and layout names. makeProfile fills one
 * BookDef from top to bottom, and profileBook hands out the single const instance. Controls refer
 * to each other by name, so a panel string given to a control, a tab or the layout has to equal
 * the name of a control in the list. The groupings are filled before the controls because the
 * group buttons are made from them.
 */
#include "books/AllBooks.h"
#include "books/DefParts.h"
#include "books/RecipeLayout.h"
#include "common/BookLayout.h"

namespace books {

namespace {

using namespace parts;

// The two page names serve as control name, as parent of the page's controls, as tab target and as
// layout page, so one constant keeps these uses equal. They are constructed during static
// initialisation; calling profileBook from another file's static initialiser could reach them
// before they exist.
const QString kOther = QStringLiteral("picOther");
const QString kPictures = QStringLiteral("picPictures");

ControlDef button(const QString& name, QRect design, const QString& caption, const QString& tip = {})
{
    ControlDef c{name, ControlKind::Button, {}, {}, design};
    c.caption = caption;
    c.toolTip = tip;
    return c;
}

// Joins a base name and an index into an array-style control name: base imgOther with i = 2 gives
// imgOther(2). Indexes start at 0.
QString slot(const char* base, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i);
}

BookDef makeProfile()
{
    BookDef d;
    d.code = QStringLiteral("L");
    d.deleteDefault = dialogs::DefaultButton::Second;
    d.formName = QStringLiteral("frmProfile");
    d.caption = QStringLiteral("PROFILE");
    d.file = data::DatabaseFile::Main;
    d.table = QStringLiteral("PROFILE");
    d.recordSource = QStringLiteral("SELECT * FROM [PROFILE] ORDER BY [Surname],[OTHERNAMES]");
    d.colourKey = QStringLiteral("ProfileBackColour");
    d.pictureKind = QStringLiteral("Profile Picture");
    d.pageFile = QStringLiteral("PROFILE.HTML");
    d.stampUserName = true;
    d.newRowBlankFields = {QStringLiteral("Surname"), QStringLiteral("OtherNames")};
    d.newRowFocus = QStringLiteral("txtSurname");
    // The design rectangles are measured against this size: the colour button at x 8040 with width
    // 315 ends at 8355, the right edge.
    d.designClient = {8355, 4890};

    d.groupings = {
        grouping(QStringLiteral("cmdAll"), QStringLiteral("All"), QStringLiteral(" Display Contacts Alphabetically "),
                 1, QStringLiteral("Surname")),
        grouping(QStringLiteral("cmdCategory"), QStringLiteral("Category"),
                 QStringLiteral(" DisplayContacts by Category "), 2, QStringLiteral("Surname")),
    };
    d.loadGrouping = 1;
    d.rebuildGrouping = 1;

    d.controls << button(QStringLiteral("cmdColor"), {8040, 0, 315, 285}, {}, QStringLiteral(" Change Page Colour "))
               << button(QStringLiteral("cmdSlideShow"), {7705, 0, 315, 285}, QStringLiteral(">"),
                         QStringLiteral(" Click to View Slide Show "));
    // Makes one button per grouping. Number 1 starts at x 0 and any other at 1400; at 1400 wide
    // each, the pair spans 2800, the width of the tree, and ends at 2145 + 285 = 2430, where the
    // tree begins. A third grouping would land on top of the second unless this choice of x is
    // extended.
    for (const GroupingDef& g : d.groupings)
        d.controls << button(g.button, {g.grouping == 1 ? 0 : 1400, 2145, 1400, 285}, g.caption, g.toolTip);
    d.controls << ControlDef{QStringLiteral("TreeView"), ControlKind::Tree, {}, {}, {0, 2430, 2800, 2200}};
    ControlDef nav{QStringLiteral("dtaProfileData"), ControlKind::Navigator, {}, {}, {0, 4645, 2800, 225}};
    nav.caption = QStringLiteral("<Previous ------- Next>");
    d.controls << nav;
    ControlDef picture{QStringLiteral("picImage"), ControlKind::Picture, {}, {}, {10, 10, 2700, 2000}};
    picture.toolTip = QStringLiteral(" Click to Locate a Picture ");
    d.controls << picture << label(QStringLiteral("lblPicInfo1"), QStringLiteral("picImage"), {60, 60, 2400, 255}, {})
               << label(QStringLiteral("lblPicInfo2"), QStringLiteral("picImage"), {60, 600, 2400, 255},
                        QStringLiteral("Click to choose a picture"));

    const QString formatTip = QStringLiteral(" Right click the mouse to Format the text ");
    d.controls << label(QStringLiteral("lblSurname"), {}, {2850, 70, 990, 225}, QStringLiteral("Surname"))
               << box(ControlKind::Line, QStringLiteral("txtSurname"), QStringLiteral("Surname"), {},
                      {3890, 30, 4575, 285}, QStringLiteral("Surname of Person being Recorded"), ApostropheToGrave)
               << label(QStringLiteral("lblNames"), {}, {2800, 355, 900, 225}, QStringLiteral(" Name/s"))
               << box(ControlKind::Line, QStringLiteral("txtNames"), QStringLiteral("OtherNames"), {},
                      {3890, 315, 4575, 285}, QStringLiteral(" Christian Name/s "), ApostropheToGrave)
               << ControlDef{QStringLiteral("TabStrip1"), ControlKind::TabStrip, {}, {}, {2800, 630, 5655, 345}}
               << box(ControlKind::RichText, QStringLiteral("txtNotes"), QStringLiteral("NOTES"), {},
                      {2830, 975, 5500, 3055}, formatTip);
    // Both panels take the same rectangle directly under the tab strip (630 + 345 = 975), as each
    // belongs to a different tab. The notes box also starts at 975 but stands on the form itself.
    for (const QString& page : {kOther, kPictures})
        d.controls << ControlDef{page, ControlKind::Panel, {}, {}, {2800, 975, 5535, 3055}};
    d.controls << label(QStringLiteral("lblCategory"), kOther, {150, 120, 795, 225}, QStringLiteral("Category"))
               << box(ControlKind::Combo, QStringLiteral("cboCategory"), QStringLiteral("Category"), kOther,
                      {1000, 60, 4575, 315},
                      QStringLiteral("Category eg Hair Stylist or Real Estate or Chiropractor etc"))
               << label(QStringLiteral("Label1"), kOther, {150, 450, 600, 225}, QStringLiteral("Other"))
               << hiddenLabel(QStringLiteral("lblPictureFile"), QStringLiteral("FILENAME"), kOther,
                              {3000, 450, 1500, 225})
               << box(ControlKind::RichText, QStringLiteral("txtOther"), QStringLiteral("OTHER"), kOther,
                      {150, 690, 5300, 2300}, formatTip);

    // The picture set on its page: the panel binds these to the set rows, not to the profile.
    for (int i = 0; i < 6; ++i) {
        // Only the picture's x varies with the slot: slot 4 gives 30 + 1 * 1800 = 1830, the same
        // as slot 1. Captions, numbers and paths have one position for all six, so the index in
        // the name, not the rectangle, tells the slots apart.
        ControlDef img{slot("imgOther", i), ControlKind::Picture, {}, kPictures, {30 + (i % 3) * 1800, 10, 1750, 900}};
        img.toolTip = QStringLiteral(" Click to Locate a Picture ");
        ControlDef caption{slot("txtCaption", i), ControlKind::MultiLine, {}, kPictures, {30, 960, 1750, 500}};
        ControlDef number{slot("txtPicNum", i), ControlKind::Line, {}, kPictures, {1225, 735, 555, i == 0 ? 225 : 240}};
        ControlDef path{slot("lblOtherPicture", i), ControlKind::Label, {}, kPictures, {30, 10, 1000, 195}};
        path.hidden = true;
        d.controls << img << caption << number << path;
    }

    // Shared top of the bottom row. The buttons step left by 720, a width of 700 plus a gap of 20,
    // from 7635 down to 4755. The picture navigator ends at 2800 + 1935 = 4735, so the row is
    // full.
    const int row = 4130;
    d.controls << button(QStringLiteral("cmdNew"), {7635, row, 700, 750}, QStringLiteral("New"),
                         QStringLiteral("Add New Record"))
               << button(QStringLiteral("cmdDelete"), {6915, row, 700, 700}, QStringLiteral("Delete"),
                         QStringLiteral("Delete Current Record"))
               << button(QStringLiteral("cmdUpdate"), {6195, row, 700, 700}, QStringLiteral("Save"),
                         QStringLiteral(" Update and Save this Record "))
               << button(QStringLiteral("cmdView"), {5475, row, 700, 700}, QStringLiteral("View"),
                         QStringLiteral(" View Record on Web Browser "))
               << button(QStringLiteral("cmdInfo"), {4755, row, 700, 700}, QStringLiteral("Info"),
                         QStringLiteral(" Displays or Closes Information "));
    ControlDef sets{QStringLiteral("dtaPictures"), ControlKind::Navigator, {}, {}, {2800, row, 1935, 225}};
    sets.caption = QStringLiteral("<Pics>");
    sets.toolTip = QStringLiteral(" Scroll through the Pictures ");
    d.controls << sets << button(QStringLiteral("cmdSortPic"), {3370, 4375, 1365, 285}, QStringLiteral("View All Pics"))
               << label(QStringLiteral("lblID"), {}, {2900, 4645, 390, 195}, QStringLiteral("ID #"));
    ControlDef id{QStringLiteral("lblIDNum"), ControlKind::Label, QStringLiteral("ID"), {}, {3300, 4645, 795, 195}};
    id.caption = QStringLiteral("0");
    d.controls << id;

    // The second value of a tab is the control it belongs to. Info points straight at the notes
    // box, which has no panel around it, while the other two point at panels.
    d.tabs = {{QStringLiteral("Info"), QStringLiteral("txtNotes")},
              {QStringLiteral("Other"), kOther},
              {QStringLiteral("Pictures"), kPictures, QStringLiteral(" Select 6 pictures for display here ")}};
    d.lists = {{QStringLiteral("cboCategory"), QStringLiteral("Category"), true, {QString()}}};

    // Packs literal HTML lines into one block. QLatin1String reads each byte as one character, so
    // text outside Latin-1 cannot be passed this way.
    const auto lines = [](std::initializer_list<const char*> texts) {
        PageBlock b{PageBlockKind::Lines};
        for (const char* t : texts)
            b.lines << QLatin1String(t);
        return b;
    };
    PageBlock name{PageBlockKind::Value, {}, QStringLiteral("txtNames")};
    name.secondControl = QStringLiteral("txtSurname");
    PageBlock category{PageBlockKind::Value, {}, QStringLiteral("cboCategory")};
    category.valuePrefix = QStringLiteral("<span style='font-style: normal'>");
    category.valueSuffix = QStringLiteral(" </span>");
    // Blocks are listed in page order, and a heading's markup is a separate Lines block just ahead
    // of the value it introduces. Moving a value without that neighbour puts it under another
    // heading, so move them together.
    d.page << PageBlock{PageBlockKind::Picture}
           << lines(
                  {"<address>", "<font face=Arial size='6' >", "<b></address>",
                   "<span style='font-style: Normal'>PROFILE</span></address>", "</b>", "<address>", "<address><b>",
                   "<address><span style= 'font-style: normal'>", "<font face='Arial' size='2'>", "<b>",
                   "NAME</b></font></span></address>",
                   "<address><span style='font-style: normal'><font face='Arial' size='2>CATEGORY</font></b></address>",
                   "<address>", "<font face='Arial' size='2' /b>", "</b>"})
           << name
           << lines({"</font></span></address>", "<b></address>", "<font face=Arial size='2' >", "<p>",
                     "<span style='font-style: Normal'>CATEGORY</span></address>", "</b>", "<address>"})
           << category
           << lines({"&nbsp;</ul>", "<address align='left'><span style='font-style: normal'><b>NOTES</b>",
                     "</span> </address>", "</b>"})
           << PageBlock{PageBlockKind::Text, {}, QStringLiteral("txtNotes")}
           << lines({"</address>", "</address>", "&nbsp;</ul>",
                     "<address align='left'><span style='font-style: normal'><b>OTHER PICTURES</b>"})
           << PageBlock{PageBlockKind::PictureSets} << lines({"<p>"});

    d.layout.groupButtons = {QStringLiteral("cmdAll"), QStringLiteral("cmdCategory")};
    d.layout.navigator = QStringLiteral("dtaProfileData");
    d.layout.titleLabel = QStringLiteral("lblSurname");
    d.layout.pages = {kOther, kPictures};
    d.layout.ownLayout = true;
    // Adapts the signature: the BookDef is ignored, and layOutProfile receives both sizes and
    // writes into the caller's r.
    d.pageContent = [](const BookDef&, double w, double h, LayoutRects& r) { layOutProfile(w, h, r); };
    return d;
}

} // namespace

const BookDef& profileBook()
{
    // The local static is built on the first call, and the language guards concurrent first calls.
    // The reference stays valid until static destruction, so callers may keep it but cannot alter
    // the book.
    static const BookDef kBook = makeProfile();
    return kBook;
}

} // namespace books
