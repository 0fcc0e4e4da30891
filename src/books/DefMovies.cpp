#include "books/AllBooks.h"
#include "books/DefParts.h"
#include "common/BookLayout.h"

namespace books {

namespace {

using namespace parts;

const QString kDetails = QStringLiteral("picDetails");
const QString kReview = QStringLiteral("picReview");
const QString kLoan = QStringLiteral("picLoan");
const QString kOther = QStringLiteral("picOther");

// The column of cast, directors, producers and classification fills the Details page's height.
void moviePages(const BookDef&, double, double, LayoutRects& r)
{
    const TwipRect details = r.get(kDetails);
    const auto starring = QStringLiteral("txtStarring");
    const auto director = QStringLiteral("txtDirector");
    const auto producer = QStringLiteral("txtProducer");
    const auto classification = QStringLiteral("cboClassification");
    r.setWidth(starring, double(details.width) - r.get(starring).left - 10);
    r.setHeight(starring, double(details.height) * 0.3 - 50);
    r.setTop(QStringLiteral("lblStarring"), double(r.get(starring).top) + 40);
    r.setTop(director, double(r.get(starring).top) + r.get(starring).height);
    r.setHeight(director, double(details.height) * 0.15);
    r.setWidth(director, r.get(starring).width);
    r.setTop(QStringLiteral("lblDirector"), double(r.get(director).top) + 40);
    r.setTop(producer, double(r.get(director).top) + r.get(director).height);
    r.setHeight(producer, double(details.height) * 0.15);
    r.setWidth(producer, r.get(starring).width);
    r.setTop(QStringLiteral("lblProducer"), double(r.get(producer).top) + 40);
    r.setTop(classification, double(r.get(producer).top) + r.get(producer).height);
    r.setTop(QStringLiteral("lblClassification"), r.get(classification).top);
    const auto category = QStringLiteral("cboCategory");
    r.setWidth(category, double(details.width) - 100 - r.get(category).left);
}

BookDef makeMovies()
{
    BookDef d;
    d.code = QStringLiteral("V");
    d.formName = QStringLiteral("frmMovies");
    d.caption = QStringLiteral("MOVIES - Private Library");
    d.file = data::DatabaseFile::Movies;
    d.table = QStringLiteral("MOVIES");
    d.recordSource = QStringLiteral("SELECT * FROM [MOVIES] ORDER BY [TITLE]");
    d.colourKey = QStringLiteral("MovieBackColour");
    d.pictureKind = QStringLiteral("Movie Picture");
    d.pageFile = QStringLiteral("Movie.HTML");
    d.hintText = QStringLiteral("If you have the Internet connected then you may find the description of the movie "
                                "to paste here, otherwise enter your own. You may also find a picture of the movie to "
                                "load into your picture box");
    d.stampUserName = true;
    d.designClient = {8925, 4965};

    d.groupings = {
        grouping(QStringLiteral("cmdAll"), QStringLiteral("All"),
                 QStringLiteral(" Display All Records Alphabetically "), 1, QStringLiteral("TITLE")),
        grouping(QStringLiteral("cmdCategory"), QStringLiteral("Category"),
                 QStringLiteral(" Display Records by Category "), 2, QStringLiteral("TITLE")),
    };
    d.loadGrouping = 1;
    d.loadMarkedButton = QStringLiteral("cmdAll");
    d.loadMarkColour = 0xFFFFC0;
    d.navigatorFocusesTree = true;

    FrameSizes sizes;
    sizes.navigator = QStringLiteral("dtaMoviesData");
    sizes.commandHeight = 700;
    sizes.titleHeight = 285;
    sizes.idLabel = {255, 195};
    sizes.idNumber = {1035, 165};
    sizes.idCaption = QStringLiteral("ID: ");
    sizes.saveTip = QStringLiteral(" Update and Save Current Record ");
    sizes.newTip = QStringLiteral(" Add a New Record ");
    sizes.deleteTip = QStringLiteral("Delete the Current Record");
    sizes.tabStripTop = 360;
    d.controls = frameControls(sizes, d.groupings, QStringLiteral(" Movie Title "));
    d.controls << label(QStringLiteral("Label1(0)"), {}, {0, 60, 360, 225}, QStringLiteral("Title"));
    for (const QString& page : {kDetails, kReview, kLoan, kOther})
        d.controls << ControlDef{page, ControlKind::Panel, {}, {}, {4100, 705, 4775, 3300}};

    d.controls << box(ControlKind::MultiLine, QStringLiteral("txtStarring"), QStringLiteral("STARS"), kDetails,
                      {930, 30, 3800, 900}, QStringLiteral(" Movie Stars "), ApostropheToGrave)
               << label(QStringLiteral("lblStarring"), kDetails, {90, 70, 690, 225}, QStringLiteral("Starring"))
               << box(ControlKind::MultiLine, QStringLiteral("txtDirector"), QStringLiteral("DIRECTOR"), kDetails,
                      {930, 930, 3800, 450}, QStringLiteral(" Movie Director/s "))
               << label(QStringLiteral("lblDirector"), kDetails, {90, 970, 690, 225}, QStringLiteral("Director"))
               << box(ControlKind::MultiLine, QStringLiteral("txtProducer"), QStringLiteral("PRODUCER"), kDetails,
                      {930, 1380, 3800, 450}, QStringLiteral(" Movie Producer/s "))
               << label(QStringLiteral("lblProducer"), kDetails, {60, 1420, 795, 225}, QStringLiteral("Producer"))
               << box(ControlKind::Combo, QStringLiteral("cboClassification"), QStringLiteral("CLASSIFICATION"),
                      kDetails, {1410, 1830, 1485, 330}, QStringLiteral(" Movie Classification"))
               << label(QStringLiteral("lblClassification"), kDetails, {120, 1830, 1155, 225},
                        QStringLiteral("Classification"));

    d.controls << label(QStringLiteral("Label1(1)"), kReview, {30, 30, 930, 225}, QStringLiteral("Comments"))
               << box(ControlKind::RichText, QStringLiteral("txtComments"), QStringLiteral("COMMENTS"), kReview,
                      {420, 330, 4000, 1500}, QStringLiteral(" Right click the mouse to Format the text "));

    d.controls << label(QStringLiteral("Label1(6)"), kLoan, {60, 60, 1680, 225}, QStringLiteral("Currently On loan to"))
               << box(ControlKind::Line, QStringLiteral("txtOnLoan"), QStringLiteral("ONLOAN"), kLoan,
                      {1830, 30, 3000, 255}, QStringLiteral(" Name of whom the Movie is currently on loan to "));

    d.controls
        << label(QStringLiteral("lblOwnCopy"), kOther, {60, 60, 855, 225}, QStringLiteral("Own Copy"),
                 QStringLiteral("Do I own a copy of this movie"))
        << box(ControlKind::Check, QStringLiteral("chkOwnCopy"), QStringLiteral("HAVECOPY"), kOther,
               {960, 60, 195, 195})
        << label(QStringLiteral("lblLibrary"), kOther, {1230, 60, 675, 225}, QStringLiteral("Libray #"),
                 QStringLiteral("My alloted storage number if applicable"))
        << box(ControlKind::Line, QStringLiteral("txtStorageID"), QStringLiteral("STORAGEID"), kOther,
               {1980, 30, 1485, 285})
        << label(QStringLiteral("Label1(2)"), kOther, {450, 390, 435, 225}, QStringLiteral("Seen"))
        << box(ControlKind::Check, QStringLiteral("chkSeen"), QStringLiteral("SEEN"), kOther, {960, 390, 195, 195})
        << label(QStringLiteral("Label1(5)"), kOther, {1350, 390, 540, 225}, QStringLiteral("Rating"))
        << box(ControlKind::Combo, QStringLiteral("cboRating"), QStringLiteral("RATING"), kOther,
               {1980, 330, 1485, 330})
        << label(QStringLiteral("lblMedia"), kOther, {330, 750, 510, 225}, QStringLiteral("Media"),
                 QStringLiteral("eg Video DVD Cinema"))
        << box(ControlKind::Combo, QStringLiteral("cboMediaType"), QStringLiteral("MEDIA"), kOther,
               {960, 690, 1455, 330})
        << label(QStringLiteral("lblCategory"), kOther, {120, 1110, 855, 225}, QStringLiteral("Category"))
        << box(ControlKind::Combo, QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"), kOther,
               {1050, 1050, 3000, 345}, QStringLiteral(" The category of the Movie eg Comedy "))
        << hiddenLabel(QStringLiteral("lblPictureFile"), QStringLiteral("FILENAME"), kOther, {3840, 120, 945, 225})
        << hiddenLabel(QStringLiteral("lblSoundFile"), QStringLiteral("SOUNDFILENAME"), kOther, {4950, 90, 870, 225});

    d.tabs = {{QStringLiteral(" Details "), kDetails},
              {QStringLiteral(" Review "), kReview},
              {QStringLiteral(" Loan "), kLoan},
              {QStringLiteral(" Other "), kOther}};
    d.lists = {{QStringLiteral("cboMediaType"), QStringLiteral("MEDIA"), false},
               {QStringLiteral("cboRating"), QStringLiteral("RATING"), false},
               {QStringLiteral("cboClassification"), QStringLiteral("CLASSIFICATION"), false},
               {QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"), true}};
    d.visibility = {{QStringLiteral("chkSeen"), {QStringLiteral("Label1(5)"), QStringLiteral("cboRating")}},
                    {QStringLiteral("chkOwnCopy"), {QStringLiteral("txtStorageID"), QStringLiteral("lblLibrary")}}};

    PageBlock classification = pageField(QStringLiteral("CLASSIFICATION"), QStringLiteral("cboClassification"));
    classification.after << QStringLiteral("&nbsp;</address>") << QStringLiteral("<address>");
    d.page << PageBlock{PageBlockKind::Lines, {QStringLiteral("<p>")}} << PageBlock{PageBlockKind::Picture}
           << pageHeading(QStringLiteral("MOVIES")) << pageTitle(QStringLiteral("txtTitle")) << classification
           << pageField(QStringLiteral("CATEGORY"), QStringLiteral("cboCategory"))
           << PageBlock{PageBlockKind::Lines, {QStringLiteral("&nbsp;</address>"), QStringLiteral("<address>")}}
           << PageBlock{PageBlockKind::List,
                        {QStringLiteral("<span style='font-style: Normal'>STARRING</span></address>"),
                         QStringLiteral("</b>"), QStringLiteral("<address>")},
                        QStringLiteral("txtStarring")}
           << PageBlock{PageBlockKind::Lines, {QStringLiteral("&nbsp;</address>"), QStringLiteral("</address>")}}
           << PageBlock{PageBlockKind::List,
                        {QStringLiteral("<b>PRODUCER</b></address> <address>"), QStringLiteral("</b>")},
                        QStringLiteral("txtProducer")}
           << PageBlock{PageBlockKind::List,
                        {QStringLiteral("</ul>"),
                         QStringLiteral("<address align='left'><span style='font-style: normal'><b>DIRECTOR</b>"),
                         QStringLiteral("</span> </address>"), QStringLiteral("</b>")},
                        QStringLiteral("txtDirector")}
           << pageReview();

    d.layout.groupButtons = {QStringLiteral("cmdAll"), QStringLiteral("cmdCategory")};
    d.layout.pageLeftGap = 200;
    d.layout.buttonOffset = 300;
    d.layout.rowGap = 20;
    d.layout.idFromTreeEdge = true;
    d.layout.tabStripTop = 320;
    d.layout.titleMargin = 350;
    d.layout.titleLabel = QStringLiteral("Label1(0)");
    d.layout.navigator = QStringLiteral("dtaMoviesData");
    d.layout.pages = {kDetails, kLoan, kReview, kOther};
    d.pageContent = moviePages;
    return d;
}

} // namespace

const BookDef& moviesBook()
{
    static const BookDef kBook = makeMovies();
    return kBook;
}

} // namespace books
