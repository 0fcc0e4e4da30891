#include "mainwindow/DueGrids.h"

#include "common/DbValues.h"
#include "common/KeptConnection.h"
#include "common/SubjectsShopping.h"
#include "common/TextHelpers.h"
#include "mainwindow/basQueries.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <malloc.h>

using mainwindow::DueGrid;
namespace AC = mainwindow::AppointmentsColumn;
namespace EC = mainwindow::EventsColumn;

namespace {

// The top of a grid, caption and headings, where a double click switches the book instead of editing.
constexpr int kHeadingZoneTwips = 275;

const char* const kObjectNames[] = {"APPOINTMENTSGRID", "BILLSGRID", "EVENTSGRID"};

// The date column reads a typed date as a date and keeps any other typed text as text.
bool isTypedNonDate(const QVariantMap& values)
{
    return values.value(QStringLiteral("DATE")).typeId() == QMetaType::QString;
}

} // namespace

DueGrids::DueGrids(QWidget* parent, data::AppGlobals& globals, std::function<QDate()> today)
    : QObject(parent), m_globals(globals), m_today(std::move(today))
{
    for (std::size_t i = 0; i < m_grids.size(); ++i) {
        auto* grid = new common::DataGrid(parent);
        // A double click on the new-record line opens the diary editor on a new entry.
        grid->setAddRowDoubleClickEdits(false);
        grid->setObjectName(QString::fromLatin1(kObjectNames[i]));
        grid->setCaption(mainwindow::dueGridCaption(static_cast<DueGrid>(i)));
        grid->setReplaceApostrophes(true);
        grid->setAllowDelete(true);
        m_grids[i] = grid;
        wire(static_cast<DueGrid>(i));
    }
    APPOINTMENTSGRID()->setGridToolTip(QStringLiteral("Double Click to Edit"));
    BILLSGRID()->setGridToolTip(QStringLiteral("Double Click to Edit"));

    EVENTSGRID()->setSwallowEnter(true);
    EVENTSGRID()->setEditorKeyFilter([](int column, QKeyEvent& event, QLineEdit& editor) {
        if (column != EC::Subject)
            return false;
        const auto text =
            mainwindow::eventSubjectKey(event.key(), editor.text(), editor.selectionStart(), editor.hasSelectedText());
        if (!text)
            return false;
        editor.setText(*text);
        return true;
    });
}

void DueGrids::setUpColumns(const QFont& gridFont, int rowHeightTwips)
{
    const mainwindow::DueGridFormats formats{m_globals.DateDisplay, QLocale()};
    for (std::size_t i = 0; i < m_grids.size(); ++i) {
        const auto which = static_cast<DueGrid>(i);
        common::DataGrid& g = *m_grids[i];
        g.setColumns(mainwindow::dueGridColumns(which, formats));
        g.setRowHeightTwips(rowHeightTwips);
        g.model().setAllowAddNew(true);
        g.setFillColumn(which == DueGrid::Appointments ? AC::Appointment
                        : which == DueGrid::Bills      ? mainwindow::BillsColumn::Bill
                                                       : EC::Details);
    }
    setGridFont(gridFont);
    APPOINTMENTSGRID()->model().setRowStyler([this](const common::RecordsetModel& m, int row, common::RowLook& look) {
        mainwindow::markAppointmentRow(m, row, markContext(), look);
    });
    BILLSGRID()->model().setRowStyler([this](const common::RecordsetModel& m, int row, common::RowLook& look) {
        mainwindow::markBillRow(m, row, markContext(), look);
    });
    EVENTSGRID()->model().setRowStyler([this](const common::RecordsetModel& m, int row, common::RowLook& look) {
        mainwindow::markEventRow(m, row, markContext(), look);
    });
}

void DueGrids::setGridFont(const QFont& gridFont)
{
    for (std::size_t i = 0; i < m_grids.size(); ++i) {
        const auto which = static_cast<DueGrid>(i);
        common::DataGrid& g = *m_grids[i];
        // The grid's own colour may come from the settings; a new font must not bring back the designed one.
        const std::optional<QColor> kept = gridColour(which);
        g.setGridFont(gridFont);
        const auto sets = mainwindow::dueGridStyleSets(which, gridFont);
        for (auto it = sets.cbegin(); it != sets.cend(); ++it)
            g.model().setStyleSet(it.key(), it.value());
        g.setHeadingStyle(mainwindow::dueGridHeadingStyle(which, gridFont));
        if (kept)
            setGridColour(which, *kept);
    }
}

std::optional<QColor> DueGrids::gridColour(DueGrid which) const
{
    const std::optional<common::StyleSet> own =
        m_grids[static_cast<std::size_t>(which)]->model().styleSet(mainwindow::dueGridSpec(which).styleSet);
    if (!own)
        return std::nullopt;
    return own->background;
}

void DueGrids::setGridColour(DueGrid which, const QColor& colour)
{
    common::DataGrid& g = *m_grids[static_cast<std::size_t>(which)];
    const QString name = mainwindow::dueGridSpec(which).styleSet;
    common::StyleSet own = g.model().styleSet(name).value_or(mainwindow::dueGridHeadingStyle(which, g.font()));
    own.background = colour;
    g.model().setStyleSet(name, own);
    g.setHeadingStyle(own);
}

void DueGrids::setRecordSelectors(bool shown)
{
    for (common::DataGrid* g : m_grids)
        g->setRecordSelectors(shown);
}

dao::Status DueGrids::load(DueGrid which, const data::SqlQuery& query)
{
    m_markDay = {};
    common::GridSource source{m_globals.DataPath, mainwindow::dueGridTable(which), query};
    common::RecordsetModel& model = grid(which).model();
    // The lists are read again at each change of period or book: through the connection kept for such reads.
    common::db::KeptConnection& kept = common::db::KeptConnection::instance();
    if (const auto database = kept.open(m_globals.DataPath)) {
        const dao::Status read = model.setSource(source, **database);
        if (read.ok())
            return read;
        // The file may have been replaced or locked meanwhile: it is read afresh.
        kept.forget();
    }
    return model.setSource(std::move(source));
}

std::array<dao::Status, 3> DueGrids::loadAll(const std::array<data::SqlQuery, 3>& queries)
{
    std::array<dao::Status, 3> statuses;
    // One stamp for the three lists, taken before the first and found again after the last: the file stood still
    // between, so the rows each took (read ahead, or those shown) are what it holds, without a stamp for each. Asking
    // the file for its stamp locks and checks it: at a change of period it was a good part of the wait.
    common::db::KeptConnection& kept = common::db::KeptConnection::instance();
    if (const auto database = kept.open(m_globals.DataPath)) {
        if (const std::optional<dao::ChangeStamp> before = (**database).changeStamp()) {
            bool ok = true;
            for (std::size_t i = 0; i < m_grids.size() && ok; ++i) {
                const auto which = static_cast<DueGrid>(i);
                m_markDay = {};
                statuses[i] = grid(which).model().setSource(
                    {m_globals.DataPath, mainwindow::dueGridTable(which), queries[i]}, **database, before);
                ok = statuses[i].ok();
            }
            if (ok && (**database).changeStamp() == before) {
                // Laid out now, in the pass that paints them: the views' own delayed layout drew them a second time.
                for (common::DataGrid* g : m_grids)
                    g->view().doItemsLayout();
                return statuses;
            }
        }
    }
    // The file changed meanwhile, or a list failed: each is read on its own, as a single list is.
    for (std::size_t i = 0; i < m_grids.size(); ++i)
        statuses[i] = load(static_cast<DueGrid>(i), queries[i]);
    return statuses;
}

void DueGrids::readAheadMonths(QDate today)
{
    const auto database = common::db::KeptConnection::instance().open(m_globals.DataPath);
    if (!database)
        return;
    using mainwindow::PeriodChoice;
    for (const PeriodChoice month : {PeriodChoice::ThisMonth, PeriodChoice::NextMonth, PeriodChoice::LastMonth}) {
        const std::array<data::SqlQuery, 3> queries = mainwindow::periodQueries(m_globals, month, today);
        for (std::size_t i = 0; i < m_grids.size(); ++i) {
            const auto which = static_cast<DueGrid>(i);
            (void)grid(which).model().readAhead({m_globals.DataPath, mainwindow::dueGridTable(which), queries[i]},
                                                **database);
        }
    }
    for (common::DataGrid* g : m_grids)
        g->layOutReadAhead();
    // The rows are kept, so the pages they were read from need not be: they go back to the system, with what
    // the reading freed, rather than idling in the heap.
    (*database)->releaseCache();
    malloc_trim(0);
}

void DueGrids::restyle()
{
    m_markDay = {};
    for (common::DataGrid* g : m_grids)
        g->model().restyle();
}

void DueGrids::setSubjectList(const QStringList& subjects)
{
    // The list is only ever added to, as its drop-down was: the window fills it once while it loads.
    EVENTSGRID()->setDropDownList(EC::Subject, EVENTSGRID()->dropDownList(EC::Subject) + subjects);
}

void DueGrids::applyPickedDate(DueGrid which, QDate date)
{
    common::DataGrid& g = grid(which);
    const int row = g.currentRow();
    if (row < 0 || !date.isValid())
        return;
    const dao::Status written = g.model().writeCell(row, 1, vb::makeDate(date));
    Q_UNUSED(written); // a failure was reported by the grid
}

void DueGrids::wire(DueGrid which)
{
    common::DataGrid& g = grid(which);
    g.model().setBeforeWrite(
        [this, which](int row, int column, QVariantMap& values) { beforeWrite(which, row, column, values); });
    // A mistyped date is refused, not turned into today: on the add row it would make a record of its own.
    g.model().setWriteGuard([](int, int, const QVariantMap& values) -> std::optional<QString> {
        if (!isTypedNonDate(values))
            return std::nullopt;
        return QStringLiteral("\"%1\" is not a date.\nPlease re-enter")
            .arg(values.value(QStringLiteral("DATE")).toString());
    });
    connect(&g, &common::DataGrid::headingClicked, this,
            [this, which](int column) { Q_EMIT headingClicked(which, column); });
    connect(&g, &common::DataGrid::pointerMoved, this,
            [this, which](int x, int y, bool heading) { pointerMoved(which, x, y, heading); });
    connect(&g, &common::DataGrid::headingZoneDoubleClicked, this, [this, which] {
        m_lastPointerY = 0;
        doubleClicked(which, -1, -1);
    });
    connect(&g, &common::DataGrid::rowDoubleClicked, this,
            [this, which](int row, int column) { doubleClicked(which, row, column); });
    connect(&g, &common::DataGrid::cellButtonClicked, this, [this, which](int row, int column) {
        if (which == DueGrid::Events && column == EC::Picture) {
            pictureClicked(row);
            return;
        }
        if (column != 1)
            return;
        m_globals.DateRequestCode = mainwindow::dueGridLetter(which);
        grid(which).setCurrentCell(row, column);
        Q_EMIT datePickerRequested(which, grid(which).model().index(row, column).data().toString());
    });
    // The grid's own message for any failure but a duplicate bill, which is worded for the user.
    g.setWriteErrorHandler([this, which](const dao::Error& error) { writeFailed(which, error); });

    switch (which) {
    case DueGrid::Appointments:
        connect(&g.model(), &common::RecordsetModel::rowWritten, this, &DueGrids::appointmentWritten);
        connect(&g.model(), &common::RecordsetModel::rowDeleted, this, &DueGrids::appointmentDeleted);
        connect(&g, &common::DataGrid::editorOpened, this, [this] { Q_EMIT appointmentEditing(true); });
        connect(&g, &common::DataGrid::editorClosed, this, [this] { Q_EMIT appointmentEditing(false); });
        connect(&g, &common::DataGrid::cellRightPressed, this, &DueGrids::appointmentRightPressed);
        break;
    case DueGrid::Bills:
        break;
    case DueGrid::Events:
        connect(&g, &common::DataGrid::cellClicked, this, [this](int row, int) { eventClicked(row); });
        connect(&g, &common::DataGrid::cellMouseReleased, this, &DueGrids::eventCellReleased);
        connect(&g, &common::DataGrid::focusLeft, this, &DueGrids::eventsFocusLeft);
        break;
    }
}

void DueGrids::beforeWrite(DueGrid which, int row, int column, QVariantMap& values)
{
    const common::RecordsetModel& model = grid(which).model();
    // A row without a date is dated today; a typed text that is no date is left for the guard to refuse.
    const QVariant date = values.contains(QStringLiteral("DATE")) ? values.value(QStringLiteral("DATE"))
                                                                  : model.value(row, QStringLiteral("DATE"));
    if (!isTypedNonDate(values) && (date.isNull() || !date.toDateTime().isValid()))
        values.insert(QStringLiteral("DATE"), vb::makeDate(m_today()));
    // The stored day goes with the stored date, as the editor writes it: exports and the editor read it.
    if (const QVariant written = values.value(QStringLiteral("DATE"));
        !isTypedNonDate(values) && !written.isNull() && written.toDateTime().isValid())
        values.insert(QStringLiteral("DAY"), vb::Format(written.toDateTime().date(), u"ddd"));
    if (model.isAddRow(row))
        values.insert(QStringLiteral("UsersName"), m_globals.UserName);

    // Only birthdays can be marked as card bought or sent.
    if (which == DueGrid::Events && (column == EC::Buy || column == EC::Sent)) {
        const QString subject = common::db::text(model.value(row, EC::Subject)).toUpper();
        if (subject != u"BIRTHDAY") {
            values.insert(QStringLiteral("CardPurchased"), false);
            values.insert(QStringLiteral("CardSent"), false);
        }
    }
}

void DueGrids::pointerMoved(DueGrid which, int x, int y, bool headingZone)
{
    common::DataGrid& g = grid(which);
    if (headingZone || y <= kHeadingZoneTwips) {
        g.setGridToolTip(m_globals.SectionCode == mainwindow::dueGridLetter(which)
                             ? QStringLiteral(" Double Click Here for All Display ")
                             : QStringLiteral(" Double Click Here for Full Display "));
        m_lastPointerY = qMin(y, kHeadingZoneTwips);
    } else {
        m_lastPointerY = y;
        Q_EMIT rowPointed(which, x, y);
    }
}

void DueGrids::doubleClicked(DueGrid which, int row, int column)
{
    if (m_lastPointerY <= kHeadingZoneTwips) {
        Q_EMIT categoryButtonPressed(
            m_globals.SectionCode == mainwindow::dueGridLetter(which) ? 3 : mainwindow::dueGridCategoryButton(which));
        return;
    }
    // The card boxes are ticked, not opened.
    if (which == DueGrid::Events && (column == EC::Buy || column == EC::Sent))
        return;
    Q_EMIT editRequested(which, row >= 0 ? grid(which).model().id(row) : 0);
}

void DueGrids::eventCellReleased(int row, int column)
{
    const common::RecordsetModel& model = EVENTSGRID()->model();
    if (column != EC::Buy || !model.value(row, EC::Buy).toBool())
        return;
    const QString item = QStringLiteral("Card - Birthday ") + common::db::text(model.value(row, EC::Details));
    const dao::Status offered = common::OfferShoppingItem(m_globals.DataPath, item);
    if (!offered.ok())
        dialogs::message(offered.error().description, dialogs::Icon::Exclamation);
}

void DueGrids::eventClicked(int row)
{
    const common::RecordsetModel& model = EVENTSGRID()->model();
    EVENTSGRID()->setGridToolTip(mainwindow::eventClickToolTip(
        model.value(row, EC::Date), common::db::text(model.value(row, EC::Subject)), m_today()));
}

void DueGrids::appointmentRightPressed(int pointedRow, int pointedColumn)
{
    Q_UNUSED(pointedRow);
    Q_UNUSED(pointedColumn);
    // Acts on the current cell, whatever the pointer is over.
    common::DataGrid& g = *APPOINTMENTSGRID();
    const int row = g.currentRow();
    if (g.currentColumn() != AC::Appointment || row < 0 || row >= g.model().recordCount())
        return;
    const QString text = common::db::text(g.model().value(row, AC::Appointment));
    if (const QString upper = common::UpperCaseLetters(text); text != upper) {
        const dao::Status written = g.model().writeCell(row, AC::Appointment, upper);
        Q_UNUSED(written); // a failure was reported by the grid
    }
}

void DueGrids::writeFailed(DueGrid which, const dao::Error& error)
{
    if (which == DueGrid::Bills && error.number == dao::Err::DuplicateKey) {
        dialogs::message(QStringLiteral("You already have a Bill by that Name\nPlease re-enter"));
        return;
    }
    dialogs::message(error.description, dialogs::Icon::Exclamation);
}

void DueGrids::pictureClicked(int row)
{
    const QString file = common::db::text(EVENTSGRID()->model().value(row, EC::FileName)).trimmed();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // The name may come from an exchange file: only a picture goes to the desktop's opener, never a program.
    if (!platform::isPictureFile(file)) {
        dialogs::message(QStringLiteral("%1 is not a picture and was not opened.").arg(QDir::toNativeSeparators(file)),
                         dialogs::Icon::Exclamation);
        return;
    }
    const bool opened = platform::launcher().open(file);
    Q_UNUSED(opened); // the desktop reports its own failures
}

QDate DueGrids::markDay() const
{
    // Asking the clock reads the time zone anew: once per read or restyle, and once a second, not once per row.
    if (!m_markDay.isValid() || !m_markDayAsked.isValid() || m_markDayAsked.hasExpired(kMarkDayKeptMs)) {
        m_markDay = m_today();
        m_markDayAsked.start();
    }
    return m_markDay;
}

mainwindow::RowMarkContext DueGrids::markContext() const
{
    return {markDay(),
            m_globals.ShortDateFormat,
            m_globals.ReminderAppointmentID,
            m_globals.PeriodEnd,
            QLocale(),
            m_globals.QueriedStart,
            m_globals.QueriedEnd};
}

std::optional<dao::ChangeStamp> DueGrids::readStamp() const
{
    const std::optional<dao::ChangeStamp> first = m_grids.front()->model().shownStamp();
    if (!first)
        return std::nullopt;
    for (const common::DataGrid* g : m_grids) {
        if (g->model().shownStamp() != first)
            return std::nullopt;
    }
    return first;
}

bool DueGrids::commitPendingEdits() const
{
    return std::ranges::all_of(m_grids, [](common::DataGrid* grid) { return grid->commitPendingEdit(); });
}
