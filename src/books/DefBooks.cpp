/*
 * Builds the definition of the books register once and hands out a constant reference to it. The
 * definition is plain data: where the rows come from, the controls with their design rectangles,
 * the tabs, the blocks of the browser page and the layout settings. Its parts refer to one another
 * by control name, so a renamed control must be renamed in the tabs, lists, visibility rules, page
 * blocks and layout as well. The one piece of behaviour in it is a layout callback that adjusts
 * three tops in the rectangles it is given.
 */
#include "books/AllBooks.h"
#include "books/DefParts.h"
#include "common/BookLayout.h"

namespace books {

namespace {

using namespace parts;

// Panel names used as keys: the panels, the controls on them, the tabs and the layout pages have
// to agree on these strings. They are namespace-scope objects, so booksBook() must not be called
// during the static initialisation of another source file, when they may still be empty.
const QString kDetails = QStringLiteral("picDetails");
const QString kReview = QStringLiteral("picReview");
const QString kLoan = QStringLiteral("picLoan");
const QString kOther = QStringLiteral("picOther");

// Fills the definition from top to bottom. The groupings have to be set before frameControls reads
// them, and that call has to come before the other controls are appended.
BookDef makeBooks()
{
    BookDef d;
    d.code = QStringLiteral("K");
    d.formName = QStringLiteral("frmBooks");
    d.caption = QStringLiteral("BOOKS");
    d.file = data::DatabaseFile::Books;
    d.table = QStringLiteral("BOOKS");
    // The sort column here is the one the tree groupings call TITLE, so the rows arrive by title
    // whichever button is used.
    d.recordSource = QStringLiteral("SELECT * FROM [BOOKS] ORDER BY [Title]");
    d.colourKey = QStringLiteral("BookBackColour");
    d.designColour = 0x008080FF;
    d.headerPictureKey = QStringLiteral("ShowBookPic");
    d.headerPicture = QStringLiteral("books.jpg");
    d.pictureKind = QStringLiteral("Book Picture");
    d.pageFile = QStringLiteral("Book.HTML");
    d.hintText = QStringLiteral("If you have the Internet connected then you may find the description of the book to "
                                "paste here, otherwise enter your own. You may also find a picture of the book to "
                                "load into your picture box");
    d.stampUserName = false; // BOOKS has no UsersName
    d.designClient = {8925, 4785};

    // The grouping numbers do not follow the list order: Author stands second but has number 3,
    // while Category stands third with number 2. Since loadGrouping names Category by that 2,
    // reordering the list is harmless to it but renumbering is not.
    d.groupings = {
        grouping(QStringLiteral("cmdAll"), QStringLiteral("All"),
                 QStringLiteral(" Display All Records Alphabetically "), 1, QStringLiteral("TITLE")),
        grouping(QStringLiteral("cmdAuthor"), QStringLiteral("Author"),
                 QStringLiteral(" Display All Records Alphabetically "), 3, QStringLiteral("AUTHOR")),
        grouping(QStringLiteral("cmdCategory"), QStringLiteral("Category"),
                 QStringLiteral(" Display Records by Category "), 2, QStringLiteral("TITLE")),
    };
    d.loadGrouping = 2;
    d.loadMarkedButton = QStringLiteral("cmdAll"); // marked although the tree starts by category

    // The navigator name given here is repeated in d.layout.navigator below; both must stay the
    // same.
    FrameSizes sizes;
    sizes.navigator = QStringLiteral("dtaBookData");
    // An assignment, not an append: controls added to the list before this line would be lost.
    d.controls = frameControls(sizes, d.groupings, QStringLiteral(" Book Title"));
    d.controls << label(QStringLiteral("lblBookTitle"), {}, {0, 30, 360, 225}, QStringLiteral("Title"));
    ControlDef header{
        QStringLiteral("lblTitle"), ControlKind::Label, QStringLiteral("TITLE"), {}, {6420, 450, 1275, 255}};
    // Its design place is the tab strip's row in this layout: shown, it would write over the tabs.
    header.hidden = true;
    // Appending stores a copy, so hidden has to be set before this line.
    d.controls << header;

    // The four panels get the same rectangle and lie on top of one another; the tabs below pair
    // each caption with one of them.
    for (const QString& page : {kDetails, kReview, kLoan, kOther})
        d.controls << ControlDef{page, ControlKind::Panel, {}, {}, {3900, 675, 4975, 3200}};

    // Positions count from the corner of the panel. The labels stand 40 below the top of their
    // boxes, 0 + 40 = 40 for the author and 600 + 40 = 640 for the publisher, and the layout
    // callback keeps that distance.
    d.controls << box(ControlKind::MultiLine, QStringLiteral("txtAuthor"), QStringLiteral("AUTHOR"), kDetails,
                      {945, 0, 4215, 615}, QStringLiteral("Name/s of Author "), ApostropheToGrave)
               << label(QStringLiteral("lblAuthor"), kDetails, {285, 40, 570, 225}, QStringLiteral("Author"))
               << box(ControlKind::MultiLine, QStringLiteral("txtPublisher"), QStringLiteral("PUBLISHER"), kDetails,
                      {945, 600, 4215, 735}, QStringLiteral(" Name of Publisher "))
               << label(QStringLiteral("lblPublisher"), kDetails, {120, 640, 810, 225}, QStringLiteral("Publisher"));

    // The number in brackets is just part of the name. Label1(2) is on the loan panel, so a new
    // label needs a number that is free across the whole book, not only on this panel.
    d.controls << label(QStringLiteral("Label1(1)"), kReview, {30, 30, 930, 225}, QStringLiteral("Comments"))
               << label(QStringLiteral("Label1(5)"), kReview, {1800, 30, 540, 225}, QStringLiteral("Rating"))
               << box(ControlKind::Combo, QStringLiteral("cboRating"), QStringLiteral("RATING"), kReview,
                      {2400, 0, 1545, 330})
               << box(ControlKind::RichText, QStringLiteral("txtComments"), QStringLiteral("COMMENTS"), kReview,
                      {120, 390, 4000, 1500}, QStringLiteral(" Right click the mouse to Format the text "));

    // The category combo sits on the loan panel although the tree groups by its field; the page
    // block and the list entry below find it by name, not by panel.
    d.controls << label(QStringLiteral("Label1(2)"), kLoan, {60, 60, 1680, 225}, QStringLiteral("Currently On loan to"))
               << box(ControlKind::Line, QStringLiteral("txtOnLoan"), QStringLiteral("ONLOAN"), kLoan,
                      {1890, 30, 3000, 255}, QStringLiteral(" Who the Book is currently loaned to "))
               << box(ControlKind::Combo, QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"), kLoan,
                      {1050, 360, 4275, 345}, QStringLiteral(" The Category of the Book eg Fiction"))
               << label(QStringLiteral("lblCategory"), kLoan, {90, 420, 855, 225}, QStringLiteral("Category"));

    d.controls << label(QStringLiteral("lblOwnCopy"), kOther, {60, 30, 855, 225}, QStringLiteral("Own Copy"),
                        QStringLiteral("Do I own a copy of this movie"))
               << box(ControlKind::Check, QStringLiteral("chkOwnCopy"), QStringLiteral("HAVECOPY"), kOther,
                      {930, 60, 195, 195})
               << label(QStringLiteral("lblLibrary"), kOther, {1230, 60, 675, 225}, QStringLiteral("Libray #"),
                        QStringLiteral("My alloted storage number if applicable"))
               << box(ControlKind::Line, QStringLiteral("txtStorageID"), QStringLiteral("STORAGEID"), kOther,
                      {1950, 30, 1485, 255}, QStringLiteral(" Your Reference Number "))
               << hiddenLabel(QStringLiteral("lblPictureFile"), QStringLiteral("FILENAME"), kOther,
                              {3570, 30, 945, 225});

    // Pairs caption and panel, in the order of the strip. The page list in the layout has its own
    // order, with Loan before Review.
    d.tabs = {{QStringLiteral(" Details "), kDetails},
              {QStringLiteral(" Review "), kReview},
              {QStringLiteral(" Loan "), kLoan},
              {QStringLiteral(" Other "), kOther}};
    // The first string must be the name of a combo above and the second the field it is bound to.
    d.lists = {{QStringLiteral("cboRating"), QStringLiteral("RATING"), false},
               {QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"), true}};
    // Ties the storage number and its label to the check box, so these three names must match the
    // controls on the Other panel.
    d.visibility = {{QStringLiteral("chkOwnCopy"), {QStringLiteral("lblLibrary"), QStringLiteral("txtStorageID")}}};

    // The blocks stand in page order, and tags opened in one block may be closed in a later one,
    // so moving a block also changes the markup around its neighbours.
    d.page << PageBlock{PageBlockKind::Lines, {QStringLiteral("<p>")}} << PageBlock{PageBlockKind::Picture}
           << pageHeading(QStringLiteral("BOOKS")) << pageTitle(QStringLiteral("txtTitle"))
           << pageField(QStringLiteral("CATEGORY"), QStringLiteral("cboCategory"))
           << PageBlock{PageBlockKind::Lines, {QStringLiteral("&nbsp;</address>"), QStringLiteral("<address>")}}
           << PageBlock{PageBlockKind::List,
                        {QStringLiteral("<span style='font-style: Normal'>AUTHOR</span></address>"),
                         QStringLiteral("</b>"), QStringLiteral("<address>")},
                        QStringLiteral("txtAuthor")}
           << PageBlock{PageBlockKind::Lines, {QStringLiteral("&nbsp;</address>"), QStringLiteral("</address>")}}
           << PageBlock{PageBlockKind::List,
                        {QStringLiteral("<b>PUBLISHER</b></address> <address>"), QStringLiteral("</b>")},
                        QStringLiteral("txtPublisher")}
           << pageReview();

    // The same three names as in d.groupings; a new grouping button has to be entered in both
    // places.
    d.layout.groupButtons = {QStringLiteral("cmdAll"), QStringLiteral("cmdAuthor"), QStringLiteral("cmdCategory")};
    d.layout.buttonOffset = 400;
    d.layout.rowGap = 10;
    d.layout.tabStripTop = 320;
    d.layout.titleMargin = 350;
    d.layout.titleLabel = QStringLiteral("lblBookTitle");
    d.layout.navigator = QStringLiteral("dtaBookData");
    d.layout.pages = {kDetails, kLoan, kReview, kOther};
    // Ignores the window size and works only from the rectangles already in the set, so the
    // author, publisher and title boxes need their places before it runs.
    d.pageContent = [](const BookDef&, double, double, LayoutRects& r) {
        r.setTop(QStringLiteral("lblAuthor"), double(r.get(QStringLiteral("txtAuthor")).top) + 40);
        r.setTop(QStringLiteral("lblPublisher"), double(r.get(QStringLiteral("txtPublisher")).top) + 40);
        // The tab strip closes up under the title; the next pass's pages start there.
        const TwipRect title = r.get(QStringLiteral("txtTitle"));
        // With a title at top 30 and 285 high the strip goes to 30 + 285 + 10 = 325, in place of
        // the fixed tabStripTop.
        r.setTop(QStringLiteral("TabStrip1"), double(title.top) + title.height + 10);
    };
    return d;
}

} // namespace

// The definition is built on the first call and shared by later ones. The language makes that
// first construction thread-safe, and callers may keep the reference until the program's statics
// are destroyed.
const BookDef& booksBook()
{
    static const BookDef kBook = makeBooks();
    return kBook;
}

} // namespace books
