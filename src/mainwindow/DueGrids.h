#pragma once

#include "common/DataGrid.h"
#include "data/Globals.h"
#include "mainwindow/DueGridColumns.h"

#include <QElapsedTimer>
#include <QObject>
#include <array>
#include <functional>
#include <optional>

// The main window's three due grids, APPOINTMENTSGRID, BILLSGRID and EVENTSGRID, with the handlers that belong
// to the grids themselves: day texts and marks, typed dates and defaults, the events grid's card boxes and key
// rules, tool tips and the heading zone. What reaches beyond a grid (sorting, editors, the clock, the pop-up
// feed) is announced by signals for the window to run.
class DueGrids : public QObject
{
    Q_OBJECT

public:
    using DueGrid = mainwindow::DueGrid;

    // `today` gives the date the marks and defaults are made for.
    DueGrids(QWidget* parent, data::AppGlobals& globals, std::function<QDate()> today);

    [[nodiscard]] common::DataGrid& grid(DueGrid which) { return *m_grids[static_cast<std::size_t>(which)]; }
    [[nodiscard]] common::DataGrid* APPOINTMENTSGRID() const { return m_grids[0]; }
    [[nodiscard]] common::DataGrid* BILLSGRID() const { return m_grids[1]; }
    [[nodiscard]] common::DataGrid* EVENTSGRID() const { return m_grids[2]; }
    // Writes a cell being typed in, in whichever grid, before a command reloads or rearranges the grids. False when
    // the cell refuses its text: it stays in the cell, said, and the command waits.
    [[nodiscard]] bool commitPendingEdits() const;
    // The file's stamp the three lists were last read at, when all three were read at it and are as read.
    [[nodiscard]] std::optional<dao::ChangeStamp> readStamp() const;

    // The column set-up of every grid: columns, style sets in the grid font, row height (twips).
    void setUpColumns(const QFont& gridFont, int rowHeightTwips = 270);
    // Keeps each grid's own colour (style set APPOINTMENTS, BILLS or EVENTS) as it was.
    void setGridFont(const QFont& gridFont);
    // The background of the grid's own style set, which is also its caption's and headings'.
    [[nodiscard]] std::optional<QColor> gridColour(DueGrid which) const;
    void setGridColour(DueGrid which, const QColor& colour);
    void setRecordSelectors(bool shown);

    // Reads the grid's rows from its query on ZELTO.MDB.
    dao::Status load(DueGrid which, const data::SqlQuery& query);
    // Reads all three grids, appointments, bills and events in this order, from one opening of ZELTO.MDB. A file
    // that cannot be opened leaves every grid empty with that error.
    std::array<dao::Status, 3> loadAll(const std::array<data::SqlQuery, 3>& queries);
    // Reads the lists of this month, the next and the last as loadAll would, without showing them, so that a later
    // load of one of them, or of a week or day in them, finds the file's pages in the kept connection's cache.
    // Failures are left for that load to report.
    void readAheadMonths(QDate today);
    // Draws every row's marks again (a new reminder, a new day).
    void restyle();

    // The subject drop-down of the events grid (`SUBJECTLIST`).
    void setSubjectList(const QStringList& subjects);

    // Puts a date chosen in the date picker into the DATE cell of the grid's current row (the add row included).
    void applyPickedDate(DueGrid which, QDate date);

    // The vertical position of the last pointer move over any due grid, twips; decides the meaning of a double
    // click.
    [[nodiscard]] int LastGridPointerY() const { return m_lastPointerY; }

Q_SIGNALS:
    void headingClicked(mainwindow::DueGrid grid, int column);
    // A double click in a grid's heading zone: the record-book browser shows this category button.
    void categoryButtonPressed(int index);
    // A double click on a row: the diary editor on the row's ID (0 for none).
    void editRequested(mainwindow::DueGrid grid, qint64 id);
    void datePickerRequested(mainwindow::DueGrid grid, const QString& cellText);
    // The pointer rests on a row: the record-book browser's tool tip and details (x, y in twips).
    void rowPointed(mainwindow::DueGrid grid, int xTwips, int yTwips);
    void appointmentWritten();
    void appointmentDeleted();
    // A cell editor of the appointments grid opened (true) or closed (false).
    void appointmentEditing(bool editing);
    void eventsFocusLeft();

private:
    void wire(DueGrid which);
    void beforeWrite(DueGrid which, int row, int column, QVariantMap& values);
    void pointerMoved(DueGrid which, int x, int y, bool headingZone);
    void doubleClicked(DueGrid which, int row, int column);
    void eventCellReleased(int row, int column);
    void eventClicked(int row);
    void appointmentRightPressed(int pointedRow, int pointedColumn);
    void writeFailed(DueGrid which, const dao::Error& error);
    void pictureClicked(int row);
    [[nodiscard]] mainwindow::RowMarkContext markContext() const;
    // The day the rows are marked for.
    [[nodiscard]] QDate markDay() const;

    data::AppGlobals& m_globals;
    std::function<QDate()> m_today;
    static constexpr qint64 kMarkDayKeptMs = 1000;
    mutable QDate m_markDay;
    mutable QElapsedTimer m_markDayAsked;
    std::array<common::DataGrid*, 3> m_grids{};
    int m_lastPointerY = 0;
};
