/*
 * Defines three plain books: notes and journal from makeNotes(), whose flag picks the variant, and
 * the how-to book from makeHowTo(). Each definition lists its controls with design rectangles and
 * names a layout function that works the places out again from the width and height it is given.
 * The design numbers and the layout functions agree at the design size, so a change to a gap or
 * margin belongs in both. The command row is declared by commandRow() and placed by the layout
 * functions, which must name the same buttons in the same order.
 */
#include "books/DefNotes.h"

#include "books/DefParts.h"
#include "common/BookLayout.h"

namespace books {

namespace {

using namespace parts;

// Leaves field and panel empty, so the button shows no column and sits directly on the window.
ControlDef button(const QString& name, QRect design, const QString& caption, const QString& tip = {})
{
    ControlDef c{name, ControlKind::Button, {}, {}, design};
    c.caption = caption;
    c.toolTip = tip;
    return c;
}

ControlDef navigator(const QString& name, QRect design, const QString& caption)
{
    ControlDef c{name, ControlKind::Navigator, {}, {}, design};
    c.caption = caption;
    return c;
}

// Works from the right and bottom edges inwards: buttons first, then the text boxes in the room
// that is left. At the design size of 8280 by 4635, cmdNew lands at 8280 - 700 - 10 = 7570 and
// 4635 - 750 - 10 = 3875, the same point makeNotes() passes to commandRow().
void layOutNotes(const BookDef&, double w, double h, LayoutRects& r)
{
    const QString colour = QStringLiteral("cmdColor");
    r.setLeft(colour, w - r.get(colour).width);
    const QStringList row{QStringLiteral("cmdNew"), QStringLiteral("cmdDelete"), QStringLiteral("cmdUpdate"),
                          QStringLiteral("cmdView"), QStringLiteral("cmdInfo")};
    const QString notes = QStringLiteral("txtNotes");
    const QString display = QStringLiteral("txtDisplayNotes");
    const QString nav = QStringLiteral("dtaNotesData");
    r.setLeft(row[0], w - r.get(row[0]).width - 10);
    // Each button is placed from the one before it, so the loop must run upwards after cmdNew has
    // its place: 7570 - 700 - 10 = 6860 for cmdDelete. It subtracts the neighbour's width, which
    // is right only while all buttons are equally wide.
    for (qsizetype i = 1; i < row.size(); ++i)
        r.setLeft(row[i], double(r.get(row[i - 1]).left) - r.get(row[i - 1]).width - 10);
    r.setWidth(notes, w - r.get(notes).left - 50);
    r.setTop(nav, h - r.get(nav).height - 100);
    r.setTop(row[0], h - r.get(row[0]).height - 10);
    for (qsizetype i = 1; i < row.size(); ++i)
        r.setTop(row[i], r.get(row[0]).top);
    // Needs the new top of the button row, so it comes after the tops are set. At the design size
    // this is 3875 - 100 - 630 = 3145.
    r.setHeight(notes, double(r.get(row[0]).top) - 100 - r.get(notes).top);
    // The plain box takes over the size just worked out for the rich one. Left and top are not
    // copied, because makeNotes() declares both boxes at 20, 630.
    r.setHeight(display, r.get(notes).height);
    r.setWidth(display, r.get(notes).width);
}

// Same method as layOutNotes(), with wider margins and the extra Print button. The solution box
// takes up the whole change in window height, as the how-to box keeps its declared height.
void layOutHowTo(const BookDef&, double w, double h, LayoutRects& r)
{
    const QString colour = QStringLiteral("cmdColor");
    // The button is declared 60 down but moves to the very top here.
    r.setTop(colour, 0);
    r.setLeft(colour, w - r.get(colour).width);
    const QStringList row{QStringLiteral("cmdNew"),   QStringLiteral("cmdDelete"), QStringLiteral("cmdUpdate"),
                          QStringLiteral("cmdPrint"), QStringLiteral("cmdView"),   QStringLiteral("cmdInfo")};
    r.setLeft(row[0], w - r.get(row[0]).width - 150);
    // From cmdView on, each button subtracts its own width; all are equally wide, so the places agree.
    r.setLeft(row[1], double(r.get(row[0]).left) - r.get(row[0]).width - 20);
    r.setLeft(row[2], double(r.get(row[1]).left) - r.get(row[1]).width - 20);
    r.setLeft(row[3], double(r.get(row[2]).left) - r.get(row[2]).width - 20);
    r.setLeft(row[4], double(r.get(row[3]).left) - r.get(row[4]).width - 20);
    r.setLeft(row[5], double(r.get(row[4]).left) - r.get(row[5]).width - 20);
    const QString subject = QStringLiteral("cboSubject");
    const QString howTo = QStringLiteral("txtHowTo");
    const QString solution = QStringLiteral("txtSolution");
    // The 350 leaves room for the colour button. At a width of 7530 the combo ends at 840 + 6340 =
    // 7180 and the button starts at 7215.
    r.setWidth(subject, w - r.get(subject).left - 350);
    r.setWidth(howTo, w - r.get(howTo).left - 150);
    r.setWidth(solution, w - r.get(solution).left - 150);
    const QString nav = QStringLiteral("dtaNotesData");
    r.setTop(nav, h - r.get(nav).height - 100);
    r.setTop(row[0], h - r.get(row[0]).height - 100);
    for (qsizetype i = 1; i < row.size(); ++i)
        r.setTop(row[i], r.get(row[0]).top);
    // Runs last because it depends on the row's top: 3770 - 100 - 1410 = 2260 at the design size.
    r.setHeight(solution, double(r.get(row[0]).top) - 100 - r.get(solution).top);
}

// Names, captions and tips are parallel lists joined by index, so each button must add exactly one
// entry to all three.
QList<ControlDef> commandRow(QPoint firstNew, int gap, bool howTo)
{
    // Design places right to left from cmdNew; the layout sets them again at every size.
    QStringList names{QStringLiteral("cmdNew"), QStringLiteral("cmdDelete"), QStringLiteral("cmdUpdate")};
    QStringList captions{QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Save")};
    // The plain row has no tip for Save, but the empty string must stay: without it the tips of
    // View and Info would each move one button too far.
    QStringList tips{howTo ? QStringLiteral(" Add New Record") : QStringLiteral("New Record"),
                     howTo ? QStringLiteral(" Delete the current Record") : QStringLiteral("Delete Record"),
                     howTo ? QStringLiteral(" Save the Current Record ") : QString()};
    // Print goes in between Save and View, the same slot it has in the row of layOutHowTo().
    if (howTo) {
        names << QStringLiteral("cmdPrint");
        captions << QStringLiteral("Print");
        tips << QStringLiteral(" Print current record ");
    }
    names << QStringLiteral("cmdView") << QStringLiteral("cmdInfo");
    captions << QStringLiteral("View") << QStringLiteral("Info");
    tips << (howTo ? QStringLiteral("  View Record on Web Browser ") : QStringLiteral(" Print the Entry "))
         << QStringLiteral(" Displays or Closes Information ");
    QList<ControlDef> out;
    // Each step goes left by one button and one gap. With a start of 6680 and a gap of 20, Info at
    // index 5 lands at 6680 - 5 * 720 = 3080.
    for (qsizetype i = 0; i < names.size(); ++i)
        out << button(names[i], {firstNew.x() - int(i) * (700 + gap), firstNew.y(), 700, 750}, captions[i], tips[i]);
    return out;
}

// Both variants declare the same controls, and the flag decides which are bound and which are
// hidden. The two text boxes share one rectangle, so exactly one of them may be visible.
BookDef makeNotes(bool journal)
{
    BookDef d;
    d.code = journal ? QStringLiteral("J") : QStringLiteral("N");
    d.formName = QStringLiteral("frmNotes");
    d.caption = journal ? QStringLiteral("JOURNAL - ") : QStringLiteral("NOTES");
    d.file = journal ? data::DatabaseFile::Journal : data::DatabaseFile::Notes;
    d.table = journal ? QStringLiteral("JOURNAL") : QStringLiteral("NOTES");
    // Takes the table name from d.table, which must be set before this line.
    d.recordSource = QStringLiteral("SELECT * FROM [%1] ORDER BY [DATE]").arg(d.table);
    d.colourKey = QStringLiteral("NotesBackColour");
    d.designColour = 0xC0E0FF;
    d.stampUserName = true;
    d.newRowBlankFields = {QStringLiteral("NOTES")};
    // Plain notes are typed into the display box; the rich box is the journal's.
    d.newRowFocus = journal ? QStringLiteral("txtNotes") : QStringLiteral("txtDisplayNotes");
    d.designClient = {8280, 4635};

    ControlDef date = box(ControlKind::Date, QStringLiteral("txtDate"), {}, {}, {480, 60, 2145, 285},
                          QStringLiteral(" Enter or Select a Date "));
    // The journal's combo is hidden and bound to no field, so the journal makes no use of a NAME
    // column here.
    ControlDef name = box(ControlKind::Combo, QStringLiteral("cboName"), journal ? QString() : QStringLiteral("NAME"),
                          {}, {4110, 0, 2985, 345});
    name.hidden = journal;
    // In the journal this box edits NOTES, and the hidden plain box is bound to NOTESDISPLAY. In
    // the notes book the plain box edits NOTES itself, and this one has no field.
    ControlDef rich =
        box(ControlKind::RichText, QStringLiteral("txtNotes"), journal ? QStringLiteral("NOTES") : QString(), {},
            {20, 630, 8210, 3145}, QStringLiteral(" Right Click the Mouse to Format  the Text "),
            journal ? ApostropheToGrave : NoKeyFilter);
    rich.hidden = !journal;
    rich.caption = QStringLiteral("Entry");
    ControlDef display =
        box(ControlKind::MultiLine, QStringLiteral("txtDisplayNotes"),
            journal ? QStringLiteral("NOTESDISPLAY") : QStringLiteral("NOTES"), {}, {20, 630, 8210, 3145});
    // Undoes the highlight that box() switches on for a multi-line control.
    display.highlight = false;
    display.hidden = journal;
    display.caption = QStringLiteral("Entry");
    ControlDef nameLabel = label(QStringLiteral("Label1(0)"), {}, {3540, 30, 495, 225}, QStringLiteral("Name"));
    nameLabel.hidden = journal;
    d.controls = {
        date,
        button(QStringLiteral("cmdCalendar"), {2675, 60, 330, 270}, QStringLiteral("..."),
               QStringLiteral(" Display Calendar ")),
        name,
        nameLabel,
        label(QStringLiteral("Label1(6)"), {}, {30, 40, 390, 225}, QStringLiteral("Date")),
        label(QStringLiteral("Label1(1)"), {}, {60, 390, 495, 225}, QStringLiteral("Notes")),
        display,
        rich,
        hiddenLabel(QStringLiteral("lblIDNum"), QStringLiteral("ID"), {}, {300, 3660, 795, 195}),
        button(QStringLiteral("cmdColor"), {7965, 0, 315, 285}, {}, QStringLiteral(" Change Page Colour ")),
    };
    // Start point and gap are the results of layOutNotes() at the design size; false leaves Print
    // out.
    d.controls << commandRow({7570, 3875}, 10, false);
    d.controls << navigator(QStringLiteral("dtaNotesData"), {120, 4265, 3255, 270},
                            QStringLiteral("<Previous ----------------- Next>"));
    d.layout.navigator = QStringLiteral("dtaNotesData");
    // The journal gets no list, since its name combo is hidden.
    if (!journal)
        d.lists = {{QStringLiteral("cboName"), QStringLiteral("NAME"), true, {QString()}}};
    d.pageContent = layOutNotes;
    return d;
}

// One fixed variant, so nothing here depends on a flag. Its two free-text boxes are plain
// multi-line ones.
BookDef makeHowTo()
{
    BookDef d;
    d.code = QStringLiteral("Y");
    d.formName = QStringLiteral("frmHowTo");
    d.caption = QStringLiteral("HOW TO");
    d.file = data::DatabaseFile::HowTo;
    d.table = QStringLiteral("HOWTO");
    d.recordSource = QStringLiteral("SELECT * FROM [HOWTO] ORDER BY [SUBJECT],[HOWTO]");
    d.colourKey = QStringLiteral("HowToBackColour");
    d.designColour = 0xE0FFE0;
    d.stampUserName = true;
    d.newRowBlankFields = {QStringLiteral("SUBJECT"), QStringLiteral("HOWTO"), QStringLiteral("SOLUTION")};
    // Typing starts in the how-to box, although the subject combo stands above it.
    d.newRowFocus = QStringLiteral("txtHowTo");
    d.designClient = {7530, 4620};
    d.controls = {
        box(ControlKind::Combo, QStringLiteral("cboSubject"), QStringLiteral("SUBJECT"), {}, {840, 60, 6340, 345},
            QStringLiteral(" How To Subject ")),
        box(ControlKind::MultiLine, QStringLiteral("txtHowTo"), QStringLiteral("HOWTO"), {}, {840, 420, 6540, 945},
            QStringLiteral(" How To ")),
        box(ControlKind::MultiLine, QStringLiteral("txtSolution"), QStringLiteral("SOLUTION"), {},
            {840, 1410, 6540, 2260}, QStringLiteral(" Solution to the Problem ")),
        label(QStringLiteral("Label1(0)"), {}, {120, 60, 645, 225}, QStringLiteral("Subject")),
        label(QStringLiteral("Label1(2)"), {}, {60, 450, 630, 225}, QStringLiteral("How To")),
        label(QStringLiteral("Label1(1)"), {}, {90, 1470, 690, 225}, QStringLiteral("Solution")),
        hiddenLabel(QStringLiteral("lblIDNum"), QStringLiteral("ID"), {}, {270, 3630, 795, 195}),
        button(QStringLiteral("cmdColor"), {7215, 60, 315, 285}, {}, QStringLiteral(" Change Page Colour ")),
    };
    d.controls << commandRow({6680, 3770}, 20, true);
    // The bar has the same name as in the notes window. layOutHowTo() and layout.navigator look it
    // up by that name, so all three must change together.
    d.controls << navigator(QStringLiteral("dtaNotesData"), {60, 4250, 3015, 270},
                            QStringLiteral("<Previous ------------ Next>"));
    d.layout.navigator = QStringLiteral("dtaNotesData");
    // Subjects as the table holds them, an empty one too, in the order the query gives them.
    d.lists = {{QStringLiteral("cboSubject"), QStringLiteral("SUBJECT"), false, {}}};
    d.pageContent = layOutHowTo;
    return d;
}

} // namespace

// Notes and journal are two separate objects, each built on its first call. They share the form
// name frmNotes, so code, file or table must be used to tell them apart.
const BookDef& notesBook()
{
    static const BookDef def = makeNotes(false);
    return def;
}

const BookDef& journalBook()
{
    static const BookDef def = makeNotes(true);
    return def;
}

const BookDef& howToBook()
{
    static const BookDef def = makeHowTo();
    return def;
}

} // namespace books
