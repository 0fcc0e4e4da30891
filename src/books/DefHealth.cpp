/*
 * Defines the health register, which combines dated notes with a weekly meal planner, weight and
 * visit grids and pages of pictures. The definition is assembled once and shared as a constant;
 * controls, tabs and layout find each other by name. There is no tree and there are no groupings,
 * and the final places come from a layout routine of its own after the meal panel has been
 * stretched over the window. The ten picture slots are made by a separate function that other
 * source files can use for their own panel.
 */
#include "books/DefParts.h"
#include "books/HealthDefs.h"
#include "books/HealthLayout.h"

namespace books {

namespace {

using namespace parts;

// The meal panel differs from the other four: it covers the design window from 0, 0, while they
// share a smaller rectangle below the name row.
const QString kMeal = QStringLiteral("picMeal");
const QString kNotes = QStringLiteral("picNotes");
const QString kWeight = QStringLiteral("picWeight");
const QString kVisits = QStringLiteral("picVisits");
const QString kPictures = QStringLiteral("picPictures");

// The empty third and fourth values are field and panel, so these buttons are unbound and sit on
// the window.
ControlDef button(const QString& name, QRect design, const QString& caption, const QString& tip = {})
{
    ControlDef c{name, ControlKind::Button, {}, {}, design};
    c.caption = caption;
    c.toolTip = tip;
    return c;
}

// The empty field means the control is not tied to a column; whatever it shows has to be filled in
// by other code.
ControlDef frame(const QString& name, ControlKind kind, QRect design, const QString& panel = {})
{
    return ControlDef{name, kind, {}, panel, design};
}

// Puts the index in brackets after the base: lblDay and 3 give lblDay(3). The base is read as
// Latin-1 and should contain no percent sign followed by a digit, since the second arg() call
// would replace it too.
QString indexed(const char* base, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i);
}

BookDef makeHealth()
{
    BookDef d;
    d.code = QStringLiteral("O");
    d.deleteDefault = dialogs::DefaultButton::Second;
    d.formName = QStringLiteral("frmHealth");
    d.caption = QStringLiteral("HEALTH - Meal Planner, Weight and Pictures");
    // The Health table is kept in the HowTo database, not in one of its own.
    d.file = data::DatabaseFile::HowTo;
    d.table = QStringLiteral("Health");
    d.recordSource = QStringLiteral("SELECT * FROM [HEALTH] ORDER BY [DATE]");
    d.colourKey = QStringLiteral("HEALTHBACKCOLOUR");
    d.designColour = 0xE0E0E0;
    d.pictureKind = QStringLiteral("Health Picture");
    d.newRowBlankFields = {QStringLiteral("NOTES")};
    d.newRowFocus = QStringLiteral("txtNotes");
    // There is nothing to rebuild, as no tree control and no groupings are defined; loadGrouping
    // stays 0 for the same reason.
    d.rebuildTreeOnEdit = false;
    d.loadGrouping = 0;
    d.designClient = {9000, 6000};

    QList<ControlDef>& c = d.controls;
    // The meal page fills the window under everything else, so its boxes stand in window places.
    c << frame(kMeal, ControlKind::Panel, {0, 0, 9000, 6000});
    c << label(QStringLiteral("Label1(6)"), {}, {50, 345, 600, 255}, QStringLiteral("Date"));
    // The date box stands above its label here: it ends at 30 + 285 = 315 and the label starts at
    // 345.
    c << box(ControlKind::Date, QStringLiteral("txtDate"), QStringLiteral("DATE"), {}, {50, 30, 1215, 285},
             QStringLiteral(" Enter or Select a Date "));
    // The caption is the Unicode character for a black triangle pointing down, built from its code
    // so that the source stays plain ASCII.
    c << button(QStringLiteral("cmdCalendar"), {1315, 30, 315, 285}, QString(QChar(0x25BC)),
                QStringLiteral(" Display Calendar "));
    c << frame(QStringLiteral("TabStrip1"), ControlKind::TabStrip, {1680, 0, 6600, 345});
    // The name and ID controls name this panel as their parent and move with it. It starts 10
    // below the tab strip, which ends at 345.
    c << frame(QStringLiteral("panName"), ControlKind::Panel, {1680, 355, 6600, 315})
      << label(QStringLiteral("lblName"), QStringLiteral("panName"), {60, 60, 500, 195}, QStringLiteral("Name"))
      << box(ControlKind::Line, QStringLiteral("txtName"), QStringLiteral("USERNAME"), QStringLiteral("panName"),
             {640, 15, 3255, 285})
      << label(QStringLiteral("lblID"), QStringLiteral("panName"), {3980, 60, 390, 195}, QStringLiteral("ID #"));
    c << ControlDef{QStringLiteral("lblIDNum"),
                    ControlKind::Label,
                    QStringLiteral("ID"),
                    QStringLiteral("panName"),
                    {4380, 60, 795, 195}};
    c << button(QStringLiteral("cmdColor"), {8685, 30, 315, 285}, QStringLiteral("C"),
                QStringLiteral(" Change Page Colour "))
      << button(QStringLiteral("cmdSlideShow"), {8350, 30, 315, 285}, QStringLiteral(">"),
                QStringLiteral(" Click to View Slide Show "));
    // Names and captions run parallel to the tips array below: an entry added or moved here needs
    // the same change there, and the loop's count of 7 must follow.
    const std::pair<const char*, const char*> row[] = {
        {"cmdNew", "New"},    {"cmdDelete", "Delete"}, {"cmdUpdate", "Save"}, {"cmdView", "View"},
        {"cmdShow", " Meal"}, {"cmdInfo", "Info"},     {"cmdPrint", "Print"}};
    const char* const tips[] = {" New Record ",
                                "Delete Record",
                                " Updates and Saves the current record ",
                                " View on Browser ",
                                " Meal Planner Print Preview ",
                                " Displays or Closes Information ",
                                " Print Data "};
    // Places the buttons from right to left, 700 wide with a gap of 10: cmdNew at 8290, cmdDelete
    // at 7580, and so on to cmdPrint at 8290 - 6 * 710 = 4030.
    for (int i = 0; i < 7; ++i)
        c << button(QLatin1String(row[i].first), {8290 - i * 710, 5240, 700, 750}, QLatin1String(row[i].second),
                    QLatin1String(tips[i]));
    c << button(QStringLiteral("cmdSortPic"), {3375, 5645, 1365, 345}, QStringLiteral("View All Pics"));
    // Two navigators share the lower left corner and both end at 5980: this one steps through the
    // records, the second through the picture pages.
    ControlDef people = frame(QStringLiteral("dtaHealthData"), ControlKind::Navigator, {60, 5710, 3600, 270});
    people.caption = QStringLiteral("<Previous ------- Next>");
    ControlDef sets = frame(QStringLiteral("dtaGeneral"), ControlKind::Navigator, {60, 5665, 3300, 315});
    sets.caption = QStringLiteral("<Pics>");
    sets.toolTip = QStringLiteral(" Scroll through the Pictures ");
    c << people << sets
      << label(QStringLiteral("lblInfo"), {}, {200, 5410, 3600, 255},
               QStringLiteral("Click on the Heading to Sort the Data "))
      << hiddenLabel(QStringLiteral("lblPictureFile"), QStringLiteral("FILENAME"), {}, {0, 0, 1000, 225});

    // Meal planner: three meals over seven days, Sunday first.
    const char* const mealLabels[] = {"lblBreakfast", "lblLunch", "lblDinner"};
    // The rows start at 935, 2343 and 3751, the same formula as for the food boxes, so change the
    // step of 1408 in both places.
    for (int meal = 0; meal < 3; ++meal)
        c << label(QLatin1String(mealLabels[meal]), kMeal, {50, 935 + meal * 1408, 675, 255},
                   QStringList{QStringLiteral("Breakfast"), QStringLiteral("Lunch"), QStringLiteral("Dinner")}[meal]);
    const QStringList days{QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                           QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                           QStringLiteral("Saturday")};
    // The labels advance by 1172 but the boxes under them by 1162, so a label starts 20 inside its
    // column on Sunday (795 against 775) and 80 inside on Saturday (7827 against 7747).
    for (int day = 0; day < 7; ++day)
        c << label(indexed("lblDay", day), kMeal, {795 + day * 1172, 680, 1100, 195}, days[day]);
    for (int meal = 0; meal < 3; ++meal) {
        for (int day = 0; day < 7; ++day) {
            // The boxes are 10 wider and 20 higher than their steps, so neighbours overlap
            // slightly and leave no gaps. The last one starts at 7747, 3751 and ends at 8919,
            // 5179, above the button row at 5240. No field is given, so the 21 texts are not bound
            // to the record.
            ControlDef food = box(ControlKind::MultiLine, mealBoxName(meal, day), {}, kMeal,
                                  {775 + day * 1162, 935 + meal * 1408, 1172, 1428});
            c << food;
        }
    }

    // Notes page.
    for (const QString& page : {kNotes, kWeight, kVisits, kPictures})
        c << frame(page, ControlKind::Panel, {50, 680, 8940, 4550});
    // This is the box that newRowFocus names. It starts at 2950 to leave the left side to the
    // picture, which ends at 100 + 2500 = 2600.
    c << box(ControlKind::RichText, QStringLiteral("txtNotes"), QStringLiteral("NOTES"), kNotes, {2950, 30, 5940, 4540},
             QStringLiteral(" Right click the mouse to Format the selected  text "), ApostropheToGrave);
    ControlDef picture = frame(QStringLiteral("picImage"), ControlKind::Picture, {100, 100, 2500, 2500}, kNotes);
    picture.toolTip = QStringLiteral(" Click to Locate a Picture ");
    c << picture << label(QStringLiteral("lblPicInfo1"), QStringLiteral("picImage"), {60, 60, 2400, 255}, {})
      << label(QStringLiteral("lblPicInfo2"), QStringLiteral("picImage"), {60, 600, 2400, 255},
               QStringLiteral("Click to choose a picture"));
    c << frame(QStringLiteral("grdWeight"), ControlKind::Grid, {0, 0, 8920, 4530}, kWeight)
      << frame(QStringLiteral("grdVisits"), ControlKind::Grid, {0, 0, 8840, 4450}, kVisits);
    // Defined further down, outside the unnamed namespace, so this call depends on an earlier
    // declaration from a header.
    addTenPictureSlots(c, kPictures);

    // The strip starts with Notes although the meal panel was added to the controls first.
    d.tabs = {{QStringLiteral(" Notes "), kNotes},
              {QStringLiteral(" Meal Planner "), kMeal},
              {QStringLiteral(" Weight Records "), kWeight},
              {QStringLiteral(" Doctors Visits"), kVisits},
              {QStringLiteral("Pictures"), kPictures}};

    d.layout.ownLayout = true;
    d.layout.navigator = QStringLiteral("dtaHealthData");
    d.layout.titleLabel = QStringLiteral("lblName");
    d.layout.pages = {kNotes, kMeal, kWeight, kVisits, kPictures};
    // The meal panel gets the full window size first, so layOutHealth already finds it when it
    // places the rest and has the last word on any rectangle.
    d.pageContent = [](const BookDef&, double w, double h, LayoutRects& r) {
        r.setWidth(kMeal, w);
        r.setHeight(kMeal, h);
        layOutHealth(w, h, r);
    };
    return d;
}

} // namespace

// Appends forty controls, four for each of ten slots, to the caller's list and leaves its existing
// entries alone. The slots start with identical rectangles and are told apart only by the index
// from 0 to 9 in their names.
void addTenPictureSlots(QList<ControlDef>& c, const QString& panel)
{
    for (int i = 0; i < 10; ++i) {
        ControlDef img = frame(indexed("imgOther", i), ControlKind::Picture, {30, 10, 1738, 1725}, panel);
        img.toolTip = QStringLiteral(" Click to Locate a Picture ");
        ControlDef path = frame(indexed("lblOtherPicture", i), ControlKind::Label, {30, 10, 1738, 225}, panel);
        path.hidden = true;
        // Begins 50 under the picture, at 10 + 1725 + 50 = 1785.
        ControlDef caption = frame(indexed("txtCaption", i), ControlKind::MultiLine, {30, 1785, 1738, 500}, panel);
        caption.toolTip = QStringLiteral(" Double click to edit the caption ");
        // In the edit colour while it has the focus and in the normal field colour after (the window's colour
        // only until then).
        caption.highlight = true;
        // Shares the picture's right edge, 1213 + 555 = 1768 = 30 + 1738. At a height of 240 it
        // ends at 1785, where the caption begins; the first slot's box is 15 lower in height.
        ControlDef number =
            frame(indexed("txtPicNum", i), ControlKind::Line, {1213, 1545, 555, i == 0 ? 225 : 240}, panel);
        // The four definitions are copied into the list only here, after their tips and flags are
        // set.
        c << img << path << caption << number;
    }
}

// Returns the same object on every call; the first call pays for building it, and the reference
// needs no release by the caller.
const BookDef& healthBook()
{
    static const BookDef kBook = makeHealth();
    return kBook;
}

} // namespace books
