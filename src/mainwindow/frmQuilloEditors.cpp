// The openers of the diary editor: from a due grid's row, or a new row when the grid has none.
#include "common/RecordForms.h"
#include "diary/DiaryOpeners.h"
#include "diary/frmCalendar.h"
#include "diary/frmRecord.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/frmQuillo.h"
#include "platform/Prompter.h"

#include <QPushButton>

using mainwindow::DueGrid;

namespace {

// Gives a null pixmap for a missing button or one without an icon, so the caller needs no test of
// its own.
QPixmap buttonPicture(const QPushButton* button)
{
    if (button == nullptr || button->icon().isNull())
        return {};
    // expandedTo takes the larger value in each direction: an icon size of 16 by 16 asks for 48 by
    // 48, and 64 by 32 asks for 64 by 48.
    return button->icon().pixmap(button->iconSize().expandedTo(QSize(48, 48)));
}

} // namespace

// Fills the one host the diary windows share. Both ways into the diary call it before opening
// anything. The functions capture this window, so they must not be called after it is gone.
void frmQuillo::prepareDiaryHost()
{
    diary::DiaryHost& host = diary::diaryHost();
    host.mainWindow = this;
    host.now = [this] { return now(); };
    host.programFolder = m_services.programFolder;
    host.recordFormContext = [this] { return recordFormContext(); };
}

void frmQuillo::ShowCalendarWindow()
{
    // Every opener (the category, the menu and F8, start-up) comes here, so the window is always laid over the
    // main window the same way.
    prepareDiaryHost();
    if (const common::RecordFormOpener* open =
            common::RecordForms::instance().registered(QString::fromLatin1(diary::kCalendarFormCode)))
        (void)(*open)(recordFormContext(), 0);
}

// An id of 0 asks for a new row. The editor runs first, then the grid is loaded again with the
// same query, and the appointments are checked on the new data.
void frmQuillo::openDiaryEditor(DueGrid grid, qint64 id)
{
    prepareDiaryHost();
    diary::DiaryHost& host = diary::diaryHost();
    host.createAppointsFile = [this] { CreateAppointsFile(); };
    for (int i = 0; i < 3; ++i)
        host.sectionPictures.at(static_cast<std::size_t>(i)) = buttonPicture(cmdCat(i));

    const QString letter = mainwindow::dueGridLetter(grid);
    // A grid that is neither Appointments nor Bills takes the events query.
    const data::SqlQuery& query = grid == DueGrid::Appointments ? m_globals.AppointmentsQuery
                                  : grid == DueGrid::Bills      ? m_globals.BillsQuery
                                                                : m_globals.EventsQuery;
    // runEditor gives back an id, not a row number, because the reload below may put the record in
    // another row.
    const qint64 shown = diary::runEditor(letter, query, id);

    const dao::Status reloaded = m_grids->load(grid, query);
    if (!reloaded.ok())
        dialogs::message(reloaded.error().description, dialogs::Icon::Exclamation);
    if (grid == DueGrid::Events) {
        common::DataGrid& events = m_grids->grid(DueGrid::Events);
        // rowOfId is negative when the record is not in the list, for example outside the chosen
        // period; the current cell is then left alone.
        if (const int row = events.model().rowOfId(shown); row >= 0)
            events.setCurrentCell(row, 0);
    }
    CheckAppointments();
}

void frmQuillo::EditAppointment()
{
    common::DataGrid& grid = m_grids->grid(DueGrid::Appointments);
    // A negative row means the grid has no current row, which becomes id 0.
    const int row = grid.currentRow();
    openDiaryEditor(DueGrid::Appointments, row >= 0 ? grid.model().id(row) : 0);
}

void frmQuillo::EditBill()
{
    common::DataGrid& grid = m_grids->grid(DueGrid::Bills);
    const int row = grid.currentRow();
    openDiaryEditor(DueGrid::Bills, row >= 0 ? grid.model().id(row) : 0);
}

void frmQuillo::EditEvent()
{
    common::DataGrid& grid = m_grids->grid(DueGrid::Events);
    // The card boxes are ticked, not opened.
    const int column = grid.currentColumn();
    // Leaves before the editor opens, so the file is not read again either.
    if (column == mainwindow::EventsColumn::Buy || column == mainwindow::EventsColumn::Sent)
        return;
    const int row = grid.currentRow();
    openDiaryEditor(DueGrid::Events, row >= 0 ? grid.model().id(row) : 0);
}
