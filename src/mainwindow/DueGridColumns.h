#pragma once

#include "common/DataGridModel.h"
#include "data/Globals.h"
#include "mainwindow/GridLayouts.h"
#include "mainwindow/SubjectRowLooks.h"

#include <QDate>
#include <QFont>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

// What the three due grids show: their columns, captions, style sets and the marks of each row (today's rows,
// the reminded appointment, birthday cards, event pictures). No widgets here; DueGrids puts it on screen.
namespace mainwindow {

// Column numbers every handler addresses.
namespace AppointmentsColumn {
inline constexpr int ID = 0, Date = 1, Day = 2, Time = 3, Appointment = 4, Met = 5;
}
namespace BillsColumn {
inline constexpr int ID = 0, Date = 1, Day = 2, Bill = 3, Amount = 4, Paid = 5;
}
namespace EventsColumn {
inline constexpr int ID = 0, Date = 1, Day = 2, Subject = 3, Details = 4, FileName = 5, Buy = 6, Sent = 7, Picture = 8,
                     Card = 9;
}

[[nodiscard]] QString dueGridCaption(DueGrid grid);
// The table a grid writes to: APPOINTMENTS, BILLS, EVENTS.
[[nodiscard]] QString dueGridTable(DueGrid grid);
// "A", "B", "E": the grid's SectionCode and DateRequestCode.
[[nodiscard]] QString dueGridLetter(DueGrid grid);
// The grid's category button: 0 appointments, 1 bills, 2 events; 3 is " All ".
[[nodiscard]] int dueGridCategoryButton(DueGrid grid);

// The date texts of the grids: shown in DateDisplay, typed text read in the same order.
struct DueGridFormats
{
    QString dateDisplay;
    QLocale locale;
};

// The columns of a grid with their headings, fields, kinds, widths (the designed ones), formats and limits.
[[nodiscard]] QList<common::GridColumn> dueGridColumns(DueGrid grid, const DueGridFormats& formats);

// The style sets of a grid by name; fonts are the grid's font, bold where the set is bold.
[[nodiscard]] QHash<QString, common::StyleSet> dueGridStyleSets(DueGrid grid, const QFont& gridFont);
// The look of the grid's caption and headings.
[[nodiscard]] common::StyleSet dueGridHeadingStyle(DueGrid grid, const QFont& gridFont);

// What the row marks depend on besides the row: today, and the values of the program.
struct RowMarkContext
{
    QDate today;
    QString shortDateFormat;
    double reminderAppointmentId = 0;
    QString periodEnd;
    QLocale locale;
    // The days the lists were read for; invalid for all records.
    QDate shownStart;
    QDate shownEnd;
};

// The day text and the marks of one row, by grid.
void markAppointmentRow(const common::RecordsetModel& model, int row, const RowMarkContext& context,
                        common::RowLook& look);
void markBillRow(const common::RecordsetModel& model, int row, const RowMarkContext& context, common::RowLook& look);
void markEventRow(const common::RecordsetModel& model, int row, const RowMarkContext& context, common::RowLook& look);

// The weekday shown for a yearly event (ANNIVERSARY, BIRTHDAY, HOLIDAY) dated `date`: of the day it recurs on within
// the days the lists show, so a week across a year end gives each its own year; failing that, in the current year
// when its month is this month, else in PeriodEnd's year, else of its own date. A 29 February falls on 1 March in a
// common year, as the period lists place it.
[[nodiscard]] QString yearlyDayText(QDate date, const RowMarkContext& context);

// The heading sort state shared by all grids of the main window: each heading click sorts the other way.
struct HeadingSort
{
    QString SortClause;
    bool SortDescending = false;
};
// The clause for a click on a heading bound to `field` ("[APPTIME]", then "[APPTIME] desc"), flipping the
// direction; no value and nothing flipped for an unbound heading.
[[nodiscard]] std::optional<QString> headingSortClause(HeadingSort& sort, const QString& field);

// Backspace and Delete in the events grid's EVENT cell while text is selected: Backspace keeps the text before
// the selection less its last character (nothing when the selection starts the text); Delete empties the cell
// unless the selection starts the text. The new text when the key is taken, no value when it passes on.
[[nodiscard]] std::optional<QString> eventSubjectKey(int key, const QString& text, int selectionStart,
                                                     bool hasSelection);

// The tool tip of an event's row on a click: the star sign and the age for a birthday, else the age; empty
// when the date is not a date.
[[nodiscard]] QString eventClickToolTip(const QVariant& date, const QString& subject, QDate today);

} // namespace mainwindow
