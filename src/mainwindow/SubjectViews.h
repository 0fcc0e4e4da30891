#pragma once

#include "common/DataGridModel.h"
#include "data/Globals.h"
#include "mainwindow/GridLayouts.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <vector>

// The record books of the main window's subject grid: one row per view (contacts, books, the shopping list, ...)
// with its category name, file, query, look, permissions and columns. Everything the browser, the row looks and
// the list reports know of a view comes from here; no view has code of its own.
namespace mainwindow {

// The cell kinds of the subject grid.
enum class SubjectCell {
    Text,
    TextButton,    // text with a button at its right end (date picker, to-do task)
    Check,         // a yes/no field as a tick
    PictureMarker, // the narrow unbound column that shows "PICTURE" for a record with a picture file
    DropDown,      // offers the rows of the shared drop-down list (priorities, stores)
};

enum class SubjectAlign { Default, Centre, Left };

// How a column's value is shown: as stored, or formatted with one of the program's format texts.
enum class SubjectFormat { None, DateDisplay, DateTimeFormat, NumberFormat };

struct SubjectColumn
{
    QString item;    // the select-list item: a field, or the alias of a constant ("PBUT", "GROUPHEAD", "PHONES")
    QString heading; // the caption over the column
    bool shown = true;
    SubjectCell kind = SubjectCell::Text;
    SubjectAlign align = SubjectAlign::Default;
    SubjectFormat format = SubjectFormat::None;
    bool bound = true; // false for the query's constant columns, whose texts the row looks write
};

// What the toolbar's period buttons do after a record book was bound.
enum class PeriodButtons {
    Off,          // buttons 1 to 18 disabled
    OffWithPrint, // buttons 1 to 19 disabled
    Untouched,    // left as the common steps left them (the contact views)
};

struct SubjectView
{
    QString code;     // SectionCode: "P", "MV", ...
    QString category; // the name DisplayCategory takes: "Contacts", "HOW TO", ...
    int button = -1;  // the category button marked; -1 none
    data::DatabaseFile file = data::DatabaseFile::Main;
    QString table;        // where edits and deletions go
    data::SqlQuery query; // the BookQuery
    QString caption;
    QString style;              // the named row style of every row
    LayoutEntry rowHeightEntry; // whose stored row height the grid takes
    bool blueText = false;
    bool whiteRows = false; // both row colours white, else light yellow
    bool edit = false;
    bool add = false;
    bool remove = false;
    QString toolTip;
    QString printEntry;       // the print menu entry enabled with a printer; empty none
    bool printButton = false; // toolbar button 19 enabled with a printer
    PeriodButtons period = PeriodButtons::Off;
    std::vector<SubjectColumn> columns;
};

// The 23 views, in the order the grid's set-up tests their codes.
[[nodiscard]] const std::vector<SubjectView>& subjectViews();
// The view of a code (exact, case included); null for the diary, accounts and unknown codes.
[[nodiscard]] const SubjectView* subjectView(const QString& code);
// The captions over the grid's columns while it shows the view of `code`, column 0 first; empty for a code
// without a view. The to-do and shopping lists print them as their headings.
[[nodiscard]] QStringList subjectHeadings(const QString& code);
// The view a category name shows (exact: "RECIPES", "HOW TO"); null for others.
[[nodiscard]] const SubjectView* subjectViewOfCategory(const QString& category);

// The category name of a code, for showing the same category again ("" for IN, EX and unknown codes).
[[nodiscard]] QString categoryOfCode(const QString& code);

// The grid caption of a view; the messages view names the user ("MESSAGES for Ann", "MESSAGES" without a user).
[[nodiscard]] QString subjectCaption(const SubjectView& view, const QString& userName);

// The narrowed messages lists of the Messages menu; all select the six columns of the messages view.
enum class MessageList { Sent, Received, Both };
[[nodiscard]] data::SqlQuery messagesQuery(MessageList list, const QString& userName);

// The format texts the columns are shown with.
struct SubjectFormats
{
    QString dateDisplay;
    QString dateTimeFormat;
    QString numberFormat = QStringLiteral("######0.00");
    QLocale locale;
};

// The grid columns of a view: headings, fields, visibility, kinds, alignment and formats; the edit permission
// makes every column of a read-only view read-only.
[[nodiscard]] QList<common::GridColumn> subjectGridColumns(const SubjectView& view, const SubjectFormats& formats);

// The 25 named styles of the subject grid; `backgrounds` are the user's colours of the book styles by style
// name ("BOOKS", "TODO", ...), the others keep their own.
[[nodiscard]] QHash<QString, common::StyleSet> subjectStyleSets(const QFont& gridFont,
                                                                const QHash<QString, QColor>& backgrounds);
// The names of the 25 styles, in their design order.
[[nodiscard]] const QStringList& subjectStyleNames();

// The first columns of the to-do view's priority list.
[[nodiscard]] const QStringList& priorityList();

// Column numbers the row looks, the shopping list and the grid events address.
namespace SubjectColumns {
inline constexpr int ID = 0;
namespace ToDo {
inline constexpr int Task = 1, Priority = 2, Actioned = 3;
}
namespace Shopping {
inline constexpr int Item = 1, Store = 2, Number = 3, LastCost = 4, Amount = 5, Total = 6, Pick = 7;
}
namespace Backup {
inline constexpr int FileName = 1, FileDate = 2, LastBackup = 3, Days = 4, AfterDays = 5;
}
namespace Contacts {
inline constexpr int Name = 1, HomePhone = 2, Marker = 8, FileName = 9, NewImport = 10, Contact = 11;
}
namespace Messages {
inline constexpr int Read = 5;
}
// Recipes, garden and business numbers: the heading column and the hidden category behind it.
namespace Group {
inline constexpr int Heading = 1, Category = 2;
}
} // namespace SubjectColumns

} // namespace mainwindow
