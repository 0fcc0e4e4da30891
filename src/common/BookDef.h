#pragma once

#include "data/SchemaTables.h"
#include "platform/Prompter.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// A record book as data: its file and table, its controls with their design places, tabs, tree groupings, lists,
// rules and record page. The record-book window, the tree, the lists and the page are all built from one BookDef;
// a new book adds a table like the ones in the Def*.cpp files and names the few rules it needs.
//
//   const books::BookDef* def = books::findBookDef("K"); // books/AllBooks.h
//   RecordBookForm form(*def);
//
// Geometry is in twips in the control's container: the window, or the panel named by `panel`.
namespace books {

enum class ControlKind : std::uint8_t {
    Line,      // one-line text box
    MultiLine, // wrapping text box
    Combo,     // drop-down list that also takes a typed value
    Check,     // check box of a Yes/No field (the engine keeps no Null there)
    RichText,  // rich-text box with the format menu on the right button
    Label,     // caption; bound labels show the field (the ID, the picture path)
    Date,      // date text box
    // The window's frame, placed from the same table:
    Button,
    Panel, // a tab page (or the picture area)
    Tree,
    TabStrip,
    Navigator, // the record navigator bar
    Picture,   // the record's picture, clicked to choose one
    Grid,      // a detail grid of rows tied to the record by its ID
    Holder,    // an empty place the book's own window fills with a control of its own
};

// What a box does with typed keys.
enum KeyFilter : std::uint8_t {
    NoKeyFilter = 0,
    ApostropheToGrave = 1, // ' becomes ` so values stay safe between quotes
    DropEnter = 2,         // the box never holds a line break
};

struct ControlDef
{
    QString name; // the control's name, also its object name
    ControlKind kind = ControlKind::Label;
    QString field; // bound field; empty for none
    QString panel; // the panel holding it; empty for the window
    QRect design;  // twips in its container
    QString caption{};
    QString toolTip{};
    std::uint8_t keys = NoKeyFilter;
    bool highlight = false; // edit colour while it has the focus
    bool hidden = false;    // kept for its binding only
    // The characters a box takes where the field is shorter than the box would allow; 0: the field's size.
    int maxLength = 0;
};

// One tab and the panel it shows.
struct TabDef
{
    QString caption;
    QString panel;
    QString toolTip{};
};

// A grouping button of the tree.
struct GroupingDef
{
    QString button; // cmdAll, cmdAuthor ...
    QString caption;
    QString toolTip;
    int grouping = 1; // 1 by initial, 2 by category, 3 by `field`
    QString field;    // display field (1, 2) or grouping field (3)
};

// A drop-down list filled from the distinct values of a field.
struct ListDef
{
    QString control;
    QString field;
    bool skipEmpty = false;   // leaves out empty values
    QStringList fixedFirst{}; // offered before the stored values, even when stored too
    bool ordered = false;     // the stored values in the field's order
};

// Controls shown only while a check box is ticked.
struct VisibilityRule
{
    QString checkBox;
    QStringList controls;
    bool atLoadOnly = false; // kept for a book whose rule followed the row only at load
};

// Rows of a detail table tied to the shown record by its ID, edited in a grid on a panel.
struct DetailGridDef
{
    QString control; // the grid
    QString table;
    QString linkField; // holds the record's ID; a hidden column
    QString textField; // the one shown column
    QString heading;
};

enum class PageBlockKind : std::uint8_t {
    Picture,     // the picture line, when the record has a picture of its own
    Lines,       // fixed lines
    Value,       // the control's text as one line
    Field,       // lines, the value line, after-lines: only when the trimmed value is not empty
    List,        // lines, then one " - " line per line of the value
    Text,        // lines, then one line per line of the value's plain text
    Detail,      // lines, then one " - " line per row of the detail query of the shown record, its columns
                 // joined by blanks
    Choice,      // trimmed value not empty: lines, the value line, after-lines; else the `otherwise` lines
    PictureSets, // lines, then each picture of the record's picture sets with its caption's lines
};

struct PageBlock
{
    PageBlockKind kind = PageBlockKind::Lines;
    QStringList lines{};
    QString control{};   // the value's control
    QStringList after{}; // Field: lines after the value line
    QString detailSql{}; // Detail: one text column, the record's ID as its one parameter
    // Value: texts around the value on its line.
    QString valuePrefix{};
    QString valueSuffix{};
    QStringList otherwise{};     // Choice: the lines for a blank value
    bool onlyWhenFilled = false; // Text: nothing at all for a blank value
    // Value: a second control whose text follows the first's after a blank.
    QString secondControl{};
};

// The numbers of the window layout's common scheme.
struct LayoutConstants
{
    double treeShare = 0.435;
    int pageLeftGap = 0;         // added to the tree's right edge for the page column
    QStringList groupButtons;    // left to right
    int buttonOffset = 400;      // above half height
    int rowGap = 10;             // below the command row
    bool idFromTreeEdge = false; // lblID 100 right of the tree, else 300 into the page column
    int tabStripTop = 320;
    int titleMargin = 350;
    QString titleLabel;              // the label left of txtTitle
    QString navigator;               // the record navigator bar
    bool navigatorUnderTree = false; // the navigator placed after the tree, 10 below it
    QStringList pages;               // the tab panels
    bool ownLayout = false;          // the book's own step places everything
    int pictureMargin = 30;          // the picture's area is the tree's width less this
    // The smallest window also keeps every shown control whole: inside its page, or inside the window.
    bool wholeControls = false;
};

struct BookDef;
class LayoutRects;
// A book's own step of the layout: the boxes on its pages.
using PageContentStep = std::function<void(const BookDef& def, double width, double height, LayoutRects& rects)>;

struct BookDef
{
    QString code; // the section code, also the EditMode of the book
    QString formName;
    QString caption;
    data::DatabaseFile file = data::DatabaseFile::Main;
    QString table;
    QString recordSource;          // the navigator's SQL, all rows of `table` in order
    QString colourKey;             // settings key of the window's background colour
    std::int32_t designColour = 0; // colour number when the key's value is no colour
    QString headerPictureKey;      // empty: no header picture
    QString headerPicture;
    QStringList headerPicturePanels; // the tab panels it stands behind; empty: every one
    QString pictureKind;             // the picker's file kind
    QString pageFile;                // record page in the app home
    QString hintText;                // COMMENTS of a new row
    bool stampUserName = false;      // a new row gets UsersName
    // Fields a new row sets to empty text, and the box that then gets the focus; empty: TITLE (COMMENTS takes
    // the hint text) and the title box.
    QStringList newRowBlankFields;
    QString newRowFocus;
    // New and Delete refill the tree in the first grouping; a book whose tree follows only its buttons says no.
    bool rebuildTreeOnEdit = true;
    // The button Enter presses in the delete question. The collections and household books name a third button the
    // Yes/No box lacks, so Yes is the default there; the books whose records carry detail rows default to No.
    dialogs::DefaultButton deleteDefault = dialogs::DefaultButton::Third;
    QSize designClient; // twips

    QList<ControlDef> controls;
    QList<TabDef> tabs;
    QList<GroupingDef> groupings;
    int loadGrouping = 2; // the tree's grouping after load
    // The grouping button coloured at load and its colour number; empty: none is marked until one is clicked.
    QString loadMarkedButton;
    std::int32_t loadMarkColour = 0xFFFF00;
    // Releasing the mouse over the navigator bar gives the tree the keyboard focus.
    bool navigatorFocusesTree = false;
    QList<ListDef> lists;
    QList<VisibilityRule> visibility;
    QList<DetailGridDef> detailGrids;
    QList<PageBlock> page;
    LayoutConstants layout;
    PageContentStep pageContent;
    // The grouping the tree is rebuilt with after a new record is saved and after a delete.
    int rebuildGrouping = 1;

    [[nodiscard]] const ControlDef* control(const QString& name) const;
    [[nodiscard]] const ControlDef* controlOfField(const QString& field) const;
    [[nodiscard]] const data::TableSpec* tableSpec() const;
    // The size of a Text field; 0 for other kinds or a field the table lacks.
    [[nodiscard]] int fieldSize(const QString& field) const;
    // The characters a box takes: its own limit, else its Text field's size; 0 for no limit.
    [[nodiscard]] int maxLengthOf(const ControlDef& control) const;
};

// Fixed parts of the record pages that every book shares.
[[nodiscard]] PageBlock pageHeading(const QString& word);
[[nodiscard]] QList<PageBlock> pageTitle(const QString& titleControl);
[[nodiscard]] PageBlock pageField(const QString& label, const QString& control);

} // namespace books
