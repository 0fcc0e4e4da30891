/*
 * Builds the description of the sports scoreboard book, which has no tree and no groupings:
 * records are reached through a navigator, and three tab pages hold notes, scores and pictures.
 * makeSport appends the controls to one list through a reference, and some entries are corrected
 * by their position from the end right after they are added. The order of those statements
 * therefore matters. sportBook returns the single const result.
 */
#include "books/DefParts.h"
#include "books/HealthDefs.h"
#include "books/HealthLayout.h"

namespace books {

namespace {

using namespace parts;

const QString kNotes = QStringLiteral("picNotes");
const QString kScores = QStringLiteral("picScores");
const QString kPictures = QStringLiteral("picPictures");

ControlDef button(const QString& name, QRect design, const QString& caption, const QString& tip = {})
{
    ControlDef c{name, ControlKind::Button, {}, {}, design};
    c.caption = caption;
    c.toolTip = tip;
    return c;
}

// For controls that have no caption and no bound column: the third member stays empty. Without a
// panel argument the control stands on the form itself.
ControlDef frame(const QString& name, ControlKind kind, QRect design, const QString& panel = {})
{
    return ControlDef{name, kind, {}, panel, design};
}

BookDef makeSport()
{
    BookDef d;
    d.code = QStringLiteral("Q");
    d.deleteDefault = dialogs::DefaultButton::Second;
    d.formName = QStringLiteral("frmSport");
    d.caption = QStringLiteral("SPORTS SCOREBOARD - Other");
    d.file = data::DatabaseFile::Sports;
    d.table = QStringLiteral("General");
    d.recordSource = QStringLiteral("SELECT * FROM [GENERAL]");
    d.colourKey = QStringLiteral("SportsBackColour");
    // The three colour bytes are equal (224 each), a light grey that reads the same in RGB or BGR
    // order.
    d.designColour = 0xE0E0E0;
    d.pictureKind = QStringLiteral("Sport Picture");
    d.newRowBlankFields = {QStringLiteral("NOTES")};
    d.newRowFocus = QStringLiteral("txtNotes");
    d.stampUserName = true;
    // The control list has no tree, so an edit has nothing to rebuild, and with no groupings
    // loadGrouping stays 0.
    d.rebuildTreeOnEdit = false;
    d.loadGrouping = 0;
    d.designClient = {9000, 6005};

    // A reference, not a copy: what is appended to c lands in d.controls.
    QList<ControlDef>& c = d.controls;
    c << frame(QStringLiteral("TabStrip1"), ControlKind::TabStrip, {30, 30, 9000, 345});
    // The name strip stands on the tab strip's row, right of the three tabs.
    c << frame(QStringLiteral("panName"), ControlKind::Panel, {3250, 30, 5350, 345})
      << label(QStringLiteral("lblName"), QStringLiteral("panName"), {60, 60, 650, 195}, QStringLiteral("Name"))
      << box(ControlKind::Line, QStringLiteral("txtName"), QStringLiteral("USERNAME"), QStringLiteral("panName"),
             {780, 30, 3255, 285})
      << label(QStringLiteral("lblID"), QStringLiteral("panName"), {4085, 60, 390, 195}, QStringLiteral("ID #"));
    c << ControlDef{QStringLiteral("lblIDNum"),
                    ControlKind::Label,
                    QStringLiteral("ID"),
                    QStringLiteral("panName"),
                    {4485, 60, 795, 195}};
    c << button(QStringLiteral("cmdColor"), {8685, 30, 315, 285}, QStringLiteral("C"),
                QStringLiteral(" Change Page Colour "));
    // row and tips are parallel arrays: entry i of tips belongs to the button in entry i of row.
    // Insert or reorder in both at once.
    const std::pair<const char*, const char*> row[] = {{"cmdNew", "New"},       {"cmdDelete", "Delete"},
                                                       {"cmdUpdate", "Save"},   {"cmdView", "View"},
                                                       {"cmdScores", "Scores"}, {"cmdInfo", "Info"}};
    const char* const tips[] = {" New Record ",      "Delete Record",         " Updates and Saves the current record ",
                                " View on Browser ", " Score Print Preview ", " Displays or Closes Information "};
    // Places the buttons from right to left in steps of 710, so New stands at 8290 and Info at
    // 8290 - 5 * 710 = 4740. The count 6 is written out, so a new button needs a larger bound as
    // well as an entry in both arrays. The top, 5245, is the bottom of the pages (395 + 4850).
    for (int i = 0; i < 6; ++i)
        c << button(QLatin1String(row[i].first), {8290 - i * 710, 5245, 700, 750}, QLatin1String(row[i].second),
                    QLatin1String(tips[i]));
    ControlDef golfers = frame(QStringLiteral("dtaSport"), ControlKind::Navigator, {90, 5700, 2925, 285});
    golfers.caption = QStringLiteral("<Previous ------- Next>");
    ControlDef sets = frame(QStringLiteral("dtaPersonal"), ControlKind::Navigator, {90, 5670, 2925, 315});
    sets.caption = QStringLiteral("<Pics>");
    sets.toolTip = QStringLiteral(" Scroll through the Pictures ");
    c << golfers << sets
      << button(QStringLiteral("cmdSlideShow"), {3035, 5670, 405, 315}, QStringLiteral(">"),
                QStringLiteral(" Click to View Slide Show "))
      << button(QStringLiteral("cmdSortPic"), {3440, 5670, 1365, 345}, QStringLiteral("View All Pics"))
      << hiddenLabel(QStringLiteral("lblPictureFile"), QStringLiteral("FILENAME"), {}, {0, 0, 1000, 225});

    for (const QString& page : {kNotes, kScores, kPictures})
        c << frame(page, ControlKind::Panel, {50, 395, 8940, 4850});
    // Other page: club and handicap over the picture, the date row over the notes.
    c << label(QStringLiteral("lblClub"), kNotes, {100, 60, 900, 255}, QStringLiteral("Club"))
      << box(ControlKind::Line, QStringLiteral("txtClub"), QStringLiteral("CLUB"), kNotes, {1050, 30, 2800, 285})
      << label(QStringLiteral("lblHandicap"), kNotes, {100, 390, 900, 255}, QStringLiteral("Handicap"))
      << box(ControlKind::Line, QStringLiteral("txtHandicap"), QStringLiteral("HANDICAP"), kNotes,
             {1050, 360, 700, 285})
      << label(QStringLiteral("lblDate"), kNotes, {4085, 60, 390, 255}, QStringLiteral("Date"))
      << box(ControlKind::Date, QStringLiteral("txtDate"), QStringLiteral("DATE"), kNotes, {4525, 30, 1215, 285})
      << button(QStringLiteral("cmdCalendar"), {5760, 30, 315, 285}, QString(QChar(0x25BC)),
                QStringLiteral(" Display Calendar "));
    // button leaves the panel empty, so the calendar button is moved onto the page after it is
    // appended. This line and the next count from the end of the list: last is cmdCalendar and the
    // one before it is txtDate. Appending anything in between would change the wrong control.
    c.last().panel = kNotes;
    // The date field is a Date/Time; the box holds the long date text.
    c[c.size() - 2].maxLength = 11;
    c << box(ControlKind::RichText, QStringLiteral("txtNotes"), QStringLiteral("NOTES"), kNotes,
             {4085, 325, 4865, 4475}, QStringLiteral(" Right click the mouse to Format the selected  text "),
             ApostropheToGrave);
    // Nested two deep: the picture sits on the notes page, and the two info labels name the
    // picture as their panel.
    ControlDef picture = frame(QStringLiteral("picImage"), ControlKind::Picture, {100, 745, 3700, 3800}, kNotes);
    picture.toolTip = QStringLiteral(" Click to Locate a Picture ");
    c << picture << label(QStringLiteral("lblPicInfo1"), QStringLiteral("picImage"), {60, 60, 2400, 255}, {})
      << label(QStringLiteral("lblPicInfo2"), QStringLiteral("picImage"), {60, 600, 2400, 255},
               QStringLiteral("Click to choose a picture"));
    c << frame(QStringLiteral("grdSport"), ControlKind::Grid, {0, 0, 8920, 4830}, kScores);
    addTenPictureSlots(c, kPictures);

    d.tabs = {{QStringLiteral(" Other "), kNotes},
              {QStringLiteral(" Scores "), kScores},
              {QStringLiteral("Pictures"), kPictures}};

    d.layout.ownLayout = true;
    d.layout.navigator = QStringLiteral("dtaSport");
    d.layout.titleLabel = QStringLiteral("lblName");
    d.layout.pages = {kNotes, kScores, kPictures};
    // The arrangement comes from layOutGolf, so a change of positions made there shows up in this
    // book too.
    d.pageContent = [](const BookDef&, double w, double h, LayoutRects& r) { layOutGolf(w, h, r); };
    return d;
}

} // namespace

const BookDef& sportBook()
{
    static const BookDef kBook = makeSport();
    return kBook;
}

} // namespace books
