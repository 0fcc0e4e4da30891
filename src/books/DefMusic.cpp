/*
 * Builds the one definition of the music book: a table of settings, controls, tabs, lists, layout
 * values and web page blocks, filled in by makeMusic() and handed out by musicBook(). The parts
 * refer to one another by name only, so a control's name ties together its declaration, its tab,
 * its list, its place in the layout and its block on the page. The compiler checks none of these
 * names, and a rename has to be made at each spot. The parts common to full books come from
 * frameControls() and pageReview(); what follows here is special to music.
 */
#include "books/AllBooks.h"
#include "books/DefParts.h"
#include "common/BookLayout.h"

namespace books {

namespace {

using namespace parts;

// Each panel name serves four times: as the panel control's own name, as the parent of the
// controls on it, as the target of a tab, and as an entry in layout.pages. Shared constants keep
// the four equal.
const QString kDetails = QStringLiteral("picDetails");
const QString kReview = QStringLiteral("picReview");
const QString kLoan = QStringLiteral("picLoan");
const QString kOther = QStringLiteral("picOther");
const QString kTracks = QStringLiteral("picTracks");

// Fills the definition from top to bottom. The order matters where frameControls() reads the
// groupings and sizes; most other assignments stand alone.
BookDef makeMusic()
{
    BookDef d;
    d.code = QStringLiteral("U");
    d.formName = QStringLiteral("frmMusic");
    d.caption = QStringLiteral("MUSIC");
    d.file = data::DatabaseFile::Music;
    d.table = QStringLiteral("MUSIC");
    d.recordSource = QStringLiteral("SELECT * FROM [MUSIC] ORDER BY [Title]");
    d.colourKey = QStringLiteral("MusicBackColour");
    d.pictureKind = QStringLiteral("Music Picture");
    d.pageFile = QStringLiteral("Music.HTML");
    d.hintText = QStringLiteral("If you have the Internet connected then you may find the description of the music "
                                "to paste here, otherwise enter your own. You may also find a picture of the music "
                                "title to load into your picture box");
    d.stampUserName = true;
    d.designClient = {8925, 4935};

    // The list order puts the buttons as All, Artist, Category, while their numbers run 1, 3, 2.
    // Number and position are separate values, so reordering the buttons does not call for
    // renumbering.
    d.groupings = {
        grouping(QStringLiteral("cmdAll"), QStringLiteral("All"),
                 QStringLiteral(" Display All Records Alphabetically "), 1, QStringLiteral("TITLE")),
        grouping(QStringLiteral("cmdArtist"), QStringLiteral("Artist"), QStringLiteral(" Display Records by Artist "),
                 3, QStringLiteral("ARTIST")),
        grouping(QStringLiteral("cmdCategory"), QStringLiteral("Category"),
                 QStringLiteral(" Display Records by Category "), 2, QStringLiteral("TITLE")),
    };
    // Category, whose number is 2 and whose position counted from zero is also 2. Moving it in the
    // list would make the two differ.
    d.loadGrouping = 2;

    // Only values that depart from the FrameSizes defaults are set, for example a command height
    // of 700 instead of 750. The tips of New, Delete and Save keep their defaults.
    FrameSizes sizes;
    sizes.navigator = QStringLiteral("dtaMusicData");
    sizes.commandHeight = 700;
    sizes.titleHeight = 285;
    sizes.idLabel = {255, 195};
    sizes.idNumber = {1035, 165};
    sizes.idCaption = QStringLiteral("ID: ");
    sizes.tabStripTop = 360;
    // Needs the groupings and sizes already filled, since it makes one button for each grouping it
    // is given. Called earlier, it would yield a window without grouping buttons.
    d.controls = frameControls(sizes, d.groupings, QStringLiteral(" Music Title "));
    d.controls << label(QStringLiteral("Label1(0)"), {}, {0, 30, 360, 225}, QStringLiteral("Title"));
    // All five panels get the same rectangle and so lie on top of one another. They start right
    // below the tab strip: its top of 360 plus its height of 345 gives 705.
    for (const QString& page : {kDetails, kReview, kLoan, kOther, kTracks})
        d.controls << ControlDef{page, ControlKind::Panel, {}, {}, {3900, 705, 4975, 3200}};

    d.controls << label(QStringLiteral("lblArtist"), kDetails, {90, 60, 465, 225}, QStringLiteral("Artist"))
               << box(ControlKind::Line, QStringLiteral("txtArtist"), QStringLiteral("ARTIST"), kDetails,
                      {1080, 60, 4035, 465}, QStringLiteral(" Name/s of Artist "), ApostropheToGrave)
               << label(QStringLiteral("lblDistributor"), kDetails, {30, 510, 900, 225}, QStringLiteral("Distributor"))
               << box(ControlKind::MultiLine, QStringLiteral("txtDistributor"), QStringLiteral("DISTRIBUTOR"), kDetails,
                      {1080, 510, 4035, 300}, QStringLiteral(" Song Distributor "), DropEnter)
               << label(QStringLiteral("lblCategory"), kDetails, {120, 900, 855, 225}, QStringLiteral("Category"))
               << box(ControlKind::Combo, QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"), kDetails,
                      {1080, 840, 4035, 345});

    // pageReview() takes its text from a control named txtComments, so that name must stay as it
    // is here.
    d.controls << label(QStringLiteral("Label1(6)"), kReview, {30, 30, 930, 225}, QStringLiteral("Comments"))
               << label(QStringLiteral("Label1(7)"), kReview, {1800, 30, 540, 225}, QStringLiteral("Rating"))
               << box(ControlKind::Combo, QStringLiteral("cboRating"), QStringLiteral("RATING"), kReview,
                      {2400, 0, 1275, 330})
               << box(ControlKind::RichText, QStringLiteral("txtComments"), QStringLiteral("COMMENTS"), kReview,
                      {240, 330, 4000, 1500}, QStringLiteral(" Right click the mouse to Format the text "));

    d.controls << label(QStringLiteral("Label1(2)"), kLoan, {60, 30, 1680, 225}, QStringLiteral("Currently On loan to"))
               << box(ControlKind::Line, QStringLiteral("txtOnLoan"), QStringLiteral("ONLOAN"), kLoan,
                      {1830, 0, 3000, 255}, QStringLiteral(" Name of whom the Music is currently on loan to "));

    // Built by hand because label() binds no field and hiddenLabel() hides what it makes, while
    // this label is both visible and bound to SOUNDFILENAME.
    ControlDef sound{QStringLiteral("lblSoundFile"),
                     ControlKind::Label,
                     QStringLiteral("SOUNDFILENAME"),
                     kOther,
                     {4470, 480, 870, 225}};
    sound.caption = QStringLiteral("Sound File");
    sound.toolTip = QStringLiteral("The location of the sound file");
    d.controls << label(QStringLiteral("Label2"), kOther, {60, 120, 855, 225}, QStringLiteral("Own Copy"))
               << box(ControlKind::Check, QStringLiteral("chkOwnCopy"), QStringLiteral("HAVECOPY"), kOther,
                      {990, 120, 195, 195})
               << label(QStringLiteral("lblLibrary"), kOther, {1230, 120, 675, 225}, QStringLiteral("Libray #"))
               << box(ControlKind::Line, QStringLiteral("txtStorageID"), QStringLiteral("STORAGEID"), kOther,
                      {1920, 90, 1185, 285}, QStringLiteral(" Your reference number "))
               << label(QStringLiteral("lblMedia"), kOther, {3180, 120, 960, 225}, QStringLiteral("Media Type"))
               << box(ControlKind::Combo, QStringLiteral("cboType"), QStringLiteral("TYPE"), kOther,
                      {4170, 60, 1245, 330}, QStringLiteral(" eg CD, DVD etc"))
               << hiddenLabel(QStringLiteral("lblPictureFile"), QStringLiteral("FILENAME"), kOther,
                              {3390, 480, 945, 225})
               << sound;

    // The grid control names no field. The detailGrids entry ties it by its name to the Tracks
    // table.
    d.controls << ControlDef{QStringLiteral("grdTracks"), ControlKind::Grid, {}, kTracks, {0, 30, 4900, 2000}};
    d.detailGrids = {{QStringLiteral("grdTracks"), QStringLiteral("Tracks"), QStringLiteral("ID"),
                      QStringLiteral("TRACK"), QStringLiteral("TRACK")}};

    // Review comes before Loan here but after it in layout.pages, so a position in one list must
    // not be used as a position in the other.
    d.tabs = {{QStringLiteral(" Details "), kDetails},
              {QStringLiteral(" Review "), kReview},
              {QStringLiteral(" Loan "), kLoan},
              {QStringLiteral(" Other "), kOther},
              {QStringLiteral(" Tracks "), kTracks}};
    // Only cboType brings ready-made entries; the other two give just a control and a column.
    d.lists = {{QStringLiteral("cboType"),
                QStringLiteral("TYPE"),
                false,
                {QStringLiteral("CD"), QStringLiteral("Cassette"), QStringLiteral("LP")}},
               {QStringLiteral("cboRating"), QStringLiteral("RATING"), false},
               {QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"), true}};
    // The number box and its label are listed together so that neither is left standing without
    // the other.
    d.visibility = {{QStringLiteral("chkOwnCopy"), {QStringLiteral("txtStorageID"), QStringLiteral("lblLibrary")}}};

    // The blocks are pieces of one page and their tags do not balance singly: the ARTIST block
    // ends by opening an address that the next Lines block closes. Moving or dropping a block
    // therefore changes the markup around its neighbours.
    d.page << PageBlock{PageBlockKind::Lines, {QStringLiteral("<p>")}} << PageBlock{PageBlockKind::Picture}
           << pageHeading(QStringLiteral("MUSIC")) << pageTitle(QStringLiteral("txtTitle"))
           << pageField(QStringLiteral("CATEGORY"), QStringLiteral("cboCategory"))
           << PageBlock{PageBlockKind::Lines, {QStringLiteral("&nbsp;</address>"), QStringLiteral("<address>")}}
           << PageBlock{PageBlockKind::List,
                        {QStringLiteral("<span style='font-style: Normal'>ARTIST</span></address>"),
                         QStringLiteral("</b>"), QStringLiteral("<address>")},
                        QStringLiteral("txtArtist")}
           << PageBlock{PageBlockKind::Lines, {QStringLiteral("&nbsp;</address>"), QStringLiteral("</address>")}}
           << PageBlock{PageBlockKind::List,
                        {QStringLiteral("<b>DISTRIBUTOR</b></address> <address>"), QStringLiteral("</b>")},
                        QStringLiteral("txtDistributor")}
           << PageBlock{PageBlockKind::Detail,
                        {QStringLiteral("</address>"), QStringLiteral("&nbsp;</address>"),
                         QStringLiteral("<b>TRACKS</b></address> <address>"), QStringLiteral("</b>")},
                        {},
                        {},
                        QStringLiteral("Select [TRACK] from [TRACKS] WHERE [ID]=?")}
           << pageReview();

    // These repeat the button names from the groupings above. A new grouping needs its button
    // added here as well.
    d.layout.groupButtons = {QStringLiteral("cmdAll"), QStringLiteral("cmdArtist"), QStringLiteral("cmdCategory")};
    d.layout.buttonOffset = 300;
    d.layout.rowGap = 20;
    d.layout.tabStripTop = 370;
    d.layout.titleMargin = 250;
    d.layout.titleLabel = QStringLiteral("Label1(0)");
    // Must equal sizes.navigator, the name under which frameControls() declared the bar.
    d.layout.navigator = QStringLiteral("dtaMusicData");
    d.layout.navigatorUnderTree = true;
    d.layout.pages = {kDetails, kLoan, kReview, kOther, kTracks};
    // Reads the Tracks panel's rectangle from r, so the panel must have its size before this runs.
    // A panel of 4975 by 3200 gives a grid of 4965 by 3190; left and top stay untouched.
    d.pageContent = [](const BookDef&, double, double, LayoutRects& r) {
        const TwipRect page = r.get(kTracks);
        r.setWidth(QStringLiteral("grdTracks"), double(page.width) - 10);
        r.setHeight(QStringLiteral("grdTracks"), double(page.height) - 10);
    };
    return d;
}

} // namespace

// The definition is built on the first call and kept for the rest of the program, so callers may
// hold on to the reference.
const BookDef& musicBook()
{
    static const BookDef kBook = makeMusic();
    return kBook;
}

} // namespace books
