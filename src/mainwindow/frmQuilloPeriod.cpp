// The period the due lists show, loading and sorting them.
#include "common/DataGrid.h"
#include "common/FeatureSwitches.h"
#include "common/SettingsKeys.h"
#include "common/StartPassList.h"
#include "common/UnreadableFile.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/MainSettings.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmQuillo.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTableView>
#include <algorithm>
#include <utility>

using mainwindow::DueGrid;
using mainwindow::PeriodChoice;

namespace {

// Codes whose RefreshData reloads nothing: books that are no due list, and the combined view.
bool refreshSkips(const QString& code)
{
    // The list is built on the first call and then kept. Matching is exact, so the empty code that
    // headingClicked leaves after sorting Bills is not skipped and RefreshData still reloads for
    // it.
    static const QStringList skipped = {QStringLiteral("Y"), QStringLiteral("MV"), QStringLiteral("N"),
                                        QStringLiteral("H"), QStringLiteral("P"),  QStringLiteral("L"),
                                        QStringLiteral("J"), QStringLiteral("All")};
    return skipped.contains(code);
}

// Joins number and description with one space: number 5 and "No file" give "Error:5 No file".
QString errorText(const dao::Error& error)
{
    return QStringLiteral("Error:") + QString::number(error.number) + u' ' + error.description;
}

} // namespace

// Does more than show the date and clock: it ends by applying the saved period through
// mnuPeriod_Click, so each call also reloads the grids.
void frmQuillo::DisplayDates()
{
    const QDateTime current = now();
    m_status->lblDate->setText(vb::Format(current.date(), m_globals.DateDisplay));
    m_status->lblTime->setText(mainwindow::clockText(current));
    // An out-of-range week start such as 0 or 8 becomes 1 in the globals themselves, and this must
    // come before the captions are built from it.
    if (m_globals.WeekStartDay < 1 || m_globals.WeekStartDay > 7)
        m_globals.WeekStartDay = 1;
    m_captions = mainwindow::periodMenuCaptions(current.date(), m_globals.DateDisplay, m_globals.WeekStartDay);
    // The index doubles as the PeriodChoice value, so the actions and captions must stay in the
    // order of that enum. The All entry keeps the text it already has.
    for (std::size_t i = 0; i < m_periodActions.size(); ++i) {
        if (static_cast<PeriodChoice>(i) != PeriodChoice::All)
            m_periodActions[i]->setText(m_captions[i]);
    }
    Q_EMIT periodCaptionsChanged();

    const QString period = common::readSetting(m_globals.IniPath, "DisplayPeriod");
    mnuPeriod_Click(mainwindow::defaultPeriodChoice(period));
}

// The period goes into the globals first, because GetData loads the grids with the queries held
// there.
void frmQuillo::mnuPeriod_Click(PeriodChoice choice)
{
    mainwindow::ApplyPeriod(m_globals, choice, now().date());
    GetData();
}

void frmQuillo::runDiaryPasses()
{
    for (const QString& told :
         common::RunStartPasses(common::StartMoment::WindowLoaded, {m_services.programFolder, now().date()}))
        dialogs::message(told, dialogs::Icon::Information);
    // A failure to read was told when the grids were first filled.
    loadDueGrids(false, {});
}

void frmQuillo::prepareAhead()
{
    m_grids->readAheadMonths(now().date());
    m_details->prepareCardFonts();
}

// Loads all three grids and, if showErrors is set, tells what failed. Only whether errorPrefix is
// empty matters: empty shows the bare description, anything else shows errorText with the number.
void frmQuillo::loadDueGrids(bool showErrors, const QString& errorPrefix)
{
    const auto loadAll = [this] {
        return m_grids->loadAll({m_globals.AppointmentsQuery, m_globals.BillsQuery, m_globals.EventsQuery});
    };
    const auto damaged = [this](const dao::Status& loaded) {
        return !loaded.ok() && common::fileDamaged(m_globals.DataPath, loaded.error());
    };
    auto statuses = loadAll();
    const auto unreadable = std::ranges::find_if(statuses, damaged);
    if (unreadable == statuses.end()) {
        // A load that finds no damage, even a quiet one, re-arms the message, so later damage is
        // told again. A quiet load that does find damage leaves the flag alone, and the next load
        // with showErrors can still tell it.
        m_dueFileProblemTold = false;
    } else if (showErrors && !std::exchange(m_dueFileProblemTold, true)) {
        // The three grids read one file: a damaged or set-aside one is told once, in its own words, with the
        // start's repair offered, not by each grid at each refresh.
        if (offerFileRepair(QStringLiteral("diary"), m_globals.DataPath, unreadable->error())) {
            m_dueFileProblemTold = false;
            // The second load replaces the statuses, so the loop below judges the grids as they
            // are after the repair.
            statuses = loadAll();
        }
    }
    if (!showErrors)
        return;
    for (const dao::Status& loaded : statuses) {
        // Damaged-file errors are left out here since they have their own message above; other
        // failures are told one by one.
        if (!loaded.ok() && !damaged(loaded))
            dialogs::message(errorPrefix.isEmpty() ? loaded.error().description : errorText(loaded.error()));
    }
}

void frmQuillo::GetData()
{
    loadDueGrids(true, {});
    reloadSubjects();
    static const QStringList diaryCodes{"", "A", "B", "E", "All", "AB", "AE", "BE"};
    if (!diaryCodes.contains(m_globals.SectionCode) && m_subjects->view()) {
        // The record re-selected after a form closed: its card, drawn by the current row rather than the row at
        // a fixed height, and the mark of a found row.
        common::DataGrid& grid = m_subjects->grid();
        // The current row counts from 0 and is passed on counting from 1, so row 0 goes in as 1.
        SetToolTip(grid, 600, 700, grid.currentRow() + 1);
        grid.setActiveRowStyle(QStringLiteral("SEARCH"));
    }
    DisplayCaption();
    if (m_globals.FeatureFlags[static_cast<std::size_t>(mainwindow::Feature::Backup)])
        CheckForBackupFiles(m_grids->readStamp());
}

void frmQuillo::DisplayCaption()
{
    m_status->panPeriod->setText(mainwindow::DisplayCaption(m_globals, now().date()));
    m_status->lblUsername->setText(m_globals.UserName);
}

// Reloads the due grids only; unlike GetData it leaves the record-book grid and the caption alone.
void frmQuillo::RefreshData()
{
    if (refreshSkips(m_globals.SectionCode))
        return;
    // The appointments query stands for all three: if it is empty, today's queries are set before
    // loading.
    if (m_globals.AppointmentsQuery.isEmpty())
        mainwindow::SetDayQueries(m_globals, u"Today", now().date());
    loadDueGrids(true, QStringLiteral("Error:"));
    // Pending events are handled before returning, so other slots may run inside this call and
    // change the window's state.
    QCoreApplication::processEvents();
}

void frmQuillo::SortData()
{
    const QString& code = m_globals.SectionCode;
    if (code == u"A")
        sortGrid(DueGrid::Appointments);
    else if (code == u"B")
        sortGrid(DueGrid::Bills);
    else if (code == u"E")
        sortGrid(DueGrid::Events);
    // Any other code sorts the record-book grid, which its browser sorts itself.
}

// Sorts by the clause in m_sort or, if there is none, by one the user types. Cancelling or typing
// nothing leaves the rows as they are.
void frmQuillo::sortGrid(DueGrid which)
{
    common::RecordsetModel& model = m_grids->grid(which).model();
    if (model.isTableSource()) {
        QApplication::beep();
        dialogs::message(QStringLiteral("You Cannot Sort a Table Recordset!"), dialogs::Icon::Exclamation);
        return;
    }
    QString clause = m_sort.SortClause;
    if (clause.isEmpty()) {
        const dialogs::InputAnswer answer = dialogs::input(QStringLiteral("Enter Sort Column:"));
        if (answer.cancelled || answer.text.isEmpty())
            return;
        clause = answer.text;
    }
    // Only a column of this grid, with an optional direction, is accepted.
    QStringList fields;
    for (const common::GridColumn& column : model.columns())
        fields << column.field;
    // The clause is checked against the grid's own field names before the model is touched, so an
    // unknown column ends in a message without sorting.
    const std::optional<common::SortKey> key = common::parseSortClause(clause, fields);
    if (!key) {
        dialogs::message(errorText({dao::Err::ItemNotFound, QStringLiteral("DAO.Recordset"),
                                    QStringLiteral("Item not found in this collection.")}));
        return;
    }
    // Created only after the prompt and messages are done, and held until the sort returns.
    const platform::WaitCursor waiting;
    model.sortBy(*key);
}

void frmQuillo::headingClicked(DueGrid grid, int column)
{
    common::RecordsetModel& model = m_grids->grid(grid).model();
    if (model.isTableSource())
        return;
    if (grid == DueGrid::Events && column == mainwindow::EventsColumn::Date) {
        // Switches the period's events between date order and day-of-month order.
        m_globals.EventsQuery = mainwindow::toggleEventsOrder(m_globals.EventsQuery);
        // The changed query stays in the globals, so later reloads keep the chosen order. Only
        // this grid is loaded, and SectionCode is not changed on this path.
        const dao::Status loaded = m_grids->load(DueGrid::Events, m_globals.EventsQuery);
        if (!loaded.ok())
            dialogs::message(errorText(loaded.error()));
        return;
    }
    // SortData picks its grid by this code, so it must be set before that call.
    m_globals.SectionCode = mainwindow::dueGridLetter(grid);
    // A column outside the model gives an empty field name: with 4 columns, both -1 and 4 do.
    const QString field = column >= 0 && column < model.columns().size() ? model.columns()[column].field : QString();
    if (!mainwindow::headingSortClause(m_sort, field))
        return;
    SortData();
    // Without this, the next SortData call would reuse the heading's clause instead of asking for
    // a column.
    m_sort.SortClause.clear();
    if (grid == DueGrid::Bills)
        m_globals.SectionCode.clear();
}

void frmQuillo::DefaultMenu()
{
    const mainwindow::GridLook look = mainwindow::readGridLook(m_globals.IniPath);
    m_grids->setRecordSelectors(look.recordSelectors);
    // Starts from the appointments grid's font and changes only its weight, so the family and size
    // passed to setGridFont are that grid's.
    QFont gridFont = m_grids->APPOINTMENTSGRID()->view().font();
    gridFont.setBold(look.bold);
    m_grids->setGridFont(gridFont);
}
